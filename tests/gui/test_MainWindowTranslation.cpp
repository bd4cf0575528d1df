/*
 * Drives the main window's translate command against a LocalHttpServer that the ServiceAddress
 * environment variable points to. A test sets the server's handler to a reply, puts text into the
 * source pane, starts translate() and waits until the translation stops running. It then checks
 * the exact request bytes, the result pane, the note in labStatus's tooltip, the clipboard buffers
 * and the busy animation. The fixture turns the dictionary and the offline fallback off and
 * automatic copy on, so only translation requests reach the server and failures show as they are.
 * Tests that need the offline engine, a proxy or the fallback change appSettings and call
 * configure(), and they skip when apertium or tinyproxy is missing.
 */
#include "BuildConfig.h"
#include "gui/DictionaryPanel.h"
#include "gui/MainWindow.h"
#include "platform/Exception.h"
#include "platform/HttpClient.h"
#include "gui/TranslationPane.h"
#include "settings/Settings.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"
#include "support/TinyProxy.h"
#include "translation/OfflineEngine.h"
#include "translation/ServiceAddress.h"
#include "translation/TranslationSession.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include "support/Controls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;

// These texts are compared verbatim with the note beside the result, so any change to the window's
// wording must be made here too.
constexpr const char* Failed = "ERROR: Failed to parse translation results.";
constexpr const char* Closed = "Internet Connection Closed.";
constexpr const char* Unreachable =
    "Cannot reach the translation service. Check that this computer is connected to the network.";
constexpr const char* TimedOut = "The translation service did not answer in time. Please try again.";
constexpr const char* ProxyAuth =
    "The proxy server asks for a user name and password, or did not accept the ones "
    "given. Check the proxy settings in Options.";
// Two sentences whose trans parts are joined as they come, giving "Hola mundo", which is what most
// successful cases expect to see.
const QByteArray HolaMundo =
    R"({"sentences":[{"trans":"Hola ","orig":"Hello "},{"trans":"mundo","orig":"world"}]})";

class TranslateCommand : public MainWindowFixture {
protected:
    // By default every request gets HolaMundo, and tests replace this with setHandler. Handlers
    // that touch widgets do so through LocalHttpServer::runOnMainThread and keep their flags in
    // std::atomic.
    LocalHttpServer server{[](const Request&) { return Reply::json(HolaMundo); }};
    MainWindow* form = nullptr;

    void SetUp() override {
        MainWindowFixture::SetUp();
        // Later tests change this variable between translations, and the new address is used on
        // the next translation.
        qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
        form = &createAndShow(); // reads the (missing) settings file: direct connection
        // Only the translations' requests: the dictionary's have tests of their own.
        form->dictionary()->setEnabled(false);
        // With automatic copy on, each success fills both copyBuffer and lastTranslation, which
        // most answer cases check.
        appSettings.setAutoCopy(true);
        // Web failures show as they are; the fallback has tests of its own.
        appSettings.setOfflineFallback(false);
    }

    void TearDown() override {
        MainWindowFixture::TearDown();
        // The variable is unset after the base teardown so that no later test inherits the local
        // server's address.
        qunsetenv(ServiceAddress::EnvironmentVariable);
    }

    // Translate, and the wait for the result.
    void translate(const QString& source) {
        // Any failing ASSERT inside this void helper ends only the helper, not the test, so the
        // checks after a call still run. The wait allows up to 60 s.
        form->sourcePane()->showPlainText(source);
        form->translation()->translate();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->translation()->isRunning(); }, 60000));
    }
    // This returns the window's HttpClient child, the one whose proxy fields and read timeout the
    // tests set.
    HttpClient* http() const { return form->findChild<HttpClient*>(); }
    QString shown() const { return form->resultPane()->toPlainText(); }
    // The note beside the result, whole.
    QString note() const { return child<QLabel>(*form, "labStatus")->toolTip(); }
};

QByteArray expectedRequest(const QByteArray& target, quint16 port) {
    return "GET " + target +
           " HTTP/1.1\r\n"
           "Connection: close\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n"
           "Cache-control: no-cache\r\n"
           "Pragma: no-cache\r\n"
           "Host: 127.0.0.1:" +
           QByteArray::number(port) +
           "\r\n"
           "Accept: */*\r\n"
           "Accept-Language: en\r\n"
           "Referer: " +
           QByteArray(BuildConfig::HomePageUrl) +
           "\r\n"
           "User-Agent: Mozilla/5.0 (Windows; U; Windows NT 6.1; en-US) AppleWebKit/534.13 (KHTML, like "
           "Gecko) "
           "Chrome/9.0.597.67 Safari/534\r\n"
           "\r\n";
}

