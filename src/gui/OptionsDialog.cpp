#include "gui/OptionsDialog.h"

#include "gui/AppIdentity.h"
#include "gui/Dialogs.h"
#include "gui/SMLFormLangRes.h"
#include "gui/SMLMsgLangRes.h"
#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "platform/ErrorReport.h"
#include "platform/HttpClient.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDirIterator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLabel* makeLabel(QWidget* parent, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText); // captions from a language file are text, never markup
    return label;
}

// An edit named by its label, for screen readers and the label's mnemonic.
QLineEdit* makeEdit(QWidget* parent, QLabel* label) {
    auto* edit = new QLineEdit(parent);
    edit->setMinimumWidth(100);
    label->setBuddy(edit);
    return edit;
}

} // namespace

OptionsDialog::OptionsDialog(Settings& settings, QWidget* parent)
    : LocalizedWindow(LanguageSection, parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Options"));
    createControls();
    bindSettings();
    createLanguageResources();
    RunFormCreate([this] { FormCreate(); });
}

void OptionsDialog::createControls() {
    PageControl1 = AddComponent(new QTabWidget(this), "PageControl1");

    tsGeneral = AddComponent(new QWidget, "tsGeneral");
    PageControl1->addTab(tsGeneral, QStringLiteral("General"));
    chkAutoPaste = AddComponent(
        new QCheckBox(QStringLiteral("Auto paste from clipboard in source language."), tsGeneral),
        "chkAutoPaste");
    chkAutoCopy =
        AddComponent(new QCheckBox(QStringLiteral("Auto copy to clipboard in target language."), tsGeneral),
                     "chkAutoCopy");
    chkSystemClipboard =
        AddComponent(new QCheckBox(QStringLiteral("Copy and paste through the system clipboard."), tsGeneral),
                     "chkSystemClipboard");
    rgLang = AddComponent(new QGroupBox(QStringLiteral("Infterface language setting"), tsGeneral), "rgLang");
    labLang =
        AddComponent(makeLabel(rgLang, QStringLiteral("Please select a default Language :")), "labLang");
    // A drop-down list: the user picks an entry and cannot type; entries keep their order.
    cmbLang = AddComponent(new QComboBox(rgLang), "cmbLang");
    cmbLang->setEditable(false);
    cmbLang->setMinimumWidth(136);
    labLang->setBuddy(cmbLang);
    // Only a pick by the user is a change; selecting from code writes nothing.
    connect(cmbLang, &QComboBox::activated, this, [this] { cmbLangChange(); });

    auto* language = new QHBoxLayout(rgLang);
    language->setContentsMargins(9, 4, 18, 8);
    labLang->setMinimumWidth(187);
    language->addWidget(labLang, 0, Qt::AlignVCenter);
    language->addStretch(1);
    language->addSpacing(6);
    language->addWidget(cmbLang);
    auto* general = new QVBoxLayout(tsGeneral);
    general->setContentsMargins(10, 12, 17, 6);
    general->setSpacing(5);
    general->addWidget(chkAutoPaste);
    general->addWidget(chkAutoCopy);
    general->addWidget(chkSystemClipboard);
    general->addSpacing(9);
    general->addWidget(rgLang);
    general->addStretch(1);

    tsConnection = AddComponent(new QWidget, "tsConnection");
    PageControl1->addTab(tsConnection, QStringLiteral("Connection"));
    rgProxySettings =
        AddComponent(new QGroupBox(QStringLiteral("Proxy Settings"), tsConnection), "rgProxySettings");
    rbNoProxy = AddComponent(
        new QRadioButton(QStringLiteral("No Proxy (direct connection)"), rgProxySettings), "rbNoProxy");
    rbNoProxy->setChecked(true);
    rbManuallyProxy =
        AddComponent(new QRadioButton(QStringLiteral("Manually enter proxy settings"), rgProxySettings),
                     "rbManuallyProxy");
    // The handler runs whenever the checked button changes, from a click or from code.
    for (QRadioButton* rb : {rbNoProxy, rbManuallyProxy}) {
        connect(rb, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                rbNoProxyClick();
        });
    }
    labAddress = AddComponent(makeLabel(rgProxySettings, QStringLiteral("Address :")), "labAddress");
    edtAddress = AddComponent(makeEdit(rgProxySettings, labAddress), "edtAddress");
    labPort = AddComponent(makeLabel(rgProxySettings, QStringLiteral("Port :")), "labPort");
    edtPort = AddComponent(makeEdit(rgProxySettings, labPort), "edtPort");
    labUserName = AddComponent(makeLabel(rgProxySettings, QStringLiteral("User name :")), "labUserName");
    edtUserName = AddComponent(makeEdit(rgProxySettings, labUserName), "edtUserName");
    labPassword = AddComponent(makeLabel(rgProxySettings, QStringLiteral("Password :")), "labPassword");
    edtPassword = AddComponent(makeEdit(rgProxySettings, labPassword), "edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"

    // Each label sits right before its edit, whatever the length of its caption.
    auto* proxyFields = new QGridLayout;
    proxyFields->setHorizontalSpacing(6);
    proxyFields->setVerticalSpacing(14);
    proxyFields->setColumnMinimumWidth(0, 66);
    proxyFields->setColumnMinimumWidth(2, 59);
    proxyFields->setColumnStretch(1, 1);
    proxyFields->setColumnStretch(3, 1);
    QLabel* labels[2][2] = {{labAddress, labPort}, {labUserName, labPassword}};
    QLineEdit* edits[2][2] = {{edtAddress, edtPort}, {edtUserName, edtPassword}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            labels[row][column]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            proxyFields->addWidget(labels[row][column], row, 2 * column, Qt::AlignRight | Qt::AlignVCenter);
            proxyFields->addWidget(edits[row][column], row, 2 * column + 1);
        }
    }
    auto* proxy = new QVBoxLayout(rgProxySettings);
    proxy->setContentsMargins(10, 14, 9, 18);
    proxy->setSpacing(19);
    for (QRadioButton* rb : {rbNoProxy, rbManuallyProxy}) {
        auto* indented = new QHBoxLayout;
        indented->addSpacing(16);
        rb->setMinimumWidth(218);
        indented->addWidget(rb, 0, Qt::AlignLeft);
        proxy->addLayout(indented);
    }
    proxy->addSpacing(-4);
    proxy->addLayout(proxyFields);
    auto* connection = new QVBoxLayout(tsConnection);
    connection->setContentsMargins(10, 7, 17, 6);
    connection->addWidget(rgProxySettings);
    connection->addStretch(1);

    tsEngine = AddComponent(new QWidget, "tsEngine");
    PageControl1->addTab(tsEngine, QStringLiteral("Translation"));
    rgEngine = AddComponent(new QGroupBox(QStringLiteral("Translation engine"), tsEngine), "rgEngine");
    rbEngineWeb = AddComponent(
        new QRadioButton(QStringLiteral("Web translation service (needs the Internet)"), rgEngine),
        "rbEngineWeb");
    rbEngineWeb->setChecked(true);
    rbEngineOffline = AddComponent(
        new QRadioButton(QStringLiteral("Offline on this computer (Apertium: a literal translation)"),
                         rgEngine),
        "rbEngineOffline");
    rbEngineLibre = AddComponent(
        new QRadioButton(QStringLiteral("LibreTranslate server (run by you or your organisation)"), rgEngine),
        "rbEngineLibre");
    labLibreUrl = AddComponent(makeLabel(tsEngine, QStringLiteral("Server :")), "labLibreUrl");
    edtLibreUrl = AddComponent(makeEdit(tsEngine, labLibreUrl), "edtLibreUrl");
    edtLibreUrl->setPlaceholderText(QStringLiteral("https://libretranslate.example.org"));
    btnLibreTest = AddComponent(new QPushButton(QStringLiteral("Test"), tsEngine), "btnLibreTest");
    btnLibreTest->setMinimumSize(75, 24);
    btnLibreTest->setAutoDefault(false);
    connect(btnLibreTest, &QPushButton::clicked, this, [this] { btnLibreTestClick(); });
    labLibreKey = AddComponent(makeLabel(tsEngine, QStringLiteral("API key :")), "labLibreKey");
    edtLibreKey = AddComponent(makeEdit(tsEngine, labLibreKey), "edtLibreKey");
    edtLibreKey->setEchoMode(QLineEdit::Password);
    // A click of the user only: choosing a missing engine says what to install.
    connect(rbEngineOffline, &QRadioButton::clicked, this, [this] { rbEngineOfflineClick(); });
    chkOfflineFallback = AddComponent(
        new QCheckBox(QStringLiteral("When the web service cannot be reached, translate offline."), tsEngine),
        "chkOfflineFallback");
    chkOfflineFallback->setChecked(true);
    chkLiveTranslate =
        AddComponent(new QCheckBox(QStringLiteral("Translate as I type"), tsEngine), "chkLiveTranslate");
    labOfflineState = AddComponent(makeLabel(tsEngine, QString()), "labOfflineState");
    labOfflineState->setWordWrap(true);
    labOfflineState->setMinimumHeight(24);

    auto* engines = new QVBoxLayout(rgEngine);
    engines->setContentsMargins(17, 2, 4, 3);
    engines->setSpacing(4);
    for (QRadioButton* rb : {rbEngineWeb, rbEngineOffline, rbEngineLibre})
        engines->addWidget(rb);
    auto* libre = new QGridLayout;
    libre->setContentsMargins(2, 0, 0, 0);
    libre->setHorizontalSpacing(6);
    libre->setVerticalSpacing(4);
    libre->setColumnMinimumWidth(0, 78);
    libre->setColumnStretch(1, 1);
    libre->addWidget(labLibreUrl, 0, 0, Qt::AlignVCenter);
    libre->addWidget(edtLibreUrl, 0, 1);
    libre->addWidget(btnLibreTest, 0, 2);
    libre->addWidget(labLibreKey, 1, 0, Qt::AlignVCenter);
    libre->addWidget(edtLibreKey, 1, 1);
    auto* engine = new QVBoxLayout(tsEngine);
    engine->setContentsMargins(10, 4, 17, 0);
    engine->setSpacing(5);
    engine->addWidget(rgEngine);
    engine->addLayout(libre);
    engine->addWidget(chkOfflineFallback);
    engine->addWidget(chkLiveTranslate);
    engine->addWidget(labOfflineState);
    engine->addStretch(1);

    // OK is the default button: Enter accepts the dialog, except on another push button with the
    // focus, which Enter presses (keyPressEvent). Esc cancels.
    btnDefault = AddComponent(new QPushButton(QStringLiteral("Default"), this), "btnDefault");
    btnDefault->setAutoDefault(false);
    connect(btnDefault, &QPushButton::clicked, this, [this] { btnDefaultClick(); });
    btnCancel = AddComponent(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    btnCancel->setAutoDefault(false);
    connect(btnCancel, &QPushButton::clicked, this, [this] { close(); });
    btnOk = AddComponent(new QPushButton(QStringLiteral("&OK"), this), "btnOk");
    btnOk->setAutoDefault(false);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 6, 0);
    buttons->setSpacing(6);
    for (QPushButton* button : {btnDefault, btnCancel, btnOk}) {
        button->setMinimumSize(75, 25); // a longer caption widens its button
        buttons->addWidget(button);
        if (button == btnDefault)
            buttons->addStretch(1);
    }
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 14, 11, 12);
    root->setSpacing(6);
    root->addWidget(PageControl1, 1);
    root->addLayout(buttons);
    // Not resizable: as large as its texts need, never smaller than its design size.
    root->setSizeConstraint(QLayout::SetFixedSize);
    PageControl1->setMinimumSize(438, 250);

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

