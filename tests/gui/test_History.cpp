// The history in the main window: what is kept, answers from it, the history window, favourites,
// the options and private mode. The web engine asks a local service that numbers its answers
// ("Hola 1", "Hola 2", ...), so a result tells whether it came from the history or a request.

#include "gui/DictionaryPanel.h"
#include "gui/HistoryController.h"
#include "gui/HistoryWindow.h"
#include "gui/MainMessages.h"
#include "gui/MainWindow.h"
#include "gui/OptionsDialog.h"
#include "gui/OptionsHistoryBox.h"
#include "gui/TranslationPane.h"
#include "history/HistoryModel.h"
#include "history/HistoryStore.h"
#include "support/Controls.h"
#include "support/LocalHttpServer.h"
#include "support/MainWindowFixture.h"
#include "support/QStringPrinter.h"
#include "translation/ServiceAddress.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using Reply = LocalHttpServer::Reply;
using Request = LocalHttpServer::Request;

// Every request the local server answers raises a shared counter, and that count is also the
// number in the reply text, so a test can tell a request from a history answer in two ways: by
// comparing the counter before and after, and by reading the shown text.
class History : public MainWindowFixture {
protected:
    // Counts requests answered so far. It is raised before it is used, so the first reply reads
    // "Hola 1" and the third "Hola 3".
    std::atomic<int> answered{0};
    // The handler ignores the request and returns one sentence whose trans field is "Hola "
    // followed by the new count. A result of "Hola 2" therefore means exactly two requests had
    // been answered when it was made.
    LocalHttpServer server{[this](const Request&) {
        const QByteArray n = QByteArray::number(++answered);
        return Reply::json(R"({"sentences":[{"trans":"Hola )" + n + R"(","orig":"x"}]})");
    }};
    MainWindow* form = nullptr;

    void SetUp() override {
        MainWindowFixture::SetUp();
        // The controller's settings are static and outlive a window, so each test starts from
        // nullopt. This keeps a value set for testing from carrying over from an earlier test.
        HistoryController::setAnswersForTesting(std::nullopt);
        // The history's answer is always waited for: no test depends on how soon it comes.
        HistoryController::setPatienceForTesting(600000);
        // The address goes into the environment before the window is created, so the web engine's
        // requests reach the local server.
        qputenv(ServiceAddress::EnvironmentVariable, server.baseUrl());
        form = &createAndShow();
        form->dictionary()->setEnabled(false);
        // With offline fallback off, an answer can only come from the local server or from the
        // history, which is what the counter-based checks assume.
        appSettings.setOfflineFallback(false);
    }

    void TearDown() override {
        MainWindowFixture::TearDown();
        // The patience is static, so the base teardown runs first and then the value is put back
        // to a short one. Otherwise the 600000 set in SetUp would stay in force after this
        // fixture.
        HistoryController::setPatienceForTesting(100);
        qunsetenv(ServiceAddress::EnvironmentVariable);
    }

    HistoryController* history() const { return form->history(); }
    HistoryStore* store() const { return form->history()->store(); }
    QString shown() const { return form->resultPane()->toPlainText(); }
    // The status label's tooltip carries the note about where the shown result came from, such as
    // "From history (...".
    QString note() const { return child<QLabel>(*form, "labStatus")->toolTip(); }

    // Shows the text, asks for a translation at once and waits up to 60 s for the run to end. It
    // does not wait for the store, so callers that read the history go through entries() or
    // settle().
    void translate(const QString& source) {
        form->sourcePane()->showPlainText(source);
        form->translation()->translateNow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form->translation()->isRunning(); }, 60000));
    }
    // Waits for the calls made to the store so far.
    void settle() {
        bool idle = false;
        // whenIdle calls back once the store has done the work queued before this call. qWaitFor
        // keeps the event loop turning, so that callback can run and set the flag.
        store()->whenIdle(nullptr, [&idle] { idle = true; });
        ASSERT_TRUE(QTest::qWaitFor([&idle] { return idle; }, 30000));
    }
    // What the history holds, newest first.
    QList<HistoryEntry> entries(const HistoryQuery& query = {}) {
        // Settling first makes the page include every add and delete the test has queued so far.
        settle();
        std::optional<HistoryPage> page;
        // Asks for one page of up to 1000 entries from the start, with an empty cursor. Every test
        // keeps far fewer than that, so the page is the whole history.
        store()->page(query, {}, 1000, nullptr, [&page](const HistoryPage& p) { page = p; });
        EXPECT_TRUE(QTest::qWaitFor([&page] { return page.has_value(); }, 30000));
        // If no page arrives within 30 s, the expectation above fails and an empty list is
        // returned, so callers' size checks fail too.
        return page ? page->entries : QList<HistoryEntry>();
    }
    // Builds an entry as the tests add it to the store directly. The time field is left as it is
    // unless a test sets it, as the retention test does for old entries.
    HistoryEntry stored(const char* source, const char* result, HistoryDirection direction,
                        HistoryEngine engine, bool fallback = false, bool favourite = false) {
        HistoryEntry e;
        e.source = QString::fromUtf8(source);
        e.result = QString::fromUtf8(result);
        e.direction = direction;
        e.engine = engine;
        e.fallback = fallback;
        e.favourite = favourite;
        return e;
    }
};

