/*
 * Builds and runs the Options dialog: three tabs for the clipboard and interface language, the
 * proxy, and the translation engine, plus Default, Cancel and OK. Each time the program shows the
 * dialog, ShowSettings copies the Settings record into the controls; from then on only the
 * controls hold the edits, until OK validates the proxy and writes the values to the settings
 * file. The one change made before OK is the interface language: a pick sets the shared
 * LanguageFile at once so the dialog redraws in it, and closeEvent restores the value captured in
 * FormCreate unless OK accepted. The offline engine's state and a LibreTranslate test's outcome
 * come in through ShowOfflineState and ShowLibreTestResult; the test is asked for with the
 * LibreTestRequested signal.
 */
#include "settings/frm_Options.h"

#include "localization/SMLFormLangRes.h"
#include "localization/SMLMsgLangRes.h"
#include "platform/AppIdentity.h"
#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>

namespace {

// `horizontal` is combined with top alignment, so a caption that does not fit its height is cut at
// the bottom, not centred.
QLabel* makeLabel(QWidget* parent, const QString& caption, const QRect& geometry, Qt::Alignment horizontal) {
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText); // captions from a language file are text, never markup
    label->setGeometry(geometry);
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QLineEdit* makeEdit(QWidget* parent, const QRect& geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(geometry);
    return edit;
}

} // namespace

// Same order as the About box: controls, then language resources, then FormCreate, which fills the
// language list and applies the language.
TfrmOptions::TfrmOptions(Settings& settings, QWidget* parent)
    : TfrmRoot(LanguageSection, parent), m_settings(settings) {
    SetUpFixedDialog(QStringLiteral("frmOptions"), QStringLiteral("Options"), QSize(457, 307));
    createControls();
    createLanguageResources();
    RunFormCreate([this] { FormCreate(); });
}

