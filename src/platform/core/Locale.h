#pragma once

#include <QString>

// Stand-in for the system's locale information: the three-letter abbreviated language name of
// the system locale (from LC_ALL, LC_MESSAGES or LANG), such as "ENU", "CHS" or "CHT".
namespace Locale {

// `localeName` such as "zh_CN.UTF-8", "en_US" or "C".
QString abbreviatedLanguageName(const QString& localeName);
// The system locale's name from the environment, in the order the C library uses.
QString systemLocaleName();

} // namespace Locale

// LOCALE_SABBREVLANGNAME: the abbreviated language name, such as "ENU", "CHS" or "CHT".
inline constexpr int LOCALE_SABBREVLANGNAME = 0x00000003;

// One item of the system default locale; empty when it is not known or longer than 18
// characters, which no abbreviation is.
QString GetLocaleString(int item);
