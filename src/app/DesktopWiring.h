#pragma once

#include "desktop/ParlivoService.h"
#include "desktop/SingleInstance.h"

#include <QObject>

#include <memory>

class MainWindow;
class ParlivoService;
class TranslationSession;

// The main window on the desktop session: the D-Bus service under org.parlivo.Parlivo, its Show()
// bringing the window to the front and TranslateSelection()/TranslateClipboard() translating the
// primary selection or the clipboard in it, the direction recognised from the text. Translate()
// calls are answered from the window's history where it can, and kept in it otherwise.
class DesktopWiring : public QObject {
    Q_OBJECT
public:
    explicit DesktopWiring(MainWindow& window, QObject* parent = nullptr);
    ~DesktopWiring() override;

    // Claims the name on the session bus. False when another instance won it meanwhile and took
    // `verb`: this one should exit.
    bool Start(SingleInstance::Verb verb);
    // What this instance does for `verb` itself.
    void Perform(SingleInstance::Verb verb);

private:
    ServiceBackend keptInHistory(ServiceBackend backend);
    void bringToFront();
    void translateText(const QString& text);

    MainWindow& m_window;
    std::unique_ptr<TranslationSession> m_session;
    std::unique_ptr<ParlivoService> m_service;
};