struct RequestCase {
    const char* source; // UTF-8, as put into the source pane
    // 0 means English to Spanish, and any other value, such as 1 or -3, means Spanish to English
    // (see the choice in the loop below).
    std::int32_t direction;
    const char* query; // after "/translate_a/t?client=o&text="
};

// Traced cases: the surrounding blanks are trimmed; a space becomes '+'; & = + ~ become lower-case
// %xx; ' ( ) ! pass as they are; a lone newline is sent as %0d%0a; and "año" goes as its UTF-8
// bytes, a%c3%b1o.
TEST_F(TranslateCommand, SendsTheExactRequest) {
    const RequestCase cases[] = {
        {"Hello world", 0, "Hello+world&sl=en&tl=es"},
        {"Hello world", 1, "Hello+world&sl=es&tl=en"},
        {"Hello world", -3, "Hello+world&sl=es&tl=en"},
        {" \t\n Hello world \n\n", 0, "Hello+world&sl=en&tl=es"},
        {"a b&c=d+e~f", 0, "a+b%26c%3dd%2be%7ef&sl=en&tl=es"},
        {"it's (ok)!", 0, "it's+(ok)!&sl=en&tl=es"},
        {"uno\ndos", 1, "uno%0d%0ados&sl=es&tl=en"},
        {"año", 1, "a%c3%b1o&sl=es&tl=en"},
    };
    for (const RequestCase& c : cases) {
        appSettings.setDirection(c.direction == 0 ? TranslationDirection::EnglishToSpanish
                                                 : TranslationDirection::SpanishToEnglish);
        const int before = server.requestCount();
        translate(QString::fromUtf8(c.source));
        // Each translate makes exactly one request here. requestCount is cumulative, so it is
        // compared with the count taken before the call.
        ASSERT_EQ(server.requestCount(), before + 1) << c.source;
        const QByteArray target = QByteArray("/translate_a/t?client=o&text=") + c.query;
        EXPECT_EQ(server.requests().last().raw, expectedRequest(target, server.port())) << c.source;
        EXPECT_EQ(shown(), QStringLiteral("Hola mundo")) << c.source;
    }
    // sourceText keeps the last source as the user wrote it, not in its encoded form.
    EXPECT_EQ(form->translation()->sourceText(), QStringLiteral("año"));
}

struct AnswerCase {
    const char* name;
    Reply reply;
    const char* shown;  // the target pane's text afterwards; for a failure, the note beside it
    const char* copied; // FCopyBuffer and FTargetText with automatic copy
    // The failure rows that expect 3 requests are cases where the answer held no translation or
    // had a 302 or 404 status.
    int requests = 1;   // more go to the other forms of the request
    // When refused is set, the service address is an unused port, so the server sees no request at
    // all.
    bool refused = false;
    // The never_answers row lowers this to 300 ms so the timeout comes quickly.
    int readTimeoutMs = HttpClient::DefaultTimeoutMs;
};

// This makes gtest print a case by its name in failure messages instead of dumping the struct's
// bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class TranslateAnswer : public TranslateCommand, public ::testing::WithParamInterface<AnswerCase> {};

