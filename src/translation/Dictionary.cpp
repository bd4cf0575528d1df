/*
 * Turns two sources into dictionary entries grouped by part of speech: the web service's JSON
 * answer, parsed by FromServiceAnswer, and Apertium's offline streams. The offline path runs in a
 * fixed order. StreamUnits splits the analyser's output into units. BilingualQuery keeps the
 * readings of the single word that have a known part of speech and moves any multiword queue
 * before the tags. FromBilingual groups the bilingual dictionary's target lemmas by the first tag
 * of each source reading. Both paths map names through the two constant tables, with Other for
 * anything unlisted, and the helpers honour backslash escapes so an escaped '<', '#', '/' or '$'
 * is not taken as syntax.
 */
#include "translation/Dictionary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Pairs a name with its part of speech. Both tables are searched from the top and the first match
// wins, so a name listed twice keeps its first entry.
struct TagName {
    const char16_t* tag;
    PartOfSpeech partOfSpeech;
};

// The first tags of the lexical units of Apertium's English and Spanish dictionaries.
constexpr TagName ApertiumTags[] = {
    {u"n", PartOfSpeech::Noun},
    {u"np", PartOfSpeech::ProperNoun},
    {u"vblex", PartOfSpeech::Verb},
    {u"vbser", PartOfSpeech::Verb},
    {u"vbhaver", PartOfSpeech::Verb},
    {u"vbmod", PartOfSpeech::Verb},
    {u"vbdo", PartOfSpeech::Verb},
    {u"vaux", PartOfSpeech::Verb},
    {u"adj", PartOfSpeech::Adjective},
    {u"adv", PartOfSpeech::Adverb},
    {u"preadv", PartOfSpeech::Adverb},
    {u"prn", PartOfSpeech::Pronoun},
    {u"rel", PartOfSpeech::Pronoun},
    {u"pr", PartOfSpeech::Preposition},
    {u"cnjcoo", PartOfSpeech::Conjunction},
    {u"cnjsub", PartOfSpeech::Conjunction},
    {u"cnjadv", PartOfSpeech::Conjunction},
    {u"ij", PartOfSpeech::Interjection},
    {u"det", PartOfSpeech::Determiner},
    {u"predet", PartOfSpeech::Determiner},
    {u"num", PartOfSpeech::Numeral},
    {u"abbr", PartOfSpeech::Abbreviation},
};

// The web service's names (in English, the language the requests ask for).
constexpr TagName ServiceNames[] = {
    {u"noun", PartOfSpeech::Noun},
    {u"verb", PartOfSpeech::Verb},
    {u"auxiliary verb", PartOfSpeech::Verb},
    {u"adjective", PartOfSpeech::Adjective},
    {u"adverb", PartOfSpeech::Adverb},
    {u"pronoun", PartOfSpeech::Pronoun},
    {u"preposition", PartOfSpeech::Preposition},
    {u"conjunction", PartOfSpeech::Conjunction},
    {u"interjection", PartOfSpeech::Interjection},
    {u"exclamation", PartOfSpeech::Interjection},
    {u"article", PartOfSpeech::Article},
    {u"determiner", PartOfSpeech::Determiner},
    {u"numeral", PartOfSpeech::Numeral},
    {u"number", PartOfSpeech::Numeral},
    {u"proper noun", PartOfSpeech::ProperNoun},
    {u"abbreviation", PartOfSpeech::Abbreviation},
    {u"phrase", PartOfSpeech::Phrase},
};

// The index of the first `c` in `text` from `from` that no backslash escapes; -1 when none is.
qsizetype unescapedIndex(QStringView text, QChar c, qsizetype from = 0) {
    // A backslash skips the character after it. Searching "a\<b<c" for '<' returns 4, not 2.
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == c)
            return i;
    }
    return -1;
}

// A lexical form's first tag: "n" of "house<n><sg>".
QStringView firstTag(QStringView form) {
    const qsizetype open = unescapedIndex(form, u'<');
    if (open < 0)
        return {};
    // The closing '>' is found without escape handling. An unclosed tag yields an empty view, and
    // that matches no table entry.
    const qsizetype close = form.indexOf(u'>', open);
    return close < 0 ? QStringView() : form.mid(open + 1, close - open - 1);
}

// A reading as the bilingual dictionary takes it: the multiword queue of "take<vblex><inf># off"
// goes before the tags.
QString bilingualForm(QStringView reading) {
    const qsizetype tags = unescapedIndex(reading, u'<');
    const qsizetype queue = unescapedIndex(reading, u'#');
    // Only a queue that comes after the first tag is moved. With no tags, with '#' before them, or
    // with no '#' at all (-1), the reading comes back unchanged.
    if (tags < 0 || queue < tags)
        return reading.toString();
    // With "take<vblex><inf># off", tags is 4 and queue is 16. The result is "take" + "# off" +
    // "<vblex><inf>" = "take# off<vblex><inf>".
    return reading.left(tags).toString() + reading.mid(queue).toString() +
           reading.mid(tags, queue - tags).toString();
}

