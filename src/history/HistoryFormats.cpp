/*
 * Converts history entries to and from their stored and exported text forms. It writes the
 * dictionary senses as compact JSON for the database and as an escaped readable line, and it reads
 * and writes a CSV file and a tab-separated HTML card file. It also provides helpers for the
 * source text, its hash, the search expression and the retention cutoff. Each export builds a
 * record field by field (toCsv through csvField and sensesToText, toAnki through ankiField and
 * ankiPart), and each import undoes those steps (csvRecords then sensesFromText; ankiText on each
 * split piece). parseExport picks the reader from the first bytes of a file, and exportAs picks
 * the writer from the format.
 */
#include "history/HistoryFormats.h"
#include "platform/ControlCharacters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace HistoryFormats {

namespace {

// Header record that toCsv writes and that fromCsv requires, field for field, as the first record;
// its order is the field order of every data record, and its size is the field count each record
// must have.
const QStringList CsvHeader = {QStringLiteral("time"),      QStringLiteral("direction"),
                               QStringLiteral("engine"),    QStringLiteral("fallback"),
                               QStringLiteral("favourite"), QStringLiteral("source"),
                               QStringLiteral("result"),    QStringLiteral("entries")};
// Separator in the back field between the translated text and the senses; fromAnki searches for it
// without regard to case.
const QString AnkiSenses = QStringLiteral("<hr>");
// Line break of the card fields: ankiField writes it for each newline, toAnki puts it between
// sense lines, and fromAnki splits the senses on it.
const QString AnkiLine = QStringLiteral("<br>");

// An invalid time is written as the current UTC time, so every CSV record carries a time fromCsv
// can parse.
QString isoTime(const QDateTime& time) {
    return (time.isValid() ? time : QDateTime::currentDateTimeUtc()).toUTC().toString(Qt::ISODateWithMs);
}

// A part of a sense as sensesToText writes it.
QString escapedPart(const QString& part) {
    // A backslash goes before each separator sensesFromText acts on, and before a blank at index
    // 0, which that parser would otherwise drop after a separator; for example "a, b" becomes "a\,
    // b".
    QString out;
    out.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part.at(i);
        if (c == u'\\' || c == u';' || c == u',' || c == u':' || (i == 0 && c == u' '))
            out += u'\\';
        out += c;
    }
    return out;
}

// A part of a sense in the Anki file: its HTML, with the separators of the sense line as
// character references.
QString ankiPart(const QString& part) {
    // ankiField has already turned each newline into <br>; commas and colons become references
    // here so that fromAnki's split at the first colon and at ", " never cuts inside a part.
    QString field = ankiField(part);
    field.replace(u',', QLatin1String("&#44;")).replace(u':', QLatin1String("&#58;"));
    // The <br> of a newline becomes a decimal reference because fromAnki splits sense lines on
    // <br>; ankiText later decodes it back to a newline.
    return field.replace(QLatin1String("<br>"), QLatin1String("&#10;"));
}

// Decodes the name between & and ; for ankiText: "#65" and "#x41" (or "#X41") both give "A", the
// few named references map through the table, and anything else yields an empty string, which
// ankiText takes as not a reference.
QString decodedReference(QStringView name) {
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QString(QChar(0xa0))},
    };
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X')
                              ? name.sliced(2).toUInt(&ok, 16)
                              : name.sliced(1).toUInt(&ok, 10);
        // A number that fails to parse, lies past the Unicode range or falls among the surrogates
        // gives an empty string, so the & is kept as text.
        if (!ok || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return {};
        const char32_t point = code;
        return QString::fromUcs4(&point, 1);
    }
    return named.value(name.toString());
}

} // namespace

// Both limits are inclusive: a source of exactly MaxTextLength characters still fits.
bool fitsInHistory(const HistoryEntry& entry) {
    return entry.source.size() <= MaxTextLength && entry.result.size() <= MaxTextLength;
}

QString sourceText(const QString& text) {
    return ControlCharacters::trimmed(text);
}

// Each UTF-16 code unit is folded in turn with xor and then multiply, so the same text gives the
// same value in every run; the unsigned result is returned as a signed 64-bit value and can be
// negative.
qint64 sourceHash(QStringView text) {
    quint64 hash = 14695981039346656037ULL;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 1099511628211ULL;
    }
    return qint64(hash);
}

