#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <optional>

class QProcess;

// One program of a pipeline and its arguments.
struct PipelineStage {
    QString program;
    QStringList arguments;
    bool operator==(const PipelineStage&) const = default;
};

// Apertium's mode files: a pair's pipeline as a shell command line of programs joined by '|'.
namespace ApertiumMode {

// The generator's option in place of "$1": generation without marks on the words Apertium could not
// handle, as `apertium -u` runs it (the marks would also change what the post-generator does).
inline constexpr char GeneratorOption[] = "-n";

// Whether a stage carries state from one text to the next (the tagger keeps its context across null
// flushes): such a stage runs afresh for each text.
bool KeepsState(const PipelineStage& stage);

// The stages of a mode file with "-z" (null flush) after each program, "$1" as GeneratorOption and
// "$2" (the tagger's optional switch) left out. Words may be quoted with '…' or "…". Nothing, with
// `error` saying why, for anything else a shell would do (variables, redirections, lists).
std::optional<QList<PipelineStage>> Parse(const QByteArray& modeFile, QString* error);

// The file of `mode` ("eng-spa"): in $APERTIUM_DATADIR/modes when that is set, as the `apertium`
// command reads it, else in /usr/local/share/apertium/modes or /usr/share/apertium/modes. Empty
// when there is none.
QString FindFile(const QString& mode);

enum class Found { Ready, Missing, Unusable };
// The stages of `mode` with each program's full path from PATH. Missing when the mode file or a
// program is not there, Unusable when the file cannot be read as a pipeline; `why` says which.
Found Load(const QString& mode, QList<PipelineStage>* stages, QString* why);

} // namespace ApertiumMode

// One direction's Apertium pipeline, kept running between translations: each stage a process of
// its own started here (no shell), stage to stage through pipes, in null-flush mode, so that a
// piece framed by PipelineFraming comes back as soon as the last stage has it. Several pieces may
// be on their way at once; their answers come back in the order they were sent.
//
// A stage that carries state from one text to the next (ApertiumMode::KeepsState) is not part of
// the chain of pipes: each text gets a fresh process of it, started ahead (once the text before is
// through, or as it goes in when texts follow each other closely), and the stream goes to it and
// from it through here. Its pieces all go through the same process, so a text reads as one run of
// the stages over it, whatever came before.
//
// The object lives in a thread of its own (OfflineEngine's): starting a dozen processes waits for
// each to be scheduled, which under load takes tens of milliseconds, and the stages' output is
// read there. Call its slots through queued calls; ProcessGroup() may be read from any thread.
//
// The stages form a process group of their own, and each is killed when the thread that started
// it ends, which at the latest is when this process ends, however it ends (PR_SET_PDEATHSIG). A
// stage that ends, or a piece with no answer for the answer time-out, stops the whole group and
// Failed() follows; a pipeline with nothing to do stops after the idle time.
class ApertiumPipeline : public QObject {
    Q_OBJECT
public:
    explicit ApertiumPipeline(QString mode, QObject* parent = nullptr);
    ~ApertiumPipeline() override;
    ApertiumPipeline(const ApertiumPipeline&) = delete;
    ApertiumPipeline& operator=(const ApertiumPipeline&) = delete;

    // The stages' process group, 0 when none runs. Any thread.
    qint64 ProcessGroup() const { return m_group.load(); }

    // Asks for the pipeline to be started ahead of a translation, behind the events waiting in its
    // thread. Any thread.
    void PostPrewarm();

public Q_SLOTS:
    void SetAnswerTimeout(int milliseconds) { m_answerTimer.setInterval(milliseconds); }
    void SetIdleStop(int milliseconds) { m_idleTimer.setInterval(milliseconds); }
    // Sends one piece of stream, first starting `stages` unless the pipeline runs; Answered() or
    // Failed() with `request` follows. `newText`: the piece starts a text, which a fresh process of
    // the stage that keeps state reads.
    void Translate(quint64 request, const QList<PipelineStage>& stages, const QByteArray& piece,
                   bool newText);
    // The answers of the pieces on their way are no longer wanted: they are read and dropped.
    void Abandon();
    // Ends every stage, and waits for them.
    void Stop();

Q_SIGNALS:
    void Answered(quint64 request, const QByteArray& answer);
    // The pipeline stopped (a stage ended, an answer did not come in time or came out of frame),
    // or could not be started. `request` is the first piece waited for, 0 when none was.
    void Failed(quint64 request, const QString& detail);

protected:
    bool event(QEvent* event) override;

private:
    struct Flight {
        quint64 request = 0;
        QByteArray nonce;
        bool wanted = false;
    };
    // A process of the stage that keeps state, for one text.
    struct Fresh {
        QProcess* process = nullptr;
        qint64 nulsIn = 0;  // segments written to it
        qint64 nulsOut = 0; // segments it gave back
        QByteArray held;    // its output while an older one still answers
        QByteArray errors;
        bool used = false;
    };

    bool running() const { return !m_stages.isEmpty(); }
    bool start(const QList<PipelineStage>& stages, QString* why);
    void launch(QProcess* process, const PipelineStage& stage);
    Fresh* startFresh(QString* why);
    void startSpareFresh();
    void dropFresh(Fresh* fresh);
    void send(const QByteArray& piece, quint64 request, bool wanted);
    void headOutput();
    void freshOutput(Fresh* fresh);
    void freshEnded(Fresh* fresh);
    void retireAnswered();
    void received();
    void stageEnded(int stage);
    void ended();
    void fail(const QString& detail);

    QString m_mode;
    QList<QProcess*> m_stages;         // the chain: before the fresh stage, then after it
    qsizetype m_split = -1;            // the first stage after the fresh one; -1 when there is none
    PipelineStage m_freshStage;        // the stage that keeps state
    QList<Fresh*> m_fresh;             // oldest first; the last reads the current text
    Fresh* m_spare = nullptr;          // started ahead for the next text
    QElapsedTimer m_spareAge;          // since the spare was started
    // About how long a fresh process of the stage takes to be ready (the tagger: 7 ms here).
    static constexpr qint64 FreshLoadingMs = 20;
    QList<QPair<Fresh*, int>> m_route; // where the analysed segments go, in order: runs of NULs
    QStringList m_names;               // each stage's program name, for messages
    QList<QByteArray> m_errors;        // the end of what each stage wrote to standard error
    std::atomic<qint64> m_group{0};
    QByteArray m_received;
    QList<Flight> m_flights; // the pieces on their way, oldest first
    bool m_starting = false; // in start(): a stage that fails to start is reported there
    bool m_startFailed = false;
    QTimer m_answerTimer{this};
    QTimer m_idleTimer{this};
    QList<int> m_ended;      // the stages that ended, in order
    QTimer m_endTimer{this}; // from the first stage's end to the failure
};
