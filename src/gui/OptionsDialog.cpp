#include "gui/OptionsDialog.h"

#include "gui/AppIdentity.h"
#include "gui/Dialogs.h"
#include "gui/InterfaceLanguage.h"
#include "gui/OptionsConnectionPage.h"
#include "gui/OptionsGeneralPage.h"
#include "gui/OptionsHistoryBox.h"
#include "gui/OptionsTranslationPage.h"
#include "gui/ShortcutOptions.h"
#include "gui/WindowLook.h"
#include "platform/ErrorReport.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

using WindowLook::named;

OptionsDialog::OptionsDialog(Settings& settings, TranslationSession& session, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    WindowLook::apply(this);
    m_generalPage = new OptionsGeneralPage(this);
    m_connectionPage = new OptionsConnectionPage(this);
    m_translationPage = new OptionsTranslationPage(m_settings, session, this);
    createControls();
    bindSettings();
    m_pages->setCurrentIndex(0);
    connect(m_generalPage, &OptionsGeneralPage::languagePicked, this, &OptionsDialog::languagePicked);
    // A language chosen behind the program's back (another copy, an edit of the file) is taken up.
    InterfaceLanguage::useChosen(m_settings);
    m_languageAtOpen = m_settings.languageFile();
    // The Translation page says whether Apertium is installed; the check runs in the background.
    m_translationPage->checkOfflineEngine();
    retranslate();
}

OptionsDialog::~OptionsDialog() = default;

