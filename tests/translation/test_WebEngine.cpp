/*
 * Runs WebEngine against a local HTTP server, pointed there through ServiceAddress's environment
 * variables. The tests check which endpoint forms it asks and in what order, how it reads each
 * answer, and which TranslationError kind it fails with. For one part it tries the classic form,
 * then the fallback form, then the dict form, and asks the form that last answered first from then
 * on. 404s, HTML pages, limits and unreadable bodies hand the part to the next form; a 500 or 502
 * fails at once. Long text goes in parts, with progress signals and partial results on failure.
 * Each test drives translate(), which starts the engine and spins the event loop until it is idle.
 */
#include "BuildConfig.h"
#include "platform/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/QStringPrinter.h"
#include "translation/ServiceAddress.h"
#include "translation/WebEngine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;
using Kind = TranslationError::Kind;

// The default answer: two sentences that join to "Hola mundo".
const QByteArray HolaMundo =
    R"({"sentences":[{"trans":"Hola ","orig":"Hello "},{"trans":"mundo"}],"src":"en"})";
// The three target prefixes tell which form a request reached. Dict shares Classic's path, but the
// "client=o&" in Classic's prefix keeps the two apart.
const QByteArray Classic = "/translate_a/t?client=o&";
const QByteArray Fallback = "/translate_a/single?";
const QByteArray Dict = "/translate_a/t?client=dict-chrome-ex";

