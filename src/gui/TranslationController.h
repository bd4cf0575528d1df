#pragma once

#include "settings/Settings.h"
#include "translation/TranslationEngine.h"

#include "settings/Settings.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ClipboardBridge;
class DictionaryPanel;
struct DictionaryAnswer;
class HistoryController;
struct HistoryEntry;
struct HistoryHit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class Settings;
class TranslationPane;
class TranslationSession;
struct TranslationError;

// Runs the translations of the main window: Translate (and Cancel), translation as the user
// types, the dictionary entries of a word, the note beside the result (progress, the engine that
// made the result, an error) and the fallback to the offline engine. The panes hold only text.
// With a history, each translation asks it first: an earlier answer of the same engine to the
// same text and direction is shown at once ("From history (date)"); one that does not come within
// HistoryController::patience() is not waited for. Each result made is handed to the history.
class TranslationController : public QObject {
    Q_OBJECT
public:
    struct Views {
        TranslationPane* source;
        TranslationPane* result;
        DictionaryPanel* dictionary;
        QLabel* busyImage;   // the animation while a translation runs
        QLabel* note;        // beside the result
        QPushButton* translateButton; // reads "Cancel" while a translation runs
        QWidget* window;     // parents messages
        // The direction's buttons: a direction recognised from the text is chosen through them.
        QRadioButton* englishToSpanish;
        QRadioButton* spanishToEnglish;
    };
    TranslationController(Settings& settings, ClipboardBridge& clipboard, Views views, QObject* parent);

    TranslationSession* session() const { return m_session; }
    bool isRunning() const;
    // The source of the translation under way or last made, without control characters at its
    // ends: the text the dictionary entries belong to.
    QString sourceText() const { return m_sourceText; }
    // Starts a translation of the source pane and returns; the result arrives later. While one
    // runs, it cancels it instead.
    void translate();
    // Translate pressed by the user: it stands for the pause the typing would have waited for.
    void translateNow();
    void cancel();
    // Hands the engines the settings in force (engine, proxy, server).
    void configure();
    // Starts the offline engine's pipeline for the direction in force when the offline engine is
    // chosen or the fallback is on.
    void prewarmOffline();
    static constexpr int PrewarmDelayMs = 2000;
    // Takes away the note beside the result.
    void clearNote();
    // A note beside the result, made again in the new language when the language changes; with
    // `link`, the link's caption follows the note.
    void showNote(std::function<QString()> text, bool error = false, std::function<QString()> link = nullptr);
    // The texts in the language now in force: the note, the dictionary's parts of speech, and the
    // Translate button's caption `translateCaption` (kept for later while it reads "Cancel").
    void retranslate(const QString& translateCaption);
    // An alternative from the dictionary replaces the result, as one undo step.
    void chooseAlternative(const QString& word);
    // A translation made elsewhere (the popup) put into the panes, in its direction.
    void showTranslation(const QString& source, const QString& result, TranslationDirection direction);
    // The note's link after a direction recognised from the text: the direction chosen before
    // is chosen again and kept for this text, which is translated again in it.
    void keepDirection();
    // The history asked before the engines and told of each result; none: neither.
    void setHistory(HistoryController* history);
    // Translates the source pane with the engine, not from the history ("Translate again").
    void translateAgain();
    // Shows a history entry: its source and result, one undo step each, its dictionary entries
    // and the note "From history (date)". The direction is the window's to set first.
    void showEntry(const HistoryEntry& entry);
    // "From history (date)" in the interface language.
    static QString historyNote(const QDateTime& time);

private:
    void startEngine();
    void historyAnswered(quint64 ask, const std::optional<HistoryHit>& hit);
    void translationProgress(int part, int parts);
    void translationFinished(const QString& translation, Engine engine, bool fallback);
    void translationFailed(const TranslationError& error);
    void showResult(const QString& translation);
    void lookUpEntries(Engine engine, bool fallback);
    void dictionaryAnswered(const DictionaryAnswer& answer);
    void endTranslation();
    void showStatus(const QString& text, bool error);
    void chooseDirection(TranslationDirection direction);
    // Turns the direction round when the source is clearly in the other language (the option on,
    // and the user has not kept the direction for this text).
    void recogniseDirection();
    // Translate as I type.
    static constexpr int LiveOfflineDelayMs = 150;
    static constexpr int LiveOnlineDelayMs = 800;
    void sourceChanged();
    void translateLive();
    bool endLiveRun(); // whether the translation that ended was a live one
    void stopLiveOnLimit(const TranslationError& cause);

    Settings& m_settings;
    ClipboardBridge& m_clipboard;
    Views m_views;
    TranslationSession* m_session = nullptr;
    QString m_sourceText; // the source of the translation under way or last made, trimmed
    QString m_translateCaption;
    QTimer* m_liveTimer = nullptr;
    bool m_liveRun = false;        // the translation under way was started by the typing
    bool m_liveCancelling = false; // a keystroke is cancelling it
    bool m_liveOff = false;        // a service limited requests: off for the rest of the run
    std::function<QString()> m_noteText;
    bool m_noteError = false;
    std::function<QString()> m_noteLink; // the caption of the note's link, when it has one
    // The direction chosen before the recognition turned it for the translation under way or
    // last made; none when it was not turned.
    std::optional<TranslationDirection> m_turnedFrom;
    QString m_keptText;       // the text the user kept the direction for (its start)
    int m_resultChanges = 0;  // the controller is changing the result pane itself
    bool m_streaming = false; // the result pane shows a translation as it comes
    // The history: the lookup the translation under way waits for (0: none), and what the engine
    // is then asked.
    QPointer<HistoryController> m_history; // goes before the controller as the window closes
    quint64 m_historyAsk = 0;
    quint64 m_asks = 0;
    bool m_skipHistory = false;  // "Translate again"
    bool m_placingEntry = false; // showEntry() is filling the source pane: no live translation
    QString m_startText;
    LanguagePair m_languages{Language::English, Language::Spanish};
};