TEST_F(History, KeepsEachTranslationWithItsDirectionEngineAndTexts) {
    // The leading spaces and the trailing newline are sent trimmed. This first translation uses
    // the default direction, English to Spanish, and gets reply 1.
    translate(QStringLiteral("  Hello world\n"));
    appSettings.setDirection(TranslationDirection::SpanishToEnglish);
    translate(QStringLiteral("Hola mundo"));
    // The list is newest first, so the first translation is at index 1 and the Spanish one, reply
    // 2, is at index 0.
    const QList<HistoryEntry> kept = entries();
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1].source, QStringLiteral("Hello world")) << "trimmed as the engines get it";
    EXPECT_EQ(kept[1].result, QStringLiteral("Hola 1"));
    EXPECT_EQ(kept[1].direction, HistoryDirection::EnglishToSpanish);
    EXPECT_EQ(kept[1].engine, HistoryEngine::Web);
    EXPECT_FALSE(kept[1].fallback);
    EXPECT_EQ(kept[0].source, QStringLiteral("Hola mundo"));
    EXPECT_EQ(kept[0].result, QStringLiteral("Hola 2"));
    EXPECT_EQ(kept[0].direction, HistoryDirection::SpanishToEnglish);
}

TEST_F(History, ATypingRunKeepsOnlyItsLastResult) {
    // With live translation on, each change to the source pane starts a request without pressing
    // Translate.
    appSettings.setLiveTranslate(true);
    // Each pause in the typing translates; the run is one entry, its last result.
    for (const char* typed : {"Hel", "Hello", "Hello wor", "Hello world"}) {
        // The wait below needs the counter to pass this value and the run to have ended. Otherwise
        // the store could be read before this step's result is kept.
        const int before = answered;
        form->sourcePane()->setPlainText(QString::fromUtf8(typed));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return answered > before && !form->translation()->isRunning(); }, 60000))
            << typed;
        // After every step the run still holds one entry, because each new result replaces the
        // last one instead of adding another.
        ASSERT_EQ(entries().size(), 1) << typed;
    }
    const QList<HistoryEntry> kept = entries();
    EXPECT_EQ(kept[0].source, QStringLiteral("Hello world"));
    // Compared with what is shown rather than a fixed reply number, since the run may have sent
    // more than one request per step.
    EXPECT_EQ(kept[0].result, shown());
    // Translate pressed is a translation of its own; a text typed after clearing, a new run.
    translate(QStringLiteral("Good morning"));
    EXPECT_EQ(entries().size(), 2);
    // Clearing the pane and waiting for the result to empty ends the typing run. "Bye" then starts
    // a new run, which makes the third entry.
    form->sourcePane()->setPlainText(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown().isEmpty(); }, 60000));
    const int before = answered;
    form->sourcePane()->setPlainText(QStringLiteral("Bye"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return answered > before && !form->translation()->isRunning(); }, 60000));
    EXPECT_EQ(entries().size(), 3);
}

