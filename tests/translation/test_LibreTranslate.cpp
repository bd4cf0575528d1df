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
    return QJsonDocument::fromJson(r.body).object();
}

Reply translated(const QString& text) {
    return Reply::json(QJsonDocument(QJsonObject{{QStringLiteral("translatedText"), text}}).toJson());
}

// A LibreTranslate server that translates by writing the text in capitals.
Reply capitals(const Request& r) {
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
        QObject::connect(&engine, &TranslationEngine::Finished, [this](const QString& t) { translation = t; });
        QObject::connect(&engine, &TranslationEngine::Failed, [this](const TranslationError& e) { error = e; });
        engine.SetServer(QString::fromLatin1(server.baseUrl()) + u'/', QString());
    }
    void translate(const QString& text, Language from = Language::English, Language to = Language::Spanish) {
        translation.reset();
        error.reset();
        engine.Start(text, from, to);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !engine.Busy(); }, 30000));
        ASSERT_TRUE(translation.has_value() != error.has_value());
    }
    QList<Request> posts() const {
        QList<Request> out;
        for (const Request& r : server.requests()) {
            if (r.requestLine.startsWith("POST "))
                out.append(r);
        }
        return out;
    }
};

TEST_F(LibreEngineTest, PostsJsonWithinTheServersLimitAndJoinsTheParts) {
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

void PrintTo(const LibreErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class LibreErrors : public LibreEngineTest, public ::testing::WithParamInterface<LibreErrorCase> {};

TEST_P(LibreErrors, NameEachFailure) {
    const LibreErrorCase& c = GetParam();
    server.setHandler([&c](const Request& r) {
        return r.target() == "/translate" ? c.reply : Reply::json(R"({"charLimit":0})");
    });
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, c.kind);
    EXPECT_EQ(TranslationMessages::ErrorText(*error, {}), QString::fromUtf8(c.message));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LibreErrors,
    ::testing::Values(
        LibreErrorCase{"bad_request", Reply::status(400, "Bad Request", R"({"error":"Invalid request: missing q"})"),
                       Kind::ServerRefused, "The LibreTranslate server refused the request: Invalid request: missing q"},
        LibreErrorCase{"key_refused", Reply::status(403, "Forbidden", R"({"error":"Invalid API key"})"),
                       Kind::KeyRefused,
                       "The LibreTranslate server did not accept the API key. Check the key in Options."},
        LibreErrorCase{"limit_reached",
                       Reply::status(429, "Too Many Requests", R"({"error":"Too many request limits violations"})"),
                       Kind::ServerLimited,
                       "The LibreTranslate server is limiting requests: Too many request limits violations"},
        LibreErrorCase{"server_error", Reply::status(500, "Internal Server Error", R"({"error":"boom"})"),
                       Kind::ServiceError, "The translation service answered with an error (HTTP 500)."},
        LibreErrorCase{"no_translation", Reply::json(R"({"translated":"x"})"), Kind::Unreadable,
                       "ERROR: Failed to parse translation results."}),
    [](const ::testing::TestParamInfo<LibreErrorCase>& row) { return std::string(row.param.name); });

TEST_F(LibreEngineTest, NoServerOrNoAnswer) {
    for (const char* url : {"", "ftp://host/", "not a url"}) {
        engine.SetServer(QString::fromLatin1(url), QString());
        translate(QStringLiteral("Hello"));
        ASSERT_TRUE(error) << url;
        EXPECT_EQ(error->kind, Kind::NoServer) << url;
    }
    engine.SetServer(QStringLiteral("http://127.0.0.1:%1").arg(LocalHttpServer::unusedPort()), QString());
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, Kind::Unreachable);
}

TEST(LibreServerCheckTest, TellsWhetherTheServerOffersBothDirections) {
    const struct {
        const char* name;
        Reply reply;
        LibreServerCheck::Result result;
    } rows[] = {
        {"both", Reply::json(R"([{"code":"en","name":"English","targets":["es","fr"]},)"
                             R"({"code":"es","name":"Spanish","targets":["en"]}])"),
         LibreServerCheck::Result::Answers},
        {"older_server_without_targets", Reply::json(R"([{"code":"en"},{"code":"es"}])"),
         LibreServerCheck::Result::Answers},
        {"one_way", Reply::json(R"([{"code":"en","targets":["es"]},{"code":"es","targets":["fr"]}])"),
         LibreServerCheck::Result::NoEnglishSpanish},
        {"no_spanish", Reply::json(R"([{"code":"en","targets":["fr"]}])"), LibreServerCheck::Result::NoEnglishSpanish},
        {"key_refused", Reply::status(403, "Forbidden", R"({"error":"Invalid API key"})"),
         LibreServerCheck::Result::NoAnswer},
    };
    for (const auto& row : rows) {
        LocalHttpServer server([&row](const Request&) { return row.reply; });
        LibreServerCheck check;
        std::optional<LibreServerCheck::Result> result;
        QString detail;
        QObject::connect(&check, &LibreServerCheck::Checked, [&](LibreServerCheck::Result r, const QString& d) {
            result = r;
            detail = d;
        });
        check.Start(QString::fromLatin1(server.baseUrl()), QStringLiteral("k"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000)) << row.name;
        EXPECT_EQ(*result, row.result) << row.name;
        EXPECT_EQ(server.requests().first().target(), QByteArray("/languages?api_key=k")) << row.name;
        if (*result == LibreServerCheck::Result::NoAnswer) {
            EXPECT_EQ(detail, QStringLiteral("Invalid API key"));
        }
    }
}

// A stand-in engine that answers at once, the way a test wants.
class FakeEngine : public TranslationEngine {
public:
    std::optional<TranslationError> failWith;
    QString answer;
    QStringList texts; // what it was asked

    void Start(const QString& text, Language, Language) override {
        texts.append(text);
        m_busy = true;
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
    for (const TranslationSession::Engine online : {TranslationSession::Engine::Web, TranslationSession::Engine::Libre}) {
        for (const auto& row : rows) {
            auto* web = new FakeEngine;
            auto* libre = new FakeEngine;
            auto* offline = new FakeEngine;
            FakeEngine* chosen = online == TranslationSession::Engine::Web ? web : libre;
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
            QObject::connect(&session, &TranslationSession::Failed, [&](const TranslationError& e) { error = e; });
            session.Start(QStringLiteral("done\nthe rest"), Language::English, Language::Spanish);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !session.Busy(); }, 5000));
            if (row.fallsBack) {
                ASSERT_TRUE(result) << int(row.kind);
                EXPECT_EQ(*result, QStringLiteral("hecho\nel resto"));
                EXPECT_EQ(offline->texts, QStringList{QStringLiteral("the rest")});
                EXPECT_EQ(TranslationMessages::Text({}, TranslationMessages::FallbackNote(session.FallbackCause())),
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
