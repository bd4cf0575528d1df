// Dictionary lookups through the engines: the web engine against a local service answering the
// gtx form, the offline engine against the real Apertium, and the session choosing between them.
#include "support/DictionaryAnswers.h"
#include "support/LocalHttpServer.h"
#include "support/QStringPrinter.h"
#include "translation/LibreTranslate.h"
#include "translation/OfflineEngine.h"
#include "translation/ServiceAddress.h"
#include "translation/TranslationSession.h"
#include "translation/WebEngine.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

using DictionaryTest::describe;
using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;
using Kind = TranslationError::Kind;

// `ClassicForm` is the target prefix of the first request form. `Casa` is an answer with a
// translation and no "dict", so it carries no dictionary entries.
const QByteArray ClassicForm = "/translate_a/t?client=o&";
const QByteArray GtxForm = "/translate_a/single?";
const QByteArray Casa = R"({"sentences":[{"trans":"casa","orig":"house"}],"src":"en"})";

// The offline tests skip when no `apertium` program is found on PATH.
bool apertiumInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty();
}

// The answer LookUp() gives, waited for.
template <class Source>
DictionaryAnswer lookUp(Source& source, const QString& text, Language from = Language::English,
                        Language to = Language::Spanish) {
    // Works for any type with a LookedUp signal and a LookUp(text, from, to) method, both the
    // engines and others. The answer is caught through the signal.
    std::optional<DictionaryAnswer> answer;
    const auto connection =
        QObject::connect(&source, &Source::LookedUp, [&answer](const DictionaryAnswer& a) { answer = a; });
    source.LookUp(text, from, to);
    // The answer must arrive later through the event loop. If it were emitted inside LookUp(),
    // `answer` would already be set here.
    EXPECT_FALSE(answer.has_value()) << "never from inside LookUp()";
    // Spins the event loop for up to 60 s. On a timeout the caller gets a default-constructed
    // DictionaryAnswer, and this expectation fails.
    EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 60000));
    // Disconnecting stops a later emission from writing into `answer` after this function has
    // returned.
    QObject::disconnect(connection);
    return answer.value_or(DictionaryAnswer());
}

class WebDictionary : public ::testing::Test {
protected:
    // The classic form answers with the translation alone; the gtx form with the entries when
    // asked for them.
    LocalHttpServer server{[](const Request& r) {
        // The classic form always gets the translation alone. The gtx form gets HouseAnswer only
        // when "&dt=bd" asks for entries.
        if (r.target().startsWith(ClassicForm))
            return Reply::json(Casa);
        return Reply::json(r.target().contains("&dt=bd") ? HouseAnswer : Casa);
    }};
    WebEngine engine;

    // Points the engine at the local server through the environment. TearDown removes the variable
    // so later tests don't reach a server that is gone.
    void SetUp() override { qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl()); }
    void TearDown() override { qunsetenv(ServiceAddress::EnvironmentVariable); }

    void translate(const QString& text) {
        engine.Start(text, Language::English, Language::Spanish);
        // `Busy()` turning false marks the end of the translation, whether it succeeded or not.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !engine.Busy(); }, 60000));
    }
    // Fails if the server has received no request.
    QByteArray lastTarget() const { return server.requests().last().target(); }
};

// Translating first goes through the classic form, which brings no entries. The lookup then needs
// one gtx request with dt=bd. A repeated lookup in the same direction is served from the stored
// answer, and swapping the languages sends a new request with sl=es&tl=en.
TEST_F(WebDictionary, AfterTheClassicFormOneGtxRequestAsksForTheEntries) {
    translate(QStringLiteral("house"));
    ASSERT_EQ(server.requestCount(), 1);

    const DictionaryAnswer answer = lookUp(engine, QStringLiteral("house"));
    EXPECT_FALSE(answer.error.has_value());
    EXPECT_EQ(describe(answer.entries), QString::fromUtf8(HouseEntries));
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(lastTarget(), "/translate_a/single?client=gtx&sl=en&tl=es&dt=t&dt=bd&dj=1&q=house");

    // The same word again is answered from what came; another direction is asked.
    EXPECT_EQ(describe(lookUp(engine, QStringLiteral("house")).entries), QString::fromUtf8(HouseEntries));
    EXPECT_EQ(server.requestCount(), 2);
    lookUp(engine, QStringLiteral("house"), Language::Spanish, Language::English);
    EXPECT_EQ(lastTarget(), "/translate_a/single?client=gtx&sl=es&tl=en&dt=t&dt=bd&dj=1&q=house");
}

