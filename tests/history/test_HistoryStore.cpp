// The history as the windows use it: the store on its worker thread (settings, typing runs,
// notices, export and import, retention) and the paged model of the panel.

#include "HistoryTestSupport.h"
#include "platform/LanguageText.h"

#include "history/HistoryMessages.h"
#include "history/HistoryModel.h"
#include "support/QStringPrinter.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace HistoryTest;

// The count starts at -1 because a real count is never negative. The answer arrives through the
// event loop, which qWaitFor spins for up to 20 seconds, and -1 is returned if no answer comes.
qint64 countOf(HistoryStore& store, const HistoryQuery& query = {}) {
    qint64 n = -1;
    store.count(query, nullptr, [&](qint64 value) { n = value; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return n >= 0; }, 20000));
    return n;
}

// Each row turns keeping off, private mode on, or both, and then tries every way of writing. add,
// addToWordList and importFrom must all be refused, leaving nothing stored and no folder on disk.
TEST(HistoryStore, NothingIsWrittenWhileOffOrPrivate) {
    const struct {
        const char* name;
        bool keeping;
        bool privateMode;
    } rows[] = {{"off", false, false}, {"private", true, true}, {"off and private", false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempHistory dir;
        {
            HistoryStore store(dir.file());
            store.setKeeping(row.keeping);
            store.setPrivate(row.privateMode);
            // writing() already reports false right after the settings change.
            EXPECT_FALSE(store.writing());
            EXPECT_EQ(store.add(entry(QStringLiteral("house"), QStringLiteral("casa"))),
                      HistoryStore::AddResult::NotKept);
            EXPECT_EQ(store.addToWordList(HistoryDirection::EnglishToSpanish, HistoryEngine::Web,
                                          QStringLiteral("house"),
                                          {QStringLiteral("noun"), {QStringLiteral("casa")}}),
                      HistoryStore::AddResult::NotKept);
            {
                // The file is a valid export, so only the store's state can stop the import.
                QFile file(dir.path(QStringLiteral("import.csv")));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(HistoryFormats::toCsv({entry(QStringLiteral("a"), QStringLiteral("b"))}));
            }
            int imported = -1;
            store.importFrom(dir.path(QStringLiteral("import.csv")), nullptr,
                             [&](int added, std::optional<HistoryNotice>) { imported = added; });
            EXPECT_EQ(countOf(store), 0);
            // The import callback reports zero entries added.
            EXPECT_EQ(imported, 0);
            // Called before the store is destroyed so that the folder check comes after its queued
            // work.
            idle(store);
        }
        EXPECT_FALSE(QFileInfo::exists(dir.folder())) << "not even the folder is made";
    }
    // Keeping is on by default, so ending private mode is enough to resume writing.
    TempHistory dir;
    HistoryStore store(dir.file());
    store.setPrivate(true);
    store.setPrivate(false);
    EXPECT_EQ(store.add(entry(QStringLiteral("house"), QStringLiteral("casa"))),
              HistoryStore::AddResult::Queued);
    EXPECT_EQ(countOf(store), 1) << "stored once private mode is over";
}

TEST(HistoryStore, TextsLongerThanTheLimitAreRefusedAtOnce) {
    TempHistory dir;
    HistoryStore store(dir.file());
    // Twenty million characters is far over MaxTextLength; the refusal is add's return value, with
    // nothing queued.
    const QString huge(20 * 1024 * 1024, u'x');
    EXPECT_EQ(store.add(entry(huge, QStringLiteral("y"))), HistoryStore::AddResult::TooLong);
    // The result text is held to the same limit as the source.
    EXPECT_EQ(store.add(entry(QStringLiteral("y"), huge)), HistoryStore::AddResult::TooLong);
    const QString limit(HistoryFormats::MaxTextLength, u'z');
    // A text exactly at the limit is accepted, so the limit is inclusive.
    EXPECT_EQ(store.add(entry(limit, limit)), HistoryStore::AddResult::Queued);
    EXPECT_EQ(countOf(store), 1);
    // The message fills in the limit, which is 1048576 characters.
    EXPECT_EQ(
        MessageText::fill(HistoryMessages::English(HistoryMessages::TooLong),
                              {QString::number(HistoryFormats::MaxTextLength)}),
        QStringLiteral("This translation is not kept in the history: it is longer than 1048576 characters."));
}

// Adds that share a typing run replace one another, so of h, ho, hou and house only house remains.
// In the next run dog replaces d. The two adds without a run are both kept, which gives four
// entries.
TEST(HistoryStore, ATypingRunLeavesOnlyItsLastResult) {
    TempHistory dir;
    HistoryStore store(dir.file());
    const quint64 run = store.newTypingRun();
    for (const char* typed : {"h", "ho", "hou", "house"})
        store.add(entry(QString::fromLatin1(typed), QStringLiteral("casa?")), run);
    const quint64 next = store.newTypingRun();
    // Each call hands out a new run id.
    EXPECT_NE(next, run);
    store.add(entry(QStringLiteral("d"), QStringLiteral("d")), next);
    store.add(entry(QStringLiteral("dog"), QStringLiteral("perro")), next);
    store.add(entry(QStringLiteral("alone"), QStringLiteral("solo")));
    store.add(entry(QStringLiteral("alone"), QStringLiteral("solo")));
    EXPECT_EQ(countOf(store), 4);
    std::optional<HistoryHit> hit;
    bool answered = false;
    store.lookup(HistoryDirection::EnglishToSpanish, HistoryEngine::Web, QStringLiteral("house"), nullptr,
                 [&](std::optional<HistoryHit> h) { hit = h, answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->result, QStringLiteral("casa?"));
    // Only house matches the prefix hou, because the shorter attempts were replaced.
    EXPECT_EQ(countOf(store, {QStringLiteral("hou"), std::nullopt, false}), 1);
}

// A file named data sits where the store needs its folder, so opening fails on the worker. The
// first add is therefore still queued, and the failure shows only afterwards.
TEST(HistoryStore, EachTroubleIsToldOnceAndTheHistoryGoesOff) {
    TempHistory dir;
    QFile blocker(dir.path(QStringLiteral("data")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // the data folder is a file
    blocker.close();
    HistoryStore store(dir.file());
    QSignalSpy notices(&store, &HistoryStore::notice);
    EXPECT_EQ(store.add(entry(QStringLiteral("a"), QStringLiteral("b"))), HistoryStore::AddResult::Queued);
    idle(store);
    // Lets the queued notice signal reach the spy.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store.available());
    EXPECT_FALSE(store.writing());
    // Once the store is unavailable, adds are refused at once.
    EXPECT_EQ(store.add(entry(QStringLiteral("a"), QStringLiteral("b"))), HistoryStore::AddResult::NotKept);
    store.clear();
    store.restore({entry(QStringLiteral("a"), QStringLiteral("b"))});
    idle(store);
    QCoreApplication::processEvents();
    // clear and restore after the failure raise no further notices; only the first Unavailable
    // notice is sent.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().first().value<HistoryNotice>().key,
              QLatin1String(HistoryMessages::Unavailable));
}

TEST(HistoryStore, AnswersForAContextThatIsGoneAreDropped) {
    TempHistory dir;
    HistoryStore store(dir.file());
    store.add(entry(QStringLiteral("a"), QStringLiteral("b")));
    bool called = false;
    {
        QObject context;
        // The context is destroyed before the answer comes, so the callback must not run.
        store.count({}, &context, [&](qint64) { called = true; });
    }
    idle(store);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

// Six entries, three of them favourites, plus one word-list entry are exported with a
// favourites-only query, so each file holds four entries. Importing a file twice adds four and
// then none.
TEST(HistoryStore, ExportedListsImportWithoutDuplicates) {
    TempHistory dir;
    QList<HistoryEntry> favourites;
    {
        HistoryStore store(dir.file());
        for (int n = 0; n < 6; ++n) {
            HistoryEntry e = entry(QStringLiteral("word %1, \"quoted\"\n\tline").arg(n),
                                   QStringLiteral("palabra %1").arg(n));
            // The entries are one second apart so they keep a definite order.
            e.time = QDateTime::currentDateTimeUtc().addSecs(n);
            e.favourite = n % 2 == 0;
            e.senses = {{QStringLiteral("noun"), {QStringLiteral("palabra"), QStringLiteral("vocablo")}}};
            store.add(e);
        }
        store.addToWordList(HistoryDirection::SpanishToEnglish, HistoryEngine::Offline,
                            QStringLiteral("casa"),
                            {QStringLiteral("noun"), {QStringLiteral("house"), QStringLiteral("home")}});
        for (const auto format : {HistoryFormats::ExportFormat::Csv, HistoryFormats::ExportFormat::Anki}) {
            // The outer optional shows that the callback ran; the inner one holds its problem, if
            // any.
            std::optional<std::optional<HistoryNotice>> written;
            store.exportTo(dir.path(format == HistoryFormats::ExportFormat::Csv ? QStringLiteral("list.csv")
                                                                                : QStringLiteral("list.txt")),
                           format, {QString(), std::nullopt, true}, nullptr,
                           [&](std::optional<HistoryNotice> problem) { written = problem; });
            ASSERT_TRUE(QTest::qWaitFor([&] { return written.has_value(); }, 20000));
            EXPECT_FALSE(*written);
        }
        std::optional<std::optional<HistoryNotice>> failed;
        // The missing folder is not created, so the export reports ExportFailed.
        store.exportTo(dir.path(QStringLiteral("no/such/folder/list.csv")), HistoryFormats::ExportFormat::Csv,
                       {}, nullptr, [&](std::optional<HistoryNotice> problem) { failed = problem; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return failed.has_value(); }, 20000));
        ASSERT_TRUE(*failed);
        EXPECT_EQ((*failed)->key, QLatin1String(HistoryMessages::ExportFailed));
    }
    for (const char* name : {"list.csv", "list.txt"}) {
        SCOPED_TRACE(name);
        TempHistory other;
        HistoryStore store(other.file());
        QSignalSpy changed(&store, &HistoryStore::changed);
        // The second import of the same file finds only duplicates.
        for (const int expected : {4, 0}) {
            std::optional<int> added;
            store.importFrom(dir.path(QString::fromLatin1(name)), nullptr,
                             [&](int n, std::optional<HistoryNotice> problem) {
                                 EXPECT_FALSE(problem);
                                 added = n;
                             });
            ASSERT_TRUE(QTest::qWaitFor([&] { return added.has_value(); }, 20000));
            EXPECT_EQ(*added, expected);
        }
        EXPECT_EQ(countOf(store), 4);
        // All four imported entries are favourites, as they were when exported.
        EXPECT_EQ(countOf(store, {QString(), std::nullopt, true}), 4);
        // Matches the three favourite word entries; the word-list entry has neither word.
        EXPECT_EQ(countOf(store, {QStringLiteral("quoted line"), std::nullopt, false}), 3);
        std::optional<HistoryHit> hit;
        bool answered = false;
        store.lookup(HistoryDirection::SpanishToEnglish, HistoryEngine::Offline, QStringLiteral("casa"),
                     nullptr, [&](std::optional<HistoryHit> h) { hit = h, answered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
        ASSERT_TRUE(hit);
        // The word-list entry keeps its senses through both export formats.
        EXPECT_EQ(hit->senses.value(0).alternatives,
                  (QStringList{QStringLiteral("house"), QStringLiteral("home")}));
        EXPECT_GE(changed.size(), 1);
    }
    TempHistory other;
    HistoryStore store(other.file());
    std::optional<HistoryNotice> problem;
    // Importing the database file itself is refused as unreadable.
    store.importFrom(dir.file(), nullptr, [&](int, std::optional<HistoryNotice> p) { problem = p; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return problem.has_value(); }, 20000));
    EXPECT_EQ(problem->key, QLatin1String(HistoryMessages::ImportUnreadable)) << "a database is no export";
}

TEST(HistoryStore, RetentionForgetsOldEntriesAtOpenAndWhenChanged) {
    TempHistory dir;
    fill(dir.file(), 500, QDateTime::currentDateTimeUtc().addDays(-20)); // one a second, 20 days ago
    {
        // Scoped so this connection is closed before the store opens the same file.
        HistoryDatabase db(dir.file());
        ASSERT_EQ(db.open().state, HistoryDatabase::State::Open);
        HistoryEntry old = entry(QStringLiteral("old"), QStringLiteral("viejo"));
        // This entry is older than both retention periods used below.
        old.time = QDateTime::currentDateTimeUtc().addDays(-100);
        ASSERT_TRUE(db.add(old).ok());
    }
    HistoryStore store(dir.file());
    store.setRetentionDays(90);
    // A 90-day limit removes the 100-day-old entry when the store opens the file, leaving the 500
    // filled ones.
    EXPECT_EQ(countOf(store), 500) << "pruned when the file is opened";
    QSignalSpy changed(&store, &HistoryStore::changed);
    // Ten days drops every filled entry except the 100 favourites, and the pruning sends one
    // changed signal.
    store.setRetentionDays(10);
    EXPECT_EQ(countOf(store), 100) << "the favourites are kept";
    EXPECT_EQ(changed.size(), 1);
    // Zero turns retention off, and pruned entries stay gone.
    store.setRetentionDays(0);
    EXPECT_EQ(countOf(store), 100);
}

// Each test gets its own temporary history folder; waitForPage gives a page 30 seconds to load.
class HistoryModelTest : public ::testing::Test {
protected:
    void waitForPage(HistoryModel& model) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model.loading(); }, 30000));
    }
    TempHistory dir;
};

