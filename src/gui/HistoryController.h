#pragma once

#include "gui/HistoryWindow.h"
#include "history/HistoryEntry.h"
#include "settings/Settings.h"
#include "translation/Dictionary.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class DictionaryPanel;
class HistoryStore;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;
class QWidget;
class TranslationController;
class WindowTexts;

// The main window's history: keeps each finished translation (a typing run leaves only its last
// result), finds earlier answers to the same text, direction and engine, marks favourites with
// the star beside the result, and opens the history window (F3, the History button; the button's
// menu has the session's private mode). The store is made, and so the database opened, by the
// first call that needs it: never before the window is up.
class HistoryController : public QObject {
    Q_OBJECT
public:
    HistoryController(Settings& settings, QWidget* window, QObject* parent = nullptr);
    ~HistoryController() override;

    // The controls it drives; the main window lays them out.
    QToolButton* historyButton() const { return m_historyButton; } // opens the window; menu
    QToolButton* againButton() const { return m_againButton; }     // "Translate again"
    QToolButton* starButton() const { return m_starButton; }       // the result is a favourite
    QAction* privateAction() const { return m_privateAction; }
    // In the status bar while private mode is on.
    QLabel* privateLabel() const { return m_privateLabel; }

    // Joins the window's translations, dictionary panel and status bar: results are stored and
    // earlier ones answered, "Translate again" and "Add to word list" work, and notices show in
    // the status bar (where the note of the next result does not take their place).
    void attach(TranslationController* translation, DictionaryPanel* dictionary, QStatusBar* status);

    // The store, made by the first call.
    HistoryStore* store();
    bool hasStore() const { return m_store != nullptr; }
    HistoryWindow* window() const { return m_window; }

    // Takes "Keep a history" and "Forget entries older than" from the settings in force.
    void applySettings();
    void setPrivate(bool on);

    // How long a translation waits for the history's answer before asking the engine (ms).
    static int patience();
    static void setPatienceForTesting(int ms);
    // Whether translations ask the history first: while the history is kept.
    bool answers() const;
    // Tests of other things turn the answers off, so that each translation asks the engine;
    // nullopt: as the settings say.
    static void setAnswersForTesting(std::optional<bool> answers);
    void lookup(const QString& source, Language from, Engine engine, QObject* context,
                std::function<void(std::optional<HistoryHit>)> done);

    // A translation finished and is shown: stored; `live` ones belong to the typing run.
    void translated(const QString& source, const QString& result, Language from, Engine engine, bool fallback,
                    bool live);
    // A translation made outside the window (a D-Bus Translate call): stored, the window's result
    // untouched.
    void keep(const QString& source, const QString& result, Language from, Engine engine, bool fallback);
    // The dictionary entries of the translation last stored came: stored with it.
    void entriesFound(const QString& source, const QList<DictionaryEntry>& entries);
    // A result from the history is shown (a hit, or a row opened from the window).
    void shownFromHistory(qint64 id, Language from, Engine engine);
    // The result pane no longer shows the result last stored or answered.
    void resultGone();
    // The next live translation starts a new typing run.
    void endTypingRun();
    // "Add to word list" on entry `index` of the dictionary panel for the word `source`.
    void addToWordList(const QString& source, const DictionaryEntry& entry);

    void showWindow();
    // "Clear history": asks first, parented by `parent`.
    void clearAsking(QWidget* parent);
    void retranslate(const WindowTexts& texts);

    // Conversions between the engines' values and the history's.
    static HistoryDirection directionFrom(Language from);
    static Language languageOf(HistoryDirection direction);
    static HistoryEngine engineFrom(Engine engine);
    // A translation as the history keeps it.
    static HistoryEntry entryOf(const QString& source, const QString& result, Language from, Engine engine,
                                bool fallback);
    static QList<WordSense> sensesOf(const QList<DictionaryEntry>& entries);
    static QList<DictionaryEntry> entriesOf(const QList<WordSense>& senses);

Q_SIGNALS:
    // "Translate again": the engine is asked, not the history.
    void translateAgainRequested();
    // A row of the history window is to be shown in the panes.
    void openRequested(const HistoryEntry& entry);
    // Something the user is to be told (HistoryMessages), once.
    void noticed(const HistoryNotice& notice);

private:
    void showStarPicture(bool favourite);
    void starToggled(bool on);
    void showStar(qint64 id, bool favourite);

    Settings& m_settings;
    QWidget* m_mainWindow;
    HistoryStore* m_store = nullptr;
    QPointer<HistoryWindow> m_window;
    QToolButton* m_historyButton = nullptr;
    QToolButton* m_againButton = nullptr;
    QToolButton* m_starButton = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_showAction = nullptr;
    QAction* m_privateAction = nullptr;
    QLabel* m_privateLabel = nullptr;
    bool m_private = false;
    quint64 m_typingRun = 0;
    // The result in view: its entry, and the run and texts it was stored with.
    quint64 m_result = 0; // counts the results shown, so late answers for an older one are dropped
    qint64 m_entryId = 0;
    quint64 m_entryRun = 0;
    HistoryEntry m_entry;
};
