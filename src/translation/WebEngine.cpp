#include "translation/WebEngine.h"

#include "platform/HttpClient.h"
#include "translation/AnswerRules.h"
#include "translation/PrepareRequestHeaders.h"
#include "translation/RequestTranslation.h"
#include "translation/ServiceAddress.h"
#include "translation/TranslationText.h"

#include <QDateTime>

namespace {

// The pane separates lines with LF; the service is sent CR LF, which it echoes as the escaped
// line break that the answer's text carries.
QString withCrLf(const QString& text) {
    QString out;
    out.reserve(text.size() + text.count(u'\n'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' && (i == 0 || text.at(i - 1) != u'\r'))
            out += u'\r';
        out += c;
    }
    return out;
}

// A request that broke off on its reused connection (closed, reset) rather than an answer from
// the service: worth sending once more on a new connection.
bool brokeOff(const HttpResult& result) {
    using Failure = HttpResult::Failure;
    return result.reusedConnection &&
           (result.failure == Failure::ClosedEarly || result.failure == Failure::Other);
}

// The order the forms are tried in after the preferred one.
constexpr WebEngine::Endpoint Order[] = {WebEngine::Endpoint::Classic, WebEngine::Endpoint::Fallback,
                                         WebEngine::Endpoint::Dict};

AnswerForm formOf(WebEngine::Endpoint endpoint) {
    switch (endpoint) {
    case WebEngine::Endpoint::Fallback:
        return AnswerForm::Gtx;
    case WebEngine::Endpoint::Dict:
        return AnswerForm::Dict;
    case WebEngine::Endpoint::Classic:
        break;
    }
    return AnswerForm::Classic;
}

} // namespace

WebEngine::WebEngine(QObject* parent)
    : TranslationEngine(parent), m_client(new HttpClient(this)), m_dictionaryClient(new HttpClient(this)) {
    m_client->setObjectName(QStringLiteral("HTTP"));
    m_dictionaryClient->setObjectName(QStringLiteral("Dictionary HTTP"));
    connect(m_client, &HttpClient::Finished, this, &WebEngine::onAnswer);
    connect(m_dictionaryClient, &HttpClient::Finished, this, &WebEngine::onDictionaryAnswer);
    m_clock.start();
}

bool WebEngine::usable(Endpoint endpoint) const {
    const qint64 notBefore = m_notBefore[size_t(endpoint)];
    return notBefore == 0 || m_clock.elapsed() >= notBefore;
}

bool WebEngine::nextEndpoint() {
    // The classic form would give a typed escape sequence back decoded: such a part asks it last.
    const qsizetype index = m_translations.size();
    const bool classicLast = index < m_parts.size() && HoldsEscapeSequence(m_parts[index].text);
    const auto available = [this](Endpoint endpoint) {
        return !m_tried[size_t(endpoint)] && usable(endpoint);
    };
    for (const bool lastPass : {false, true}) {
        if (lastPass && !classicLast)
            break;
        const bool skipClassic = classicLast && !lastPass;
        for (const Endpoint endpoint : {m_preferred, Order[0], Order[1], Order[2]}) {
            if (skipClassic && endpoint == Endpoint::Classic)
                continue;
            if (available(endpoint)) {
                m_current = endpoint;
                return true;
            }
        }
    }
    return false;
}

void WebEngine::Start(const QString& text, Language from, Language to) {
    if (m_busy)
        Cancel();
    m_busy = true;
    m_text = text;
    m_source = from;
    m_target = to;
    m_from = LanguageCode(from);
    m_to = LanguageCode(to);
    m_tried.fill(false);
    m_limited = TranslationError();
    m_partRetried = false;
    m_parts = SplitForRequests(text);
    m_translations.clear();
    if (!nextEndpoint()) {
        // Every form asked to be left alone for a while.
        fail({TranslationError::Kind::RateLimited, 429, QStringLiteral("Retry-After")});
        return;
    }
    sendPart();
}

void WebEngine::Cancel() {
    if (!m_busy)
        return;
    m_client->Abort();
    fail({TranslationError::Kind::Cancelled, 0, QString()});
}

void WebEngine::sendPart(bool freshConnection) {
    const qsizetype index = m_translations.size();
    if (freshConnection)
        Q_EMIT Retrying(int(index + 1), int(m_parts.size()));
    else
        Q_EMIT Progress(int(index + 1), int(m_parts.size()));
    if (!m_busy)
        return; // cancelled by a receiver of the signal
    m_tried[size_t(m_current)] = true;
    const QString text = withCrLf(m_parts[index].text);
    switch (m_current) {
    case Endpoint::Classic:
        PrepareRequestHeaders(m_client);
        m_client->Start(TranslationUrl(text, m_from, m_to), freshConnection);
        break;
    case Endpoint::Fallback:
        PrepareRequestHeaders(m_client, ServiceAddress::FallbackHost());
        m_client->Start(
            FallbackTranslationUrl(text, m_from, m_to, m_parts.size() == 1 && Dictionary::IsQuery(m_text)),
            freshConnection);
        break;
    case Endpoint::Dict:
        PrepareRequestHeaders(m_client, ServiceAddress::DictHost());
        m_client->Start(DictTranslationUrl(text, m_from, m_to), freshConnection);
        break;
    }
}

void WebEngine::onAnswer(const HttpResult& result) {
    if (!m_busy)
        return;
    if (brokeOff(result) && !m_partRetried) {
        m_partRetried = true;
        sendPart(true);
        return;
    }
    const AnswerVerdict verdict = JudgeAnswer(result, formOf(m_current));
    if (verdict.outcome == AnswerVerdict::Outcome::Translated) {
        m_preferred = m_current;
        m_partRetried = false;
        m_tried.fill(false);
        m_limited = TranslationError();
        m_translations.append(verdict.translation);
        keepCarriedEntries(result);
        if (m_translations.size() < m_parts.size()) {
            if (!nextEndpoint()) {
                fail({TranslationError::Kind::RateLimited, 429, QStringLiteral("Retry-After")});
                return;
            }
            sendPart();
            return;
        }
        m_busy = false;
        Q_EMIT Finished(JoinTranslations(m_parts, m_translations));
        return;
    }
    const TranslationError& error = verdict.error;
    const bool limited = error.kind == TranslationError::Kind::RateLimited;
    if (limited) {
        m_limited = error;
        const qint64 wait = RetryAfterSeconds(result.retryAfter, QDateTime::currentDateTimeUtc());
        if (wait > 0)
            m_notBefore[size_t(m_current)] = m_clock.elapsed() + wait * 1000;
    }
    // The same part goes to the next form when this one is gone, limits requests or refuses the
    // connection; any other failure is the service's answer for all of them.
    const bool nextForm = verdict.outcome == AnswerVerdict::Outcome::EndpointGone || limited ||
                          result.failure == HttpResult::Failure::ConnectFailed;
    if (nextForm && nextEndpoint()) {
        m_partRetried = false;
        sendPart();
        return;
    }
    // A limit met on the way says more than the last form's answer: the offline engine can step in.
    fail(m_limited.kind == TranslationError::Kind::RateLimited ? m_limited : error);
}

void WebEngine::keepCarriedEntries(const HttpResult& result) {
    if (m_parts.size() != 1 || !Dictionary::IsQuery(m_text))
        return;
    // The gtx form was asked for the entries, so an answer without them means there are none; an
    // answer of another form may carry them unasked.
    const std::optional<QList<DictionaryEntry>> entries =
        Dictionary::FromServiceAnswer(DecodeAnswer(result.body));
    if (entries || m_current == Endpoint::Fallback)
        m_carried = DictionaryAnswer{m_text, m_source, m_target, entries.value_or(QList<DictionaryEntry>()),
                                     std::nullopt};
}

void WebEngine::LookUp(const QString& text, Language from, Language to) {
    m_dictionaryClient->Abort();
    const quint64 run = BeginLookUp();
    if (m_carried && m_carried->text == text && m_carried->from == from && m_carried->to == to) {
        AnswerLater(run, *m_carried);
        return;
    }
    m_lookUp = DictionaryAnswer{text, from, to, {}, std::nullopt};
    m_lookUpRun = run;
    PrepareRequestHeaders(m_dictionaryClient, ServiceAddress::FallbackHost());
    m_dictionaryClient->Start(
        FallbackTranslationUrl(withCrLf(text), LanguageCode(from), LanguageCode(to), true));
}

void WebEngine::CancelLookUp() {
    m_dictionaryClient->Abort();
    TranslationEngine::CancelLookUp();
}

void WebEngine::onDictionaryAnswer(const HttpResult& result) {
    if (!IsCurrentLookUp(m_lookUpRun))
        return;
    DictionaryAnswer answer = m_lookUp;
    const AnswerVerdict verdict = JudgeAnswer(result, AnswerForm::Gtx);
    if (verdict.outcome == AnswerVerdict::Outcome::Translated) {
        answer.entries =
            Dictionary::FromServiceAnswer(DecodeAnswer(result.body)).value_or(QList<DictionaryEntry>());
        m_carried = answer;
    } else {
        answer.error = verdict.error;
    }
    Q_EMIT LookedUp(answer);
}

void WebEngine::fail(const TranslationError& error) {
    m_busy = false;
    const TranslationError failure = WithPartsDone(error, m_parts, m_translations);
    m_parts.clear();
    m_translations.clear();
    Q_EMIT Failed(failure);
}

#include "moc_WebEngine.cpp"