TEST_F(History, AnswersARepeatedTextFromTheHistoryAndTranslateAgainAsksTheEngine) {
    translate(QStringLiteral("Hello world"));
    ASSERT_EQ(shown(), QStringLiteral("Hola 1"));
    // Settle so the first entry is stored before the same text is asked again; otherwise the
    // history could not answer it.
    settle();
    QToolButton* again = child<QToolButton>(*form, "btnTranslateAgain");
    EXPECT_FALSE(again->isVisible());

    translate(QStringLiteral("Hello world"));
    // The counter is still 1, so no request went out and "Hola 1" came from the history.
    EXPECT_EQ(answered, 1) << "no request";
    EXPECT_EQ(shown(), QStringLiteral("Hola 1"));
    EXPECT_TRUE(note().startsWith(QStringLiteral("From history ("))) << note().toStdString();
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(entries().size(), 1) << "an answer from the history is not kept again";

    // Translate again skips the history. The counter goes to 2, and the shown text changes to
    // "Hola 2".
    again->click();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !form->translation()->isRunning() && answered == 2; }, 60000));
    EXPECT_EQ(shown(), QStringLiteral("Hola 2"));
    EXPECT_FALSE(note().startsWith(QStringLiteral("From history"))) << note().toStdString();
    EXPECT_FALSE(again->isVisible());
    // The newest answer is the one given next time.
    translate(QStringLiteral("Hello world"));
    // The counter stays at 2 and the shown text is "Hola 2", so the history answered with the
    // newer of the two results for this text.
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(shown(), QStringLiteral("Hola 2"));
}

TEST_F(History, NeverAnswersFromAnotherEnginesOrDirectionsResult) {
    // Each case stores "Good night" under one direction, engine and fallback mark, then translates
    // it as English to Spanish with the web engine. Only an exact match of all three may be
    // answered from the history.
    const struct {
        const char* name;
        HistoryDirection direction;
        HistoryEngine engine;
        bool fallback;
        bool answered; // from the history
    } cases[] = {
        {"the same engine and direction", HistoryDirection::EnglishToSpanish, HistoryEngine::Web, false,
         true},
        {"the offline engine", HistoryDirection::EnglishToSpanish, HistoryEngine::Offline, false, false},
        {"LibreTranslate", HistoryDirection::EnglishToSpanish, HistoryEngine::Libre, false, false},
        {"the offline engine stepping in", HistoryDirection::EnglishToSpanish, HistoryEngine::Web, true,
         false},
        {"the other direction", HistoryDirection::SpanishToEnglish, HistoryEngine::Web, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each case leaves the one stored entry as the only candidate. Settling
        // before translating makes sure it has been written.
        store()->clear();
        store()->add(stored("Good night", "Buenas noches", c.direction, c.engine, c.fallback));
        settle();
        const int before = answered;
        translate(QStringLiteral("Good night"));
        // The counter is unchanged only when the history answered. In every other case a request
        // went out, and the shown text is "Hola n" instead of "Buenas noches".
        EXPECT_EQ(answered == before, c.answered);
        EXPECT_EQ(shown() == QStringLiteral("Buenas noches"), c.answered) << shown().toStdString();
    }
}

TEST_F(History, TheFileIsOpenedOnlyByTheFirstTranslationAfterTheWindowIsUp) {
    // Letting pending startup events run first shows that showing the window alone neither creates
    // the store nor writes the file.
    QCoreApplication::processEvents();
    EXPECT_FALSE(history()->hasStore());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("history.sqlite"))));
    translate(QStringLiteral("Hello"));
    settle();
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("history.sqlite"))));
}

TEST_F(History, TheStarMarksTheResultAsAFavourite) {
    QToolButton* star = child<QToolButton>(*form, "btnFavourite");
    // The star stays disabled until a result has an entry in the history.
    EXPECT_FALSE(star->isEnabled()) << "nothing kept yet";
    translate(QStringLiteral("Hello"));
    // The star is enabled only after the store has kept the entry, so the test waits for it rather
    // than clicking at once.
    ASSERT_TRUE(QTest::qWaitFor([star] { return star->isEnabled(); }, 30000));
    star->click();
    EXPECT_TRUE(star->isChecked());
    HistoryQuery favourites;
    favourites.favouritesOnly = true;
    ASSERT_EQ(entries(favourites).size(), 1);
    EXPECT_EQ(entries(favourites)[0].source, QStringLiteral("Hello"));
    // A second click unmarks the entry, so the favourites-only query returns nothing.
    star->click();
    EXPECT_TRUE(entries(favourites).isEmpty());
    // An answer from the history shows the entry's star as it is.
    star->click();
    settle();
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(QTest::qWaitFor([star] { return star->isEnabled(); }, 30000));
    EXPECT_TRUE(star->isChecked());
    // A result the user changed is no longer the entry.
    form->resultPane()->setPlainText(QStringLiteral("mine"));
    EXPECT_FALSE(star->isEnabled());
}

