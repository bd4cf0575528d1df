#pragma once

#include "platform/LanguageFile.h"

#include <QString>

class QObject;
class Settings;
class QWidget;

// The interface language in force: one language file shared by every window.
namespace InterfaceLanguage {

const LanguageFile& file();
// Puts `file` in force: Qt's own texts follow the locale it names ("strLocale" of the main
// window's section), and every open window gets QEvent::LanguageChange and retranslates itself.
void use(LanguageFile file);
inline void use(const QString& path) {
    use(LanguageFile::read(path));
}
// Puts the language the settings choose in force (Settings::resolveLanguageFile), unless its
// file is the one in force already.
void useChosen(Settings& settings);
// Counts the languages put in force, so that a window retranslates once for each.
int generation();

} // namespace InterfaceLanguage

// The texts of one window's section in the language in force, for the window's retranslate():
// each lookup takes the built-in English text where the file has none.
class WindowTexts {
public:
    explicit WindowTexts(const char* section);

    QString text(const QString& key, const QString& builtIn = {}) const;
    // "<name>_Caption": a window's title, a tab page's tab, a group box's title, a label's,
    // button's or menu item's text.
    void caption(QObject* control, const QString& builtIn) const;
    // "<name>_Hint": a widget's tool tip, a menu item's status tip.
    void hint(QObject* control, const QString& builtIn = {}) const;
    // "<name>_FontName", "_FontSize" (points; negative: pixels), "_FontCharset": the window's
    // font over the one every window starts from (WindowLook::baseFont).
    void font(QWidget* window) const;

private:
    QString m_section;
    const LanguageFile& m_file;
};
