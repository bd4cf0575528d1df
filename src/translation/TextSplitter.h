#pragma once

#include "translation/TranslationEngine.h"

#include <QList>
#include <QString>
#include <QStringView>

// Long texts go to the web service in several requests. A part is kept to at most 6,000 bytes of
// form-encoded text: the service's own page takes 5,000 characters, which for English is about
// that many encoded bytes, and with the rest of the URL the request line stays under the 8 KiB
// that common web servers and proxies accept by default. A text that fits goes out whole.
inline constexpr qsizetype MaxEncodedPart = 6000;

struct TextPart {
    QString text;
    QString separator; // the white space that followed it in the source; empty for the last
    bool operator==(const TextPart&) const = default;
};

// What a part's limit counts.
enum class PartMeasure {
    RequestBytes, // the web service's request text: line feeds as CR LF, UTF-8, form-encoded
    Characters,   // Unicode characters (code points), as a LibreTranslate server counts them
    Utf8Bytes,    // bytes of UTF-8
};

// The length of `text` in a request: line feeds sent as CR LF, UTF-8, form-encoded.
qsizetype EncodedLength(QStringView text);

// The length of `text` in `measure`.
qsizetype MeasuredLength(QStringView text, PartMeasure measure);

// Splits `text` into parts that each fit in `limit` (counted in `measure`), cutting at line breaks
// first, then after sentences, then between words, and inside a word only when nothing else fits,
// there between characters as the reader sees them (a letter and its combining marks, a surrogate
// pair, stay together unless one such character alone is over the limit). Parts are packed
// greedily, so there are as few as the cuts allow. Joining each part with its separator gives the
// text back.
QList<TextPart> SplitForRequests(const QString& text, qsizetype limit = MaxEncodedPart,
                                 PartMeasure measure = PartMeasure::RequestBytes);

// The translations of the parts, in order, joined as the source was: "\n" for each line break
// of a separator, a blank for a separator without one.
QString JoinTranslations(const QList<TextPart>& parts, const QStringList& translations);

// `error` with what a long text had done when it failed: the translations of the parts done,
// joined, and the source text of the rest (TranslationError::partial and ::remaining). Nothing
// for a cancel or when no part was done.
TranslationError WithPartsDone(const TranslationError& error, const QList<TextPart>& parts,
                               const QStringList& translations);
