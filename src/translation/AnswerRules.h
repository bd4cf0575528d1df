#pragma once

#include "translation/TranslationEngine.h"

#include <QDateTime>

struct HttpResult;

// What one answer of the web service means for the translation.
struct AnswerVerdict {
    enum class Outcome {
        Translated,   // `translation` holds it
        EndpointGone, // the endpoint moved or no longer serves this form: try the other one
        Failed,       // `error` says why; another endpoint would not help
    };
    Outcome outcome = Outcome::Failed;
    QString translation;
    TranslationError error; // also set for EndpointGone: what to report when no endpoint is left
};

// The rules: a translation in a 2xx JSON answer; a 404, 403, 410, a redirect, an HTML page or
// a 2xx body that is not the JSON object means the endpoint is gone; 429, a redirect to the
// service's "sorry" page or its "unusual traffic" page means requests are being limited; 407 (or
// 401 through a proxy) means the proxy wants credentials; other
// statuses are service errors; failures before an answer map to their kinds.
// `form`: the form asked. The classic form's text carries escape sequences to decode; the gtx form
// answers the same "sentences" object with its text already plain; the dict form a JSON array.
enum class AnswerForm { Classic, Gtx, Dict };
AnswerVerdict JudgeAnswer(const HttpResult& result, AnswerForm form = AnswerForm::Classic);

// The wait a 429's Retry-After asks for, in seconds from `now` (a number of seconds or an HTTP
// date); -1 when there is none or it cannot be read.
qint64 RetryAfterSeconds(const QByteArray& value, const QDateTime& now);