TEST_F(History, AddToWordListKeepsTheWordWithOneOfItsEntriesAsAFavourite) {
    translate(QStringLiteral("house"));
    // Two parts of speech: a noun with "casa" and "vivienda", and a verb with "alojar". The menu
    // is expected to hold one add action for each.
    const QList<DictionaryEntry> found{
        {PartOfSpeech::Noun, QString(), {{QStringLiteral("casa"), {}}, {QStringLiteral("vivienda"), {}}}},
        {PartOfSpeech::Verb, QString(), {{QStringLiteral("alojar"), {}}}}};
    form->dictionary()->showEntries(found, MainMessages::lookup());
    const std::unique_ptr<QMenu> menu = form->dictionary()->contextMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Add to word list (verb)"));
    // The noun's action keeps "house" as a favourite. Its result is the noun's first alternative,
    // "casa", and it carries only the noun's sense with all of that sense's alternatives.
    menu->actions()[0]->trigger();
    HistoryQuery favourites;
    favourites.favouritesOnly = true;
    const QList<HistoryEntry> words = entries(favourites);
    ASSERT_EQ(words.size(), 1);
    EXPECT_EQ(words[0].source, QStringLiteral("house"));
    EXPECT_EQ(words[0].result, QStringLiteral("casa"));
    ASSERT_EQ(words[0].senses.size(), 1);
    EXPECT_EQ(words[0].senses[0].partOfSpeech, QStringLiteral("noun"));
    EXPECT_EQ(words[0].senses[0].alternatives, (QStringList{"casa", "vivienda"}));
}

TEST_F(History, PrivateModeKeepsNothingUntilItIsTurnedOff) {
    QLabel* shownInStatusBar = child<QLabel>(*form, "labPrivate");
    EXPECT_FALSE(shownInStatusBar->isVisible());
    // The action toggles: the first trigger turns private mode on and shows the label, and the
    // second turns it off.
    history()->privateAction()->trigger();
    EXPECT_TRUE(shownInStatusBar->isVisible());
    EXPECT_EQ(shownInStatusBar->text(), QStringLiteral("Private mode: nothing is kept"));
    translate(QStringLiteral("secret"));
    // Nothing translated while private mode is on reaches the store, and turning it off does not
    // bring it back.
    EXPECT_TRUE(entries().isEmpty());
    history()->privateAction()->trigger();
    EXPECT_FALSE(shownInStatusBar->isVisible());
    translate(QStringLiteral("public"));
    const QList<HistoryEntry> kept = entries();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].source, QStringLiteral("public"));
}

TEST_F(History, OptionsTurnTheHistoryOffSetTheRetentionAndClearIt) {
    translate(QStringLiteral("first"));
    HistoryEntry old = stored("old", "viejo", HistoryDirection::EnglishToSpanish, HistoryEngine::Web);
    // Dated 40 days ago, so it is older than the 30-day retention chosen below. A favourite copy
    // of it is added next.
    old.time = QDateTime::currentDateTimeUtc().addDays(-40);
    store()->add(old);
    HistoryEntry oldFavourite = old;
    oldFavourite.source = QStringLiteral("old favourite");
    oldFavourite.favourite = true;
    store()->add(oldFavourite);
    ASSERT_EQ(entries().size(), 3);
    // Clear history now asks; No keeps everything.
    runModal<OptionsDialog>([this] { form->showOptions(); },
                            [this](OptionsDialog& d) {
                                // With No as the answer, Clear history asks and then deletes
                                // nothing. The other changes in the dialog are still applied on
                                // OK.
                                answerYes = false;
                                d.historyBox()->clearButton()->click();
                                d.historyBox()->keepBox()->setChecked(false);
                                // Index 1 is a 30-day retention, as the days() check in the second
                                // dialog shows.
                                d.historyBox()->forgetList()->setCurrentIndex(1);
                                child<QPushButton>(d, "btnOk")->click();
                            });
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("Delete every entry of the history")))
        << questions[0].toStdString();
    // 30 days forgets the old entry at once; the old favourite stays.
    EXPECT_EQ(entries().size(), 2);
    EXPECT_TRUE(settings().contains("[History]")) << settings().constData();
    EXPECT_TRUE(settings().contains("Keep=0")) << settings().constData();
    EXPECT_TRUE(settings().contains("ForgetAfterDays=30")) << settings().constData();
    // Off at once: nothing new is kept, and nothing is answered from the history.
    translate(QStringLiteral("first"));
    // With keeping off, "first" is not answered from its entry. A second request goes out, so the
    // counter reads 2.
    EXPECT_EQ(answered, 2);
    translate(QStringLiteral("second"));
    // Still two entries, because "second" was not kept.
    EXPECT_EQ(entries().size(), 2);
    // Yes clears.
    runModal<OptionsDialog>([this] { form->showOptions(); },
                            [this](OptionsDialog& d) {
                                answerYes = true;
                                d.historyBox()->clearButton()->click();
                                // The dialog opens with the 30 days saved earlier. Turning keeping
                                // back on means the next translation, "third", is kept.
                                EXPECT_EQ(d.historyBox()->days(), 30);
                                d.historyBox()->keepBox()->setChecked(true);
                                child<QPushButton>(d, "btnOk")->click();
                            });
    // Answering Yes deleted every entry, the old favourite included.
    EXPECT_TRUE(entries().isEmpty());
    translate(QStringLiteral("third"));
    EXPECT_EQ(entries().size(), 1);
}