// The "old ..." values are set first so the test can see what a translation replaces. With
// automatic copy, a failure leaves both buffers and the pane empty, not old.
TEST_P(TranslateAnswer, ShowsTheResultAndCopiesIt) {
    const AnswerCase& c = GetParam();
    server.setHandler([reply = c.reply](const Request&) { return reply; });
    if (c.refused) {
        qputenv(ServiceAddress::EnvironmentVariable,
                "http://127.0.0.1:" + QByteArray::number(LocalHttpServer::unusedPort()));
    }
    http()->SetReadTimeout(c.readTimeoutMs);
    form->clipboard()->setCopyBuffer(QStringLiteral("old buffer"));
    form->clipboard()->setLastTranslation(QStringLiteral("old target"));
    form->resultPane()->showPlainText(QStringLiteral("old result"));

    translate(QStringLiteral("Hello world"));

    // A case is a failure when copied is empty and shown is not. For example, the unavailable row
    // (copied "", shown the HTTP 503 text) compares the note, while empty_array (both empty)
    // compares the pane with "".
    const bool failed = *c.copied == '\0' && *c.shown != '\0';
    EXPECT_EQ(failed ? note() : shown(), QString::fromUtf8(c.shown));
    if (failed) {
        EXPECT_EQ(shown(), QString()) << "an error is never the pane's text";
    }
    EXPECT_EQ(form->clipboard()->copyBuffer(), QString::fromUtf8(c.copied));
    EXPECT_EQ(form->clipboard()->lastTranslation(), QString::fromUtf8(c.copied));
    // The busy animation must be gone after every outcome, including timeouts and refusals.
    EXPECT_EQ(child<QLabel>(*form, "ImgLoad")->movie(), nullptr);
    EXPECT_EQ(server.requestCount(), c.refused ? 0 : c.requests);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

// Tests are named from each row's name, which gtest requires to contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, TranslateAnswer,
    ::testing::Values(
        AnswerCase{"two_sentences", Reply::json(HolaMundo), "Hola mundo", "Hola mundo"},
        AnswerCase{"escaped_crlf", Reply::json(R"({"sentences":[{"trans":"uno\r\ndos"}]})"), "uno\ndos",
                   "uno\ndos"},
        AnswerCase{"empty_array", Reply::json(R"({"sentences":[]})"), "", ""},
        AnswerCase{"markup_is_text", Reply::json(R"({"sentences":[{"trans":"<b>negrita</b> &amp; fin"}]})"),
                   "<b>negrita</b> &amp; fin", "<b>negrita</b> &amp; fin"},
        AnswerCase{"lone_line_feed", Reply::json(R"({"sentences":[{"trans":"uno\ndos"}]})"), "uno\ndos",
                   "uno\ndos"},
        AnswerCase{"escape_sequences_cleaned",
                   Reply::json(R"({"sentences":[{"trans":"a \\u0026lt; b \\u0026amp;lt; c \\u003d )"
                               R"(\\U0026QUOT;d\\u0026#39; \\u0026gt;"}]})"),
                   "a < b &lt; c = \"d' >", "a < b &lt; c = \"d' >"},
        // What the user typed comes back as typed: markup and escapes that are not the service's.
        AnswerCase{"literal_markup_stays",
                   Reply::json(R"({"sentences":[{"trans":"a <br> b &lt;br&gt; \\u0026"}]})"),
                   "a <br> b &lt;br&gt; \\u0026", "a <br> b &lt;br&gt; \\u0026"},
        AnswerCase{"other_charset_declared",
                   Reply::status(200, "OK", R"({"sentences":[{"trans":"año"}]})",
                                 {"Content-Type: text/plain; charset=ISO-8859-1"}),
                   "año", "año"},
        // An answer without a translation sends the text once to the fallback endpoint, which
        // answers the same here.
        AnswerCase{
            "html_page",
            Reply::status(200, "OK", "<html><body><h1>Sorry</h1></body></html>", {"Content-Type: text/html"}),
            Failed, "", 3},
        AnswerCase{"empty_body", Reply::json(""), Failed, "", 3},
        AnswerCase{"invalid_utf8", Reply::json("{\"sentences\":[{\"trans\":\"\xff\xfe\"}]}"), Failed, "", 3},
        AnswerCase{"utf8_broken_off", Reply::json("{\"sentences\":[{\"trans\":\"a\xc3"), Failed, "", 3},
        AnswerCase{"redirect", Reply::status(302, "Found", "", {"Location: /translate_a/t?again"}),
                   "The translation service answered with an error (HTTP 302).", "", 3},
        AnswerCase{"not_found", Reply::status(404, "Not Found", HolaMundo),
                   "The translation service answered with an error (HTTP 404).", "", 3},
        AnswerCase{"unavailable", Reply::status(503, "Service Unavailable"),
                   "The translation service answered with an error (HTTP 503).", ""},
        AnswerCase{"closed_without_reply", Reply::raw(""), Closed, ""},
        AnswerCase{"body_cut_short", Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + HolaMundo),
                   Closed, ""},
        AnswerCase{"never_answers", Reply::silence(), TimedOut, "", 1, false, 300},
        AnswerCase{"connection_refused", Reply::json(HolaMundo), Unreachable, "", 1, true}),
    [](const ::testing::TestParamInfo<AnswerCase>& row) { return std::string(row.param.name); });

