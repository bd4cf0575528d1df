#include "translation/OfflineText.h"

#include <algorithm>

namespace {

// Characters the stream format reserves, escaped with a backslash.
bool isReserved(char16_t c) {
    return QStringView(u"\\[]^$/<>{}@").contains(QChar(c));
}

// The characters of the runs the deformatter puts in blanks: white space, and '~', which marks
// words for the post-generator.
bool isBlankChar(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'~';
}

// A run of blanks that breaks paragraphs: it holds an empty line.
bool breaksParagraphs(QStringView run) {
    return run.contains(u"\n\n") || run.contains(u"\r\n\r\n");
}

// The sentence end the deformatter adds, which the reformatter takes out with the empty blank.
constexpr char16_t AddedEnd[] = u".[]";

// For a dictionary lookup: Apertium's marks typed by the user go as blanks of their own.
bool goesAsBlank(char16_t c) {
    return c == u'*' || c == u'#' || c == u'@' || c == u'~';
}

// The paragraph break ToStream writes: a sentence end that is not text and a line-feed blank.
constexpr char ParagraphEnd[] = ".[][\n]";

bool isSentenceEnd(QChar c) {
    return c == u'.' || c == u'?' || c == u'!' || c == u'\u2026';
}

bool isClosing(QChar c) {
    return QStringView(u"\"')]}\u00bb\u201d\u2019").contains(c);
}

bool isOpening(QChar c) {
    return QStringView(u"\"'([{\u00ab\u201c\u2018").contains(c);
}

// Where the stream may be cut, by preference.
struct CutPoints {
    QList<qsizetype> paragraphs; // after a paragraph break
    QList<qsizetype> sentences;  // after the blanks that follow a sentence end
    QList<qsizetype> blanks;     // after any blanks
};

QString deformat(QStringView text, CutPoints* cuts) {
    QString stream;
    stream.reserve(text.size() + text.size() / 8 + 8);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (!isBlankChar(c)) {
            if (isReserved(c))
                stream += u'\\';
            stream += QChar(c);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && isBlankChar(text[end].unicode()))
            ++end;
        const QStringView run = text.mid(i, end - i);
        const bool paragraphEnd = breaksParagraphs(run);
        if (end == n || paragraphEnd)
            stream += QStringView(AddedEnd);
        if (run == u" ") {
            stream += u' ';
        } else {
            stream += u'[';
            stream += run;
            stream += u']';
        }
        if (cuts && end < n) {
            if (paragraphEnd)
                cuts->paragraphs.append(stream.size());
            else if (i > 0 && (isSentenceEnd(text[i - 1]) || isClosing(text[i - 1])))
                cuts->sentences.append(stream.size());
            cuts->blanks.append(stream.size());
        }
        if (end == n)
            return stream;
        i = end;
    }
    stream += QStringView(AddedEnd);
    return stream;
}

// The last point of `points` in (after, limit], else -1.
qsizetype lastIn(const QList<qsizetype>& points, qsizetype after, qsizetype limit) {
    auto it = std::upper_bound(points.begin(), points.end(), limit);
    if (it == points.begin())
        return -1;
    --it;
    return *it > after ? *it : -1;
}

