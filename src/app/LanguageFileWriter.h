#pragma once

#include <QString>

// `parlivo --write-language-file FILE`: writes every key of every window, and every message, with
// its text in the interface language in force (the built-in English where the language file has
// none): the file a translator starts a new language from. Needs no display. Returns the exit
// status: 0, or 1 with the reason on standard error when the file cannot be written.
int WriteLanguageFile(int argc, char** argv, const QString& path);