// Automatic copy keeps the translation as the pane shows it; pasted back, it reads the same.
TEST_F(TranslateCommand, AnAutomaticCopyPastesAsTheTextItShowed) {
    // The escaped markup and CRLF in the reply must show as "uno <b>", followed by a line feed and
    // "dos". The copy must hold the same text.
    server.setHandler([](const Request&) {
        return Reply::json(R"({"sentences":[{"trans":"uno \\u0026lt;b\\u0026gt;\r\ndos"}]})");
    });
    translate(QStringLiteral("one\ntwo"));
    ASSERT_EQ(shown(), QStringLiteral("uno <b>\ndos"));
    EXPECT_EQ(form->clipboard()->copyBuffer(), QStringLiteral("uno <b>\ndos"));
    // With the system clipboard off, btnPaste reads the program's own buffer, the one automatic
    // copy filled.
    appSettings.setSystemClipboard(false); // the program's own buffer
    form->sourcePane()->showPlainText(QString());
    QTest::mouseClick(child<QToolButton>(*form, "btnPaste"), Qt::LeftButton);
    EXPECT_EQ(form->sourcePane()->toPlainText(), QStringLiteral("uno <b>\ndos"));
}

// Each line is a paragraph of its own (a long result shows without laying out all of it first),
// and an escaped "<br>" is shown as text, as the clipboard gets it, not as a line break.
TEST_F(TranslateCommand, ResultLinesAreParagraphsAndEscapedMarkupStaysText) {
    server.setHandler([](const Request&) {
        return Reply::json(
            R"({"sentences":[{"trans":"uno \\u0026lt;br\\u0026gt; tres\r\ndos\r\n\r\nfin"}]})");
    });
    translate(QStringLiteral("one"));
    EXPECT_EQ(shown(), QStringLiteral("uno <br> tres\ndos\n\nfin"));
    // The lines "uno <br> tres", "dos", "" and "fin" make four blocks. The escaped "<br>" stays
    // inside the first block and does not split it.
    EXPECT_EQ(form->resultPane()->document()->blockCount(), 4);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown());
}

TEST_F(TranslateCommand, WithoutAutomaticCopyTheBufferStays) {
    appSettings.setAutoCopy(false);
    // A success and a closed connection must both leave the buffers as they were when automatic
    // copy is off.
    for (const Reply& reply : {Reply::json(HolaMundo), Reply::raw("")}) {
        server.setHandler([reply](const Request&) { return reply; });
        form->clipboard()->setCopyBuffer(QStringLiteral("kept"));
        form->clipboard()->setLastTranslation(QStringLiteral("kept too"));
        translate(QStringLiteral("Hello world"));
        EXPECT_EQ(form->clipboard()->copyBuffer(), QStringLiteral("kept"));
        EXPECT_EQ(form->clipboard()->lastTranslation(), QStringLiteral("kept too"));
    }
}

TEST_F(TranslateCommand, BusyAnimationRunsDuringTheRequestOnly) {
    for (const Reply& reply :
         {Reply::json(HolaMundo), Reply::raw(""), Reply::status(500, "Internal Server Error")}) {
        std::atomic<bool> checked{false};
        std::atomic<bool> animating{false};
        // The handler runs while the request is open, so sampling ImgLoad on the main thread here
        // sees the window mid-request. If runOnMainThread returns false, the main thread was not
        // serving its event loop.
        server.setHandler([&, reply](const Request&) {
            checked = LocalHttpServer::runOnMainThread([&] {
                QMovie* movie = child<QLabel>(*form, "ImgLoad")->movie();
                animating = movie && movie->state() == QMovie::Running && !movie->currentPixmap().isNull() &&
                            child<QLabel>(*form, "ImgLoad")->size() == QSize(16, 13);
            });
            return reply;
        });
        EXPECT_EQ(child<QLabel>(*form, "ImgLoad")->movie(), nullptr);
        translate(QStringLiteral("Hello world"));
        EXPECT_TRUE(checked) << "the window did not run its event loop during the request";
        EXPECT_TRUE(animating);
        EXPECT_EQ(child<QLabel>(*form, "ImgLoad")->movie(), nullptr) << "animation left after the command";
        // The movie must not only be detached from the label but also destroyed; no QMovie child
        // may be left.
        EXPECT_TRUE(child<QLabel>(*form, "ImgLoad")->findChildren<QMovie*>().isEmpty());
    }
}