void OptionsDialog::bindSettings() {
    using namespace SettingKeys;
    // In the order the file is written.
    m_bindings.append({.show = [](const Settings&) {},
                       .save = [](const QString& file) { writeInteger(file, Translator, 0); },
                       .copy = [](Settings&) {},
                       .reset = nullptr});
    bindCheck(chkAutoPaste, &Settings::m_autoPaste);
    bindCheck(chkAutoCopy, &Settings::m_autoCopy);
    bindCheck(chkSystemClipboard, &Settings::m_systemClipboard);
    // The language list: the saved name selected (no entry when its file is missing); a save with
    // no entry chosen keeps the saved choice; Default picks English.
    m_bindings.append({
        .show =
            [this](const Settings& settings) {
                cmbLang->setCurrentIndex(languageIndex(settings.displayLanguage()));
            },
        .save =
            [this](const QString& file) {
                if (cmbLang->currentIndex() >= 0)
                    writeText(file, DisplayLanguage, cmbLang->currentText());
            },
        .copy =
            [this](Settings& settings) {
                if (cmbLang->currentIndex() >= 0)
                    settings.setDisplayLanguage(cmbLang->currentText());
            },
        .reset = [this] { cmbLang->setCurrentIndex(languageIndex(QStringLiteral("English"))); },
    });
    bindChoice({rbManuallyProxy, rbNoProxy}, &Settings::m_noProxy);
    // Addresses, names and secrets have no default to go back to: Default leaves what was typed.
    bindText(edtAddress, &Settings::m_proxyAddress);
    bindText(edtPort, &Settings::m_proxyPort);
    bindText(edtUserName, &Settings::m_proxyUserName);
    bindText(edtPassword, &Settings::m_proxyPassword);
    bindChoice({rbEngineWeb, rbEngineOffline, rbEngineLibre}, &Settings::m_engine);
    bindCheck(chkOfflineFallback, &Settings::m_offlineFallback);
    bindCheck(chkLiveTranslate, &Settings::m_liveTranslate);
    bindText(edtLibreUrl, &Settings::m_libreUrl, Blanks::Trimmed);
    bindText(edtLibreKey, &Settings::m_libreApiKey);
}

