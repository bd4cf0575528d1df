/*
 * Guesses whether a text is English or Spanish by scoring its words. Weigh first drops tokens that
 * look like web or mail addresses, then splits the rest with Words. It adds two points per
 * function word, per word with a Spanish accented letter, and per inverted mark. It adds one point
 * per distinct other word that only one dictionary list knows, possibly through a simple
 * inflection rule. Decide gives a verdict only with at least three words and a clear lead, and the
 * system word lists are read once from Hunspell .dic files and kept for the process.
 */
#include "translation/LanguageRecognition.h"

#include <QFile>
#include <QStringList>

#include <initializer_list>

namespace LanguageRecognition {

namespace {

// Function words of one language that are not words of the other.
const QSet<QString>& englishFunctionWords() {
    // Built once on first use and kept for the process. The entries are ASCII, so fromLatin1
    // suffices.
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char* w :
             {"the",   "and",  "of",    "to",    "is",     "are",   "was",   "were",   "be",     "been",
              "being", "have", "has",   "had",   "do",     "does",  "did",   "will",   "would",  "shall",
              "should", "can", "could", "may",   "might",  "must",  "with",  "for",    "that",   "this",
              "these", "those", "it",   "its",   "you",    "your",  "she",   "we",     "they",   "them",
              "their", "our",  "my",    "his",   "her",    "what",  "which", "who",    "whom",   "whose",
              "when",  "where", "why",  "how",   "not",    "at",    "on",    "in",     "from",   "by",
              "about", "into", "over",  "after", "before", "there", "here",  "than",   "then",   "just",
              "also",  "very", "all",   "some",  "any",    "every", "or",    "but",    "if",     "because",
              "so",    "an",   "i",     "it's",  "don't",  "i'm",   "out",   "up",     "down",   "am",
              "much",  "many", "more",  "most",  "few",    "each",  "other", "us",     "him",
              "never", "always", "today", "yesterday", "tomorrow", "well", "too", "only"})
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

const QSet<QString>& spanishFunctionWords() {
    static const QSet<QString> words = [] {
        QSet<QString> set;
        // Several entries have accented letters, so they are decoded as UTF-8.
        for (const char* w :
             {"el",      "la",      "los",     "las",    "de",      "del",     "que",     "y",
              "en",      "un",      "una",     "unos",   "unas",    "es",      "por",     "para",
              "con",     "se",      "su",      "sus",    "lo",      "al",      "como",    "más",
              "pero",    "muy",     "este",    "esta",   "estos",   "estas",   "ese",     "esa",
              "eso",     "está",    "están",  "estaba",  "yo",      "tú",      "él",
              "ella",    "ellos",   "ellas",   "nosotros", "vosotros", "mi",   "mis",     "tu",
              "tus",     "hay",     "también", "cuando", "donde",   "dónde",   "porque",  "qué",
              "cómo",    "sí",      "ya",      "le",     "les",     "nos",     "sobre",   "entre",
              "hasta",   "desde",   "fue",     "ser",     "estar",   "tiene",   "tienen",
              "hace",    "todo",    "todos",   "toda",   "todas",   "otro",    "otra",    "mucho",
              "mucha",   "muchos",  "poco",    "algo",   "nada",    "nunca",   "siempre", "aquí",
              "ahora",   "hoy",     "ayer",    "mañana", "bien",    "ni",      "pues",    "aunque",
              "mientras", "cada",   "cual",    "quien",  "quién",   "usted",   "ustedes", "nuestro",
              "nuestra", "tengo",   "puede",   "o",      "voy"})
            set.insert(QString::fromUtf8(w));
        return set;
    }();
    return words;
}

// Only lowercase forms are listed. Weigh passes words from Words, which lowercases them first.
bool hasSpanishLetter(const QString& word) {
    for (const QChar c : word) {
        switch (c.unicode()) {
        case u'ñ':
        case u'á':
        case u'é':
        case u'í':
        case u'ó':
        case u'ú':
        case u'ü':
            return true;
        default:
            break;
        }
    }
    return false;
}

bool knownEnglish(const QString& word, const QSet<QString>& list) {
    if (list.contains(word))
        return true;
    // stemKnown(cut, add) drops cut characters and appends add before the lookup. It refuses stems
    // shorter than two characters.
    auto stemKnown = [&](qsizetype cut, const char* add = "") {
        if (word.size() - cut < 2)
            return false;
        return list.contains(word.left(word.size() - cut) + QLatin1String(add));
    };
    // A possessive is judged by its stem alone, and no other rule is tried.
    if (word.endsWith(QLatin1String("'s")))
        return stemKnown(2);
    // A plural such as "boxes" tries "boxe", then "box".
    if (word.endsWith(u's') && (stemKnown(1) || (word.endsWith(QLatin1String("es")) && stemKnown(2))))
        return true;
    if (word.endsWith(QLatin1String("ies")) && stemKnown(3, "y"))
        return true;
    // For "stopped", "stopp" and "stoppe" fail, then the doubled 'p' lets "stop" match. For
    // "making", "mak" fails and "mak"+"e" finds "make".
    for (const char* ending : {"ed", "ing", "er", "est"}) {
        const auto suffix = QLatin1String(ending);
        if (!word.endsWith(suffix))
            continue;
        const qsizetype cut = suffix.size();
        if (stemKnown(cut) || stemKnown(cut, "e"))
            return true;
        // A doubled last consonant: stopped, running.
        if (word.size() > cut + 2 && word[word.size() - cut - 1] == word[word.size() - cut - 2] &&
            stemKnown(cut + 1))
            return true;
    }
    // "cried" is checked as "cr"+"y" = "cry".
    if (word.endsWith(QLatin1String("ied")) && stemKnown(3, "y"))
        return true;
    // "quickly" checks "quick", and "happily" checks "happ"+"y" = "happy".
    if (word.endsWith(QLatin1String("ly")) && (stemKnown(2) || stemKnown(3, "y")))
        return true;
    return false;
}

bool knownSpanish(const QString& word, const QSet<QString>& list) {
    if (list.contains(word))
        return true;
    // A plural in "-s" or "-es" of a listed word counts. The "-es" rule needs more than four
    // letters.
    if (word.endsWith(u's') && list.contains(word.chopped(1)))
        return true;
    if (word.endsWith(QLatin1String("es")) && word.size() > 4 && list.contains(word.chopped(2)))
        return true;
    // An adverb in "-mente" is checked by its adjective, and a feminine "-a" adjective also by its
    // "-o" form: "rápidamente" gives "rápida", then "rápido".
    if (word.endsWith(QLatin1String("mente")) && word.size() > 7) {
        const QString adjective = word.chopped(5);
        if (list.contains(adjective) || (adjective.endsWith(u'a') && list.contains(adjective.chopped(1) + u'o')))
            return true;
    }
    // Verb forms: the stem with an infinitive ending. Longer endings first.
    static const char* const endings[] = {
        "aríamos", "ábamos", "iríamos", "eríamos", "ríamos", "asteis", "isteis", "aremos", "eremos", "iremos",
        "iendo", "yendo", "ando", "aron", "ieron", "ados", "adas", "idos", "idas", "aban", "ían", "aba",
        "ía", "ado", "ada", "ido", "ida", "amos", "emos", "imos", "arán", "erán", "irán", "aría", "ería",
        "iría", "ará", "erá", "irá", "aré", "eré", "iré", "aste", "iste", "ió", "ó", "an", "en", "as",
        "es", "a", "e", "o", "é", "í"};
    static const QStringList endingList = [] {
        QStringList all;
        for (const char* e : endings)
            all << QString::fromUtf8(e);
        return all;
    }();
    // Each ending that leaves a stem of at least two letters is tried with all three infinitives.
    // "hablamos" matches through "amos", giving "habl"+"ar". When a longer ending fails, shorter
    // ones are still tried.
    for (const QString& ending : endingList) {
        if (!word.endsWith(ending) || word.size() - ending.size() < 2)
            continue;
        const QString stem = word.chopped(ending.size());
        for (const char* infinitive : {"ar", "er", "ir"}) {
            if (list.contains(stem + QLatin1String(infinitive)))
                return true;
        }
    }
    return false;
}

} // namespace

// The first line (the entry count) is skipped. Each later line contributes its text before the
// first '/', tab, space or CR, lowercased, so "Paris/M" adds "paris". An unreadable file, or one
// with no newline, gives an empty set.
QSet<QString> ReadDicWords(const QString& path) {
    QSet<QString> words;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return words;
    const QByteArray all = file.readAll();
    qsizetype start = all.indexOf('\n'); // past the count line
    if (start < 0)
        return words;
    ++start;
    // Only a capacity hint; it does not limit the set.
    words.reserve(80000);
    while (start < all.size()) {
        qsizetype end = all.indexOf('\n', start);
        if (end < 0)
            end = all.size();
        qsizetype wordEnd = start;
        while (wordEnd < end && all[wordEnd] != '/' && all[wordEnd] != '\t' && all[wordEnd] != ' ' &&
               all[wordEnd] != '\r')
            ++wordEnd;
        if (wordEnd > start)
            words.insert(QString::fromUtf8(all.constData() + start, wordEnd - start).toLower());
        start = end + 1;
    }
    return words;
}

QString SystemDictionaryFolder() {
    return QStringLiteral("/usr/share/hunspell");
}

// Both files are read on the first call and shared afterwards. A missing file leaves its list
// empty, so that language earns no dictionary points.
const WordLists& SystemWordLists() {
    static const WordLists lists = [] {
        const QString folder = SystemDictionaryFolder();
        return WordLists{ReadDicWords(folder + QStringLiteral("/en_US.dic")),
                         ReadDicWords(folder + QStringLiteral("/es_ES.dic"))};
    }();
    return lists;
}

QStringList Words(const QString& text) {
    QStringList words;
    QString word;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        // An apostrophe, straight or typographic, is kept only between letters, and as a straight
        // one: "don’t" becomes "don't". A leading or trailing apostrophe splits the word.
        const bool apostrophe = (c == u'\'' || c == u'\u2019') && !word.isEmpty() && i + 1 < size &&
                                text[i + 1].isLetter();
        // Digits and every other non-letter end the current word.
        if (c.isLetter()) {
            word += c.toLower();
        } else if (apostrophe) {
            word += u'\'';
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

Evidence Weigh(const QString& text, const WordLists& lists) {
    Evidence evidence;
    for (const QChar c : text) {
        if (c == u'¿' || c == u'¡')
            evidence.spanish += 2;
    }
    // Addresses are in no language.
    QStringList prose;
    for (const QString& token : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        if (!token.contains(QLatin1String("://")) && !token.contains(u'@') &&
            !token.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
            prose << token;
    }
    const QStringList words = Words(prose.join(u' '));
    // Counts every word, repeats included. Decide uses this count as its length gate.
    evidence.words = int(words.size());
    // A word the dictionaries know counts once, however often it comes.
    QSet<QString> counted;
    for (const QString& word : words) {
        // Function words score two each time they occur. The English list is checked before the
        // Spanish one.
        if (englishFunctionWords().contains(word)) {
            evidence.english += 2;
            continue;
        }
        if (spanishFunctionWords().contains(word) || hasSpanishLetter(word)) {
            evidence.spanish += 2;
            continue;
        }
        // Any other word scores at most once, however often it recurs.
        if (counted.contains(word))
            continue;
        counted.insert(word);
        const bool english = knownEnglish(word, lists.english);
        const bool spanish = knownSpanish(word, lists.spanish);
        // A word that both dictionaries know, or neither knows, scores nothing.
        if (english != spanish)
            (english ? evidence.english : evidence.spanish) += 1;
    }
    return evidence;
}

Verdict Decide(const Evidence& evidence) {
    // Fewer than three words is too little to judge, whatever the scores.
    if (evidence.words < 3)
        return Verdict::Unknown;
    const int high = std::max(evidence.english, evidence.spanish);
    const int low = std::min(evidence.english, evidence.spanish);
    // A clear winner: some evidence, and well over twice the other's.
    if (high < 3 || high < 2 * low + 2)
        return Verdict::Unknown;
    return evidence.english > evidence.spanish ? Verdict::English : Verdict::Spanish;
}

Verdict Recognise(const QString& text, const WordLists& lists) {
    return Decide(Weigh(text, lists));
}

// Uses the cached system lists, so the first call reads the files.
Verdict Recognise(const QString& text) {
    return Recognise(text, SystemWordLists());
}

// Unknown maps to no language.
std::optional<Language> LanguageOf(Verdict verdict) {
    switch (verdict) {
    case Verdict::English:
        return Language::English;
    case Verdict::Spanish:
        return Language::Spanish;
    case Verdict::Unknown:
        break;
    }
    return std::nullopt;
}

} // namespace LanguageRecognition