TEST_F(TranslateCommand, MissingBundleStopsBeforeTheRequest) {
    // Without the resource bundle, translate shows one message, clears the result pane and sends
    // nothing.
    ASSERT_TRUE(QFile::remove(dir.file(QLatin1String(BuildConfig::ResourceBundle))));
    form->resultPane()->showPlainText(QStringLiteral("old result"));
    form->sourcePane()->showPlainText(QStringLiteral("Hello world"));
    form->translation()->translate();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Parlivo: Resource BAR not found")});
    EXPECT_FALSE(form->translation()->isRunning());
    EXPECT_EQ(shown(), QString());
    // The messages are cleared so the button path below is checked on its own.
    messages.clear();
    EXPECT_EQ(server.requestCount(), 0);

    // From the button, the application's handler shows the message.
    form->resultPane()->showPlainText(QStringLiteral("old result"));
    QTest::mouseClick(child<QPushButton>(*form, "btnTranslate"), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Parlivo: Resource BAR not found")});
    EXPECT_EQ(shown(), QString());
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(TranslateCommand, EmptySourceSendsNothing) {
    form->resultPane()->showPlainText(QStringLiteral("keep me"));
    form->sourcePane()->setFocus();
    // Blanks, line breaks and a \x01 control character count as empty. The result pane keeps its
    // text, nothing is sent, and focus goes to the result pane.
    translate(QStringLiteral(" \t\n  \n\x01 "));
    EXPECT_EQ(form->translation()->sourceText(), QString());
    EXPECT_EQ(shown(), QStringLiteral("keep me"));
    EXPECT_EQ(form->focusWidget(), form->resultPane());
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(child<QLabel>(*form, "ImgLoad")->movie(), nullptr);
}

TEST_F(TranslateCommand, ApplyProxy) {
    appSettings.setNoProxy(false);
    appSettings.setProxyAddress(QStringLiteral("proxy.one"));
    appSettings.setProxyPort(QStringLiteral("$1F")); // what the settings reader takes as an integer
    appSettings.setProxyUserName(QStringLiteral("alice"));
    appSettings.setProxyPassword(QStringLiteral("s3cret"));
    // configure() copies the proxy settings into the HttpClient. The values are read back from
    // there.
    form->translation()->configure();
    EXPECT_EQ(http()->ProxyServer(), QStringLiteral("proxy.one"));
    EXPECT_EQ(http()->ProxyPort(), 31);
    EXPECT_EQ(http()->ProxyUsername(), QStringLiteral("alice"));
    EXPECT_EQ(http()->ProxyPassword(), QStringLiteral("s3cret"));

    // A port that is not a number (reported when the settings were read) leaves it to the proxy.
    appSettings.setProxyPort(QStringLiteral("80a"));
    form->translation()->configure();
    EXPECT_EQ(http()->ProxyPort(), 0);

    // With no proxy set, all four fields are cleared, even though the settings still hold an
    // address and credentials.
    appSettings.setNoProxy(true); // whatever address and port are stored
    form->translation()->configure();
    EXPECT_EQ(http()->ProxyServer(), QString());
    EXPECT_EQ(http()->ProxyPort(), 0);
    EXPECT_EQ(http()->ProxyUsername(), QString());
    EXPECT_EQ(http()->ProxyPassword(), QString());
}

TEST_F(TranslateCommand, ThroughAnAuthenticatingProxy) {
    if (!TinyProxy::available())
        GTEST_SKIP() << "tinyproxy is not installed";
    // A local proxy that requires these credentials. Without tinyproxy the test is skipped above.
    TinyProxy proxy(QStringLiteral("alice"), QStringLiteral("s3cret"));
    ASSERT_TRUE(proxy.running()) << proxy.error().toStdString();
    appSettings.setNoProxy(false);
    appSettings.setProxyAddress(QStringLiteral("127.0.0.1"));
    appSettings.setProxyPort(QString::number(proxy.port()));
    appSettings.setProxyUserName(QStringLiteral("alice"));
    appSettings.setProxyPassword(QStringLiteral("s3cret"));
    form->translation()->configure();

    translate(QStringLiteral("Hello world"));
    EXPECT_EQ(shown(), QStringLiteral("Hola mundo")) << proxy.log().toStdString();
    ASSERT_EQ(server.requestCount(), 1);
    const Request request = server.requests()[0];
    EXPECT_EQ(request.target(), QByteArray("/translate_a/t?client=o&text=Hello+world&sl=en&tl=es"));
    // The Via header shows the request passed through the proxy. The credentials go no further
    // than the proxy, so the service sees neither authorization header.
    EXPECT_TRUE(request.hasHeader("Via")) << "did not pass the proxy";
    EXPECT_FALSE(request.hasHeader("Proxy-Authorization"));
    EXPECT_FALSE(request.hasHeader("Authorization"));

    // With a wrong password, the proxy refuses the request. The note gives the proxy text, nothing
    // is copied, and the service's count stays at 1.
    appSettings.setProxyPassword(QStringLiteral("wrong"));
    form->translation()->configure();
    translate(QStringLiteral("Hello world"));
    EXPECT_EQ(note(), QLatin1String(ProxyAuth));
    EXPECT_EQ(form->clipboard()->copyBuffer(), QString());
    EXPECT_EQ(server.requestCount(), 1) << "the refused request reached the service";
}

// While the service keeps quiet the window takes input at once; Esc or the button (which reads
// "Cancel" then) ends the request and closes its connection.
TEST_F(TranslateCommand, TheWindowWorksDuringARequestAndCancels) {
    // A silent server keeps each request open until the client ends it.
    server.setHandler([](const Request&) { return Reply::silence(); });
    const QString caption = child<QPushButton>(*form, "btnTranslate")->text();
    struct Way {
        const char* name;
        std::function<void()> cancel;
    };
    const Way ways[] = {
        {"Esc", [this] { QTest::keyClick(form, Qt::Key_Escape); }},
        {"button", [this] { QTest::mouseClick(child<QPushButton>(*form, "btnTranslate"), Qt::LeftButton); }},
    };
    // The server's counts never reset, so the expected counts build up over both ways.
    int requests = 0;
    for (const Way& way : ways) {
        form->clipboard()->setCopyBuffer(QStringLiteral("kept"));
        form->sourcePane()->showPlainText(QStringLiteral("Hello world"));
        QTest::mouseClick(child<QPushButton>(*form, "btnTranslate"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == requests + 1; }, 10000));
        ++requests;
        EXPECT_TRUE(form->translation()->isRunning());
        EXPECT_EQ(child<QPushButton>(*form, "btnTranslate")->text(), QStringLiteral("Cancel"));
        EXPECT_NE(child<QLabel>(*form, "ImgLoad")->movie(), nullptr);

        // Typing reaches the pane while the request runs, not after it.
        form->sourcePane()->setFocus();
        // Ctrl+End moves the cursor to the end, so "!" is appended and not inserted where the
        // cursor was.
        QTest::keyClick(form->sourcePane(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(form->sourcePane(), QStringLiteral("!"));
        EXPECT_EQ(form->sourcePane()->toPlainText(), QStringLiteral("Hello world!")) << way.name;

        way.cancel();
        EXPECT_FALSE(form->translation()->isRunning()) << way.name;
        EXPECT_EQ(note(), QStringLiteral("Translation cancelled.")) << way.name;
        EXPECT_EQ(shown(), QString()) << way.name;
        EXPECT_EQ(child<QPushButton>(*form, "btnTranslate")->text(), caption);
        EXPECT_EQ(child<QLabel>(*form, "ImgLoad")->movie(), nullptr);
        EXPECT_EQ(form->clipboard()->copyBuffer(), QStringLiteral("kept")) << "a cancel copies nothing";
        // Each cancel must also close the connection to the server. closedByClient counts these
        // closes over both ways.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == requests; }, 5000))
            << way.name << ": the connection stays open";
    }
    // After a short wait, the count shows that the cancelling click did not start a new request.
    QTest::qWait(100);
    EXPECT_EQ(server.requestCount(), requests) << "a click while a request ran started another";
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(TranslateCommand, ClosingTheWindowDuringARequest) {
    server.setHandler([](const Request&) { return Reply::silence(); });
    form->sourcePane()->showPlainText(QStringLiteral("Hello world"));
    form->translation()->translate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 10000));
    form->close();
    // Destroying the window must close the open connection. form is cleared because the window it
    // pointed to is gone.
    window.reset();
    form = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() == 1; }, 5000));
    QTest::qWait(50); // nothing late arrives for the window that went
}

