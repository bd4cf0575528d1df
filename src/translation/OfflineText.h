#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The text rules of the offline engine. A text goes to Apertium as the stream Apertium's own plain
// text deformatter makes of it and comes back through the rules of its reformatter, so that a text
// translated here reads exactly as one `apertium -u` run over it: line breaks, indentation and
// blank lines are blanks of the stream, and the sentences run on across the lines they are wrapped
// on. The pair's generator runs without marks on the words it could not handle.
namespace OfflineText {

// A piece of stream stays about this many characters long: enough pieces of a long text are in
// the pipeline at once to keep all its stages at work.
inline constexpr qsizetype MaxPieceChars = 4096;

// The stream of `text`: the characters the format reserves escaped, every run of blanks other than
// one space in a blank of its own ('~', the post-generator's mark, goes with the blanks), and a
// sentence end that is not text (".[]") before each paragraph break (a blank holding an empty line)
// and at the end of the text.
QString Deformat(QStringView text);

// The stream of `text` cut into pieces of at most about `limit` characters each: after a
// paragraph break where there is one, else after a sentence end, else after a blank. Joined, the
// pieces are Deformat(text).
QList<QByteArray> StreamPieces(QStringView text, qsizetype limit = MaxPieceChars);

// The text of a translated stream: blanks give their content, escapes their character, the
// sentence ends Deformat added go (a '.' just before an empty blank, and the empty blank), and NUL
// characters are left out.
QString Reformat(QStringView stream);

// Paragraphs in the stream format for a dictionary lookup: each ended by a sentence break and a
// line-feed blank; the marks '*', '#' and '@' the user typed go as blanks of their own.
QByteArray ToStream(const QStringList& paragraphs);

// A translation with the inverted marks of its target language: in Spanish a question or
// exclamation with no '¿' or '¡' of its own gets one at the start of its clause (after the
// sentence before it, or after the last ':' or ';' inside its sentence). English text is left as
// it is.
QString InvertedMarks(const QString& text, bool spanish);

} // namespace OfflineText