void TfrmOptions::createControls() {
    PageControl1 = AddComponent(new QTabWidget(this), "PageControl1", "TPageControl");
    PageControl1->setGeometry(8, 14, 438, 250);

    // The page is created without a parent; addTab reparents it into the tab widget.
    tsGeneral = AddComponent(new QWidget, "tsGeneral", "TTabSheet");
    PageControl1->addTab(tsGeneral, QStringLiteral("General"));
    chkAutoPaste = AddComponent(
        new QCheckBox(QStringLiteral("Auto paste from clipboard in source language."), tsGeneral),
        "chkAutoPaste", "TCheckBox");
    chkAutoPaste->setGeometry(10, 12, 407, 17);
    chkAutoCopy =
        AddComponent(new QCheckBox(QStringLiteral("Auto copy to clipboard in target language."), tsGeneral),
                     "chkAutoCopy", "TCheckBox");
    chkAutoCopy->setGeometry(10, 35, 407, 17);
    chkSystemClipboard =
        AddComponent(new QCheckBox(QStringLiteral("Copy and paste through the system clipboard."), tsGeneral),
                     "chkSystemClipboard", "TCheckBox");
    chkSystemClipboard->setGeometry(10, 58, 407, 17);
    rgLang = AddComponent(new QGroupBox(QStringLiteral("Infterface language setting"), tsGeneral), "rgLang",
                          "TGroupBox");
    rgLang->setGeometry(10, 90, 407, 55);
    labLang = AddComponent(makeLabel(rgLang, QStringLiteral("Please select a default Language :"),
                                     QRect(12, 27, 187, 14), Qt::AlignLeft),
                           "labLang", "TLabel");
    // A drop-down list: the user picks an entry and cannot type; entries keep their order.
    cmbLang = AddComponent(new QComboBox(rgLang), "cmbLang", "TComboBox");
    cmbLang->setEditable(false);
    cmbLang->setGeometry(253, 23, 136, 22);
    // Only a pick by the user is a change; selecting from code writes nothing.
    connect(cmbLang, &QComboBox::activated, this, [this] { cmbLangChange(); });

    tsConnection = AddComponent(new QWidget, "tsConnection", "TTabSheet");
    PageControl1->addTab(tsConnection, QStringLiteral("Connection"));
    rgProxySettings = AddComponent(new QGroupBox(QStringLiteral("Proxy Settings"), tsConnection),
                                   "rgProxySettings", "TGroupBox");
    rgProxySettings->setGeometry(10, 7, 407, 178);
    rbNoProxy =
        AddComponent(new QRadioButton(QStringLiteral("No Proxy (direct connection)"), rgProxySettings),
                     "rbNoProxy", "TRadioButton");
    rbNoProxy->setGeometry(29, 32, 218, 17);
    // The two proxy buttons share rgProxySettings, so Qt keeps them mutually exclusive; No Proxy
    // starts checked.
    rbNoProxy->setChecked(true);
    rbManuallyProxy =
        AddComponent(new QRadioButton(QStringLiteral("Manually enter proxy settings"), rgProxySettings),
                     "rbManuallyProxy", "TRadioButton");
    rbManuallyProxy->setGeometry(29, 68, 218, 17);
    // The handler runs whenever the checked button changes, from a click or from code.
    for (QRadioButton* rb : {rbNoProxy, rbManuallyProxy}) {
        connect(rb, &QRadioButton::toggled, this, [this](bool checked) {
            // Only the newly checked button calls the handler, so each change of choice runs it
            // once, not twice.
            if (checked)
                rbNoProxyClick();
        });
    }
    labAddress = AddComponent(
        makeLabel(rgProxySettings, QStringLiteral("Address :"), QRect(28, 103, 51, 14), Qt::AlignRight),
        "labAddress", "TLabel");
    edtAddress = AddComponent(makeEdit(rgProxySettings, QRect(85, 100, 121, 22)), "edtAddress", "TEdit");
    labPort = AddComponent(
        makeLabel(rgProxySettings, QStringLiteral("Port :"), QRect(240, 103, 31, 14), Qt::AlignLeft),
        "labPort", "TLabel");
    edtPort = AddComponent(makeEdit(rgProxySettings, QRect(277, 100, 121, 22)), "edtPort", "TEdit");
    labUserName = AddComponent(
        makeLabel(rgProxySettings, QStringLiteral("User name :"), QRect(13, 140, 66, 14), Qt::AlignRight),
        "labUserName", "TLabel");
    edtUserName = AddComponent(makeEdit(rgProxySettings, QRect(85, 136, 121, 22)), "edtUserName", "TEdit");
    labPassword = AddComponent(
        makeLabel(rgProxySettings, QStringLiteral("Password :"), QRect(212, 140, 59, 14), Qt::AlignLeft),
        "labPassword", "TLabel");
    edtPassword = AddComponent(makeEdit(rgProxySettings, QRect(277, 136, 121, 22)), "edtPassword", "TEdit");
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"

    tsEngine = AddComponent(new QWidget, "tsEngine", "TTabSheet");
    PageControl1->addTab(tsEngine, QStringLiteral("Translation"));
    rgEngine =
        AddComponent(new QGroupBox(QStringLiteral("Translation engine"), tsEngine), "rgEngine", "TGroupBox");
    rgEngine->setGeometry(10, 4, 407, 90);
    rbEngineWeb = AddComponent(
        new QRadioButton(QStringLiteral("Web translation service (needs the Internet)"), rgEngine),
        "rbEngineWeb", "TRadioButton");
    rbEngineWeb->setGeometry(20, 20, 380, 17);
    // The three engine buttons share rgEngine and so exclude each other; the web service starts
    // checked.
    rbEngineWeb->setChecked(true);
    rbEngineOffline = AddComponent(
        new QRadioButton(QStringLiteral("Offline on this computer (Apertium: a literal translation)"),
                         rgEngine),
        "rbEngineOffline", "TRadioButton");
    rbEngineOffline->setGeometry(20, 42, 380, 17);
    rbEngineLibre = AddComponent(
        new QRadioButton(QStringLiteral("LibreTranslate server (run by you or your organisation)"), rgEngine),
        "rbEngineLibre", "TRadioButton");
    rbEngineLibre->setGeometry(20, 64, 380, 17);
    labLibreUrl =
        AddComponent(makeLabel(tsEngine, QStringLiteral("Server :"), QRect(12, 104, 80, 14), Qt::AlignLeft),
                     "labLibreUrl", "TLabel");
    edtLibreUrl = AddComponent(makeEdit(tsEngine, QRect(96, 100, 240, 22)), "edtLibreUrl", "TEdit");
    edtLibreUrl->setPlaceholderText(QStringLiteral("https://libretranslate.example.org"));
    btnLibreTest = AddComponent(new QPushButton(QStringLiteral("Test"), tsEngine), "btnLibreTest", "TButton");
    btnLibreTest->setGeometry(342, 99, 75, 24);
    btnLibreTest->setAutoDefault(false);
    // The test runs elsewhere; this dialog only asks for it and shows the outcome in
    // ShowLibreTestResult.
    connect(btnLibreTest, &QPushButton::clicked, this, [this] { btnLibreTestClick(); });
    labLibreKey =
        AddComponent(makeLabel(tsEngine, QStringLiteral("API key :"), QRect(12, 130, 80, 14), Qt::AlignLeft),
                     "labLibreKey", "TLabel");
    edtLibreKey = AddComponent(makeEdit(tsEngine, QRect(96, 126, 240, 22)), "edtLibreKey", "TEdit");
    // The API key is hidden as the password is.
    edtLibreKey->setEchoMode(QLineEdit::Password);
    // A click of the user only: choosing a missing engine says what to install.
    connect(rbEngineOffline, &QRadioButton::clicked, this, [this] { rbEngineOfflineClick(); });
    chkOfflineFallback = AddComponent(
        new QCheckBox(QStringLiteral("When the web service cannot be reached, translate offline."), tsEngine),
        "chkOfflineFallback", "TCheckBox");
    chkOfflineFallback->setGeometry(10, 154, 407, 17);
    // Checked by default, as the fallback is on in a fresh settings record.
    chkOfflineFallback->setChecked(true);
    chkLiveTranslate = AddComponent(new QCheckBox(QStringLiteral("Translate as I type"), tsEngine),
                                    "chkLiveTranslate", "TCheckBox");
    chkLiveTranslate->setGeometry(10, 177, 407, 17);
    // Empty until ApplyLanguage calls ShowOfflineState, which sets a message in the current
    // language.
    labOfflineState = AddComponent(makeLabel(tsEngine, QString(), QRect(10, 198, 407, 28), Qt::AlignLeft),
                                   "labOfflineState", "TLabel");
    labOfflineState->setWordWrap(true);

    // Neither button is a default button: without autoDefault a dialog never promotes one, and
    // keyPressEvent lets Enter press only the button that has the focus.
    btnDefault = AddComponent(new QPushButton(QStringLiteral("Default"), this), "btnDefault", "TButton");
    btnDefault->setGeometry(12, 270, 75, 25);
    btnDefault->setAutoDefault(false);
    connect(btnDefault, &QPushButton::clicked, this, [this] { btnDefaultClick(); });
    btnCancel = AddComponent(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel", "TButton");
    btnCancel->setGeometry(284, 270, 75, 25);
    btnCancel->setAutoDefault(false);
    // close() goes through closeEvent, which discards the changes and ends the dialog as rejected.
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
    btnOk = AddComponent(new QPushButton(QStringLiteral("&OK"), this), "btnOk", "TButton");
    btnOk->setGeometry(365, 270, 75, 25);
    btnOk->setAutoDefault(false);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });

    // The chain runs through the controls of the three tabs in page order, then Default, Cancel
    // and OK.
    setTabOrder(PageControl1, chkAutoPaste);
    setTabOrder(chkAutoPaste, chkAutoCopy);
    setTabOrder(chkAutoCopy, chkSystemClipboard);
    setTabOrder(chkSystemClipboard, cmbLang);
    setTabOrder(cmbLang, rbNoProxy);
    setTabOrder(rbNoProxy, rbManuallyProxy);
    setTabOrder(rbManuallyProxy, edtAddress);
    setTabOrder(edtAddress, edtPort);
    setTabOrder(edtPort, edtUserName);
    setTabOrder(edtUserName, edtPassword);
    setTabOrder(edtPassword, rbEngineWeb);
    setTabOrder(rbEngineWeb, rbEngineOffline);
    setTabOrder(rbEngineOffline, rbEngineLibre);
    setTabOrder(rbEngineLibre, edtLibreUrl);
    setTabOrder(edtLibreUrl, btnLibreTest);
    setTabOrder(btnLibreTest, edtLibreKey);
    setTabOrder(edtLibreKey, chkOfflineFallback);
    setTabOrder(chkOfflineFallback, chkLiveTranslate);
    setTabOrder(chkLiveTranslate, btnDefault);
    setTabOrder(btnDefault, btnCancel);
    setTabOrder(btnCancel, btnOk);
}

