/*
 * Splits a text into parts that each fit a length limit, and joins their translations back
 * together. pack works from lines down to sentences, words and grapheme clusters. pieces cuts at
 * white space that ends a unit of the level, pack merges pieces greedily with their separators,
 * and a piece still too long is packed again one level finer. MeasuredLength prices each code
 * point in the chosen measure.
 */
#include "translation/TextSplitter.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

enum class Level { Line, Sentence, Word, Character };

qsizetype encodedCharLength(char32_t c) {
    if (c == u'\n')
        return 6; // %0d%0a
    if (c < 0x80) {
        // Characters in this set cost one byte; any other ASCII character costs three, as a
        // percent escape.
        const bool unreserved = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                                (c >= u'0' && c <= u'9') || QStringView(u"!$'()*-.@_ ").contains(QChar(c));
        return unreserved ? 1 : 3;
    }
    // Above ASCII each UTF-8 byte is escaped as three characters: "é" (U+00E9) costs 3 * 2 = 6, a
    // CJK ideograph 9, an emoji 12.
    return 3 * (c < 0x800 ? 2 : c < 0x10000 ? 3 : 4);
}

qsizetype charLength(char32_t c, PartMeasure measure) {
    switch (measure) {
    case PartMeasure::Characters:
        return 1;
    case PartMeasure::Utf8Bytes:
        return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    case PartMeasure::RequestBytes:
        break;
    }
    return encodedCharLength(c);
}

bool isSentenceEnd(QChar c) {
    return QStringView(u".!?\u2026\u3002\uff01\uff1f").contains(c);
}

bool isClosing(QChar c) {
    return QStringView(u"\"')]\u201d\u2019\u00bb").contains(c);
}

// Does the white space starting at `i` end a unit of `level`?
bool isBoundary(QStringView text, qsizetype start, qsizetype end, Level level) {
    const QStringView space = text.mid(start, end - start);
    switch (level) {
    case Level::Line:
        return space.contains(u'\n');
    case Level::Sentence: {
        qsizetype j = start - 1;
        // Closing quotes and brackets before the space are skipped, so "He left." followed by a
        // blank still ends a sentence.
        while (j >= 0 && isClosing(text[j]))
            --j;
        return j >= 0 && isSentenceEnd(text[j]);
    }
    case Level::Word:
    case Level::Character:
        return true;
    }
    return true;
}

// `text` cut at the boundaries of `level`, each piece with the white space after it.
QList<TextPart> pieces(QStringView text, Level level) {
    QList<TextPart> out;
    qsizetype pieceStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!text[i].isSpace()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].isSpace())
            ++end;
        // Leading and trailing white space is never cut: it stays inside the first and last piece,
        // and the last separator is empty.
        if (i > pieceStart && end < text.size() && isBoundary(text, i, end, level)) {
            out.append({text.mid(pieceStart, i - pieceStart).toString(), text.mid(i, end - i).toString()});
            pieceStart = end;
        }
        i = end;
    }
    // The rest becomes the last piece even for an empty text, so the list is never empty.
    out.append({text.mid(pieceStart).toString(), QString()});
    return out;
}

// Pieces of `text` of at most `limit` each, cut between code points (never inside a surrogate pair).
QList<TextPart> cutCodePoints(QStringView text, qsizetype limit, PartMeasure measure) {
    QList<TextPart> out;
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype width = pair ? 2 : 1;
        const qsizetype cost = MeasuredLength(text.mid(i, width), measure);
        // i > start keeps each part non-empty, so a code point dearer than the limit becomes a
        // part of its own.
        if (length + cost > limit && i > start) {
            out.append({text.mid(start, i - start).toString(), QString()});
            start = i;
            length = 0;
        }
        length += cost;
        i += width;
    }
    out.append({text.mid(start).toString(), QString()});
    return out;
}

// A word longer than a part: cut between characters as the reader sees them (grapheme clusters);
// only a cluster longer than a part on its own is cut between its code points.
QList<TextPart> cutCharacters(QStringView text, qsizetype limit, PartMeasure measure) {
    QList<TextPart> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;  // of the part being filled
    qsizetype length = 0; // of that part
    qsizetype cluster = 0;
    // toNextBoundary returns -1 after the last boundary, which ends the loop; the first call
    // already skips the boundary at 0.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QStringView characters = text.mid(cluster, end - cluster);
        const qsizetype cost = MeasuredLength(characters, measure);
        if (cost > limit) {
            if (cluster > start)
                out.append({text.mid(start, cluster - start).toString(), QString()});
            QList<TextPart> inner = cutCodePoints(characters, limit, measure);
            // The last code-point piece of an oversized cluster stays open as the part being
            // filled, so the clusters after it can join it.
            start = end - inner.last().text.size();
            length = MeasuredLength(inner.last().text, measure);
            inner.removeLast();
            out += inner;
        } else if (length + cost > limit && cluster > start) {
            out.append({text.mid(start, cluster - start).toString(), QString()});
            start = cluster;
            length = cost;
        } else {
            length += cost;
        }
        cluster = end;
    }
    out.append({text.mid(start).toString(), QString()});
    return out;
}

