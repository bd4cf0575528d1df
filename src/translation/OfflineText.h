#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text rules of the offline engine. Apertium's HTML mode keeps each "<p>" a unit of its own
// (it reorders words across plain line breaks), so every non-blank line of the source goes in as
// one HTML-escaped paragraph, and the paragraphs come back in order.
namespace OfflineText {

// The source lines as Apertium's input: one "<p>…</p>" line per non-blank line.
QByteArray Input(const QStringList& lines);

// Apertium's output as a translation ("\n" between lines): each translated paragraph in the
// place of its source line, with the white space that line has before and after its text, and blank lines
// where the source had them. False when the output does not hold one paragraph per line sent.
bool Output(const QByteArray& html, const QStringList& lines, QString* translation);

// The HTML character references in `text` decoded: the named ones Apertium writes and numeric
// ones; anything else stays as it is.
QString DecodeEntities(const QString& text);

// Does the output of `apertium -l` list `mode` (such as "eng-spa")?
bool ListsMode(const QByteArray& listing, const QString& mode);

} // namespace OfflineText
