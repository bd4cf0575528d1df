#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

// The About box: product name, version and the maker's copyright line, the same in every
// interface language.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    static constexpr char LanguageSection[] = "TfrmAbout"; // in the language files
    // The built-in English messages of the section.
    static QStringList messageDefaults();

    void retranslate();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* m_okButton = nullptr;
    QGroupBox* m_infoBox = nullptr; // the frame around the three lines
    QLabel* m_productLabel = nullptr;
    QLabel* m_versionLabel = nullptr;
    QLabel* m_copyrightLabel = nullptr;
};
