#include "gui/SystemSpeech.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>
#include <QVoice>

#include <memory>

// What the engine's start found.
struct SpeechStart {
    SpeechBackend::State state = SpeechBackend::State::NoAnswer;
    QList<SpeechVoice> voices;
    QString detail;                 // for CannotStart, the place that cannot be written
    SpeechService::Process spawned; // the service the connection started, pid 0 for none
    bool audioOutput = false;
};

// The engine's side, on the speech thread: the engine is made there, so that whatever the speech
// service makes it wait for holds only this thread.
class SpeechWorker : public QObject {
    Q_OBJECT
    using State = SpeechBackend::State;

public:
    void start() {
        SpeechStart result;
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        result.audioOutput = SpeechService::audioOutputFound(env);
        if (QTextToSpeech::availableEngines().isEmpty()) {
            result.state = State::NoPlugin;
            Q_EMIT started(result);
            return;
        }
        // With no service at the socket, connecting starts one: what it needs is looked at
        // first, so that the message names what is missing rather than the failed connection.
        const QString socket = SpeechService::socketPath(env);
        const bool serviceUp = socket.isEmpty() || QFileInfo::exists(socket);
        if (!serviceUp) {
            if (const State missing = cannotStart(env, socket, &result.detail); missing != State::Ready) {
                result.state = missing;
                Q_EMIT started(result);
                return;
            }
        }
        const QString runtime = SpeechService::runtimeFolder(env);
        const std::optional<SpeechService::Daemon> before = SpeechService::runningDaemon(runtime);
        auto engine = std::make_unique<QTextToSpeech>();
        if (const auto spawned = SpeechService::startedBetween(before, SpeechService::runningDaemon(runtime)))
            result.spawned = *spawned;
        if (engine->engine().isEmpty()) {
            result.state = State::NoPlugin;
            Q_EMIT started(result);
            return;
        }
        // A failed connection is an initialisation error. A service without a speech module (or
        // without a voice for the default locale) is up with no voice to offer, which the choice of
        // voice reports.
        if (engine->state() == QTextToSpeech::Error &&
            engine->errorReason() == QTextToSpeech::ErrorReason::Initialization) {
            const State missing = serviceUp ? State::Ready : cannotStart(env, socket, &result.detail);
            result.state = missing == State::Ready ? State::NoAnswer : missing;
            Q_EMIT started(result);
            if (!serviceUp && result.state == State::NoAnswer) {
                // Closing the failed engine makes the library try to start the service once
                // more: the watch begins after it.
                engine.reset();
                endLateService(runtime, before);
            }
            return;
        }
        for (const QLocale& locale : engine->availableLocales()) {
            if (locale.language() != QLocale::English && locale.language() != QLocale::Spanish)
                continue;
            engine->setLocale(locale);
            for (const QVoice& voice : engine->availableVoices())
                result.voices.append({voice.name(), locale});
        }
        connect(engine.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Error)
                Q_EMIT failed();
            else if (state != QTextToSpeech::Paused)
                Q_EMIT speaking(state == QTextToSpeech::Speaking);
        });
        m_engine = std::move(engine);
        result.state = State::Ready;
        Q_EMIT started(result);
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
    // Closes the connection, then ends the service when this program started it.
    void giveUp(const SpeechService::Process& spawned) {
        m_engine.reset();
        SpeechService::end(spawned);
    }

Q_SIGNALS:
    void started(const SpeechStart& start);
    void speaking(bool now);
    void failed();

