#pragma once

#include "gui/Speech.h"
#include "gui/SpeechService.h"

#include <optional>

class QThread;
class QTimer;
class SpeechWorker;
struct SpeechStart;

// The system's speech engine through Qt TextToSpeech (on Debian its speech-dispatcher plug-in). The
// engine lives on a thread of its own: connecting to speech-dispatcher starts the service when it
// is not running (seconds), and a service that hangs would hold whatever thread asked it. Nothing
// is loaded or made before start(), so the program's start-up never pays for it.
//
// A reading is watched: when the service does not begin it within seconds, or does not end it
// within the time a slow voice would take (a few seconds when no sound output was found), the
// engine gives up (NoAudio, NotPlayed). speech-dispatcher cannot end by itself after it failed to
// play (it hangs on its way out), so a service that Parlivo's press started is ended then.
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
    void start() override;
    QList<SpeechVoice> voices(QLocale::Language language) const override;
    void say(const QString& text, const SpeechVoice& voice) override;
    void stop() override;
    QString detail() const override { return m_detail; }
    // The service the first connection started, while it is known (pid 0 for none).
    SpeechService::Process spawned() const { return m_spawned; }

private:
    void setState(State state);
    void started(const SpeechStart& start);
    void speaking(bool now);
    void giveUp(State failed);
    int m_startTimeoutMs;
    State m_state = State::Idle;
    QString m_detail;
    QList<SpeechVoice> m_voices;
    bool m_audioOutput = false; // a sound output was found, or a reading was heard to its end
    SpeechService::Process m_spawned;
    bool m_failed = false; // the service failed to read: it is ended if Parlivo started it
    QString m_runtime;                                 // the service's folder
    std::optional<SpeechService::Daemon> m_runningBefore; // the service running before the start
    bool m_saying = false; // a text was handed over and has not ended
    bool m_begun = false;  // the service began reading it
    int m_limitMs = 0;     // how long the reading may take once begun
    QThread* m_thread = nullptr;
    SpeechWorker* m_worker = nullptr; // lives on m_thread
    QTimer* m_startTimer = nullptr;
    QTimer* m_readingTimer = nullptr;
};