// A target lemma as the user reads it: "echar# de menos<vblex><inf>" is "echar de menos".
QString wordOf(QStringView form) {
    QString word;
    bool inTag = false;
    // Tags are dropped up to their '>' and '#' is dropped. A '+' becomes a space between compound
    // parts, and a backslash keeps its next character literally. simplified() then collapses
    // leftover runs of blanks and trims the ends.
    for (qsizetype i = 0; i < form.size(); ++i) {
        const QChar c = form[i];
        if (inTag) {
            inTag = c != u'>';
        } else if (c == u'\\' && i + 1 < form.size()) {
            word += form[++i];
        } else if (c == u'<') {
            inTag = true;
        } else if (c == u'+') {
            word += u' '; // the parts of a compound
        } else if (c != u'#') {
            word += c;
        }
    }
    return word.simplified();
}

// True when any character is a letter or digit. BilingualQuery uses it to tell word units from
// punctuation units.
bool hasLetterOrNumber(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// Keeps only the non-blank string items of a JSON array, trimmed. A value that is not an array, or
// items that are not strings, contribute nothing.
QStringList stringsOf(const QJsonValue& value) {
    QStringList out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& item : array) {
        if (item.isString() && !item.toString().trimmed().isEmpty())
            out.append(item.toString().trimmed());
    }
    return out;
}

} // namespace

namespace Dictionary {

// Over-long or multi-line text is rejected first. Words are then blank-separated runs after
// simplified(), so "  take   off " is two words. At least one letter is required, so "42" alone is
// not a query.
bool IsQuery(const QString& text) {
    if (text.size() > MaxQueryLength || text.contains(u'\n') || text.contains(u'\r'))
        return false;
    const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    return !words.isEmpty() && words.size() <= 3 &&
           std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// Exact, case-sensitive match against the Apertium table.
PartOfSpeech FromApertiumTag(QStringView tag) {
    for (const TagName& t : ApertiumTags) {
        if (tag == QStringView(t.tag))
            return t.partOfSpeech;
    }
    return PartOfSpeech::Other;
}

// Blanks are collapsed and trimmed before a case-insensitive match, so " Auxiliary  Verb" maps to
// Verb.
PartOfSpeech FromServiceName(QStringView name) {
    const QString simple = name.toString().simplified();
    for (const TagName& t : ServiceNames) {
        if (simple.compare(QStringView(t.tag), Qt::CaseInsensitive) == 0)
            return t.partOfSpeech;
    }
    return PartOfSpeech::Other;
}

std::optional<QList<DictionaryEntry>> FromServiceAnswer(const QString& answer) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &error);
    // A parse error, a document that is not an object, or a missing "dict" key each give nullopt.
    // A "dict" that is present but is not an array gives an empty list.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.contains(QStringLiteral("dict")))
        return std::nullopt;
    QList<DictionaryEntry> entries;
    const QJsonArray parts = object.value(QStringLiteral("dict")).toArray();
    for (const QJsonValue& part : parts) {
        const QJsonObject item = part.toObject();
        DictionaryEntry entry;
        // The trimmed label is kept even when it maps to Other, so the service's own name is not
        // lost.
        entry.label = item.value(QStringLiteral("pos")).toString().trimmed();
        entry.partOfSpeech = FromServiceName(entry.label);
        // Each term with the reverse translations of its entry; the entries' words where the
        // answer has no terms.
        QList<std::pair<QString, QStringList>> reverse;
        // Each "entry" with a non-blank "word" pairs that word with its reverse translations.
        // Entries without a word are dropped.
        const QJsonArray words = item.value(QStringLiteral("entry")).toArray();
        for (const QJsonValue& w : words) {
            const QJsonObject e = w.toObject();
            const QString word = e.value(QStringLiteral("word")).toString().trimmed();
            if (!word.isEmpty())
                reverse.append({word, stringsOf(e.value(QStringLiteral("reverse_translation")))});
        }
        QStringList terms = stringsOf(item.value(QStringLiteral("terms")));
        // With no usable "terms", the entry words serve as the terms, in their order.
        if (terms.isEmpty()) {
            for (const auto& [word, back] : std::as_const(reverse))
                terms.append(word);
        }
        for (const QString& term : std::as_const(terms)) {
            // A term takes the reverse translations of the first entry with exactly the same word,
            // or none. A term already added is skipped, so duplicates in "terms" appear once.
            const auto match = std::find_if(reverse.cbegin(), reverse.cend(),
                                            [&term](const auto& r) { return r.first == term; });
            const bool seen = std::any_of(entry.terms.cbegin(), entry.terms.cend(),
                                          [&term](const DictionaryTerm& t) { return t.word == term; });
            if (!seen)
                entry.terms.append({term, match == reverse.cend() ? QStringList() : match->second});
        }
        // A part of speech left with no terms is omitted from the result.
        if (!entry.terms.isEmpty())
            entries.append(entry);
    }
    return entries;
}

