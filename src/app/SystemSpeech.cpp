#include "app/SystemSpeech.h"

#include <QTextToSpeech>
#include <QThread>
#include <QTimer>
#include <QVoice>

#include <memory>

// The engine's side, on the speech thread: the engine is made there, so that whatever the speech
// service makes it wait for holds only this thread.
class SpeechWorker : public QObject {
    Q_OBJECT
public:
    void start() {
        using State = SpeechBackend::State;
        if (QTextToSpeech::availableEngines().isEmpty()) {
            Q_EMIT Started(State::NoPlugin, {});
            return;
        }
        auto engine = std::make_unique<QTextToSpeech>();
        if (engine->engine().isEmpty()) {
            Q_EMIT Started(State::NoPlugin, {});
            return;
        }
        // A failed connection is an initialisation error. A service without a speech module (or
        // without a voice for the default locale) is up with no voice to offer, which the choice of
        // voice reports.
        if (engine->state() == QTextToSpeech::Error &&
            engine->errorReason() == QTextToSpeech::ErrorReason::Initialization) {
            Q_EMIT Started(State::NoService, {});
            return;
        }
        QList<SpeechVoice> voices;
        for (const QLocale& locale : engine->availableLocales()) {
            if (locale.language() != QLocale::English && locale.language() != QLocale::Spanish)
                continue;
            engine->setLocale(locale);
            for (const QVoice& voice : engine->availableVoices())
                voices.append({voice.name(), locale});
        }
        connect(engine.get(), &QTextToSpeech::stateChanged, this,
                [this](QTextToSpeech::State state) { Q_EMIT Speaking(state == QTextToSpeech::Speaking); });
        m_engine = std::move(engine);
        Q_EMIT Started(State::Ready, voices);
    }
    void say(const QString& text, const SpeechVoice& voice) {
        if (!m_engine)
            return;
        m_engine->stop();
        m_engine->setLocale(voice.locale);
        for (const QVoice& candidate : m_engine->availableVoices()) {
            if (candidate.name() == voice.name) {
                m_engine->setVoice(candidate);
                break;
            }
        }
        m_engine->say(text);
    }
    void stop() {
        if (m_engine)
            m_engine->stop();
    }

Q_SIGNALS:
    void Started(SpeechBackend::State state, const QList<SpeechVoice>& voices);
    void Speaking(bool speaking);

private:
    std::unique_ptr<QTextToSpeech> m_engine;
};

SystemSpeech::SystemSpeech(int startTimeoutMs, QObject* parent)
    : SpeechBackend(parent), m_startTimeoutMs(startTimeoutMs) {}

SystemSpeech::~SystemSpeech() {
    if (!m_thread)
        return;
    // The worker (and the engine, which stops reading and closes its connection) is deleted on its
    // thread as the thread ends. A thread held by a service that does not answer is let go: the
    // program must still end.
    m_worker->disconnect(this);
    m_thread->quit();
    if (!m_thread->wait(1000))
        m_thread->setParent(nullptr); // deliberately never deleted: it ends with the process
}

void SystemSpeech::Start() {
    if (m_state != State::Idle)
        return;
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("speech"));
    m_worker = new SpeechWorker;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_thread, &QThread::started, m_worker, &SpeechWorker::start);
    connect(m_worker, &SpeechWorker::Started, this, &SystemSpeech::started);
    connect(m_worker, &SpeechWorker::Speaking, this, [this](bool speaking) {
        if (m_state == State::Ready || m_state == State::Speaking)
            setState(speaking ? State::Speaking : State::Ready);
    });
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Starting)
            setState(State::NoAnswer);
    });
    setState(State::Starting);
    m_startTimer->start(m_startTimeoutMs);
    m_thread->start();
}

void SystemSpeech::started(State state, const QList<SpeechVoice>& voices) {
    // Also after the time-out: a service that was only slow to start is used when it comes.
    m_startTimer->stop();
    m_voices = voices;
    setState(state);
}

QList<SpeechVoice> SystemSpeech::Voices(QLocale::Language language) const {
    QList<SpeechVoice> voices;
    for (const SpeechVoice& voice : m_voices)
        if (voice.locale.language() == language)
            voices.append(voice);
    return voices;
}

void SystemSpeech::Say(const QString& text, const SpeechVoice& voice) {
    if (m_state != State::Ready && m_state != State::Speaking)
        return;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, text, voice] { worker->say(text, voice); });
}

void SystemSpeech::Stop() {
    if (m_state != State::Ready && m_state != State::Speaking)
        return;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->stop(); });
}

void SystemSpeech::setState(State state) {
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT StateChanged(state);
}

#include "SystemSpeech.moc"
#include "moc_SystemSpeech.cpp"
