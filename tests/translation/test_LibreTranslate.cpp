/*
 * Tests the LibreTranslate engine against a local HTTP server whose handler each test can swap. It
 * also tests the server check, and the session's fallback to the offline engine using fake
 * engines. The tests require the engine to ask /frontend/settings for a character limit, split the
 * text into parts within it, post each part as JSON and join the answers. Failures must come back
 * as TranslationError kinds, which TranslationMessages turns into the text the user reads. The
 * fixture records Finished and Failed in optionals, waits until the engine is idle, and requires
 * exactly one of them.
 */
#include "platform/HttpClient.h"
#include "support/LocalHttpServer.h"
#include "support/QStringPrinter.h"
#include "translation/LibreTranslate.h"
#include "translation/TranslationMessages.h"
#include "translation/TranslationSession.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;
using Kind = TranslationError::Kind;

QJsonObject bodyOf(const Request& r) {
    // A body that is not a JSON object gives an empty object, so lookups yield undefined values
    // instead of failing.
    return QJsonDocument::fromJson(r.body).object();
}

Reply translated(const QString& text) {
    return Reply::json(QJsonDocument(QJsonObject{{QStringLiteral("translatedText"), text}}).toJson());
}

// A LibreTranslate server that translates by writing the text in capitals.
Reply capitals(const Request& r) {
    // The charLimit of 120 is what the splitting test relies on. Any other path gets a 404.
    if (r.target() == "/frontend/settings")
        return Reply::json(R"({"charLimit":120,"language":{"source":{"code":"en"}}})");
    if (r.target() == "/translate")
        return translated(bodyOf(r).value(QStringLiteral("q")).toString().toUpper());
    return Reply::status(404, "Not Found");
}

class LibreEngineTest : public ::testing::Test {
protected:
    LocalHttpServer server{capitals};
    LibreTranslateEngine engine;
    std::optional<QString> translation;
    std::optional<TranslationError> error;

    void SetUp() override {
        QObject::connect(&engine, &TranslationEngine::Finished,
                         [this](const QString& t) { translation = t; });
        QObject::connect(&engine, &TranslationEngine::Failed,
                         [this](const TranslationError& e) { error = e; });
        // A base URL with a trailing '/' must work just as one without it does; the splitting test
        // later switches to the form without.
        engine.SetServer(QString::fromLatin1(server.baseUrl()) + u'/', QString());
    }
    void translate(const QString& text, Language from = Language::English, Language to = Language::Spanish) {
        // Both optionals are cleared first, so a result left from an earlier call cannot be taken
        // for this one.
        translation.reset();
        error.reset();
        engine.Start(text, from, to);
        // Waits up to 30 seconds while running the event loop, so the network replies and signals
        // get delivered.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !engine.Busy(); }, 30000));
        ASSERT_TRUE(translation.has_value() != error.has_value());
    }
    QList<Request> posts() const {
        QList<Request> out;
        for (const Request& r : server.requests()) {
            // The settings request is not a POST, so this list holds only the translation parts.
            if (r.requestLine.startsWith("POST "))
                out.append(r);
        }
        return out;
    }
};