// Example: the typed text can "ci -- gives "can" """ci"*. The inner quote is doubled, "--" is
// dropped for having no letter or digit, and only the last phrase gets the prefix star.
QString ftsMatch(const QString& typed) {
    // Blanks and control characters (NUL among them) part words.
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{0}-\\x{1f}\\x{7f}]+"));
    QStringList phrases;
    for (QString word : typed.split(blanks, Qt::SkipEmptyParts)) {
        if (std::none_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        phrases.append(u'"' + word.replace(u'"', QLatin1String("\"\"")) + u'"');
    }
    // Input of blanks or punctuation alone leaves no phrase and gives an empty string.
    if (phrases.isEmpty())
        return {};
    phrases.last() += u'*';
    return phrases.join(u' ');
}

// Example: days 30 gives the UTC moment 30 days before now.
QDateTime retentionCutoff(const QDateTime& now, int days) {
    if (days <= 0)
        return {};
    return now.toUTC().addDays(-days);
}

QString sensesToJson(const QList<WordSense>& senses) {
    // A list with no senses is stored as an empty string rather than "[]", and sensesFromJson
    // reads an empty string back as no senses.
    if (senses.isEmpty())
        return {};
    QJsonArray list;
    for (const WordSense& sense : senses)
        list.append(QJsonArray{sense.partOfSpeech, QJsonArray::fromStringList(sense.alternatives)});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QList<WordSense> sensesFromJson(const QString& json) {
    QList<WordSense> senses;
    if (json.isEmpty())
        return senses;
    // Malformed JSON, or a document that is not an array, gives an empty array here, so the loop
    // adds nothing.
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    for (const QJsonValue& item : document.array()) {
        const QJsonArray pair = item.toArray();
        // Items other than a [string, array] pair are skipped one by one; alternatives that are
        // not strings become empty strings through toString.
        if (pair.size() != 2 || !pair.at(0).isString() || !pair.at(1).isArray())
            continue;
        WordSense sense{pair.at(0).toString(), {}};
        for (const QJsonValue& alternative : pair.at(1).toArray())
            sense.alternatives.append(alternative.toString());
        senses.append(sense);
    }
    return senses;
}

// Example: noun with casa and vivienda, then verb with none, gives "noun: casa, vivienda; verb:".
// A sense without alternatives ends at its colon, which sensesFromText reads back as an empty
// list.
QString sensesToText(const QList<WordSense>& senses) {
    QStringList lines;
    for (const WordSense& sense : senses) {
        QStringList alternatives;
        for (const QString& alternative : sense.alternatives)
            alternatives.append(escapedPart(alternative));
        lines.append(escapedPart(sense.partOfSpeech) + u':' +
                     (alternatives.isEmpty() ? QString() : u' ' + alternatives.join(QLatin1String(", "))));
    }
    return lines.join(QLatin1String("; "));
}

// Parses sensesToText's form in one pass. Text before an unescaped colon is the part of speech,
// commas then end alternatives, and a semicolon ends the sense. A backslash takes the next
// character literally, and one blank after each separator is dropped.
QList<WordSense> sensesFromText(const QString& text) {
    QList<WordSense> senses;
    WordSense sense;
    QString part;
    bool inAlternatives = false;
    bool hasAlternatives = false;
    bool skipBlank = false;
    // Text seen with no colon becomes the part of speech; after a colon the pending part is added
    // only when something other than a semicolon followed the colon, so "verb:" yields no
    // alternatives while "verb: x" yields one.
    auto finishSense = [&] {
        if (!inAlternatives)
            sense.partOfSpeech = part;
        else if (hasAlternatives)
            sense.alternatives.append(part);
        senses.append(sense);
        sense = WordSense();
        part.clear();
        inAlternatives = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (std::exchange(skipBlank, false) && c == u' ')
            continue;
        // A trailing backslash with nothing after it falls through to the last branch and is kept
        // as text.
        if (c == u'\\' && i + 1 < text.size()) {
            part += text.at(++i);
        } else if (c == u':' && !inAlternatives) {
            sense.partOfSpeech = std::exchange(part, QString());
            inAlternatives = true;
            // Example: in "noun:; verb: a" the first colon is followed by a semicolon, so noun
            // gets no alternatives; in "noun: a" it is followed by a blank, and the final part a
            // is added.
            hasAlternatives = i + 1 < text.size() && text.at(i + 1) != u';';
            skipBlank = true;
        } else if (c == u',' && inAlternatives) {
            sense.alternatives.append(std::exchange(part, QString()));
            skipBlank = true;
        } else if (c == u';') {
            finishSense();
            skipBlank = true;
        } else {
            part += c;
        }
    }
    // An empty text gives no senses; any other text ends its last sense here, since the writer
    // puts no semicolon after it.
    if (!text.isEmpty())
        finishSense();
    return senses;
}

// Every value other than EnglishToSpanish is written as es-en.
QString directionCode(HistoryDirection direction) {
    return direction == HistoryDirection::EnglishToSpanish ? QStringLiteral("en-es")
                                                           : QStringLiteral("es-en");
}

std::optional<HistoryDirection> directionOfCode(const QString& code) {
    if (code == QLatin1String("en-es"))
        return HistoryDirection::EnglishToSpanish;
    if (code == QLatin1String("es-en"))
        return HistoryDirection::SpanishToEnglish;
    return std::nullopt;
}

QString engineCode(HistoryEngine engine) {
    // Any engine other than Offline and Libre is written as web.
    switch (engine) {
    case HistoryEngine::Offline:
        return QStringLiteral("offline");
    case HistoryEngine::Libre:
        return QStringLiteral("libre");
    default:
        return QStringLiteral("web");
    }
}

std::optional<HistoryEngine> engineOfCode(const QString& code) {
    // Codes are matched through engineCode, so reading and writing use the same strings; an
    // unknown code gives nullopt, which makes fromCsv skip the record.
    for (const HistoryEngine engine : {HistoryEngine::Web, HistoryEngine::Offline, HistoryEngine::Libre}) {
        if (code == engineCode(engine))
            return engine;
    }
    return std::nullopt;
}

QString csvField(const QString& text) {
    // A field with no quote, comma or line break is written bare; any other is quoted with its
    // inner quotes doubled, e.g. say "hi" becomes "say ""hi""".
    if (!text.contains(u'"') && !text.contains(u',') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    return u'"' + quoted.replace(u'"', QLatin1String("\"\"")) + u'"';
}

// Example: the text a,"b,""c""" followed by CRLF gives one record with the fields a and b,"c".
QList<QStringList> csvRecords(QStringView text) {
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool inQuotes = false;
    bool quotedField = false;
    auto endRecord = [&] {
        record.append(field);
        records.append(record);
        record.clear();
        field.clear();
        quotedField = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c != u'"')
                field += c;
            else if (i + 1 < text.size() && text.at(i + 1) == u'"')
                field += u'"', ++i;
            else
                inQuotes = false;
        } else if (c == u'"' && field.isEmpty() && !quotedField) {
            // A quote opens a quoted section only at the start of a field that has not been quoted
            // yet; a quote anywhere else in an unquoted field is kept as text.
            inQuotes = quotedField = true;
        } else if (c == u',') {
            record.append(field);
            field.clear();
            quotedField = false;
        } else if (c == u'\r' || c == u'\n') {
            // CRLF counts as one record end, so those line ends give no empty records; a lone CR
            // or LF also ends a record.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRecord();
        } else {
            field += c;
        }
    }
    // A final record without a line end is kept. A text that ends in a line break adds no empty
    // record, while a lone trailing "" still counts as a field.
    if (!field.isEmpty() || !record.isEmpty() || quotedField)
        endRecord();
    return records;
}