// The text a request carries, decoded.
QString sentText(const Request& r) {
    QByteArray target = r.target();
    // QUrlQuery keeps '+' as a plus sign, so form-encoded blanks are turned into %20 first to
    // decode as blanks.
    target.replace('+', "%20");
    const QUrlQuery query(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
    // The classic form carries the text in "text", the others in "q".
    const QString key = target.startsWith(Classic) ? QStringLiteral("text") : QStringLiteral("q");
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

// A service that translates by writing the text in capitals, as the real one echoes line breaks.
Reply capitals(const Request& r) {
    // Upper-casing the received text lets a test check that each part went out and came back in
    // its place.
    const QJsonObject sentence{{QStringLiteral("trans"), sentText(r).toUpper()}};
    const QJsonObject answer{{QStringLiteral("sentences"), QJsonArray{sentence}}};
    return Reply::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

class WebEngineTest : public ::testing::Test {
protected:
    // By default every form answers with HolaMundo.
    LocalHttpServer server{[](const Request&) { return Reply::json(HolaMundo); }};
    WebEngine engine;
    // What the engine's signals reported. translate() resets these for each run, so results never
    // carry over.
    std::optional<QString> translation;
    std::optional<TranslationError> error;
    QList<QPair<int, int>> progress;

    void SetUp() override {
        // The engine reads the address from the environment, so it must be set before a test
        // starts it. TearDown removes it so no later test inherits it.
        qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
        QObject::connect(&engine, &TranslationEngine::Finished,
                         [this](const QString& t) { translation = t; });
        QObject::connect(&engine, &TranslationEngine::Failed,
                         [this](const TranslationError& e) { error = e; });
        QObject::connect(&engine, &TranslationEngine::Progress, [this](int part, int parts) {
            progress.append({part, parts});
        });
    }
    void TearDown() override { qunsetenv(ServiceAddress::EnvironmentVariable); }

    void translate(const QString& text, Language from = Language::English, Language to = Language::Spanish) {
        translation.reset();
        error.reset();
        progress.clear();
        engine.Start(text, from, to);
        ASSERT_TRUE(engine.Busy());
        // Waits up to 60 s for the engine to become idle, then requires exactly one outcome.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !engine.Busy(); }, 60000));
        ASSERT_TRUE(translation.has_value() != error.has_value()) << "exactly one of Finished and Failed";
    }
    // Each endpoint answers with its own reply.
    void endpoints(const Reply& classic, const Reply& fallback) {
        // Only classic targets get the first reply; fallback and dict requests both get the
        // second.
        server.setHandler([classic, fallback](const Request& r) {
            return r.target().startsWith(Classic) ? classic : fallback;
        });
    }
    QList<QByteArray> targets() const {
        QList<QByteArray> out;
        for (const Request& r : server.requests())
            out.append(r.target());
        return out;
    }
};

struct GoneCase {
    const char* name;
    Reply reply;
};

class EndpointGone : public WebEngineTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(EndpointGone, TheSameTextGoesOnceToTheFallbackEndpoint) {
    endpoints(GetParam().reply, Reply::json(HolaMundo));
    translate(QStringLiteral("Hello world\nañade"), Language::Spanish, Language::English);
    ASSERT_TRUE(translation) << int(error->kind);
    EXPECT_EQ(*translation, QStringLiteral("Hola mundo"));
    // The LF goes out as %0d%0a and ñ as %c3%b1, in both forms. Source and target appear as sl=es
    // and tl=en.
    EXPECT_EQ(targets(),
              (QList<QByteArray>{"/translate_a/t?client=o&text=Hello+world%0d%0aa%c3%b1ade&sl=es&tl=en",
                                 "/translate_a/single?client=gtx&sl=es&tl=en&dt=t&dj=1&q="
                                 "Hello+world%0d%0aa%c3%b1ade"}));
    const Request fallback = server.requests().at(1);
    // The Host header carries the local server's address and port.
    EXPECT_EQ(fallback.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    EXPECT_EQ(fallback.headerNames(), server.requests().at(0).headerNames()) << "the same header set";
    // Accept-Language follows the target language, English here.
    EXPECT_EQ(fallback.header("Accept-Language"), QByteArray("en"));
    EXPECT_EQ(engine.PreferredEndpoint(), WebEngine::Endpoint::Fallback);
}

// What counts as a gone endpoint: 403, 404, 410, a redirect, an HTML page with status 200, and a
// JSON array where the "sentences" object is expected.
INSTANTIATE_TEST_SUITE_P(
    Answers, EndpointGone,
    ::testing::Values(
        GoneCase{"not_found", Reply::status(404, "Not Found")},
        GoneCase{"forbidden", Reply::status(403, "Forbidden")}, GoneCase{"gone", Reply::status(410, "Gone")},
        GoneCase{"redirect", Reply::status(301, "Moved Permanently", "", {"Location: https://x.test/"})},
        GoneCase{"html_page",
                 Reply::status(200, "OK", "<html><body>New site</body></html>", {"Content-Type: text/html"})},
        GoneCase{"not_the_json_object", Reply::json(R"([[["Hola","Hello"]]])")}),
    [](const ::testing::TestParamInfo<GoneCase>& row) { return std::string(row.param.name); });

TEST_F(WebEngineTest, TheEndpointThatAnsweredIsAskedFirstFromThenOn) {
    endpoints(Reply::status(404, "Not Found"), Reply::json(HolaMundo));
    translate(QStringLiteral("one"));
    translate(QStringLiteral("two"));
    ASSERT_TRUE(translation);
    // Three requests: "one" went classic (404), then fallback; "two" went straight to fallback.
    EXPECT_EQ(targets().size(), 3);
    EXPECT_TRUE(targets().at(2).startsWith(Fallback)) << targets().at(2).toStdString();

    // When the fallback endpoint goes too, the classic one is asked again, once.
    endpoints(Reply::json(HolaMundo), Reply::status(404, "Not Found"));
    translate(QStringLiteral("three"));
    ASSERT_TRUE(translation);
    // "three" asked the fallback (now 404) and then the classic form once, making five in all.
    EXPECT_EQ(targets().size(), 5);
    EXPECT_TRUE(targets().at(4).startsWith(Classic));
    EXPECT_EQ(engine.PreferredEndpoint(), WebEngine::Endpoint::Classic);
}

TEST_F(WebEngineTest, EachFormOnceAPart) {
    // The fallback reply also answers the dict form, so all three forms fail; the last one's
    // Unreadable is what is reported.
    endpoints(Reply::status(404, "Not Found"), Reply::status(200, "OK", "<html>x</html>"));
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::Unreadable);
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_TRUE(targets().at(2).startsWith(Dict)) << targets().at(2).toStdString();
}

// A form that limits requests hands the part to the next one; its Retry-After keeps it out of use
// until then, while the others are asked.
TEST_F(WebEngineTest, ALimitedFormHandsThePartOnAndWaitsOutItsRetryAfter) {
    const Reply limited =
        Reply::status(429, "Too Many Requests", "<html>unusual traffic</html>", {"Retry-After: 3600"});
    const Reply captcha = Reply::status(200, "OK", "<html>Our systems have detected unusual traffic</html>");
    server.setHandler([&](const Request& r) {
        return r.target().startsWith(Classic) ? limited : r.target().startsWith(Fallback) ? captcha : limited;
    });
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::RateLimited);
    EXPECT_EQ(server.requestCount(), 3) << "each form once, none retried";

    // The classic and dict forms wait out their hour; gtx, which gave no Retry-After, is asked.
    server.setHandler([](const Request&) { return Reply::json(HolaMundo); });
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(translation);
    ASSERT_EQ(server.requestCount(), 4);
    EXPECT_TRUE(targets().at(3).startsWith(Fallback)) << targets().at(3).toStdString();
    // The fallback form answered, so it becomes the preferred endpoint.
    EXPECT_EQ(engine.PreferredEndpoint(), WebEngine::Endpoint::Fallback);
}

struct FormCase {
    const char* name;
    Reply reply;
    // Whether a reply of this kind hands the part on, and the error kind expected when the last
    // form gives it.
    bool handsOn; // the part goes to the next form
    Kind kind;    // when the last form answers so
};

// Names a failing row by its name in gtest's output.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

// Each form in turn answers with the row's reply; the forms before it are gone and the ones
// after it translate.
class FormAnswers : public WebEngineTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormAnswers, TheSamePartGoesToTheNextFormOrFails) {
    const FormCase& c = GetParam();
    const QByteArray forms[] = {Classic, Fallback, Dict};
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(forms[form].toStdString());
        // A fresh engine per form keeps an earlier run's preferred endpoint from skipping forms.
        WebEngine fresh;
        std::optional<QString> result;
        std::optional<TranslationError> failure;
        QObject::connect(&fresh, &TranslationEngine::Finished, [&](const QString& t) { result = t; });
        QObject::connect(&fresh, &TranslationEngine::Failed, [&](const TranslationError& e) { failure = e; });
        const int before = server.requestCount();
        // The handler captures form by reference, so it sees the loop's current form.
        server.setHandler([&](const Request& r) {
            int index = 0;
            // Finds the form a request hit; index stays 3 when no prefix matches.
            while (index < 3 && !r.target().startsWith(forms[index]))
                ++index;
            if (index < form)
                return Reply::status(404, "Not Found");
            if (index == form)
                return c.reply;
            // The dict form answers with the one-element array it reads.
            return index == 2 ? Reply::json(R"(["Hola desde dict"])") : Reply::json(HolaMundo);
        });
        fresh.Start(QStringLiteral("Hello world"), Language::English, Language::Spanish);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fresh.Busy(); }, 30000));
        const int asked = server.requestCount() - before;
        // Handed on with a later form left: every earlier form was asked once at 404, plus this
        // form and the next, giving form + 2 requests. The answer is dict's only when the next
        // form is dict.
        if (c.handsOn && form < 2) {
            ASSERT_TRUE(result) << int(failure->kind);
            EXPECT_EQ(asked, form + 2);
            EXPECT_EQ(*result,
                      form + 1 == 2 ? QStringLiteral("Hola desde dict") : QStringLiteral("Hola mundo"));
        } else if (c.handsOn) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->kind, c.kind);
            EXPECT_EQ(asked, 3);
        } else {
            // Not handed on: only the forms up to this one were asked. The kind is checked only
            // when the run failed.
            EXPECT_EQ(asked, form + 1) << "not handed on";
            if (failure) {
                EXPECT_EQ(failure->kind, c.kind);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FormAnswers,
    ::testing::Values(
        FormCase{"not_found", Reply::status(404, "Not Found"), true, Kind::ServiceError},
        FormCase{"html_page",
                 Reply::status(200, "OK", "<html><body>New site</body></html>", {"Content-Type: text/html"}),
                 true, Kind::Unreadable},
        FormCase{"captcha_page",
                 Reply::status(200, "OK", "<html>Our systems have detected unusual traffic</html>"), true,
                 Kind::RateLimited},
        FormCase{"limited_with_retry_after",
                 Reply::status(429, "Too Many Requests", "", {"Retry-After: 120"}), true, Kind::RateLimited},
        FormCase{"malformed", Reply::json(R"({"sentences":[{"trans":)"), true, Kind::Unreadable},
        FormCase{"empty", Reply::json(""), true, Kind::Unreadable},
        FormCase{"server_error", Reply::status(500, "Internal Server Error"), false, Kind::ServiceError}),
    [](const ::testing::TestParamInfo<FormCase>& row) { return std::string(row.param.name); });

TEST_F(WebEngineTest, TheDictFormSendsItsOwnRequestAndReadsBothArrayShapes) {
    endpoints(Reply::status(404, "Not Found"), Reply::status(404, "Not Found"));
    server.setHandler([](const Request& r) {
        if (!r.target().startsWith(Dict))
            return Reply::status(404, "Not Found");
        return Reply::json(R"([["Hola mundo","en"]])");
    });
    translate(QStringLiteral("Hello world"));
    ASSERT_TRUE(translation);
    EXPECT_EQ(*translation, QStringLiteral("Hola mundo"));
    // Like the fallback form, the dict form carries the text in "q", with '+' for a blank.
    EXPECT_EQ(targets().last(), QByteArray("/translate_a/t?client=dict-chrome-ex&sl=en&tl=es&q=Hello+world"));
    EXPECT_EQ(engine.PreferredEndpoint(), WebEngine::Endpoint::Dict);

    // Its own address, when given, serves it alone.
    LocalHttpServer dict([](const Request&) { return Reply::json(R"(["Hola"])"); });
    // A separate variable gives the dict form an address of its own; only that server gets the
    // request.
    qputenv(ServiceAddress::DictEnvironmentVariable, dict.baseUrl());
    translate(QStringLiteral("Hello"));
    qunsetenv(ServiceAddress::DictEnvironmentVariable);
    ASSERT_TRUE(translation);
    EXPECT_EQ(*translation, QStringLiteral("Hola"));
    EXPECT_EQ(dict.requestCount(), 1);
}

TEST_F(WebEngineTest, ServiceErrorCarriesItsStatus) {
    endpoints(Reply::status(502, "Bad Gateway"), Reply::json(HolaMundo));
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::ServiceError);
    EXPECT_EQ(error->status, 502);
    // A 502 is not handed on: one request, and the error keeps its status.
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(WebEngineTest, LongTextGoesInPartsAndComesBackInOrder) {
    server.setHandler(capitals);
    QStringList paragraphs;
    for (int i = 0; i < 3; ++i)
        paragraphs.append(QStringLiteral("Paragraph %1 says ").arg(i) +
                          QString(4000, u'a').replace(u'a', QStringLiteral("a ")).left(3999));
    const QString text = paragraphs.join(QStringLiteral("\n\n"));
    translate(text);
    ASSERT_TRUE(translation);
    const QList<QByteArray> sent = targets();
    EXPECT_EQ(sent.size(), 3);
    for (const QByteArray& target : sent)
        EXPECT_LE(target.size(), 6100);
    QStringList expected;
    for (const QString& p : paragraphs)
        expected.append(p.toUpper());
    EXPECT_EQ(*translation, expected.join(QStringLiteral("\n\n")));
    // Progress is reported as (part, parts), counted from 1, once each part is done.
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    // A text that fits goes out in one request, line breaks and all.
    translate(QStringLiteral("one\ntwo"));
    // Only one more request was made.
    EXPECT_EQ(server.requestCount(), 4);
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{1, 1}}));
}