void OptionsDialog::createControls() {
    m_pages = named(new QTabWidget(this), "PageControl1");
    // The tabs' captions come with retranslate().
    m_pages->addTab(m_generalPage, QString());
    m_pages->addTab(m_connectionPage, QString());
    m_pages->addTab(m_translationPage, QString());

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

    // The tabs, each page's controls in page order, then the buttons.
    QList<QWidget*> chain{m_pages};
    chain << m_generalPage->focusOrder() << m_connectionPage->focusOrder() << m_translationPage->focusOrder()
          << buttons;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void OptionsDialog::bindSettings() {
    using namespace SettingKeys;
    // In the order the file is written.
    m_bindings.append({.show = [](const Settings&) {},
                       .save = [](const QString& file) { writeInteger(file, Translator, 0); },
                       .copy = [](Settings&) {},
                       .reset = nullptr});
    bindCheck(m_generalPage->autoPasteBox(), &Settings::m_autoPaste);
    bindCheck(m_generalPage->autoCopyBox(), &Settings::m_autoCopy);
    bindCheck(m_generalPage->systemClipboardBox(), &Settings::m_systemClipboard);
    bindLanguage(m_generalPage, &Settings::m_displayLanguage);
    bindChoice({m_connectionPage->manualProxyButton(), m_connectionPage->noProxyButton()},
               &Settings::m_noProxy);
    // Addresses, names and secrets have no default to go back to: Default leaves what was typed.
    bindText(m_connectionPage->addressEdit(), &Settings::m_proxyAddress);
    bindText(m_connectionPage->portEdit(), &Settings::m_proxyPort);
    bindText(m_connectionPage->userNameEdit(), &Settings::m_proxyUserName);
    bindText(m_connectionPage->passwordEdit(), &Settings::m_proxyPassword);
    bindChoice(m_translationPage->engineButtons(), &Settings::m_engine);
    bindCheck(m_translationPage->offlineFallbackBox(), &Settings::m_offlineFallback);
    bindCheck(m_translationPage->liveTranslateBox(), &Settings::m_liveTranslate);
    bindCheck(m_generalPage->keepInTrayBox(), &Settings::m_keepInTray);
    bindShortcut(m_generalPage->shortcutOptions(), &Settings::m_selectionShortcut);
    bindCheck(m_translationPage->recogniseDirectionBox(), &Settings::m_recogniseDirection);
    bindText(m_translationPage->libreUrlEdit(), &Settings::m_libreUrl, Blanks::Trimmed);
    bindText(m_translationPage->libreKeyEdit(), &Settings::m_libreApiKey);
    bindCheck(m_generalPage->historyBox()->keepBox(), &Settings::m_keepHistory);
    bindDays(m_generalPage->historyBox(), &Settings::m_forgetHistoryAfterDays);
}

OptionsHistoryBox* OptionsDialog::historyBox() const {
    return m_generalPage->historyBox();
}

void OptionsDialog::bindDays(OptionsHistoryBox* box, SettingValue<int> Settings::*value) {
    using Value = SettingValue<int>;
    const SettingKeys::Key& key = (m_settings.*value).key();
    m_bindings.append({
        .show = [box, value](const Settings& settings) { box->showDays((settings.*value).get()); },
        .save = [box, &key](const QString& file) { Value::write(file, key, box->days()); },
        .copy = [box, value](Settings& settings) { (settings.*value).set(box->days()); },
        .reset = [box, &key] { box->showDays(Value::defaultOf(key)); },
    });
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

void OptionsDialog::bindLanguage(OptionsGeneralPage* page, SettingValue<QString> Settings::*value) {
    const SettingKeys::Key& key = (m_settings.*value).key();
    // The saved name is selected (no entry when its file is missing); a save with no entry chosen
    // keeps the saved choice; Default picks English.
    m_bindings.append({
        .show = [page, value](const Settings& settings) { page->selectLanguage((settings.*value).get()); },
        .save =
            [page, &key](const QString& file) {
                if (const std::optional<QString> name = page->chosenLanguage())
                    SettingValue<QString>::write(file, key, *name);
            },
        .copy =
            [page, value](Settings& settings) {
                if (const std::optional<QString> name = page->chosenLanguage())
                    (settings.*value).set(*name);
            },
        .reset = [page] { page->selectLanguage(QStringLiteral("English")); },
    });
}

void OptionsDialog::bindShortcut(ShortcutOptions* editor, SettingValue<QString> Settings::*value) {
    using Value = SettingValue<QString>;
    const SettingKeys::Key& key = (m_settings.*value).key();
    // Saving applies the shortcut at once, whether or not the file takes it.
    m_bindings.append({
        .show = [editor, value](const Settings& settings) { editor->setSequence((settings.*value).get()); },
        .save =
            [editor, &key](const QString& file) {
                if (ShortcutHost* host = ShortcutHost::current())
                    host->apply(editor->sequence());
                Value::write(file, key, editor->sequence());
            },
        .copy = [editor, value](Settings& settings) { (settings.*value).set(editor->sequence()); },
        .reset = [editor, &key] { editor->setSequence(Value::defaultOf(key)); },
    });
}

void OptionsDialog::retranslate() {
    const WindowTexts texts(LanguageSection);
    texts.font(this);
    // The keys are read in the order the language files list them.
    texts.caption(this, QStringLiteral("Options"));
    texts.caption(m_generalPage, QStringLiteral("General"));
    texts.caption(m_connectionPage, QStringLiteral("Connection"));
    m_generalPage->retranslate(texts);
    m_connectionPage->retranslate(texts);
    texts.caption(m_translationPage, QStringLiteral("Translation"));
    m_translationPage->retranslate(texts);
    texts.caption(m_defaultButton, QStringLiteral("Default"));
    texts.caption(m_cancelButton, QStringLiteral("Cancel"));
    texts.caption(m_okButton, QStringLiteral("&OK"));
    showOfflineState(offlineState());
}

bool OptionsDialog::event(QEvent* event) {
    // After the controls have taken the event: the button box puts Qt's own texts on its buttons
    // at every language change (Qt's translations bring one of their own), which the language
    // file's texts then replace.
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    return handled;
}

void OptionsDialog::showOfflineState(OfflineEngine::Availability state) {
    m_translationPage->showOfflineState(state);
}

OfflineEngine::Availability OptionsDialog::offlineState() const {
    return m_translationPage->offlineState();
}

void OptionsDialog::testLibreServer() {
    m_translationPage->testLibreServer();
}

void OptionsDialog::showLibreTestResult(LibreServerCheck::Result result, const QString& detail) {
    m_translationPage->showLibreTestResult(result, detail);
}

bool OptionsDialog::isProxyPort(const QString& text) {
    return OptionsConnectionPage::isProxyPort(text);
}

QStringList OptionsDialog::listLanguages() {
    return OptionsGeneralPage::listLanguages();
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
    if (m_settings.noProxy())
        m_connectionPage->clearProxyFields();
    m_connectionPage->followProxyChoice();
}

void OptionsDialog::resetToDefaults() {
    for (const Binding& binding : std::as_const(m_bindings)) {
        if (binding.reset)
            binding.reset();
    }
}

void OptionsDialog::languagePicked(const QString& name) {
    // The picked language is in force at once; the pick is saved with OK, like the rest, and
    // Cancel brings back the language the dialog opened in.
    m_settings.setLanguageFile(LanguageFileOf(name));
    InterfaceLanguage::use(m_settings.languageFile());
}

void OptionsDialog::saveReporting() {
    m_unsaved = !ErrorReport::tryOrShow([this] { saveSettings(); });
}

bool OptionsDialog::validate() {
    // The LibreTranslate address first, then the proxy.
    OptionsParts::FieldProblem problem = m_translationPage->checkFields();
    QWidget* page = m_translationPage;
    if (!problem.field) {
        problem = m_connectionPage->checkFields();
        page = m_connectionPage;
    }
    if (!problem.field)
        return true;
    // The message names what is wrong, and the field is selected, ready to be typed over.
    const QString text = OptionsParts::message(problem.message, {problem.field->text().trimmed()});
    Dialogs::showMessage(this, AppIdentity::title(), text, Dialogs::MessageKind::Warning);
    m_pages->setCurrentWidget(page);
    problem.field->setFocus();
    problem.field->selectAll();
    return false;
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
