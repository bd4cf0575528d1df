/*
 * Connects the main window to the translation history. It makes the History button and menu, the
 * Translate again button and the favourite star, and records each shown result and its later
 * dictionary entries in a HistoryStore. The store is created on first use by store(), which passes
 * it the private flag and settings chosen so far. Every asynchronous store callback captures the
 * counter of shown results (m_result), so an answer arriving after the result changed is dropped
 * instead of marking the wrong entry. attach() wires the translation controller, dictionary panel
 * and status bar; until it runs, notices reach no status bar.
 */
#include "gui/HistoryController.h"

#include "gui/AppIdentity.h"
#include "gui/Dialogs.h"
#include "gui/DictionaryPanel.h"
#include "gui/HistoryWindow.h"
#include "gui/InterfaceLanguage.h"
#include "gui/MainMessages.h"
#include "gui/TranslationController.h"
#include "gui/WindowLook.h"
#include "history/HistoryFormats.h"
#include "history/HistoryMessages.h"
#include "history/HistoryStore.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

using WindowLook::named;

namespace {

// Returned by patience(); tests change it through setPatienceForTesting.
int patienceMs = 100;
// When set, it replaces the default true in answers(); history keeping turned off still makes
// answers() false.
std::optional<bool> answersOverride;

// The history stores parts of speech by these names (the names the D-Bus service gives too).
const struct {
    PartOfSpeech part;
    const char* name;
} PartNames[] = {
    {PartOfSpeech::Noun, "noun"},
    {PartOfSpeech::Verb, "verb"},
    {PartOfSpeech::Adjective, "adjective"},
    {PartOfSpeech::Adverb, "adverb"},
    {PartOfSpeech::Pronoun, "pronoun"},
    {PartOfSpeech::Preposition, "preposition"},
    {PartOfSpeech::Conjunction, "conjunction"},
    {PartOfSpeech::Interjection, "interjection"},
    {PartOfSpeech::Article, "article"},
    {PartOfSpeech::Determiner, "determiner"},
    {PartOfSpeech::Numeral, "numeral"},
    {PartOfSpeech::ProperNoun, "proper noun"},
    {PartOfSpeech::Abbreviation, "abbreviation"},
    {PartOfSpeech::Phrase, "phrase"},
};

// Known parts of speech are stored by their name in PartNames, and any other keeps the entry's own
// label. Example: a Verb entry with terms albergar and alojar becomes {"verb", [albergar,
// alojar]}.
WordSense senseOf(const DictionaryEntry& entry) {
    WordSense sense;
    sense.partOfSpeech = entry.label;
    for (const auto& p : PartNames) {
        if (p.part == entry.partOfSpeech)
            sense.partOfSpeech = QLatin1String(p.name);
    }
    for (const DictionaryTerm& term : entry.terms)
        sense.alternatives.append(term.word);
    return sense;
}

} // namespace

HistoryController::HistoryController(Settings& settings, QWidget* window, QObject* parent)
    : QObject(parent), m_settings(settings), m_mainWindow(window) {
    m_historyButton = named(new QToolButton(window), "btnHistory");
    m_historyButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_historyButton->setPopupMode(QToolButton::MenuButtonPopup);
    m_menu = named(new QMenu(m_historyButton), "pmHistory");
    m_showAction = named(m_menu->addAction(QString()), "miHistoryShow");
    m_showAction->setShortcut(QKeySequence(Qt::Key_F3));
    // A window shortcut, so F3 works anywhere in the main window, not only in the menu.
    m_showAction->setShortcutContext(Qt::WindowShortcut);
    m_privateAction = named(m_menu->addAction(QString()), "miPrivateMode");
    m_privateAction->setCheckable(true);
    m_historyButton->setMenu(m_menu);
    // F3 works while the menu is closed: the action belongs to the window too.
    window->addAction(m_showAction);
    connect(m_historyButton, &QToolButton::clicked, this, &HistoryController::showWindow);
    connect(m_showAction, &QAction::triggered, this, &HistoryController::showWindow);
    connect(m_privateAction, &QAction::toggled, this, &HistoryController::setPrivate);

    m_againButton = named(new QToolButton(window), "btnTranslateAgain");
    m_againButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_againButton->setAutoRaise(true);
    m_againButton->hide();
    connect(m_againButton, &QToolButton::clicked, this, &HistoryController::translateAgainRequested);

    m_starButton = named(new QToolButton(window), "btnFavourite");
    // A picture, not a star character: no font of the window has one, and looking for a font
    // that does cost the start-up 14 M instructions.
    m_starButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_starButton->setAutoRaise(true);
    m_starButton->setCheckable(true);
    // The star starts as the outline picture and stays disabled until a result has a stored id.
    showStarPicture(false);
    m_starButton->setEnabled(false);
    connect(m_starButton, &QToolButton::toggled, this, &HistoryController::starToggled);
}

