/*
 * Looks a word up in Apertium's dictionaries through four one-stage ApertiumPipeline objects: an
 * analyser and a bilingual dictionary for each direction, living in the thread given to the
 * constructor and reached only by queued calls. LookUp() resets the state and, in a queued step,
 * loads the direction's mode, picks its two lt-proc stages and sends the text to the analyser.
 * answered() turns the analysis into a query for the bilingual stage and then turns that answer
 * into entries, and finish() emits LookedUp(). m_run makes a stale queued step do nothing, and
 * m_waiting drops answers to pieces no longer awaited.
 */
#include "translation/OfflineDictionary.h"

#include "translation/OfflineEngine.h"
#include "translation/OfflineText.h"

#include <QFileInfo>
#include <QThread>

namespace {

// Indexed by direction: 0 is English to Spanish and 1 is Spanish to English, as
// dictionaryDirection() gives.
const char* const DictionaryModes[] = {"eng-spa", "spa-eng"};

// A stage counts when its program's file name is lt-proc, whatever its folder, and its last
// argument ends in ".bin".
bool isLtProc(const PipelineStage& stage) {
    return QFileInfo(stage.program).fileName() == QLatin1String("lt-proc") && !stage.arguments.isEmpty() &&
           stage.arguments.last().endsWith(QLatin1String(".bin"));
}

// Any pair other than English to Spanish gives 1.
int dictionaryDirection(Language from, Language to) {
    return from == Language::English && to == Language::Spanish ? 0 : 1;
}

} // namespace

namespace ApertiumMode {

// The mode's first stage must be lt-proc on a .bin. A copy of it gets "-w" inserted just before
// the dictionary file when it is absent, so "lt-proc x.bin" becomes "lt-proc -w x.bin". The first
// lt-proc stage with "-b" is taken as the bilingual dictionary.
std::optional<DictionaryStages> FindDictionaryStages(const QList<PipelineStage>& modeStages) {
    if (modeStages.isEmpty() || !isLtProc(modeStages.first()))
        return std::nullopt;
    // The lemmas in the dictionary's case: "Big" is looked up as "big", "New York" stays.
    PipelineStage analyser = modeStages.first();
    if (!analyser.arguments.contains(QLatin1String("-w")))
        analyser.arguments.insert(analyser.arguments.size() - 1, QStringLiteral("-w"));
    for (const PipelineStage& stage : modeStages) {
        if (isLtProc(stage) && stage.arguments.contains(QLatin1String("-b")))
            return DictionaryStages{analyser, stage};
    }
    return std::nullopt;
}

} // namespace ApertiumMode

// Two directions by two stages make the four pipelines. Each gets the engine's default timeouts
// before it moves to the thread, so its signals reach this object queued, across threads.
OfflineDictionary::OfflineDictionary(QThread* thread) {
    for (int direction = 0; direction < 2; ++direction) {
        for (int stage = 0; stage < 2; ++stage) {
            // Named by the pair's mode, but never prewarmed: each starts with the stage it is sent.
            auto* pipeline = new ApertiumPipeline(QString::fromLatin1(DictionaryModes[direction]));
            pipeline->SetAnswerTimeout(OfflineEngine::DefaultIdleTimeoutMs);
            pipeline->SetIdleStop(OfflineEngine::DefaultStopWhenIdleMs);
            pipeline->moveToThread(thread);
            connect(pipeline, &ApertiumPipeline::Answered, this, &OfflineDictionary::answered);
            connect(pipeline, &ApertiumPipeline::Failed, this, &OfflineDictionary::failed);
            m_pipelines[size_t(direction)][size_t(stage)] = pipeline;
        }
    }
}

// Disconnecting first keeps late signals from reaching an object being destroyed. The blocking
// Stop() waits in the pipelines' thread, which must still be running, and deleteLater() leaves the
// deletion to that thread.
OfflineDictionary::~OfflineDictionary() {
    for (const auto& direction : m_pipelines) {
        for (ApertiumPipeline* pipeline : direction) {
            pipeline->disconnect(this);
            QMetaObject::invokeMethod(pipeline, &ApertiumPipeline::Stop, Qt::BlockingQueuedConnection);
            pipeline->deleteLater();
        }
    }
}

// The pipeline of a stage in the direction of the lookup under way.
ApertiumPipeline* OfflineDictionary::pipeline(int stage) const {
    return m_pipelines[size_t(m_direction)][size_t(stage)];
}

// Queued into the pipelines' thread, where they live; all four pipelines get the value.
void OfflineDictionary::SetAnswerTimeout(int milliseconds) {
    for (const auto& direction : m_pipelines) {
        for (ApertiumPipeline* p : direction)
            QMetaObject::invokeMethod(p, [p, milliseconds] { p->SetAnswerTimeout(milliseconds); });
    }
}

void OfflineDictionary::SetIdleStop(int milliseconds) {
    for (const auto& direction : m_pipelines) {
        for (ApertiumPipeline* p : direction)
            QMetaObject::invokeMethod(p, [p, milliseconds] { p->SetIdleStop(milliseconds); });
    }
}

