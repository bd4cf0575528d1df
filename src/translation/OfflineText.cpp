#include "translation/OfflineText.h"

#include "translation/TextSplitter.h"

#include <algorithm>

namespace {

bool isBlank(const QString& line) {
    return line.trimmed().isEmpty();
}

QString leadingSpace(const QString& line) {
    qsizetype n = 0;
    while (n < line.size() && line[n].isSpace())
        ++n;
    return line.left(n);
}

QString trailingSpace(const QString& line) {
    qsizetype n = line.size();
    while (n > 0 && line[n - 1].isSpace())
        --n;
    return line.mid(n);
}

// Characters the stream format reserves, escaped with a backslash.
bool isReserved(char16_t c) {
    return QStringView(u"\\[]^$/<>{}").contains(QChar(c));
}

// Characters that go as blanks of their own: Apertium's marks ('*', '#', '@'), so that the marks it
// adds can be told from the user's, and '~', which marks words for the post-generator.
bool goesAsBlank(char16_t c) {
    return c == u'*' || c == u'#' || c == u'@' || c == u'~';
}

// The paragraph break ToStream writes: a sentence end that is not text ('.' before an empty
// blank, as Apertium's own deformatters write it) and a blank holding a line feed.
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

// The opening marks a Spanish sentence [start, end) lacks, in the order they go in: the mirror of
// the '?' and '!' that end it, each only when the sentence has no opening mark of its kind.
QString missingOpeningMarks(QStringView sentence) {
    qsizetype end = sentence.size();
    while (end > 0 && (isClosing(sentence[end - 1]) || sentence[end - 1].isSpace()))
        --end;
    qsizetype run = end;
    while (run > 0 && isSentenceEnd(sentence[run - 1]))
        --run;
    QString marks;
    const QStringView words = sentence.left(run);
    if (std::none_of(words.begin(), words.end(), [](QChar c) { return c.isLetterOrNumber(); }))
        return marks; // punctuation alone ("?", "!!!")
    for (qsizetype i = end - 1; i >= run; --i) {
        const QChar c = sentence[i];
        const QChar opening = c == u'?' ? QChar(u'\u00bf') : c == u'!' ? QChar(u'\u00a1') : QChar();
        if (!opening.isNull() && !marks.contains(opening) && !sentence.contains(opening))
            marks += opening;
    }
    return marks;
}

} // namespace

namespace OfflineText {

QStringList Lines(const QString& text) {
    QString lines = text;
    lines.remove(QChar(u'\0'));
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines.split(u'\n');
}

QList<Paragraph> Paragraphs(const QStringList& lines, qsizetype limit) {
    QList<Paragraph> paragraphs;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (isBlank(lines[i]))
            continue;
        const QString text = lines[i].trimmed();
        // The web service's measure of a part counts at least one byte for each byte of UTF-8.
        if (text.size() * 3 <= limit || text.toUtf8().size() <= limit) {
            paragraphs.append({text, i});
            continue;
        }
        for (const TextPart& part : SplitForRequests(text, limit)) {
            if (!isBlank(part.text))
                paragraphs.append({part.text.trimmed(), i});
        }
    }
    return paragraphs;
}

QList<qsizetype> Pieces(const QList<Paragraph>& paragraphs, qsizetype limit) {
    QList<qsizetype> starts;
    qsizetype size = 0;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const qsizetype length = ToStream({paragraphs[i].text}).size();
        if (starts.isEmpty() || size + length > limit) {
            starts.append(i);
            size = 0;
        }
        size += length;
    }
    return starts;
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

std::optional<QStringList> FromStream(const QByteArray& stream) {
    const QString text = QString::fromUtf8(stream);
    QStringList paragraphs;
    QString current;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            if (text[i + 1] != u'@') // '@' is never the user's outside a blank: a mark
                current += text[i + 1];
            i += 2;
        } else if (c == u'[') {
            // A blank: up to the first ']' not escaped; "[[…]]" is a word's format, not text.
            const bool wordBound = i + 1 < text.size() && text[i + 1] == u'[';
            QString content;
            qsizetype j = i + (wordBound ? 2 : 1);
            while (j < text.size() && text[j] != u']') {
                if (text[j] == u'\\' && j + 1 < text.size())
                    ++j;
                content += text[j++];
            }
            if (j >= text.size())
                return std::nullopt; // ends inside a blank
            i = j + 1;
            if (wordBound) {
                if (i < text.size() && text[i] == u']')
                    ++i;
            } else if (content.isEmpty()) {
                if (current.endsWith(u'.'))
                    current.chop(1); // the sentence end ToStream added
            } else if (content.contains(u'\n')) {
                paragraphs.append(current.trimmed());
                current.clear();
            } else {
                current += content;
            }
        } else {
            if (!goesAsBlank(c.unicode())) // the user's went as blanks: these are Apertium's marks
                current += c;
            ++i;
        }
    }
    if (!isBlank(current))
        return std::nullopt;
    return paragraphs;
}

QString InvertedMarks(const QString& paragraph, bool spanish) {
    if (!spanish) {
        QString out = paragraph;
        out.remove(QChar(u'\u00bf'));
        out.remove(QChar(u'\u00a1'));
        return out;
    }
    // Sentences end after '.', '?', '!' or '…' (and closing quotes or brackets) before white space or
    // the end; after '.' only when the next word starts with a capital, a digit or an opening mark,
    // so that abbreviations ("p. ej.") do not end one.
    QString out;
    out.reserve(paragraph.size() + 4);
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = paragraph.size();
    while (i < n) {
        if (!isSentenceEnd(paragraph[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool question = false;
        while (end < n && isSentenceEnd(paragraph[end])) {
            question = question || paragraph[end] != u'.';
            ++end;
        }
        while (end < n && isClosing(paragraph[end]))
            ++end;
        qsizetype next = end;
        while (next < n && paragraph[next].isSpace())
            ++next;
        const bool ends =
            end == n || (next > end && (question || next == n || paragraph[next].isUpper() ||
                                        paragraph[next].isDigit() || isOpening(paragraph[next]) ||
                                        paragraph[next] == u'\u00bf' || paragraph[next] == u'\u00a1'));
        if (!ends) {
            i = end;
            continue;
        }
        const QStringView sentence = QStringView(paragraph).mid(start, end - start);
        qsizetype at = 0;
        while (at < sentence.size() && (sentence[at].isSpace() || isOpening(sentence[at])))
            ++at;
        out += sentence.left(at);
        out += missingOpeningMarks(sentence);
        out += sentence.mid(at);
        start = end;
        i = end;
    }
    out += QStringView(paragraph).mid(start);
    return out;
}

QString Assemble(const QStringList& lines, const QList<Paragraph>& paragraphs,
                 const QStringList& translations) {
    QStringList out;
    out.reserve(lines.size());
    qsizetype next = 0;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        QStringList parts;
        while (next < paragraphs.size() && next < translations.size() && paragraphs[next].line == line)
            parts.append(translations[next++]);
        if (parts.isEmpty())
            out.append(QString());
        else
            out.append(leadingSpace(lines[line]) + parts.join(u' ') + trailingSpace(lines[line]));
    }
    return out.join(u'\n');
}

} // namespace OfflineText
