#include "gui/TranslationController.h"

#include "gui/AppIdentity.h"
#include "gui/ClipboardBridge.h"
#include "gui/Dialogs.h"
#include "gui/DictionaryPanel.h"
#include "gui/GifResource.h"
#include "gui/HistoryController.h"
#include "gui/MainMessages.h"
#include "gui/RecognisedDirection.h"
#include "gui/TranslationPane.h"
#include "history/HistoryMessages.h"
#include "platform/LanguageFile.h"
#include "settings/Settings.h"
#include "settings/TranslationSetup.h"
#include "translation/Dictionary.h"
#include "translation/OfflineEngine.h"
#include "translation/TranslationMessages.h"
#include "translation/TranslationSession.h"
#include "translation/TranslationText.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>
#include <QTimer>

namespace {

// Marks the result pane's changes the controller makes itself, as opposed to the user's.
class ResultChange {
public:
    explicit ResultChange(int& depth) : m_depth(depth) { ++m_depth; }
    ~ResultChange() { --m_depth; }
    ResultChange(const ResultChange&) = delete;
    ResultChange& operator=(const ResultChange&) = delete;

private:
    int& m_depth;
};

QString translationText(const char* name) {
    return TranslationMessages::Text(MainMessages::lookup(), name);
}

// A text counts as the one the direction was kept for while it starts as that one did: typing
// on keeps it, another text does not.
constexpr qsizetype KeptStartLength = 40;

} // namespace

TranslationController::TranslationController(Settings& settings, ClipboardBridge& clipboard, Views views,
                                             QObject* parent)
    : QObject(parent), m_settings(settings), m_clipboard(clipboard), m_views(views) {
    m_session = new TranslationSession(this);
    connect(m_session, &TranslationSession::Progress, this, &TranslationController::translationProgress);
    connect(m_session, &TranslationSession::Finished, this,
            &TranslationController::translationFinished);
    connect(m_session, &TranslationSession::Failed, this, &TranslationController::translationFailed);
    // A long text's translation shows as it comes; the whole replaces it at the end.
    connect(m_session, &TranslationSession::TextArrived, this, [this](const QString& text) {
        const ResultChange change(m_resultChanges);
        if (!m_streaming) {
            m_views.result->showPlainText(text);
        } else {
            QTextCursor end(m_views.result->document());
            end.movePosition(QTextCursor::End);
            end.insertText(text);
        }
        m_streaming = true;
    });
    // While the service is asked again or the offline engine takes over, the note says so.
    connect(m_session, &TranslationSession::Retrying, this, [this](int part, int parts) {
        showNote([part, parts] {
            return MessageText::fill(translationText(TranslationMessages::Retrying),
                                     {QString::number(part), QString::number(parts)});
        });
    });
    connect(m_session, &TranslationSession::FallingBack, this,
            [this] { showNote([] { return translationText(TranslationMessages::FallingBack); }); });

    // Translate as I type: the result follows the source pane after a pause in the typing.
    m_liveTimer = new QTimer(this);
    m_liveTimer->setSingleShot(true);
    connect(m_liveTimer, &QTimer::timeout, this, &TranslationController::translateLive);
    connect(m_views.source, &QTextEdit::textChanged, this, &TranslationController::sourceChanged);
    // A note describes the result it came with: text the user puts into the result pane (a paste,
    // typing, a Swap) is no longer that result.
    connect(m_views.result, &QTextEdit::textChanged, this, [this] {
        if (m_resultChanges == 0 && !isRunning()) {
            clearNote();
            if (m_history)
                m_history->resultGone();
        }
    });

    // The entries of a word or a short phrase under its translation, until the source changes.
    connect(m_session, &TranslationSession::LookedUp, this, &TranslationController::dictionaryAnswered);
    connect(m_views.dictionary, &DictionaryPanel::chosen, this, &TranslationController::chooseAlternative);
    connect(m_views.note, &QLabel::linkActivated, this, [this](const QString& link) {
        if (link == QLatin1String(RecognisedDirection::KeepLink))
            keepDirection();
    });
    connect(m_views.source, &QTextEdit::textChanged, this, [this] {
        if (!m_views.dictionary->entries().isEmpty() &&
            TrimControls(m_views.source->toPlainText()) != m_sourceText)
            m_views.dictionary->clearEntries();
    });
}

bool TranslationController::isRunning() const {
    return m_session->Busy() || m_historyAsk != 0;
}

void TranslationController::configure() {
    m_session->Configure(TranslationOptionsFrom(m_settings));
}

void TranslationController::prewarmOffline() {
    // The offline engine answers in milliseconds once its pipeline runs; it is started ahead when
    // it is chosen or stands by for the service.
    OfflineEngine* offline = m_session->Offline();
    if (!offline || (m_settings.engine() != Engine::Offline && !m_settings.offlineFallback()))
        return;
    const LanguagePair languages = LanguagesOf(m_settings.direction());
    offline->Prewarm(languages.from, languages.to);
}