TEST_F(History, NoticesShowInTheStatusBarInTheInterfaceLanguage) {
    // A file that is no database is set aside, and the user is told so once.
    dir.write(QStringLiteral("history.sqlite"), QByteArray(4096, 'x'));
    QStatusBar* bar = form->statusBar();
    translate(QStringLiteral("Hello"));
    ASSERT_TRUE(QTest::qWaitFor(
        [bar] { return bar->currentMessage().contains(QStringLiteral("set aside as")); }, 30000))
        << bar->currentMessage().toStdString();
    bar->clearMessage();
    translate(QStringLiteral("Hello again"));
    settle();
    QCoreApplication::processEvents();
    // The second translation shows no new status message, so the notice about the set-aside file
    // is shown once only.
    EXPECT_TRUE(bar->currentMessage().isEmpty()) << "told once";
    // Both translations are in the new history started in place of the set-aside file.
    EXPECT_EQ(entries().size(), 2) << "a new history was started";
    EXPECT_NE(note(), QString()) << "the result's own note beside it";
}

class HistoryWindowTest : public History {
protected:
    HistoryWindow* open() {
        // F3 on the main window opens the history window. The controller holds it, and it is read
        // back from there.
        QTest::keyClick(form, Qt::Key_F3);
        HistoryWindow* w = history()->window();
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        return w;
    }
    // Waits for the listing of the query in force.
    int rows(HistoryWindow* w) {
        // Settling first means the model's listing starts after every change the test made to the
        // store.
        settle();
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->model()->loading(); }, 30000));
        return w->model()->rowCount();
    }
};

TEST_F(HistoryWindowTest, ListsNewestFirstAndSearchesAndFilters) {
    store()->add(stored("la canción", "the song", HistoryDirection::SpanishToEnglish, HistoryEngine::Web));
    store()->add(
        stored("the house", "la casa", HistoryDirection::EnglishToSpanish, HistoryEngine::Web, false, true));
    store()->add(
        stored("the song", "la canción", HistoryDirection::EnglishToSpanish, HistoryEngine::Offline));
    HistoryWindow* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rows(w), 3);
    // Newest first: the entry added last is row 0, and the one added first is row 2.
    EXPECT_EQ(w->model()->entryAt(0).source, QStringLiteral("the song"));
    EXPECT_EQ(w->model()->entryAt(2).source, QStringLiteral("la canción"));
    const struct {
        const char* search;
        // Each case sets all three controls, so nothing carries over from the case before it.
        int direction; // the list's entry: 0 both, 1 en → es, 2 es → en
        bool favourites;
        int rows;
    } cases[] = {
        {"cancion", 0, false, 2}, {"canc", 0, false, 2},      {"cancion", 1, false, 1},
        {"cancion", 2, false, 1}, {"", 0, true, 1},           {"house", 0, true, 1},
        {"song", 0, true, 0},     {"\"(* NEAR", 0, false, 0}, {"", 0, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        w->searchEdit()->setText(QString::fromUtf8(c.search));
        w->directionList()->setCurrentIndex(c.direction);
        w->favouritesBox()->setChecked(c.favourites);
        EXPECT_EQ(rows(w), c.rows);
    }
}