TEST_F(LibreEngineTest, PostsJsonWithinTheServersLimitAndJoinsTheParts) {
    // This is 20 four-letter words with 19 blanks between them. Two paragraphs plus the blank line
    // between them come to 200 characters, more than 120, so each paragraph must go alone.
    const QString paragraph = QStringLiteral("word ").repeated(20).trimmed(); // 99 characters
    translate(QStringList(3, paragraph).join(QStringLiteral("\n\n")), Language::Spanish, Language::English);
    ASSERT_TRUE(translation) << int(error->kind);
    EXPECT_EQ(*translation, QStringList(3, paragraph.toUpper()).join(QStringLiteral("\n\n")));
    const QList<Request> sent = posts();
    ASSERT_EQ(sent.size(), 3) << "one part per paragraph within the 120 characters";
    const QJsonObject body = bodyOf(sent[0]);
    EXPECT_EQ(body.value(QStringLiteral("source")).toString(), QStringLiteral("es"));
    EXPECT_EQ(body.value(QStringLiteral("target")).toString(), QStringLiteral("en"));
    EXPECT_EQ(body.value(QStringLiteral("format")).toString(), QStringLiteral("text"));
    EXPECT_FALSE(body.contains(QStringLiteral("api_key"))) << "no key, no field";
    EXPECT_EQ(sent[0].header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(server.requests().first().target(), QByteArray("/frontend/settings"));

    // The limit is asked once per server; the key goes with every request.
    engine.SetServer(QString::fromLatin1(server.baseUrl()), QStringLiteral("k3y"));
    // This makes five requests in all: one settings request and three parts from the first
    // translation, then one part here. The settings are not asked again, even though the base URL
    // has lost its trailing '/'.
    translate(QStringLiteral("one"));
    EXPECT_EQ(bodyOf(posts().last()).value(QStringLiteral("api_key")).toString(), QStringLiteral("k3y"));
    EXPECT_EQ(server.requestCount(), 5);
}

TEST_F(LibreEngineTest, TextComesBackAsTyped) {
    server.setHandler([](const Request& r) {
        if (r.target() == "/translate")
            return translated(bodyOf(r).value(QStringLiteral("q")).toString());
        return Reply::status(404, "Not Found"); // no settings page: the default limit
    });
    // Markup, an entity, an escape sequence, quotes and a newline: none may be changed on the way
    // out or on the way back.
    const QString typed = QStringLiteral("a <br> b &lt;br&gt; \\u0026 \"c\"\nline two");
    translate(typed);
    ASSERT_TRUE(translation);
    EXPECT_EQ(*translation, typed);
}

struct LibreErrorCase {
    const char* name;
    Reply reply;
    Kind kind;
    const char* message; // as the user reads it
};

// Gives each parameter row its name in gtest output, instead of a byte dump of the struct.
void PrintTo(const LibreErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class LibreErrors : public LibreEngineTest, public ::testing::WithParamInterface<LibreErrorCase> {};

TEST_P(LibreErrors, NameEachFailure) {
    const LibreErrorCase& c = GetParam();
    // Every /translate request gets the row's reply, so the failure comes from the part itself.
    // The captured row is GetParam's, which lives for the whole test.
    server.setHandler([&c](const Request& r) {
        return r.target() == "/translate" ? c.reply : Reply::json(R"({"charLimit":0})");
    });
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, c.kind);
    // Each row fixes the exact wording the user reads.
    EXPECT_EQ(TranslationMessages::ErrorText(*error, {}), QString::fromUtf8(c.message));
}

// The JSON "error" text is carried into the message for 400, 429 and 500. A 502 with an HTML body
// falls back to the generic service wording. An empty reply and a body cut short of its
// Content-Length both count as a closed connection. A 200 answer without translatedText is
// unreadable. Row names become test names, so they use only letters and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, LibreErrors,
    ::testing::Values(
        LibreErrorCase{
            "bad_request", Reply::status(400, "Bad Request", R"({"error":"Invalid request: missing q"})"),
            Kind::ServerRefused, "The LibreTranslate server refused the request: Invalid request: missing q"},
        LibreErrorCase{"key_refused", Reply::status(403, "Forbidden", R"({"error":"Invalid API key"})"),
                       Kind::KeyRefused,
                       "The LibreTranslate server did not accept the API key. Check the key in Options."},
        LibreErrorCase{
            "limit_reached",
            Reply::status(429, "Too Many Requests", R"({"error":"Too many request limits violations"})"),
            Kind::ServerLimited,
            "The LibreTranslate server is limiting requests: Too many request limits violations"},
        LibreErrorCase{"server_error", Reply::status(500, "Internal Server Error", R"({"error":"boom"})"),
                       Kind::ServerError,
                       "The LibreTranslate server answered with an error (HTTP 500): boom"},
        LibreErrorCase{"server_error_without_text", Reply::status(502, "Bad Gateway", "<html>down</html>"),
                       Kind::ServiceError, "The translation service answered with an error (HTTP 502)."},
        LibreErrorCase{"closed_without_reply", Reply::raw(""), Kind::ConnectionClosed,
                       "Internet Connection Closed."},
        LibreErrorCase{"closed_part_way", Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{"),
                       Kind::ConnectionClosed, "Internet Connection Closed."},
        LibreErrorCase{"no_translation", Reply::json(R"({"translated":"x"})"), Kind::Unreadable,
                       "ERROR: Failed to parse translation results."}),
    [](const ::testing::TestParamInfo<LibreErrorCase>& row) { return std::string(row.param.name); });

TEST_F(LibreEngineTest, NoServerOrNoAnswer) {
    // Blank addresses mean no server is set. A non-http scheme, text that is not a URL, and a
    // scheme with no host are all bad addresses. None of these may send a request, which the zero
    // count below confirms.
    const struct {
        const char* url;
        Kind kind;
        const char* message;
    } rows[] = {
        {"", Kind::NoServer, "No LibreTranslate server is set. Enter its address in Options."},
        {"  ", Kind::NoServer, "No LibreTranslate server is set. Enter its address in Options."},
        {"ftp://host/", Kind::BadServerAddress,
         "The LibreTranslate server address is not valid: ftp://host/. Enter an address that starts with "
         "http:// or https:// in Options."},
        {"not a url", Kind::BadServerAddress,
         "The LibreTranslate server address is not valid: not a url. Enter an address that starts with "
         "http:// "
         "or https:// in Options."},
        {"http://", Kind::BadServerAddress,
         "The LibreTranslate server address is not valid: http://. Enter an address that starts with http:// "
         "or "
         "https:// in Options."},
    };
    for (const auto& row : rows) {
        engine.SetServer(QString::fromLatin1(row.url), QString());
        translate(QStringLiteral("Hello"));
        ASSERT_TRUE(error) << row.url;
        EXPECT_EQ(error->kind, row.kind) << row.url;
        EXPECT_EQ(TranslationMessages::ErrorText(*error, {}), QString::fromUtf8(row.message));
        EXPECT_EQ(LibreTranslate::IsValidServiceUrl(QString::fromLatin1(row.url)), false) << row.url;
    }
    // Blanks around an address, a port and a trailing '/' are all accepted.
    EXPECT_TRUE(LibreTranslate::IsValidServiceUrl(QStringLiteral(" https://libre.example.org:5000/ ")));
    EXPECT_EQ(server.requestCount(), 0);
    // Nothing listens on this port, so the connection is refused. That must be reported as
    // Unreachable, not as a closed connection.
    engine.SetServer(QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::unusedPort()), QString());
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::Unreachable);
}

