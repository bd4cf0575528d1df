#include "gui/MainWindow.h"

#include "BuildConfig.h"
#include "gui/AboutDialog.h"
#include "gui/AppIdentity.h"
#include "gui/DesktopServices.h"
#include "gui/Dialogs.h"
#include "gui/DictionaryPanel.h"
#include "gui/ListenControl.h"
#include "gui/OptionsDialog.h"
#include "gui/QtTranslations.h"
#include "gui/SMLFormLangRes.h"
#include "gui/SMLMenuLangRes.h"
#include "gui/SMLMsgLangRes.h"
#include "gui/TranslationPane.h"
#include "platform/AppPaths.h"
#include "platform/ControlCharacters.h"
#include "platform/ErrorReport.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/TranslationSetup.h"
#include "translation/LibreTranslate.h"
#include "translation/OfflineEngine.h"
#include "translation/PartOfSpeechNames.h"
#include "translation/TranslationMessages.h"
#include "translation/TranslationSession.h"
#include "translation/TranslationText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QToolTip>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The desktop theme's picture where it has one, else the program's own. Without a desktop icon
// theme Qt names "hicolor", the theme every other one falls back on, which holds application icons
// only: looking an action up there reads its index and tries each of its folders to find nothing
// (on an X server without a desktop, two thirds of the instructions that make the main window).
QIcon picture(const char* themeName, const char* fallback) {
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QIcon::fallbackThemeName())
        return AppIdentity::picture(fallback);
    return QIcon::fromTheme(QLatin1String(themeName), AppIdentity::picture(fallback));
}

// Labels are bold maroon and fit their caption.
QLabel* makeLabel(QWidget* parent, const QString& caption, int left, int top) {
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText); // captions from a language file are text, never markup
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    label->setPalette(palette);
    label->setProperty("AutoSize", true);
    label->move(left, top);
    label->adjustSize();
    return label;
}

void setLabelCaption(QLabel* label, const QString& caption) {
    label->setText(caption);
    label->adjustSize();
    // What follows the label in its row (a speaker button) moves along now, not at the next paint.
    if (QLayout* layout = label->parentWidget()->layout())
        layout->activate();
}

} // namespace