TEST_F(TranslateCommand, LongTextShowsItsProgressAndComesBackInOrder) {
    QStringList seen;
    // The handler records labStatus as each request arrives. requestCount already includes the
    // current request, so the first reply says "part 1".
    server.setHandler([&](const Request&) {
        LocalHttpServer::runOnMainThread([&] { seen.append(child<QLabel>(*form, "labStatus")->text()); });
        // Each part comes back as the number of its request.
        return Reply::json(R"({"sentences":[{"trans":"part )" + QByteArray::number(server.requestCount()) +
                           R"("}]})");
    });
    // Three paragraphs of 1000 words each are sent as three requests, and their parts come back
    // joined by line breaks in request order.
    const QString paragraph = QStringLiteral("word ").repeated(1000).trimmed();
    translate(QStringList{paragraph, paragraph, paragraph}.join(QStringLiteral("\n")));
    EXPECT_EQ(seen, (QStringList{"Part 1 of 3", "Part 2 of 3", "Part 3 of 3"}));
    EXPECT_EQ(shown(), QStringLiteral("part 1\npart 2\npart 3"));
    // Once the translation is done, the label names the engine of the result and no longer shows
    // the progress.
    EXPECT_EQ(child<QLabel>(*form, "labStatus")->text(), QStringLiteral("Web service")) << "the engine of the result";
}