// The server's limit counts characters, whatever their bytes.
TEST_F(LibreEngineTest, TheLimitCountsCharacters) {
    // This handler answers every /translate request with its own text, and sets the limit to 100
    // characters.
    server.setHandler([](const Request& r) {
        if (r.target() == "/frontend/settings")
            return Reply::json(R"({"charLimit":100})");
        return translated(bodyOf(r).value(QStringLiteral("q")).toString());
    });
    const QString sentence =
        QStringLiteral("El pequeño niño comió una manzana y después bebió café con leche "
                       "por la mañana mi señor.");
    // 88 characters fit within the limit of 100, so the sentence goes as one part.
    ASSERT_EQ(sentence.size(), 88);
    translate(sentence, Language::Spanish, Language::English);
    ASSERT_TRUE(translation);
    EXPECT_EQ(*translation, sentence);
    EXPECT_EQ(posts().size(), 1);

    // This is 120 characters with no blank, each two bytes in UTF-8. Counting characters must give
    // parts of 100 and 20, cut inside the word. Counting bytes would give at least three parts.
    const QString word = QStringLiteral("ñé").repeated(60);
    translate(word, Language::Spanish, Language::English);
    ASSERT_TRUE(translation);
    EXPECT_EQ(*translation, word);
    const QList<Request> sent = posts().mid(1);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(bodyOf(sent[0]).value(QStringLiteral("q")).toString().size(), 100);
    EXPECT_EQ(bodyOf(sent[1]).value(QStringLiteral("q")).toString().size(), 20);
}