void OptionsDialog::bindCheck(QCheckBox* box, SettingValue<bool> Settings::*value) {
    using Value = SettingValue<bool>;
    const SettingKeys::Key& key = (m_settings.*value).key();
    m_bindings.append({
        .show = [box, value](const Settings& settings) { box->setChecked((settings.*value).get()); },
        .save = [box, &key](const QString& file) { Value::write(file, key, box->isChecked()); },
        .copy = [box, value](Settings& settings) { (settings.*value).set(box->isChecked()); },
        .reset = [box, &key] { box->setChecked(Value::defaultOf(key)); },
    });
}

void OptionsDialog::bindText(QLineEdit* edit, SettingValue<QString> Settings::*value, Blanks blanks) {
    const SettingKeys::Key& key = (m_settings.*value).key();
    // An address is saved without the blanks around it; other texts exactly as typed.
    const auto text = [edit, blanks] {
        return blanks == Blanks::Trimmed ? edit->text().trimmed() : edit->text();
    };
    m_bindings.append({
        .show = [edit, value](const Settings& settings) { edit->setText((settings.*value).get()); },
        .save = [text, &key](const QString& file) { SettingValue<QString>::write(file, key, text()); },
        .copy = [text, value](Settings& settings) { (settings.*value).set(text()); },
        .reset = nullptr,
    });
}

