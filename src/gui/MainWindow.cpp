#include "gui/MainWindow.h"

#include "BuildConfig.h"
#include "gui/AboutDialog.h"
#include "gui/AppIdentity.h"
#include "gui/ClipboardBridge.h"
#include "gui/Dialogs.h"
#include "gui/DictionaryPanel.h"
#include "gui/HelpMenu.h"
#include "gui/HistoryController.h"
#include "gui/InterfaceLanguage.h"
#include "gui/ListenControl.h"
#include "gui/MainMessages.h"
#include "gui/OptionsDialog.h"
#include "gui/OptionsHistoryBox.h"
#include "gui/TranslationController.h"
#include "gui/TranslationPane.h"
#include "gui/TrayIcon.h"
#include "gui/WindowLook.h"
#include "gui/WindowPlacement.h"
#include "history/HistoryEntry.h"
#include "platform/AppPaths.h"
#include "platform/ErrorReport.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/TranslationSetup.h"
#include "translation/LibreTranslate.h"
#include "translation/OfflineEngine.h"
#include "translation/PartOfSpeechNames.h"
#include "translation/TranslationSession.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using WindowLook::captionLabel;
using WindowLook::named;

MainWindow::MainWindow(Settings& settings, QWidget* parent) : QMainWindow(parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("FREE Parlivo"));
    WindowLook::apply(this);
    createControls();
    createLayout();
    createMenu();
    resize(WindowPlacement::DefaultSize);

    m_clipboard = new ClipboardBridge(m_settings, this);
    m_paneShared = std::make_unique<PaneActions::Shared>(*m_clipboard, this, m_sourcePane);
    m_sourceActions = new PaneActions(m_sourcePane, PaneActions::Role::Source, *m_paneShared);
    m_resultActions = new PaneActions(m_resultPane, PaneActions::Role::Result, *m_paneShared);
    m_translation =
        new TranslationController(m_settings, *m_clipboard,
                                  {m_sourcePane, m_resultPane, m_dictionary, m_busyImage, m_noteLabel,
                                   m_translateButton, this, m_englishToSpanish, m_spanishToEnglish},
                                  this);
    m_placement = new WindowPlacement(this, m_splitter, m_settings.file());
    m_history->attach(m_translation, m_dictionary, statusBar());
    connect(m_history, &HistoryController::openRequested, this, &MainWindow::openEntry);
    connectCommands();

    // The skin: a style sheet beside the program; without it the system look stays.
    QFile skin(AppPaths::dataDirectory() + QLatin1String(BuildConfig::SkinFile));
    if (skin.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainWindow::applicationStateChanged);

    // The interface language: the saved choice, else the system's.
    ErrorReport::tryOrShow([this] { InterfaceLanguage::useChosen(m_settings); });
    // Putting the language in force retranslated the window already.
    if (m_language != InterfaceLanguage::generation())
        retranslate();
}

MainWindow::~MainWindow() = default;

QToolButton* MainWindow::createPaneButton(const char* name, const char* theme, const char* fallback,
                                          const QKeySequence& shortcut) {
    QToolButton* button = WindowLook::paneButton(this, name, theme, fallback, shortcut);
    button->installEventFilter(this); // its tip names its key
    return button;
}