QList<TextPart> pack(QStringView text, Level level, qsizetype limit, PartMeasure measure) {
    // Text that fits goes out as one part at any level, which also ends the recursion.
    if (MeasuredLength(text, measure) <= limit)
        return {{text.toString(), QString()}};
    if (level == Level::Character)
        return cutCharacters(text, limit, measure);
    const Level finer = static_cast<Level>(static_cast<int>(level) + 1);

    QList<TextPart> out;
    QString current;
    qsizetype currentLength = 0;
    QString pendingSeparator; // between `current` and the next piece
    for (const TextPart& piece : pieces(text, level)) {
        const qsizetype pieceLength = MeasuredLength(piece.text, measure);
        // What was gathered goes out first, with the separator before this piece; then come the
        // piece's finer parts, the last of them carrying the piece's own separator.
        if (pieceLength > limit) {
            if (!current.isEmpty())
                out.append({current, pendingSeparator});
            QList<TextPart> inner = pack(piece.text, finer, limit, measure);
            inner.last().separator = piece.separator;
            out += inner;
            current.clear();
            currentLength = 0;
        } else if (current.isEmpty()) {
            current = piece.text;
            currentLength = pieceLength;
        } else {
            // The separator counts too, since it is sent inside the part: with a limit of 10,
            // "abc" + " " + "defghi" is 10 and joins, while one more letter starts a new part.
            const qsizetype joined = currentLength + MeasuredLength(pendingSeparator, measure) + pieceLength;
            if (joined <= limit) {
                current += pendingSeparator + piece.text;
                currentLength = joined;
            } else {
                out.append({current, pendingSeparator});
                current = piece.text;
                currentLength = pieceLength;
            }
        }
        // The separator after this piece waits until it is known whether the next piece joins the
        // same part or this part closes with it.
        pendingSeparator = piece.separator;
    }
    if (!current.isEmpty())
        out.append({current, pendingSeparator});
    return out;
}

} // namespace

qsizetype EncodedLength(QStringView text) {
    return MeasuredLength(text, PartMeasure::RequestBytes);
}

qsizetype MeasuredLength(QStringView text, PartMeasure measure) {
    qsizetype length = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A request sends every line feed as CR LF: a CR LF of the text costs what its LF does.
        if (measure == PartMeasure::RequestBytes && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        // A surrogate pair is priced as one code point: an emoji is one Character, four Utf8Bytes
        // and twelve RequestBytes.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            length += charLength(QChar::surrogateToUcs4(c, text[i + 1]), measure);
            ++i;
        } else {
            length += charLength(c.unicode(), measure);
        }
    }
    return length;
}

QList<TextPart> SplitForRequests(const QString& text, qsizetype limit, PartMeasure measure) {
    return pack(text, Level::Line, limit, measure);
}

QString JoinTranslations(const QList<TextPart>& parts, const QStringList& translations) {
    QString joined;
    // With fewer translations than parts, only those done are joined, each followed by its part's
    // separator; translations beyond the parts get no separator.
    for (qsizetype i = 0; i < translations.size(); ++i) {
        joined += translations[i];
        if (i >= parts.size())
            continue;
        const QString& separator = parts[i].separator;
        const qsizetype breaks = separator.count(u'\n');
        if (breaks > 0)
            joined += QString(breaks, u'\n');
        else if (!separator.isEmpty())
            joined += u' ';
    }
    return joined;
}

TranslationError WithPartsDone(const TranslationError& error, const QList<TextPart>& parts,
                               const QStringList& translations) {
    TranslationError failure = error;
    if (translations.isEmpty() || error.kind == TranslationError::Kind::Cancelled)
        return failure;
    failure.partial = JoinTranslations(parts, translations);
    // Each remaining part is followed by its own separator, so the rest reads as in the source,
    // ending with the last part's empty one.
    for (qsizetype i = translations.size(); i < parts.size(); ++i)
        failure.remaining += parts[i].text + parts[i].separator;
    return failure;
}
