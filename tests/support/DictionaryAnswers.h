#pragma once

#include "translation/Dictionary.h"

#include <QStringList>

#include <string>

// The web service's answers with dictionary entries, as its gtx form writes them (dj=1, asked
// with dt=t and dt=bd), and the entries written out for comparison.

// "house", English to Spanish: two parts of speech, a term without an entry.
inline constexpr const char* HouseAnswer = R"({"sentences":[{"trans":"casa","orig":"house","backend":10},
{"src_translit":"haʊs"}],"dict":[{"pos":"noun","terms":["casa","vivienda","cámara","hogar"],
"entry":[{"word":"casa","reverse_translation":["house","home","household","firm"],"score":0.54881161},
{"word":"vivienda","reverse_translation":["housing","dwelling","house","home"],"score":0.060918048},
{"word":"cámara","reverse_translation":["camera","chamber","house","room"],"score":0.0039314},
{"word":"hogar","reverse_translation":["home","household","hearth","house"],"score":0.0023517}],
"base_form":"house","pos_enum":1},{"pos":"verb","terms":["alojar","albergar","hospedar"],
"entry":[{"word":"alojar","reverse_translation":["accommodate","lodge","house","host"],"score":0.01},
{"word":"albergar","reverse_translation":["harbor","house","shelter"],"score":0.0051}],
"base_form":"house","pos_enum":2}],"src":"en","confidence":1,"spell":{},
"ld_result":{"srclangs":["en"],"srclangs_confidences":[1],"extended_srclangs":["en"]}})";

// The entries of HouseAnswer as DictionaryTest::describe writes them.
inline constexpr const char* HouseEntries =
    "noun: casa[house,home,household,firm], vivienda[housing,dwelling,house,home], "
    "cámara[camera,chamber,house,room], hogar[home,household,hearth,house]; "
    "verb: alojar[accommodate,lodge,house,host], albergar[harbor,house,shelter], hospedar";

// A word the service has no entries for: the translation alone.
inline constexpr const char* NoEntriesAnswer =
    R"({"sentences":[{"trans":"xyzzy","orig":"xyzzy","backend":10}],"src":"en","confidence":0.3})";

namespace DictionaryTest {

inline const char* posName(PartOfSpeech p) {
    static const char* const names[] = {"noun",        "verb",   "adjective", "adverb",  "pronoun",
                                        "preposition", "conj",   "interj",    "article", "determiner",
                                        "numeral",     "proper", "abbr",      "phrase",  "other"};
    return names[int(p)];
}

// "noun: casa[house,home], vivienda; verb: alojar" ("other" shows the service's name).
inline QString describe(const QList<DictionaryEntry>& entries) {
    QStringList parts;
    for (const DictionaryEntry& e : entries) {
        QStringList words;
        for (const DictionaryTerm& t : e.terms)
            words.append(t.reverse.isEmpty() ? t.word : t.word + u'[' + t.reverse.join(u',') + u']');
        const QString name = e.partOfSpeech == PartOfSpeech::Other
                                 ? u'"' + e.label + u'"'
                                 : QString::fromLatin1(posName(e.partOfSpeech));
        parts.append(name + QStringLiteral(": ") + words.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral("; "));
}

// A test row's name: its number and the letters and digits of `text`.
inline std::string rowName(size_t index, const char* text) {
    std::string name = std::to_string(index) + "_";
    for (const char* c = text; *c; ++c)
        name += (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ? *c : '_';
    return name;
}

} // namespace DictionaryTest