QByteArray toCsv(const QList<HistoryEntry>& entries) {
    // Every record ends in CRLF, the header and the last record included.
    QString out = CsvHeader.join(u',') + QLatin1String("\r\n");
    for (const HistoryEntry& e : entries) {
        // Fields follow CsvHeader's order; the flags are 1 or 0, and the senses are written in
        // sensesToText's escaped form.
        const QStringList fields = {isoTime(e.time),
                                    directionCode(e.direction),
                                    engineCode(e.engine),
                                    e.fallback ? QStringLiteral("1") : QStringLiteral("0"),
                                    e.favourite ? QStringLiteral("1") : QStringLiteral("0"),
                                    e.source,
                                    e.result,
                                    sensesToText(e.senses)};
        for (qsizetype i = 0; i < fields.size(); ++i)
            out += (i ? QStringLiteral(",") : QString()) + csvField(fields.at(i));
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

std::optional<QList<HistoryEntry>> fromCsv(const QByteArray& file) {
    // A leading byte-order mark is dropped before parsing so that the header can match exactly.
    QString text = QString::fromUtf8(file);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    const QList<QStringList> records = csvRecords(text);
    // Only a first record equal to CsvHeader, with the same fields in the same order, makes this a
    // CSV export; anything else gives nullopt rather than an empty list.
    if (records.isEmpty() || records.first() != CsvHeader)
        return std::nullopt;
    QList<HistoryEntry> entries;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& f = records.at(r);
        // A record with the wrong field count, such as an empty line, or with an unknown direction
        // or engine code is skipped; the index reads below rely on this size test.
        const auto direction = f.size() == CsvHeader.size() ? directionOfCode(f.at(1)) : std::nullopt;
        const auto engine = f.size() == CsvHeader.size() ? engineOfCode(f.at(2)) : std::nullopt;
        if (!direction || !engine)
            continue;
        HistoryEntry e;
        e.time = QDateTime::fromString(f.at(0), Qt::ISODateWithMs).toUTC();
        e.direction = *direction;
        e.engine = *engine;
        // Only the exact text 1 sets a flag; any other value reads as false.
        e.fallback = f.at(3) == QLatin1String("1");
        e.favourite = f.at(4) == QLatin1String("1");
        e.source = f.at(5);
        e.result = f.at(6);
        e.senses = sensesFromText(f.at(7));
        entries.append(e);
    }
    return entries;
}

// Example: "a", then a newline, then "<b>" gives a<br>&lt;b&gt;. A tab and the other control
// characters below 32, and 127, become decimal references such as &#9;, so a field never holds a
// raw tab or newline that would break toAnki's line and column layout.
QString ankiField(const QString& text) {
    QString out;
    // An extra eighth of room is reserved for the longer escapes.
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\n':
            out += AnkiLine;
            break;
        default:
            if (c.unicode() < 32 || c.unicode() == 127)
                out += QLatin1String("&#") + QString::number(c.unicode()) + u';';
            else
                out += c;
        }
    }
    return out;
}