template <class T>
void OptionsDialog::bindChoice(const QList<QRadioButton*>& buttons, SettingValue<T> Settings::*value) {
    using Value = SettingValue<T>;
    const SettingKeys::Key& key = (m_settings.*value).key();
    // The buttons stand for the file values 0, 1, 2… in order.
    const auto chosen = [buttons] {
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked())
                return i;
        }
        return 0;
    };
    const auto check = [buttons](int number) { buttons.value(number, buttons.first())->setChecked(true); };
    m_bindings.append({
        .show = [check, value](const Settings& settings) { check(Value::toNumber((settings.*value).get())); },
        .save = [chosen, &key](const QString& file) { Value::write(file, key, Value::fromNumber(chosen())); },
        .copy = [chosen, value](Settings& settings) { (settings.*value).set(Value::fromNumber(chosen())); },
        .reset = [check, &key] { check(key.defaultNumber); },
    });
}

int OptionsDialog::languageIndex(const QString& name) const {
    for (int i = 0; i < cmbLang->count(); ++i) {
        if (cmbLang->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void OptionsDialog::createLanguageResources() {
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
         QStringLiteral("strLibreKeyRefused=The server answers, but refused the API key: %s"),
         QStringLiteral("strLibreBadUrl=%s is not a valid LibreTranslate address. Enter an address that "
                        "starts with http:// or https://, such as http://localhost:5000."),
         QStringLiteral("strNoProxyAddress=Enter the address of the proxy server, or choose No Proxy."),
         QStringLiteral("strNoProxyPort=Enter the port of the proxy server, a number from 1 to 65535.")});
}

void OptionsDialog::FormCreate() {
    PageControl1->setCurrentIndex(0);
    cmbLang->addItems(ListLanguages());
    // A list box that gets its first entries selects one by itself; nothing is chosen yet.
    cmbLang->setCurrentIndex(-1);
    m_settings.resolveLanguageFile();
    m_languageAtOpen = m_settings.languageFile();
    ApplyLanguage();
}

void OptionsDialog::ApplyLanguage() {
    smlFormLangRes1->setLangFileName(m_settings.languageFile());
    smlMsgLangRes1->setLangFileName(m_settings.languageFile());
    ShowOfflineState(m_offlineState);
}

void OptionsDialog::ShowOfflineState(OfflineState state) {
    m_offlineState = state;
    const char* message = state == OfflineState::Installed ? "strOfflineInstalled"
                          : state == OfflineState::Missing ? "strOfflineMissing"
                                                           : "strOfflineChecking";
    labOfflineState->setText(smlMsgLangRes1->GetMsg(QLatin1String(message)));
}

void OptionsDialog::btnLibreTestClick() {
    const QString url = edtLibreUrl->text().trimmed();
    if (url.isEmpty()) {
        Dialogs::showMessage(this, AppIdentity::title(),
                             smlMsgLangRes1->GetMsg(QStringLiteral("strLibreNoUrl")),
                             Dialogs::MessageKind::Warning);
        edtLibreUrl->setFocus();
        return;
    }
    btnLibreTest->setEnabled(false); // until the answer is in
    Q_EMIT LibreTestRequested(url, edtLibreKey->text());
}

void OptionsDialog::ShowLibreTestResult(LibreState state, const QString& detail) {
    btnLibreTest->setEnabled(true);
    const char* message = state == LibreState::Answers            ? "strLibreAnswers"
                          : state == LibreState::NoEnglishSpanish ? "strLibreNoPair"
                          : state == LibreState::KeyRefused       ? "strLibreKeyRefused"
                                                                  : "strLibreNoAnswer";
    Dialogs::showMessage(this, AppIdentity::title(),
                         smlMsgLangRes1->GetMsg(QLatin1String(message)).replace(QStringLiteral("%s"), detail),
                         state == LibreState::Answers ? Dialogs::MessageKind::Information
                                                      : Dialogs::MessageKind::Warning);
}

void OptionsDialog::rbEngineOfflineClick() {
    if (m_offlineState == OfflineState::Missing) {
        Dialogs::showMessage(this, AppIdentity::title(),
                             smlMsgLangRes1->GetMsg(QStringLiteral("strOfflineMissing")),
                             Dialogs::MessageKind::Warning);
    }
}

bool OptionsDialog::IsProxyPort(const QString& text) {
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

QStringList OptionsDialog::ListLanguages() {
    QStringList names;
    // Any kind of entry counts, hidden ones too. A name in more than one folder is listed once.
    for (const QString& folder : AppPaths::languageFolders()) {
        QDirIterator it(folder, {QStringLiteral("*.lng")},
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QString fileName = it.fileName();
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

void OptionsDialog::showEvent(QShowEvent* event) {
    LocalizedWindow::showEvent(event);
    // Centred on the window that opened it.
    if (!m_placed && parentWidget()) {
        m_placed = true;
        QRect frame = frameGeometry();
        frame.moveCenter(parentWidget()->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    if (!event->spontaneous())
        FormShow();
}

void OptionsDialog::FormShow() {
    ShowSettings();
}

void OptionsDialog::ShowSettings() {
    for (const Binding& binding : std::as_const(m_bindings))
        binding.show(m_settings);
    // Without a manual proxy the dialog shows no proxy values; saving then writes them empty.
    if (m_settings.noProxy()) {
        for (QLineEdit* edit : {edtAddress, edtPort, edtUserName, edtPassword})
            edit->clear();
    }
    rbNoProxyClick();
}

void OptionsDialog::setProxyEditsReadOnly(bool readOnly) {
    const QColor background = QApplication::palette().color(readOnly ? QPalette::Button : QPalette::Base);
    for (QLineEdit* edit : {edtAddress, edtPort, edtUserName, edtPassword}) {
        edit->setReadOnly(readOnly);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, background);
        edit->setPalette(palette);
    }
}

void OptionsDialog::rbNoProxyClick() {
    if (rbNoProxy->isChecked())
        setProxyEditsReadOnly(true);
    if (rbManuallyProxy->isChecked())
        setProxyEditsReadOnly(false);
}

void OptionsDialog::btnDefaultClick() {
    for (const Binding& binding : std::as_const(m_bindings)) {
        if (binding.reset)
            binding.reset();
    }
}

void OptionsDialog::cmbLangChange() {
    // The dialog shows the picked language at once; the pick is saved with OK, like the rest.
    m_settings.setLanguageFile(LanguageFileOf(cmbLang->currentText()));
    ApplyLanguage();
}

void OptionsDialog::saveReporting() {
    m_unsaved = !ErrorReport::tryOrShow([this] { SaveSettings(); });
}

bool OptionsDialog::Validate() {
    // The message names what is wrong, and the field is selected, ready to be typed over.
    const auto refuse = [this](QLineEdit* field, const char* message) {
        const QString text = smlMsgLangRes1->GetMsg(QLatin1String(message))
                                 .replace(QStringLiteral("%s"), field->text().trimmed());
        Dialogs::showMessage(this, AppIdentity::title(), text, Dialogs::MessageKind::Warning);
        PageControl1->setCurrentWidget(tsEngine->isAncestorOf(field) ? tsEngine : PageControl1->widget(1));
        field->setFocus();
        field->selectAll();
        return false;
    };
    // A LibreTranslate address must be one the client can ask: http or https with a host.
    if (const QString url = edtLibreUrl->text().trimmed(); !url.isEmpty() && !HttpClient::IsHttpUrl(url))
        return refuse(edtLibreUrl, "strLibreBadUrl");
    if (!rbManuallyProxy->isChecked())
        return true;
    // A manual proxy needs an address and a port the HTTP client can use.
    if (edtAddress->text().isEmpty())
        return refuse(edtAddress, "strNoProxyAddress");
    if (edtPort->text().isEmpty())
        return refuse(edtPort, "strNoProxyPort");
    if (!IsProxyPort(edtPort->text()))
        return refuse(edtPort, "strInvalidPort");
    return true;
}

void OptionsDialog::SaveSettings() {
    for (const Binding& binding : std::as_const(m_bindings))
        binding.save(m_settings.file());
}

void OptionsDialog::CopySettingsTo(Settings& settings) const {
    for (const Binding& binding : m_bindings)
        binding.copy(settings);
}

void OptionsDialog::btnOkClick() {
    if (!Validate())
        return;
    // A refused save is shown, and the dialog closes all the same: the main window takes its
    // settings for this run.
    saveReporting();
    m_accepted = true;
    done(QDialog::Accepted);
}

void OptionsDialog::closeEvent(QCloseEvent* event) {
    // Cancel, Esc and the close box discard every change, the language picked included.
    if (!m_accepted) {
        m_settings.setLanguageFile(m_languageAtOpen);
        done(QDialog::Rejected);
    }
    event->accept();
}

void OptionsDialog::keyPressEvent(QKeyEvent* event) {
    // Esc cancels, as the close box and Cancel do.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    // Enter presses the push button that has the focus, and OK anywhere else.
    if (!qobject_cast<QPushButton*>(focusWidget()) &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        event->accept();
        btnOk->click();
        return;
    }
    if (PressFocusedButton(event))
        return;
    LocalizedWindow::keyPressEvent(event);
}

#include "moc_OptionsDialog.cpp"