void TranslationController::sourceChanged() {
    if (!m_settings.liveTranslate() || m_liveOff || m_placingEntry)
        return;
    // A new keystroke makes the translation under way stale.
    if (isRunning() && m_liveRun) {
        m_liveCancelling = true;
        cancel();
        m_liveCancelling = false;
    }
    // The offline engine answers in milliseconds; a service is asked only once the typing pauses.
    m_liveTimer->start(m_settings.engine() == Engine::Offline ? LiveOfflineDelayMs : LiveOnlineDelayMs);
}

void TranslationController::translateLive() {
    if (!m_settings.liveTranslate() || m_liveOff)
        return;
    // Never more than one translation in flight: one the user started is waited for.
    if (isRunning()) {
        m_liveTimer->start();
        return;
    }
    if (TrimControls(m_views.source->toPlainText()).isEmpty()) {
        m_views.result->replaceText(QString());
        clearNote();
        // What is typed next is another text: a typing run of its own.
        if (m_history)
            m_history->endTypingRun();
        return;
    }
    m_liveRun = true;
    translate();
}

void TranslationController::stopLiveOnLimit(const TranslationError& cause) {
    if (cause.kind != TranslationError::Kind::RateLimited && cause.kind != TranslationError::Kind::ServerLimited)
        return;
    // A service that limits requests is not asked on every pause for the rest of the run.
    m_liveOff = true;
    m_liveTimer->stop();
    showNote([] { return MainMessages::text(QStringLiteral("strLiveOff")); }, true);
}

void TranslationController::translateNow() {
    m_liveTimer->stop();
    translate();
}

void TranslationController::translate() {
    if (isRunning()) {
        cancel();
        return;
    }
    m_sourceText = TrimControls(m_views.source->toPlainText());
    if (m_sourceText.isEmpty()) {
        m_views.result->setFocus();
        return;
    }
    recogniseDirection();
    // A live run keeps the last result in view until the new one comes; the note of the last
    // result (an error most of all) goes with it either way.
    if (!m_liveRun) {
        const ResultChange change(m_resultChanges);
        m_views.result->showHtml(QString());
    }
    clearNote();
    // A damaged installation: the user is told, and nothing is sent.
    if (const QString error = loadGifResource(m_views.busyImage, QStringLiteral("bar")); !error.isEmpty()) {
        m_liveRun = false;
        Dialogs::showMessage(m_views.window, AppIdentity::title(), error);
        return;
    }

    m_session->CancelLookUp();
    m_views.dictionary->clearEntries();
    m_translateCaption = m_views.translateButton->text();
    m_views.translateButton->setText(translationText(TranslationMessages::Cancel));
    configure();
    m_startText = m_views.source->toPlainText();
    m_languages = LanguagesOf(m_settings.direction());
    if (m_history)
        m_history->resultGone();
    const bool skipHistory = std::exchange(m_skipHistory, false);
    if (!m_history || !m_history->answers() || skipHistory) {
        startEngine();
        return;
    }
    // The history answers first; when it is slow (its file opening, a busy disk) the engine is
    // asked and a late answer dropped.
    const quint64 ask = m_historyAsk = ++m_asks;
    m_history->lookup(m_sourceText, m_languages.from, m_settings.engine(), this,
                      [this, ask](const std::optional<HistoryHit>& hit) { historyAnswered(ask, hit); });
    QTimer::singleShot(HistoryController::patience(), this, [this, ask] {
        if (m_historyAsk == ask)
            startEngine();
    });
}

void TranslationController::startEngine() {
    m_historyAsk = 0;
    // The session trims the text for the online services; the offline engine keeps its blanks.
    m_session->Start(m_startText, m_languages.from, m_languages.to);
}

void TranslationController::historyAnswered(quint64 ask, const std::optional<HistoryHit>& hit) {
    if (ask != m_historyAsk)
        return; // cancelled, or the engine was asked meanwhile
    if (!hit) {
        startEngine();
        return;
    }
    m_historyAsk = 0;
    endLiveRun();
    endTranslation();
    showResult(hit->result);
    if (!hit->senses.isEmpty() && m_views.dictionary->isEnabled())
        m_views.dictionary->showEntries(HistoryController::entriesOf(hit->senses), MainMessages::lookup());
    const QDateTime time = hit->time;
    showNote([time] { return historyNote(time); });
    if (m_settings.autoCopy())
        m_clipboard.copyTranslation(hit->result);
    m_history->shownFromHistory(hit->id, m_languages.from, m_settings.engine());
}

