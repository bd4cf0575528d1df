#pragma once

#include "localization/frm_Root.h"

class QGroupBox;
class QLabel;
class QPushButton;
class TsmlFormLangRes;
class TsmlMsgLangRes;
class Settings;

// The About box: product name, version and the maker's copyright line, the same in every
// interface language.
class TfrmAbout : public TfrmRoot {
    Q_OBJECT
public:
    // `settings` outlives the dialog; it names the interface language.
    explicit TfrmAbout(const Settings& settings, QWidget* parent = nullptr);

    // Controls, named as the language files name them.
    QPushButton* btnOk = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* labProduct = nullptr;
    QLabel* labVer = nullptr;
    QLabel* labCopy = nullptr;
    TsmlFormLangRes* smlFormLangRes1 = nullptr;
    TsmlMsgLangRes* smlMsgLangRes1 = nullptr;

    void FormCreate();
    void ApplyLanguage();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createLanguageResources();
    void fitCopyright();
    const Settings& m_settings;
};
