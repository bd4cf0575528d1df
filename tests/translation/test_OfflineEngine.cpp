// The offline engine against the real Apertium, and against stand-ins on PATH for the ways it
// can fail.
#include "support/LocalHttpServer.h"
#include "translation/OfflineEngine.h"
#include "translation/ServiceAddress.h"
#include "translation/TranslationSession.h"
#include "translation/WebEngine.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <optional>

namespace {

using Kind = TranslationError::Kind;

bool groupAlive(qint64 group) {
    return group > 0 && ::kill(-pid_t(group), 0) == 0;
}

// PATH for the life of a test.
class ScopedPath {
public:
    explicit ScopedPath(const QByteArray& path) : m_old(qgetenv("PATH")) { qputenv("PATH", path); }
    ~ScopedPath() { qputenv("PATH", m_old); }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

private:
    QByteArray m_old;
};

struct Result {
    std::optional<QString> translation;
    std::optional<TranslationError> error;
};

Result translate(OfflineEngine& engine, const QString& text, Language from = Language::English,
                 Language to = Language::Spanish) {
    Result result;
    const auto a = QObject::connect(&engine, &TranslationEngine::Finished,
                                    [&](const QString& t) { result.translation = t; });
    const auto b = QObject::connect(&engine, &TranslationEngine::Failed,
                                    [&](const TranslationError& e) { result.error = e; });
    engine.Start(text, from, to);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.Busy(); }, 60000));
    QObject::disconnect(a);
    QObject::disconnect(b);
    return result;
}

class RealApertium : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
            GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    }
    OfflineEngine engine;
};

TEST_F(RealApertium, BothDirectionsLineByLine) {
    Result r = translate(engine, QStringLiteral("Hello world.\n\nThe house is big."));
    ASSERT_TRUE(r.translation) << r.error->detail.toStdString();
    const QStringList lines = r.translation->split(u'\n');
    ASSERT_EQ(lines.size(), 3) << r.translation->toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Hola"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("La casa es grande."));
    // A translation that works asks nothing more; the list of modes is there when asked for.
    EXPECT_EQ(engine.State(), OfflineEngine::Availability::Unknown);
    std::optional<bool> available;
    QObject::connect(&engine, &OfflineEngine::AvailabilityKnown, [&](bool a) { available = a; });
    engine.CheckAvailability();
    ASSERT_TRUE(QTest::qWaitFor([&] { return available.has_value(); }, 30000));
    EXPECT_TRUE(*available);
    EXPECT_EQ(engine.State(), OfflineEngine::Availability::Available);

    r = translate(engine, QStringLiteral("La casa es grande.\nEl perro come."), Language::Spanish,
                  Language::English);
    ASSERT_TRUE(r.translation);
    EXPECT_EQ(r.translation->section(u'\n', 0, 0), QStringLiteral("The house is big."));
    EXPECT_EQ(r.translation->count(u'\n'), 1);
}

TEST_F(RealApertium, MarkupAmpersandsAndUnknownWordsStayText) {
    const Result r = translate(engine, QStringLiteral("The <b>dog</b> & the cat.\nI have a zzqx."));
    ASSERT_TRUE(r.translation);
    const QStringList lines = r.translation->split(u'\n');
    ASSERT_EQ(lines.size(), 2) << r.translation->toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("<b>"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("&"))) << lines[0].toStdString();
    EXPECT_FALSE(lines[0].contains(QStringLiteral("&amp;")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("zzqx"))) << lines[1].toStdString();
    EXPECT_FALSE(lines[1].contains(u'*')) << "unknown words are not marked";
}

TEST_F(RealApertium, BlankInputGivesBlankOutput) {
    for (const char* text : {"", " ", "\n\n"}) {
        const Result r = translate(engine, QString::fromLatin1(text));
        ASSERT_TRUE(r.translation) << text;
        EXPECT_TRUE(QString(*r.translation).remove(u'\n').isEmpty()) << text;
    }
}