MainWindow::MainWindow(Settings& settings, QWidget* parent)
    : LocalizedWindow(LanguageSection, parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    createControls();
    createLayout();
    resize(DefaultSize);
    createMenu();
    dgOpen = AddComponent(new QObject(this), "dgOpen");
    createTranslation();
    ImageList = AddComponent(new QObject(this), "ImageList");
    createLanguageResources();
    // Open and Save start in the user's documents (or home) folder, then where they were last.
    m_lastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (m_lastFolder.isEmpty() || !QFileInfo(m_lastFolder).isDir())
        m_lastFolder = QDir::homePath();
    RunFormCreate([this] { FormCreate(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::createControls() {
    labFrom = AddComponent(makeLabel(this, QStringLiteral("Translate from :"), 9, 17), "labFrom");
    labFromLang = AddComponent(makeLabel(this, QStringLiteral("English"), 110, 17), "labFromLang");

    E1 = AddComponent(new TranslationPane(this), "E1");
    E1->setTag(0);

    labTo = AddComponent(makeLabel(this, QStringLiteral("Translate into :"), 9, 223), "labTo");
    labToLang = AddComponent(makeLabel(this, QStringLiteral("Spanish"), 108, 223), "labToLang");

    ImgLoad = AddComponent(new QLabel(this), "ImgLoad");
    ImgLoad->setAlignment(Qt::AlignCenter);
    labStatus = AddComponent(new QLabel(this), "labStatus");
    labStatus->setTextFormat(Qt::PlainText);
    labStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    e2 = AddComponent(new TranslationPane(this), "e2");
    e2->setTag(1);
    m_dictionary = new DictionaryPanel(this);
    m_dictionary->setObjectName(QStringLiteral("panDictionary"));

    struct PaneButton {
        QToolButton** field;
        const char* name;
        const char* hint;
        int tag; // -1: no pane
        const char* theme;
        const char* fallback;
        QKeySequence shortcut;
    };
    const PaneButton buttons[] = {
        {&btnOpen, "btnOpen", "Open", 0, "document-open", "open", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {&btnClear, "btnClear", "Clear", 0, "edit-clear", "clear", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {&btnSave, "btnSave", "Save", 0, "document-save", "save",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {&btnCopy, "btnCopy", "Copy To Clipboard", 0, "edit-copy", "copy", {}},
        {&btnPaste, "btnPaste", "Paste From Clipboard", 0, "edit-paste", "paste", {}},
        {&btnSwap, "btnSwap", "Swap", -1, "object-flip-vertical", "swap",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X)},
        {&btnClear2, "btnClear2", "Clear", 1, "edit-clear", "clear", {}},
        {&btnSave2, "btnSave2", "Save", 1, "document-save", "save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {&btnCopy2, "btnCopy2", "Copy To Clipboard", 1, "edit-copy", "copy", {}},
        {&btnPaste2, "btnPaste2", "Paste From Clipboard", 1, "edit-paste", "paste", {}},
        {&btnPrint, "btnPrint", "Print", -1, "document-print", "print", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {&btnListen, "btnListen", "Listen", 0, "audio-volume-high", "listen",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
        {&btnListen2, "btnListen2", "Listen", 1, "audio-volume-high", "listen",
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L)},
    };
    for (const PaneButton& b : buttons) {
        auto* button = AddComponent(new QToolButton(this), b.name);
        button->setAutoRaise(true);
        // Reached with Tab, not taken by a click: the pane keeps the focus while its buttons work on it.
        button->setFocusPolicy(Qt::TabFocus);
        button->setShortcut(b.shortcut);
        button->installEventFilter(this);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIcon(picture(b.theme, b.fallback));
        button->setToolTip(QLatin1String(b.hint));
        if (b.tag >= 0)
            button->setProperty("Tag", b.tag);
        *b.field = button;
    }
    connect(btnOpen, &QToolButton::clicked, this, [this] { btnOpenClick(); });
    for (QToolButton* b : {btnClear, btnClear2})
        connect(b, &QToolButton::clicked, this, [this, b] { btnClearClick(b); });
    for (QToolButton* b : {btnSave, btnSave2})
        connect(b, &QToolButton::clicked, this, [this, b] { btnSaveClick(b); });
    for (QToolButton* b : {btnCopy, btnCopy2})
        connect(b, &QToolButton::clicked, this, [this, b] { btnCopyClick(b); });
    for (QToolButton* b : {btnPaste, btnPaste2})
        connect(b, &QToolButton::clicked, this, [this, b] { btnPasteClick(b); });
    connect(btnSwap, &QToolButton::clicked, this, [this] { btnSwapClick(); });
    connect(btnPrint, &QToolButton::clicked, this, [this] { btnPrintClick(); });
    // The speaker buttons show as pressed while their pane is read.
    m_listen = new ListenControl({{btnListen, btnListen2},
                                  [this](int pane) { return (pane == 0 ? E1 : e2)->GetPlainText(); },
                                  [this](int pane) {
                                      const bool fromEnglish =
                                          m_settings.direction() == TranslationDirection::EnglishToSpanish;
                                      return (pane == 0) == fromEnglish ? QLocale::English : QLocale::Spanish;
                                  },
                                  [this](const QString& key) { return GetMsg(key); },
                                  &MainWindow::ToolTipText},
                                 this);
    connect(m_listen, &ListenControl::problem, this,
            [this](const QString& text) { showNote([text] { return text; }, true); });
    for (QToolButton* b : {btnListen, btnListen2}) {
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, b] { m_listen->Toggle(b->property("Tag").toInt()); });
    }

    rgDirection = AddComponent(new QGroupBox(QStringLiteral("Translation Direction"), this), "rgDirection");
    rbEngToChn = AddComponent(new QRadioButton(QStringLiteral("Translate Englisth to Spanish"), rgDirection),
                              "rbEngToChn");
    rbEngToChn->setChecked(true);
    rbChnToEng = AddComponent(new QRadioButton(QStringLiteral("Translate Spanish to English"), rgDirection),
                              "rbChnToEng");
    // The handler runs whenever the checked button changes, from a click or from code, and not
    // for a click on the button that is already checked.
    for (QRadioButton* rb : {rbEngToChn, rbChnToEng}) {
        connect(rb, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                rbEngToChnClick();
        });
    }

    btnHelp = AddComponent(new QPushButton(picture("help-contents", "help"), QStringLiteral("&Help"), this),
                           "btnHelp");
    btnHelp->setAutoDefault(false);
    connect(btnHelp, &QPushButton::clicked, this, [this] { btnHelpClick(); });
    btnTranslate = AddComponent(
        new QPushButton(picture("go-next", "translate"), QStringLiteral("&Translate"), this), "btnTranslate");
    btnTranslate->setDefault(true);
    connect(btnTranslate, &QPushButton::clicked, this, [this] { btnTranslateClick(); });
    // Ctrl+Return translates from anywhere in the window (Return alone is a new line in a pane).
    auto* translateKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    connect(translateKey, &QShortcut::activated, this, [this] { btnTranslateClick(); });
    btnTranslate->setProperty("shortcutText", translateKey->key().toString(QKeySequence::NativeText));
    // F1 opens the Help menu.
    auto* helpKey = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(helpKey, &QShortcut::activated, this, [this] { btnHelpClick(); });

    Bar = AddComponent(new QStatusBar(this), "Bar");
    Bar->setSizeGripEnabled(false);
    BarPanel = new QLabel(Bar);
    BarPanel->setTextFormat(Qt::PlainText);
    BarPanel->setIndent(6); // a margin from the window edge
    Bar->addWidget(BarPanel, 1);

    // Each pane, then its buttons; the direction, Help and Translate last.
    QWidget* order[] = {E1, btnOpen,   btnClear, btnSave,  btnCopy,   btnPaste, btnSwap,
                        e2, btnClear2, btnSave2, btnCopy2, btnPaste2, btnPrint, rbEngToChn};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    setTabOrder(rbEngToChn, rbChnToEng);
    setTabOrder(rbChnToEng, btnHelp);
    setTabOrder(btnHelp, btnTranslate);
}

void MainWindow::createLayout() {
    // The panes take the room; the button column and everything below them keep their size. A
    // splitter between the two halves lets the user share the height between the panes.
    const auto row = [](std::initializer_list<QWidget*> widgets, int before) {
        auto* layout = new QHBoxLayout;
        layout->setSpacing(4);
        layout->setContentsMargins(before, 0, 0, 0);
        // Centred in the row, which a speaker button makes taller than the captions.
        for (QWidget* w : widgets)
            layout->addWidget(w, 0, Qt::AlignVCenter);
        return layout;
    };
    // The gaps of a button column give way before the buttons do, so a small window (a scale
    // factor of 2 on a small screen) still fits; with room to spare the column keeps its gaps.
    const auto buttonColumn = [](std::initializer_list<QToolButton*> buttons) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        column->addSpacerItem(new QSpacerItem(0, 15, QSizePolicy::Minimum, QSizePolicy::Preferred));
        for (QToolButton* b : buttons) {
            if (b != *buttons.begin())
                column->addSpacerItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Preferred));
            b->setFixedSize(25, 25);
            column->addWidget(b);
        }
        column->addStretch(1);
        return column;
    };
    const auto half = [](QLayout* labels, QWidget* beside, TranslationPane* pane, QLayout* column,
                         int labelGap) {
        auto* widget = new QWidget;
        auto* grid = new QGridLayout(widget);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(5);
        grid->setVerticalSpacing(labelGap);
        grid->addLayout(labels, 0, 0, Qt::AlignVCenter);
        if (beside)
            grid->addWidget(beside, 0, 1, Qt::AlignBottom);
        pane->setMinimumSize(200, 40);
        grid->addWidget(pane, 1, 0);
        grid->addLayout(column, 1, 1);
        grid->setRowStretch(1, 1);
        grid->setColumnStretch(0, 1);
        return widget;
    };

    // The speaker buttons follow the language they read.
    for (QToolButton* b : {btnListen, btnListen2})
        b->setFixedSize(20, 20);
    QHBoxLayout* toRow = row({labTo, labToLang, btnListen2}, 1);
    toRow->addSpacing(16);
    ImgLoad->setFixedSize(16, 13);
    toRow->addWidget(ImgLoad);
    toRow->addWidget(labStatus, 1);
    btnSwap->setFixedSize(25, 25);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splitPanes"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(4);
    QHBoxLayout* fromRow = row({labFrom, labFromLang, btnListen}, 1);
    fromRow->addStretch();
    // The speaker button makes the caption row 8 pixels taller than the captions, which the gap
    // below it gives back: the pane stays where it was.
    m_splitter->addWidget(
        half(fromRow, nullptr, E1, buttonColumn({btnOpen, btnClear, btnSave, btnCopy, btnPaste}), 2));
    QWidget* lower =
        half(toRow, btnSwap, e2, buttonColumn({btnClear2, btnSave2, btnCopy2, btnPaste2, btnPrint}), 5);
    // Under the result; hidden, it takes no room.
    static_cast<QGridLayout*>(lower->layout())->addWidget(m_dictionary, 2, 0);
    m_splitter->addWidget(lower);
    // Each speaker button comes last of its pane's buttons, set once the rows hold them (moving into
    // a row takes a control's place in the order with it); the dictionary's words follow the result's.
    setTabOrder(btnPaste, btnListen);
    setTabOrder(btnListen, btnSwap);
    setTabOrder(btnPrint, btnListen2);
    setTabOrder(btnListen2, m_dictionary);
    setTabOrder(m_dictionary, rbEngToChn);

    auto* direction = new QHBoxLayout(rgDirection);
    direction->setContentsMargins(24, 4, 14, 4);
    direction->setSpacing(21);
    for (QRadioButton* rb : {rbEngToChn, rbChnToEng}) {
        rb->setMinimumWidth(203);
        direction->addWidget(rb);
    }
    direction->addStretch();

    auto* commands = new QHBoxLayout;
    commands->setContentsMargins(5, 0, 30, 0);
    btnHelp->setFixedSize(88, 25);
    btnTranslate->setFixedSize(113, 25);
    commands->addWidget(btnHelp);
    commands->addStretch();
    commands->addWidget(btnTranslate);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 15, 12, 10);
    body->setSpacing(0);
    body->addWidget(m_splitter, 1);
    body->addSpacing(4);
    auto* directionRow = new QHBoxLayout;
    directionRow->setContentsMargins(4, 0, 29, 0);
    directionRow->addWidget(rgDirection);
    body->addLayout(directionRow);
    body->addSpacing(11);
    body->addLayout(commands);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addLayout(body, 1);
    Bar->setFixedHeight(22);
    root->addWidget(Bar);
}

void MainWindow::createMenu() {
    pmHelp = AddComponent(new QMenu(this), "pmHelp");
    auto addItem = [this](const char* name, const QString& caption, const QIcon& icon,
                          void (MainWindow::*handler)()) {
        QAction* action = AddComponent(pmHelp->addAction(icon, caption), name);
        connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return action;
    };
    auto addSeparator = [this](const char* name) { return AddComponent(pmHelp->addSeparator(), name); };
    miOptions = addItem("miOptions", QStringLiteral("Options"), picture("preferences-system", "options"),
                        &MainWindow::miOptionsClick);
    N2 = addSeparator("N2");
    miWebSite = addItem("miWebSite", QStringLiteral("Visit Home"), picture("go-home", "website"),
                        &MainWindow::miWebSiteClick);
    miContactUs = addItem("miContactUs", QStringLiteral("Contact Us"), picture("mail-message-new", "contact"),
                          &MainWindow::miContactUsClick);
    N1 = addSeparator("N1");
    miAbout = addItem("miAbout", QStringLiteral("About"), picture("help-about", "about"),
                      &MainWindow::miAboutClick);
}

void MainWindow::createLanguageResources() {
    // labStatus shows texts the window sets at run time, and the busy image shows no caption: the
    // language files name neither.
    smlFormLangRes1 = AddFormLangRes({QStringLiteral("Caption"), QStringLiteral("Hint")},
                                     {QStringLiteral("labStatus"), QStringLiteral("ImgLoad_Caption")});
    smlMsgLangRes1 = AddMsgLangRes(
        QStringList{QStringLiteral("strInfomation=Information"), QStringLiteral("strEnglish=English"),
                    QStringLiteral("strSpanish=Spanish"),
                    QStringLiteral("strUnableToWrite=Unable to write to %s"), QStringLiteral("strLocale=en"),
                    QStringLiteral("strCopyright=Copyright (C) %1 %2. All rights reserved."),
                    QStringLiteral("strOpenTitle=Open"), QStringLiteral("strSaveTitle=Save As"),
                    QStringLiteral("strTextFiles=Text documents"), QStringLiteral("strHtmlFiles=HTML files"),
                    QStringLiteral("strAllFiles=All files"),
                    QStringLiteral("strUnreadableSetting=The value of %s in section [%s] of %s cannot be "
                                   "read; its default is used."),
                    QStringLiteral("strUnreadableSettings=These values in %s cannot be read; their "
                                   "defaults are used:"),
                    QStringLiteral("strBinaryFile=%s does not look like a text file: it holds the control "
                                   "character %s at character %s. Open it anyway? Control characters are "
                                   "shown as symbols such as \u2400."),
                    QStringLiteral("strNoProgramToOpen=No program is set up to open %s. Copy the address "
                                   "and open it yourself."),
                    QStringLiteral("strLiveOff=The service is limiting requests: translating as you type is "
                                   "off until Parlivo starts again.")} +
        TranslationMessages::Defaults() + ListenControl::MessageDefaults() + PartOfSpeechNames::Defaults());

    smlMenuLangRes1 = AddComponent(new TsmlMenuLangRes(this), "smlMenuLangRes1");
    smlMenuLangRes1->setLangFileName(QStringLiteral("English.ini"));
    smlMenuLangRes1->setAutoCreateMode(false);
    smlMenuLangRes1->setMenu(pmHelp);
    smlMenuLangRes1->setActive(true);
}

void MainWindow::FormCreate() {
    // The skin: a style sheet beside the program; without it the system look stays.
    QFile skin(AppPaths::dataDirectory() + QLatin1String(BuildConfig::SkinFile));
    if (skin.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(skin.readAll()));

    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainWindow::ApplicationStateChanged);

    setWindowTitle(QStringLiteral("FREE Parlivo"));
    BarPanel->setText(AppIdentity::copyrightLine(GetMsg(QStringLiteral("strCopyright"))));
    m_settings.resolveLanguageFile();
    ApplyLanguage();
}

