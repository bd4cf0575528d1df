#pragma once

#include <QString>

// Qt's own texts (the buttons of message boxes, the file and print dialogs, the panes' context
// menus) in the interface language, from the translations Qt ships (qt6-translations-l10n).
namespace QtTranslations {

// Puts Qt's texts for `locale` ("es", "zh_CN"; empty or English: Qt's own) in force in place of
// the ones before. False when this system has no translation of Qt for it: Qt's English stays.
bool use(const QString& locale);
// The locale whose translation is in force; empty for Qt's own English.
QString inUse();

} // namespace QtTranslations
