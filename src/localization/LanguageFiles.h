#pragma once

#include <QString>

// "./Languages/<name>.lng" when that file is there (beside the program, or in the installed
// language folders), else the English file: the language file the windows apply for the
// interface language `name`.
QString LanguageFileOf(const QString& name);