HistoryController::~HistoryController() {
    // The window goes first: its model asks the store.
    delete m_window;
}

void HistoryController::attach(TranslationController* translation, DictionaryPanel* dictionary,
                               QStatusBar* status) {
    translation->setHistory(this);
    connect(this, &HistoryController::translateAgainRequested, translation,
            &TranslationController::translateAgain);
    m_privateLabel = named(new QLabel(status), "labPrivate");
    m_privateLabel->setTextFormat(Qt::PlainText);
    m_privateLabel->setText(MainMessages::text(QStringLiteral("strPrivateOn")));
    // Shown straight away if private mode was turned on before attach.
    m_privateLabel->setVisible(m_private);
    status->addPermanentWidget(m_privateLabel);
    connect(this, &HistoryController::noticed, status, [status](const HistoryNotice& notice) {
        const QString text = MainMessages::text(notice.key, notice.args);
        status->showMessage(text);
        status->setToolTip(text);
    });
    dictionary->offerWordList([](const QString& partOfSpeech) {
        return MainMessages::text(QStringLiteral("strAddToWordList"), {partOfSpeech});
    });
    connect(dictionary, &DictionaryPanel::wordListRequested, this,
            [this, translation, dictionary](int entry) {
                // The index comes from a menu item and is checked against the panel's current
                // entries before use.
                if (entry >= 0 && entry < dictionary->entries().size())
                    addToWordList(translation->sourceText(), dictionary->entries().at(entry));
            });
}

HistoryStore* HistoryController::store() {
    if (!m_store) {
        m_store = new HistoryStore(this);
        connect(m_store, &HistoryStore::notice, this, &HistoryController::noticed);
        // Values chosen before the store existed are applied now. applySettings does nothing while
        // m_store is null, which is why it follows the assignment.
        m_store->setPrivate(m_private);
        applySettings();
    }
    return m_store;
}

void HistoryController::applySettings() {
    // Nothing is made for settings: a store that is not there yet takes them when it is made.
    if (!m_store)
        return;
    m_store->setKeeping(m_settings.keepHistory());
    m_store->setRetentionDays(m_settings.forgetHistoryAfterDays());
}

void HistoryController::setPrivate(bool on) {
    // Checking the action emits toggled, which calls this function again once. By then the action
    // already matches, so the nesting stops there.
    m_private = on;
    if (m_privateAction->isChecked() != on)
        m_privateAction->setChecked(on);
    if (m_store)
        m_store->setPrivate(on);
    if (m_privateLabel)
        m_privateLabel->setVisible(on);
}

int HistoryController::patience() {
    return patienceMs;
}

void HistoryController::setPatienceForTesting(int ms) {
    patienceMs = ms;
}

bool HistoryController::answers() const {
    // True only when history keeping is on and no test override says false.
    return answersOverride.value_or(true) && m_settings.keepHistory();
}

void HistoryController::setAnswersForTesting(std::optional<bool> answers) {
    answersOverride = answers;
}

void HistoryController::lookup(const QString& source, Language from, Engine engine, QObject* context,
                               std::function<void(std::optional<HistoryHit>)> done) {
    store()->lookup(directionFrom(from), engineFrom(engine), source, context, std::move(done));
}

