#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class ShortcutOptions;
class OptionsHistoryBox;
class WindowTexts;

// The General page of the Options dialog: automatic paste and copy, the system clipboard, the
// list of interface languages (the language files found), staying in the system tray and the
// global shortcut that translates the selection (ShortcutOptions), and the history. A pick
// from the list is reported by languagePicked(); putting it in force is the dialog's business.
class OptionsGeneralPage : public QWidget {
    Q_OBJECT
public:
    explicit OptionsGeneralPage(QWidget* parent = nullptr);

    void retranslate(const WindowTexts& texts);
    // The focusable controls in the order Tab visits them.
    QList<QWidget*> focusOrder() const;

    QCheckBox* autoPasteBox() const { return m_autoPasteBox; }
    QCheckBox* autoCopyBox() const { return m_autoCopyBox; }
    QCheckBox* systemClipboardBox() const { return m_systemClipboardBox; }
    // Disabled, with a tip that says why, where the desktop has no system tray.
    QCheckBox* keepInTrayBox() const { return m_keepInTrayBox; }
    // The global shortcut that translates the selection.
    ShortcutOptions* shortcutOptions() const { return m_shortcut; }
    OptionsHistoryBox* historyBox() const { return m_historyBox; }

    // Selects the entry named `name`, whatever its case; none when no entry has that name.
    void selectLanguage(const QString& name);
    // The selected entry; nullopt when none is.
    std::optional<QString> chosenLanguage() const;
    // Base names of the language files in the Languages folders, by name.
    static QStringList listLanguages();

Q_SIGNALS:
    // The user picked `name` from the list; selecting from code is no pick.
    void languagePicked(const QString& name);

private:
    QCheckBox* m_autoPasteBox = nullptr;
    QCheckBox* m_autoCopyBox = nullptr;
    QCheckBox* m_systemClipboardBox = nullptr;
    QGroupBox* m_languageBox = nullptr;
    QLabel* m_languageLabel = nullptr;
    QComboBox* m_languageList = nullptr;
    QCheckBox* m_keepInTrayBox = nullptr;
    ShortcutOptions* m_shortcut = nullptr;
    OptionsHistoryBox* m_historyBox = nullptr;
};
