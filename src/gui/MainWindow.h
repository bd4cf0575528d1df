#pragma once

#include "gui/PaneActions.h"
#include "translation/TranslationEngine.h"

#include <QMainWindow>
#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>

class ClipboardBridge;
class DictionaryPanel;
class ListenControl;
class QGroupBox;
class QLabel;
class HelpMenu;
class HistoryController;
struct HistoryEntry;
class QPushButton;
class QRadioButton;
class QSplitter;
class QToolButton;
class Settings;
class TranslationController;
class TranslationPane;
class TrayIcon;
class WindowPlacement;

// The main window: the source pane above, the result pane below, each with its commands, the
// direction, Help and Translate. The work is done by its helpers: the translation controller,
// one set of pane commands per pane, the clipboard bridge and the window placement.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `settings` outlives the window; the window and its dialogs read and change it.
    explicit MainWindow(Settings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's section in the language files; it also holds the program's messages, which
    // the command line and the desktop services read too.
    static constexpr char LanguageSection[] = "TfrmMain";

    Settings& settings() const { return m_settings; }
    TranslationPane* sourcePane() const { return m_sourcePane; }
    TranslationPane* resultPane() const { return m_resultPane; }
    PaneActions* sourceActions() const { return m_sourceActions; }
    PaneActions* resultActions() const { return m_resultActions; }
    TranslationController* translation() const { return m_translation; }
    ClipboardBridge* clipboard() const { return m_clipboard; }
    WindowPlacement* placement() const { return m_placement; }
    ListenControl* listening() const { return m_listen; }
    DictionaryPanel* dictionary() const { return m_dictionary; }
    // The history: kept translations, answers from it, the star, the history window (F3).
    HistoryController* history() const { return m_history; }

    // Reads the settings file into the settings and shows them; values that cannot be read are
    // reported once, after the window is up.
    void loadSettings();
    // Every caption, hint and message of the window in the interface language in force.
    void retranslate();
    HelpMenu* helpMenu() const { return m_helpMenu; }
    // The system tray's icon and menu; the application puts it in the tray and wires its items.
    TrayIcon* trayIcon() const { return m_tray; }
    // A control's tip as shown: its hint from the language file and its key ("Open (Ctrl+O)").
    static QString toolTipText(const QWidget* control);

    void showOptions();
    void showAbout();
    void showHelpMenu();
    // Shows a history entry in the panes, in its direction.
    void openEntry(const HistoryEntry& entry);
    // Closes the window for good, its placement saved also when it is hidden in the tray, and
    // ends the program.
    void quit();
    // The automatic paste, when the user comes back to the program from another one.
    void pasteAutomatically();
    // Follows the program going to the background and coming back (QGuiApplication's state).
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    QToolButton* createPaneButton(const char* name, const char* theme, const char* fallback,
                                  const QKeySequence& shortcut);
    void createLayout();
    void createMenu();
    void connectCommands();
    void firstShown();
    void showDirection();
    void directionChosen();
    void swapPanes();
    void updateAccessibility();
    void cameBack();

    Settings& m_settings;
    QLabel* m_fromLabel = nullptr;         // "Translate from :"
    QLabel* m_fromLanguageLabel = nullptr; // the source language
    QLabel* m_toLabel = nullptr;           // "Translate into :"
    QLabel* m_toLanguageLabel = nullptr;   // the target language
    TranslationPane* m_sourcePane = nullptr;
    TranslationPane* m_resultPane = nullptr;
    QLabel* m_busyImage = nullptr;
    QLabel* m_noteLabel = nullptr; // progress, then the engine of the result, outside its text
    DictionaryPanel* m_dictionary = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_clearSourceButton = nullptr;
    QToolButton* m_saveSourceButton = nullptr;
    QToolButton* m_copySourceButton = nullptr;
    QToolButton* m_pasteSourceButton = nullptr;
    QToolButton* m_swapButton = nullptr;
    QToolButton* m_clearResultButton = nullptr;
    QToolButton* m_saveResultButton = nullptr;
    QToolButton* m_copyResultButton = nullptr;
    QToolButton* m_pasteResultButton = nullptr;
    QToolButton* m_printButton = nullptr;
    QToolButton* m_listenSourceButton = nullptr;
    QToolButton* m_listenResultButton = nullptr;
    QGroupBox* m_directionBox = nullptr;
    QRadioButton* m_englishToSpanish = nullptr;
    QRadioButton* m_spanishToEnglish = nullptr;
    QPushButton* m_helpButton = nullptr;
    QPushButton* m_translateButton = nullptr;
    QLabel* m_copyrightLabel = nullptr; // in the status bar
    HelpMenu* m_helpMenu = nullptr;
    TrayIcon* m_tray = nullptr;
    QSplitter* m_splitter = nullptr;

    ClipboardBridge* m_clipboard = nullptr;
    PaneActions* m_sourceActions = nullptr;
    PaneActions* m_resultActions = nullptr;
    std::unique_ptr<PaneActions::Shared> m_paneShared;
    TranslationController* m_translation = nullptr;
    WindowPlacement* m_placement = nullptr;
    ListenControl* m_listen = nullptr;
    HistoryController* m_history = nullptr;

    int m_language = -1; // the language the texts are in (InterfaceLanguage::generation)
    bool m_shown = false;
    bool m_quitting = false;     // quit(): the window closes even when it would stay in the tray
    bool m_hiddenInTray = false; // closed into the tray; the program must not quit without it
    bool m_activating = false;
    bool m_awayFromProgram = true; // the start counts as coming to the program
    QStringList m_reportedSettings; // unreadable settings already reported
};