private:
    // The service the failed connection started may come up after the connection gave up on it
    // (a slow machine): it is ended when it does, not left running unused.
    static void endLateService(const QString& runtime, const std::optional<SpeechService::Daemon>& before) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < SpeechService::LateStartMs) {
            if (const auto late = SpeechService::startedBetween(before, SpeechService::runningDaemon(runtime))) {
                SpeechService::end(*late);
                return;
            }
            QThread::msleep(50);
        }
    }
    // Why no service answers at `socket` when libspeechd has to start one: the program is not
    // installed, or it cannot make the folder its socket goes in; Ready when neither.
    static State cannotStart(const QProcessEnvironment& env, const QString& socket, QString* detail) {
        if (!SpeechService::installed(SpeechService::program(env)))
            return State::NoService;
        if (const QString place = SpeechService::unwritablePlace(QFileInfo(socket).path());
            !place.isEmpty()) {
            *detail = place;
            return State::CannotStart;
        }
        return State::Ready;
    }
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
    if (!m_thread->wait(1000)) {
        m_thread->setParent(nullptr); // deliberately never deleted: it ends with the process
        // Still held by the start, which connected to a service that never answered: one that
        // the connection started goes, and the held thread then fails and ends.
        if (m_state == State::Starting || m_state == State::NoAnswer) {
            if (const auto held = SpeechService::startedBetween(m_runningBefore,
                                                                SpeechService::runningDaemon(m_runtime)))
                SpeechService::end(*held);
        }
    }
    // A service that failed would stay behind, hung; also when the thread could not end it.
    if (m_failed)
        SpeechService::end(m_spawned);
}

void SystemSpeech::start() {
    if (m_state != State::Idle)
        return;
    m_runtime = SpeechService::runtimeFolder(QProcessEnvironment::systemEnvironment());
    m_runningBefore = SpeechService::runningDaemon(m_runtime);
    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("speech"));
    m_worker = new SpeechWorker;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_thread, &QThread::started, m_worker, &SpeechWorker::start);
    connect(m_worker, &SpeechWorker::started, this, &SystemSpeech::started);
    connect(m_worker, &SpeechWorker::speaking, this, &SystemSpeech::speaking);
    connect(m_worker, &SpeechWorker::failed, this, [this] {
        if (m_state == State::Ready || m_state == State::Speaking)
            giveUp(m_saying ? (m_audioOutput ? State::NotPlayed : State::NoAudio) : State::NoAnswer);
    });
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Starting)
            setState(State::NoAnswer);
    });
    m_readingTimer = new QTimer(this);
    m_readingTimer->setSingleShot(true);
    connect(m_readingTimer, &QTimer::timeout, this, [this] {
        if (m_saying)
            giveUp(m_audioOutput ? State::NotPlayed : State::NoAudio);
    });
    setState(State::Starting);
    m_startTimer->start(m_startTimeoutMs);
    m_thread->start();
}

void SystemSpeech::started(const SpeechStart& start) {
    // Also after the time-out: a service that was only slow to start is used when it comes.
    m_startTimer->stop();
    m_voices = start.voices;
    m_detail = start.detail;
    m_spawned = start.spawned;
    m_audioOutput = start.audioOutput;
    setState(start.state);
}

QList<SpeechVoice> SystemSpeech::voices(QLocale::Language language) const {
    QList<SpeechVoice> voices;
    for (const SpeechVoice& voice : m_voices)
        if (voice.locale.language() == language)
            voices.append(voice);
    return voices;
}

void SystemSpeech::say(const QString& text, const SpeechVoice& voice) {
    if (m_state != State::Ready && m_state != State::Speaking)
        return;
    m_saying = true;
    m_begun = false;
    m_limitMs = SpeechService::readingLimitMs(text, m_audioOutput);
    m_readingTimer->start(SpeechService::BeginLimitMs);
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, text, voice] { worker->say(text, voice); });
}

void SystemSpeech::stop() {
    if (m_state != State::Ready && m_state != State::Speaking)
        return;
    m_saying = false;
    m_readingTimer->stop();
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->stop(); });
}

void SystemSpeech::speaking(bool now) {
    if (m_state != State::Ready && m_state != State::Speaking)
        return;
    if (now && m_saying) {
        m_begun = true;
        m_readingTimer->start(m_limitMs);
    } else if (!now && m_saying && m_begun) {
        // Read to the end: whatever the search for a sound output found, the service plays.
        m_saying = false;
        m_readingTimer->stop();
        m_audioOutput = true;
    }
    setState(now ? State::Speaking : State::Ready);
}

void SystemSpeech::giveUp(State failed) {
    m_saying = false;
    m_failed = true;
    m_readingTimer->stop();
    QMetaObject::invokeMethod(m_worker,
                              [worker = m_worker, spawned = m_spawned] { worker->giveUp(spawned); });
    setState(failed);
}

void SystemSpeech::setState(State state) {
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

#include "SystemSpeech.moc"
#include "moc_SystemSpeech.cpp"