TEST_F(WebDictionary, AWordTranslatedByTheGtxFormBringsItsEntriesWithoutAnotherRequest) {
    // With the classic form answering 404, the engine moves on to the gtx form. For a text that
    // counts as a query, that form already asks for dt=bd, so the lookup afterwards needs no third
    // request.
    server.setHandler([](const Request& r) {
        if (r.target().startsWith(ClassicForm))
            return Reply::status(404, "Not Found");
        return Reply::json(r.target().contains("&dt=bd") ? HouseAnswer : Casa);
    });
    translate(QStringLiteral("house"));
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(lastTarget(), "/translate_a/single?client=gtx&sl=en&tl=es&dt=t&dt=bd&dj=1&q=house");

    const DictionaryAnswer answer = lookUp(engine, QStringLiteral("house"));
    EXPECT_EQ(describe(answer.entries), QString::fromUtf8(HouseEntries));
    EXPECT_EQ(server.requestCount(), 2);

    // A word the service has no entries for: its answer says so, and nothing more is asked.
    server.setHandler([](const Request&) { return Reply::json(NoEntriesAnswer); });
    translate(QStringLiteral("xyzzy"));
    // The count is taken after the translation, so only requests made by the lookup would change
    // it. An empty entry list is kept and reused, and it is not reported as an error.
    const int requests = server.requestCount();
    const DictionaryAnswer none = lookUp(engine, QStringLiteral("xyzzy"));
    EXPECT_TRUE(none.entries.isEmpty());
    EXPECT_FALSE(none.error.has_value());
    EXPECT_EQ(server.requestCount(), requests);
}

TEST_F(WebDictionary, LongerTextsAreTranslatedWithoutAskingForEntries) {
    server.setHandler([](const Request& r) {
        return r.target().startsWith(ClassicForm) ? Reply::status(404, "Not Found") : Reply::json(Casa);
    });
    // Four words fail IsQuery, so the gtx request leaves out dt=bd even for a translation.
    translate(QStringLiteral("the big red house"));
    EXPECT_EQ(lastTarget(), "/translate_a/single?client=gtx&sl=en&tl=es&dt=t&dj=1&q=the+big+red+house");
}

TEST_F(WebDictionary, AFailedLookupSaysWhy) {
    // No translation came first, so the lookup makes its own request, and the 500 comes back as
    // ServiceError with that status.
    server.setHandler([](const Request&) { return Reply::status(500, "Internal Server Error"); });
    const DictionaryAnswer answer = lookUp(engine, QStringLiteral("house"));
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->kind, Kind::ServiceError);
    EXPECT_EQ(answer.error->status, 500);
    EXPECT_TRUE(answer.entries.isEmpty());
}

TEST_F(WebDictionary, ANewLookupReplacesTheOneUnderWay) {
    server.setHandler([](const Request& r) {
        // The slow request never gets a reply. Waiting until the server has received it makes sure
        // the second LookUp replaces a request that is really under way.
        if (r.target().contains("q=slow"))
            return Reply::silence();
        return Reply::json(HouseAnswer);
    });
    QList<QString> answered;
    QObject::connect(&engine, &TranslationEngine::LookedUp,
                     [&answered](const DictionaryAnswer& a) { answered.append(a.text); });
    engine.LookUp(QStringLiteral("slow"), Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requestCount() == 1; }, 10000));
    engine.LookUp(QStringLiteral("house"), Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([&answered] { return !answered.isEmpty(); }, 10000));
    // A short extra wait gives a late answer for "slow" the chance to show up before the list is
    // compared.
    QTest::qWait(50);
    EXPECT_EQ(answered, QList<QString>{QStringLiteral("house")});
}

