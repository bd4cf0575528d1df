#pragma once

#include "translation/TranslationEngine.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <optional>

// Translation on this computer by Apertium (`apertium -u -f html eng-spa` or `spa-eng`), run as
// a child process for each text. The pipeline is a couple of dozen processes, so it runs in a
// process group of its own, and the whole group is ended when the translation is cancelled, stays
// silent for the idle time-out, ends, or the engine goes away: nothing is left running.
//
// The engine is available when `apertium` is on PATH and lists both modes; that is checked once,
// in the background: when asked (the Options dialog) or when a run fails, to tell a missing
// package from a fault. A translation does not wait for it.
class OfflineEngine : public TranslationEngine {
    Q_OBJECT
public:
    enum class Availability { Unknown, Checking, Available, Missing };
    static constexpr int DefaultIdleTimeoutMs = 60000;

    explicit OfflineEngine(QObject* parent = nullptr);
    ~OfflineEngine() override;
    OfflineEngine(const OfflineEngine&) = delete;
    OfflineEngine& operator=(const OfflineEngine&) = delete;

    Availability State() const { return m_availability; }
    // Starts the check unless it ran; AvailabilityKnown() follows, right away when known.
    void CheckAvailability();
    void SetIdleTimeout(int milliseconds) { m_idle.setInterval(milliseconds); }
    // The running pipeline's process group, 0 when none runs.
    qint64 ProcessGroup() const { return m_group; }

    void Start(const QString& text, Language from, Language to) override;
    void Cancel() override;
    bool Busy() const override { return m_busy; }

Q_SIGNALS:
    void AvailabilityKnown(bool available);

private:
    void availabilityChecked();
    void runPipeline();
    void pipelineFinished(int exitCode, QProcess::ExitStatus status);
    void fail(const TranslationError& error);
    void failedRun(const TranslationError& error);
    void endPipeline();

    Availability m_availability = Availability::Unknown;
    QString m_program;           // apertium's full path, once found
    QProcess* m_check = nullptr; // `apertium -l`
    QProcess* m_run = nullptr;   // the translation
    qint64 m_group = 0;
    QTimer m_idle;
    bool m_busy = false;
    QString m_mode;
    QStringList m_lines;
    QByteArray m_output;
    QByteArray m_errors;
    std::optional<TranslationError> m_pendingError; // a failed run waiting for the list of modes
};
