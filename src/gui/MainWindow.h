#pragma once

#include "gui/LocalizedWindow.h"

#include <QBasicTimer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DictionaryPanel;
struct DictionaryAnswer;
class ListenControl;
class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolButton;
class TranslationPane;
class TranslationSession;
struct TranslationError;
class TsmlFormLangRes;
class TsmlMenuLangRes;
class TsmlMsgLangRes;
class Settings;

// The main window: the source pane E1 above, the target pane e2 below, the pane buttons, the
// direction, Help and Translate.
class MainWindow : public LocalizedWindow {
    Q_OBJECT
public:
    // `settings` outlives the window; the window and its dialogs read and change it.
    explicit MainWindow(Settings& settings, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's section in the language files; it also holds the program's messages, which
    // the command line reads too.
    static constexpr char LanguageSection[] = "TfrmMain";

    Settings& AppSettings() const { return m_settings; }
    // The size the window opens at without a saved one.
    static constexpr QSize DefaultSize{528, 545};
    // Places the window before it is first shown: where the user left it ([General]
    // WindowGeometry, WindowMaximized, PaneHeights), fitted into the available area of a screen.
    void PlaceWindow();
    // Writes the place, size and pane split when they changed since PlaceWindow (on close).
    void SavePlacement();
    // `frame` moved and if need be shrunk so that it lies inside `available`, its top first.
    static QRect FitWithin(QRect frame, const QRect& available);

    // The components, each field named as its objectName: the name the language files know it by
    // (section [TfrmMain], keys <name>_Caption, <name>_Hint), so the names stay as they are, also
    // where they mislead. What each one is:
    QLabel* labFrom = nullptr;           // "Translate from :"
    QLabel* labFromLang = nullptr;       // the source language, placed after labFrom
    TranslationPane* E1 = nullptr;       // the source pane (upper), Tag 0
    QLabel* labTo = nullptr;             // "Translate into :"
    QLabel* labToLang = nullptr;         // the target language, placed after labTo
    QLabel* ImgLoad = nullptr;           // the busy animation while a translation runs
    QLabel* labStatus = nullptr;         // progress, then the engine of the result, outside its text
    TranslationPane* e2 = nullptr;       // the target pane (lower), Tag 1
    QToolButton* btnOpen = nullptr;      // source pane: open a file
    QToolButton* btnClear = nullptr;     // source pane: clear
    QToolButton* btnSave = nullptr;      // source pane: save as HTML
    QToolButton* btnCopy = nullptr;      // source pane: copy
    QToolButton* btnPaste = nullptr;     // source pane: paste
    QToolButton* btnSwap = nullptr;      // swap the texts of the two panes
    QToolButton* btnClear2 = nullptr;    // target pane: clear
    QToolButton* btnSave2 = nullptr;     // target pane: save as HTML
    QToolButton* btnCopy2 = nullptr;     // target pane: copy
    QToolButton* btnPaste2 = nullptr;    // target pane: paste
    QToolButton* btnPrint = nullptr;     // print the target pane
    QToolButton* btnListen = nullptr;    // source pane: read aloud, or stop
    QToolButton* btnListen2 = nullptr;   // target pane: read aloud, or stop
    QGroupBox* rgDirection = nullptr;    // the translation direction
    QRadioButton* rbEngToChn = nullptr;  // English to Spanish: the key's "Chn" stands for Spanish
    QRadioButton* rbChnToEng = nullptr;  // Spanish to English
    QPushButton* btnHelp = nullptr;      // pops up pmHelp
    QPushButton* btnTranslate = nullptr; // Translate, "Cancel" while a translation runs
    QStatusBar* Bar = nullptr;           // the status bar
    QLabel* BarPanel = nullptr;          // its one panel: the copyright line (no objectName)

    // Components without a place on the screen.
    QMenu* pmHelp = nullptr; // the Help menu: Options, Visit Home, Contact Us, About
    QAction* miOptions = nullptr;
    QAction* N2 = nullptr;          // separator after Options
    QAction* miWebSite = nullptr;   // opens the home page
    QAction* miContactUs = nullptr; // a mail to support
    QAction* N1 = nullptr;          // separator before About
    QAction* miAbout = nullptr;
    QObject* dgOpen = nullptr;                  // stands for the Open dialog (Dialogs::getFileName)
    QObject* ImageList = nullptr;               // stands for the buttons' pictures
    TsmlFormLangRes* smlFormLangRes1 = nullptr; // applies captions and hints
    TsmlMsgLangRes* smlMsgLangRes1 = nullptr;   // the window's messages (GetMsg)
    TsmlMenuLangRes* smlMenuLangRes1 = nullptr; // applies the Help menu's captions

    // The program's own copy buffer and the texts the pane commands and Translate share.
    QString FSourceText;
    QString FTargetText;
    QString FCopyBuffer;

    // Start-up and activation.
    void FormCreate();
    void FormShow();
    void FormActivate();
    // Follows the program going to the background and coming back (QGuiApplication's state).
    void ApplicationStateChanged(Qt::ApplicationState state);
    void LoadSettings();
    void ShowDirection();
    void ApplyLanguage();
    QString GetMsg(const QString& name) const;

    // Pane commands; `sender` is the clicked button, whose "Tag" picks the pane.
    void btnClearClick(QObject* sender);
    void btnCopyClick(QObject* sender);
    void btnPasteClick(QObject* sender);
    void PasteFromBuffer(int pane, bool automatic);
    // A copy the user made (Copy, automatic copy): with [General] SystemClipboard on, the plain
    // text goes to the system clipboard and becomes Parlivo's last copy, which Paste tells apart
    // from what other programs put there.
    void PublishCopy(const QString& plainText);
    // What Paste puts in: the system clipboard's text when another program put it there after
    // Parlivo's last copy, else the program's own buffer.
    QString PasteText() const;
    void btnSwapClick();
    void btnOpenClick();
    void btnSaveClick(QObject* sender);
    // Save writes HTML for .htm and .html, plain UTF-8 text for .txt, and for any other name what
    // the file type picked in the dialog says (0 HTML, 1 text).
    static bool SavesAsHtml(const QString& fileName, int chosenFilter);
    void btnPrintClick();
    void rbEngToChnClick();

    // Help menu.
    void btnHelpClick();
    QPoint HelpMenuPosition() const; // where btnHelpClick pops the menu up, in screen coordinates
    // A control's tip as shown: its hint from the language file and its key ("Open (Ctrl+O)").
    static QString ToolTipText(const QWidget* control);
    void miOptionsClick();
    void miAboutClick();
    void miWebSiteClick();
    void miContactUsClick();
    static QUrl ContactUrl();

    // Translation. Translate() starts the engine and returns; the result arrives later. While
    // a translation runs, Translate() (the button then reads "Cancel") and Esc cancel it.
    void btnTranslateClick();
    void Translate();
    void CancelTranslation();
    bool Translating() const;
    TranslationSession* Session() const { return m_session; }
    // The dictionary entries under the result, shown for a source of one word or a short phrase
    // (not a component of the language files: it has no caption of its own); disabled, it asks
    // for none.
    DictionaryPanel* Dictionary() const { return m_dictionary; }
    // An alternative from the dictionary replaces the result, as one undo step.
    void ChooseAlternative(const QString& word);
    // A translation in the target pane, as text (see TranslationText.h).
    void ShowResult(const QString& translation);
    void FixEntities();
    void ApplyProxy();
    // Starts the offline engine's pipeline for the direction in force when the offline engine is
    // chosen or the fallback is on.
    void PrewarmOffline();
    static constexpr int PrewarmDelayMs = 2000;
    // Takes away the note beside the result (progress, the engine of the result, an error).
    void ClearNote();
    // Reading the panes aloud (btnListen, btnListen2).
    ListenControl* Listening() const { return m_listen; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Settings& m_settings;
    void createTranslation();
    void translationProgress(int part, int parts);
    void translationFinished(const QString& translation, int engine, bool fallback);
    void translationFailed(const TranslationError& error);
    void lookUpEntries(int engine, bool fallback);
    void dictionaryAnswered(const DictionaryAnswer& answer);
    DictionaryPanel* m_dictionary = nullptr;
    void endTranslation();
    // Translate as I type.
    static constexpr int LiveOfflineDelayMs = 150;
    static constexpr int LiveOnlineDelayMs = 800;
    void sourceChanged();
    void translateLive();
    bool endLiveRun(); // whether the translation that ended was a live one
    void stopLiveOnLimit(const TranslationError& cause);
    QTimer* m_liveTimer = nullptr;
    bool m_liveRun = false;        // the translation under way was started by the typing
    bool m_liveCancelling = false; // a keystroke is cancelling it
    bool m_liveOff = false;        // a service limited requests: off for the rest of the run
    // The note beside the result, made again in the new language when the language changes.
    void showNote(std::function<QString()> text, bool error = false);
    void showStatus(const QString& text, bool error);
    std::function<QString()> m_noteText;
    bool m_noteError = false;
    int m_resultChanges = 0; // the window is changing the result pane itself
    bool m_streaming = false; // the result pane shows a translation as it comes
    QString translationText(const char* name) const;
    void createControls();
    void createMenu();
    void createLayout();
    QSplitter* m_splitter = nullptr; // between the two panes
    // The placement when the window was first shown, so that only changes are written.
    QString placementText(QSize* panes, bool* maximized) const;
    QString m_shownGeometry;
    QRect m_normalGeometry; // the place and size when last neither maximized nor full screen
    QBasicTimer m_normalPlaceTimer;
    static constexpr int NormalPlaceSettleMs = 300;
    QSize m_shownPanes;
    bool m_shownMaximized = false;
    static constexpr int TitleBarAllowance = 30; // kept free above the window for its title bar
    void createLanguageResources();
    void updateAccessibility();
    TranslationPane* paneByTag(QObject* sender) const;
    TranslationSession* m_session = nullptr;
    ListenControl* m_listen = nullptr;
    QString m_translateCaption; // the button's caption while it reads "Cancel"
    bool m_shown = false;
    bool m_activating = false;
    bool m_awayFromProgram = true; // the start counts as coming to the program
    void cameBack();
    std::optional<QString> m_lastCopy;      // what Parlivo last put on the system clipboard
    std::optional<QString> m_lastAutoPaste; // the text the automatic paste last dealt with
    QString m_lastFolder;                   // where Open and Save start
    QStringList m_reportedSettings;         // unreadable settings already reported
    void openExternally(const QUrl& url);
};

// The line the program writes at the head of every document it puts into a pane.
inline const QString ContentTypeMeta =
    QStringLiteral("<meta content=\"text/html; charset=UTF-8\" http-equiv=\"content-type\" />");
