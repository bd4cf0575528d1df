// A typed text comes back as typed through every form of the web service: only the classic form's
// answer carries escape sequences to decode.
#include "support/LocalHttpServer.h"
#include "support/QStringPrinter.h"
#include "translation/ServiceAddress.h"
#include "translation/WebEngine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;
using Endpoint = WebEngine::Endpoint;

const QByteArray ClassicPath = "/translate_a/t?client=o&";
const QByteArray GtxPath = "/translate_a/single?";
const QByteArray DictPath = "/translate_a/t?client=dict-chrome-ex";

// Only the classic prefix is checked exactly, and it ends in "client=o&", so the dict target does
// not match it; any target matching neither prefix counts as the dict form.
Endpoint formOf(const Request& r) {
    if (r.target().startsWith(ClassicPath))
        return Endpoint::Classic;
    return r.target().startsWith(GtxPath) ? Endpoint::Fallback : Endpoint::Dict;
}

// Reads the text back out of the request target, so the echo returns exactly what the engine sent.
QString sentText(const Request& r) {
    QByteArray target = r.target();
    // QUrlQuery leaves '+' as it is, so each '+' is first made a percent-encoded space: "a+b"
    // becomes "a%20b" and decodes to "a b".
    target.replace('+', "%20");
    // The query is everything after the first '?'; with no '?', indexOf gives -1 and mid(0) keeps
    // the whole target.
    const QUrlQuery query(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
    // The classic form carries the text under "text", while the gtx and dict forms use "q".
    return query.queryItemValue(formOf(r) == Endpoint::Classic ? QStringLiteral("text") : QStringLiteral("q"),
                                QUrl::FullyDecoded);
}

// The classic form writes these characters as escape sequences in its text.
QString classicEscaped(const QString& text) {
    const std::pair<QChar, const char*> escapes[] = {{u'<', "\\u0026lt;"},   {u'>', "\\u0026gt;"},
                                                     {u'&', "\\u0026amp;"},  {u'"', "\\u0026quot;"},
                                                     {u'\'', "\\u0026#39;"}, {u'=', "\\u003d"}};
    QString out;
    // Each character is looked up in the table and replaced by its escape text, or copied when
    // absent, so "a<b" becomes "a", then the '<' entry's text, then "b".
    for (const QChar c : text) {
        const auto* escape =
            std::find_if(std::begin(escapes), std::end(escapes), [c](const auto& e) { return e.first == c; });
        out += escape == std::end(escapes) ? QString(c) : QString::fromLatin1(escape->second);
    }
    return out;
}

// A service that echoes the text as each form answers; the forms in `gone` answer 404.
Reply echo(const Request& r, const QList<Endpoint>& gone) {
    const Endpoint form = formOf(r);
    // A 404 makes the engine move on to its next form, which is how a test reaches the gtx or dict
    // form.
    if (gone.contains(form))
        return Reply::status(404, "Not Found");
    const QString text = sentText(r);
    // The dict form answers with a bare JSON array holding only the text.
    if (form == Endpoint::Dict)
        return Reply::json(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    // Only the classic answer is escaped; the gtx answer carries the text unchanged inside the
    // same sentences/trans shape.
    const QString trans = form == Endpoint::Classic ? classicEscaped(text) : text;
    const QJsonObject sentence{{QStringLiteral("trans"), trans}};
    return Reply::json(QJsonDocument(QJsonObject{{QStringLiteral("sentences"), QJsonArray{sentence}}})
                           .toJson(QJsonDocument::Compact));
}

struct Translated {
    std::optional<QString> text;
    QList<Endpoint> asked;
};

Translated translate(LocalHttpServer& server, const QString& text, const QList<Endpoint>& gone) {
    // The handler is replaced on each call and copies `gone`, so earlier calls leave no state
    // behind.
    server.setHandler([gone](const Request& r) { return echo(r, gone); });
    // Requests from earlier calls are skipped, so `asked` lists only the forms tried for this
    // text.
    const int before = server.requestCount();
    WebEngine engine;
    Translated out;
    // When Finished never fires, `text` stays empty and the tests fail at ASSERT_TRUE.
    QObject::connect(&engine, &TranslationEngine::Finished, [&out](const QString& t) { out.text = t; });
    engine.Start(text, Language::English, Language::Spanish);
    // Waits up to 30000 ms for the engine to go idle; on timeout `asked` is left empty.
    if (!QTest::qWaitFor([&engine] { return !engine.Busy(); }, 30000))
        return out;
    const QList<Request> requests = server.requests();
    for (qsizetype i = before; i < requests.size(); ++i)
        out.asked.append(formOf(requests[i]));
    return out;
}

class TypedTexts : public ::testing::Test {
protected:
    LocalHttpServer server;
    // Each test points the engine at this local server through the environment and clears it
    // afterwards.
    void SetUp() override { qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl()); }
    void TearDown() override { qunsetenv(ServiceAddress::EnvironmentVariable); }
};

// Typed texts mix escape sequences in either letter case, HTML entities, a backslash n, a real
// newline and plain markup characters.
const char* const Typed[] = {"\\u0026lt;",  "a \\U0026GT; b", "&lt;",      "<br>",
                             "one \\n two", "line\nnext",     "&amp;amp;", "x = 'y' \"z\" & w",
                             "\\u003d=",    "\\u0026#39;"};

TEST_F(TypedTexts, ComeBackAsTypedThroughEachForm) {
    // Each form's `gone` list holds the forms tried before it, so all of them answer 404 and the
    // engine ends at that form.
    const struct {
        const char* name;
        Endpoint form;
        QList<Endpoint> gone;
    } forms[] = {
        {"classic", Endpoint::Classic, {}},
        {"gtx", Endpoint::Fallback, {Endpoint::Classic}},
        {"dict", Endpoint::Dict, {Endpoint::Classic, Endpoint::Fallback}},
    };
    for (const auto& form : forms) {
        for (const char* typed : Typed) {
            const QString text = QString::fromUtf8(typed);
            SCOPED_TRACE(std::string(form.name) + ": " + typed);
            const Translated result = translate(server, text, form.gone);
            ASSERT_TRUE(result.text);
            EXPECT_EQ(*result.text, text);
            ASSERT_FALSE(result.asked.isEmpty());
            // A typed escape sequence goes to the JSON forms, whichever form answered last.
            const bool escape = text.contains(QStringLiteral("\\u00"), Qt::CaseInsensitive);
            const Endpoint expected =
                form.form == Endpoint::Classic && escape ? Endpoint::Fallback : form.form;
            EXPECT_EQ(result.asked.last(), expected);
        }
    }
}

// The classic form stays the first one asked for other texts, and a typed escape sequence goes to
// the dict form when the gtx form is gone.
TEST_F(TypedTexts, OnlyAPartWithAnEscapeSequenceSkipsTheClassicForm) {
    const QString typed = QStringLiteral("a \\u0026lt; b");
    // The gtx form answers 404 here, so the engine asks gtx first and then dict, never the classic
    // form.
    Translated result = translate(server, typed, {Endpoint::Fallback});
    ASSERT_TRUE(result.text);
    EXPECT_EQ(*result.text, typed);
    EXPECT_EQ(result.asked, (QList<Endpoint>{Endpoint::Fallback, Endpoint::Dict}));

    // A text without an escape sequence needs only one request, answered by the classic form.
    result = translate(server, QStringLiteral("a < b"), {});
    ASSERT_TRUE(result.text);
    EXPECT_EQ(*result.text, QStringLiteral("a < b"));
    EXPECT_EQ(result.asked, QList<Endpoint>{Endpoint::Classic});
}

} // namespace