void TfrmOptions::createLanguageResources() {
    // labOfflineState shows a message the dialog chooses at run time.
    smlFormLangRes1 = AddFormLangRes({QStringLiteral("Caption")}, {QStringLiteral("labOfflineState")});
    smlFormLangRes1->setIgnoreFormCaption(false); // the title follows the interface language
    smlMsgLangRes1 = AddMsgLangRes(
        {QStringLiteral("strInfomation=Information"),
         QStringLiteral("strUnableToWrite=Unable to write to %s"),
         QStringLiteral("strOfflineChecking=Looking for the offline engine…"),
         QStringLiteral("strOfflineInstalled=The offline engine (Apertium, English–Spanish) is installed."),
         QStringLiteral(
             "strOfflineMissing=The offline engine is not installed. Install the packages apertium and "
             "apertium-eng-spa to translate without the Internet."),
         QStringLiteral("strInvalidPort=The proxy port must be a number from 1 to 65535."),
         QStringLiteral(
             "strLibreAnswers=The server answers and translates English to Spanish and Spanish to English."),
         QStringLiteral(
             "strLibreNoPair=The server answers, but does not translate English to Spanish and Spanish to "
             "English."),
         QStringLiteral("strLibreNoAnswer=The server does not answer: %s"),
         QStringLiteral("strLibreNoUrl=Enter the address of the LibreTranslate server first."),
         QStringLiteral("strNoProxyAddress=Enter the address of the proxy server, or choose No Proxy."),
         QStringLiteral("strNoProxyPort=Enter the port of the proxy server, a number from 1 to 65535.")});
}

