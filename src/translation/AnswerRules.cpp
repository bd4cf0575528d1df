/*
 * Turns the result of one HTTP request to the translation service into a verdict: a translation,
 * an endpoint to give up in favour of the other one, or a failure with its kind. JudgeAnswer hands
 * transport failures to judgeFailure, parses a 2xx body with the parser for the form asked, and
 * otherwise sorts the answer by status. failed and gone build verdicts that differ only in
 * outcome. RetryAfterSeconds reads a Retry-After value as seconds or as an RFC 2822 date.
 */
#include "translation/AnswerRules.h"

#include "platform/HttpClient.h"
#include "translation/ParseTranslation.h"
#include "translation/RequestTranslation.h"

namespace {

using Kind = TranslationError::Kind;
using Outcome = AnswerVerdict::Outcome;

AnswerVerdict failed(Kind kind, int status = 0, const QString& detail = QString()) {
    return {Outcome::Failed, QString(), {kind, status, detail}};
}

AnswerVerdict gone(Kind kind, int status, const QString& detail) {
    return {Outcome::EndpointGone, QString(), {kind, status, detail}};
}

// The service's answer to too many requests: a page about "unusual traffic", or a redirect to
// its "sorry" page.
bool isLimitPage(const HttpResult& result) {
    return result.location.contains("/sorry/") || result.body.toLower().contains("unusual traffic");
}

AnswerVerdict judgeFailure(const HttpResult& result) {
    using Failure = HttpResult::Failure;
    switch (result.failure) {
    case Failure::HostNotFound:
    case Failure::ConnectFailed:
    case Failure::Other:
        return failed(Kind::Unreachable, 0, result.message);
    case Failure::ProxyNotFound:
    case Failure::ProxyConnectFailed:
        return failed(Kind::ProxyUnreachable, 0, result.message);
    case Failure::ProxyRefused:
        // A proxy refusal counts as a demand for credentials only when it came with 407; any other
        // status means an unreachable proxy, and the status is kept.
        return failed(result.status == 407 ? Kind::ProxyAuth : Kind::ProxyUnreachable, int(result.status),
                      result.message);
    case Failure::TimedOut:
        return failed(Kind::TimedOut, 0, result.message);
    case Failure::ClosedEarly:
        return failed(Kind::ConnectionClosed, 0, result.message);
    case Failure::Aborted:
        return failed(Kind::Cancelled);
    case Failure::None:
        break;
    }
    // JudgeAnswer calls this only when failure is not None, so this line is reached only by a
    // value the switch does not return on, which is reported as Unreachable.
    return failed(Kind::Unreachable, 0, result.message);
}

} // namespace

qint64 RetryAfterSeconds(const QByteArray& value, const QDateTime& now) {
    bool number = false;
    const qint64 seconds = value.trimmed().toLongLong(&number);
    // A negative count is read as no wait at all (-1), not clamped: "120" gives 120, "-5" gives
    // -1.
    if (number)
        return seconds >= 0 ? seconds : -1;
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(value.trimmed()), Qt::RFC2822Date);
    if (!when.isValid())
        return -1;
    // A date already past gives 0, not a negative wait: 30 seconds ahead of now gives 30, 10
    // seconds behind gives 0.
    return std::max<qint64>(0, now.secsTo(when));
}

AnswerVerdict JudgeAnswer(const HttpResult& result, AnswerForm form) {
    if (result.failure != HttpResult::Failure::None)
        return judgeFailure(result);
    const int status = int(result.status);
    const QString statusText = QString::fromLatin1(result.statusLine);
    if (status >= 200 && status <= 299) {
        QString translation;
        const QString answer = DecodeAnswer(result.body);
        const QString parseError = form == AnswerForm::Dict
                                       ? ParseArrayTranslation(answer, translation)
                                       : ParseTranslation(answer, translation,
                                                          form == AnswerForm::Classic ? ServiceEscapes::Decode
                                                                                      : ServiceEscapes::Keep);
        if (parseError.isEmpty())
            return {Outcome::Translated, translation, {}};
        // A 2xx body that does not parse may still be the limit page served with a success status,
        // so that page is checked before the endpoint is called gone.
        if (isLimitPage(result))
            return failed(Kind::RateLimited, status, statusText);
        return gone(Kind::Unreadable, status, statusText);
    }
    if (status == 429 || isLimitPage(result))
        return failed(Kind::RateLimited, status, statusText);
    // Some proxies (tinyproxy) refuse wrong credentials with 401 rather than 407.
    if (status == 407 || (status == 401 && result.viaProxy))
        return failed(Kind::ProxyAuth, status, statusText);
    // A redirect to the limit page was caught above, so any redirect left here, or one of these
    // statuses, means this endpoint no longer serves the form and the caller can try the other.
    if ((status >= 300 && status <= 399) || status == 403 || status == 404 || status == 410)
        return gone(Kind::ServiceError, status, statusText);
    // Any other status, such as 400 or 500, is a failure that another endpoint would not help.
    return failed(Kind::ServiceError, status, statusText);
}
