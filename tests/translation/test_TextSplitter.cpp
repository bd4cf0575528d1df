/*
 * Tests how a text is cut into request-sized parts and joined back after translation.
 * SplitForRequests returns TextParts, each a piece of text plus the separator that followed it.
 * Parts are measured by a PartMeasure: form-encoded request bytes, UTF-8 bytes, or characters.
 * JoinTranslations puts translated parts back together with those same separators. Local reference
 * functions recompute the encoded and measured sizes, so the splitter's own counts are checked
 * against them.
 */
#include "translation/FormEncode.h"
#include "translation/TextSplitter.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Rebuilds the source text. Each part is followed by its separator, and the last separator is
// empty.
QString joined(const QList<TextPart>& parts) {
    QString text;
    for (const TextPart& p : parts)
        text += p.text + p.separator;
    return text;
}

// Reference request size. CR LF is first folded to LF, so a CR LF is not doubled, then every LF
// becomes CR LF before form encoding. "uno\ndos\r\ntres" thus carries two CR LFs.
QByteArray encoded(const QString& text) {
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    return FormEncode(crlf.toUtf8());
}

TEST(TextSplitter, EncodedLengthIsTheLengthOfTheEncodedRequestText) {
    // Covers reserved form characters, both line-break forms, two- and three-byte UTF-8 letters,
    // and a four-byte emoji.
    for (const char* text : {"", "Hello world", "a&b=c+d~", "uno\ndos\r\ntres", "año ñandú", "中文",
                             "\xF0\x9F\x98\x80 emoji", "it's (ok)!"}) {
        const QString s = QString::fromUtf8(text);
        EXPECT_EQ(EncodedLength(s), encoded(s).size()) << text;
    }
}

// The length of a part as its reader counts it.
qsizetype measured(const QString& text, PartMeasure measure) {
    // Characters counts code points through toUcs4, so a surrogate pair counts as one and a
    // combining mark as one of its own.
    switch (measure) {
    case PartMeasure::Characters:
        return text.toUcs4().size();
    case PartMeasure::Utf8Bytes:
        return text.toUtf8().size();
    case PartMeasure::RequestBytes:
        break;
    }
    // RequestBytes breaks out of the switch to this return, the encoded size.
    return encoded(text).size();
}

struct SplitCase {
    const char* name;
    QString text;
    qsizetype limit;
    QStringList parts; // expected texts; empty: only the general properties are checked
    // Rows that name no measure are measured as encoded requests.
    PartMeasure measure = PartMeasure::RequestBytes;
};

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, PartsFitJoinBackAndCutWhereExpected) {
    const SplitCase& c = GetParam();
    const QList<TextPart> parts = SplitForRequests(c.text, c.limit, c.measure);
    // Even an empty text must give at least one part.
    ASSERT_FALSE(parts.isEmpty());
    EXPECT_EQ(joined(parts), c.text) << "the parts and their separators give the text back";
    // The text ends with the last part, so its separator must be empty.
    EXPECT_TRUE(parts.last().separator.isEmpty());
    for (const TextPart& p : parts) {
        EXPECT_LE(measured(p.text, c.measure), c.limit) << p.text.left(40).toStdString();
        // The splitter's own MeasuredLength must agree with the reference, since that is the
        // length it held against the limit.
        EXPECT_EQ(MeasuredLength(p.text, c.measure), measured(p.text, c.measure));
        EXPECT_FALSE(p.text.isEmpty());
        // Checking both ends of every part catches a cut between the halves of a surrogate pair.
        EXPECT_FALSE(p.text.front().isLowSurrogate()) << "a surrogate pair was cut";
        EXPECT_FALSE(p.text.back().isHighSurrogate()) << "a surrogate pair was cut";
    }
    if (!c.parts.isEmpty()) {
        QStringList texts;
        for (const TextPart& p : parts)
            texts.append(p.text);
        EXPECT_EQ(texts, c.parts);
    }
}

// Joins times copies of unit with glue; an empty glue gives a run without separators.
QString repeated(const QString& unit, int times, const QString& glue) {
    QStringList units;
    for (int i = 0; i < times; ++i)
        units.append(unit);
    return units.join(glue);
}

