#include "translation/OfflineEngine.h"

#include "translation/ApertiumPipeline.h"

#include <QCoreApplication>

namespace {

using Kind = TranslationError::Kind;

const char* const Modes[] = {"eng-spa", "spa-eng"};

int directionOf(Language from, Language to) {
    return from == Language::English && to == Language::Spanish ? 0 : 1;
}

// A short sentence a prewarmed pipeline translates first, so that its stages have their data in
// memory before the user's first text.
QByteArray warmUpPiece(int direction) {
    return OfflineText::ToStream(
        {direction == 0 ? QStringLiteral("Is the house big?") : QStringLiteral("\u00bfEs grande la casa?")});
}

class PrewarmEvent : public QEvent {
public:
    explicit PrewarmEvent(int direction_) : QEvent(type()), direction(direction_) {}
    static Type type() {
        static const Type registered = Type(registerEventType());
        return registered;
    }
    const int direction;
};

} // namespace

OfflineEngine::OfflineEngine(QObject* parent) : TranslationEngine(parent) {
    for (int direction = 0; direction < 2; ++direction) {
        auto* pipeline = new ApertiumPipeline(this);
        pipeline->SetAnswerTimeout(DefaultIdleTimeoutMs);
        pipeline->SetIdleStop(DefaultStopWhenIdleMs);
        connect(pipeline, &ApertiumPipeline::Answered, this,
                [this, direction](const QByteArray& answer) { answered(direction, answer); });
        connect(pipeline, &ApertiumPipeline::Failed, this,
                [this, direction](const QString& detail) { pipelineFailed(direction, detail); });
        m_pipelines[size_t(direction)] = pipeline;
    }
}

OfflineEngine::~OfflineEngine() {
    for (ApertiumPipeline*& pipeline : m_pipelines) {
        pipeline->disconnect(this);
        delete pipeline; // ends its processes and waits for them
        pipeline = nullptr;
    }
}

void OfflineEngine::SetIdleTimeout(int milliseconds) {
    for (ApertiumPipeline* pipeline : m_pipelines)
        pipeline->SetAnswerTimeout(milliseconds);
}

void OfflineEngine::SetStopWhenIdle(int milliseconds) {
    for (ApertiumPipeline* pipeline : m_pipelines)
        pipeline->SetIdleStop(milliseconds);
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
    QCoreApplication::postEvent(this, new PrewarmEvent(directionOf(from, to)), Qt::LowEventPriority);
}

bool OfflineEngine::event(QEvent* event) {
    if (event->type() != PrewarmEvent::type())
        return TranslationEngine::event(event);
    const int direction = static_cast<PrewarmEvent*>(event)->direction;
    if (pipeline(direction)->Running()) {
        pipeline(direction)->KeepWarm();
    } else {
        TranslationError error;
        startPipeline(direction, true, &error); // a failure shows when a translation needs it
    }
    return true;
}

bool OfflineEngine::startPipeline(int direction, bool warmUp, TranslationError* error) {
    QList<PipelineStage> stages;
    QString why;
    switch (ApertiumMode::Load(QString::fromLatin1(Modes[direction]), &stages, &why)) {
    case ApertiumMode::Found::Missing:
        m_availability = Availability::Missing;
        *error = {Kind::EngineUnavailable, 0, why};
        return false;
    case ApertiumMode::Found::Unusable:
        *error = {Kind::EngineFailed, 0, why};
        return false;
    case ApertiumMode::Found::Ready:
        break;
    }
    if (m_availability != Availability::Checking)
        m_availability = Availability::Available;
    if (!pipeline(direction)->Start(stages, warmUp ? warmUpPiece(direction) : QByteArray(), &why)) {
        *error = {Kind::EngineFailed, 0, why};
        return false;
    }
    return true;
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
            if (m_busy && m_run == run)
                sendPiece();
        },
        Qt::QueuedConnection);
}

void OfflineEngine::sendPiece() {
    if (m_job.paragraphs.isEmpty()) {
        m_busy = false;
        Q_EMIT Finished(OfflineText::Assemble(m_job.lines, {}, {}));
        return;
    }
    ApertiumPipeline* running = pipeline(m_job.direction);
    if (!running->Running()) {
        TranslationError error;
        if (!startPipeline(m_job.direction, false, &error)) {
            fail(error);
            return;
        }
    }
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
    running->Send(OfflineText::ToStream(texts));
}

void OfflineEngine::answered(int direction, const QByteArray& answer) {
    if (!m_busy || direction != m_job.direction)
        return;
    const qsizetype first = m_job.pieces[m_job.piece];
    const qsizetype end =
        m_job.piece + 1 < m_job.pieces.size() ? m_job.pieces[m_job.piece + 1] : m_job.paragraphs.size();
    const std::optional<QStringList> paragraphs = OfflineText::FromStream(answer);
    if (!paragraphs || paragraphs->size() != end - first) {
        // Out of step with what was sent: a fresh pipeline gets the piece once more.
        pipeline(direction)->Stop();
        pipelineFailed(direction, QStringLiteral("the output did not match the lines sent"));
        return;
    }
    for (const QString& paragraph : *paragraphs)
        m_job.translations.append(OfflineText::InvertedMarks(paragraph, direction == 0));
    if (++m_job.piece < m_job.pieces.size()) {
        sendPiece();
        return;
    }
    m_busy = false;
    Q_EMIT Finished(OfflineText::Assemble(m_job.lines, m_job.paragraphs, m_job.translations));
}

void OfflineEngine::pipelineFailed(int direction, const QString& detail) {
    if (!m_busy || direction != m_job.direction)
        return; // a pipeline nobody waits for starts again when next needed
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
    pipeline(m_job.direction)->Abandon();
    fail({Kind::Cancelled, 0, QString()});
}

void OfflineEngine::fail(const TranslationError& error) {
    if (!m_busy)
        return;
    m_busy = false;
    Q_EMIT Failed(error);
}

#include "moc_OfflineEngine.cpp"
