#pragma once

#include "translation/ApertiumPipeline.h"
#include "translation/Dictionary.h"

#include <QObject>

#include <array>
#include <optional>

class QThread;

namespace ApertiumMode {

// The dictionary's two stages within a translation mode's stages: its morphological analyser (the
// first stage, made to give the lemmas in the dictionary's case with -w) and its bilingual
// dictionary (lt-proc -b). Nothing when the mode has no such stages.
struct DictionaryStages {
    PipelineStage analyser;
    PipelineStage bilingual;
};
std::optional<DictionaryStages> FindDictionaryStages(const QList<PipelineStage>& modeStages);

} // namespace ApertiumMode

// Dictionary entries from Apertium's own dictionaries: the text goes through the pair's analyser,
// and each reading of its one word through the bilingual dictionary ("^house<n><sg>$" gives
// "^house<n><sg>/casa<n><f><sg>/cámara<n><f><sg>$"). The two are lt-proc processes that keep
// running between lookups, in null-flush mode, each an ApertiumPipeline of one stage living in the
// thread it is given (the offline engine's); they stop after a while with nothing to do.
//
// Not a child object: the owner destroys it while that thread still runs, so that the processes
// are ended and reaped first.
class OfflineDictionary : public QObject {
    Q_OBJECT
public:
    explicit OfflineDictionary(QThread* thread);
    ~OfflineDictionary() override;
    OfflineDictionary(const OfflineDictionary&) = delete;
    OfflineDictionary& operator=(const OfflineDictionary&) = delete;

    // As TranslationEngine::LookUp: LookedUp() follows, never from inside the call, unless a new
    // LookUp() or Cancel() comes first.
    void LookUp(const QString& text, Language from, Language to);
    void Cancel();
    void SetAnswerTimeout(int milliseconds);
    void SetIdleStop(int milliseconds);
    // The process group of a direction's analyser (stage 0) or bilingual dictionary (1), 0 when
    // it does not run.
    qint64 ProcessGroup(Language from, Language to, int stage) const;

Q_SIGNALS:
    void LookedUp(const DictionaryAnswer& answer);

private:
    enum class Step { Idle, Analysing, Translating };
    ApertiumPipeline* pipeline(int stage) const;
    void send(int stage, const QByteArray& piece);
    void answered(quint64 request, const QByteArray& answer);
    void failed(quint64 request, const QString& detail);
    void finish(std::optional<TranslationError> error = std::nullopt);

    std::array<std::array<ApertiumPipeline*, 2>, 2> m_pipelines{}; // [direction][stage]
    DictionaryAnswer m_answer;                                     // the lookup under way
    int m_direction = 0;
    Step m_step = Step::Idle;
    quint64 m_run = 0;     // counts LookUp() calls, so that a queued step of an old one does nothing
    quint64 m_request = 0; // counts pieces sent
    quint64 m_waiting = 0; // the piece whose answer the lookup waits for
    QByteArray m_piece;    // the piece in flight, sent once more on a new process after a failure
    bool m_retried = false;
    ApertiumMode::DictionaryStages m_stages;
};
