/*
 * Tests how a text is judged English, Spanish or neither. It covers splitting text into words,
 * reading dictionary files into lower-case word sets, and deciding from evidence counts. Recognise
 * runs over the shared sample lists with the installed dictionaries. It also runs with an empty
 * WordLists, to see what letters and marks decide on their own. Decide is given counts directly,
 * so its thresholds can be checked without any text.
 */
#include "translation/LanguageRecognition.h"

#include "translation/LanguageSamples.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace LanguageRecognition;

namespace {

// How many of `samples` get `expected`; the misses are listed in `misses`.
template <size_t N>
int countRight(const char* const (&samples)[N], Verdict expected, QStringList* misses) {
    int right = 0;
    // Each miss is kept so that a failing assertion can print the texts that went wrong.
    for (const char* sample : samples) {
        if (Recognise(QString::fromUtf8(sample)) == expected)
            ++right;
        else
            *misses << QString::fromUtf8(sample);
    }
    return right;
}

} // namespace

TEST(LanguageRecognition, SystemDictionariesAreInstalled) {
    // More than 40000 words are required in each list. A missing or nearly empty dictionary then
    // fails here, instead of showing up as poor recognition in the tests below.
    EXPECT_GT(SystemWordLists().english.size(), 40000);
    EXPECT_GT(SystemWordLists().spanish.size(), 40000);
    EXPECT_TRUE(SystemWordLists().english.contains(QStringLiteral("house")));
    EXPECT_TRUE(SystemWordLists().spanish.contains(QStringLiteral("casa")));
}

TEST(LanguageRecognition, RecognisesClearEnglishAndSpanish) {
    struct Case {
        const char* name;
        const char* const* samples;
        size_t count;
        Verdict expected;
    };
    const Case cases[] = {
        {"English", EnglishSamples, std::size(EnglishSamples), Verdict::English},
        {"Spanish", SpanishSamples, std::size(SpanishSamples), Verdict::Spanish},
    };
    for (const Case& c : cases) {
        // At least 100 samples are required, so the 99-in-100 bound allows at most one miss per
        // hundred.
        ASSERT_GE(c.count, 100u);
        QStringList misses;
        size_t right = 0;
        // The bound below is computed in whole numbers. With 150 samples, 149 right gives 14900 ≥
        // 14850 and passes, while 148 right gives 14800 and fails.
        for (size_t i = 0; i < c.count; ++i) {
            if (Recognise(QString::fromUtf8(c.samples[i])) == c.expected)
                ++right;
            else
                misses << QString::fromUtf8(c.samples[i]);
        }
        // At least 99 in 100 right.
        EXPECT_GE(right * 100, c.count * 99) << c.name << " misses: " << misses.join(u" | ").toStdString();
    }
}

TEST(LanguageRecognition, NeverPicksASideForShortOrMixedTexts) {
    QStringList misses;
    // Every ambiguous sample must come out Unknown; one text given a side is a failure.
    EXPECT_EQ(countRight(AmbiguousSamples, Verdict::Unknown, &misses), int(std::size(AmbiguousSamples)))
        << misses.join(u" | ").toStdString();
}

TEST(LanguageRecognition, SpanishLettersAndMarksCountWithoutDictionaries) {
    // With empty word lists only the letters and marks of the text can decide. Three words spelled
    // the same in both languages must stay Unknown.
    const WordLists none;
    EXPECT_EQ(Recognise(QStringLiteral("¿Qué tal estás, señor?"), none), Verdict::Spanish);
    EXPECT_EQ(Recognise(QStringLiteral("Where is the station, and when does it open?"), none),
              Verdict::English);
    EXPECT_EQ(Recognise(QStringLiteral("Radio taxi motor"), none), Verdict::Unknown);
}

TEST(LanguageRecognition, WordsKeepInnerApostrophesAndDropMarks) {
    // Words are lower-cased, and the typographic apostrophe inside o’clock becomes a plain one.
    // The dash, the digits, the punctuation and the inverted question mark are dropped and split
    // on.
    EXPECT_EQ(Words(QStringLiteral("Don't STOP—it's 5 o’clock! ¿Sí?")),
              (QStringList{QStringLiteral("don't"), QStringLiteral("stop"), QStringLiteral("it's"),
                           QStringLiteral("o'clock"), QStringLiteral("sí")}));
    // Apostrophes, digits and dots alone make no words.
    EXPECT_TRUE(Words(QStringLiteral("  '' 123 ... ")).isEmpty());
}

TEST(LanguageRecognition, FewerThanThreeWordsIsUnknownWhateverTheEvidence) {
    // With 2 as the first count nothing is decided, even against 40. With 3, a lead of 6 to 0 or 6
    // to 2 decides but 5 to 2 does not. The second count leads to English and the third to
    // Spanish.
    EXPECT_EQ(Decide({2, 0, 40}), Verdict::Unknown);
    EXPECT_EQ(Decide({3, 0, 6}), Verdict::Spanish);
    EXPECT_EQ(Decide({3, 6, 2}), Verdict::English);
    EXPECT_EQ(Decide({3, 5, 2}), Verdict::Unknown); // no clear winner
}

TEST(LanguageRecognition, ReadsDicFilesAsPlainLowerCaseSets) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.dic"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A .dic file starts with a count line, then has one word per line with optional flags after
    // '/'. The count line is not a word, CRLF endings and blank lines are skipped, and words are
    // lower-cased.
    file.write("4\nHouse/MS\nniño/S\r\nplain\n\n");
    file.close();
    EXPECT_EQ(ReadDicWords(path),
              (QSet<QString>{QStringLiteral("house"), QStringLiteral("niño"), QStringLiteral("plain")}));
    // A missing file gives an empty set rather than an error.
    EXPECT_TRUE(ReadDicWords(dir.filePath(QStringLiteral("missing.dic"))).isEmpty());
}

TEST(LanguageRecognition, VerdictNamesTheLanguage) {
    EXPECT_EQ(LanguageOf(Verdict::English), Language::English);
    EXPECT_EQ(LanguageOf(Verdict::Spanish), Language::Spanish);
    EXPECT_EQ(LanguageOf(Verdict::Unknown), std::nullopt);
}