void MainWindow::createControls() {
    m_fromLabel = captionLabel(this, "labFrom");
    m_fromLanguageLabel = captionLabel(this, "labFromLang");
    m_sourcePane = named(new TranslationPane(this), "E1");
    m_toLabel = captionLabel(this, "labTo");
    m_toLanguageLabel = captionLabel(this, "labToLang");
    m_busyImage = named(new QLabel(this), "ImgLoad");
    m_busyImage->setAlignment(Qt::AlignCenter);
    m_noteLabel = named(new QLabel(this), "labStatus");
    m_noteLabel->setTextFormat(Qt::PlainText);
    m_noteLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_resultPane = named(new TranslationPane(this), "e2");
    // Results show in Tahoma, at the size of the window's font.
    QFont resultFont;
    resultFont.setFamilies({QStringLiteral("Tahoma")});
    m_resultPane->setFont(resultFont);
    m_dictionary = named(new DictionaryPanel(this), "panDictionary");
    m_history = new HistoryController(m_settings, this, this);

    const QKeySequence none;
    m_openButton = createPaneButton("btnOpen", "document-open", "open", QKeySequence(Qt::CTRL | Qt::Key_O));
    m_clearSourceButton = createPaneButton("btnClear", "edit-clear", "clear", QKeySequence(Qt::CTRL | Qt::Key_L));
    m_saveSourceButton =
        createPaneButton("btnSave", "document-save", "save", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    m_copySourceButton = createPaneButton("btnCopy", "edit-copy", "copy", none);
    m_pasteSourceButton = createPaneButton("btnPaste", "edit-paste", "paste", none);
    m_swapButton = createPaneButton("btnSwap", "object-flip-vertical", "swap",
                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X));
    m_clearResultButton = createPaneButton("btnClear2", "edit-clear", "clear", none);
    m_saveResultButton = createPaneButton("btnSave2", "document-save", "save", QKeySequence(Qt::CTRL | Qt::Key_S));
    m_copyResultButton = createPaneButton("btnCopy2", "edit-copy", "copy", none);
    m_pasteResultButton = createPaneButton("btnPaste2", "edit-paste", "paste", none);
    m_printButton = createPaneButton("btnPrint", "document-print", "print", QKeySequence(Qt::CTRL | Qt::Key_P));
    m_listenSourceButton = createPaneButton("btnListen", "audio-volume-high", "listen",
                                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    m_listenResultButton = createPaneButton("btnListen2", "audio-volume-high", "listen",
                                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L));

    m_directionBox = named(new QGroupBox(this), "rgDirection");
    m_englishToSpanish = named(new QRadioButton(m_directionBox), "rbEngToChn");
    m_englishToSpanish->setChecked(true);
    m_spanishToEnglish = named(new QRadioButton(m_directionBox), "rbChnToEng");
    m_helpButton = named(new QPushButton(WindowLook::picture("help-contents", "help"), QString(), this), "btnHelp");
    m_helpButton->setAutoDefault(false);
    m_translateButton = named(new QPushButton(WindowLook::picture("go-next", "translate"), QString(), this), "btnTranslate");
    m_translateButton->setDefault(true);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("Bar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(22);
    m_copyrightLabel = new QLabel(bar);
    m_copyrightLabel->setTextFormat(Qt::PlainText);
    m_copyrightLabel->setIndent(6); // a margin from the window edge
    bar->addWidget(m_copyrightLabel, 1);
}

void MainWindow::createMenu() {
    m_helpMenu = new HelpMenu(this);
    connect(m_helpMenu, &HelpMenu::optionsRequested, this, &MainWindow::showOptions);
    connect(m_helpMenu, &HelpMenu::aboutRequested, this, &MainWindow::showAbout);
    m_tray = new TrayIcon(this);
}

void MainWindow::connectCommands() {
    connect(m_openButton, &QToolButton::clicked, m_sourceActions, &PaneActions::open);
    connect(m_clearSourceButton, &QToolButton::clicked, m_sourceActions, &PaneActions::clear);
    connect(m_saveSourceButton, &QToolButton::clicked, m_sourceActions, &PaneActions::save);
    connect(m_copySourceButton, &QToolButton::clicked, m_sourceActions, &PaneActions::copy);
    connect(m_pasteSourceButton, &QToolButton::clicked, m_sourceActions, &PaneActions::paste);
    connect(m_clearResultButton, &QToolButton::clicked, m_resultActions, &PaneActions::clear);
    connect(m_saveResultButton, &QToolButton::clicked, m_resultActions, &PaneActions::save);
    connect(m_copyResultButton, &QToolButton::clicked, m_resultActions, &PaneActions::copy);
    connect(m_pasteResultButton, &QToolButton::clicked, m_resultActions, &PaneActions::paste);
    connect(m_printButton, &QToolButton::clicked, m_resultActions, &PaneActions::print);
    connect(m_swapButton, &QToolButton::clicked, this, &MainWindow::swapPanes);

    // The speaker buttons show as pressed while their pane is read.
    m_listen = new ListenControl(
        {{m_listenSourceButton, m_listenResultButton},
         [this](int pane) { return (pane == 0 ? m_sourcePane : m_resultPane)->toPlainText(); },
         [this](int pane) {
             const LanguagePair languages = LanguagesOf(m_settings.direction());
             return (pane == 0 ? languages.from : languages.to) == Language::English ? QLocale::English
                                                                                     : QLocale::Spanish;
         },
         [](const QString& key) { return MainMessages::text(key); }, &MainWindow::toolTipText},
        this);
    connect(m_listen, &ListenControl::problem, this,
            [this](const QString& text) { m_translation->showNote([text] { return text; }, true); });
    for (int pane : {0, 1}) {
        QToolButton* button = pane == 0 ? m_listenSourceButton : m_listenResultButton;
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, pane] { m_listen->toggle(pane); });
    }

    // The handler runs whenever the checked button changes, from a click or from code, and not
    // for a click on the button that is already checked.
    for (QRadioButton* rb : {m_englishToSpanish, m_spanishToEnglish}) {
        connect(rb, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                directionChosen();
        });
    }
    connect(m_helpButton, &QPushButton::clicked, this, &MainWindow::showHelpMenu);
    connect(m_translateButton, &QPushButton::clicked, m_translation, &TranslationController::translateNow);
    // Ctrl+Return translates from anywhere in the window (Return alone is a new line in a pane).
    auto* translateKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(translateKey, &QShortcut::activated, m_translation, &TranslationController::translateNow);
    m_translateButton->setProperty("shortcutText", translateKey->key().toString(QKeySequence::NativeText));
    // F1 opens the Help menu.
    auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(helpKey, &QShortcut::activated, this, &MainWindow::showHelpMenu);

}

