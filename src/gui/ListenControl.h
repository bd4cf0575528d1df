#pragma once

#include "gui/Speech.h"

#include <QIcon>
#include <QObject>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class QToolButton;
class QWidget;

// What the speaker buttons need from the window they sit in, pane 0 the source, 1 the result.
struct ListenPanes {
    std::array<QToolButton*, 2> buttons;
    std::function<QString(int pane)> text;               // the pane's plain text
    std::function<QLocale::Language(int pane)> language; // the language the pane is in
    std::function<QString(const QString& key)> message;  // a message in the interface language
    std::function<QString(const QWidget* button)> tip;   // a button's tip as shown, with its key
};

// The speaker buttons: a press reads the button's pane aloud in a voice of the pane's language, a
// second press stops, and a press of the other pane's button reads that one instead. The speech
// engine is made and started by the first press, never with the window. When the text cannot be
// read, the button comes back to rest and problem() says why.
class ListenControl : public QObject {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<SpeechBackend>()>;
    ListenControl(ListenPanes panes, QObject* parent);
    ~ListenControl() override;
    // The messages for reading aloud, "key=text" in English, the language files' keys.
    static QStringList messageDefaults();
    // The message for a press that cannot read the pane in `language` because the engine is in
    // `state` (`detail` as the engine gives it), in the interface language.
    static QString problemText(SpeechBackend::State state, const QString& languageName, const QString& detail,
                               const std::function<QString(const QString& key)>& message);

    // What the first press makes: by default the system's speech; the tests give a stand-in.
    void setBackendFactory(BackendFactory factory) { m_factory = std::move(factory); }
    SpeechBackend* backend() const { return m_backend.get(); }

    // A press of pane `pane`'s button (0 the source, 1 the result).
    void toggle(int pane);
    // The pane being read or waiting for the engine to read it, -1 for none.
    int reading() const { return m_reading; }
    // Shows the buttons' state again, in the interface language and for the panes' languages in
    // force: after a change of either.
    void refresh();

Q_SIGNALS:
    // The text of a press could not be read: `message`, in the interface language, says why.
    void problem(const QString& message);

private:
    QString languageName(int pane) const;
    std::optional<SpeechVoice> voice(int pane) const;
    void read(int pane);
    void stateChanged(SpeechBackend::State state);
    void reportUnavailable(int pane);
    ListenPanes m_panes;
    BackendFactory m_factory;
    std::unique_ptr<SpeechBackend> m_backend;
    int m_reading = -1;
    bool m_waiting = false; // the engine is starting; the pane is read when it is up
    bool m_heard = false;   // the engine has been heard reading the pane
    QIcon m_listenIcon;     // the buttons' own picture
    QIcon m_stopIcon;       // a reading button's picture, made when first shown
};
