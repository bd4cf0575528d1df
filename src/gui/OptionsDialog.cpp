#include "gui/OptionsDialog.h"

#include "gui/AppIdentity.h"
#include "gui/Dialogs.h"
#include "gui/InterfaceLanguage.h"
#include "gui/WindowLook.h"
#include "platform/AppPaths.h"
#include "platform/DataProtection.h"
#include "platform/ErrorReport.h"
#include "settings/TranslationSetup.h"
#include "translation/TranslationSession.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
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

using WindowLook::named;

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

OptionsDialog::OptionsDialog(Settings& settings, TranslationSession& session, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_session(session) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    WindowLook::apply(this);
    createControls();
    bindSettings();
    m_pages->setCurrentIndex(0);
    m_languageList->addItems(listLanguages());
    // A list box that gets its first entries selects one by itself; nothing is chosen yet.
    m_languageList->setCurrentIndex(-1);
    // A language chosen behind the program's back (another copy, an edit of the file) is taken up.
    m_settings.resolveLanguageFile();
    if (InterfaceLanguage::file().path() != AppPaths::resolveDataFile(m_settings.languageFile()))
        InterfaceLanguage::use(m_settings.languageFile());
    m_languageAtOpen = m_settings.languageFile();

    // The engine page says whether Apertium is installed; the check runs in the background.
    if (OfflineEngine* offline = m_session.Offline()) {
        connect(offline, &OfflineEngine::AvailabilityKnown, this, [this](bool available) {
            showOfflineState(available ? OfflineEngine::Availability::Available
                                       : OfflineEngine::Availability::Missing);
        });
        offline->CheckAvailability();
    }
    m_libreCheck = new LibreServerCheck(this);
    connect(m_libreCheck, &LibreServerCheck::Checked, this, &OptionsDialog::showLibreTestResult);
    retranslate();
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::createControls() {
    m_pages = named(new QTabWidget(this), "PageControl1");

    m_generalPage = named(new QWidget, "tsGeneral");
    m_pages->addTab(m_generalPage, QStringLiteral("General"));
    m_autoPasteBox = named(
        new QCheckBox(QStringLiteral("Auto paste from clipboard in source language."), m_generalPage),
        "chkAutoPaste");
    m_autoCopyBox =
        named(new QCheckBox(QStringLiteral("Auto copy to clipboard in target language."), m_generalPage),
                     "chkAutoCopy");
    m_systemClipboardBox =
        named(new QCheckBox(QStringLiteral("Copy and paste through the system clipboard."), m_generalPage),
                     "chkSystemClipboard");
    m_languageBox = named(new QGroupBox(QStringLiteral("Infterface language setting"), m_generalPage), "rgLang");
    m_languageLabel =
        named(makeLabel(m_languageBox, QStringLiteral("Please select a default Language :")), "labLang");
    // A drop-down list: the user picks an entry and cannot type; entries keep their order.
    m_languageList = named(new QComboBox(m_languageBox), "cmbLang");
    m_languageList->setEditable(false);
    m_languageList->setMinimumWidth(136);
    m_languageLabel->setBuddy(m_languageList);
    // Only a pick by the user is a change; selecting from code writes nothing.
    connect(m_languageList, &QComboBox::activated, this, [this] { languagePicked(); });

    auto* language = new QHBoxLayout(m_languageBox);
    language->setContentsMargins(9, 4, 18, 8);
    m_languageLabel->setMinimumWidth(187);
    language->addWidget(m_languageLabel, 0, Qt::AlignVCenter);
    language->addStretch(1);
    language->addSpacing(6);
    language->addWidget(m_languageList);
    auto* general = new QVBoxLayout(m_generalPage);
    general->setContentsMargins(10, 12, 17, 6);
    general->setSpacing(5);
    general->addWidget(m_autoPasteBox);
    general->addWidget(m_autoCopyBox);
    general->addWidget(m_systemClipboardBox);
    general->addSpacing(9);
    general->addWidget(m_languageBox);
    general->addStretch(1);

    m_connectionPage = named(new QWidget, "tsConnection");
    m_pages->addTab(m_connectionPage, QStringLiteral("Connection"));
    m_proxyBox =
        named(new QGroupBox(QStringLiteral("Proxy Settings"), m_connectionPage), "rgProxySettings");
    m_noProxyButton = named(
        new QRadioButton(QStringLiteral("No Proxy (direct connection)"), m_proxyBox), "rbNoProxy");
    m_noProxyButton->setChecked(true);
    m_manualProxyButton =
        named(new QRadioButton(QStringLiteral("Manually enter proxy settings"), m_proxyBox),
                     "rbManuallyProxy");
    // The handler runs whenever the checked button changes, from a click or from code.
    for (QRadioButton* rb : {m_noProxyButton, m_manualProxyButton}) {
        connect(rb, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                proxyChoiceChanged();
        });
    }
    m_addressLabel = named(makeLabel(m_proxyBox, QStringLiteral("Address :")), "labAddress");
    m_addressEdit = named(makeEdit(m_proxyBox, m_addressLabel), "edtAddress");
    m_portLabel = named(makeLabel(m_proxyBox, QStringLiteral("Port :")), "labPort");
    m_portEdit = named(makeEdit(m_proxyBox, m_portLabel), "edtPort");
    m_userNameLabel = named(makeLabel(m_proxyBox, QStringLiteral("User name :")), "labUserName");
    m_userNameEdit = named(makeEdit(m_proxyBox, m_userNameLabel), "edtUserName");
    m_passwordLabel = named(makeLabel(m_proxyBox, QStringLiteral("Password :")), "labPassword");
    m_passwordEdit = named(makeEdit(m_proxyBox, m_passwordLabel), "edtPassword");
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"

    // Each label sits right before its edit, whatever the length of its caption.
    auto* proxyFields = new QGridLayout;
    proxyFields->setHorizontalSpacing(6);
    proxyFields->setVerticalSpacing(14);
    proxyFields->setColumnMinimumWidth(0, 66);
    proxyFields->setColumnMinimumWidth(2, 59);
    proxyFields->setColumnStretch(1, 1);
    proxyFields->setColumnStretch(3, 1);
    QLabel* labels[2][2] = {{m_addressLabel, m_portLabel}, {m_userNameLabel, m_passwordLabel}};
    QLineEdit* edits[2][2] = {{m_addressEdit, m_portEdit}, {m_userNameEdit, m_passwordEdit}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            labels[row][column]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            proxyFields->addWidget(labels[row][column], row, 2 * column, Qt::AlignRight | Qt::AlignVCenter);
            proxyFields->addWidget(edits[row][column], row, 2 * column + 1);
        }
    }
    auto* proxy = new QVBoxLayout(m_proxyBox);
    proxy->setContentsMargins(10, 14, 9, 18);
    proxy->setSpacing(19);
    for (QRadioButton* rb : {m_noProxyButton, m_manualProxyButton}) {
        auto* indented = new QHBoxLayout;
        indented->addSpacing(16);
        rb->setMinimumWidth(218);
        indented->addWidget(rb, 0, Qt::AlignLeft);
        proxy->addLayout(indented);
    }
    proxy->addSpacing(-4);
    proxy->addLayout(proxyFields);
    auto* connection = new QVBoxLayout(m_connectionPage);
    connection->setContentsMargins(10, 7, 17, 6);
    connection->addWidget(m_proxyBox);
    connection->addStretch(1);

    m_enginePage = named(new QWidget, "tsEngine");
    m_pages->addTab(m_enginePage, QStringLiteral("Translation"));
    m_engineBox = named(new QGroupBox(QStringLiteral("Translation engine"), m_enginePage), "rgEngine");
    m_webEngineButton = named(
        new QRadioButton(QStringLiteral("Web translation service (needs the Internet)"), m_engineBox),
        "rbEngineWeb");
    m_webEngineButton->setChecked(true);
    m_offlineEngineButton = named(
        new QRadioButton(QStringLiteral("Offline on this computer (Apertium: a literal translation)"),
                         m_engineBox),
        "rbEngineOffline");
    m_libreEngineButton = named(
        new QRadioButton(QStringLiteral("LibreTranslate server (run by you or your organisation)"), m_engineBox),
        "rbEngineLibre");
    m_libreUrlLabel = named(makeLabel(m_enginePage, QStringLiteral("Server :")), "labLibreUrl");
    m_libreUrlEdit = named(makeEdit(m_enginePage, m_libreUrlLabel), "edtLibreUrl");
    m_libreUrlEdit->setPlaceholderText(QStringLiteral("https://libretranslate.example.org"));
    m_libreTestButton = named(new QPushButton(QStringLiteral("Test"), m_enginePage), "btnLibreTest");
    m_libreTestButton->setMinimumSize(75, 24);
    m_libreTestButton->setAutoDefault(false);
    connect(m_libreTestButton, &QPushButton::clicked, this, [this] { testLibreServer(); });
    m_libreKeyLabel = named(makeLabel(m_enginePage, QStringLiteral("API key :")), "labLibreKey");
    m_libreKeyEdit = named(makeEdit(m_enginePage, m_libreKeyLabel), "edtLibreKey");
    m_libreKeyEdit->setEchoMode(QLineEdit::Password);
    // A click of the user only: choosing a missing engine says what to install.
    connect(m_offlineEngineButton, &QRadioButton::clicked, this, [this] { offlineEngineChosen(); });
    m_offlineFallbackBox = named(
        new QCheckBox(QStringLiteral("When the web service cannot be reached, translate offline."), m_enginePage),
        "chkOfflineFallback");
    m_offlineFallbackBox->setChecked(true);
    m_liveTranslateBox =
        named(new QCheckBox(QStringLiteral("Translate as I type"), m_enginePage), "chkLiveTranslate");
    m_offlineStateLabel = named(makeLabel(m_enginePage, QString()), "labOfflineState");
    m_offlineStateLabel->setWordWrap(true);
    m_offlineStateLabel->setMinimumHeight(24);

    auto* engines = new QVBoxLayout(m_engineBox);
    engines->setContentsMargins(17, 2, 4, 3);
    engines->setSpacing(4);
    for (QRadioButton* rb : {m_webEngineButton, m_offlineEngineButton, m_libreEngineButton})
        engines->addWidget(rb);
    auto* libre = new QGridLayout;
    libre->setContentsMargins(2, 0, 0, 0);
    libre->setHorizontalSpacing(6);
    libre->setVerticalSpacing(4);
    libre->setColumnMinimumWidth(0, 78);
    libre->setColumnStretch(1, 1);
    libre->addWidget(m_libreUrlLabel, 0, 0, Qt::AlignVCenter);
    libre->addWidget(m_libreUrlEdit, 0, 1);
    libre->addWidget(m_libreTestButton, 0, 2);
    libre->addWidget(m_libreKeyLabel, 1, 0, Qt::AlignVCenter);
    libre->addWidget(m_libreKeyEdit, 1, 1);
    auto* engine = new QVBoxLayout(m_enginePage);
    engine->setContentsMargins(10, 4, 17, 0);
    engine->setSpacing(5);
    engine->addWidget(m_engineBox);
    engine->addLayout(libre);
    engine->addWidget(m_offlineFallbackBox);
    engine->addWidget(m_liveTranslateBox);
    engine->addWidget(m_offlineStateLabel);
    engine->addStretch(1);

    // OK is the default button: Enter accepts the dialog, except on another push button with the
    // focus, which Enter presses (keyPressEvent). Esc cancels. The buttons stand in the order the
    // desktop puts them in.
    auto* buttons = new QDialogButtonBox(this);
    m_okButton = named(buttons->addButton(QDialogButtonBox::Ok), "btnOk");
    m_cancelButton = named(buttons->addButton(QDialogButtonBox::Cancel), "btnCancel");
    m_defaultButton = named(buttons->addButton(QDialogButtonBox::RestoreDefaults), "btnDefault");
    for (QPushButton* button : {m_defaultButton, m_cancelButton, m_okButton}) {
        button->setAutoDefault(false);
        button->setMinimumSize(75, 25); // a longer caption widens its button
    }
    m_okButton->setDefault(true);
    connect(m_defaultButton, &QPushButton::clicked, this, &OptionsDialog::resetToDefaults);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_okButton, &QPushButton::clicked, this, &OptionsDialog::okPressed);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 14, 11, 12);
    root->setSpacing(6);
    root->addWidget(m_pages, 1);
    root->addWidget(buttons);
    // Not resizable: as large as its texts need, never smaller than its design size.
    root->setSizeConstraint(QLayout::SetFixedSize);
    m_pages->setMinimumSize(438, 250);

    setTabOrder(m_pages, m_autoPasteBox);
    setTabOrder(m_autoPasteBox, m_autoCopyBox);
    setTabOrder(m_autoCopyBox, m_systemClipboardBox);
    setTabOrder(m_systemClipboardBox, m_languageList);
    setTabOrder(m_languageList, m_noProxyButton);
    setTabOrder(m_noProxyButton, m_manualProxyButton);
    setTabOrder(m_manualProxyButton, m_addressEdit);
    setTabOrder(m_addressEdit, m_portEdit);
    setTabOrder(m_portEdit, m_userNameEdit);
    setTabOrder(m_userNameEdit, m_passwordEdit);
    setTabOrder(m_passwordEdit, m_webEngineButton);
    setTabOrder(m_webEngineButton, m_offlineEngineButton);
    setTabOrder(m_offlineEngineButton, m_libreEngineButton);
    setTabOrder(m_libreEngineButton, m_libreUrlEdit);
    setTabOrder(m_libreUrlEdit, m_libreTestButton);
    setTabOrder(m_libreTestButton, m_libreKeyEdit);
    setTabOrder(m_libreKeyEdit, m_offlineFallbackBox);
    setTabOrder(m_offlineFallbackBox, m_liveTranslateBox);
    setTabOrder(m_liveTranslateBox, buttons);
}

