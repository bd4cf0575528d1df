#include "app/SystemSpeech.h"

#include "app/SpeechSupport.h"
#include "platform/AppPaths.h"

#include <QThread>
#include <QTimer>

// The engine's side, on the speech thread: the module is loaded and the engine made there, so that
// whatever the speech service makes them wait for holds only this thread.
class SpeechWorker : public QObject {
    Q_OBJECT
public:
    explicit SpeechWorker(QString modulePath) : m_modulePath(std::move(modulePath)) {}
    ~SpeechWorker() override {
        if (m_engine)
            m_module->close(m_engine);
    }

    void start() {
        using State = SpeechBackend::State;
        m_module = SpeechSupport::load(m_modulePath);
        if (!m_module) {
            Q_EMIT Started(State::NoLibrary, {});
            return;
        }
        SpeechSupport::Opened opened = SpeechSupport::Opened::NoService;
        QList<SpeechVoice> voices;
        m_engine = m_module->open(&opened, &voices, &SpeechWorker::speaking, this);
        Q_EMIT Started(opened == SpeechSupport::Opened::Ready      ? State::Ready
                       : opened == SpeechSupport::Opened::NoPlugin ? State::NoPlugin
                                                                   : State::NoService,
                       voices);
    }
    void say(const QString& text, const SpeechVoice& voice) {
        if (m_engine)
            m_module->say(m_engine, text, voice);
    }
    void stop() {
        if (m_engine)
            m_module->stop(m_engine);
    }

Q_SIGNALS:
    void Started(SpeechBackend::State state, const QList<SpeechVoice>& voices);
    void Speaking(bool speaking);

private:
    static void speaking(void* context, bool speaking) {
        Q_EMIT static_cast<SpeechWorker*>(context)->Speaking(speaking);
    }
    QString m_modulePath;
    const SpeechSupport* m_module = nullptr;
    void* m_engine = nullptr;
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
    m_worker = new SpeechWorker(AppPaths::pluginDirectory() + SpeechSupport::moduleName());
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
