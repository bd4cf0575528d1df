/*
 * Runs HttpClient against a LocalHttpServer on the loopback interface and checks several things:
 * the exact bytes it sends, the HttpError message for each kind of bad answer, timeouts, cookies,
 * proxy use, and what happens when the main event loop does other work during a request. Each test
 * builds its own server. The server's handler picks the reply and records every request, and
 * requestCount and requests are read after Get returns or throws. A client takes its headers from
 * the record returned by Request(); fillRecord fills that record and ResetRequest empties it.
 */
#include "platform/HttpClient.h"
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;

// Sets every field of the record, so that a test can check both the spelling and the order in
// which the client writes the headers.
void fillRecord(HttpClient& client) {
    HttpClient::RequestHeaders& r = client.Request();
    r.Connection = "close";
    r.ContentType = "application/x-www-form-urlencoded";
    r.CacheControl = "no-cache";
    r.Pragma = "no-cache";
    r.Host = "example.test";
    r.Accept = "*/*";
    r.AcceptLanguage = "en";
    r.Referer = "https://referer.test/";
    r.UserAgent = "Agent/1.0";
}

// What a failed Get raised, or "" when it succeeded.
QString failureOf(HttpClient& client, const QByteArray& url) {
    // Only HttpError is caught here; any other exception leaves the test as an error.
    try {
        client.Get(url);
    } catch (const HttpError& error) {
        return error.message();
    }
    return QString();
}

TEST(HttpClient, SendsExactlyTheRecordInItsOrder) {
    LocalHttpServer server([](const Request&) { return Reply::json("{\"a\":1}"); });
    HttpClient client(nullptr);
    fillRecord(client);
    EXPECT_EQ(client.Get(server.baseUrl() + "/p?q=1"), QByteArray("{\"a\":1}"));
    ASSERT_EQ(server.requestCount(), 1);
    // The record's fields come out in a fixed order, one per line, and a blank line ends the head;
    // note the spelling Cache-control.
    EXPECT_EQ(server.requests()[0].raw, QByteArray("GET /p?q=1 HTTP/1.1\r\n"
                                                   "Connection: close\r\n"
                                                   "Content-Type: application/x-www-form-urlencoded\r\n"
                                                   "Cache-control: no-cache\r\n"
                                                   "Pragma: no-cache\r\n"
                                                   "Host: example.test\r\n"
                                                   "Accept: */*\r\n"
                                                   "Accept-Language: en\r\n"
                                                   "Referer: https://referer.test/\r\n"
                                                   "User-Agent: Agent/1.0\r\n"
                                                   "\r\n"));
}

TEST(HttpClient, ResetRecordSendsNothingOfEarlierRequests) {
    LocalHttpServer server;
    HttpClient client(nullptr);
    fillRecord(client);
    client.ResetRequest();
    // ResetRequest clears every field that fillRecord set, so the header list is empty before
    // anything is sent.
    EXPECT_TRUE(client.RequestHeaderLines().isEmpty());
    client.Get(server.baseUrl() + "/");
    ASSERT_EQ(server.requestCount(), 1);
    // Only the Host line HTTP/1.1 cannot do without; no Accept, User-Agent or Accept-Encoding.
    EXPECT_EQ(server.requests()[0].headerNames(), QList<QByteArray>{"Host"});
}

struct FailureCase {
    const char* name;
    Reply reply;
    const char* message; // exact; nullptr: any message other than the graceful close
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class HttpClientFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HttpClientFailure, RaisesWithItsMessage) {
    const FailureCase& c = GetParam();
    LocalHttpServer server([reply = c.reply](const Request&) { return reply; });
    HttpClient client(nullptr);
    fillRecord(client);
    const QString message = failureOf(client, server.baseUrl() + "/x");
    if (c.message) {
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    } else {
        EXPECT_FALSE(message.isEmpty());
        EXPECT_NE(message, HttpClient::ConnectionClosedGracefully);
    }
    // Every row makes one request only: a 3xx answer is raised rather than followed, and no
    // failure is retried.
    EXPECT_EQ(server.requestCount(), 1) << "no retry, no redirect followed";
}