// Unlike pipeline(), takes the direction from the arguments rather than from the lookup under way.
qint64 OfflineDictionary::ProcessGroup(Language from, Language to, int stage) const {
    return m_pipelines[size_t(dictionaryDirection(from, to))][size_t(stage)]->ProcessGroup();
}

// Cancel() abandons any piece in flight and bumps m_run. The lookup then takes the next m_run
// value. The queued step goes on only if no later LookUp() or Cancel() has bumped m_run since and
// the step is still Analysing.
void OfflineDictionary::LookUp(const QString& text, Language from, Language to) {
    Cancel();
    m_answer = DictionaryAnswer{text, from, to, {}, std::nullopt};
    m_direction = dictionaryDirection(from, to);
    m_step = Step::Analysing;
    m_retried = false;
    const quint64 run = ++m_run;
    // Never from inside LookUp(): the caller sees it return first.
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            if (m_run != run || m_step != Step::Analysing)
                return;
            // Looked for at each lookup, as a translation does: a package installed or removed
            // meanwhile counts.
            QList<PipelineStage> modeStages;
            QString why;
            switch (
                ApertiumMode::Load(QString::fromLatin1(DictionaryModes[m_direction]), &modeStages, &why)) {
            // Missing and Unusable end the lookup with an error at once; only Missing reports the
            // engine as unavailable.
            case ApertiumMode::Found::Missing:
                finish(TranslationError{TranslationError::Kind::EngineUnavailable, 0, why});
                return;
            case ApertiumMode::Found::Unusable:
                finish(TranslationError{TranslationError::Kind::EngineFailed, 0, why});
                return;
            case ApertiumMode::Found::Ready:
                break;
            }
            const std::optional<ApertiumMode::DictionaryStages> stages =
                ApertiumMode::FindDictionaryStages(modeStages);
            if (!stages) {
                finish(TranslationError{TranslationError::Kind::EngineFailed, 0,
                                        QStringLiteral("the mode %1 has no dictionary stages")
                                            .arg(QLatin1String(DictionaryModes[m_direction]))});
                return;
            }
            m_stages = *stages;
            send(0, OfflineText::ToStream({m_answer.text}));
        },
        Qt::QueuedConnection);
}

// Only a piece still awaited is abandoned, on the pipeline of the current step. Clearing m_waiting
// and m_step and bumping m_run stops both a late answer and a queued step of this lookup, so no
// LookedUp() follows.
void OfflineDictionary::Cancel() {
    if (m_waiting != 0) {
        ApertiumPipeline* running = pipeline(m_step == Step::Translating ? 1 : 0);
        QMetaObject::invokeMethod(running, &ApertiumPipeline::Abandon);
    }
    m_waiting = 0;
    m_step = Step::Idle;
    ++m_run;
}

// Each piece gets a new request number, the only one answered() and failed() accept. The piece is
// kept so that failed() can resend it. The chosen stage is sent alone as the whole pipeline.
void OfflineDictionary::send(int stage, const QByteArray& piece) {
    m_piece = piece;
    const quint64 request = ++m_request;
    m_waiting = request;
    ApertiumPipeline* target = pipeline(stage);
    const PipelineStage program = stage == 0 ? m_stages.analyser : m_stages.bilingual;
    QMetaObject::invokeMethod(
        target, [target, request, program, piece] { target->Translate(request, {program}, piece, false); });
}

void OfflineDictionary::answered(quint64 request, const QByteArray& answer) {
    // m_request is incremented before use, so 0 never names a piece; refusing 0 keeps an answer
    // from matching m_waiting when nothing is awaited.
    if (request == 0 || request != m_waiting)
        return; // the answer of a piece no longer waited for
    m_waiting = 0;
    const QString text = QString::fromUtf8(answer);
    if (m_step == Step::Analysing) {
        const std::optional<QString> query = Dictionary::BilingualQuery(text);
        // With no query, the lookup ends with no entries and no error.
        if (!query) {
            finish(); // not one known word: no entries
            return;
        }
        m_step = Step::Translating;
        m_retried = false;
        // A blank after the last unit: the bilingual dictionary answers a unit once it sees what
        // follows it.
        send(1, query->toUtf8() + ' ');
        return;
    }
    m_answer.entries = Dictionary::FromBilingual(text);
    finish();
}

// The first failure resends the current piece; a second failure ends the lookup as EngineFailed.
// m_retried is reset once the analysis succeeds, so each step gets one retry.
void OfflineDictionary::failed(quint64 request, const QString& detail) {
    if (request == 0 || request != m_waiting)
        return; // a process nobody waits for starts again when next needed
    m_waiting = 0;
    if (m_retried) {
        finish(TranslationError{TranslationError::Kind::EngineFailed, 0, detail});
        return;
    }
    m_retried = true;
    send(m_step == Step::Translating ? 1 : 0, m_piece); // on a new process
}

// Emits a copy of the lookup with the error set. m_step becomes Idle and m_waiting 0, so a later
// Cancel() abandons nothing.
void OfflineDictionary::finish(std::optional<TranslationError> error) {
    m_step = Step::Idle;
    m_waiting = 0;
    DictionaryAnswer answer = m_answer;
    answer.error = std::move(error);
    Q_EMIT LookedUp(answer);
}

#include "moc_OfflineDictionary.cpp"
