#pragma once

#include "translation/TranslationEngine.h"

#include <QSet>
#include <QString>

#include <optional>

// Tells English from Spanish text offline, so that a text picked up anywhere on the desktop is
// translated the right way round. The evidence is the words each language's spelling dictionary
// knows and the other's does not (hunspell's en_US and es word lists, read as plain sets of stems,
// with common endings taken off), the letters only Spanish writes (ñ á é í ó ú ü ¿ ¡) and each
// language's function words. A text under three words, or without a clear winner, is Unknown.
namespace LanguageRecognition {

enum class Verdict { English, Spanish, Unknown };

// The stems of two spelling dictionaries, lower-cased.
struct WordLists {
    QSet<QString> english;
    QSet<QString> spanish;
};

// The words of a hunspell .dic file (the count line and the "/FLAGS" dropped), lower-cased; empty
// when the file cannot be read.
QSet<QString> ReadDicWords(const QString& path);

// Where the system keeps hunspell's dictionaries (/usr/share/hunspell).
QString SystemDictionaryFolder();

// The system's en_US and es_ES lists, read on the first call (from any thread) and kept. Empty
// sets where the packages are missing: then only the letters and function words count.
const WordLists& SystemWordLists();

// The lower-cased words of `text`: runs of letters, with an apostrophe inside a word kept.
QStringList Words(const QString& text);

// Points for each language; the verdict weighs them.
struct Evidence {
    int words = 0;
    int english = 0;
    int spanish = 0;
};
Evidence Weigh(const QString& text, const WordLists& lists);
Verdict Decide(const Evidence& evidence);

Verdict Recognise(const QString& text, const WordLists& lists);
// With the system's word lists (loading them on the first call).
Verdict Recognise(const QString& text);

// The language of a verdict; none for Unknown.
std::optional<Language> LanguageOf(Verdict verdict);

} // namespace LanguageRecognition