void MainWindow::FormShow() {
    m_shownGeometry = placementText(&m_shownPanes, &m_shownMaximized);
    // The first keystroke goes into the source pane.
    E1->setFocus(Qt::ActiveWindowFocusReason);
    LoadSettings();
    ShowDirection();
    ApplyProxy();
    // Off the start-up path: the window is up before the offline engine starts loading.
    QTimer::singleShot(PrewarmDelayMs, this, [this] { PrewarmOffline(); });
}

void MainWindow::PrewarmOffline() {
    // The offline engine answers in milliseconds once its pipeline runs; it is started ahead when
    // it is chosen or stands by for the service.
    OfflineEngine* offline = m_session->Offline();
    if (!offline || (m_settings.engine() != EngineChoice::Offline && !m_settings.offlineFallback()))
        return;
    const bool fromEnglish = m_settings.direction() == TranslationDirection::EnglishToSpanish;
    offline->Prewarm(fromEnglish ? Language::English : Language::Spanish,
                     fromEnglish ? Language::Spanish : Language::English);
}

void MainWindow::FormActivate() {
    if (m_settings.autoPaste())
        PasteFromBuffer(0, true);
}

void MainWindow::ApplicationStateChanged(Qt::ApplicationState state) {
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
    FormActivate();
}

bool MainWindow::event(QEvent* e) {
    // A window manager may report the new size of a maximized window before its new state, so a
    // place is taken as the normal one once it has held for a moment in the normal state.
    if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && isVisible())
        m_normalPlaceTimer.start(NormalPlaceSettleMs, this);
    if (e->type() == QEvent::WindowStateChange)
        m_normalPlaceTimer.stop();
    if (e->type() == QEvent::Timer &&
        static_cast<QTimerEvent*>(e)->timerId() == m_normalPlaceTimer.timerId()) {
        m_normalPlaceTimer.stop();
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            m_normalGeometry = geometry();
        return true;
    }
    if (e->type() == QEvent::WindowActivate) {
        const bool handled = LocalizedWindow::event(e);
        m_activating = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_activating};
        cameBack();
        return handled;
    }
    return LocalizedWindow::event(e);
}