// A hundred thousand rows check that the model loads the history page by page, newest first.
TEST_F(HistoryModelTest, PagesThroughAHundredThousandEntries) {
    fill(dir.file(), 100000);
    HistoryStore store(dir.file());
    HistoryModel model(&store);
    waitForPage(model);
    ASSERT_EQ(model.rowCount(), HistoryModel::PageSize) << "one page, not the whole history";
    EXPECT_EQ(model.columnCount(), HistoryModel::ColumnCount);
    // The newest filled entry comes first.
    EXPECT_TRUE(model.index(0, HistoryModel::SourceColumn)
                    .data()
                    .toString()
                    .startsWith(QLatin1String("entry 99999 ")));
    EXPECT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    // While a page is loading no other page can be requested, so repeated fetches cannot queue
    // duplicate pages.
    EXPECT_FALSE(model.canFetchMore({})) << "one page asked for at a time";
    waitForPage(model);
    ASSERT_EQ(model.rowCount(), 2 * HistoryModel::PageSize);
    // Times fall strictly, across the page boundary as well.
    for (int row = 1; row < model.rowCount(); ++row)
        ASSERT_LT(model.entryAt(row).time, model.entryAt(row - 1).time);

    // Changing the query empties the rows at once and then loads the first page of the new result.
    // The unaccented word finds sources spelt canción, and the direction filters too.
    model.setQuery({QStringLiteral("cancion"), HistoryDirection::SpanishToEnglish, false});
    EXPECT_EQ(model.rowCount(), 0);
    waitForPage(model);
    ASSERT_GT(model.rowCount(), 0);
    for (int row = 0; row < model.rowCount(); ++row) {
        const HistoryEntry& e = model.entryAt(row);
        ASSERT_TRUE(e.source.contains(QStringLiteral("canción")));
        ASSERT_EQ(e.direction, HistoryDirection::SpanishToEnglish);
    }
    // Fetching to the end must yield exactly the rows the store counts for the same query.
    while (model.canFetchMore({})) {
        model.fetchMore({});
        waitForPage(model);
    }
    EXPECT_EQ(model.rowCount(), countOf(store, model.query()));
}

