/*
 * Translates offline through two ApertiumPipeline objects, one per direction, living in a thread
 * the engine owns, and hands dictionary lookups to an OfflineDictionary in that same thread.
 * Start() splits the text into stream pieces, and sendPieces() sends them with at most
 * PiecesOnTheirWay in flight, each recorded in m_job.inFlight. answered() accepts only the oldest
 * request in flight, appends its reformatted text and tops up what is in flight; Finished()
 * follows the last piece. m_run and m_busy make queued steps of an old or cancelled job do
 * nothing, and a failure restarts once from the first unanswered piece.
 */
#include "translation/OfflineEngine.h"

#include <algorithm>

namespace {

using Kind = TranslationError::Kind;

// Indexed by direction, as directionOf() gives: 0 is English to Spanish and 1 is Spanish to
// English.
const char* const Modes[] = {"eng-spa", "spa-eng"};

int directionOf(Language from, Language to) {
    return from == Language::English && to == Language::Spanish ? 0 : 1;
}

} // namespace

// The pipelines and the dictionary are all placed in m_thread before it starts. The dictionary's
// LookedUp() is forwarded as this engine's own.
OfflineEngine::OfflineEngine(QObject* parent) : TranslationEngine(parent) {
    m_thread.setObjectName(QStringLiteral("Offline pipelines"));
    for (int direction = 0; direction < 2; ++direction) {
        auto* pipeline = new ApertiumPipeline(QString::fromLatin1(Modes[direction]));
        pipeline->SetAnswerTimeout(DefaultIdleTimeoutMs);
        pipeline->SetIdleStop(DefaultStopWhenIdleMs);
        pipeline->moveToThread(&m_thread);
        // Queued: the pipeline's signals come from its thread, and each names the piece it is about.
        connect(pipeline, &ApertiumPipeline::Answered, this, &OfflineEngine::answered);
        connect(pipeline, &ApertiumPipeline::Failed, this, &OfflineEngine::pipelineFailed);
        m_pipelines[size_t(direction)] = pipeline;
    }
    m_dictionary = std::make_unique<OfflineDictionary>(&m_thread);
    connect(m_dictionary.get(), &OfflineDictionary::LookedUp, this, &TranslationEngine::LookedUp);
    m_thread.start();
}

// The order matters: the dictionary and then each pipeline stop while m_thread still runs, because
// a blocking queued call needs that thread. Only after that is the thread quit and waited for.
OfflineEngine::~OfflineEngine() {
    m_dictionary.reset(); // its processes ended while the thread runs
    for (ApertiumPipeline* pipeline : m_pipelines) {
        pipeline->disconnect(this);
        // Its processes ended and reaped before the engine is gone; the object goes with the thread.
        QMetaObject::invokeMethod(pipeline, &ApertiumPipeline::Stop, Qt::BlockingQueuedConnection);
        pipeline->deleteLater();
    }
    m_thread.quit();
    m_thread.wait();
}

// Also reaches the dictionary's four pipelines, so one value holds for every process.
void OfflineEngine::SetIdleTimeout(int milliseconds) {
    for (ApertiumPipeline* pipeline : m_pipelines)
        QMetaObject::invokeMethod(pipeline,
                                  [pipeline, milliseconds] { pipeline->SetAnswerTimeout(milliseconds); });
    m_dictionary->SetAnswerTimeout(milliseconds);
}

void OfflineEngine::SetStopWhenIdle(int milliseconds) {
    for (ApertiumPipeline* pipeline : m_pipelines)
        QMetaObject::invokeMethod(pipeline,
                                  [pipeline, milliseconds] { pipeline->SetIdleStop(milliseconds); });
    m_dictionary->SetIdleStop(milliseconds);
}

void OfflineEngine::LookUp(const QString& text, Language from, Language to) {
    m_dictionary->LookUp(text, from, to);
}

void OfflineEngine::CancelLookUp() {
    m_dictionary->Cancel();
}

qint64 OfflineEngine::DictionaryProcessGroup(Language from, Language to, int stage) const {
    return m_dictionary->ProcessGroup(from, to, stage);
}