void MainWindow::showEvent(QShowEvent* e) {
    LocalizedWindow::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
    // Esc cancels a translation under way and never closes the main window.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (Translating())
            CancelTranslation();
        else
            e->ignore();
        return;
    }
    LocalizedWindow::keyPressEvent(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Nothing arrives for a window that is going away.
    if (Translating())
        CancelTranslation();
    SavePlacement();
    LocalizedWindow::closeEvent(e);
}

QRect MainWindow::FitWithin(QRect frame, const QRect& available) {
    // Never larger than the room, never with its top (the title bar) off it.
    frame.setWidth(std::min(frame.width(), available.width()));
    frame.setHeight(std::min(frame.height(), available.height()));
    frame.moveLeft(std::clamp(frame.left(), available.left(), available.right() - frame.width() + 1));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() - frame.height() + 1));
    return frame;
}

namespace {

QList<int> numbers(const QString& text, qsizetype count) {
    QList<int> values;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        values.append(part.trimmed().toInt(&ok));
        if (!ok)
            return {};
    }
    return values.size() == count ? values : QList<int>();
}
} // namespace

QString MainWindow::placementText(QSize* panes, bool* maximized) const {
    // The place the window has when it is not maximized: Qt's normalGeometry() knows it only
    // when the program maximized the window, not when the window manager did.
    const QRect client = isMaximized() || isFullScreen() || isMinimized() ? m_normalGeometry : geometry();
    const QList<int> sizes = m_splitter->sizes();
    if (panes)
        *panes = sizes.size() == 2 ? QSize(sizes[0], sizes[1]) : QSize();
    if (maximized)
        *maximized = isMaximized();
    return QStringLiteral("%1,%2,%3,%4")
        .arg(client.left())
        .arg(client.top())
        .arg(client.width())
        .arg(client.height());
}

