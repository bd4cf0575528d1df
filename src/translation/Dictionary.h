#pragma once

#include "translation/TranslationEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Dictionary entries for one word or a short phrase: its translations grouped by part of speech
// ("noun: casa, cámara; verb: albergar"). The rules here are plain functions: which texts are
// looked up, the web service's answer, Apertium's streams and the tag table.

// In the order the offline entries are listed.
enum class PartOfSpeech {
    Noun,
    Verb,
    Adjective,
    Adverb,
    Pronoun,
    Preposition,
    Conjunction,
    Interjection,
    Article,
    Determiner,
    Numeral,
    ProperNoun,
    Abbreviation,
    Phrase,
    Other, // a name the service gives that is none of the above: DictionaryEntry::label has it
};

struct DictionaryTerm {
    QString word;
    QStringList reverse; // its translations back into the source language, where known
    bool operator==(const DictionaryTerm&) const = default;
};

struct DictionaryEntry {
    PartOfSpeech partOfSpeech = PartOfSpeech::Other;
    QString label; // the service's own name of the part of speech; empty offline
    QList<DictionaryTerm> terms;
    bool operator==(const DictionaryEntry&) const = default;
};

// What a lookup gave: the entries (none when the dictionaries have none), or why there are none.
struct DictionaryAnswer {
    QString text;
    Language from = Language::English;
    Language to = Language::Spanish;
    QList<DictionaryEntry> entries;
    std::optional<TranslationError> error;
};

namespace Dictionary {

// Texts longer than this are not looked up, whatever their words.
inline constexpr qsizetype MaxQueryLength = 100;

// One word or a short phrase: one line of one to three words (runs without blanks) with a letter
// among them, no longer than MaxQueryLength.
bool IsQuery(const QString& text);

// The part of speech an Apertium lexical unit's first tag names ("n", "vblex", ...); Other for
// tags that name none (punctuation among them).
PartOfSpeech FromApertiumTag(QStringView tag);

// The part of speech the web service names ("noun", "verb", ...; any case); Other for a name
// this program does not know.
PartOfSpeech FromServiceName(QStringView name);

// The "dict" member of the web service's dj=1 answer (asked with dt=bd): the parts of speech in
// order, each with its "terms" in order and the "reverse_translation" of each term's "entry".
// Nothing when the answer is not a JSON object or has no "dict" member (the form or the request
// did not ask for it); an empty list when it has one without entries.
std::optional<QList<DictionaryEntry>> FromServiceAnswer(const QString& answer);

// One lexical unit of an Apertium stream: ^surface/reading/reading$, escapes kept.
struct StreamUnit {
    QString surface;
    QStringList readings;
    bool operator==(const StreamUnit&) const = default;
};

// The lexical units of an Apertium stream, in order; blanks and superblanks between them are left
// out, and so is a unit that does not end.
QList<StreamUnit> StreamUnits(QStringView stream);

// The input of the bilingual dictionary for the analyser's output `analysed` of a text: one
// lexical unit per reading of its one word (lemma, multiword queue, tags, as the bilingual
// dictionary takes them: "^take# off<vblex><inf>$"). Nothing when the text is not exactly one word
// (punctuation aside), the word is unknown or has no reading with a part of speech (compounds such
// as "do+not" left out).
std::optional<QString> BilingualQuery(QStringView analysed);

// The entries of the bilingual dictionary's output: the target lemmas of each source reading,
// grouped by the source's part of speech in PartOfSpeech order, each word once; a reading without
// a translation ('@') adds nothing.
QList<DictionaryEntry> FromBilingual(QStringView translated);

} // namespace Dictionary