void HistoryController::translated(const QString& source, const QString& result, Language from, Engine engine,
                                   bool fallback, bool live) {
    // Invalidates callbacks for the previous result and clears the star before the new entry is
    // recorded.
    resultGone();
    const HistoryEntry entry = entryOf(source, result, from, engine, fallback);
    // Every stored result has a run of its own, so that its dictionary entries, which come
    // later, replace it; the live ones share the typing run's.
    if (!live)
        m_typingRun = 0;
    // Example: two live results in a row share one run, because the first stores it in m_typingRun
    // and the second reuses it. A non-live result then clears m_typingRun and takes a fresh run.
    const quint64 run = live && m_typingRun != 0 ? m_typingRun : store()->newTypingRun();
    if (live)
        m_typingRun = run;
    m_entry = entry;
    m_entryRun = run;
    // The callback shows the star only if this result is still the one shown. An id of 0 leaves
    // the star disabled.
    const quint64 shown = m_result;
    const HistoryStore::AddResult added = store()->add(entry, run, this, [this, shown](qint64 id) {
        if (shown == m_result && id != 0)
            showStar(id, false);
    });
    // Reported in the status bar, with the maximum text length as the message argument.
    if (added == HistoryStore::AddResult::TooLong)
        Q_EMIT noticed(
            {QLatin1String(HistoryMessages::TooLong), {QString::number(HistoryFormats::MaxTextLength)}});
}

void HistoryController::endTypingRun() {
    // The next live result starts a new run instead of replacing the previous one.
    m_typingRun = 0;
}

void HistoryController::keep(const QString& source, const QString& result, Language from, Engine engine,
                             bool fallback) {
    // Stored without a run or a callback, so the shown result and the star are left untouched.
    store()->add(entryOf(source, result, from, engine, fallback));
}

void HistoryController::entriesFound(const QString& source, const QList<DictionaryEntry>& entries) {
    // A favourite stays as the user marked it; a result gone is not the one the entries belong to.
    if (entries.isEmpty() || m_entryRun == 0 || m_entry.source != source || m_starButton->isChecked())
        return;
    // Stored again under the result's run so that the stored entry gains the senses. m_entry keeps
    // them, and a later call with other entries replaces them.
    m_entry.senses = sensesOf(entries);
    const quint64 shown = m_result;
    store()->add(m_entry, m_entryRun, this, [this, shown](qint64 id) {
        if (shown == m_result && id != 0)
            showStar(id, false);
    });
}

void HistoryController::shownFromHistory(qint64 id, Language from, Engine engine) {
    resultGone();
    // Only direction and engine are known here, and they are what addToWordList uses. The empty
    // source and the zero run left by resultGone make entriesFound ignore entries for this result.
    m_entry = HistoryEntry();
    m_entry.direction = directionFrom(from);
    m_entry.engine = engineFrom(engine);
    m_againButton->show();
    // The star shows whether the entry is a favourite already.
    const quint64 shown = m_result;
    store()->entry(id, this, [this, shown, id](const std::optional<HistoryEntry>& entry) {
        if (shown == m_result && entry)
            showStar(id, entry->favourite);
    });
}

void HistoryController::resultGone() {
    // Bumping the counter makes every callback still pending for the earlier result do nothing.
    ++m_result;
    m_entryId = 0;
    m_entryRun = 0;
    m_againButton->hide();
    showStar(0, false);
}

void HistoryController::showStar(qint64 id, bool favourite) {
    m_entryId = id;
    // Blocking signals keeps setChecked from reaching starToggled and writing the flag back to the
    // store.
    const QSignalBlocker quiet(m_starButton);
    m_starButton->setChecked(favourite);
    showStarPicture(favourite);
    // Enabled only when a stored entry exists to mark.
    m_starButton->setEnabled(id != 0);
}

void HistoryController::showStarPicture(bool favourite) {
    m_starButton->setIcon(favourite ? WindowLook::picture("starred", "star")
                                    : WindowLook::picture("non-starred", "star-outline"));
}

void HistoryController::starToggled(bool on) {
    showStarPicture(on);
    // With no stored id, only the picture changes and nothing is saved.
    if (m_entryId != 0)
        store()->setFavourite(m_entryId, on);
}

