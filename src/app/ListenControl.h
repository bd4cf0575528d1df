#pragma once

#include "app/Speech.h"

#include <QIcon>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QToolButton;
class TfrmMain;

// The main window's speaker buttons: a press reads the button's pane aloud in a voice of the pane's
// language, a second press stops, and a press of the other pane's button reads that one instead.
// The speech engine is made and started by the first press, never with the window.
class ListenControl : public QObject {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<SpeechBackend>()>;
    explicit ListenControl(TfrmMain& window); // a child of the window
    ~ListenControl() override;
    // The window's messages for reading aloud, "key=text" in English, its language file's keys.
    static QStringList MessageDefaults();

    // What the first press makes: by default the system's speech; the tests give a stand-in.
    void SetBackendFactory(BackendFactory factory) { m_factory = std::move(factory); }
    SpeechBackend* Backend() const { return m_backend.get(); }

    // A press of pane `pane`'s button (0 the source, 1 the result).
    void Toggle(int pane);
    // The pane being read or waiting for the engine to read it, -1 for none.
    int Reading() const { return m_reading; }
    // Shows the buttons' state again, in the interface language and for the panes' languages in
    // force: after a change of either.
    void Refresh();

private:
    QToolButton* button(int pane) const;
    QLocale::Language language(int pane) const;
    QString languageName(int pane) const;
    std::optional<SpeechVoice> voice(int pane) const;
    void read(int pane);
    void stateChanged(SpeechBackend::State state);
    void reportUnavailable(int pane);
    TfrmMain& m_window;
    BackendFactory m_factory;
    std::unique_ptr<SpeechBackend> m_backend;
    int m_reading = -1;
    bool m_waiting = false; // the engine is starting; the pane is read when it is up
    bool m_heard = false;   // the engine has been heard reading the pane
    QIcon m_listenIcon;     // the buttons' own picture
    QIcon m_stopIcon;       // a reading button's picture, made when first shown
};
