/*
 * Tests the parsing of a translation service's answer into text. ParseTranslation writes the
 * joined "trans" strings into its out-parameter and returns an error text that is empty on
 * success. ParseArrayTranslation reads the array-shaped answer. A table of answers checks both the
 * out-parameter and the exact error text. Further tests cover the mode that keeps escape
 * sequences, and an answer with thousands of sentences.
 */
#include "translation/ParseTranslation.h"

#include <gtest/gtest.h>

namespace {

// One table row: its name, the answer, the expected translation, and the expected error text,
// which is empty when parsing succeeds.
struct ParseCase {
    const char* name;
    const char* answer; // UTF-8
    const char* translation;
    const char* error;
};

// Lets gtest name a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseTranslationCase : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTranslationCase, GivesTranslationOrErrorText) {
    const ParseCase& c = GetParam();
    // Starts with text so the test shows the out-parameter is overwritten: every failing row
    // expects it empty.
    QString translation = QStringLiteral("left over");
    const QString error = ParseTranslation(QString::fromUtf8(c.answer), translation);
    EXPECT_EQ(translation, QString::fromUtf8(c.translation));
    EXPECT_EQ(error, QString::fromUtf8(c.error));
}

// The generic error text. Only the exact "Connection Closed Gracefully." gets its own message; the
// same words in lower case fall back to this one.
constexpr const char* Failed = "ERROR: Failed to parse translation results.";

INSTANTIATE_TEST_SUITE_P(
    Answers, ParseTranslationCase,
    ::testing::Values(
        ParseCase{"two_sentences",
                  R"({"sentences":[{"trans":"Hola ","orig":"Hello "},{"trans":"mundo"}],"src":"en"})",
                  "Hola mundo", ""},
        ParseCase{"escaped_crlf", R"({"sentences":[{"trans":"uno\r\ndos"}]})", "uno\ndos", ""},
        ParseCase{"escaped_lf_alone", R"({"sentences":[{"trans":"uno\ndos"}]})", "uno\ndos", ""},
        ParseCase{"unicode_escapes", R"({"sentences":[{"trans":"a\u00f1o \\u0026lt;"}]})", "año <", ""},
        ParseCase{"empty_array", R"({"sentences":[]})", "", ""},
        ParseCase{"element_without_trans",
                  R"({"sentences":[{"orig":"x"},{"trans":"b"},{"trans":5},"s",null]})", "b", ""},
        ParseCase{"closed_gracefully", "Connection Closed Gracefully.", "", "Internet Connection Closed."},
        ParseCase{"closed_other_case", "connection closed gracefully.", "", Failed},
        ParseCase{"empty", "", "", Failed}, ParseCase{"failure_message", "Read timed out.", "", Failed},
        ParseCase{"html_page", "<html><body>Error 404</body></html>", "", Failed},
        ParseCase{"no_sentences", R"({"dict":[]})", "", Failed},
        ParseCase{"sentences_not_array", R"({"sentences":{"trans":"x"}})", "", Failed},
        ParseCase{"top_level_array", R"([{"sentences":[]}])", "", Failed},
        ParseCase{"truncated_json", R"({"sentences":[{"trans":"Hola")", "", Failed}),
    [](const ::testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.name); });

// The JSON forms' texts are plain already: an escape sequence in them was typed.
TEST(ParseTranslation, KeepsTheEscapeSequencesOfTheJsonForms) {
    QString translation;
    EXPECT_EQ(ParseTranslation(QStringLiteral(R"({"sentences":[{"trans":"a \\u0026lt; b\r\nc"}]})"),
                               translation, ServiceEscapes::Keep),
              QString());
    EXPECT_EQ(translation, QStringLiteral("a \\u0026lt; b\nc"));
    EXPECT_EQ(ParseArrayTranslation(QStringLiteral(R"([["\\U0026AMP;lt; \u00f1","en"]])"), translation),
              QString());
    EXPECT_EQ(translation, QStringLiteral("\\U0026AMP;lt; ñ"));
}

TEST(ParseTranslation, LargeAnswer) {
    QString answer = QStringLiteral("{\"sentences\":[");
    // Builds 20,001 elements, each "sN " with a trailing blank, so the pieces join with single
    // blanks.
    for (int i = 0; i < 20000; ++i)
        answer += QStringLiteral("{\"trans\":\"s%1 \"},").arg(i);
    answer += QStringLiteral("{\"trans\":\"end\"}]}");
    QString translation;
    EXPECT_EQ(ParseTranslation(answer, translation), QString());
    // Checking both ends shows that no element at the start or the end was lost.
    EXPECT_TRUE(translation.startsWith(QStringLiteral("s0 s1 s2 ")));
    EXPECT_TRUE(translation.endsWith(QStringLiteral("s19999 end")));
}

} // namespace