TEST_F(RealApertium, CancelEndsTheWholeProcessGroup) {
    engine.CheckAvailability();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return engine.State() == OfflineEngine::Availability::Available; }, 30000));
    std::optional<TranslationError> error;
    QObject::connect(&engine, &TranslationEngine::Failed, [&](const TranslationError& e) { error = e; });
    engine.Start(QStringLiteral("The house is big and the garden is green.\n").repeated(2000),
                 Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine.ProcessGroup() > 0; }, 10000));
    const qint64 group = engine.ProcessGroup();
    QTest::qWait(200); // the pipeline's processes are up
    ASSERT_TRUE(groupAlive(group));
    engine.Cancel();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::Cancelled);
    EXPECT_FALSE(engine.Busy());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !groupAlive(group); }, 5000)) << "processes were left running";
}

// Stand-ins for apertium in a folder of their own on PATH.
class FakeApertium : public ::testing::Test {
protected:
    QTemporaryDir bin;
    void install(const QByteArray& script) {
        QFile file(bin.path() + QStringLiteral("/apertium"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QByteArray path() const { return QFile::encodeName(bin.path()) + ":/usr/bin:/bin"; }
};

TEST_F(FakeApertium, MissingProgramOrMode) {
    {
        const ScopedPath onlyEmpty(QFile::encodeName(bin.path()));
        OfflineEngine engine;
        const Result r = translate(engine, QStringLiteral("Hello"));
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->kind, Kind::EngineUnavailable);
        EXPECT_EQ(engine.State(), OfflineEngine::Availability::Missing);
    }
    install("[ \"$1\" = -l ] && printf '  eng-spa\\n'; exit 0\n");
    const ScopedPath fake(path());
    OfflineEngine engine;
    const Result r = translate(engine, QStringLiteral("Hello"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, Kind::EngineUnavailable) << "spa-eng is not listed";
}

TEST_F(FakeApertium, FailingProgramFailsWithItsWords) {
    install("if [ \"$1\" = -l ]; then printf 'eng-spa\\nspa-eng\\n'; exit 0; fi\n"
            "cat >/dev/null; echo 'Error: mode eng-spa broken' >&2; exit 1\n");
    const ScopedPath fake(path());
    OfflineEngine engine;
    const Result r = translate(engine, QStringLiteral("Hello"));
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, Kind::EngineFailed);
    EXPECT_EQ(r.error->detail, QStringLiteral("Error: mode eng-spa broken"));
}

TEST_F(FakeApertium, HangingPipelineTimesOutAndIsEnded) {
    install("if [ \"$1\" = -l ]; then printf 'eng-spa\\nspa-eng\\n'; exit 0; fi\n"
            "sleep 60 & sleep 60\n");
    const ScopedPath fake(path());
    OfflineEngine engine;
    engine.SetIdleTimeout(300);
    qint64 group = 0;
    QObject::connect(&engine, &TranslationEngine::Failed, [&] {});
    engine.Start(QStringLiteral("Hello"), Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return (group = engine.ProcessGroup()) > 0; }, 10000));
    const Result r = translate(engine, QStringLiteral("Hello")); // restarts it and waits
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->kind, Kind::EngineFailed);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !groupAlive(group); }, 5000))
        << "the first pipeline, cancelled by the second start";
    EXPECT_EQ(engine.ProcessGroup(), 0);
}

TEST_F(FakeApertium, DestroyedEngineLeavesNothingRunning) {
    install("if [ \"$1\" = -l ]; then printf 'eng-spa\\nspa-eng\\n'; exit 0; fi\n"
            "sleep 60 & sleep 60\n");
    const ScopedPath fake(path());
    qint64 group = 0;
    {
        OfflineEngine engine;
        engine.Start(QStringLiteral("Hello"), Language::English, Language::Spanish);
        ASSERT_TRUE(QTest::qWaitFor([&] { return (group = engine.ProcessGroup()) > 0; }, 10000));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !groupAlive(group); }, 5000));
}

