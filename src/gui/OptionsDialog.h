#pragma once

#include "gui/LocalizedWindow.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"

#include <functional>

#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TsmlFormLangRes;
class TsmlMsgLangRes;

// The Options dialog: automatic paste and copy, the interface language, the proxy and the
// translation engine. OK checks (a manual proxy needs an address and a port from 1 to 65535) and
// saves into the settings file; Cancel, Esc and the close box discard every change. A picked
// language shows in the dialog at once. A save the file refuses is shown once and the dialog
// closes all the same.
class OptionsDialog : public LocalizedWindow {
    Q_OBJECT
public:
    // `settings` outlives the dialog.
    explicit OptionsDialog(Settings& settings, QWidget* parent = nullptr);

    static constexpr char LanguageSection[] = "TfrmOptions"; // in the language files

    // What a close handler may make of a closing; caNone keeps the dialog open.
    enum class TCloseAction { caNone, caHide, caFree, caMinimize };

    // The components, each field named as its objectName: the name the language files know it by
    // (section [TfrmOptions], keys <name>_Caption), so the names stay as they are.
    QTabWidget* PageControl1 = nullptr;      // the three pages
    QWidget* tsGeneral = nullptr;            // page 0: copy and paste, the interface language
    QCheckBox* chkAutoPaste = nullptr;       // [General] AutoPaste
    QCheckBox* chkAutoCopy = nullptr;        // [General] AutoCopy
    QCheckBox* chkSystemClipboard = nullptr; // [General] SystemClipboard
    QGroupBox* rgLang = nullptr;             // the interface language
    QLabel* labLang = nullptr;
    QComboBox* cmbLang = nullptr;    // [General] DisplayLanguage, from the Languages folders
    QWidget* tsConnection = nullptr; // page 1: the proxy ([Connection])
    QGroupBox* rgProxySettings = nullptr;
    QRadioButton* rbNoProxy = nullptr;       // NoProxy=1
    QRadioButton* rbManuallyProxy = nullptr; // NoProxy=0 and the four edits below
    QLabel* labAddress = nullptr;
    QLineEdit* edtAddress = nullptr;
    QLabel* labPort = nullptr;
    QLineEdit* edtPort = nullptr;
    QLabel* labUserName = nullptr;
    QLineEdit* edtUserName = nullptr;
    QLabel* labPassword = nullptr;
    QLineEdit* edtPassword = nullptr;
    QWidget* tsEngine = nullptr; // page 2: the translation engine
    QGroupBox* rgEngine = nullptr;
    QRadioButton* rbEngineWeb = nullptr;     // [General] Engine=0
    QRadioButton* rbEngineOffline = nullptr; // [General] Engine=1
    QRadioButton* rbEngineLibre = nullptr;   // [General] Engine=2
    QLabel* labLibreUrl = nullptr;
    QLineEdit* edtLibreUrl = nullptr; // [LibreTranslate] URL
    QPushButton* btnLibreTest = nullptr;
    QLabel* labLibreKey = nullptr;
    QLineEdit* edtLibreKey = nullptr;        // [LibreTranslate] ApiKey, stored protected
    QCheckBox* chkOfflineFallback = nullptr; // [General] OfflineFallback
    QCheckBox* chkLiveTranslate = nullptr;   // [General] LiveTranslate
    QLabel* labOfflineState = nullptr;       // whether Apertium is installed; set at run time
    QPushButton* btnDefault = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnOk = nullptr;
    TsmlFormLangRes* smlFormLangRes1 = nullptr;
    TsmlMsgLangRes* smlMsgLangRes1 = nullptr;

    void FormCreate();
    void FormShow();
    // OK's check: a manual proxy needs an address and a port from 1 to 65535. False, with a
    // message and the field selected, when one is missing or wrong.
    bool Validate();
    void ShowSettings();
    void SaveSettings();
    // Whether the last save of the dialog's settings failed; the main window then takes them
    // from the dialog (CopySettingsTo) instead of the file, for this run.
    bool SettingsUnsaved() const { return m_unsaved; }
    void CopySettingsTo(Settings& settings) const;
    void ApplyLanguage();
    // A proxy port as the dialog takes it: a decimal number from 1 to 65535, blanks around it
    // allowed.
    static bool IsProxyPort(const QString& text);
    // Base names of the language files in the Languages folders (AppPaths::languageFolders), in
    // directory order.
    static QStringList ListLanguages();

    // What the main window found out about the offline engine, shown on the engine page.
    enum class OfflineState { Checking, Installed, Missing };
    void ShowOfflineState(OfflineState state);
    OfflineState OfflineEngineState() const { return m_offlineState; }

    // What the main window found out when it asked the LibreTranslate server (Test).
    enum class LibreState { Answers, NoEnglishSpanish, KeyRefused, NoAnswer };
    void ShowLibreTestResult(LibreState state, const QString& detail);

    void rbNoProxyClick();
    void rbEngineOfflineClick();
    void btnDefaultClick();
    void cmbLangChange();
    void btnOkClick();
    void btnLibreTestClick();

Q_SIGNALS:
    // Test asks the server at `url` with `apiKey`; the main window answers with ShowLibreTestResult.
    void LibreTestRequested(const QString& url, const QString& apiKey);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createLanguageResources();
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
    QList<Binding> m_bindings; // in the order the file is written
    void saveReporting();      // SaveSettings; a refusal is shown and noted in m_unsaved
    Settings& m_settings;
    bool m_placed = false;
    bool m_unsaved = false;
    OfflineState m_offlineState = OfflineState::Checking;
    QString m_languageAtOpen; // in force again when the dialog is cancelled
    bool m_accepted = false;
};
