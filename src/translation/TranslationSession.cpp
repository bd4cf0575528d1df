/*
 * Runs one translation at a time on the engine the options choose. When an online engine fails in
 * a way FallsBackOffline accepts, it restarts the untranslated rest on the offline engine. Engine
 * signals arrive through the connections adopt makes. Each handler drops signals from any engine
 * other than m_running (m_lookingUp for lookups), so a cancelled or replaced engine's late answers
 * go nowhere. m_partial holds what the online engine finished and is put in front of the offline
 * engine's result. Dictionary lookups follow the same pattern with their own fallback, and queued
 * answers are matched to their call by the m_lookUps counter.
 */
#include "translation/TranslationSession.h"

#include "platform/HttpClient.h"
#include "translation/LibreTranslate.h"
#include "translation/OfflineEngine.h"
#include "translation/TranslationText.h"
#include "translation/WebEngine.h"

// An empty address clears any proxy set earlier, so switching back to a direct connection takes
// effect; the port and credentials are then not applied.
void TranslationOptions::ApplyProxy(HttpClient& client) const {
    if (proxyAddress.isEmpty()) {
        client.ClearProxy();
        return;
    }
    client.SetProxyServer(proxyAddress);
    client.SetProxyPort(proxyPort);
    client.SetProxyUsername(proxyUser);
    client.SetProxyPassword(proxyPassword);
}

// The engines made here are parented to the session in adopt, and Web(), Libre() and Offline() can
// cast them back.
TranslationSession::TranslationSession(QObject* parent)
    : TranslationSession({new WebEngine, new LibreTranslateEngine, new OfflineEngine}, parent) {}

TranslationSession::TranslationSession(const Engines& engines, QObject* parent)
    : QObject(parent), m_engines(engines) {
    // adopt skips null engines, so a session can lack one; engineFailed and LookUp check
    // m_engines.offline before using it.
    for (TranslationEngine* engine : {m_engines.web, m_engines.libre, m_engines.offline})
        adopt(engine);
}

void TranslationSession::adopt(TranslationEngine* engine) {
    if (!engine)
        return;
    engine->setParent(this);
    connect(engine, &TranslationEngine::Progress, this, &TranslationSession::Progress);
    connect(engine, &TranslationEngine::Retrying, this, &TranslationSession::Retrying);
    connect(engine, &TranslationEngine::Finished, this, &TranslationSession::engineFinished);
    // The engine is captured so that text from an engine that is no longer m_running is dropped;
    // only the first piece sent in a run gets m_partial in front.
    connect(engine, &TranslationEngine::TextArrived, this, [this, engine](const QString& text) {
        if (engine != m_running)
            return;
        Q_EMIT TextArrived(m_streamed ? text : m_partial + text);
        m_streamed = true;
    });
    connect(engine, &TranslationEngine::Failed, this, &TranslationSession::engineFailed);
    connect(engine, &TranslationEngine::LookedUp, this, &TranslationSession::engineLookedUp);
}

// qobject_cast yields nullptr for a fake engine, and Configure then leaves its proxy and server
// alone.
WebEngine* TranslationSession::Web() const {
    return qobject_cast<WebEngine*>(m_engines.web);
}

LibreTranslateEngine* TranslationSession::Libre() const {
    return qobject_cast<LibreTranslateEngine*>(m_engines.libre);
}

OfflineEngine* TranslationSession::Offline() const {
    return qobject_cast<OfflineEngine*>(m_engines.offline);
}

// Only stores the choice; a translation under way keeps its engine until the next Start.
void TranslationSession::Configure(const TranslationOptions& options) {
    m_engine = options.engine;
    m_offlineFallback = options.offlineFallback;
    if (WebEngine* web = Web()) {
        options.ApplyProxy(*web->Client());
        options.ApplyProxy(*web->DictionaryClient());
    }
    if (LibreTranslateEngine* libre = Libre()) {
        options.ApplyProxy(*libre->Client());
        libre->SetServer(options.libreUrl, options.libreKey);
    }
}

TranslationEngine* TranslationSession::engineFor(Engine engine) const {
    switch (engine) {
    case Engine::Offline:
        return m_engines.offline;
    case Engine::Libre:
        return m_engines.libre;
    case Engine::Web:
        break;
    }
    return m_engines.web;
}

// Only failures to reach the service or limits it sets qualify; Cancelled and every other kind end
// the run.
bool TranslationSession::FallsBackOffline(const TranslationError& error) {
    using Kind = TranslationError::Kind;
    return error.kind == Kind::Unreachable || error.kind == Kind::ProxyUnreachable ||
           error.kind == Kind::TimedOut || error.kind == Kind::RateLimited ||
           error.kind == Kind::ServerLimited || error.kind == Kind::ConnectionClosed;
}