TEST_F(HistoryWindowTest, ARowOpensItsTextsInThePanesOneUndoStepEach) {
    store()->add(stored("la casa", "the house", HistoryDirection::SpanishToEnglish, HistoryEngine::Web));
    form->sourcePane()->setPlainText(QStringLiteral("before"));
    form->resultPane()->setPlainText(QStringLiteral("result before"));
    HistoryWindow* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rows(w), 1);
    w->table()->setCurrentIndex(w->model()->index(0, HistoryModel::SourceColumn));
    // Opening the row puts the entry's texts and direction in the main window without translating,
    // so the counter stays at 0.
    w->openCurrent();
    ASSERT_TRUE(QTest::qWaitFor([this] { return shown() == QStringLiteral("the house"); }, 30000));
    EXPECT_EQ(form->sourcePane()->toPlainText(), QStringLiteral("la casa"));
    EXPECT_TRUE(child<QRadioButton>(*form, "rbChnToEng")->isChecked()) << "the entry's direction";
    EXPECT_TRUE(note().startsWith(QStringLiteral("From history ("))) << note().toStdString();
    EXPECT_FALSE(form->translation()->isRunning()) << "nothing is translated";
    // Each pane undoes the opening in one step, back to the text it held before.
    form->sourcePane()->undo();
    EXPECT_EQ(form->sourcePane()->toPlainText(), QStringLiteral("before"));
    form->resultPane()->undo();
    EXPECT_EQ(shown(), QStringLiteral("result before"));
    EXPECT_EQ(answered, 0);
}

TEST_F(HistoryWindowTest, DeleteRemovesRowsUndoPutsThemBackAndClearAsksFirst) {
    for (const char* source : {"one", "two", "three"})
        store()->add(stored(source, "x", HistoryDirection::EnglishToSpanish, HistoryEngine::Web));
    HistoryWindow* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(rows(w), 3);
    // Row 1 is "two", the middle entry.
    w->table()->selectRow(1);
    w->table()->setFocus();
    QTest::keyClick(w->table(), Qt::Key_Delete);
    // The model drops the row at once, and the store holds two entries once settled.
    EXPECT_EQ(w->model()->rowCount(), 2);
    EXPECT_EQ(entries().size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->undoButton()->isEnabled(); }, 30000));
    w->undoButton()->click();
    EXPECT_EQ(rows(w), 3);
    // Undo puts "two" back at row 1, between the other two entries.
    EXPECT_EQ(w->model()->entryAt(1).source, QStringLiteral("two"));

    QPushButton* clear = child<QPushButton>(*w, "btnClearHistory");
    // Clear asks before doing anything. With No the three rows stay, and with Yes the list is
    // empty. Each click asks one more question.
    answerYes = false;
    clear->click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(rows(w), 3);
    answerYes = true;
    clear->click();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(rows(w), 0);
}

TEST_F(HistoryWindowTest, ExportsWhatItListsAndImportsWithoutDuplicates) {
    store()->add(
        stored("the house", "la casa", HistoryDirection::EnglishToSpanish, HistoryEngine::Web, false, true));
    store()->add(stored("the song", "la canción", HistoryDirection::EnglishToSpanish, HistoryEngine::Web));
    HistoryWindow* w = open();
    ASSERT_NE(w, nullptr);
    // Only the favourite is listed, and export writes what the window lists.
    w->favouritesBox()->setChecked(true);
    ASSERT_EQ(rows(w), 1);
    const QString file = dir.file(QStringLiteral("words.txt"));
    // The hook answers every file dialog with the same path, so the import below reads the file
    // just written.
    Dialogs::setFileHook([&file](const Dialogs::FileRequest&) { return file; });
    w->exportEntries();
    ASSERT_TRUE(QTest::qWaitFor(
        [w] { return w->statusLabel()->text().startsWith(QStringLiteral("Written to")); }, 30000));
    const QByteArray anki = dir.read(QStringLiteral("words.txt"));
    // The file starts with a tab-separator header line and holds only the listed favourite.
    EXPECT_TRUE(anki.startsWith("#separator:tab")) << anki.constData();
    EXPECT_TRUE(anki.contains("the house")) << anki.constData();
    EXPECT_FALSE(anki.contains("the song")) << "only what the window lists";

    // The same file merges nothing new; a file of another program is refused in a message.
    w->importEntries();
    ASSERT_TRUE(
        QTest::qWaitFor([w] { return w->statusLabel()->text().startsWith(QStringLiteral("0 new")); }, 30000))
        << w->statusLabel()->text().toStdString();
    // A file without the export's form is refused with a message instead of a status line.
    dir.write(QStringLiteral("words.txt"), "not an export\n");
    w->importEntries();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.isEmpty(); }, 30000));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("cannot be read as a list exported by Parlivo")))
        << messages[0].toStdString();
}

} // namespace
