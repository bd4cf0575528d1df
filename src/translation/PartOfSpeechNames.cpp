/*
 * Names parts of speech for the interface through one fixed table that pairs each PartOfSpeech
 * with a message key and its English name. Defaults() writes that table out as "key=English" lines
 * plus the panel's name. Name() finds a part's row and asks the lookup for its key. Lines() builds
 * one line per entry from Name() and the entry's words.
 */
#include "translation/PartOfSpeechNames.h"

#include <QList>

namespace {

struct PartName {
    PartOfSpeech partOfSpeech;
    const char* key;
    const char* english;
};

// Name() takes the first row whose part matches. A part with no row here falls back to the entry's
// own label.
constexpr PartName PartNames[] = {
    {PartOfSpeech::Noun, "strPosNoun", "noun"},
    {PartOfSpeech::Verb, "strPosVerb", "verb"},
    {PartOfSpeech::Adjective, "strPosAdjective", "adjective"},
    {PartOfSpeech::Adverb, "strPosAdverb", "adverb"},
    {PartOfSpeech::Pronoun, "strPosPronoun", "pronoun"},
    {PartOfSpeech::Preposition, "strPosPreposition", "preposition"},
    {PartOfSpeech::Conjunction, "strPosConjunction", "conjunction"},
    {PartOfSpeech::Interjection, "strPosInterjection", "interjection"},
    {PartOfSpeech::Article, "strPosArticle", "article"},
    {PartOfSpeech::Determiner, "strPosDeterminer", "determiner"},
    {PartOfSpeech::Numeral, "strPosNumeral", "numeral"},
    {PartOfSpeech::ProperNoun, "strPosProperNoun", "proper noun"},
    {PartOfSpeech::Abbreviation, "strPosAbbreviation", "abbreviation"},
    {PartOfSpeech::Phrase, "strPosPhrase", "phrase"},
};

} // namespace

namespace PartOfSpeechNames {

QStringList Defaults() {
    QStringList lines;
    for (const PartName& p : PartNames)
        lines.append(QLatin1String(p.key) + u'=' + QLatin1String(p.english));
    lines.append(QLatin1String(PanelName) + QStringLiteral("=Dictionary"));
    return lines;
}

QString Name(const DictionaryEntry& entry, const TranslationMessages::Lookup& lookup) {
    for (const PartName& p : PartNames) {
        if (p.partOfSpeech != entry.partOfSpeech)
            continue;
        const QString text = lookup ? lookup(QLatin1String(p.key)) : QString();
        // A missing lookup, or one that gives an empty text, falls back to the built-in English
        // name, e.g. "noun".
        return text.isEmpty() ? QLatin1String(p.english) : text;
    }
    return entry.label;
}

QString Lines(const QList<DictionaryEntry>& entries, const TranslationMessages::Lookup& lookup) {
    QString text;
    for (const DictionaryEntry& entry : entries) {
        QStringList words;
        for (const DictionaryTerm& term : entry.terms)
            words.append(term.word);
        const QString name = Name(entry, lookup);
        // An empty name, which can only come from an empty label, drops the "name: " prefix. A
        // Noun entry with terms casa and cámara gives "noun: casa, cámara\n".
        text += (name.isEmpty() ? QString() : name + QStringLiteral(": ")) +
                words.join(QStringLiteral(", ")) + u'\n';
    }
    return text;
}

} // namespace PartOfSpeechNames