// A status row raises its status line as the message, so 404 gives "HTTP/1.1 404 Not Found". A
// reply that stops before its promised body gives the graceful-close message. In chunked_cut_short
// the chunk size 10 is hex, so 16 bytes are promised but only 15 arrive. The last lambda names
// each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpClientFailure,
    ::testing::Values(
        FailureCase{"redirect_302", Reply::status(302, "Found", "", {"Location: /elsewhere"}),
                    "HTTP/1.1 302 Found"},
        FailureCase{"redirect_301",
                    Reply::status(301, "Moved Permanently", "", {"Location: http://127.0.0.1:1/"}),
                    "HTTP/1.1 301 Moved Permanently"},
        FailureCase{"not_found", Reply::status(404, "Not Found", "nothing here"), "HTTP/1.1 404 Not Found"},
        FailureCase{"server_error", Reply::status(500, "Internal Server Error"),
                    "HTTP/1.1 500 Internal Server Error"},
        FailureCase{"closed_without_reply", Reply::raw(""), "Connection Closed Gracefully."},
        FailureCase{"body_cut_short",
                    Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"sentences\":"),
                    "Connection Closed Gracefully."},
        FailureCase{
            "chunked_cut_short",
            Reply::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n{\"sentences\":[]"),
            "Connection Closed Gracefully."},
        FailureCase{"not_http", Reply::raw("hello\r\n\r\n"), nullptr}),
    [](const ::testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

// An HTTP/1.0 answer with no Content-Length has its body read until the server closes the
// connection.
TEST(HttpClient, AnswerWithoutLengthEndsAtTheClose) {
    LocalHttpServer server(
        [](const Request&) { return Reply::raw("HTTP/1.0 200 OK\r\n\r\n{\"whole\":true}"); });
    HttpClient client(nullptr);
    EXPECT_EQ(client.Get(server.baseUrl() + "/"), QByteArray("{\"whole\":true}"));
}

TEST(HttpClient, RefusedConnectionIsAFailure) {
    HttpClient client(nullptr);
    const QString message =
        failureOf(client, "http://127.0.0.1:" + QByteArray::number(LocalHttpServer::unusedPort()) + "/");
    EXPECT_FALSE(message.isEmpty());
    EXPECT_NE(message, HttpClient::ConnectionClosedGracefully);
}

TEST(HttpClient, SilentServerTimesOut) {
    LocalHttpServer server([](const Request&) { return Reply::silence(); });
    HttpClient client(nullptr);
    // Both timeouts default to 30000. The read timeout is cut to 200 so that the silent server
    // fails the request without waiting out the default.
    EXPECT_EQ(client.ReadTimeout(), 30000);
    EXPECT_EQ(client.ConnectTimeout(), 30000);
    client.SetReadTimeout(200);
    EXPECT_EQ(failureOf(client, server.baseUrl() + "/"), QStringLiteral("Read timed out."));
    // The client is usable again afterwards.
    server.setHandler([](const Request&) { return Reply::json("{}"); });
    EXPECT_EQ(client.Get(server.baseUrl() + "/"), QByteArray("{}"));
}

TEST(HttpClient, CookiesOfTheServiceComeBackOnLaterRequests) {
    LocalHttpServer server([](const Request& r) {
        // Only the answer to /first sets a cookie. The second request must carry just its
        // name=value pair, with the Path attribute left out.
        return r.target() == "/first" ? Reply::json("{}", {"Set-Cookie: NID=abc123; Path=/"})
                                      : Reply::json("{}");
    });
    HttpClient client(nullptr);
    client.Get(server.baseUrl() + "/first");
    client.Get(server.baseUrl() + "/second");
    const QList<Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests[0].hasHeader("Cookie"));
    EXPECT_EQ(requests[1].header("Cookie"), QByteArray("NID=abc123"));
}

// The window keeps running its event loop while the transfer is under way: a call queued to the
// main thread from the server's handler runs before the answer is sent.
TEST(HttpClient, EventLoopRunsDuringTheRequest) {
    // This is atomic because it is set by the server's handler, which runs off the main thread.
    std::atomic<bool> ranDuringRequest{false};
    LocalHttpServer server([&](const Request&) {
        // Stores what runOnMainThread reports for a call queued to the main thread. That call can
        // only run if Get keeps the loop turning while it waits.
        ranDuringRequest = LocalHttpServer::runOnMainThread([] {});
        return Reply::json("{}");
    });
    HttpClient client(nullptr);
    EXPECT_FALSE(client.Busy());
    client.Get(server.baseUrl() + "/");
    EXPECT_TRUE(ranDuringRequest);
    EXPECT_FALSE(client.Busy());
}

TEST(HttpClient, SecondRequestWhileOneRunsIsRefused) {
    HttpClient client(nullptr);
    QString nested;
    LocalHttpServer server([&](const Request& r) {
        if (r.target() == "/outer")
            LocalHttpServer::runOnMainThread([&] { nested = failureOf(client, "http://127.0.0.1:1/"); });
        return Reply::json("{}");
    });
    EXPECT_EQ(client.Get(server.baseUrl() + "/outer"), QByteArray("{}"));
    EXPECT_EQ(nested, QStringLiteral("Another request is under way."));
}

TEST(HttpClient, DestroyingTheClientAbortsTheRequest) {
    auto* client = new HttpClient(nullptr);
    LocalHttpServer server([&](const Request&) {
        // The client is deleted from the main loop while its Get waits on a silent server; the
        // pending Get then raises the abort message.
        LocalHttpServer::runOnMainThread([&] { delete client; });
        return Reply::silence();
    });
    EXPECT_EQ(failureOf(*client, server.baseUrl() + "/"), QStringLiteral("Request aborted."));
}