void TfrmOptions::FormCreate() {
    // The dialog always opens on the General tab.
    PageControl1->setCurrentIndex(0);
    cmbLang->addItems(ListLanguages());
    // A list box that gets its first entries selects one by itself; nothing is chosen yet.
    cmbLang->setCurrentIndex(-1);
    // The language is resolved before it is captured, so Cancel returns to the resolved language,
    // not to an unset one.
    m_settings.ResolveLanguageFile();
    m_languageAtOpen = m_settings.LanguageFile;
    ApplyLanguage();
}

void TfrmOptions::ApplyLanguage() {
    smlFormLangRes1->setLangFileName(m_settings.LanguageFile);
    smlMsgLangRes1->setLangFileName(m_settings.LanguageFile);
    // Labels are measured after the language file is set, so the captions measured are the new
    // language's.
    fitLabels();
    // labOfflineState is kept out of the form resources, so its message is set again here in the
    // new language, keeping the last known state.
    ShowOfflineState(m_offlineState);
}

void TfrmOptions::ShowOfflineState(OfflineState state) {
    m_offlineState = state;
    // Any state other than Installed or Missing shows the checking message.
    const char* message = state == OfflineState::Installed ? "strOfflineInstalled"
                          : state == OfflineState::Missing ? "strOfflineMissing"
                                                           : "strOfflineChecking";
    labOfflineState->setText(smlMsgLangRes1->GetMsg(QLatin1String(message)));
}