// With the web engine, an unreachable service is translated offline instead, when that is on.
TEST(TranslationSessionFallback, UnreachableServiceFallsBackOffline) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed";
    qputenv(ServiceAddress::EnvironmentVariable,
            "http://127.0.0.1:" + QByteArray::number(LocalHttpServer::unusedPort()));
    TranslationSession session;
    std::optional<bool> fellBack;
    QString translation;
    std::optional<TranslationError> error;
    QObject::connect(&session, &TranslationSession::Finished,
                     [&](const QString& t, TranslationSession::Engine engine, bool fallback) {
                         translation = t;
                         fellBack = fallback;
                         EXPECT_EQ(engine, TranslationSession::Engine::Offline);
                     });
    QObject::connect(&session, &TranslationSession::Failed, [&](const TranslationError& e) { error = e; });

    session.Start(QStringLiteral("The house is big."), Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Busy(); }, 60000));
    ASSERT_TRUE(fellBack);
    EXPECT_TRUE(*fellBack);
    EXPECT_EQ(translation, QStringLiteral("La casa es grande."));

    // Off: the web engine's own failure.
    fellBack.reset();
    session.SetOfflineFallback(false);
    session.Start(QStringLiteral("The house is big."), Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Busy(); }, 60000));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::Unreachable);

    // Missing offline engine: still the web engine's failure, not the missing package.
    error.reset();
    session.SetOfflineFallback(true);
    {
        QTemporaryDir empty;
        const ScopedPath none(QFile::encodeName(empty.path()));
        TranslationSession other;
        QObject::connect(&other, &TranslationSession::Failed, [&](const TranslationError& e) { error = e; });
        other.Start(QStringLiteral("Hello"), Language::English, Language::Spanish);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !other.Busy(); }, 60000));
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::Unreachable);
    qunsetenv(ServiceAddress::EnvironmentVariable);
}

// A service that fails part way through a long text: the parts it translated stay, only the rest
// goes offline; with the fallback off the failure carries them.
TEST(TranslationSessionFallback, PartsTranslatedBeforeAFailureAreKept) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed";
    LocalHttpServer server([](const LocalHttpServer::Request&) {
        return LocalHttpServer::Reply::status(429, "Too Many Requests");
    });
    std::atomic<int> answered{0};
    server.setHandler([&answered](const LocalHttpServer::Request&) {
        if (++answered > 2)
            return LocalHttpServer::Reply::status(429, "Too Many Requests");
        return LocalHttpServer::Reply::json(R"({"sentences":[{"trans":"HECHO"}]})");
    });
    qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
    const QString paragraph = QStringLiteral("The house is big. ").repeated(250).trimmed();
    const QString text = QStringList(4, paragraph).join(u'\n');
    TranslationSession session;
    QString translation;
    std::optional<TranslationError> error;
    int fallingBack = 0;
    QObject::connect(&session, &TranslationSession::Finished,
                     [&](const QString& t, TranslationSession::Engine, bool) { translation = t; });
    QObject::connect(&session, &TranslationSession::Failed, [&](const TranslationError& e) { error = e; });
    QObject::connect(&session, &TranslationSession::FallingBack, [&] { ++fallingBack; });

    session.Start(text, Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Busy(); }, 120000));
    ASSERT_FALSE(error);
    const QStringList lines = translation.split(u'\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("HECHO"));
    EXPECT_EQ(lines[1], QStringLiteral("HECHO"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("La casa es grande."))) << lines[2].left(80).toStdString();
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("La casa es grande.")));
    EXPECT_EQ(server.requestCount(), 5) << "two parts, then each form limited once";
    EXPECT_EQ(fallingBack, 1);

    answered = 0;
    session.SetOfflineFallback(false);
    session.Start(text, Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Busy(); }, 60000));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::RateLimited);
    EXPECT_EQ(error->partial, QStringLiteral("HECHO\nHECHO\n"));
    EXPECT_EQ(error->remaining, paragraph + u'\n' + paragraph);
    qunsetenv(ServiceAddress::EnvironmentVariable);
}

} // namespace