// Only `from` is given; the test derives `to` as the other language of the English–Spanish pair.
struct OfflineCase {
    const char* text;
    Language from;
    const char* entries;
};

class OfflineDictionaryLookup : public ::testing::TestWithParam<OfflineCase> {
protected:
    // Checked in SetUp so every row is skipped, not failed, when Apertium is absent.
    void SetUp() override {
        if (!apertiumInstalled())
            GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    }
};

TEST_P(OfflineDictionaryLookup, ApertiumsDictionariesGiveTheEntries) {
    OfflineEngine engine;
    const Language from = GetParam().from;
    const Language to = from == Language::English ? Language::Spanish : Language::English;
    const DictionaryAnswer answer = lookUp(engine, QString::fromUtf8(GetParam().text), from, to);
    EXPECT_FALSE(answer.error.has_value()) << qPrintable(answer.error ? answer.error->detail : QString());
    EXPECT_EQ(describe(answer.entries), QString::fromUtf8(GetParam().entries)) << GetParam().text;
}

// These use the real Apertium dictionaries. A capital letter and a full stop ("Good.", "Tiempo")
// still find the word. Multiwords are found on both sides, and proper nouns are listed under
// "proper". A valid English word looked up as Spanish finds nothing, and that is no error.
INSTANTIATE_TEST_SUITE_P(
    Words, OfflineDictionaryLookup,
    ::testing::Values(OfflineCase{"house", Language::English, "noun: casa, cámara; verb: albergar"},
                      OfflineCase{"Good.", Language::English, "noun: bien; adjective: bueno; adverb: bien"},
                      OfflineCase{"look for", Language::English, "verb: buscar"},
                      OfflineCase{"New York", Language::English, "proper: Nueva York"},
                      OfflineCase{"casa", Language::Spanish, "noun: house, home; verb: marry, get married"},
                      OfflineCase{"Tiempo", Language::Spanish, "noun: time, weather"},
                      OfflineCase{"echar de menos", Language::Spanish, "verb: miss"},
                      // No entry: an unknown word, two words, a word of the other language.
                      OfflineCase{"xyzzy", Language::English, ""},
                      OfflineCase{"big house", Language::English, ""},
                      OfflineCase{"house", Language::Spanish, ""}),
    [](const auto& row) { return DictionaryTest::rowName(row.index, row.param.text); });

// DictionaryProcessGroup gives the process group of stage 0 or stage 1 for a direction, or 0
// before that direction has started. Equal values after a second lookup show the processes were
// reused. Once the engine is destroyed, /proc/<id> checks the group's leader, whose pid equals the
// group id, and it must be gone.
TEST(OfflineDictionaryProcesses, StayWarmBetweenLookupsAndEndWithTheEngine) {
    if (!apertiumInstalled())
        GTEST_SKIP() << "apertium is not installed";
    QList<qint64> groups;
    {
        OfflineEngine engine;
        ASSERT_FALSE(lookUp(engine, QStringLiteral("house")).entries.isEmpty());
        const qint64 analyser = engine.DictionaryProcessGroup(Language::English, Language::Spanish, 0);
        const qint64 bilingual = engine.DictionaryProcessGroup(Language::English, Language::Spanish, 1);
        ASSERT_GT(analyser, 0);
        ASSERT_GT(bilingual, 0);
        ASSERT_FALSE(lookUp(engine, QStringLiteral("dog")).entries.isEmpty());
        EXPECT_EQ(engine.DictionaryProcessGroup(Language::English, Language::Spanish, 0), analyser);
        EXPECT_EQ(engine.DictionaryProcessGroup(Language::English, Language::Spanish, 1), bilingual);
        EXPECT_EQ(engine.DictionaryProcessGroup(Language::Spanish, Language::English, 0), 0)
            << "the other direction starts when first needed";
        groups = {analyser, bilingual};
    }
    for (const qint64 group : groups)
        EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(group)));
}

