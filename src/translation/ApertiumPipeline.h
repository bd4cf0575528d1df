#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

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

// The generator's option in place of "$1": marked generation, so that the words Apertium could not
// handle are told by their marks (OfflineText takes them out).
inline constexpr char GeneratorOption[] = "-g";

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
// piece framed by PipelineFraming comes back as soon as the last stage has it.
//
// The stages form a process group of their own, and each is killed when this process dies
// (PR_SET_PDEATHSIG), so nothing is left running after a crash or a SIGKILL either. A stage that
// ends, or a piece with no answer for the answer time-out, stops the whole group and Failed()
// follows; a pipeline with nothing to do stops after the idle time.
class ApertiumPipeline : public QObject {
    Q_OBJECT
public:
    explicit ApertiumPipeline(QObject* parent = nullptr);
    ~ApertiumPipeline() override;
    ApertiumPipeline(const ApertiumPipeline&) = delete;
    ApertiumPipeline& operator=(const ApertiumPipeline&) = delete;

    void SetAnswerTimeout(int milliseconds) { m_answerTimer.setInterval(milliseconds); }
    void SetIdleStop(int milliseconds) { m_idleTimer.setInterval(milliseconds); }

    // Starts the stages (after stopping any that run). `warmUp`, when given, goes through at once
    // and its answer is dropped: the stages touch their data before the first real piece. False
    // with `why` when a stage cannot be started.
    bool Start(const QList<PipelineStage>& stages, const QByteArray& warmUp, QString* why);
    bool Running() const { return !m_stages.isEmpty(); }
    // The stages' process group, 0 when none runs.
    qint64 ProcessGroup() const { return m_group; }
    // Puts off the idle stop.
    void KeepWarm();

    // Sends one piece of stream; Answered() with its translation or Failed() follows. A piece
    // sent before whose answer has not come back is dropped.
    void Send(const QByteArray& piece);
    // The answer of the piece in flight is no longer wanted: it is read and dropped when it comes.
    void Abandon() { m_wanted = false; }
    // Ends every stage at once.
    void Stop();

Q_SIGNALS:
    void Answered(const QByteArray& answer);
    // The pipeline stopped: a stage ended, an answer did not come in time, or came out of frame.
    void Failed(const QString& detail);

private:
    void received();
    void stageEnded(int stage);
    void ended();
    void fail(const QString& detail);

    QList<QProcess*> m_stages;
    QStringList m_names;        // each stage's program name, for messages
    QList<QByteArray> m_errors; // the end of what each stage wrote to standard error
    qint64 m_group = 0;
    QByteArray m_received;
    QByteArray m_nonce; // of the piece in flight, empty when none is
    bool m_wanted = false;
    bool m_starting = false; // in Start(): a stage that fails to start is reported there
    bool m_startFailed = false;
    QTimer m_answerTimer;
    QTimer m_idleTimer;
    QList<int> m_ended; // the stages that ended, in order
    QTimer m_endTimer;  // from the first stage's end to the failure
};