qint64 OfflineEngine::ProcessGroup(Language from, Language to) const {
    return pipeline(directionOf(from, to))->ProcessGroup();
}

qint64 OfflineEngine::ProcessGroup() const {
    return pipeline(m_lastDirection)->ProcessGroup();
}

// Loads the modes synchronously, and availability means that every mode is Ready; once one fails,
// && skips loading the rest. The result is told queued, after the call returns. Until then
// m_availability stays Checking, which loadStages() leaves as it is.
void OfflineEngine::CheckAvailability() {
    bool available = true;
    for (const char* mode : Modes) {
        QList<PipelineStage> stages;
        QString why;
        available = available && ApertiumMode::Load(QString::fromLatin1(mode), &stages, &why) ==
                                     ApertiumMode::Found::Ready;
    }
    m_availability = Availability::Checking;
    QMetaObject::invokeMethod(
        this,
        [this, available] {
            m_availability = available ? Availability::Available : Availability::Missing;
            Q_EMIT AvailabilityKnown(available);
        },
        Qt::QueuedConnection);
}

void OfflineEngine::Prewarm(Language from, Language to) {
    pipeline(directionOf(from, to))->PostPrewarm();
}

// A blank text (empty, or only spaces and nulls) gets no pieces, and the queued step hands it back
// unchanged. A one-piece text whose mode loads is sent at once. loadStages(false) says nothing on
// failure, so the queued step loads again and gives the reason. Every other case waits for the
// queued step, which does nothing if the job was cancelled or replaced since.
void OfflineEngine::Start(const QString& text, Language from, Language to) {
    if (m_busy)
        Cancel();
    m_busy = true;
    m_job = Job();
    m_job.direction = directionOf(from, to);
    const bool blank =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace() || c.isNull(); });
    if (!blank)
        m_job.pieces = OfflineText::StreamPieces(text);
    m_lastDirection = m_job.direction;
    const quint64 run = ++m_run;
    // A text of one piece goes to its pipeline at once, while the caller goes on (a popup shows
    // meanwhile); what Start() would have to say comes after it has returned.
    if (m_job.pieces.size() == 1 && loadStages(false) == ApertiumMode::Found::Ready) {
        sendPieces();
        return;
    }
    // Never from inside Start(): the caller sees Start() return first.
    QMetaObject::invokeMethod(
        this,
        [this, run, blankText = blank ? text : QString()] {
            if (!m_busy || m_run != run)
                return;
            if (m_job.pieces.isEmpty()) {
                m_busy = false;
                Q_EMIT Finished(blankText); // blanks come back as they are
                return;
            }
            if (loadStages(true) == ApertiumMode::Found::Ready)
                sendPieces();
        },
        Qt::QueuedConnection);
}

// With sayWhy false, a result that is not Ready is returned quietly for a later try. With sayWhy
// true, it fails the job with the reason. A Ready load marks the engine Available unless a
// CheckAvailability() answer is still pending.
ApertiumMode::Found OfflineEngine::loadStages(bool sayWhy) {
    // The programs are looked for at each translation: a package installed or removed meanwhile
    // counts.
    QString why;
    const ApertiumMode::Found found =
        ApertiumMode::Load(QString::fromLatin1(Modes[m_job.direction]), &m_job.stages, &why);
    if (!sayWhy && found != ApertiumMode::Found::Ready)
        return found;
    switch (found) {
    case ApertiumMode::Found::Missing:
        m_availability = Availability::Missing;
        fail({Kind::EngineUnavailable, 0, why});
        break;
    case ApertiumMode::Found::Unusable:
        fail({Kind::EngineFailed, 0, why});
        break;
    case ApertiumMode::Found::Ready:
        if (m_availability != Availability::Checking)
            m_availability = Availability::Available;
        break;
    }
    return found;
}

