#include "translation/OfflineEngine.h"

namespace {

using Kind = TranslationError::Kind;

const char* const Modes[] = {"eng-spa", "spa-eng"};

int directionOf(Language from, Language to) {
    return from == Language::English && to == Language::Spanish ? 0 : 1;
}

} // namespace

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

void OfflineEngine::Start(const QString& text, Language from, Language to) {
    if (m_busy)
        Cancel();
    m_busy = true;
    m_job = Job();
    m_job.direction = directionOf(from, to);
    m_job.lines = OfflineText::Lines(text);
    m_job.paragraphs = OfflineText::Paragraphs(m_job.lines);
    m_job.pieces = OfflineText::Pieces(m_job.paragraphs);
    m_lastDirection = m_job.direction;
    const quint64 run = ++m_run;
    // Never from inside Start(): the caller sees Start() return first.
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            if (!m_busy || m_run != run)
                return;
            if (m_job.paragraphs.isEmpty()) {
                m_busy = false;
                Q_EMIT Finished(OfflineText::Assemble(m_job.lines, {}, {}));
                return;
            }
            // The programs are looked for at each translation: a package installed or removed
            // meanwhile counts.
            QString why;
            switch (ApertiumMode::Load(QString::fromLatin1(Modes[m_job.direction]), &m_job.stages, &why)) {
            case ApertiumMode::Found::Missing:
                m_availability = Availability::Missing;
                fail({Kind::EngineUnavailable, 0, why});
                return;
            case ApertiumMode::Found::Unusable:
                fail({Kind::EngineFailed, 0, why});
                return;
            case ApertiumMode::Found::Ready:
                if (m_availability != Availability::Checking)
                    m_availability = Availability::Available;
                break;
            }
            sendPiece();
        },
        Qt::QueuedConnection);
}

void OfflineEngine::sendPiece() {
    const qsizetype pieces = m_job.pieces.size();
    if (pieces > 1) {
        const quint64 run = m_run;
        Q_EMIT Progress(int(m_job.piece + 1), int(pieces));
        if (!m_busy || m_run != run)
            return; // cancelled meanwhile
    }
    const qsizetype first = m_job.pieces[m_job.piece];
    const qsizetype end = m_job.piece + 1 < pieces ? m_job.pieces[m_job.piece + 1] : m_job.paragraphs.size();
    QStringList texts;
    for (qsizetype i = first; i < end; ++i)
        texts.append(m_job.paragraphs[i].text);
    const quint64 request = ++m_request;
    m_waiting = request;
    ApertiumPipeline* running = pipeline(m_job.direction);
    QMetaObject::invokeMethod(
        running, [running, request, stages = m_job.stages, piece = OfflineText::ToStream(texts)] {
            running->Translate(request, stages, piece);
        });
}

void OfflineEngine::answered(quint64 request, const QByteArray& answer) {
    if (!m_busy || request != m_waiting)
        return; // the answer of a piece no longer waited for
    m_waiting = 0;
    const qsizetype first = m_job.pieces[m_job.piece];
    const qsizetype end =
        m_job.piece + 1 < m_job.pieces.size() ? m_job.pieces[m_job.piece + 1] : m_job.paragraphs.size();
    const std::optional<QStringList> paragraphs = OfflineText::FromStream(answer);
    if (!paragraphs || paragraphs->size() != end - first) {
        // Out of step with what was sent: a fresh pipeline gets the piece once more.
        QMetaObject::invokeMethod(pipeline(m_job.direction), &ApertiumPipeline::Stop);
        retryOrFail(QStringLiteral("the output did not match the lines sent"));
        return;
    }
    for (const QString& paragraph : *paragraphs)
        m_job.translations.append(OfflineText::InvertedMarks(paragraph, m_job.direction == 0));
    if (++m_job.piece < m_job.pieces.size()) {
        sendPiece();
        return;
    }
    m_busy = false;
    Q_EMIT Finished(OfflineText::Assemble(m_job.lines, m_job.paragraphs, m_job.translations));
}

void OfflineEngine::pipelineFailed(quint64 request, const QString& detail) {
    if (!m_busy || request != m_waiting)
        return; // a pipeline nobody waits for starts again when next needed
    retryOrFail(detail);
}

void OfflineEngine::retryOrFail(const QString& detail) {
    m_waiting = 0;
    if (m_job.retried) {
        fail({Kind::EngineFailed, 0, detail});
        return;
    }
    m_job.retried = true;
    sendPiece(); // on a new pipeline
}

void OfflineEngine::Cancel() {
    if (!m_busy)
        return;
    if (m_waiting != 0) {
        ApertiumPipeline* running = pipeline(m_job.direction);
        QMetaObject::invokeMethod(running, &ApertiumPipeline::Abandon);
        m_waiting = 0;
    }
    fail({Kind::Cancelled, 0, QString()});
}

void OfflineEngine::fail(const TranslationError& error) {
    if (!m_busy)
        return;
    m_busy = false;
    m_waiting = 0;
    Q_EMIT Failed(error);
}

#include "moc_OfflineEngine.cpp"