void MainWindow::retranslate() {
    m_language = InterfaceLanguage::generation();
    const WindowTexts texts(LanguageSection);
    texts.font(this);
    texts.hint(this);
    const auto both = [&texts](QWidget* control, const QString& caption, const QString& hint = {}) {
        texts.caption(control, caption);
        texts.hint(control, hint);
    };
    both(m_fromLabel, QStringLiteral("Translate from :"));
    both(m_fromLanguageLabel, QStringLiteral("English"));
    texts.hint(m_sourcePane);
    both(m_toLabel, QStringLiteral("Translate into :"));
    both(m_toLanguageLabel, QStringLiteral("Spanish"));
    texts.hint(m_busyImage);
    texts.hint(m_resultPane);
    const struct {
        QToolButton* button;
        const char* hint;
    } paneButtons[] = {
        {m_openButton, "Open"},
        {m_clearSourceButton, "Clear"},
        {m_saveSourceButton, "Save"},
        {m_copySourceButton, "Copy To Clipboard"},
        {m_pasteSourceButton, "Paste From Clipboard"},
        {m_swapButton, "Swap"},
        {m_clearResultButton, "Clear"},
        {m_saveResultButton, "Save"},
        {m_copyResultButton, "Copy To Clipboard"},
        {m_pasteResultButton, "Paste From Clipboard"},
        {m_printButton, "Print"},
        {m_listenSourceButton, "Listen"},
        {m_listenResultButton, "Listen"},
    };
    for (const auto& b : paneButtons)
        both(b.button, QString(), QLatin1String(b.hint));
    both(m_directionBox, QStringLiteral("Translation Direction"));
    both(m_englishToSpanish, QStringLiteral("Translate English to Spanish"));
    both(m_spanishToEnglish, QStringLiteral("Translate Spanish to English"));
    both(m_helpButton, QStringLiteral("&Help"));
    const QString translateCaption = texts.text(QStringLiteral("btnTranslate_Caption"), QStringLiteral("&Translate"));
    texts.hint(m_translateButton);
    m_translation->retranslate(translateCaption);
    texts.hint(statusBar());
    m_helpMenu->retranslate(texts);
    m_history->retranslate(texts);
    m_tray->retranslate();

    m_copyrightLabel->setText(AppIdentity::copyrightLine(MainMessages::text(QStringLiteral("strCopyright"))));
    showDirection();
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && m_language != InterfaceLanguage::generation())
        retranslate();
    QMainWindow::changeEvent(event);
}

void MainWindow::firstShown() {
    m_placement->shown();
    // The first keystroke goes into the source pane.
    m_sourcePane->setFocus(Qt::ActiveWindowFocusReason);
    loadSettings();
    m_translation->configure();
    // Off the start-up path: the window is up before the offline engine starts loading.
    QTimer::singleShot(TranslationController::PrewarmDelayMs, m_translation,
                       &TranslationController::prewarmOffline);
}