void TfrmOptions::btnLibreTestClick() {
    // Only the address is trimmed; the key is sent as typed.
    const QString url = edtLibreUrl->text().trimmed();
    if (url.isEmpty()) {
        Dialogs::showMessage(this, AppIdentity::title(),
                             smlMsgLangRes1->GetMsg(QStringLiteral("strLibreNoUrl")));
        edtLibreUrl->setFocus();
        return;
    }
    // Only ShowLibreTestResult enables the button again; until it is called, a second test cannot
    // be started.
    btnLibreTest->setEnabled(false); // until the answer is in
    Q_EMIT LibreTestRequested(url, edtLibreKey->text());
}

void TfrmOptions::ShowLibreTestResult(LibreState state, const QString& detail) {
    btnLibreTest->setEnabled(true);
    // Only the no-answer message holds %s; for the others the replace finds nothing and the detail
    // is dropped.
    const char* message = state == LibreState::Answers            ? "strLibreAnswers"
                          : state == LibreState::NoEnglishSpanish ? "strLibreNoPair"
                                                                  : "strLibreNoAnswer";
    Dialogs::showMessage(
        this, AppIdentity::title(),
        smlMsgLangRes1->GetMsg(QLatin1String(message)).replace(QStringLiteral("%s"), detail));
}

void TfrmOptions::rbEngineOfflineClick() {
    // The choice stays checked either way; with the engine installed or still being looked for,
    // nothing is shown.
    if (m_offlineState == OfflineState::Missing) {
        Dialogs::showMessage(this, AppIdentity::title(),
                             smlMsgLangRes1->GetMsg(QStringLiteral("strOfflineMissing")));
    }
}

// Example: labAddress spans 28 to 78; a caption needing 70 pixels moves its left edge to 78 + 1 -
// 70 = 9 and the right edge stays at 78. Labels only grow here; a shorter caption leaves the
// earlier size in place.
void TfrmOptions::fitLabels() {
    // The labels size themselves to their captions, which another language may make longer. A
    // label before an edit keeps its right edge and grows away from the edit; the language label
    // grows to the right, towards the list.
    for (QLabel* label : {labLang, labAddress, labPort, labUserName, labPassword}) {
        const int needed = label->sizeHint().width();
        QRect bounds = label->geometry();
        if (needed <= bounds.width())
            continue;
        if (label != labLang)
            bounds.setLeft(bounds.right() + 1 - needed);
        else
            bounds.setWidth(needed);
        label->setGeometry(bounds);
    }
    // A label of the second column that reaches into the edit before it takes room from that edit.
    for (auto [label, edit] : {std::pair{labPort, edtAddress}, std::pair{labPassword, edtUserName}}) {
        const int right = label->x() - 6;
        if (edit->geometry().right() > right)
            edit->resize(right + 1 - edit->x(), edit->height());
    }
}

// Digits only, at most five, so toInt cannot overflow and signs are refused: " 8080 " and "08080"
// give 8080, while "0", "65536" and "+80" fail.
bool TfrmOptions::IsProxyPort(const QString& text) {
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 5)
        return false;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    const int port = digits.toInt();
    return port >= 1 && port <= 65535;
}