// The length of the line break (<br>, <br/>, <br />, any case) at the start of `html`; 0 when
// it starts with none.
qsizetype lineBreakLength(QStringView html) {
    // Example: "<br>" gives 4, "<BR />" gives 6 and "<bra>" gives 0; only blanks are allowed
    // between br and the optional slash.
    if (!html.startsWith(QLatin1String("<br"), Qt::CaseInsensitive))
        return 0;
    qsizetype i = 3;
    while (i < html.size() && html.at(i) == u' ')
        ++i;
    if (i < html.size() && html.at(i) == u'/')
        ++i;
    return i < html.size() && html.at(i) == u'>' ? i + 1 : 0;
}

// Reverses ankiField: each <br> form becomes a newline and each decodable reference becomes its
// character, while a < or & that starts neither is kept as text.
QString ankiText(QStringView field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c == u'<') {
            // Skips the rest of the tag; the loop's own increment takes its last character.
            if (const qsizetype length = lineBreakLength(field.sliced(i))) {
                out += u'\n';
                i += length - 1;
                continue;
            }
        } else if (c == u'&') {
            const qsizetype end = field.indexOf(u';', i);
            // The semicolon must come within ten characters and leave a non-empty name, so a lone
            // & far from any ; is copied as it is.
            if (end > i + 1 && end - i <= 10) {
                const QString decoded = decodedReference(field.sliced(i + 1, end - i - 1));
                if (!decoded.isEmpty()) {
                    out += decoded;
                    i = end;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

QByteArray toAnki(const QList<HistoryEntry>& entries) {
    // These header lines tell the importer the separator, that the fields are HTML, and that the
    // third column holds tags.
    QString out = QStringLiteral("#separator:tab\n#html:true\n#tags column:3\n");
    for (const HistoryEntry& e : entries) {
        QString back = ankiField(e.result);
        if (!e.senses.isEmpty()) {
            QStringList lines;
            for (const WordSense& sense : e.senses) {
                QStringList alternatives;
                for (const QString& alternative : sense.alternatives)
                    alternatives.append(ankiPart(alternative));
                lines.append(
                    ankiPart(sense.partOfSpeech) + u':' +
                    (alternatives.isEmpty() ? QString() : u' ' + alternatives.join(QLatin1String(", "))));
            }
            // Each sense line goes through ankiPart, so its own commas, colons and newlines cannot
            // be taken for the separators fromAnki splits on.
            back += AnkiSenses + lines.join(AnkiLine);
        }
        // A line that starts with "#" would be read as a header line.
        QString front = ankiField(e.source);
        // Only the first character needs replacing, since ankiField has already escaped any tab or
        // newline.
        if (front.startsWith(u'#'))
            front.replace(0, 1, QLatin1String("&#35;"));
        // The tags column holds a fixed tag, the direction code and the engine code, separated by
        // blanks; fromAnki reads the codes back and ignores the fixed tag.
        out += front + u'\t' + back + u'\t' + QLatin1String("parlivo ") + directionCode(e.direction) + u' ' +
               engineCode(e.engine) + u'\n';
    }
    return out.toUtf8();
}

std::optional<QList<HistoryEntry>> fromAnki(const QByteArray& file) {
    QString text = QString::fromUtf8(file);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    // Lines are split on LF, and each loses a trailing CR, so LF and CRLF files read the same.
    const QStringList lines = text.split(u'\n');
    QList<HistoryEntry> entries;
    bool tabs = true;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'#')) {
            // A separator header other than tab stops every later data line from being read, which
            // gives an empty list rather than nullopt; other header lines are ignored.
            if (line.startsWith(QLatin1String("#separator:")))
                tabs = line.sliced(11).compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0 ||
                       line.sliced(11) == QLatin1String("\t");
            continue;
        }
        const QStringList fields = line.split(u'\t');
        // Empty lines, and lines without at least a front and a back, are skipped.
        if (!tabs || fields.size() < 2 || line.isEmpty())
            continue;
        HistoryEntry e;
        // Imported cards are marked as favourites, and the time is not set here.
        e.favourite = true;
        e.source = ankiText(fields.at(0));
        const QString back = fields.at(1);
        // The case-insensitive search finds the first <hr> in any case; everything before it is
        // the result, and everything after it is the sense lines.
        const qsizetype senses = back.indexOf(AnkiSenses, 0, Qt::CaseInsensitive);
        e.result = ankiText(QStringView(back).first(senses < 0 ? back.size() : senses));
        if (senses >= 0) {
            // Each sense line splits at its first colon into part of speech and alternatives. One
            // blank after the colon is dropped, and the alternatives split on ", ", which
            // ankiPart's escaping keeps out of the parts themselves.
            for (const QString& senseLine : back.sliced(senses + AnkiSenses.size()).split(AnkiLine)) {
                const qsizetype colon = senseLine.indexOf(u':');
                WordSense sense{ankiText(QStringView(senseLine).first(colon < 0 ? senseLine.size() : colon)),
                                {}};
                if (colon >= 0 && colon + 1 < senseLine.size()) {
                    QString rest = senseLine.sliced(colon + 1);
                    if (rest.startsWith(u' '))
                        rest.remove(0, 1);
                    for (const QString& alternative : rest.split(QLatin1String(", ")))
                        sense.alternatives.append(ankiText(alternative));
                }
                e.senses.append(sense);
            }
        }
        // Each tag is tried first as a direction code and then as an engine code; unknown tags are
        // ignored, and a missing tag leaves that field unset here.
        const QStringList tags = fields.size() > 2 ? fields.at(2).split(u' ') : QStringList();
        for (const QString& tag : tags) {
            if (const auto direction = directionOfCode(tag))
                e.direction = *direction;
            else if (const auto engine = engineOfCode(tag))
                e.engine = *engine;
        }
        entries.append(e);
    }
    return entries;
}

QByteArray exportAs(ExportFormat format, const QList<HistoryEntry>& entries) {
    // Any format other than Csv is written with toAnki.
    return format == ExportFormat::Csv ? toCsv(entries) : toAnki(entries);
}

std::optional<QList<HistoryEntry>> parseExport(const QByteArray& file) {
    // Only the first 64 bytes are inspected, and a leading byte-order mark is skipped so that a
    // file starting with one is still recognised.
    QByteArray start = file.left(64);
    if (start.startsWith("\xef\xbb\xbf"))
        start.remove(0, 3);
    // This check looks only at the start of the header; fromCsv then requires the whole header and
    // may still return nullopt.
    if (start.startsWith("time,direction,"))
        return fromCsv(file);
    if (start.startsWith("#separator:") || start.startsWith("#html:"))
        return fromAnki(file);
    return std::nullopt;
}

} // namespace HistoryFormats
