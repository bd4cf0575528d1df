#pragma once

#include "history/HistoryEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The history's pure rules: which texts it keeps, how a search becomes an FTS5 query, how the
// dictionary entries are stored, and the two export formats.
namespace HistoryFormats {

// Longest source, and longest result, the history keeps (characters): a longer translation is
// not stored (the window says so with HistoryMessages::TooLong), so that a 20 MB text costs the
// history nothing.
inline constexpr qsizetype MaxTextLength = 1024 * 1024;
bool fitsInHistory(const HistoryEntry& entry);

// The text as the engines get it: blanks, tabs, line breaks and every other character up to code
// 32 at either end removed. History answers match this text exactly.
QString sourceText(const QString& text);
// A stable 64-bit hash (FNV-1a over the UTF-16 code units), the index of exact lookups.
qint64 sourceHash(QStringView text);

// The FTS5 MATCH expression for what the user typed: each blank-separated word that holds a
// letter or digit becomes a quoted phrase (quotes doubled), the last one a prefix ("canci"*), all
// of them required. Operators, quotes, stars and parentheses are only text. Empty when nothing
// is left to search for.
QString ftsMatch(const QString& typed);

// The moment before which entries are forgotten when they are kept `days` days; invalid (keep
// everything) when days is 0 or less.
QDateTime retentionCutoff(const QDateTime& now, int days);

// Dictionary entries as the database stores them (compact JSON: [["noun",["casa","vivienda"]]]);
// anything unreadable gives none.
QString sensesToJson(const QList<WordSense>& senses);
QList<WordSense> sensesFromJson(const QString& json);
// Dictionary entries as people read them: "noun: casa, vivienda; verb: alojar", a "\" before any
// ";", ",", ":" or "\" that is text, and before a leading blank.
QString sensesToText(const QList<WordSense>& senses);
QList<WordSense> sensesFromText(const QString& text);

QString directionCode(HistoryDirection direction); // "en-es", "es-en"
std::optional<HistoryDirection> directionOfCode(const QString& code);
QString engineCode(HistoryEngine engine); // "web", "offline", "libre"
std::optional<HistoryEngine> engineOfCode(const QString& code);

enum class ExportFormat {
    // RFC 4180: a header line "time,direction,engine,fallback,favourite,source,result,entries",
    // CRLF after each record, fields with a quote, comma or line break in quotes (quotes doubled).
    Csv,
    // Anki's text import: "#separator:tab", "#html:true", "#tags column:3" header lines, then
    // front (source) TAB back (result, and after <hr> the dictionary entries one per line) TAB
    // tags ("parlivo en-es web"). Fields are HTML: line breaks are <br>, and &, <, >, quotes, tabs
    // and other control characters are character references.
    Anki,
};

// UTF-8, no byte-order mark.
QByteArray toCsv(const QList<HistoryEntry>& entries);
QByteArray toAnki(const QList<HistoryEntry>& entries);
QByteArray exportAs(ExportFormat format, const QList<HistoryEntry>& entries);

// The entries of a file in either format (told apart by its first line); nullopt when it is
// neither. Records that cannot be read (a missing field, an unknown direction) are left out.
// Anki's entries are favourites (a word list) stored at the time of the import.
std::optional<QList<HistoryEntry>> fromCsv(const QByteArray& file);
std::optional<QList<HistoryEntry>> fromAnki(const QByteArray& file);
std::optional<QList<HistoryEntry>> parseExport(const QByteArray& file);

// One CSV field as written, and the records of a CSV text (quoted fields may span lines).
QString csvField(const QString& text);
QList<QStringList> csvRecords(QStringView text);
// A text as an HTML field of the Anki file, and back (<br> and character references).
QString ankiField(const QString& text);
QString ankiText(QStringView field);

} // namespace HistoryFormats
