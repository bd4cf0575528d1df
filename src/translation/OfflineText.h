#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The text rules of the offline engine. Plain text in, plain text out: each non-blank line of the
// source is a paragraph of its own (Apertium reorders words across plain line breaks), and the
// translated paragraphs come back in their lines' places with each line's white space.
//
// The text goes to Apertium in its stream format, made here rather than by a deformatter process:
// the characters the format reserves are escaped, and the marks Apertium gives words it could not
// handle ('*' unknown, '#' not generated, '@' not transferred) are blanks of their own when the user
// typed them, so that any of them found outside a blank in the output is Apertium's and goes.
namespace OfflineText {

// A piece of text stays under this many bytes of stream, so that no pipe between the stages fills.
inline constexpr qsizetype MaxPieceBytes = 4096;

// One unit of translation: a non-blank line without its outer white space, or a part of a line
// too long for one piece.
struct Paragraph {
    QString text;
    qsizetype line = 0; // the source line it comes from
    bool operator==(const Paragraph&) const = default;
};

// The lines of `text`: "\r\n" counts as "\n", and NUL characters are left out.
QStringList Lines(const QString& text);

// The paragraphs of the non-blank lines. A line longer than `limit` bytes of UTF-8 is cut after
// sentences (else between words) the way long texts are cut for the web service.
QList<Paragraph> Paragraphs(const QStringList& lines, qsizetype limit = MaxPieceBytes);

// The index of the first paragraph of each piece: consecutive paragraphs whose stream stays under
// `limit` bytes (a paragraph longer than that on its own).
QList<qsizetype> Pieces(const QList<Paragraph>& paragraphs, qsizetype limit = MaxPieceBytes);

// Paragraphs in Apertium's stream format, each ended by a sentence break and a line-feed blank.
QByteArray ToStream(const QStringList& paragraphs);

// The paragraphs of a translated stream, as text: escapes undone, the blanks that hold text put
// back, Apertium's marks and the sentence breaks ToStream added taken out. Nothing when the stream
// holds text after its last paragraph or ends inside a blank.
std::optional<QStringList> FromStream(const QByteArray& stream);

// A translated paragraph with the inverted marks of its target language: in Spanish a sentence
// that ends in '?' or '!' and has no '¿' or '¡' of its own gets one at its start; English keeps none.
QString InvertedMarks(const QString& paragraph, bool spanish);

// The translation of `lines` from the translations of their paragraphs, "\n" between lines: each
// line's paragraphs joined by a blank, with the white space the line has before and after its
// text; blank lines stay empty.
QString Assemble(const QStringList& lines, const QList<Paragraph>& paragraphs,
                 const QStringList& translations);

} // namespace OfflineText