// A server that drops a kept-alive connection when the next request comes: the part goes once more
// on a new connection. Closed on a new connection too, it is a connection closed.
TEST_F(LibreEngineTest, ADroppedKeptAliveConnectionIsAskedAgainOnce) {
    bool dropEveryTime = false;
    // The settings reply keeps the connection open. The first part then goes out as a later
    // request on that same connection, where onConnection is above 0, and gets a reply cut short.
    // The one retry, on a new connection, gets the real answer.
    server.setHandler([&dropEveryTime](const Request& r) {
        if (r.target() == "/frontend/settings")
            return Reply::keepAliveJson(R"({"charLimit":100})");
        if (r.onConnection > 0)
            return Reply::raw("HTTP/1.1 200 OK\r\nContent-Le"); // cut short: libcurl does not ask again
        if (dropEveryTime)
            return Reply::raw("");
        return translated(QStringLiteral("hola"));
    });
    QList<QPair<int, int>> retried;
    QObject::connect(&engine, &TranslationEngine::Retrying, [&retried](int part, int parts) {
        retried.append({part, parts});
    });
    translate(QStringLiteral("hello"));
    ASSERT_TRUE(translation) << int(error->kind);
    EXPECT_EQ(*translation, QStringLiteral("hola"));
    EXPECT_EQ(posts().size(), 2);
    // Retrying must fire exactly once, for part 1 of 1.
    EXPECT_EQ(retried, (QList<QPair<int, int>>{{1, 1}}));

    // From here on, a new connection also closes without a reply. The single retry fails as well,
    // and no third attempt is made.
    dropEveryTime = true;
    translate(QStringLiteral("hello"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::ConnectionClosed);
    EXPECT_EQ(TranslationMessages::ErrorText(*error, {}), QStringLiteral("Internet Connection Closed."));
}

TEST(LibreServerCheckTest, TellsWhetherTheServerOffersBothDirections) {
    // The Answers result needs both en→es and es→en. A server whose entries have no "targets" is
    // taken to offer both. A 403 is KeyRefused, with the JSON "error" text as the detail. The key
    // travels as a query parameter of /languages.
    const struct {
        const char* name;
        Reply reply;
        LibreServerCheck::Result result;
    } rows[] = {
        {"both",
         Reply::json(R"([{"code":"en","name":"English","targets":["es","fr"]},)"
                     R"({"code":"es","name":"Spanish","targets":["en"]}])"),
         LibreServerCheck::Result::Answers},
        {"older_server_without_targets", Reply::json(R"([{"code":"en"},{"code":"es"}])"),
         LibreServerCheck::Result::Answers},
        {"one_way", Reply::json(R"([{"code":"en","targets":["es"]},{"code":"es","targets":["fr"]}])"),
         LibreServerCheck::Result::NoEnglishSpanish},
        {"no_spanish", Reply::json(R"([{"code":"en","targets":["fr"]}])"),
         LibreServerCheck::Result::NoEnglishSpanish},
        {"key_refused", Reply::status(403, "Forbidden", R"({"error":"Invalid API key"})"),
         LibreServerCheck::Result::KeyRefused},
    };
    for (const auto& row : rows) {
        // A new server and a new check are made for each row, so no request or result carries over
        // between rows.
        LocalHttpServer server([&row](const Request&) { return row.reply; });
        LibreServerCheck check;
        std::optional<LibreServerCheck::Result> result;
        QString detail;
        QObject::connect(&check, &LibreServerCheck::Checked,
                         [&](LibreServerCheck::Result r, const QString& d) {
                             result = r;
                             detail = d;
                         });
        check.Start(QString::fromLatin1(server.baseUrl()), QStringLiteral("k"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000)) << row.name;
        EXPECT_EQ(*result, row.result) << row.name;
        EXPECT_EQ(server.requests().first().target(), QByteArray("/languages?api_key=k")) << row.name;
        if (*result == LibreServerCheck::Result::KeyRefused) {
            EXPECT_EQ(detail, QStringLiteral("Invalid API key"));
        }
    }
}

// A stand-in engine that answers at once, the way a test wants.
class FakeEngine : public TranslationEngine {
public:
    // When this is set, the queued answer is this failure instead of the answer text.
    std::optional<TranslationError> failWith;
    QString answer;
    QStringList texts; // what it was asked

    void Start(const QString& text, Language, Language) override {
        texts.append(text);
        m_busy = true;
        // The answer comes on a later event-loop pass rather than inside Start. The m_busy check
        // drops it when Cancel came first, since Cancel has already emitted Failed.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_busy)
                    return;
                m_busy = false;
                if (failWith)
                    Q_EMIT Failed(*failWith);
                else
                    Q_EMIT Finished(answer);
            },
            Qt::QueuedConnection);
    }
    void Cancel() override {
        if (!m_busy)
            return;
        m_busy = false;
        Q_EMIT Failed({Kind::Cancelled});
    }
    bool Busy() const override { return m_busy; }