// The first part succeeds and the second fails with 500. The translated part stays with its line
// break, the note gives the error, and the third part is never asked for.
TEST_F(TranslateCommand, AFailurePartWayKeepsWhatWasTranslated) {
    server.setHandler([&](const Request&) {
        return server.requestCount() == 1 ? Reply::json(R"({"sentences":[{"trans":"parte uno"}]})")
                                          : Reply::status(500, "Internal Server Error");
    });
    const QString paragraph = QStringLiteral("word ").repeated(1000).trimmed();
    translate(QStringList{paragraph, paragraph, paragraph}.join(QStringLiteral("\n")));
    EXPECT_EQ(shown(), QStringLiteral("parte uno\n"));
    EXPECT_EQ(note(), QStringLiteral("The translation service answered with an error (HTTP 500)."));
    EXPECT_EQ(server.requestCount(), 2);
}

// The offline engine, chosen or stepping in for an unreachable service; the line beside the pane
// says which engine made the result, and copies carry none of it.
TEST_F(TranslateCommand, OfflineResultsSayWhereTheyCameFrom) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    appSettings.setEngine(Engine::Offline);
    // Each line keeps its indentation and the blanks after it.
    translate(QStringLiteral("The house is big.  \n    The dog eats."));
    // The offline engine keeps each line's indentation and the trailing blanks. Nothing reaches
    // the server.
    EXPECT_EQ(shown(), QStringLiteral("La casa es grande.  \n    El perro come."));
    EXPECT_EQ(child<QLabel>(*form, "labStatus")->text(), QStringLiteral("Offline (Apertium): a literal translation"));
    EXPECT_EQ(form->clipboard()->copyBuffer(), QStringLiteral("La casa es grande.  \n    El perro come."));
    EXPECT_EQ(server.requestCount(), 0);

    appSettings.setEngine(Engine::Web);
    appSettings.setOfflineFallback(true);
    // The web engine with fallback on and an unused port: the offline engine steps in, and the
    // label says so.
    qputenv(ServiceAddress::EnvironmentVariable,
            "http://127.0.0.1:" + QByteArray::number(LocalHttpServer::unusedPort()));
    translate(QStringLiteral("The house is big."));
    EXPECT_EQ(shown(), QStringLiteral("La casa es grande."));
    EXPECT_EQ(child<QLabel>(*form, "labStatus")->text(), QStringLiteral("Service unreachable: translated offline"));

    // A service that answers is used, fallback or not.
    qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
    translate(QStringLiteral("Hello world"));
    EXPECT_EQ(shown(), QStringLiteral("Hola mundo"));
    EXPECT_EQ(child<QLabel>(*form, "labStatus")->text(), QStringLiteral("Web service"));
}