TEST_F(WebEngineTest, APartThatFailsKeepsThePartsDone) {
    int seen = 0;
    server.setHandler([&seen](const Request& r) {
        // Only the second request fails; the others are upper-cased.
        return ++seen == 2 ? Reply::status(500, "Internal Server Error") : capitals(r);
    });
    const QString a(5000, u'a'), b(5000, u'b'), c(5000, u'c');
    translate(a + QStringLiteral("\n") + b + QStringLiteral("\n\n") + c);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::ServiceError);
    EXPECT_EQ(server.requestCount(), 2) << "no part is sent after a failed one";
    // Each 5,000-character run is a part of its own. partial holds the first part's translation
    // with its separator, and remaining holds the text from the failed part on.
    EXPECT_EQ(error->partial, a.toUpper() + u'\n');
    EXPECT_EQ(error->remaining, b + QStringLiteral("\n\n") + c);

    // Failing on the first part leaves nothing done.
    seen = 1;
    translate(a + QStringLiteral("\n") + b);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->partial, QString());
    EXPECT_EQ(error->remaining, QString());
}

// A service that keeps connections alive and drops some of them when the next request comes
// (idle-connection races, resets): each such part goes out once more on a new connection, and
// the whole text comes back in order.
TEST_F(WebEngineTest, PartsBrokenOffOnAReusedConnectionAreSentAgain) {
    std::atomic<int> dropped{0};
    // A fixed seed gives the same drops each run, so the test repeats exactly.
    QRandomGenerator random(20261217);
    std::mutex lock;
    server.setHandler([&](const Request& r) {
        int choice = 0;
        {
            // The mutex serialises handler calls' use of the shared generator.
            const std::lock_guard guard(lock);
            // Only requests after the first on a connection may be dropped, so a part sent again
            // on a new connection always gets through.
            choice = r.onConnection > 0 ? random.bounded(4) : 0;
        }
        switch (choice) {
        case 1:
            ++dropped;
            return Reply::connectionReset();
        case 2:
            ++dropped;
            // Headers cut off partway, then the connection ends.
            return Reply::raw("HTTP/1.1 200 OK\r\nContent-Le");
        case 3:
            ++dropped;
            return Reply::raw("");
        default: {
            const QJsonObject sentence{{QStringLiteral("trans"), sentText(r).toUpper()}};
            // The connection stays open, so the next part reuses it and may be dropped.
            return Reply::keepAliveJson(
                QJsonDocument(QJsonObject{{QStringLiteral("sentences"), QJsonArray{sentence}}})
                    .toJson(QJsonDocument::Compact));
        }
        }
    });
    QList<QPair<int, int>> retried;
    QObject::connect(&engine, &TranslationEngine::Retrying, [&retried](int part, int parts) {
        retried.append({part, parts});
    });
    QStringList paragraphs;
    for (int i = 0; i < 16; ++i)
        paragraphs.append(QStringLiteral("part %1 ").arg(i) +
                          QStringLiteral("word ").repeated(900).trimmed());
    translate(paragraphs.join(u'\n'));
    ASSERT_TRUE(translation) << int(error->kind);
    EXPECT_EQ(*translation, paragraphs.join(u'\n').toUpper());
    EXPECT_GT(dropped.load(), 0) << "the seed dropped nothing: the test shows nothing";
    EXPECT_FALSE(retried.isEmpty());
    // A part sent again reports its progress only once.
    EXPECT_EQ(progress.size(), 16) << "each part's progress once";
    EXPECT_EQ(progress.last(), (QPair<int, int>{16, 16}));
}

