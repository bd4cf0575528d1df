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

// The length of `text` in a request: line feeds sent as CR LF, UTF-8, form-encoded.
qsizetype EncodedLength(QStringView text);

// Splits `text` into parts that each fit in `limit` encoded bytes, cutting at line breaks first,
// then after sentences, then between words, and inside a word only when nothing else fits.
// Parts are packed greedily, so there are as few as the cuts allow. Joining each part with its
// separator gives the text back.
QList<TextPart> SplitForRequests(const QString& text, qsizetype limit = MaxEncodedPart);

// The translations of the parts, in order, joined as the source was: "\n" for each line break
// of a separator, a blank for a separator without one.
QString JoinTranslations(const QList<TextPart>& parts, const QStringList& translations);

// `error` with what a long text had done when it failed: the translations of the parts done,
// joined, and the source text of the rest (TranslationError::partial and ::remaining). Nothing
// for a cancel or when no part was done.
TranslationError WithPartsDone(const TranslationError& error, const QList<TextPart>& parts,
                               const QStringList& translations);