void MainWindow::PlaceWindow() {
    // The size, place and pane split the user left it at, on a screen it is on, else the default
    // size in the middle of the primary screen; fitted into the screen's available area in both
    // cases (a scale factor of 2 on a small screen, a screen that is gone), title bar included.
    const QList<int> g = numbers(SettingKeys::readText(m_settings.file(), SettingKeys::WindowGeometry), 4);
    QRect saved = g.isEmpty() ? QRect() : QRect(g[0], g[1], g[2], g[3]);
    // A size far below what the window needs (a damaged value: a window manager keeps a window at
    // its minimum size) is no size to restore.
    const QSize least = minimumSizeHint() / 2;
    if (saved.width() < least.width() || saved.height() < least.height())
        saved = QRect();
    QScreen* screen = saved.isValid() ? QGuiApplication::screenAt(saved.center()) : nullptr;
    const bool onScreen = screen != nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins frame(0, TitleBarAllowance, 0, 0);
    // A place off every screen (a screen that is gone) keeps its size and comes to the middle.
    QRect outer = (saved.isValid() ? saved : QRect(QPoint(), DefaultSize)).marginsAdded(frame);
    if (!onScreen)
        outer.moveCenter(available.center());
    setGeometry(FitWithin(outer, available).marginsRemoved(frame));
    m_normalGeometry = geometry();
    if (const QList<int> panes =
            numbers(SettingKeys::readText(m_settings.file(), SettingKeys::PaneHeights), 2);
        !panes.isEmpty() && panes[0] > 0 && panes[1] > 0)
        m_splitter->setSizes(panes);
    if (SettingKeys::readBool(m_settings.file(), SettingKeys::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::SavePlacement() {
    // Written on close, and only what the user changed since the window was shown, so that a
    // settings file nobody asked to change is never written.
    if (!m_shown)
        return;
    QSize panes;
    bool maximized = false;
    const QString geometryText = placementText(&panes, &maximized);
    ErrorReport::tryOrShow([&] {
        if (geometryText != m_shownGeometry)
            SettingKeys::writeText(m_settings.file(), SettingKeys::WindowGeometry, geometryText);
        if (panes != m_shownPanes && panes.isValid())
            SettingKeys::writeText(m_settings.file(), SettingKeys::PaneHeights,
                                   QStringLiteral("%1,%2").arg(panes.width()).arg(panes.height()));
        if (maximized != m_shownMaximized)
            SettingKeys::writeBool(m_settings.file(), SettingKeys::WindowMaximized, maximized);
    });
    m_shownGeometry = geometryText;
    m_shownPanes = panes;
    m_shownMaximized = maximized;
}

void MainWindow::LoadSettings() {
    m_settings.load();
    ShowDirection();
    // Values the file holds that cannot be read, each named once, all in one message, after the
    // window is up (a box before it would take the keystrokes meant for the window).
    QStringList entries;
    for (const QString& entry : m_settings.unreadable()) {
        if (!m_reportedSettings.contains(entry))
            entries.append(entry);
    }
    if (entries.isEmpty())
        return;
    m_reportedSettings.append(entries);
    const QString text =
        m_settings.unreadableMessage(GetMsg(QStringLiteral("strUnreadableSetting")),
                                     GetMsg(QStringLiteral("strUnreadableSettings")), entries);
    QTimer::singleShot(0, this, [this, text] {
        Dialogs::showMessage(this, AppIdentity::title(), text, Dialogs::MessageKind::Warning);
        E1->setFocus();
    });
}

void MainWindow::ShowDirection() {
    if (m_settings.direction() == TranslationDirection::EnglishToSpanish) {
        rbEngToChn->setChecked(true);
        setLabelCaption(labFromLang, GetMsg(QStringLiteral("strEnglish")));
        setLabelCaption(labToLang, GetMsg(QStringLiteral("strSpanish")));
    } else {
        rbChnToEng->setChecked(true);
        setLabelCaption(labFromLang, GetMsg(QStringLiteral("strSpanish")));
        setLabelCaption(labToLang, GetMsg(QStringLiteral("strEnglish")));
    }
    updateAccessibility();
}

void MainWindow::rbEngToChnClick() {
    m_settings.setDirection(rbEngToChn->isChecked() ? TranslationDirection::EnglishToSpanish
                                                    : TranslationDirection::SpanishToEnglish);
    ShowDirection();
    // The note speaks of a result in the other direction.
    if (!Translating())
        ClearNote();
    if (m_shown)
        PrewarmOffline();
    // Written last: the window shows the chosen direction whether or not the file takes it.
    ErrorReport::tryOrShow([this] {
        SettingKeys::writeInteger(m_settings.file(), SettingKeys::Direction,
                                  FileValue(m_settings.direction()));
    });
}

QString MainWindow::GetMsg(const QString& name) const {
    return smlMsgLangRes1->GetMsg(name);
}

void MainWindow::ApplyLanguage() {
    smlFormLangRes1->setLangFileName(m_settings.languageFile());
    smlMsgLangRes1->setLangFileName(m_settings.languageFile());
    smlMenuLangRes1->setLangFileName(m_settings.languageFile());
    BarPanel->setText(AppIdentity::copyrightLine(GetMsg(QStringLiteral("strCopyright"))));
    // Qt's own texts follow: the language file names its locale.
    QtTranslations::Use(GetMsg(QStringLiteral("strLocale")));
    // The parts of speech named in the new language.
    if (!m_dictionary->Entries().isEmpty())
        m_dictionary->ShowEntries(m_dictionary->Entries(),
                                  [this](const QString& key) { return GetMsg(key); });
    if (m_noteText)
        showStatus(m_noteText(), m_noteError);
    updateAccessibility();
}

TranslationPane* MainWindow::paneByTag(QObject* sender) const {
    if (!sender)
        return nullptr;
    bool ok = false;
    const int tag = sender->property("Tag").toInt(&ok);
    if (!ok)
        return nullptr;
    return tag == 0 ? E1 : tag == 1 ? e2 : nullptr;
}

void MainWindow::btnClearClick(QObject* sender) {
    TranslationPane* pane = paneByTag(sender);
    if (!pane)
        return;
    pane->Clear();
    // The note speaks of the result that went.
    if (pane == e2 && !Translating())
        ClearNote();
}

void MainWindow::btnCopyClick(QObject* sender) {
    if (TranslationPane* pane = paneByTag(sender)) {
        FCopyBuffer = pane->GetExactText();
        PublishCopy(FCopyBuffer);
    }
}

void MainWindow::PublishCopy(const QString& plainText) {
    if (!m_settings.systemClipboard())
        return;
    m_lastCopy = plainText;
    QGuiApplication::clipboard()->setText(plainText);
}

namespace {
// The system clipboard's text when it holds text; nothing when it holds none (or a picture).
std::optional<QString> clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}
} // namespace

QString MainWindow::PasteText() const {
    if (m_settings.systemClipboard()) {
        if (const std::optional<QString> text = clipboardText(); text && text != m_lastCopy)
            return *text;
    }
    return FCopyBuffer;
}

void MainWindow::PasteFromBuffer(int pane, bool automatic) {
    if (pane == 0) {
        QString text = PasteText();
        if (automatic) {
            // Text copied inside Parlivo (Ctrl+C in a pane) is not new to it.
            if (text != FCopyBuffer && QGuiApplication::clipboard()->ownsClipboard())
                text = FCopyBuffer;
            // Only new text goes in, once: not the last translation, not what the automatic
            // paste has already dealt with, not what the pane already holds.
            if (text.isEmpty() || text == m_lastAutoPaste)
                return;
            m_lastAutoPaste = text;
            if (text == FTargetText || text == E1->GetExactText())
                return;
        }
        E1->PastePlainText(text);
    } else if (pane == 1) {
        const QString text = PasteText();
        if (text.isEmpty())
            return;
        e2->PastePlainText(text);
        FTargetText = text;
    }
}

void MainWindow::btnPasteClick(QObject* sender) {
    if (TranslationPane* pane = paneByTag(sender))
        PasteFromBuffer(pane->Tag(), false);
}

void MainWindow::btnSwapClick() {
    // The texts change places exactly, as text: two Swaps give both panes back.
    const QString a = E1->GetExactText();
    const QString b = e2->GetExactText();
    e2->PastePlainText(a);
    E1->PastePlainText(b);
    // The languages change places with the texts, so the next Translate sends the source pane's
    // text as what it is: a translation and its back-translation are one click apart.
    (m_settings.direction() == TranslationDirection::EnglishToSpanish ? rbChnToEng : rbEngToChn)
        ->setChecked(true);
}

void MainWindow::btnOpenClick() {
    Dialogs::FileRequest request;
    request.parent = this;
    request.title = GetMsg(QStringLiteral("strOpenTitle"));
    request.folder = m_lastFolder;
    request.filter = GetMsg(QStringLiteral("strTextFiles")) + QStringLiteral("|*.txt|") +
                     GetMsg(QStringLiteral("strHtmlFiles")) + QStringLiteral("|*.html;*.htm|") +
                     GetMsg(QStringLiteral("strAllFiles")) + QStringLiteral("|*");
    request.defaultSuffix = QStringLiteral("txt");
    const QString fileName = Dialogs::getFileName(request);
    E1->setFocus();
    if (fileName.isEmpty())
        return;
    m_lastFolder = QFileInfo(fileName).absolutePath();
    std::optional<QString> text = TranslationPane::ReadFileText(fileName);
    if (!text)
        return;
    // A program file or one with NUL bytes is not what the user meant to open; when it is, its
    // control characters are shown as such rather than silently dropped.
    if (const qsizetype at = ControlCharacters::first(*text); at >= 0) {
        const QString question = TranslationMessages::Fill(
            GetMsg(QStringLiteral("strBinaryFile")),
            {QDir::toNativeSeparators(fileName),
             QStringLiteral("U+") +
                 QStringLiteral("%1").arg(uint(text->at(at).unicode()), 4, 16, QChar(u'0')).toUpper(),
             QString::number(at)});
        const bool load = Dialogs::ask(this, AppIdentity::title(), question);
        E1->setFocus();
        if (!load)
            return;
        *text = ControlCharacters::shown(*text);
    }
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    E1->LoadText(*text, suffix == u"htm" || suffix == u"html");
    const QString h = E1->GetDocumentHTML();
    E1->SetDocumentHTML(h + ContentTypeMeta);
}

void MainWindow::btnSaveClick(QObject* sender) {
    TranslationPane* pane = paneByTag(sender);
    if (!pane || pane->GetPlainText().isEmpty())
        return;
    Dialogs::FileRequest request;
    request.save = true;
    request.parent = this;
    request.title = GetMsg(QStringLiteral("strSaveTitle"));
    request.folder = m_lastFolder;
    request.filter = GetMsg(QStringLiteral("strHtmlFiles")) + QStringLiteral("|*.html;*.htm|") +
                     GetMsg(QStringLiteral("strTextFiles")) + QStringLiteral("|*.txt");
    request.defaultSuffix = QStringLiteral("html");
    int filter = 0;
    request.chosenFilter = &filter;
    const QString fileName = Dialogs::getFileName(request);
    E1->setFocus();
    if (fileName.isEmpty())
        return;
    m_lastFolder = QFileInfo(fileName).absolutePath();
    // A refused write is shown here; nothing is thrown out of the click.
    ErrorReport::tryOrShow([&] {
        if (SavesAsHtml(fileName, filter))
            TranslationPane::WriteHtmlFile(fileName, pane->GetDocumentHTML());
        else
            TranslationPane::WriteTextFile(fileName, pane->GetPlainText());
    });
}

bool MainWindow::SavesAsHtml(const QString& fileName, int chosenFilter) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"html" || suffix == u"htm")
        return true;
    if (suffix == u"txt")
        return false;
    return chosenFilter == 0;
}

