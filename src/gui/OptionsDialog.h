#pragma once

#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "translation/LibreTranslate.h"
#include "translation/OfflineEngine.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class LibreServerCheck;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TranslationSession;

// The Options dialog: automatic paste and copy, the interface language, the proxy and the
// translation engine. OK checks (a manual proxy needs an address and a port from 1 to 65535, a
// LibreTranslate address must be one a server can be asked at) and saves into the settings file;
// Cancel, Esc and the close box discard every change. A picked language is in force at once and
// goes back on Cancel. A save the file refuses is shown once and the dialog closes all the same.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `settings` and `session` outlive the dialog: the engine page asks the session's offline
    // engine whether it is installed, and Test asks a LibreTranslate server through the proxy in
    // force.
    OptionsDialog(Settings& settings, TranslationSession& session, QWidget* parent = nullptr);
    ~OptionsDialog() override;

    static constexpr char LanguageSection[] = "TfrmOptions"; // in the language files
    // The built-in English messages of the section.
    static QStringList messageDefaults();

    void retranslate();
    // Shows the saved settings in the controls.
    void showSettings();
    // OK's check; false, with a message and the field selected, when a field is wrong.
    bool validate();
    void saveSettings();
    // Whether the last save failed; the main window then takes the dialog's settings for this run
    // (copySettingsTo) instead of the file's.
    bool settingsUnsaved() const { return m_unsaved; }
    void copySettingsTo(Settings& settings) const;
    // A proxy port as the dialog takes it: a decimal number from 1 to 65535, blanks around it
    // allowed.
    static bool isProxyPort(const QString& text);
    // Base names of the language files in the Languages folders, by name.
    static QStringList listLanguages();

    // Whether the offline engine is installed, as the engine page shows it.
    void showOfflineState(OfflineEngine::Availability state);
    OfflineEngine::Availability offlineState() const { return m_offlineState; }
    void showLibreTestResult(LibreServerCheck::Result result, const QString& detail);

    void resetToDefaults();
    void okPressed();
    void testLibreServer();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void proxyChoiceChanged();
    void offlineEngineChosen();
    void languagePicked();
    QString message(const char* name, const QStringList& args = {}) const;
    void setProxyEditsReadOnly(bool readOnly);
    // A control bound to one value of Settings: shows the loaded value, saves the control's value
    // under the value's key, copies it into a Settings, and (where the key has a default) resets
    // to it.
    struct Binding {
        std::function<void(const Settings&)> show;
        std::function<void(const QString& file)> save;
        std::function<void(Settings&)> copy;
        std::function<void()> reset;
    };
    enum class Blanks { Kept, Trimmed }; // what a text binding saves of the blanks around the text
    void bindSettings();
    void bindCheck(QCheckBox* box, SettingValue<bool> Settings::*value);
    void bindText(QLineEdit* edit, SettingValue<QString> Settings::*value, Blanks blanks = Blanks::Kept);
    template <class T>
    void bindChoice(const QList<QRadioButton*>& buttons, SettingValue<T> Settings::*value);
    int languageIndex(const QString& name) const;
    void saveReporting(); // saveSettings; a refusal is shown and noted in m_unsaved

    QTabWidget* m_pages = nullptr;
    QWidget* m_generalPage = nullptr;
    QCheckBox* m_autoPasteBox = nullptr;
    QCheckBox* m_autoCopyBox = nullptr;
    QCheckBox* m_systemClipboardBox = nullptr;
    QGroupBox* m_languageBox = nullptr;
    QLabel* m_languageLabel = nullptr;
    QComboBox* m_languageList = nullptr;
    QWidget* m_connectionPage = nullptr;
    QGroupBox* m_proxyBox = nullptr;
    QRadioButton* m_noProxyButton = nullptr;
    QRadioButton* m_manualProxyButton = nullptr;
    QLabel* m_addressLabel = nullptr;
    QLineEdit* m_addressEdit = nullptr;
    QLabel* m_portLabel = nullptr;
    QLineEdit* m_portEdit = nullptr;
    QLabel* m_userNameLabel = nullptr;
    QLineEdit* m_userNameEdit = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLineEdit* m_passwordEdit = nullptr;
    QWidget* m_enginePage = nullptr;
    QGroupBox* m_engineBox = nullptr;
    QRadioButton* m_webEngineButton = nullptr;
    QRadioButton* m_offlineEngineButton = nullptr;
    QRadioButton* m_libreEngineButton = nullptr;
    QLabel* m_libreUrlLabel = nullptr;
    QLineEdit* m_libreUrlEdit = nullptr;
    QPushButton* m_libreTestButton = nullptr;
    QLabel* m_libreKeyLabel = nullptr;
    QLineEdit* m_libreKeyEdit = nullptr;
    QCheckBox* m_offlineFallbackBox = nullptr;
    QCheckBox* m_liveTranslateBox = nullptr;
    QLabel* m_offlineStateLabel = nullptr;
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;

    QList<Binding> m_bindings; // in the order the file is written
    Settings& m_settings;
    TranslationSession& m_session;
    LibreServerCheck* m_libreCheck = nullptr;
    bool m_placed = false;
    bool m_unsaved = false;
    OfflineEngine::Availability m_offlineState = OfflineEngine::Availability::Checking;
    QString m_languageAtOpen; // in force again when the dialog is cancelled
    bool m_accepted = false;
    int m_language = -1; // the language the texts are in (InterfaceLanguage::generation)
};