TEST_F(WebEngineTest, CancelEndsTheRequestAndClosesItsConnection) {
    // The server never answers, so the request stays open until cancelled.
    server.setHandler([](const Request&) { return Reply::silence(); });
    engine.Start(QStringLiteral("Hello"), Language::English, Language::Spanish);
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requestCount() == 1; }, 10000));
    engine.Cancel();
    // Cancel acts synchronously: the engine is idle and Failed with Cancelled has been emitted
    // before it returns.
    EXPECT_FALSE(engine.Busy());
    ASSERT_TRUE(error) << "Failed comes before Cancel returns";
    EXPECT_EQ(error->kind, Kind::Cancelled);
    // The client side closes the connection; the server sees it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.closedByClient() == 1; }, 5000));

    // Nothing late arrives, and the engine translates again at once.
    error.reset();
    server.setHandler([](const Request&) { return Reply::json(HolaMundo); });
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(translation);
    EXPECT_EQ(*translation, QStringLiteral("Hola mundo"));
}

TEST_F(WebEngineTest, DestroyedWhileWaitingReportsNothing) {
    server.setHandler([](const Request&) { return Reply::silence(); });
    bool reported = false;
    {
        WebEngine doomed;
        QObject::connect(&doomed, &TranslationEngine::Finished, [&] { reported = true; });
        QObject::connect(&doomed, &TranslationEngine::Failed, [&] { reported = true; });
        doomed.Start(QStringLiteral("Hello"), Language::English, Language::Spanish);
        ASSERT_TRUE(QTest::qWaitFor([this] { return server.requestCount() == 1; }, 10000));
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return server.closedByClient() == 1; }, 5000));
    // Lets any late signal arrive before checking that none was reported.
    QTest::qWait(50);
    EXPECT_FALSE(reported);
}

TEST_F(WebEngineTest, UnreachableServiceAndTimeOut) {
    qputenv(ServiceAddress::EnvironmentVariable,
            "http://127.0.0.1:" + QByteArray::number(LocalHttpServer::unusedPort()));
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::Unreachable);

    qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
    server.setHandler([](const Request&) { return Reply::silence(); });
    // A 200 ms read timeout against a silent server gives TimedOut.
    engine.Client()->SetReadTimeout(200);
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::TimedOut);
    // Only one request was made, so a timeout is not handed on to another form.
    EXPECT_EQ(server.requestCount(), 1);
}

} // namespace