void MainWindow::pasteAutomatically() {
    if (m_settings.autoPaste())
        m_sourceActions->autoPaste();
}

void MainWindow::applicationStateChanged(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) {
        m_awayFromProgram = true;
        return;
    }
    // Window activation already covers the return to the program; this catches the case where
    // the platform reports only the application state.
    if (isActiveWindow() && !m_activating)
        cameBack();
}

void MainWindow::cameBack() {
    // The automatic paste belongs to a return from another program, not to the main window
    // taking over from one of Parlivo's own dialogs (Open, Options, a message).
    if (!m_awayFromProgram)
        return;
    m_awayFromProgram = false;
    pasteAutomatically();
}

bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        const bool handled = QMainWindow::event(e);
        m_activating = true;
        cameBack();
        m_activating = false;
        return handled;
    }
    return QMainWindow::event(e);
}

void MainWindow::showEvent(QShowEvent* e) {
    if (m_hiddenInTray) {
        m_hiddenInTray = false;
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }
    // A window the placement has not placed opens in the middle of the screen.
    if (!m_shown)
        WindowLook::centre(this);
    QMainWindow::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        firstShown();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
    // Esc cancels a translation under way.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && m_translation->isRunning()) {
        m_translation->cancel();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    m_placement->save();
    if (!m_quitting && m_settings.keepInTray() && TrayIcon::available()) {
        // The program keeps running in the tray, its D-Bus service and shortcut with it. While
        // the window is hidden, closing some other window must not end it.
        e->ignore();
        hide();
        if (!m_hiddenInTray && QGuiApplication::quitOnLastWindowClosed()) {
            m_hiddenInTray = true;
            QGuiApplication::setQuitOnLastWindowClosed(false);
        }
        return;
    }
    // Nothing arrives for a window that is going away.
    if (m_translation->isRunning())
        m_translation->cancel();
    QMainWindow::closeEvent(e);
}

void MainWindow::quit() {
    m_quitting = true;
    close();
    if (m_hiddenInTray) {
        m_hiddenInTray = false;
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }
    // Also when the window was hidden in the tray, or a dialog's loop is running.
    QCoreApplication::quit();
}

void MainWindow::loadSettings() {
    m_settings.load();
    showDirection();
    // Values the file holds that cannot be read, each named once, all in one message, after the
    // window is up (a box before it would take the keystrokes meant for the window).
    QStringList entries;
    for (const QString& entry : std::as_const(m_settings.unreadable())) {
        if (!m_reportedSettings.contains(entry))
            entries.append(entry);
    }
    if (entries.isEmpty())
        return;
    m_reportedSettings.append(entries);
    const QString text = m_settings.unreadableMessage(MainMessages::text(QStringLiteral("strUnreadableSetting")),
                                                      MainMessages::text(QStringLiteral("strUnreadableSettings")),
                                                      entries);
    QTimer::singleShot(0, this, [this, text] {
        Dialogs::showMessage(this, AppIdentity::title(), text, Dialogs::MessageKind::Warning);
        m_sourcePane->setFocus();
    });
}

void MainWindow::showDirection() {
    const bool fromEnglish = m_settings.direction() == TranslationDirection::EnglishToSpanish;
    (fromEnglish ? m_englishToSpanish : m_spanishToEnglish)->setChecked(true);
    const QString english = MainMessages::text(QStringLiteral("strEnglish"));
    const QString spanish = MainMessages::text(QStringLiteral("strSpanish"));
    m_fromLanguageLabel->setText(fromEnglish ? english : spanish);
    m_toLanguageLabel->setText(fromEnglish ? spanish : english);
    // What follows a caption in its row (a speaker button) moves along now, not at the next paint.
    // Before the window is shown there is nothing to move: showing lays it out once.
    for (QLabel* label : {m_fromLanguageLabel, m_toLanguageLabel}) {
        if (QLayout* layout = label->parentWidget()->layout(); layout && isVisible())
            layout->activate();
    }
    updateAccessibility();
}

void MainWindow::directionChosen() {
    m_settings.setDirection(m_englishToSpanish->isChecked() ? TranslationDirection::EnglishToSpanish
                                                           : TranslationDirection::SpanishToEnglish);
    showDirection();
    // The note speaks of a result in the other direction.
    if (!m_translation->isRunning())
        m_translation->clearNote();
    if (m_shown)
        m_translation->prewarmOffline();
    // Written last: the window shows the chosen direction whether or not the file takes it.
    ErrorReport::tryOrShow([this] {
        SettingKeys::writeInteger(m_settings.file(), SettingKeys::Direction, FileValue(m_settings.direction()));
    });
}