private:
    bool m_busy = false;
};

// The session falls back from an online engine to the offline one on the failures that call for
// it, keeps what was done, and says why.
TEST(SessionWithFakes, FallsBackOnTheRightFailuresAndNamesTheCause) {
    // Connection, limit, timeout and proxy failures fall back to offline. A refused key, a service
    // error and an unreadable answer do not, and in those cases the offline engine is never asked.
    const struct {
        Kind kind;
        bool fallsBack;
        const char* note;
    } rows[] = {
        {Kind::Unreachable, true, "Service unreachable: translated offline"},
        {Kind::RateLimited, true, "Service limiting requests: translated offline"},
        {Kind::ServerLimited, true, "Service limiting requests: translated offline"},
        {Kind::TimedOut, true, "Service timed out: translated offline"},
        {Kind::ProxyUnreachable, true, "Proxy refused: translated offline"},
        {Kind::KeyRefused, false, nullptr},
        {Kind::ServiceError, false, nullptr},
        {Kind::Unreadable, false, nullptr},
    };
    // Every row runs once for each online engine, with new fakes and a new session each time.
    for (const TranslationSession::Engine online :
         {TranslationSession::Engine::Web, TranslationSession::Engine::Libre}) {
        for (const auto& row : rows) {
            auto* web = new FakeEngine;
            auto* libre = new FakeEngine;
            auto* offline = new FakeEngine;
            FakeEngine* chosen = online == TranslationSession::Engine::Web ? web : libre;
            // The failing engine reports "hecho\n" as done and "the rest" as still to do. A
            // fallback must send only "the rest" offline, then append that answer to the part
            // already done.
            TranslationError failure{row.kind};
            failure.partial = QStringLiteral("hecho\n");
            failure.remaining = QStringLiteral("the rest");
            chosen->failWith = failure;
            offline->answer = QStringLiteral("el resto");
            TranslationSession session({web, libre, offline}, nullptr);
            session.SetEngine(online);
            std::optional<QString> result;
            std::optional<TranslationError> error;
            QObject::connect(&session, &TranslationSession::Finished,
                             [&](const QString& t, TranslationSession::Engine, bool) { result = t; });
            QObject::connect(&session, &TranslationSession::Failed,
                             [&](const TranslationError& e) { error = e; });
            session.Start(QStringLiteral("done\nthe rest"), Language::English, Language::Spanish);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Busy(); }, 5000));
            if (row.fallsBack) {
                ASSERT_TRUE(result) << int(row.kind);
                EXPECT_EQ(*result, QStringLiteral("hecho\nel resto"));
                EXPECT_EQ(offline->texts, QStringList{QStringLiteral("the rest")});
                // FallbackCause is turned into a note and the note into text. RateLimited and
                // ServerLimited must share one wording.
                EXPECT_EQ(
                    TranslationMessages::Text({}, TranslationMessages::FallbackNote(session.FallbackCause())),
                    QString::fromUtf8(row.note));
            } else {
                ASSERT_TRUE(error) << int(row.kind);
                EXPECT_EQ(error->kind, row.kind);
                EXPECT_EQ(error->partial, QStringLiteral("hecho\n"));
                EXPECT_TRUE(offline->texts.isEmpty());
            }
        }
    }
}

} // namespace
