/*
 * Checks how JudgeAnswer sorts an HTTP result into a translation, a gone endpoint or a failure
 * with an error kind. Each row builds an HttpResult: answer() for a reply that arrived, failure()
 * for one that never did. The parameterised test runs JudgeAnswer on it and compares the outcome.
 * For rows that are not Translated, it also compares the error's kind and status and expects an
 * empty translation. The rows cover good and malformed JSON, HTML pages, endpoint status codes,
 * rate-limit signs, proxy authentication and each transport Failure.
 */
#include "platform/HttpClient.h"
#include "translation/AnswerRules.h"

#include <gtest/gtest.h>

namespace {

using Failure = HttpResult::Failure;
using Kind = TranslationError::Kind;
using Outcome = AnswerVerdict::Outcome;

// Builds a reply that arrived. The status line is made from the number, so it always agrees with
// `status`; for example, 404 gives "HTTP/1.1 404 X". `location` stays empty unless a redirect row
// passes one.
HttpResult answer(long status, const QByteArray& body, const QByteArray& location = QByteArray()) {
    HttpResult r;
    r.status = status;
    r.statusLine = "HTTP/1.1 " + QByteArray::number(status) + " X";
    r.body = body;
    r.location = location;
    return r;
}

// Builds a result with no reply, only a Failure kind and a non-empty message. `status` stays 0
// unless passed, as the ProxyRefused rows do with the proxy's 407 or 403.
HttpResult failure(Failure f, long status = 0) {
    HttpResult r;
    r.failure = f;
    r.status = status;
    r.message = QStringLiteral("words");
    return r;
}

// `kind` and `status` are compared only when `outcome` is not Translated. Translated rows still
// fill `kind` because it has no default. `status` defaults to 0, which is what the failure() rows
// without a status expect.
struct VerdictCase {
    const char* name;
    HttpResult result;
    Outcome outcome;
    Kind kind; // for EndpointGone and Failed
    int status = 0;
};

class Verdict : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(Verdict, OfTheAnswer) {
    const VerdictCase& c = GetParam();
    const AnswerVerdict v = JudgeAnswer(c.result);
    EXPECT_EQ(v.outcome, c.outcome);
    // A Translated verdict's error is not examined, so only the outcome is checked for those rows.
    if (c.outcome != Outcome::Translated) {
        EXPECT_EQ(v.error.kind, c.kind);
        EXPECT_EQ(v.error.status, c.status);
        EXPECT_TRUE(v.translation.isEmpty());
    }
}

// The smallest body the rules accept as a translation: a JSON object with a "sentences" array.
const QByteArray Json = R"({"sentences":[{"trans":"Hola"}],"src":"en"})";

// The row name becomes the test name through the final lambda. Several rows show rules that are
// not obvious. "unusual traffic" inside a well-formed JSON translation is still a translation,
// while the same words in an HTML body mean RateLimited, even with status 200 and in any letter
// case. A 302 to a "/sorry" address is RateLimited, but a 301 elsewhere means EndpointGone. A 401
// counts as ProxyAuth only when the request went through a proxy. A ProxyRefused 407 means
// ProxyAuth, but 403 means ProxyUnreachable.
INSTANTIATE_TEST_SUITE_P(
    Rules, Verdict,
    ::testing::Values(
        VerdictCase{"json", answer(200, Json), Outcome::Translated, Kind::Unreadable},
        VerdictCase{"json_that_mentions_unusual_traffic",
                    answer(200, R"({"sentences":[{"trans":"unusual traffic"}]})"), Outcome::Translated,
                    Kind::Unreadable},
        VerdictCase{"html_page", answer(200, "<html><body>moved</body></html>"), Outcome::EndpointGone,
                    Kind::Unreadable, 200},
        VerdictCase{"json_without_sentences", answer(200, R"({"error":1})"), Outcome::EndpointGone,
                    Kind::Unreadable, 200},
        VerdictCase{"json_array", answer(200, "[[[\"Hola\",\"Hello\"]]]"), Outcome::EndpointGone,
                    Kind::Unreadable, 200},
        VerdictCase{"not_found", answer(404, ""), Outcome::EndpointGone, Kind::ServiceError, 404},
        VerdictCase{"forbidden", answer(403, ""), Outcome::EndpointGone, Kind::ServiceError, 403},
        VerdictCase{"gone", answer(410, ""), Outcome::EndpointGone, Kind::ServiceError, 410},
        VerdictCase{"moved", answer(301, "", "https://elsewhere/"), Outcome::EndpointGone, Kind::ServiceError,
                    301},
        VerdictCase{"too_many", answer(429, "slow down"), Outcome::Failed, Kind::RateLimited, 429},
        VerdictCase{"sorry_redirect", answer(302, "", "https://www.google.com/sorry/index?continue=x"),
                    Outcome::Failed, Kind::RateLimited, 302},
        VerdictCase{"unusual_traffic_page",
                    answer(503, "<html>Our systems have detected Unusual Traffic</html>"), Outcome::Failed,
                    Kind::RateLimited, 503},
        VerdictCase{"unusual_traffic_with_200", answer(200, "<html>unusual traffic from your network</html>"),
                    Outcome::Failed, Kind::RateLimited, 200},
        VerdictCase{"server_error", answer(500, ""), Outcome::Failed, Kind::ServiceError, 500},
        VerdictCase{"proxy_wants_password", answer(407, ""), Outcome::Failed, Kind::ProxyAuth, 407},
        VerdictCase{"proxy_refuses_password",
                    [] {
                        // answer() has no parameter for `viaProxy`, so this row sets it inside an
                        // immediately invoked lambda.
                        HttpResult r = answer(401, "");
                        r.viaProxy = true;
                        return r;
                    }(),
                    Outcome::Failed, Kind::ProxyAuth, 401},
        VerdictCase{"unauthorized_without_proxy", answer(401, ""), Outcome::Failed, Kind::ServiceError, 401},
        VerdictCase{"refused", failure(Failure::ConnectFailed), Outcome::Failed, Kind::Unreachable},
        VerdictCase{"host_not_found", failure(Failure::HostNotFound), Outcome::Failed, Kind::Unreachable},
        VerdictCase{"tls_or_other", failure(Failure::Other), Outcome::Failed, Kind::Unreachable},
        VerdictCase{"proxy_down", failure(Failure::ProxyConnectFailed), Outcome::Failed,
                    Kind::ProxyUnreachable},
        VerdictCase{"proxy_unknown", failure(Failure::ProxyNotFound), Outcome::Failed,
                    Kind::ProxyUnreachable},
        VerdictCase{"tunnel_wants_password", failure(Failure::ProxyRefused, 407), Outcome::Failed,
                    Kind::ProxyAuth, 407},
        VerdictCase{"tunnel_refused", failure(Failure::ProxyRefused, 403), Outcome::Failed,
                    Kind::ProxyUnreachable, 403},
        VerdictCase{"timed_out", failure(Failure::TimedOut), Outcome::Failed, Kind::TimedOut},
        VerdictCase{"closed_early", failure(Failure::ClosedEarly), Outcome::Failed, Kind::ConnectionClosed},
        VerdictCase{"aborted", failure(Failure::Aborted), Outcome::Failed, Kind::Cancelled}),
    [](const ::testing::TestParamInfo<VerdictCase>& row) { return std::string(row.param.name); });

} // namespace