// Worked sizes for some rows. Lines packed greedily: "aaaa\nbbbb" is 4 + 6 + 4 = 14, and adding
// "\ncccc" would make 24 > 20. In "1.5" the dot has no blank after it, so it ends no sentence and
// "version 1.5" (11) fits in 12. Each emoji costs 12 encoded bytes, so limit 25 takes two. An e
// with U+0301 costs 1 + 6 = 7 bytes, so two fit in 15. With limit 4, a letter with five marks is
// cut after the fourth code point.
INSTANTIATE_TEST_SUITE_P(
    Texts, Split,
    ::testing::Values(
        SplitCase{"fits_whole", QStringLiteral("One line.\nTwo lines."), 6000, {"One line.\nTwo lines."}},
        SplitCase{"exactly_the_limit", QString(20, u'a'), 20, {QString(20, u'a')}},
        // 9 + 12 (two CR LF) + 10 > 20: the line breaks are the cut, and they stay the separator.
        SplitCase{
            "at_a_line_break", QStringLiteral("One line.\n\nTwo lines."), 20, {"One line.", "Two lines."}},
        SplitCase{"lines_packed_greedily",
                  QStringLiteral("aaaa\nbbbb\ncccc\ndddd"),
                  20,
                  {"aaaa\nbbbb", "cccc\ndddd"}},
        SplitCase{"after_sentences",
                  QStringLiteral("First one. Second one! Third one? Fourth"),
                  24,
                  {"First one. Second one!", "Third one? Fourth"}},
        SplitCase{"sentence_end_inside_quotes",
                  QStringLiteral("He said \"stop.\" Then left"),
                  20,
                  {"He said \"stop.\"", "Then left"}},
        SplitCase{"abbreviation_without_blank_is_no_end",
                  QStringLiteral("version 1.5 is out now"),
                  12,
                  {"version 1.5", "is out now"}},
        SplitCase{
            "between_words", QStringLiteral("alpha beta gamma delta"), 11, {"alpha beta", "gamma delta"}},
        SplitCase{"inside_a_long_word",
                  QString(25, u'x'),
                  10,
                  {QString(10, u'x'), QString(10, u'x'), QString(5, u'x')}},
        // Each "ñ" costs six bytes: %c3%b1.
        SplitCase{"multi_byte_characters",
                  QString(5, QChar(0xF1)),
                  12,
                  {QString(2, QChar(0xF1)), QString(2, QChar(0xF1)), QString(1, QChar(0xF1))}},
        SplitCase{"surrogate_pairs_kept_whole", repeated(QStringLiteral("\U0001F600"), 7, QString()), 25, {}},
        SplitCase{"long_mixed_text",
                  repeated(repeated(QStringLiteral("The quick brown fox jumps over the lazy dog."), 60,
                                    QStringLiteral(" ")),
                           8, QStringLiteral("\n\n")),
                  6000,
                  {}},
        SplitCase{"chinese_without_blanks", QString(4000, QChar(0x4E2D)), 6000, {}},
        // A LibreTranslate server counts characters: 88 of them fit in 100 whatever their bytes.
        SplitCase{"characters_accented_sentence",
                  QStringLiteral("El pequeño niño comió una manzana y después bebió café con leche en "
                                 "la mañana soleada."),
                  100,
                  {"El pequeño niño comió una manzana y después bebió café con leche en la mañana soleada."},
                  PartMeasure::Characters},
        SplitCase{"characters_long_word",
                  repeated(QStringLiteral("ñé"), 60, QString()),
                  50,
                  {repeated(QStringLiteral("ñé"), 25, QString()),
                   repeated(QStringLiteral("ñé"), 25, QString()),
                   repeated(QStringLiteral("ñé"), 10, QString())},
                  PartMeasure::Characters},
        SplitCase{"characters_surrogate_pairs",
                  repeated(QStringLiteral("\U0001F600"), 7, QString()),
                  3,
                  {repeated(QStringLiteral("\U0001F600"), 3, QString()),
                   repeated(QStringLiteral("\U0001F600"), 3, QString()), QStringLiteral("\U0001F600")},
                  PartMeasure::Characters},
        // "é" written as "e" and a combining acute accent: two code points, one character.
        SplitCase{"characters_combining_marks_kept",
                  repeated(QStringLiteral("e\u0301"), 5, QString()),
                  5,
                  {repeated(QStringLiteral("e\u0301"), 2, QString()),
                   repeated(QStringLiteral("e\u0301"), 2, QString()), QStringLiteral("e\u0301")},
                  PartMeasure::Characters},
        SplitCase{
            "characters_one_over_the_limit",
            QStringLiteral("ae\u0301\u0302\u0303\u0304\u0305b"),
            4,
            {QStringLiteral("a"), QStringLiteral("e\u0301\u0302\u0303"), QStringLiteral("\u0304\u0305b")},
            PartMeasure::Characters},
        SplitCase{"request_bytes_combining_marks_kept",
                  repeated(QStringLiteral("e\u0301"), 4, QString()),
                  15,
                  {repeated(QStringLiteral("e\u0301"), 2, QString()),
                   repeated(QStringLiteral("e\u0301"), 2, QString())}},
        SplitCase{"utf8_bytes",
                  QStringLiteral("ññ año ññññ"),
                  5,
                  {QStringLiteral("ññ"), QStringLiteral("año"), QStringLiteral("ññ"), QStringLiteral("ññ")},
                  PartMeasure::Utf8Bytes}),
    [](const ::testing::TestParamInfo<SplitCase>& row) { return std::string(row.param.name); });

TEST(TextSplitter, JoinKeepsTheLineBreaksOfTheSeparators) {
    const QList<TextPart> parts{{QStringLiteral("a"), QStringLiteral("\n\n")},
                                {QStringLiteral("b"), QStringLiteral(" ")},
                                {QStringLiteral("c"), QString()},
                                {QStringLiteral("d"), QString()}};
    // Each translation takes its source part's separator in order: "A" + "\n\n", "B" + " ", "C" +
    // "", then "D" gives "A\n\nB CD".
    EXPECT_EQ(JoinTranslations(parts, {"A", "B", "C", "D"}), QStringLiteral("A\n\nB CD"));
    EXPECT_EQ(JoinTranslations({{QStringLiteral("x"), QString()}}, {"X"}), QStringLiteral("X"));
}

} // namespace
