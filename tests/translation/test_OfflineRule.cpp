// The offline engine's rule: a text comes back as one `apertium -u` run of the pair gives it,
// whatever was translated before it, but for the inverted marks added to Spanish.
#include "translation/OfflineEngine.h"
#include "translation/OfflineText.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>

namespace {

QString fixture(const char* name) {
    QFile file(QStringLiteral(PARLIVO_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

// What one run of `program arguments` writes for `input`.
QByteArray runOnce(const QString& program, const QStringList& arguments, const QByteArray& input) {
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    return process.readAllStandardOutput();
}

QString apertium(const QString& text, const char* mode) {
    return QString::fromUtf8(
        runOnce(QStringLiteral("apertium"), {QStringLiteral("-u"), QLatin1String(mode)}, text.toUtf8()));
}

QString withoutInvertedMarks(QString text) {
    text.remove(u'\u00bf');
    text.remove(u'\u00a1');
    return text;
}

// The texts of a fixture: each paragraph (what lies between empty lines), each two paragraphs
// together, and the whole.
QStringList textsOf(const QString& whole) {
    const QStringList paragraphs = whole.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    QStringList texts = paragraphs;
    for (qsizetype i = 0; i + 1 < paragraphs.size(); i += 2)
        texts.append(paragraphs[i] + QStringLiteral("\n\n") + paragraphs[i + 1]);
    texts.append(whole);
    return texts;
}

std::optional<QString> translate(OfflineEngine& engine, const QString& text, Language from, Language to) {
    std::optional<QString> translation;
    const auto a =
        QObject::connect(&engine, &TranslationEngine::Finished, [&](const QString& t) { translation = t; });
    engine.Start(text, from, to);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.Busy(); }, 120000));
    QObject::disconnect(a);
    return translation;
}

bool haveApertium() {
    return !QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty();
}

struct Direction {
    const char* fixture;
    const char* mode;
    Language from;
    Language to;
};

class OfflineRule : public ::testing::TestWithParam<Direction> {};

// Every text, in shuffled orders through one warm engine, reads as Apertium's own run over it:
// line breaks inside sentences, indentation, headings and blank lines included.
TEST_P(OfflineRule, EachTextAsOneApertiumRunInAnyOrder) {
    if (!haveApertium())
        GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    const Direction d = GetParam();
    QStringList texts = textsOf(fixture(d.fixture));
    if (d.from == Language::English) {
        // A sentence whose tagging depended on the text before it.
        texts << QStringLiteral("than the work as a whole, that (a) is included in the normal form of")
              << QStringLiteral("programs which are used unmodified in performing those activities but")
              << QStringLiteral("This License gives no\npermission to copy it.")
              << QStringLiteral("    Indented, with blanks after.   ");
    }
    QHash<QString, QString> expected;
    for (const QString& text : std::as_const(texts))
        expected.insert(text, withoutInvertedMarks(apertium(text, d.mode)));
    OfflineEngine engine;
    for (const unsigned seed : {1u, 2u}) {
        std::mt19937 random(seed);
        std::shuffle(texts.begin(), texts.end(), random);
        for (const QString& text : std::as_const(texts)) {
            const std::optional<QString> ours = translate(engine, text, d.from, d.to);
            ASSERT_TRUE(ours) << text.toStdString();
            EXPECT_EQ(withoutInvertedMarks(*ours), expected.value(text)) << "seed " << seed << ", text:\n"
                                                                         << text.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothDirections, OfflineRule,
    ::testing::Values(Direction{"licence-en.txt", "eng-spa", Language::English, Language::Spanish},
                      Direction{"prosa-es.txt", "spa-eng", Language::Spanish, Language::English}),
    [](const auto& row) { return std::string(row.param.mode).replace(3, 1, "_"); });

// A long text goes in many pieces, several at once, and still reads as one run over it; it
// arrives piece by piece, in order, before the whole.
TEST(OfflineRuleLong, ManyPiecesReadAsOneRun) {
    if (!haveApertium())
        GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    const QString text = fixture("licence-en.txt").repeated(6);
    ASSERT_GT(OfflineText::StreamPieces(text).size(), 4);
    OfflineEngine engine;
    QStringList arrived;
    bool finished = false;
    QObject::connect(&engine, &TranslationEngine::TextArrived, [&](const QString& t) {
        EXPECT_FALSE(finished);
        arrived.append(t);
    });
    QObject::connect(&engine, &TranslationEngine::Finished, [&] { finished = true; });
    const std::optional<QString> ours = translate(engine, text, Language::English, Language::Spanish);
    ASSERT_TRUE(ours);
    EXPECT_EQ(withoutInvertedMarks(*ours), withoutInvertedMarks(apertium(text, "eng-spa")));
    EXPECT_EQ(arrived.size(), OfflineText::StreamPieces(text).size());
    EXPECT_EQ(arrived.join(QString()), *ours);

    // A short text comes in one go.
    arrived.clear();
    ASSERT_TRUE(translate(engine, QStringLiteral("Hello."), Language::English, Language::Spanish));
    EXPECT_TRUE(arrived.isEmpty());
}

// The stream is what Apertium's plain-text deformatter makes, and the text what its reformatter
// makes of a stream, on random texts of the characters that matter to them.
TEST(OfflineRuleFormat, DeformatAndReformatAsApertiumsOwn) {
    const QString destxt = QStandardPaths::findExecutable(QStringLiteral("apertium-destxt"));
    const QString retxt = QStandardPaths::findExecutable(QStringLiteral("apertium-retxt"));
    if (destxt.isEmpty() || retxt.isEmpty())
        GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    const QStringList alphabet{"a", "b",  "house", ".", " ", " ",      "\n",     "\r", "\t", "~", "[", "]",
                               "@", "\\", "<",     "*", "#", "\u00e9", "\u00a0", "?",  "^",  "$", "/", "{"};
    std::mt19937 random(7);
    QStringList texts{fixture("licence-en.txt"), fixture("prosa-es.txt"), QString()};
    for (int i = 0; i < 60; ++i) {
        QString text;
        const int length = int(random() % 14);
        for (int j = 0; j < length; ++j)
            text += alphabet[qsizetype(random() % alphabet.size())];
        texts.append(text);
    }
    for (const QString& text : std::as_const(texts)) {
        const QString stream = OfflineText::Deformat(text);
        EXPECT_EQ(stream, QString::fromUtf8(runOnce(destxt, {}, text.toUtf8())))
            << "text: " << text.toStdString();
        EXPECT_EQ(OfflineText::Reformat(stream), QString::fromUtf8(runOnce(retxt, {}, stream.toUtf8())))
            << "stream: " << stream.toStdString();
        EXPECT_EQ(OfflineText::Reformat(stream), text) << "a stream untranslated is its text";
    }
}

} // namespace