void MainWindow::btnPrintClick() {
    e2->PrintDocument();
}

QPoint MainWindow::HelpMenuPosition() const {
    // Below the button; above it when the screen has no room below (a window that fills the
    // screen's height at a large scale factor).
    const QPoint below = btnHelp->mapToGlobal(QPoint(0, btnHelp->height() + 2));
    const QScreen* screen = btnHelp->screen();
    const int height = pmHelp->sizeHint().height();
    if (screen && below.y() + height > screen->availableGeometry().bottom() + 1)
        return btnHelp->mapToGlobal(QPoint(0, -2 - height));
    return below;
}

void MainWindow::btnHelpClick() {
    // The first item is highlighted, so Enter runs it straight away (Alt+H, Enter).
    pmHelp->popup(HelpMenuPosition());
    pmHelp->setActiveAction(miOptions);
}

QString MainWindow::ToolTipText(const QWidget* control) {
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
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), ToolTipText(control), control);
            return true;
        }
    }
    return LocalizedWindow::eventFilter(watched, e);
}

void MainWindow::updateAccessibility() {
    // A screen reader reads the icon-only buttons by what they do, and the panes by their captions.
    for (QToolButton* b : {btnOpen, btnClear, btnSave, btnCopy, btnPaste, btnSwap, btnClear2, btnSave2,
                           btnCopy2, btnPaste2, btnPrint, btnListen, btnListen2}) {
        b->setAccessibleName(b->toolTip());
        b->setAccessibleDescription(ToolTipText(b));
    }
    // The speaker buttons' tips follow the language and the panes' languages.
    m_listen->Refresh();
    E1->setAccessibleName(labFrom->text() + u' ' + labFromLang->text());
    e2->setAccessibleName(labTo->text() + u' ' + labToLang->text());
    btnTranslate->setAccessibleDescription(ToolTipText(btnTranslate));
    m_dictionary->setAccessibleName(GetMsg(QLatin1String(PartOfSpeechNames::PanelName)));
}