TEST(OfflineDictionaryProcesses, MissingApertiumSaysSo) {
    // A data folder that doesn't exist makes the pair unavailable. The variable is removed before
    // the assertions, because a failing ASSERT returns early and would leave it set for later
    // tests.
    qputenv("APERTIUM_DATADIR", "/nonexistent");
    OfflineEngine engine;
    const DictionaryAnswer answer = lookUp(engine, QStringLiteral("house"));
    qunsetenv("APERTIUM_DATADIR");
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->kind, Kind::EngineUnavailable);
    EXPECT_TRUE(answer.entries.isEmpty());
}

// The session asks the dictionary of the engine that made the translation.
class SessionDictionary : public ::testing::Test {
protected:
    // The skip comes before the environment is changed, so a skipped test leaves nothing to undo.
    void SetUp() override {
        if (!apertiumInstalled())
            GTEST_SKIP() << "apertium is not installed";
        qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
    }
    void TearDown() override { qunsetenv(ServiceAddress::EnvironmentVariable); }
    // Same waiting pattern as the free lookUp, but through the session and with the engine chosen.
    // It doesn't check whether the answer arrived synchronously.
    DictionaryAnswer lookUp(const QString& text, TranslationSession::Engine engine) {
        std::optional<DictionaryAnswer> answer;
        const auto connection = QObject::connect(&session, &TranslationSession::LookedUp,
                                                 [&answer](const DictionaryAnswer& a) { answer = a; });
        session.LookUp(text, Language::English, Language::Spanish, engine);
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 60000));
        QObject::disconnect(connection);
        return answer.value_or(DictionaryAnswer());
    }

    // Every request gets HouseAnswer, so the web dictionary's entries differ from Apertium's only
    // in the shape the server gives.
    LocalHttpServer server{[](const Request&) { return Reply::json(HouseAnswer); }};
    TranslationSession session;
};

TEST_F(SessionDictionary, EachEngineHasItsDictionary) {
    using Engine = TranslationSession::Engine;
    EXPECT_EQ(describe(lookUp(QStringLiteral("house"), Engine::Web).entries),
              QString::fromUtf8(HouseEntries));
    // A LibreTranslate server has none of its own: Apertium's, and nothing goes to the server.
    EXPECT_EQ(describe(lookUp(QStringLiteral("house"), Engine::Libre).entries),
              QStringLiteral("noun: casa, cámara; verb: albergar"));
    EXPECT_EQ(describe(lookUp(QStringLiteral("house"), Engine::Offline).entries),
              QStringLiteral("noun: casa, cámara; verb: albergar"));
    // Only the Web lookup reached the server; the Libre and Offline lookups used Apertium alone.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(SessionDictionary, LongerTextsHaveNoEntriesAndNothingIsAsked) {
    // The session applies the query rule first, so four words give an empty, error-free answer and
    // no request.
    const DictionaryAnswer answer =
        lookUp(QStringLiteral("the big red house"), TranslationSession::Engine::Web);
    EXPECT_TRUE(answer.entries.isEmpty());
    EXPECT_FALSE(answer.error.has_value());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(SessionDictionary, UnreachableServiceFallsBackToApertiumWhenTheFallbackIsOn) {
    // A port with nothing listening makes the web lookup fail to connect. With the fallback on,
    // Apertium answers; with it off, the Unreachable error comes through.
    qputenv(ServiceAddress::EnvironmentVariable,
            "http://127.0.0.1:" + QByteArray::number(LocalHttpServer::unusedPort()));
    session.SetOfflineFallback(true);
    EXPECT_EQ(describe(lookUp(QStringLiteral("house"), TranslationSession::Engine::Web).entries),
              QStringLiteral("noun: casa, cámara; verb: albergar"));
    session.SetOfflineFallback(false);
    const DictionaryAnswer answer = lookUp(QStringLiteral("dog"), TranslationSession::Engine::Web);
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->kind, Kind::Unreachable);
}

} // namespace