// A note about the translation is never part of the text the user copies or swaps, and goes
// when the result it speaks of goes.
TEST_F(TranslateCommand, NotesStayBesideTheResult) {
    // A cancelled request leaves only a note, so copying the result copies an empty text, clearing
    // both the program's buffer and the system clipboard.
    server.setHandler([](const Request&) { return Reply::silence(); });
    form->sourcePane()->showPlainText(QStringLiteral("Hello world"));
    form->translation()->translate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 1; }, 10000));
    form->translation()->cancel();
    ASSERT_EQ(note(), QStringLiteral("Translation cancelled."));
    form->clipboard()->setCopyBuffer(QStringLiteral("kept"));
    QTest::mouseClick(child<QToolButton>(*form, "btnCopy2"), Qt::LeftButton);
    EXPECT_EQ(form->clipboard()->copyBuffer(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    // Swap exchanges the panes' texts, empty source and all. The note is not carried into either
    // pane.
    QTest::mouseClick(child<QToolButton>(*form, "btnSwap"), Qt::LeftButton);
    EXPECT_EQ(form->sourcePane()->toPlainText(), QString());
    EXPECT_EQ(shown(), QStringLiteral("Hello world"));

    server.setHandler([](const Request&) { return Reply::json(HolaMundo); });
    translate(QStringLiteral("Hello world"));
    EXPECT_EQ(note(), QStringLiteral("Web service"));
    // Clearing the result pane also clears the label, because its note described that result.
    QTest::mouseClick(child<QToolButton>(*form, "btnClear2"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(*form, "labStatus")->text(), QString()) << "the result was cleared";
    translate(QStringLiteral("Hello world"));
    ASSERT_TRUE(child<QRadioButton>(*form, "rbChnToEng")->isChecked()) << "Swap turned the direction";
    // Changing the direction clears the note, because the result it described no longer matches
    // the direction.
    QTest::mouseClick(child<QRadioButton>(*form, "rbEngToChn"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(*form, "labStatus")->text(), QString()) << "the direction changed";
}

// Translate as I type: the result follows the source after a pause, one request at a time; a new
// keystroke cancels the one under way without a word; a service that limits requests turns it
// off for the run.
TEST_F(TranslateCommand, TranslateAsITypeFollowsTheSource) {
    // With translate as you type on, typing alone starts a request after a pause. One request
    // answers the whole word typed.
    appSettings.setLiveTranslate(true);
    form->sourcePane()->setFocus();
    QTest::keyClicks(form->sourcePane(), QStringLiteral("Hello world"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == QStringLiteral("Hola mundo"); }, 10000));
    EXPECT_EQ(server.requestCount(), 1) << "one request after the pause, not one per keystroke";
    EXPECT_EQ(form->clipboard()->copyBuffer(), QStringLiteral("Hola mundo")) << "copied once the typing stopped";

    // A keystroke while a request is under way ends it and starts over after the next pause.
    server.setHandler([](const Request&) { return Reply::silence(); });
    QTest::keyClicks(form->sourcePane(), QStringLiteral("!"));
    // The second request is open and silent, and the earlier result stays in the pane while it
    // runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount() == 2; }, 10000));
    EXPECT_EQ(shown(), QStringLiteral("Hola mundo")) << "the last result stays in view meanwhile";
    server.setHandler(
        [](const Request&) { return Reply::json(R"({"sentences":[{"trans":"¡Hola mundo!"}]})"); });
    // A keystroke during the open request closes its connection and, after the pause, sends a new
    // one. No cancel note is shown.
    QTest::keyClicks(form->sourcePane(), QStringLiteral("!"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.closedByClient() >= 1; }, 10000))
        << "the stale request ends";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == QStringLiteral("¡Hola mundo!"); }, 10000));
    EXPECT_NE(note(), QStringLiteral("Translation cancelled."));

    // Limited: said beside the result, and typing asks nothing more.
    server.setHandler([](const Request&) { return Reply::status(429, "Too Many Requests"); });
    QTest::keyClicks(form->sourcePane(), QStringLiteral("?"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !note().isEmpty() && !form->translation()->isRunning(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return note().contains(QStringLiteral("translating as you type is off")); }, 10000));
    const int asked = server.requestCount();
    QTest::keyClicks(form->sourcePane(), QStringLiteral("?"));
    QTest::qWait(1200);
    EXPECT_EQ(server.requestCount(), asked);
}

// With the default settings, typing and waiting as long as the test above waits sends no request.
TEST_F(TranslateCommand, WithoutTranslateAsITypeTypingAsksNothing) {
    form->sourcePane()->setFocus();
    QTest::keyClicks(form->sourcePane(), QStringLiteral("Hello"));
    QTest::qWait(1200);
    EXPECT_EQ(server.requestCount(), 0);
}

// The offline engine's pipeline is started ahead when the offline engine is chosen or stands by
// for the service, and not otherwise.
TEST_F(TranslateCommand, TheOfflineEngineIsStartedAheadWhenItMayBeNeeded) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty())
        GTEST_SKIP() << "apertium is not installed (scripts/deps installs it)";
    OfflineEngine* offline = form->translation()->session()->Offline();
    ASSERT_NE(offline, nullptr);
    appSettings.setEngine(Engine::Web);
    appSettings.setOfflineFallback(false);
    // With the web engine and no fallback, prewarming starts nothing: after 300 ms the process
    // group is still 0.
    form->translation()->prewarmOffline();
    QTest::qWait(300);
    EXPECT_EQ(offline->ProcessGroup(Language::English, Language::Spanish), 0);
    appSettings.setOfflineFallback(true);
    form->translation()->prewarmOffline();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return offline->ProcessGroup(Language::English, Language::Spanish) > 0; }, 30000));
    // Only the direction in force is started ahead; the Spanish to English group stays 0.
    EXPECT_EQ(offline->ProcessGroup(Language::Spanish, Language::English), 0)
        << "the direction in force only";
}


} // namespace