void MainWindow::openExternally(const QUrl& url) {
    // Without a browser or mail program the click would do nothing visible; the message shows
    // the address so that it can be copied.
    if (DesktopServices::CanOpen(url) && QDesktopServices::openUrl(url))
        return;
    const QString address = url.scheme() == u"mailto" ? url.path() : url.toString();
    Dialogs::showMessage(this, AppIdentity::title(),
                         TranslationMessages::Fill(GetMsg(QStringLiteral("strNoProgramToOpen")), {address}),
                         Dialogs::MessageKind::Warning);
}

void MainWindow::miWebSiteClick() {
    openExternally(QUrl(QLatin1String(BuildConfig::HomePageUrl)));
}

QUrl MainWindow::ContactUrl() {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(QLatin1String(BuildConfig::SupportMail));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Question for Parlivo"));
    url.setQuery(query);
    return url;
}

void MainWindow::miContactUsClick() {
    openExternally(ContactUrl());
}

void MainWindow::miOptionsClick() {
    // The dialog is destroyed when this handler ends, also when a step fails.
    auto dialog = std::make_unique<OptionsDialog>(m_settings, this);
    // The engine page says whether Apertium is installed; the check runs in the background.
    OfflineEngine* offline = m_session->Offline();
    connect(offline, &OfflineEngine::AvailabilityKnown, dialog.get(), [d = dialog.get()](bool available) {
        d->ShowOfflineState(available ? OptionsDialog::OfflineState::Installed
                                      : OptionsDialog::OfflineState::Missing);
    });
    offline->CheckAvailability();
    // Test on the engine page asks the LibreTranslate server through the proxy in force.
    auto* check = new LibreServerCheck(dialog.get());
    connect(dialog.get(), &OptionsDialog::LibreTestRequested, check,
            [this, check](const QString& url, const QString& apiKey) {
                TranslationOptionsFrom(m_settings).ApplyProxy(*check->Client());
                check->Start(url, apiKey);
            });
    connect(check, &LibreServerCheck::Checked, dialog.get(),
            [d = dialog.get()](LibreServerCheck::Result result, const QString& detail) {
                d->ShowLibreTestResult(
                    result == LibreServerCheck::Result::Answers ? OptionsDialog::LibreState::Answers
                    : result == LibreServerCheck::Result::NoEnglishSpanish
                        ? OptionsDialog::LibreState::NoEnglishSpanish
                    : result == LibreServerCheck::Result::KeyRefused ? OptionsDialog::LibreState::KeyRefused
                                                                     : OptionsDialog::LibreState::NoAnswer,
                    detail);
            });
    Dialogs::execModal(*dialog);
    E1->setFocus();
    ApplyLanguage();
    // The dialog neither shows nor writes the direction, so the one in force stays, also when
    // the file refused it. Settings the file refused come from the dialog.
    const TranslationDirection direction = m_settings.direction();
    m_settings.load();
    m_settings.setDirection(direction);
    if (dialog->SettingsUnsaved())
        dialog->CopySettingsTo(m_settings);
    ShowDirection();
    ApplyProxy();
    PrewarmOffline();
}

void MainWindow::miAboutClick() {
    auto dialog = std::make_unique<AboutDialog>(m_settings, this);
    Dialogs::execModal(*dialog);
    E1->setFocus();
}

void MainWindow::btnTranslateClick() {
    // The user's own Translate (or Cancel) stands for the pause the typing would have waited for.
    m_liveTimer->stop();
    Translate();
}

#include "moc_MainWindow.cpp"
