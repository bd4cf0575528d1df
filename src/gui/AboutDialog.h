#pragma once

#include "gui/LocalizedWindow.h"

class QGroupBox;
class QLabel;
class QPushButton;
class TsmlFormLangRes;
class TsmlMsgLangRes;
class Settings;

// The About box: product name, version and the maker's copyright line, the same in every
// interface language.
class AboutDialog : public LocalizedWindow {
    Q_OBJECT
public:
    // `settings` outlives the dialog; it names the interface language.
    explicit AboutDialog(const Settings& settings, QWidget* parent = nullptr);

    static constexpr char LanguageSection[] = "TfrmAbout"; // in the language files

    // The components, each field named as its objectName: the name the language files know it by
    // (section [TfrmAbout]), so the names stay as they are.
    QPushButton* btnOk = nullptr;
    QGroupBox* GroupBox1 = nullptr; // the frame around the three lines
    QLabel* labProduct = nullptr;   // "FREE Parlivo"
    QLabel* labVer = nullptr;       // the version
    QLabel* labCopy = nullptr;      // the copyright line
    TsmlFormLangRes* smlFormLangRes1 = nullptr;
    TsmlMsgLangRes* smlMsgLangRes1 = nullptr;

    void FormCreate();
    void ApplyLanguage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createLanguageResources();
    const Settings& m_settings;
};