QList<StreamUnit> StreamUnits(QStringView stream) {
    QList<StreamUnit> units;
    qsizetype i = 0;
    while (i < stream.size()) {
        const QChar c = stream[i];
        // A backslash outside a unit skips the escaped character, so "\^" does not open a unit.
        if (c == u'\\') {
            i += 2;
        } else if (c == u'[') {
            const qsizetype close = unescapedIndex(stream, u']', i + 1);
            if (close < 0)
                break;
            i = close + 1;
        } else if (c == u'^') {
            // A unit without its '$' ends parsing, and everything from there on is dropped.
            const qsizetype end = unescapedIndex(stream, u'$', i + 1);
            if (end < 0)
                break;
            QStringList fields;
            qsizetype start = i + 1;
            // Splits on unescaped '/' only up to the unit's '$'; a '/' found beyond it stops the
            // loop. For example, "^houses/house<n><pl>$" gives the fields "houses" and
            // "house<n><pl>".
            for (qsizetype slash = unescapedIndex(stream, u'/', start); slash >= 0 && slash < end;
                 slash = unescapedIndex(stream, u'/', start)) {
                fields.append(stream.mid(start, slash - start).toString());
                start = slash + 1;
            }
            fields.append(stream.mid(start, end - start).toString());
            StreamUnit unit;
            // At least one field always exists, because of the append above. The first field is
            // the surface, and a unit with no '/' has no readings.
            unit.surface = fields.takeFirst();
            unit.readings = fields;
            units.append(unit);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return units;
}

std::optional<QString> BilingualQuery(QStringView analysed) {
    const QList<StreamUnit> units = StreamUnits(analysed);
    const StreamUnit* word = nullptr;
    // Only one unit may contain a letter or digit. The pointer keeps the first such unit, and a
    // second one aborts the query.
    for (const StreamUnit& unit : units) {
        if (!hasLetterOrNumber(unit.surface))
            continue; // punctuation
        if (word)
            return std::nullopt; // more than one word
        word = &unit;
    }
    if (!word)
        return std::nullopt;
    QStringList forms;
    for (const QString& reading : word->readings) {
        // One reading marked '*' aborts the whole query, not just that reading.
        if (reading.startsWith(u'*'))
            return std::nullopt; // a word the analyser does not know
        // Compound readings (an unescaped '+') and readings whose first tag maps to Other are
        // skipped.
        if (unescapedIndex(reading, u'+') >= 0 || FromApertiumTag(firstTag(reading)) == PartOfSpeech::Other)
            continue;
        // Each kept reading becomes its own "^...$" unit. Identical units are added once, and all
        // are joined by spaces.
        const QString form = u'^' + bilingualForm(reading) + u'$';
        if (!forms.contains(form))
            forms.append(form);
    }
    // When every reading was skipped, there is nothing to look up.
    if (forms.isEmpty())
        return std::nullopt;
    return forms.join(u' ');
}

QList<DictionaryEntry> FromBilingual(QStringView translated) {
    // One word list per PartOfSpeech value, indexed by the enum's integer. This relies on Other
    // being the last enumerator.
    constexpr size_t Kinds = size_t(PartOfSpeech::Other) + 1;
    std::array<QStringList, Kinds> words;
    for (const StreamUnit& unit : StreamUnits(translated)) {
        // Here the unit's surface is the source reading, so its first tag decides the group.
        // Sources that map to Other are dropped.
        const PartOfSpeech partOfSpeech = FromApertiumTag(firstTag(unit.surface));
        if (partOfSpeech == PartOfSpeech::Other)
            continue;
        QStringList& list = words[size_t(partOfSpeech)];
        for (const QString& target : unit.readings) {
            // Targets starting with '@', '*' or '#' carry no translation and are skipped.
            if (target.startsWith(u'@') || target.startsWith(u'*') || target.startsWith(u'#'))
                continue; // no translation
            const QString word = wordOf(target);
            // Within a group each word appears once, in first-seen order, even across different
            // source units.
            if (!word.isEmpty() && !list.contains(word))
                list.append(word);
        }
    }
    QList<DictionaryEntry> entries;
    // Entries come out in enum order, not stream order, and only for groups that have words.
    // Offline terms carry no reverse translations.
    for (size_t kind = 0; kind < Kinds; ++kind) {
        if (words[kind].isEmpty())
            continue;
        DictionaryEntry entry;
        entry.partOfSpeech = PartOfSpeech(kind);
        for (const QString& word : std::as_const(words[kind]))
            entry.terms.append({word, {}});
        entries.append(entry);
    }
    return entries;
}

} // namespace Dictionary
