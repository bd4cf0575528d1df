#pragma once

#include "translation/ApertiumPipeline.h"
#include "translation/OfflineDictionary.h"
#include "translation/OfflineText.h"
#include "translation/TranslationEngine.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QThread>

#include <array>
#include <memory>

// Translation on this computer by Apertium (the pair's modes eng-spa and spa-eng). Each direction
// has a pipeline of its own (ApertiumPipeline) that keeps running between translations, so a
// sentence costs what Apertium's stages take for it: a pipeline starts when first needed or when
// Prewarm() asks, and stops after a while with nothing to do. A text goes through it in pieces of
// a few kilobytes, several on their way at once so that every stage has work, and the translation
// is put together as their answers come back. The pipelines' processes are started and read in a
// thread of the engine's own, so that the thread of the caller never waits for them.
//
// A stage that ends, or a piece with no answer for the idle time-out, stops the pipeline (all its
// processes at once); it is started again and the pieces not answered go once more, and a second
// failure fails the translation (EngineFailed, with what the stage said). A cancelled translation
// fails at once; the pieces on their way are read and dropped when they come, and the pipeline
// stays warm.
//
// The engine is available when both modes' files are found and every program they name is on PATH;
// a translation looks as it starts, and CheckAvailability() when asked (the Options dialog).
//
// Its dictionary (OfflineDictionary) answers LookUp() from the same pair's analyser and bilingual
// dictionary, in processes of their own in the same thread.
class OfflineEngine : public TranslationEngine {
    Q_OBJECT
public:
    enum class Availability { Unknown, Checking, Available, Missing };
    static constexpr int DefaultIdleTimeoutMs = 60000;
    static constexpr int DefaultStopWhenIdleMs = 5 * 60 * 1000;
    // How many pieces of a long text are in the pipeline at once.
    static constexpr qsizetype PiecesOnTheirWay = 6;

    explicit OfflineEngine(QObject* parent = nullptr);
    ~OfflineEngine() override;
    OfflineEngine(const OfflineEngine&) = delete;
    OfflineEngine& operator=(const OfflineEngine&) = delete;

    Availability State() const { return m_availability; }
    // Looks for the modes; AvailabilityKnown() follows from the event loop.
    void CheckAvailability();
    // How long a piece may go without an answer before its pipeline is taken for hung.
    void SetIdleTimeout(int milliseconds);
    // How long a pipeline with nothing to do keeps running.
    void SetStopWhenIdle(int milliseconds);
    // Starts the pipeline of this direction ahead of a translation, unless it runs (then it stays
    // warm a while longer). Returns at once: the pipelines' thread starts it behind anything else
    // it has to do, and the stages load their data in the background.
    void Prewarm(Language from, Language to);
    // The process group of this direction's pipeline, 0 when it is not running.
    qint64 ProcessGroup(Language from, Language to) const;
    // The process group of the pipeline of the running or last translation, 0 when it is not running.
    qint64 ProcessGroup() const;

    void Start(const QString& text, Language from, Language to) override;
    void Cancel() override;
    bool Busy() const override { return m_busy; }
    void LookUp(const QString& text, Language from, Language to) override;
    void CancelLookUp() override;
    // The process group of the dictionary's analyser (stage 0) or bilingual dictionary (1) for
    // this direction, 0 when it does not run.
    qint64 DictionaryProcessGroup(Language from, Language to, int stage) const;

Q_SIGNALS:
    void AvailabilityKnown(bool available);

private:
    struct Job {
        int direction = 0;
        QList<QByteArray> pieces;
        qsizetype next = 0;                        // the next piece to send
        QList<QPair<quint64, qsizetype>> inFlight; // request and piece, oldest first
        QString translation;                       // of the pieces answered
        QList<PipelineStage> stages;
        bool begun = false; // a piece went to the pipeline: the next ones continue the text
        bool retried = false;
    };

    ApertiumPipeline* pipeline(int direction) const { return m_pipelines[size_t(direction)]; }
    // The stages of the job's direction into the job; with `sayWhy`, a failure is reported.
    ApertiumMode::Found loadStages(bool sayWhy);
    void sendPieces();
    void answered(quint64 request, const QByteArray& answer);
    void pipelineFailed(quint64 request, const QString& detail);
    // After a failure of a piece on its way: the pieces not answered once more on a new pipeline,
    // else the translation fails.
    void retryOrFail(const QString& detail);
    void fail(const TranslationError& error);

    Availability m_availability = Availability::Unknown;
    QThread m_thread;                               // where the pipelines live
    std::array<ApertiumPipeline*, 2> m_pipelines{}; // eng-spa, spa-eng
    int m_lastDirection = 0;
    bool m_busy = false;
    quint64 m_run = 0;     // counts Start() calls, so that a queued step of an old one does nothing
    quint64 m_request = 0; // counts pieces sent
    Job m_job;
    std::unique_ptr<OfflineDictionary> m_dictionary; // its processes live in m_thread
};