// Sends pieces in order until PiecesOnTheirWay are in flight. Progress is emitted only for texts
// of several pieces, before each is sent; a slot may cancel there, which run and m_busy catch. The
// first piece of a job, or the first after a restart, goes with newText true. The stages and the
// piece are captured by value into the queued call.
void OfflineEngine::sendPieces() {
    const qsizetype pieces = m_job.pieces.size();
    const quint64 run = m_run;
    ApertiumPipeline* running = pipeline(m_job.direction);
    while (m_job.next < pieces && m_job.inFlight.size() < PiecesOnTheirWay) {
        if (pieces > 1) {
            Q_EMIT Progress(int(m_job.next + 1), int(pieces));
            if (!m_busy || m_run != run)
                return; // cancelled meanwhile
        }
        const quint64 request = ++m_request;
        const bool newText = !m_job.begun;
        m_job.begun = true;
        m_job.inFlight.append({request, m_job.next});
        QMetaObject::invokeMethod(
            running, [running, request, newText, stages = m_job.stages, piece = m_job.pieces[m_job.next]] {
                running->Translate(request, stages, piece, newText);
            });
        ++m_job.next;
    }
}

void OfflineEngine::answered(quint64 request, const QByteArray& answer) {
    // Only the oldest request in flight is accepted; any other answer belongs to an abandoned or
    // earlier job. The piece's bytes are then dropped. The second argument of InvertedMarks is
    // true only for English to Spanish.
    if (!m_busy || m_job.inFlight.isEmpty() || m_job.inFlight.first().first != request)
        return; // the answer of a piece no longer waited for
    const qsizetype piece = m_job.inFlight.takeFirst().second;
    m_job.pieces[piece] = QByteArray(); // no longer needed
    const QString text =
        OfflineText::InvertedMarks(OfflineText::Reformat(QString::fromUtf8(answer)), m_job.direction == 0);
    m_job.translation += text;
    if (m_job.pieces.size() > 1)
        Q_EMIT TextArrived(text);
    // More pieces remain while the answered index is not the last; with 4 pieces, the answer to
    // index 3 finishes the job.
    if (piece + 1 < m_job.pieces.size()) {
        sendPieces();
        return;
    }
    m_busy = false;
    Q_EMIT Finished(m_job.translation);
}

void OfflineEngine::pipelineFailed(quint64 request, const QString& detail) {
    // Unlike answered(), any request in flight counts here, not only the oldest.
    if (!m_busy || std::none_of(m_job.inFlight.begin(), m_job.inFlight.end(),
                                [request](const auto& flight) { return flight.first == request; }))
        return; // a pipeline nobody waits for starts again when next needed
    retryOrFail(detail);
}

// One restart per job. Sending resumes from the oldest piece still in flight, and begun is reset
// so the pipeline is told that a new text starts. Clearing inFlight means late answers to the old
// requests no longer match. A second failure, or one with nothing in flight, fails the job.
void OfflineEngine::retryOrFail(const QString& detail) {
    if (m_job.retried || m_job.inFlight.isEmpty()) {
        fail({Kind::EngineFailed, 0, detail});
        return;
    }
    m_job.retried = true;
    // On a new pipeline, from the first piece not answered.
    m_job.next = m_job.inFlight.first().second;
    m_job.inFlight.clear();
    m_job.begun = false;
    sendPieces();
}

// The pipeline's work is abandoned only when pieces are in flight; the job then fails as
// Cancelled.
void OfflineEngine::Cancel() {
    if (!m_busy)
        return;
    if (!m_job.inFlight.isEmpty()) {
        ApertiumPipeline* running = pipeline(m_job.direction);
        QMetaObject::invokeMethod(running, &ApertiumPipeline::Abandon);
        m_job.inFlight.clear();
    }
    fail({Kind::Cancelled, 0, QString()});
}

// The m_busy guard means a job emits at most one Failed(). Clearing m_busy first lets a slot start
// a new job.
void OfflineEngine::fail(const TranslationError& error) {
    if (!m_busy)
        return;
    m_busy = false;
    m_job.inFlight.clear();
    Q_EMIT Failed(error);
}

#include "moc_OfflineEngine.cpp"
