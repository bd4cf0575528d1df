#pragma once

#include "desktop/ParlivoService.h"
#include "desktop/SingleInstance.h"

#include <QObject>

#include <memory>

class MainWindow;
class ParlivoService;
class SelectionPopup;
class SelectionShortcut;
class TranslationSession;

// The main window on the desktop session: the D-Bus service under org.parlivo.Parlivo, its Show()
// bringing the window to the front and TranslateSelection()/TranslateClipboard() translating the
// primary selection or the clipboard in the popup by the cursor (made when first needed), whose
// Open puts the texts into the window's panes. Translate() calls are answered from the window's
// history where it can, and kept in it otherwise.
class DesktopWiring : public QObject {
    Q_OBJECT
public:
    explicit DesktopWiring(MainWindow& window, QObject* parent = nullptr);
    ~DesktopWiring() override;

    // Claims the name on the session bus. False when another instance won it meanwhile and took
    // `verb`: this one should exit. The global shortcut is set up once the event loop runs.
    bool Start(SingleInstance::Verb verb);
    // Holds the saved global shortcut through `shortcut` (made for the platform when none is
    // given); its presses open the popup, and what is wrong with it shows in the window's status
    // line.
    void StartShortcut(std::unique_ptr<SelectionShortcut> shortcut = nullptr);
    SelectionShortcut* shortcut() const { return m_shortcut.get(); }
    // What this instance does for `verb` itself.
    void Perform(SingleInstance::Verb verb);
    // The popup, made on the first call.
    SelectionPopup* popup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ServiceBackend keptInHistory(ServiceBackend backend);
    void bringToFront();
    void showShortcutProblem();

    MainWindow& m_window;
    std::unique_ptr<TranslationSession> m_session;
    std::unique_ptr<ParlivoService> m_service;
    std::unique_ptr<SelectionPopup> m_popup; // a window of its own, not the main window's child
    std::unique_ptr<SelectionShortcut> m_shortcut;
    QString m_problemShown; // the shortcut's problem as the status line shows it
};
