#pragma once

#include "gui/OptionsParts.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "translation/LibreTranslate.h"
#include "translation/OfflineEngine.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class OptionsConnectionPage;
class OptionsGeneralPage;
class OptionsHistoryBox;
class OptionsTranslationPage;
class ShortcutOptions;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TranslationSession;

// The Options dialog: its pages (General, Connection, Translation) in tabs, and Default, Cancel
// and OK. OK checks (a manual proxy needs an address and a port from 1 to 65535, a LibreTranslate
// address must be one a server can be asked at) and saves into the settings file; Cancel, Esc and
// the close box discard every change. A picked language is in force at once and goes back on
// Cancel. A save the file refuses is shown once and the dialog closes all the same.
class OptionsDialog : public QDialog {
    Q_OBJECT
public:
    // `settings` and `session` outlive the dialog: the Translation page asks the session's offline
    // engine whether it is installed, and Test asks a LibreTranslate server through the proxy in
    // force.
    OptionsDialog(Settings& settings, TranslationSession& session, QWidget* parent = nullptr);
    ~OptionsDialog() override;

    static constexpr auto& LanguageSection = OptionsParts::LanguageSection; // in the language files
    // The built-in English messages of the section.
    static QStringList messageDefaults() { return OptionsParts::messageDefaults(); }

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

    // Whether the offline engine is installed, as the Translation page shows it.
    void showOfflineState(OfflineEngine::Availability state);
    OfflineEngine::Availability offlineState() const;
    void showLibreTestResult(LibreServerCheck::Result result, const QString& detail);

    // The history's controls; "Clear history now" is the main window's to answer.
    OptionsHistoryBox* historyBox() const;

    void resetToDefaults();
    void okPressed();
    void testLibreServer();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void languagePicked(const QString& name);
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
    template <class T> void bindChoice(const QList<QRadioButton*>& buttons, SettingValue<T> Settings::*value);
    void bindLanguage(OptionsGeneralPage* page, SettingValue<QString> Settings::*value);
    void bindShortcut(ShortcutOptions* editor, SettingValue<QString> Settings::*value);
    void bindDays(OptionsHistoryBox* box, SettingValue<int> Settings::*value);
    void saveReporting(); // saveSettings; a refusal is shown and noted in m_unsaved

    QTabWidget* m_pages = nullptr;
    OptionsGeneralPage* m_generalPage = nullptr;
    OptionsConnectionPage* m_connectionPage = nullptr;
    OptionsTranslationPage* m_translationPage = nullptr;
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_okButton = nullptr;

    QList<Binding> m_bindings; // in the order the file is written
    Settings& m_settings;
    bool m_placed = false;
    bool m_unsaved = false;
    QString m_languageAtOpen; // in force again when the dialog is cancelled
    bool m_accepted = false;
};
