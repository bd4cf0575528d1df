#pragma once

#include <QString>

class QLabel;

// LOCALE_SABBREVLANGNAME: the abbreviated language name, such as "ENU", "CHS" or "CHT".
inline constexpr int LOCALE_SABBREVLANGNAME = 0x00000003;

// One item of the system default locale; empty when it is not known or longer than 18
// characters, which no abbreviation is.
QString GetLocaleString(int item);
// The program's directory, with its trailing separator.
QString GetAppPath();

// Shows the animated GIF resource `name` (upper-cased) of the resource bundle beside the program
// in `image`. Raises "Resource <NAME> not found" when the bundle or the resource is missing.
void LoadGifResource(QLabel* image, const QString& name);
void ClearImage(QLabel* image);