void HistoryController::addToWordList(const QString& source, const DictionaryEntry& entry) {
    const HistoryStore::AddResult added =
        store()->addToWordList(m_entry.direction, m_entry.engine, source, senseOf(entry));
    if (added == HistoryStore::AddResult::TooLong)
        Q_EMIT noticed(
            {QLatin1String(HistoryMessages::TooLong), {QString::number(HistoryFormats::MaxTextLength)}});
}

void HistoryController::showWindow() {
    if (!m_window) {
        // A window of its own (not modal), in front of the main window.
        m_window = new HistoryWindow(store(), m_mainWindow);
        connect(m_window, &HistoryWindow::openRequested, this, &HistoryController::openRequested);
        connect(m_window, &HistoryWindow::clearRequested, this, [this] { clearAsking(m_window); });
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HistoryController::clearAsking(QWidget* parent) {
    if (!Dialogs::ask(parent, AppIdentity::title(), MainMessages::text(QStringLiteral("strClearHistoryAsk"))))
        return;
    // The shown result no longer has a stored entry, so its star and Translate again button go.
    store()->clear();
    resultGone();
}

void HistoryController::retranslate(const WindowTexts& texts) {
    texts.caption(m_historyButton, QStringLiteral("Histor&y"));
    texts.hint(m_historyButton, QStringLiteral("The translations made so far (F3)"));
    texts.caption(m_againButton, QStringLiteral("Translate again"));
    texts.hint(m_againButton, QStringLiteral("Ask the engine instead of the history"));
    texts.hint(m_starButton, QStringLiteral("Favourite: keep this translation in the word list"));
    texts.caption(m_showAction, QStringLiteral("&Show history"));
    texts.caption(m_privateAction, QStringLiteral("&Private mode (keep nothing until it is turned off)"));
    if (m_privateLabel)
        m_privateLabel->setText(MainMessages::text(QStringLiteral("strPrivateOn")));
    // Accessible names follow the translated texts; the star has no caption, so its hint is used.
    m_againButton->setAccessibleName(m_againButton->text());
    m_starButton->setAccessibleName(m_starButton->toolTip());
}

HistoryDirection HistoryController::directionFrom(Language from) {
    // Any source language other than English is recorded as Spanish to English.
    return from == Language::English ? HistoryDirection::EnglishToSpanish
                                     : HistoryDirection::SpanishToEnglish;
}

Language HistoryController::languageOf(HistoryDirection direction) {
    return direction == HistoryDirection::EnglishToSpanish ? Language::English : Language::Spanish;
}

HistoryEntry HistoryController::entryOf(const QString& source, const QString& result, Language from, Engine engine,
                                        bool fallback) {
    HistoryEntry entry;
    entry.direction = directionFrom(from);
    entry.engine = engineFrom(engine);
    entry.fallback = fallback;
    entry.source = source;
    entry.result = result;
    return entry;
}

HistoryEngine HistoryController::engineFrom(Engine engine) {
    // Any engine other than Offline and Libre is recorded as Web.
    return engine == Engine::Offline ? HistoryEngine::Offline
           : engine == Engine::Libre ? HistoryEngine::Libre
                                     : HistoryEngine::Web;
}

QList<WordSense> HistoryController::sensesOf(const QList<DictionaryEntry>& entries) {
    QList<WordSense> senses;
    for (const DictionaryEntry& entry : entries)
        senses.append(senseOf(entry));
    return senses;
}

QList<DictionaryEntry> HistoryController::entriesOf(const QList<WordSense>& senses) {
    QList<DictionaryEntry> entries;
    for (const WordSense& sense : senses) {
        DictionaryEntry entry;
        // The inverse of senseOf: a known name maps back to its part and the label is cleared,
        // while any other name becomes Other with that name as the label. Example: {"verb",
        // [albergar]} gives a Verb entry with one term.
        entry.partOfSpeech = PartOfSpeech::Other;
        entry.label = sense.partOfSpeech;
        for (const auto& p : PartNames) {
            if (sense.partOfSpeech == QLatin1String(p.name)) {
                entry.partOfSpeech = p.part;
                entry.label.clear();
            }
        }
        for (const QString& word : sense.alternatives)
            entry.terms.append({word, {}});
        entries.append(entry);
    }
    return entries;
}

#include "moc_HistoryController.cpp"
