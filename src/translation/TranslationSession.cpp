#include "translation/TranslationSession.h"

#include "translation/OfflineEngine.h"
#include "translation/WebEngine.h"

TranslationSession::TranslationSession(QObject* parent)
    : QObject(parent), m_web(new WebEngine(this)), m_offline(new OfflineEngine(this)) {
    for (TranslationEngine* engine :
         {static_cast<TranslationEngine*>(m_web), static_cast<TranslationEngine*>(m_offline)}) {
        connect(engine, &TranslationEngine::Progress, this, &TranslationSession::Progress);
        connect(engine, &TranslationEngine::Retrying, this, &TranslationSession::Retrying);
        connect(engine, &TranslationEngine::Finished, this, &TranslationSession::engineFinished);
        connect(engine, &TranslationEngine::Failed, this, &TranslationSession::engineFailed);
    }
}

TranslationEngine* TranslationSession::engineFor(Engine engine) const {
    return engine == Engine::Offline ? static_cast<TranslationEngine*>(m_offline)
                                     : static_cast<TranslationEngine*>(m_web);
}

bool TranslationSession::FallsBackOffline(const TranslationError& error) {
    using Kind = TranslationError::Kind;
    return error.kind == Kind::Unreachable || error.kind == Kind::ProxyUnreachable ||
           error.kind == Kind::TimedOut || error.kind == Kind::RateLimited;
}

void TranslationSession::Start(const QString& text, Language from, Language to) {
    if (Busy())
        Cancel();
    m_text = text;
    m_from = from;
    m_to = to;
    m_fallingBack = false;
    m_partial.clear();
    m_running = engineFor(m_engine);
    m_running->Start(text, from, to);
}

void TranslationSession::Cancel() {
    if (m_running)
        m_running->Cancel();
}

void TranslationSession::engineFinished(const QString& translation) {
    if (sender() != m_running)
        return;
    m_running = nullptr;
    const Engine engine = m_fallingBack ? Engine::Offline : m_engine;
    Q_EMIT Finished(m_partial + translation, engine, m_fallingBack);
}

void TranslationSession::engineFailed(const TranslationError& error) {
    if (sender() != m_running)
        return;
    if (!m_fallingBack && m_running == m_web && m_offlineFallback && FallsBackOffline(error)) {
        m_webError = error;
        fallBack();
        return;
    }
    m_running = nullptr;
    // The offline engine missing is no news after a web failure: say what went wrong there.
    TranslationError failure =
        m_fallingBack && error.kind == TranslationError::Kind::EngineUnavailable ? m_webError : error;
    if (m_fallingBack && failure.kind != TranslationError::Kind::Cancelled) {
        failure.partial = m_webError.partial;
        failure.remaining = m_webError.remaining;
    }
    Q_EMIT Failed(failure);
}

void TranslationSession::fallBack() {
    m_fallingBack = true;
    m_running = m_offline;
    m_partial = m_webError.partial;
    Q_EMIT FallingBack(m_webError);
    m_offline->Start(m_partial.isEmpty() ? m_text : m_webError.remaining, m_from, m_to);
}

#include "moc_TranslationSession.cpp"