// Each folder is searched at its top level only. Names are compared case-sensitively when
// duplicates are dropped, so names that differ only in case are both listed.
QStringList TfrmOptions::ListLanguages() {
    QStringList names;
    // Any kind of entry counts, hidden ones too. A name in more than one folder is listed once.
    for (const QString& folder : AppPaths::languageFolders()) {
        QDirIterator it(folder, {QStringLiteral("*.lng")},
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QString fileName = it.fileName();
            // The last dot, so "en.us.lng" is listed as "en.us".
            const qsizetype dot = fileName.lastIndexOf(u'.');
            const QString name = dot < 0 ? fileName : fileName.first(dot);
            if (!names.contains(name))
                names.append(name);
        }
    }
    // Listed by name, as a person looks for one.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void TfrmOptions::showEvent(QShowEvent* event) {
    TfrmRoot::showEvent(event);
    // Centred on the window that opened it.
    if (!m_placed && parentWidget()) {
        m_placed = true;
        QRect frame = frameGeometry();
        frame.moveCenter(parentWidget()->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    // Spontaneous shows come from the window system, such as a restore from minimised; only a show
    // by the program reloads the settings, so a restore keeps unsaved edits.
    if (!event->spontaneous())
        FormShow();
}

void TfrmOptions::FormShow() {
    ShowSettings();
}

void TfrmOptions::ShowSettings() {
    // Any engine value other than Offline or Libre checks the web service.
    chkAutoPaste->setChecked(m_settings.AutoPaste);
    chkAutoCopy->setChecked(m_settings.AutoCopy);
    chkSystemClipboard->setChecked(m_settings.SystemClipboard);
    (m_settings.Engine == EngineChoice::Offline ? rbEngineOffline
     : m_settings.Engine == EngineChoice::Libre ? rbEngineLibre
                                                : rbEngineWeb)
        ->setChecked(true);
    chkOfflineFallback->setChecked(m_settings.OfflineFallback);
    chkLiveTranslate->setChecked(m_settings.LiveTranslate);
    edtLibreUrl->setText(m_settings.LibreUrl);
    edtLibreKey->setText(m_settings.LibreApiKey);

    // Matched case-insensitively; with no match nothing is selected, and OK then keeps the saved
    // DisplayLanguage.
    int selected = -1;
    for (int i = 0; i < cmbLang->count(); ++i) {
        if (cmbLang->itemText(i).compare(m_settings.DisplayLanguage, Qt::CaseInsensitive) == 0) {
            selected = i;
            break;
        }
    }
    cmbLang->setCurrentIndex(selected);

    if (m_settings.NoProxy) {
        rbNoProxy->setChecked(true);
        // With No Proxy the stored address, port and credentials are not shown, so a later OK
        // writes them back empty.
        for (QLineEdit* edit : {edtAddress, edtPort, edtUserName, edtPassword})
            edit->clear();
    } else {
        rbManuallyProxy->setChecked(true);
        edtAddress->setText(m_settings.Address);
        edtPort->setText(m_settings.Port);
        edtUserName->setText(m_settings.UserName);
        edtPassword->setText(m_settings.Password);
    }
    // Called directly because setChecked on a button already checked emits no toggled signal, and
    // the edits must still get the read-only look.
    rbNoProxyClick();
}

void TfrmOptions::setProxyEditsReadOnly(bool readOnly) {
    // Read-only rather than disabled: the edits stay in the tab order and their text can be
    // selected, and the button colour marks them as not editable.
    const QColor background = QApplication::palette().color(readOnly ? QPalette::Button : QPalette::Base);
    for (QLineEdit* edit : {edtAddress, edtPort, edtUserName, edtPassword}) {
        edit->setReadOnly(readOnly);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, background);
        edit->setPalette(palette);
    }
}

// Normally exactly one of the two is checked, so exactly one branch runs.
void TfrmOptions::rbNoProxyClick() {
    if (rbNoProxy->isChecked())
        setProxyEditsReadOnly(true);
    if (rbManuallyProxy->isChecked())
        setProxyEditsReadOnly(false);
}

// Defaults only fill the controls; nothing is written until OK. The proxy edits and the
// LibreTranslate address and key are left as they are. Choosing English from code emits no
// activated signal, so the dialog keeps its current language until reopened; without an English
// entry nothing is selected and the saved choice stays.
void TfrmOptions::btnDefaultClick() {
    chkAutoPaste->setChecked(false);
    chkAutoCopy->setChecked(false);
    chkSystemClipboard->setChecked(true); // on unless the file says otherwise
    int english = -1;
    for (int i = 0; i < cmbLang->count(); ++i) {
        if (cmbLang->itemText(i).compare(u"English", Qt::CaseInsensitive) == 0) {
            english = i;
            break;
        }
    }
    cmbLang->setCurrentIndex(english);
    rbNoProxy->setChecked(true);
    rbEngineWeb->setChecked(true);
    chkOfflineFallback->setChecked(true);
    chkLiveTranslate->setChecked(false);
}

void TfrmOptions::cmbLangChange() {
    // The dialog shows the picked language at once; the pick is saved with OK, like the rest.
    m_settings.LanguageFile = LanguageFileOf(cmbLang->currentText());
    ApplyLanguage();
}

void TfrmOptions::saveReporting() {
    // m_unsaved is set when ErrorReport::tryOrShow reports the save as failed, and cleared when it
    // succeeds.
    m_unsaved = !ErrorReport::tryOrShow([this] { SaveSettings(); });
}

bool TfrmOptions::Validate() {
    // With No Proxy the edits are not checked at all.
    if (!rbManuallyProxy->isChecked())
        return true;
    // A manual proxy needs an address and a port the HTTP client can use; the message names what
    // is missing, and the field is selected, ready to be typed over.
    const auto refuse = [this](QLineEdit* field, const char* message) {
        Dialogs::showMessage(this, AppIdentity::title(), smlMsgLangRes1->GetMsg(QLatin1String(message)));
        // Index 1 is the Connection tab, where the proxy fields are.
        PageControl1->setCurrentIndex(1);
        field->setFocus();
        field->selectAll();
        return false;
    };
    // The address is tested untrimmed, so one of spaces only passes.
    if (edtAddress->text().isEmpty())
        return refuse(edtAddress, "strNoProxyAddress");
    if (edtPort->text().isEmpty())
        return refuse(edtPort, "strNoProxyPort");
    if (!IsProxyPort(edtPort->text()))
        return refuse(edtPort, "strInvalidPort");
    return true;
}

void TfrmOptions::SaveSettings() {
    const QString general = QStringLiteral("General");
    const QString connection = QStringLiteral("Connection");
    // The translator is always written as 0.
    IniWriteInteger(m_settings.File, general, QStringLiteral("Translator"), 0);
    IniWriteBool(m_settings.File, general, QStringLiteral("AutoPaste"), chkAutoPaste->isChecked());
    IniWriteBool(m_settings.File, general, QStringLiteral("AutoCopy"), chkAutoCopy->isChecked());
    IniWriteBool(m_settings.File, general, QStringLiteral("SystemClipboard"),
                 chkSystemClipboard->isChecked());
    // No entry chosen (an empty list, a saved language whose file is missing): the saved choice stays.
    if (cmbLang->currentIndex() >= 0)
        IniWriteString(m_settings.File, general, QStringLiteral("DisplayLanguage"), cmbLang->currentText());
    // The proxy fields are written even with No Proxy, as the edits hold them.
    IniWriteBool(m_settings.File, connection, QStringLiteral("NoProxy"), rbNoProxy->isChecked());
    IniWriteString(m_settings.File, connection, QStringLiteral("Address"), edtAddress->text());
    IniWriteString(m_settings.File, connection, QStringLiteral("Port"), edtPort->text());
    IniWriteString(m_settings.File, connection, QStringLiteral("UserName"), edtUserName->text());
    // The password is stored through writeProtected, never as plain text.
    writeProtected(connection, QStringLiteral("Password"), edtPassword->text());
    IniWriteInteger(m_settings.File, general, QStringLiteral("Engine"), FileValue(chosenEngine()));
    IniWriteBool(m_settings.File, general, QStringLiteral("OfflineFallback"),
                 chkOfflineFallback->isChecked());
    // Keys newer than the file are written only once there is something to write, so a file
    // without them (also a read-only one) stays as it is while nothing changes.
    if (chkLiveTranslate->isChecked() ||
        !IniReadString(m_settings.File, general, QStringLiteral("LiveTranslate")).isEmpty())
        IniWriteBool(m_settings.File, general, QStringLiteral("LiveTranslate"),
                     chkLiveTranslate->isChecked());
    const QString libre = QStringLiteral("LibreTranslate");
    // The test is on the untrimmed text but the trimmed text is written: spaces only, with no
    // stored URL, write an empty URL.
    if (!edtLibreUrl->text().isEmpty() ||
        !IniReadString(m_settings.File, libre, QStringLiteral("URL")).isEmpty())
        IniWriteString(m_settings.File, libre, QStringLiteral("URL"), edtLibreUrl->text().trimmed());
    if (!edtLibreKey->text().isEmpty() ||
        !IniReadString(m_settings.File, libre, QStringLiteral("ApiKey")).isEmpty())
        writeProtected(libre, QStringLiteral("ApiKey"), edtLibreKey->text());
}

EngineChoice TfrmOptions::chosenEngine() const {
    return rbEngineOffline->isChecked() ? EngineChoice::Offline
           : rbEngineLibre->isChecked() ? EngineChoice::Libre
                                        : EngineChoice::Web;
}

void TfrmOptions::writeProtected(const QString& section, const QString& key, const QString& plain) {
    // Nothing needs no key: an empty value is stored empty. An unchanged value keeps its stored
    // form, so saving it writes nothing.
    const QString stored = IniReadString(m_settings.File, section, key);
    // A stored value that is not in protected form counts as changed, so it is replaced by a
    // protected one even when the plain text matches.
    const bool unchanged = DataProtection::isProtected(stored) && DataProtection::unprotect(stored) == plain;
    IniWriteString(m_settings.File, section, key,
                   plain.isEmpty() ? QString()
                   : unchanged     ? stored
                                   : DataProtection::protect(plain));
}

// Fills `settings` from the controls as SaveSettings fills the file, with no file access: the
// language only when one is selected, the LibreTranslate address trimmed, the password in plain
// text.
void TfrmOptions::CopySettingsTo(Settings& settings) const {
    settings.AutoPaste = chkAutoPaste->isChecked();
    settings.AutoCopy = chkAutoCopy->isChecked();
    settings.SystemClipboard = chkSystemClipboard->isChecked();
    if (cmbLang->currentIndex() >= 0)
        settings.DisplayLanguage = cmbLang->currentText();
    settings.NoProxy = rbNoProxy->isChecked();
    settings.Address = edtAddress->text();
    settings.Port = edtPort->text();
    settings.UserName = edtUserName->text();
    settings.Password = edtPassword->text();
    settings.Engine = chosenEngine();
    settings.OfflineFallback = chkOfflineFallback->isChecked();
    settings.LiveTranslate = chkLiveTranslate->isChecked();
    settings.LibreUrl = edtLibreUrl->text().trimmed();
    settings.LibreApiKey = edtLibreKey->text();
}

void TfrmOptions::btnOkClick() {
    // On refusal the dialog stays open, with the field named in the message focused.
    if (!Validate())
        return;
    // A refused save is shown, and the dialog closes all the same: the main window takes its
    // settings for this run.
    saveReporting();
    // closeEvent sees this flag and leaves the picked language in force.
    m_accepted = true;
    done(QDialog::Accepted);
}

void TfrmOptions::closeEvent(QCloseEvent* event) {
    // Cancel, Esc and the close box discard every change, the language picked included.
    if (!m_accepted) {
        m_settings.LanguageFile = m_languageAtOpen;
        done(QDialog::Rejected);
    }
    event->accept();
}

void TfrmOptions::keyPressEvent(QKeyEvent* event) {
    // Esc cancels, as the close box and Cancel do.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    // A key that PressFocusedButton reports as handled never reaches the base class.
    if (PressFocusedButton(event))
        return;
    TfrmRoot::keyPressEvent(event);
}

#include "moc_frm_Options.cpp"