TEST(HttpClient, QuittingTheApplicationAbortsTheRequest) {
    LocalHttpServer server([](const Request&) {
        LocalHttpServer::runOnMainThread([] { QCoreApplication::exit(0); });
        return Reply::silence();
    });
    HttpClient client(nullptr);
    EXPECT_EQ(failureOf(client, server.baseUrl() + "/"), QStringLiteral("Request aborted."));
    // Let the application object forget the quit, so that later tests can run event loops.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    // The queued quit fires on the first pass, so exec returns at once instead of blocking the
    // test run.
    QCoreApplication::exec();
}

TEST(HttpClient, ProxySettingsAndClear) {
    HttpClient client(nullptr);
    client.SetProxyServer(QStringLiteral("proxy.test"));
    client.SetProxyPort(3128);
    client.SetProxyUsername(QStringLiteral("u"));
    client.SetProxyPassword(QStringLiteral("p"));
    EXPECT_EQ(client.ProxyServer(), QStringLiteral("proxy.test"));
    EXPECT_EQ(client.ProxyPort(), 3128);
    EXPECT_EQ(client.ProxyUsername(), QStringLiteral("u"));
    EXPECT_EQ(client.ProxyPassword(), QStringLiteral("p"));
    // ClearProxy resets all four settings: the texts to a null QString and the port to 0.
    client.ClearProxy();
    EXPECT_EQ(client.ProxyServer(), QString());
    EXPECT_EQ(client.ProxyPort(), 0);
    EXPECT_EQ(client.ProxyUsername(), QString());
    EXPECT_EQ(client.ProxyPassword(), QString());
}

// A recording stand-in for a proxy: it asks for Basic authentication and then answers.
struct RecordingProxy {
    // Answers 407 with a Basic challenge to any request without Proxy-Authorization, and JSON
    // otherwise, so a test can see whether credentials came with the first try.
    LocalHttpServer server{[](const Request& r) {
        if (!r.hasHeader("Proxy-Authorization")) {
            return Reply::status(407, "Proxy Authentication Required", "",
                                 {"Proxy-Authenticate: Basic realm=\"test\""});
        }
        return Reply::json("{\"via\":\"proxy\"}");
    }};
};

// A proxy that answers 407 to a request without credentials would fail it: they go with the
// first request.
TEST(HttpClient, ProxyCredentialsGoOnlyToTheProxyWithTheFirstRequest) {
    RecordingProxy proxy;
    LocalHttpServer target; // must never be reached directly
    HttpClient client(nullptr);
    fillRecord(client);
    client.SetProxyServer(QStringLiteral("127.0.0.1"));
    client.SetProxyPort(proxy.server.port());
    client.SetProxyUsername(QStringLiteral("alice"));
    client.SetProxyPassword(QStringLiteral("s3cret"));
    EXPECT_EQ(client.Get(target.baseUrl() + "/t?x=1"), QByteArray("{\"via\":\"proxy\"}"));

    const QList<Request> requests = proxy.server.requests();
    // There is one request in all: the credentials went out before any challenge, so the 407
    // branch never ran.
    ASSERT_EQ(requests.size(), 1);
    // Through a proxy, the request line carries the target's absolute URL rather than just the
    // path.
    EXPECT_TRUE(requests[0].requestLine.startsWith("GET " + target.baseUrl() + "/t?x=1 HTTP/"));
    // The Basic credentials are the user name and password joined by a colon, then encoded in
    // Base64.
    EXPECT_EQ(requests[0].header("Proxy-Authorization"),
              QByteArray("Basic ") + QByteArray("alice:s3cret").toBase64());
    for (const Request& r : requests)
        EXPECT_FALSE(r.hasHeader("Authorization"));
    EXPECT_EQ(target.requestCount(), 0);
}

TEST(HttpClient, ProxyRefusalWithoutCredentialsIsAFailure) {
    RecordingProxy proxy;
    HttpClient client(nullptr);
    client.SetProxyServer(QStringLiteral("127.0.0.1"));
    client.SetProxyPort(proxy.server.port());
    // With no user name set, the challenge goes unanswered and the 407 status line becomes the
    // error.
    EXPECT_EQ(failureOf(client, "http://127.0.0.1:1/"),
              QStringLiteral("HTTP/1.1 407 Proxy Authentication Required"));
    ASSERT_EQ(proxy.server.requestCount(), 1);
    EXPECT_FALSE(proxy.server.requests()[0].hasHeader("Proxy-Authorization"));
}

TEST(HttpClient, EmptyProxyServerMeansDirect) {
    LocalHttpServer server;
    // http_proxy points at port 1 on loopback, where nothing listens. The single request reaching
    // the server shows that an empty ProxyServer ignores the variable and connects directly.
    qputenv("http_proxy", "http://127.0.0.1:1");
    HttpClient client(nullptr);
    client.Get(server.baseUrl() + "/");
    qunsetenv("http_proxy");
    EXPECT_EQ(server.requestCount(), 1);
}

} // namespace
