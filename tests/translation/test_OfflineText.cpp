/*
 * Tests the text helpers of the offline translation path: cutting a text into stream pieces under
 * a size limit, the whole stream (Deformat), turning a returned stream back into text (Reformat),
 * the lookup stream, and adding Spanish opening marks. The first test requires the pieces, joined,
 * to equal Deformat's stream, so StreamPieces and Deformat must change together.
 */
#include "translation/OfflineText.h"

#include <gtest/gtest.h>

namespace {

// Decodes the rows' literals as UTF-8, so escaped bytes such as \xc3\xb3 become one accented
// letter.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Pieces join into the text's stream and end after paragraph breaks, else after sentence ends,
// else after blanks; a word longer than a piece goes whole.
TEST(OfflineText, PiecesEndAfterParagraphsThenSentencesThenBlanks) {
    // In the expected pieces, the stream adds '.[]' after each sentence and wraps a paragraph
    // break in brackets. With limit 16 the first text is cut right after its paragraph break. An
    // empty text still gives one piece, '.[]'.
    const struct {
        const char* text;
        qsizetype limit;
        QList<QByteArray> pieces;
    } rows[] = {
        {"One two.\n\nThree four.", 100, {"One two..[][\n\n]Three four..[]"}},
        {"One two.\n\nThree four.", 16, {"One two..[][\n\n]", "Three four..[]"}},
        {"One. Two three four\n\nFive", 22, {"One. ", "Two three four.[][\n\n]", "Five.[]"}},
        {"One two three four five", 10, {"One two ", "three ", "four ", "five.[]"}},
        {"Averyveryverylongword and more", 5, {"Averyveryverylongword ", "and ", "more.[]"}},
        {"", 10, {".[]"}},
    };
    for (const auto& row : rows) {
        const QList<QByteArray> pieces = OfflineText::StreamPieces(u8(row.text), row.limit);
        EXPECT_EQ(pieces, row.pieces) << row.text;
        // Joining must give Deformat's whole stream, so a cut can neither drop nor repeat a byte.
        EXPECT_EQ(QString::fromUtf8(pieces.join()), OfflineText::Deformat(u8(row.text))) << row.text;
    }
}

// Per the rows, Reformat removes the added '.[]' and the empty '[]', keeps the contents of other
// brackets, and drops the backslash of escapes. Doubled brackets lose only their bracket
// characters.
TEST(OfflineText, ReformatTakesOutTheAddedSentenceEndsAndNul) {
    const struct {
        const char* stream;
        const char* text;
    } rows[] = {
        {"Hola..[][\n\n]Adi\xc3\xb3s.[]", "Hola.\n\nAdi\xc3\xb3s"},
        {"Es \\[grande\\] \\\\ y \\<b\\>?.[]", "Es [grande] \\ y <b>?"},
        {"Hola [[t:b:xyz]]mundo[[/]].[]", "Hola t:b:xyzmundo/"},
        {"a.[ ] b. []", "a.  b. "},
    };
    for (const auto& row : rows)
        EXPECT_EQ(OfflineText::Reformat(u8(row.stream)), u8(row.text)) << row.stream;
    // The explicit length of 6 keeps the embedded NUL; the expected "xy" shows the NUL and the
    // final '.[]' both removed.
    EXPECT_EQ(OfflineText::Reformat(QString::fromUtf16(u"x\0y.[]", 6)), QStringLiteral("xy"));
}

// The dictionary's stream: the user's '*', '#', '@' and '~' go as blanks of their own.
TEST(OfflineText, LookupStreamSendsMarksAsBlanks) {
    // Square brackets are escaped with a backslash, and each list element ends with '.[][\n]'.
    EXPECT_EQ(OfflineText::ToStream({u8("C# 5*3 @me ~x [y]")}),
              QByteArray("C[#] 5[*]3 [@]me [~]x \\[y\\].[][\n]"));
    EXPECT_EQ(OfflineText::ToStream({"One", "Two"}), QByteArray("One.[][\n]Two.[][\n]"));
}

// The rows show where the opening mark goes: at a sentence start, after ':' or ';', inside an
// opening quote or parenthesis, or after leading blanks. No mark is added when one is there
// already, when the clause is empty, after an abbreviation's dot, or inside a token such as
// "a.php?x=1".
TEST(OfflineText, SpanishQuestionsAndExclamationsGetTheirOpeningMarks) {
    const struct {
        const char* in;
        const char* out;
    } spanish[] = {
        {"Es grande la casa?", "¿Es grande la casa?"},
        {"Hola! C\xc3\xb3mo est\xc3\xa1s?", "¡Hola! ¿C\xc3\xb3mo est\xc3\xa1s?"},
        {"¿Es grande?", "¿Es grande?"},
        {" Pidi\xc3\xb3: d\xc3\xb3nde es?", " Pidi\xc3\xb3: ¿d\xc3\xb3nde es?"},
        {"Lo s\xc3\xa9; pero cu\xc3\xa1ndo viene?", "Lo s\xc3\xa9; ¿pero cu\xc3\xa1ndo viene?"},
        {"Uno: dos. Tres: y cuatro?", "Uno: dos. Tres: ¿y cuatro?"},
        {"Dijo: ¿qu\xc3\xa9?", "Dijo: ¿qu\xc3\xa9?"},
        {"Dijo: ?", "Dijo: ?"},
        {"\"Es grande?\" pregunt\xc3\xb3.", "\"¿Es grande?\" pregunt\xc3\xb3."},
        {"(Es grande?)", "(¿Es grande?)"},
        {"Qu\xc3\xa9?!", "¡¿Qu\xc3\xa9?!"},
        {"Es p. ej. grande?", "¿Es p. ej. grande?"},
        {"Espera... Qu\xc3\xa9?", "Espera... ¿Qu\xc3\xa9?"},
        {"La casa\nes grande.\n\n  Es nueva?", "La casa\nes grande.\n\n  ¿Es nueva?"},
        {"La casa es grande. El perro come.", "La casa es grande. El perro come."},
        {"Ve a a.php?x=1 ahora", "Ve a a.php?x=1 ahora"},
        {"Sin final?  ", "¿Sin final?  "},
        {"? !!! ...", "? !!! ..."},
        {"", ""},
    };
    for (const auto& row : spanish)
        EXPECT_EQ(OfflineText::InvertedMarks(u8(row.in), true), u8(row.out)) << row.in;
    // With false the text comes back unchanged.
    EXPECT_EQ(OfflineText::InvertedMarks(u8("Is it big? Yes!"), false), u8("Is it big? Yes!"));
}

} // namespace