// The opening marks the question or exclamation `clause` lacks, in the order they go in: the
// mirror of the '?' and '!' that end it, each only when `sentence` has no opening mark of its kind.
QString missingOpeningMarks(QStringView clause, QStringView sentence) {
    qsizetype end = clause.size();
    while (end > 0 && (isClosing(clause[end - 1]) || clause[end - 1].isSpace()))
        --end;
    qsizetype run = end;
    while (run > 0 && isSentenceEnd(clause[run - 1]))
        --run;
    QString marks;
    const QStringView words = clause.left(run);
    if (std::none_of(words.begin(), words.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return marks; // punctuation alone ("?", "!!!")
    for (qsizetype i = end - 1; i >= run; --i) {
        const QChar c = clause[i];
        const QChar opening = c == u'?' ? QChar(u'\u00bf') : c == u'!' ? QChar(u'\u00a1') : QChar();
        if (!opening.isNull() && !marks.contains(opening) && !sentence.contains(opening))
            marks += opening;
    }
    return marks;
}

// Where the clause a question or exclamation mark ends starts in `sentence`: after its last ':' or
// ';', else at its start.
qsizetype clauseStart(QStringView sentence) {
    qsizetype end = sentence.size();
    while (end > 0 &&
           (isSentenceEnd(sentence[end - 1]) || isClosing(sentence[end - 1]) || sentence[end - 1].isSpace()))
        --end;
    for (qsizetype i = end - 1; i >= 0; --i) {
        if (sentence[i] == u':' || sentence[i] == u';')
            return i + 1;
    }
    return 0;
}

} // namespace

namespace OfflineText {

QString Deformat(QStringView text) {
    return deformat(text, nullptr);
}

QList<QByteArray> StreamPieces(QStringView text, qsizetype limit) {
    CutPoints cuts;
    const QString stream = deformat(text, &cuts);
    QList<QByteArray> pieces;
    qsizetype start = 0;
    while (stream.size() - start > limit) {
        const qsizetype most = start + limit;
        qsizetype cut = lastIn(cuts.paragraphs, start, most);
        if (cut < 0)
            cut = lastIn(cuts.sentences, start, most);
        if (cut < 0)
            cut = lastIn(cuts.blanks, start, most);
        if (cut < 0) {
            // One word longer than a piece: up to the next blank.
            const auto next = std::upper_bound(cuts.blanks.begin(), cuts.blanks.end(), start);
            if (next == cuts.blanks.end())
                break;
            cut = *next;
        }
        pieces.append(QStringView(stream).mid(start, cut - start).toUtf8());
        start = cut;
    }
    if (start < stream.size())
        pieces.append(QStringView(stream).mid(start).toUtf8());
    return pieces;
}

QString Reformat(QStringView stream) {
    QString text;
    text.reserve(stream.size());
    const qsizetype n = stream.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = stream[i];
        if (c == u'\\' && i + 1 < n) {
            text += stream[i + 1];
            i += 2;
        } else if (c == u'.' && stream.mid(i).startsWith(QStringView(AddedEnd))) {
            i += 3;
        } else if (c == u'[') {
            // A blank, up to the first ']' not escaped; "[[…]]" is a word's format.
            const bool wordBound = i + 1 < n && stream[i + 1] == u'[';
            qsizetype j = i + (wordBound ? 2 : 1);
            while (j < n && stream[j] != u']') {
                if (stream[j] == u'\\' && j + 1 < n)
                    ++j;
                text += stream[j++];
            }
            i = j + 1;
            if (wordBound && i < n && stream[i] == u']')
                ++i;
        } else {
            if (c != u'\0')
                text += c;
            ++i;
        }
    }
    return text;
}

QByteArray ToStream(const QStringList& paragraphs) {
    QString stream;
    for (const QString& paragraph : paragraphs) {
        stream.reserve(stream.size() + paragraph.size() + 16);
        qsizetype i = 0;
        while (i < paragraph.size()) {
            const char16_t c = paragraph[i].unicode();
            if (goesAsBlank(c)) {
                stream += u'[';
                while (i < paragraph.size() && goesAsBlank(paragraph[i].unicode()))
                    stream += paragraph[i++];
                stream += u']';
                continue;
            }
            if (isReserved(c))
                stream += u'\\';
            if (c != u'\0')
                stream += QChar(c);
            ++i;
        }
        stream += QLatin1String(ParagraphEnd);
    }
    return stream.toUtf8();
}

QString InvertedMarks(const QString& text, bool spanish) {
    if (!spanish)
        return text;
    // Sentences end after '.', '?', '!' or '…' (and closing quotes or brackets) before white space or
    // the end; after '.' only when the next word starts with a capital, a digit or an opening mark,
    // so that abbreviations ("p. ej.") do not end one.
    QString out;
    out.reserve(text.size() + 4);
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (!isSentenceEnd(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool question = false;
        while (end < n && isSentenceEnd(text[end])) {
            question = question || text[end] != u'.';
            ++end;
        }
        while (end < n && isClosing(text[end]))
            ++end;
        qsizetype next = end;
        while (next < n && text[next].isSpace())
            ++next;
        const bool ends = end == n || (next > end && (question || next == n || text[next].isUpper() ||
                                                      text[next].isDigit() || isOpening(text[next]) ||
                                                      text[next] == u'\u00bf' || text[next] == u'\u00a1'));
        if (!ends) {
            i = end;
            continue;
        }
        const QStringView sentence = QStringView(text).mid(start, end - start);
        qsizetype at = question ? clauseStart(sentence) : 0;
        while (at < sentence.size() && (sentence[at].isSpace() || isOpening(sentence[at])))
            ++at;
        out += sentence.left(at);
        if (question)
            out += missingOpeningMarks(sentence.mid(at), sentence);
        out += sentence.mid(at);
        start = end;
        i = end;
    }
    out += QStringView(text).mid(start);
    return out;
}

} // namespace OfflineText