// Cancelling before any state is reset means a failure the old engine reports during Cancel() is
// still judged by the old run's state.
void TranslationSession::Start(const QString& text, Language from, Language to) {
    if (Busy())
        Cancel();
    m_text = text;
    m_from = from;
    m_to = to;
    m_fallingBack = false;
    m_streamed = false;
    m_partial.clear();
    // Cleared so FallbackCause() is empty for a run that did not fall back.
    m_onlineError = TranslationError();
    m_running = engineFor(m_engine);
    // The offline engine keeps the text's own blanks (its indentation stays in the translation);
    // the online services get it without the blanks and control characters around it.
    m_running->Start(m_running == m_engines.offline ? text : TrimControls(text), from, to);
}

void TranslationSession::Cancel() {
    if (m_running)
        m_running->Cancel();
}

// After a fallback, the online engine is no longer m_running, so its late signals are dropped
// here.
void TranslationSession::engineFinished(const QString& translation) {
    if (sender() != m_running)
        return;
    m_running = nullptr;
    // Example: the web engine finishes two of three parts and then times out, and the offline
    // engine translates the third; this emits parts one and two plus part three, with Offline and
    // true.
    const Engine engine = m_fallingBack ? Engine::Offline : m_engine;
    Q_EMIT Finished(m_partial + translation, engine, m_fallingBack);
}

void TranslationSession::engineFailed(const TranslationError& error) {
    if (sender() != m_running)
        return;
    // A failure of the offline engine itself, whether chosen or stepping in, never falls back
    // again.
    if (!m_fallingBack && m_running != m_engines.offline && m_engines.offline && m_offlineFallback &&
        FallsBackOffline(error)) {
        m_onlineError = error;
        fallBack();
        return;
    }
    m_running = nullptr;
    // The offline engine missing is no news after an online failure: say what went wrong there.
    TranslationError failure =
        m_fallingBack && error.kind == TranslationError::Kind::EngineUnavailable ? m_onlineError : error;
    // The failure carries the online engine's finished parts and remainder so they are not lost; a
    // cancel during the fallback carries none.
    if (m_fallingBack && failure.kind != TranslationError::Kind::Cancelled) {
        failure.partial = m_onlineError.partial;
        failure.remaining = m_onlineError.remaining;
    }
    Q_EMIT Failed(failure);
}

// When the online engine finished nothing, the whole untrimmed original goes offline, which keeps
// its blanks as Start does; otherwise only the remainder goes.
void TranslationSession::fallBack() {
    m_fallingBack = true;
    m_running = m_engines.offline;
    m_partial = m_onlineError.partial;
    Q_EMIT FallingBack(m_onlineError);
    m_running->Start(m_partial.isEmpty() ? m_text : m_onlineError.remaining, m_from, m_to);
}

// CancelLookUp and the increment both bump m_lookUps, so a queued answer from an earlier call sees
// a different run and is never emitted.
void TranslationSession::LookUp(const QString& text, Language from, Language to, Engine engine) {
    CancelLookUp();
    m_lookUpFallback.reset();
    const quint64 run = ++m_lookUps;
    // Libre and Offline both use the offline engine's dictionary.
    TranslationEngine* dictionary = engine == Engine::Web ? m_engines.web : m_engines.offline;
    if (!Dictionary::IsQuery(text) || !dictionary) {
        // Queued, so LookedUp never comes from inside the call; the answer has no entries and no
        // error.
        QMetaObject::invokeMethod(
            this,
            [this, run, answer = DictionaryAnswer{text, from, to, {}, std::nullopt}] {
                if (run == m_lookUps)
                    Q_EMIT LookedUp(answer);
            },
            Qt::QueuedConnection);
        return;
    }
    m_lookingUp = dictionary;
    dictionary->LookUp(text, from, to);
}

void TranslationSession::CancelLookUp() {
    ++m_lookUps;
    if (m_lookingUp)
        m_lookingUp->CancelLookUp();
    m_lookingUp = nullptr;
}

// Moving m_lookingUp to the offline engine below lets its answer pass this check; that answer is
// then emitted as it is, even when it fails.
void TranslationSession::engineLookedUp(const DictionaryAnswer& answer) {
    if (sender() != m_lookingUp)
        return;
    m_lookingUp = nullptr;
    // As a translation does: Apertium answers when the service cannot be reached.
    if (sender() == m_engines.web && answer.error && m_engines.offline && m_offlineFallback &&
        FallsBackOffline(*answer.error)) {
        m_lookUpFallback = answer.error;
        m_lookingUp = m_engines.offline;
        m_lookingUp->LookUp(answer.text, answer.from, answer.to);
        return;
    }
    Q_EMIT LookedUp(answer);
}

#include "moc_TranslationSession.cpp"