void TranslationController::setHistory(HistoryController* history) {
    m_history = history;
}

void TranslationController::translateAgain() {
    m_skipHistory = true;
    translateNow();
    m_skipHistory = false;
}

void TranslationController::showEntry(const HistoryEntry& entry) {
    if (isRunning())
        cancel();
    m_liveTimer->stop();
    // Set before the source changes, so that the entries shown stay with it.
    m_sourceText = TrimControls(entry.source);
    m_placingEntry = true;
    m_views.source->replaceText(entry.source);
    m_placingEntry = false;
    {
        const ResultChange change(m_resultChanges);
        m_views.result->replaceText(entry.result);
    }
    if (entry.senses.isEmpty())
        m_views.dictionary->clearEntries();
    else
        m_views.dictionary->showEntries(HistoryController::entriesOf(entry.senses), MainMessages::lookup());
    const QDateTime time = entry.time;
    showNote([time] { return historyNote(time); });
    if (m_history) {
        m_history->endTypingRun();
        m_history->shownFromHistory(entry.id, HistoryController::languageOf(entry.direction),
                                    Engine(int(entry.engine)));
    }
}

QString TranslationController::historyNote(const QDateTime& time) {
    const QString date = QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
    return MainMessages::text(QLatin1String(HistoryMessages::FromHistory), {date});
}

void TranslationController::chooseDirection(TranslationDirection direction) {
    // The window follows its buttons: the captions change and the direction is saved.
    (direction == TranslationDirection::EnglishToSpanish ? m_views.englishToSpanish
                                                         : m_views.spanishToEnglish)
        ->setChecked(true);
}

void TranslationController::recogniseDirection() {
    m_turnedFrom.reset();
    if (!m_keptText.isEmpty() && !m_sourceText.startsWith(m_keptText.left(KeptStartLength)))
        m_keptText.clear();
    if (!m_settings.recogniseDirection() || !m_keptText.isEmpty())
        return;
    const TranslationDirection chosen = m_settings.direction();
    if (const std::optional<TranslationDirection> turned =
            RecognisedDirection::turnedFor(m_sourceText, chosen)) {
        chooseDirection(*turned);
        m_turnedFrom = chosen;
    }
}

void TranslationController::keepDirection() {
    if (!m_turnedFrom || isRunning())
        return;
    m_keptText = m_sourceText;
    chooseDirection(*m_turnedFrom);
    m_turnedFrom.reset();
    translate();
}

void TranslationController::showTranslation(const QString& source, const QString& result,
                                            TranslationDirection direction) {
    if (isRunning())
        cancel();
    chooseDirection(direction);
    m_views.source->showPlainText(source);
    // Already translated: translating as the user types has nothing to do.
    m_liveTimer->stop();
    m_sourceText = TrimControls(source);
    m_turnedFrom.reset();
    m_views.dictionary->clearEntries();
    const ResultChange change(m_resultChanges);
    m_views.result->showPlainText(result);
    clearNote();
}

void TranslationController::cancel() {
    if (m_historyAsk != 0) {
        // Nothing was asked of the engine yet.
        m_historyAsk = 0;
        endLiveRun();
        endTranslation();
        return;
    }
    m_session->Cancel();
}

void TranslationController::retranslate(const QString& translateCaption) {
    if (isRunning()) {
        m_translateCaption = translateCaption;
        m_views.translateButton->setText(translationText(TranslationMessages::Cancel));
    } else {
        m_views.translateButton->setText(translateCaption);
    }
    if (!m_views.dictionary->entries().isEmpty())
        m_views.dictionary->showEntries(m_views.dictionary->entries(), MainMessages::lookup());
    if (m_noteText)
        showStatus(m_noteText(), m_noteError);
}

void TranslationController::endTranslation() {
    m_streaming = false;
    // The animation goes with its movie; the button reads "Translate" again.
    QMovie* movie = m_views.busyImage->movie();
    clearImage(m_views.busyImage);
    delete movie;
    m_views.translateButton->setText(m_translateCaption);
    clearNote();
}

bool TranslationController::endLiveRun() {
    const bool live = m_liveRun;
    m_liveRun = false;
    return live;
}

void TranslationController::showNote(std::function<QString()> text, bool error,
                                     std::function<QString()> link) {
    m_noteText = std::move(text);
    m_noteError = error;
    m_noteLink = std::move(link);
    showStatus(m_noteText(), error);
}