TEST_F(HistoryModelTest, ShowsMarksRemovesAndUndoes) {
    fill(dir.file(), 10);
    HistoryStore store(dir.file());
    HistoryModel model(&store);
    waitForPage(model);
    ASSERT_EQ(model.rowCount(), 10);
    const QModelIndex favourite = model.index(1, HistoryModel::FavouriteColumn);
    // The favourite cell is checkable, and its check state is the stored favourite mark.
    EXPECT_TRUE(model.flags(favourite) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(model.index(0, HistoryModel::DirectionColumn).data().toString(),
              QStringLiteral("English → Spanish"));
    EXPECT_EQ(model.index(0, HistoryModel::EngineColumn).data().toString(), QStringLiteral("Web service"));
    EXPECT_EQ(model.index(0, HistoryModel::TimeColumn).data().toDateTime(), model.entryAt(0).time);
    EXPECT_EQ(model.headerData(HistoryModel::ResultColumn, Qt::Horizontal).toString(),
              QStringLiteral("Translation"));
    const qint64 favourites = countOf(store, {QString(), std::nullopt, true});
    ASSERT_EQ(favourite.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    ASSERT_TRUE(model.setData(favourite, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(favourite.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Checking the box writes the mark to the store.
    EXPECT_EQ(countOf(store, {QString(), std::nullopt, true}), favourites + 1);

    const qint64 removedId = model.entryAt(2).id;
    QSignalSpy undoable(&model, &HistoryModel::removalUndoable);
    // The repeated 2 and the row 99 beyond the end are ignored, so two rows go.
    model.removeEntries({2, 4, 2, 99});
    EXPECT_EQ(model.rowCount(), 8);
    // Undo becomes possible only after the store has done the removal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.canUndoRemove(); }, 20000));
    EXPECT_EQ(countOf(store), 8);
    model.undoRemove();
    EXPECT_FALSE(model.canUndoRemove());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 10 && !model.loading(); }, 20000));
    EXPECT_EQ(model.entryAt(2).id, removedId) << "back in its place";
    // removalUndoable fires once when undo becomes possible and once when it is used.
    EXPECT_EQ(undoable.size(), 2);

    // The model follows the store's changes: a new entry shows at the top, and clear empties the
    // model.
    store.add(entry(QStringLiteral("newest"), QStringLiteral("lo último")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 11 && !model.loading(); }, 20000));
    EXPECT_EQ(model.entryAt(0).source, QStringLiteral("newest")) << "the panel follows new entries";
    store.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 0 && !model.loading(); }, 20000));
}

} // namespace