void MainWindow::swapPanes() {
    // The texts change places exactly, as text: two Swaps give both panes back.
    const QString source = m_sourcePane->exactText();
    const QString result = m_resultPane->exactText();
    m_resultPane->replaceText(source);
    m_sourcePane->replaceText(result);
    // The languages change places with the texts, so the next Translate sends the source pane's
    // text as what it is: a translation and its back-translation are one click apart.
    (m_settings.direction() == TranslationDirection::EnglishToSpanish ? m_spanishToEnglish : m_englishToSpanish)
        ->setChecked(true);
}

void MainWindow::openEntry(const HistoryEntry& entry) {
    const bool fromEnglish = entry.direction == HistoryDirection::EnglishToSpanish;
    (fromEnglish ? m_englishToSpanish : m_spanishToEnglish)->setChecked(true);
    m_translation->showEntry(entry);
}

void MainWindow::showHelpMenu() {
    m_helpMenu->popUpAt(m_helpButton);
}

QString MainWindow::toolTipText(const QWidget* control) {
    const auto* button = qobject_cast<const QAbstractButton*>(control);
    QString shortcut = button ? button->shortcut().toString(QKeySequence::NativeText) : QString();
    if (shortcut.isEmpty() && control)
        shortcut = control->property("shortcutText").toString();
    // A control in a state of its own (a speaker button that is reading, or cannot) says so
    // instead of its hint.
    QString hint = control ? control->property("stateHint").toString() : QString();
    if (hint.isEmpty() && control)
        hint = control->toolTip();
    return shortcut.isEmpty() || hint.isEmpty() ? hint : hint + QStringLiteral(" (") + shortcut + u')';
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // The pane buttons' tips name their keys; the hint itself stays the language file's.
    if (e->type() == QEvent::ToolTip) {
        if (auto* control = qobject_cast<QWidget*>(watched); control && !control->toolTip().isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), toolTipText(control), control);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::updateAccessibility() {
    // A screen reader reads the icon-only buttons by what they do, and the panes by their captions.
    for (QToolButton* b : {m_openButton, m_clearSourceButton, m_saveSourceButton, m_copySourceButton,
                           m_pasteSourceButton, m_swapButton, m_clearResultButton, m_saveResultButton,
                           m_copyResultButton, m_pasteResultButton, m_printButton, m_listenSourceButton,
                           m_listenResultButton}) {
        b->setAccessibleName(b->toolTip());
        b->setAccessibleDescription(toolTipText(b));
    }
    // The speaker buttons' tips follow the language and the panes' languages.
    m_listen->refresh();
    m_sourcePane->setAccessibleName(m_fromLabel->text() + u' ' + m_fromLanguageLabel->text());
    m_resultPane->setAccessibleName(m_toLabel->text() + u' ' + m_toLanguageLabel->text());
    m_translateButton->setAccessibleDescription(toolTipText(m_translateButton));
    m_dictionary->setAccessibleName(MainMessages::text(QLatin1String(PartOfSpeechNames::PanelName)));
}


void MainWindow::showOptions() {
    // The dialog is destroyed when this handler ends, also when a step fails.
    auto dialog = std::make_unique<OptionsDialog>(m_settings, *m_translation->session(), this);
    connect(dialog->historyBox(), &OptionsHistoryBox::clearRequested, m_history,
            [this, options = dialog.get()] { m_history->clearAsking(options); });
    Dialogs::execModal(*dialog);
    m_sourcePane->setFocus();
    // The dialog neither shows nor writes the direction, so the one in force stays, also when
    // the file refused it. Settings the file refused come from the dialog.
    const TranslationDirection direction = m_settings.direction();
    m_settings.load();
    m_settings.setDirection(direction);
    if (dialog->settingsUnsaved())
        dialog->copySettingsTo(m_settings);
    showDirection();
    m_translation->configure();
    m_translation->prewarmOffline();
    m_history->applySettings();
}

void MainWindow::showAbout() {
    AboutDialog dialog(this);
    Dialogs::execModal(dialog);
    m_sourcePane->setFocus();
}