void TranslationController::showStatus(const QString& text, bool error) {
    QLabel* note = m_views.note;
    // A longer text in another language is cut with an ellipsis; the whole of it is the tip.
    if (m_noteLink) {
        note->setTextFormat(Qt::RichText);
        note->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        note->setText(RecognisedDirection::linkText(text, m_noteLink(), note->fontMetrics(), note->width()));
        note->setToolTip(text + QStringLiteral(" \u2013 ") + m_noteLink());
    } else {
        note->setTextFormat(Qt::PlainText);
        note->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        note->setText(note->fontMetrics().elidedText(text, Qt::ElideRight, note->width()));
        note->setToolTip(text);
    }
    QPalette palette;
    if (error)
        palette.setColor(QPalette::WindowText, QColor(0xc0, 0x00, 0x00));
    note->setPalette(palette);
}

void TranslationController::clearNote() {
    m_noteText = nullptr;
    m_noteLink = nullptr;
    m_views.note->clear();
    m_views.note->setToolTip(QString());
    m_views.note->setPalette(QPalette());
}

void TranslationController::translationProgress(int part, int parts) {
    if (parts > 1) {
        showNote([part, parts] {
            return MessageText::fill(translationText(TranslationMessages::PartOf),
                                     {QString::number(part), QString::number(parts)});
        });
    }
}

void TranslationController::translationFinished(const QString& translation, Engine engine, bool fallback) {
    const bool live = endLiveRun();
    endTranslation();
    // Which engine made this result, beside the pane rather than in it, so copies never carry it.
    const char* source = fallback ? TranslationMessages::FallbackNote(m_session->FallbackCause())
                         : engine == Engine::Offline ? TranslationMessages::EngineOffline
                         : engine == Engine::Libre   ? TranslationMessages::EngineLibre
                                                     : TranslationMessages::EngineWeb;
    showResult(translation);
    if (m_turnedFrom) {
        // The direction was recognised from the text: the note says so, and its link keeps the
        // direction chosen before.
        const TranslationDirection turned = RecognisedDirection::opposite(*m_turnedFrom);
        showNote([turned] { return RecognisedDirection::note(turned); }, false,
                 [chosen = *m_turnedFrom] { return RecognisedDirection::keepCaption(chosen); });
    } else {
        showNote([source] { return translationText(source); });
    }
    if (live && fallback)
        stopLiveOnLimit(m_session->FallbackCause());
    if (m_settings.autoCopy())
        m_clipboard.copyTranslation(translation);
    if (m_history)
        m_history->translated(m_sourceText, translation, m_session->SourceLanguage(), engine, fallback, live);
    lookUpEntries(engine, fallback);
}

void TranslationController::lookUpEntries(Engine engine, bool fallback) {
    // A disabled panel asks for nothing.
    if (!m_views.dictionary->isEnabled() || !Dictionary::IsQuery(m_sourceText))
        return;
    // From the dictionary of the engine that made the result.
    m_session->LookUp(m_sourceText, m_session->SourceLanguage(), m_session->TargetLanguage(),
                      fallback ? Engine::Offline : engine);
}

void TranslationController::dictionaryAnswered(const DictionaryAnswer& answer) {
    // A source changed meanwhile has entries of its own to come, or none.
    if (answer.text != m_sourceText || TrimControls(m_views.source->toPlainText()) != m_sourceText) {
        m_views.dictionary->clearEntries();
        return;
    }
    m_views.dictionary->showEntries(answer.entries, MainMessages::lookup());
    if (m_history)
        m_history->entriesFound(answer.text, answer.entries);
}

void TranslationController::chooseAlternative(const QString& word) {
    // One undo step: Ctrl+Z in the pane brings the translation back.
    const ResultChange change(m_resultChanges);
    QTextCursor cursor(m_views.result->document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(word);
    cursor.endEditBlock();
    // As for a translation.
    if (m_settings.autoCopy())
        m_clipboard.copyTranslation(word);
}

void TranslationController::showResult(const QString& translation) {
    const ResultChange change(m_resultChanges);
    // One paragraph per line: the pane lays out the paragraphs in view first and the rest while
    // idle, where one paragraph broken by <br> is laid out whole, in time that grows faster than
    // its length. The engines have decoded the escape sequences already.
    m_views.result->showPlainText(translation);
}

void TranslationController::translationFailed(const TranslationError& error) {
    const bool live = endLiveRun();
    endTranslation();
    // A keystroke cancelled a live run: nothing to say, the next one is on its way.
    if (live && m_liveCancelling)
        return;
    // The parts of a long text done before the failure stay in view.
    if (!error.partial.isEmpty())
        showResult(error.partial);
    // Beside the pane in red, never in it: the pane holds only translations, so Copy and Swap
    // never carry a note.
    showNote([error] { return TranslationMessages::ErrorText(error, MainMessages::lookup()); }, true);
    if (live)
        stopLiveOnLimit(error);
    // Nothing of a failure is copied: the copy texts become empty.
    if (m_settings.autoCopy() && error.kind != TranslationError::Kind::Cancelled)
        m_clipboard.forgetTranslation();
}
