#pragma once

#include "app/Speech.h"

class QThread;
class QTimer;
class SpeechWorker;

// The system's speech engine through Qt TextToSpeech (on Debian its speech-dispatcher plug-in), in
// the program's speech module (SpeechSupport). The engine lives on a thread of its own: connecting
// to speech-dispatcher starts the service when it is not running (seconds), and a service that
// hangs would hold whatever thread asked it. Nothing is loaded or made before Start(), so the
// program's start-up never pays for it.
class SystemSpeech final : public SpeechBackend {
    Q_OBJECT
public:
    static constexpr int DefaultStartTimeoutMs = 15000;
    // `startTimeoutMs`: how long the engine may take to come up before it counts as not answering.
    explicit SystemSpeech(int startTimeoutMs = DefaultStartTimeoutMs, QObject* parent = nullptr);
    // Stops the reading. A thread still held by a service that does not answer is left to end
    // with the program rather than waited for.
    ~SystemSpeech() override;

    State state() const override { return m_state; }
    void Start() override;
    QList<SpeechVoice> Voices(QLocale::Language language) const override;
    void Say(const QString& text, const SpeechVoice& voice) override;
    void Stop() override;

private:
    void setState(State state);
    void started(SpeechBackend::State state, const QList<SpeechVoice>& voices);
    int m_startTimeoutMs;
    State m_state = State::Idle;
    QList<SpeechVoice> m_voices;
    QThread* m_thread = nullptr;
    SpeechWorker* m_worker = nullptr; // lives on m_thread
    QTimer* m_startTimer = nullptr;
};
