#include "translation/OfflineText.h"

#include <gtest/gtest.h>

namespace {

using OfflineText::Paragraph;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

TEST(OfflineText, LinesLeaveOutNulAndCarriageReturnsBeforeLineFeeds) {
    EXPECT_EQ(OfflineText::Lines(QStringLiteral("a\r\nb\n\nc\rd")), QStringList({"a", "b", "", "c\rd"}));
    EXPECT_EQ(OfflineText::Lines(QString::fromUtf16(u"The house\0 is big.", 18)),
              QStringList({"The house is big."}));
    EXPECT_EQ(OfflineText::Lines(QString()), QStringList({""}));
}

TEST(OfflineText, EachNonBlankLineIsAParagraphAndLongLinesAreCutAfterSentences) {
    EXPECT_EQ(OfflineText::Paragraphs({"  Hello.  ", "", " \t", "Bye"}),
              QList<Paragraph>({{"Hello.", 0}, {"Bye", 3}}));
    const QString sentence = QStringLiteral("The house is big. "); // 18 characters
    const QList<Paragraph> cut = OfflineText::Paragraphs({"x", sentence.repeated(4).trimmed()}, 40);
    ASSERT_EQ(cut.size(), 3);
    EXPECT_EQ(cut[0], (Paragraph{"x", 0}));
    EXPECT_EQ(cut[1], (Paragraph{"The house is big. The house is big.", 1}));
    EXPECT_EQ(cut[2], (Paragraph{"The house is big. The house is big.", 1}));
}

TEST(OfflineText, PiecesKeepConsecutiveParagraphsUnderTheLimit) {
    QList<Paragraph> paragraphs;
    for (int i = 0; i < 5; ++i)
        paragraphs.append({QString(10, u'a'), i}); // 16 bytes of stream each
    EXPECT_EQ(OfflineText::Pieces(paragraphs, 40), QList<qsizetype>({0, 2, 4}));
    EXPECT_EQ(OfflineText::Pieces(paragraphs, 8), QList<qsizetype>({0, 1, 2, 3, 4})) << "each alone";
    EXPECT_EQ(OfflineText::Pieces(paragraphs), QList<qsizetype>({0}));
    EXPECT_EQ(OfflineText::Pieces({}), QList<qsizetype>());
}

TEST(OfflineText, StreamEscapesReservedCharactersAndSendsMarksAsBlanks) {
    const struct {
        const char* paragraph;
        const char* stream;
    } rows[] = {
        {"Hello.", "Hello..[][\n]"},
        {"a<b & \"c\" <br>", "a\\<b & \"c\" \\<br\\>.[][\n]"},
        {"[x] ^y$ /z {w} \\v", "\\[x\\] \\^y\\$ \\/z \\{w\\} \\\\v.[][\n]"},
        {"C# 5*3 @me ~x **bold**", "C[#] 5[*]3 [@]me [~]x [**]bold[**].[][\n]"},
        {"a\xc3\xb1o", "a\xc3\xb1o.[][\n]"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(OfflineText::ToStream({u8(row.paragraph)}), QByteArray(row.stream)) << row.paragraph;
    EXPECT_EQ(OfflineText::ToStream({"One", "Two"}), QByteArray("One.[][\n]Two.[][\n]"));
}

TEST(OfflineText, StreamComesBackAsTheTextThatWentIn) {
    const QStringList paragraphs{"Hello.",
                                 "Is it big?",
                                 "a<b & \"c\" <br> &lt;",
                                 "[x] ^y$ /z {w} \\v",
                                 "C# 5*3 @me ~x **bold**",
                                 "a\xc3\xb1o \xe2\x82\xac",
                                 "No full stop"};
    for (const QString& paragraph : paragraphs) {
        const std::optional<QStringList> back = OfflineText::FromStream(OfflineText::ToStream({paragraph}));
        ASSERT_TRUE(back) << paragraph.toStdString();
        EXPECT_EQ(*back, QStringList({paragraph}));
    }
    EXPECT_EQ(OfflineText::FromStream(OfflineText::ToStream(paragraphs)), paragraphs);
}

// Apertium's marks on words it could not handle go; the word itself stays (for '#', the lemma the
// generator wrote). The user's own '*', '#' and '@' come back in their blanks.
TEST(OfflineText, MarksOfWordsApertiumCouldNotHandleGo) {
    const struct {
        const char* stream;
        const char* text;
    } rows[] = {
        {"Tengo un *zzqx..[][\n]", "Tengo un zzqx."},               // unknown word
        {"El perro #comer mucho..[][\n]", "El perro comer mucho."}, // not generated: the lemma
        {"Escribe a \\@dog..[][\n]", "Escribe a dog."},             // not transferred
        {"Escribe a @dog..[][\n]", "Escribe a dog."},
        {"*Blorp #ir \\@gato ~de..[][\n]", "Blorp ir gato de."},
        {"Escribe a [@]*maria [*]ahora[*] sobre C[#]..[][\n]", "Escribe a @maria *ahora* sobre C#."},
        {"[@][@]", nullptr},
        {"Es \\[grande\\] \\\\ y \\<b\\>?.[][\n]", "Es [grande] \\ y <b>?"},
        {"Hola [[t:b:xyz]]mundo.[][\n]Adi\xc3\xb3s.[][\n]", "Hola mundo\nAdi\xc3\xb3s"},
        {"  Hola  .[][\n]", "Hola"},
    };
    for (const auto& row : rows) {
        const std::optional<QStringList> text = OfflineText::FromStream(row.stream);
        if (!row.text) {
            EXPECT_FALSE(text) << row.stream;
            continue;
        }
        ASSERT_TRUE(text) << row.stream;
        EXPECT_EQ(text->join(u'\n'), u8(row.text)) << row.stream;
    }
}

TEST(OfflineText, StreamOutOfShapeIsRefused) {
    for (const char* stream : {"Hola", "Hola.[][\n]extra", "Hola [sin cerrar", "Hola.[][\n"})
        EXPECT_FALSE(OfflineText::FromStream(stream)) << stream;
    EXPECT_EQ(OfflineText::FromStream(""), QStringList());
    EXPECT_EQ(OfflineText::FromStream("Hola.[][\n]  \n"), QStringList({"Hola"})) << "white space after";
}

TEST(OfflineText, SpanishQuestionsAndExclamationsGetTheirOpeningMarks) {
    const struct {
        const char* in;
        const char* out;
    } spanish[] = {
        {"Es grande la casa?", "¿Es grande la casa?"},
        {"Hola! C\xc3\xb3mo est\xc3\xa1s?", "¡Hola! ¿C\xc3\xb3mo est\xc3\xa1s?"},
        {"¿Es grande?", "¿Es grande?"},
        {"Dijo: ¿qu\xc3\xa9?", "Dijo: ¿qu\xc3\xa9?"},
        {"\"Es grande?\" pregunt\xc3\xb3.", "\"¿Es grande?\" pregunt\xc3\xb3."},
        {"(Es grande?)", "(¿Es grande?)"},
        {"Qu\xc3\xa9?!", "¡¿Qu\xc3\xa9?!"},
        {"Es p. ej. grande?", "¿Es p. ej. grande?"},
        {"Espera... Qu\xc3\xa9?", "Espera... ¿Qu\xc3\xa9?"},
        {"La casa es grande. El perro come.", "La casa es grande. El perro come."},
        {"Ve a a.php?x=1 ahora", "Ve a a.php?x=1 ahora"},
        {"Sin final?  ", "¿Sin final?  "},
        {"? !!! ...", "? !!! ..."},
        {"", ""},
    };
    for (const auto& row : spanish)
        EXPECT_EQ(OfflineText::InvertedMarks(u8(row.in), true), u8(row.out)) << row.in;
    EXPECT_EQ(OfflineText::InvertedMarks(u8("¿Is it big? ¡Yes!"), false), u8("Is it big? Yes!"));
    EXPECT_EQ(OfflineText::InvertedMarks(u8("Is it big?"), false), u8("Is it big?"));
}

TEST(OfflineText, TranslationsComeBackInTheirLinesPlaces) {
    const QStringList lines{"Hello.  ", "", "\t  a<b  \t", "Long one. Long two."};
    const QList<Paragraph> paragraphs{{"Hello.", 0}, {"a<b", 2}, {"Long one.", 3}, {"Long two.", 3}};
    EXPECT_EQ(OfflineText::Assemble(lines, paragraphs, {"Hola.", "a<b", "Uno.", "Dos."}),
              QStringLiteral("Hola.  \n\n\t  a<b  \t\nUno. Dos."));
    EXPECT_EQ(OfflineText::Assemble({"", " "}, {}, {}), QStringLiteral("\n"));
}

} // namespace