void OptionsDialog::bindSettings() {
    using namespace SettingKeys;
    // In the order the file is written.
    m_bindings.append({.show = [](const Settings&) {},
                       .save = [](const QString& file) { writeInteger(file, Translator, 0); },
                       .copy = [](Settings&) {},
                       .reset = nullptr});
    bindCheck(m_autoPasteBox, &Settings::m_autoPaste);
    bindCheck(m_autoCopyBox, &Settings::m_autoCopy);
    bindCheck(m_systemClipboardBox, &Settings::m_systemClipboard);
    // The language list: the saved name selected (no entry when its file is missing); a save with
    // no entry chosen keeps the saved choice; Default picks English.
    m_bindings.append({
        .show =
            [this](const Settings& settings) {
                m_languageList->setCurrentIndex(languageIndex(settings.displayLanguage()));
            },
        .save =
            [this](const QString& file) {
                if (m_languageList->currentIndex() >= 0)
                    writeText(file, DisplayLanguage, m_languageList->currentText());
            },
        .copy =
            [this](Settings& settings) {
                if (m_languageList->currentIndex() >= 0)
                    settings.setDisplayLanguage(m_languageList->currentText());
            },
        .reset = [this] { m_languageList->setCurrentIndex(languageIndex(QStringLiteral("English"))); },
    });
    bindChoice({m_manualProxyButton, m_noProxyButton}, &Settings::m_noProxy);
    // Addresses, names and secrets have no default to go back to: Default leaves what was typed.
    bindText(m_addressEdit, &Settings::m_proxyAddress);
    bindText(m_portEdit, &Settings::m_proxyPort);
    bindText(m_userNameEdit, &Settings::m_proxyUserName);
    bindText(m_passwordEdit, &Settings::m_proxyPassword);
    bindChoice({m_webEngineButton, m_offlineEngineButton, m_libreEngineButton}, &Settings::m_engine);
    bindCheck(m_offlineFallbackBox, &Settings::m_offlineFallback);
    bindCheck(m_liveTranslateBox, &Settings::m_liveTranslate);
    bindText(m_libreUrlEdit, &Settings::m_libreUrl, Blanks::Trimmed);
    bindText(m_libreKeyEdit, &Settings::m_libreApiKey);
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
    for (int i = 0; i < m_languageList->count(); ++i) {
        if (m_languageList->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList OptionsDialog::messageDefaults() {
    return {
        QStringLiteral("strUnableToWrite=Unable to write to %s"),
        QStringLiteral("strOfflineChecking=Looking for the offline engine…"),
        QStringLiteral("strOfflineInstalled=The offline engine (Apertium, English–Spanish) is installed."),
        QStringLiteral("strOfflineMissing=The offline engine is not installed. Install the packages apertium and "
                       "apertium-eng-spa to translate without the Internet."),
        QStringLiteral("strInvalidPort=The proxy port must be a number from 1 to 65535."),
        QStringLiteral(
            "strLibreAnswers=The server answers and translates English to Spanish and Spanish to English."),
        QStringLiteral("strLibreNoPair=The server answers, but does not translate English to Spanish and Spanish "
                       "to English."),
        QStringLiteral("strLibreNoAnswer=The server does not answer: %s"),
        QStringLiteral("strLibreNoUrl=Enter the address of the LibreTranslate server first."),
        QStringLiteral("strNoProxyAddress=Enter the address of the proxy server, or choose No Proxy."),
        QStringLiteral("strNoProxyPort=Enter the port of the proxy server, a number from 1 to 65535."),
        QStringLiteral("strLibreBadUrl=%s is not a valid LibreTranslate address. Enter an address that starts "
                       "with http:// or https://, such as http://localhost:5000."),
        QStringLiteral("strLibreKeyRefused=The server answers, but refused the API key: %s"),
    };
}

QString OptionsDialog::message(const char* name, const QStringList& args) const {
    static const MessageCatalog messages(QLatin1String(LanguageSection), messageDefaults());
    return messages.text(InterfaceLanguage::file(), QLatin1String(name), args);
}

void OptionsDialog::retranslate() {
    m_language = InterfaceLanguage::generation();
    const WindowTexts texts(LanguageSection);
    texts.font(this);
    const struct {
        QWidget* control;
        const char* caption;
    } captions[] = {
        {this, "Options"},
        {m_generalPage, "General"},
        {m_connectionPage, "Connection"},
        {m_autoPasteBox, "Auto paste from clipboard in source language."},
        {m_autoCopyBox, "Auto copy to clipboard in target language."},
        {m_systemClipboardBox, "Copy and paste through the system clipboard."},
        {m_languageBox, "Interface language setting"},
        {m_languageLabel, "Please select a default Language :"},
        {m_proxyBox, "Proxy Settings"},
        {m_noProxyButton, "No Proxy (direct connection)"},
        {m_manualProxyButton, "Manually enter proxy settings"},
        {m_addressLabel, "Address :"},
        {m_portLabel, "Port :"},
        {m_userNameLabel, "User name :"},
        {m_passwordLabel, "Password :"},
        {m_enginePage, "Translation"},
        {m_engineBox, "Translation engine"},
        {m_webEngineButton, "Web translation service (needs the Internet)"},
        {m_offlineEngineButton, "Offline on this computer (Apertium: a literal translation)"},
        {m_libreEngineButton, "LibreTranslate server (run by you or your organisation)"},
        {m_libreUrlLabel, "Server :"},
        {m_libreTestButton, "Test"},
        {m_libreKeyLabel, "API key :"},
        {m_liveTranslateBox, "Translate as I type"},
        {m_offlineFallbackBox, "When the web service cannot be reached, translate offline."},
        {m_defaultButton, "Default"},
        {m_cancelButton, "Cancel"},
        {m_okButton, "&OK"},
    };
    for (const auto& c : captions)
        texts.caption(c.control, QString::fromUtf8(c.caption));
    showOfflineState(m_offlineState);
}

void OptionsDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange && m_language != InterfaceLanguage::generation())
        retranslate();
    QDialog::changeEvent(event);
}

void OptionsDialog::showOfflineState(OfflineEngine::Availability state) {
    m_offlineState = state;
    const char* name = state == OfflineEngine::Availability::Available ? "strOfflineInstalled"
                       : state == OfflineEngine::Availability::Missing ? "strOfflineMissing"
                                                                       : "strOfflineChecking";
    m_offlineStateLabel->setText(message(name));
}

void OptionsDialog::testLibreServer() {
    const QString url = m_libreUrlEdit->text().trimmed();
    if (url.isEmpty()) {
        Dialogs::showMessage(this, AppIdentity::title(), message("strLibreNoUrl"), Dialogs::MessageKind::Warning);
        m_libreUrlEdit->setFocus();
        return;
    }
    m_libreTestButton->setEnabled(false); // until the answer is in
    // Through the proxy in force, as a translation would go.
    TranslationOptionsFrom(m_settings).ApplyProxy(*m_libreCheck->Client());
    m_libreCheck->Start(url, m_libreKeyEdit->text());
}

void OptionsDialog::showLibreTestResult(LibreServerCheck::Result result, const QString& detail) {
    using Result = LibreServerCheck::Result;
    m_libreTestButton->setEnabled(true);
    const char* name = result == Result::Answers            ? "strLibreAnswers"
                       : result == Result::NoEnglishSpanish ? "strLibreNoPair"
                       : result == Result::KeyRefused       ? "strLibreKeyRefused"
                                                            : "strLibreNoAnswer";
    Dialogs::showMessage(this, AppIdentity::title(), message(name, {detail}),
                         result == Result::Answers ? Dialogs::MessageKind::Information
                                                   : Dialogs::MessageKind::Warning);
}

void OptionsDialog::offlineEngineChosen() {
    if (m_offlineState == OfflineEngine::Availability::Missing)
        Dialogs::showMessage(this, AppIdentity::title(), message("strOfflineMissing"), Dialogs::MessageKind::Warning);
}

bool OptionsDialog::isProxyPort(const QString& text) {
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

QStringList OptionsDialog::listLanguages() {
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
    QDialog::showEvent(event);
    // Centred on the window that opened it.
    if (!m_placed && parentWidget()) {
        m_placed = true;
        QRect frame = frameGeometry();
        frame.moveCenter(parentWidget()->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    if (!event->spontaneous())
        showSettings();
}

void OptionsDialog::showSettings() {
    for (const Binding& binding : std::as_const(m_bindings))
        binding.show(m_settings);
    // Without a manual proxy the dialog shows no proxy values; saving then writes them empty.
    if (m_settings.noProxy()) {
        for (QLineEdit* edit : {m_addressEdit, m_portEdit, m_userNameEdit, m_passwordEdit})
            edit->clear();
    }
    proxyChoiceChanged();
}

void OptionsDialog::setProxyEditsReadOnly(bool readOnly) {
    const QColor background = QApplication::palette().color(readOnly ? QPalette::Button : QPalette::Base);
    for (QLineEdit* edit : {m_addressEdit, m_portEdit, m_userNameEdit, m_passwordEdit}) {
        edit->setReadOnly(readOnly);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, background);
        edit->setPalette(palette);
    }
}

void OptionsDialog::proxyChoiceChanged() {
    if (m_noProxyButton->isChecked())
        setProxyEditsReadOnly(true);
    if (m_manualProxyButton->isChecked())
        setProxyEditsReadOnly(false);
}

void OptionsDialog::resetToDefaults() {
    for (const Binding& binding : std::as_const(m_bindings)) {
        if (binding.reset)
            binding.reset();
    }
}

void OptionsDialog::languagePicked() {
    // The picked language is in force at once; the pick is saved with OK, like the rest, and
    // Cancel brings back the language the dialog opened in.
    m_settings.setLanguageFile(LanguageFileOf(m_languageList->currentText()));
    InterfaceLanguage::use(m_settings.languageFile());
}

void OptionsDialog::saveReporting() {
    m_unsaved = !ErrorReport::tryOrShow([this] { saveSettings(); });
}

bool OptionsDialog::validate() {
    // The message names what is wrong, and the field is selected, ready to be typed over.
    const auto refuse = [this](QLineEdit* field, const char* name) {
        const QString text = message(name, {field->text().trimmed()});
        Dialogs::showMessage(this, AppIdentity::title(), text, Dialogs::MessageKind::Warning);
        m_pages->setCurrentWidget(m_enginePage->isAncestorOf(field) ? m_enginePage : m_pages->widget(1));
        field->setFocus();
        field->selectAll();
        return false;
    };
    // A LibreTranslate address must be one the client can ask: http or https with a host.
    if (const QString url = m_libreUrlEdit->text().trimmed(); !url.isEmpty() && !LibreTranslate::IsValidServiceUrl(url))
        return refuse(m_libreUrlEdit, "strLibreBadUrl");
    if (!m_manualProxyButton->isChecked())
        return true;
    // A manual proxy needs an address and a port the HTTP client can use.
    if (m_addressEdit->text().isEmpty())
        return refuse(m_addressEdit, "strNoProxyAddress");
    if (m_portEdit->text().isEmpty())
        return refuse(m_portEdit, "strNoProxyPort");
    if (!isProxyPort(m_portEdit->text()))
        return refuse(m_portEdit, "strInvalidPort");
    return true;
}

void OptionsDialog::saveSettings() {
    for (const Binding& binding : std::as_const(m_bindings))
        binding.save(m_settings.file());
}

void OptionsDialog::copySettingsTo(Settings& settings) const {
    for (const Binding& binding : m_bindings)
        binding.copy(settings);
}

void OptionsDialog::okPressed() {
    if (!validate())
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
        if (m_settings.languageFile() != m_languageAtOpen) {
            m_settings.setLanguageFile(m_languageAtOpen);
            InterfaceLanguage::use(m_languageAtOpen);
        }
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
        m_okButton->click();
        return;
    }
    if (WindowLook::pressFocusedButton(this, event))
        return;
    QDialog::keyPressEvent(event);
}

#include "moc_OptionsDialog.cpp"
