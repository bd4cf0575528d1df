#pragma once

#include <QByteArray>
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
    // Failed() with `request` follows. The answer of a piece sent before that has not come back is
    // dropped.
    void Translate(quint64 request, const QList<PipelineStage>& stages, const QByteArray& piece);
    // The answer of the piece in flight is no longer wanted: it is read and dropped when it comes.
    void Abandon() { m_wanted = false; }
    // Ends every stage, and waits for them.
    void Stop();

Q_SIGNALS:
    void Answered(quint64 request, const QByteArray& answer);
    // The pipeline stopped (a stage ended, an answer did not come in time or came out of frame),
    // or could not be started. `request` is the piece that was waited for, 0 when none was.
    void Failed(quint64 request, const QString& detail);

protected:
    bool event(QEvent* event) override;

private:
    bool running() const { return !m_stages.isEmpty(); }
    bool start(const QList<PipelineStage>& stages, QString* why);
    void send(const QByteArray& piece);
    void received();
    void stageEnded(int stage);
    void ended();
    void fail(const QString& detail);

    QString m_mode;
    QList<QProcess*> m_stages;
    QStringList m_names;        // each stage's program name, for messages
    QList<QByteArray> m_errors; // the end of what each stage wrote to standard error
    std::atomic<qint64> m_group{0};
    QByteArray m_received;
    QByteArray m_nonce; // of the piece in flight, empty when none is
    quint64 m_request = 0;
    bool m_wanted = false;
    bool m_starting = false; // in start(): a stage that fails to start is reported there
    bool m_startFailed = false;
    QTimer m_answerTimer{this};
    QTimer m_idleTimer{this};
    QList<int> m_ended;      // the stages that ended, in order
    QTimer m_endTimer{this}; // from the first stage's end to the failure
};
