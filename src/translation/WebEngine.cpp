#include "translation/WebEngine.h"

#include "platform/HttpClient.h"
#include "translation/AnswerRules.h"
#include "translation/PrepareRequestHeaders.h"
#include "translation/RequestTranslation.h"
#include "translation/ServiceAddress.h"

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

// A request that broke off on its connection (closed, reset) rather than an answer from the
// service: worth sending once more on a new connection.
bool brokeOff(const HttpResult& result) {
    using Failure = HttpResult::Failure;
    return result.reusedConnection &&
           (result.failure == Failure::ClosedEarly || result.failure == Failure::Other);
}

} // namespace

WebEngine::WebEngine(QObject* parent) : TranslationEngine(parent), m_client(new THttpClient(this)) {
    m_client->setObjectName(QStringLiteral("HTTP"));
    connect(m_client, &THttpClient::Finished, this, &WebEngine::onAnswer);
}

void WebEngine::Start(const QString& text, Language from, Language to) {
    if (m_busy)
        Cancel();
    m_busy = true;
    m_from = LanguageCode(from);
    m_to = LanguageCode(to);
    m_current = m_preferred;
    m_fallbackTried = false;
    m_partRetried = false;
    m_parts = SplitForRequests(text);
    m_translations.clear();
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
    const QString text = withCrLf(m_parts[index].text);
    if (m_current == Endpoint::Classic) {
        PrepareRequestHeaders(m_client);
        m_client->Start(TranslationUrl(text, m_from, m_to), freshConnection);
    } else {
        PrepareRequestHeaders(m_client, ServiceAddress::FallbackHost());
        m_client->Start(FallbackTranslationUrl(text, m_from, m_to), freshConnection);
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
    const AnswerVerdict verdict = JudgeAnswer(result);
    switch (verdict.outcome) {
    case AnswerVerdict::Outcome::Translated:
        m_preferred = m_current;
        m_partRetried = false;
        m_translations.append(verdict.translation);
        if (m_translations.size() < m_parts.size()) {
            sendPart();
            return;
        }
        m_busy = false;
        Q_EMIT Finished(JoinTranslations(m_parts, m_translations));
        return;
    case AnswerVerdict::Outcome::EndpointGone:
        if (!m_fallbackTried) {
            m_fallbackTried = true;
            m_current = m_current == Endpoint::Classic ? Endpoint::Fallback : Endpoint::Classic;
            sendPart();
            return;
        }
        fail(verdict.error);
        return;
    case AnswerVerdict::Outcome::Failed:
        fail(verdict.error);
        return;
    }
}

void WebEngine::fail(const TranslationError& error) {
    m_busy = false;
    TranslationError failure = error;
    if (!m_translations.isEmpty() && error.kind != TranslationError::Kind::Cancelled) {
        failure.partial = JoinTranslations(m_parts, m_translations);
        for (qsizetype i = m_translations.size(); i < m_parts.size(); ++i)
            failure.remaining += m_parts[i].text + m_parts[i].separator;
    }
    m_parts.clear();
    m_translations.clear();
    Q_EMIT Failed(failure);
}

#include "moc_WebEngine.cpp"
