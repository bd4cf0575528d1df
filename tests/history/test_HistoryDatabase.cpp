// The history database's rules: answers from history, search, pages, removal and its undo, the
// typing run, favourites, retention, merging and clearing, on a real SQLite file per test.

#include "HistoryTestSupport.h"

#include "support/QStringPrinter.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using namespace HistoryTest;

// Each test gets its own temporary folder and a database opened on a real file in it. dir is
// declared before db, so it is built first and dir.file() names a live folder when db is
// constructed.
class HistoryDatabaseTest : public ::testing::Test {
protected:
    // An assertion here stops the test before its body runs when the file cannot be opened.
    void SetUp() override { ASSERT_EQ(db.open().state, HistoryDatabase::State::Open); }

    // Returns the id of the stored entry. On failure the expectation records the error and the
    // returned value is whatever the outcome holds.
    qint64 add(const HistoryEntry& e, qint64 replacing = 0) {
        const HistoryOutcome<qint64> added = db.add(e, replacing);
        EXPECT_TRUE(added.ok()) << added.error.toStdString();
        return added.value;
    }
    qint64 count(const QString& text, std::optional<HistoryDirection> direction = std::nullopt,
                 bool favourites = false) {
        const HistoryOutcome<qint64> n = db.count({text, direction, favourites});
        EXPECT_TRUE(n.ok()) << text.toStdString() << ": " << n.error.toStdString();
        return n.value;
    }
    // Reduces a lookup to its result text, so a row can compare against nullopt when history has
    // no answer.
    std::optional<QString> answer(HistoryDirection direction, HistoryEngine engine, const QString& source) {
        const auto hit = db.lookup(direction, engine, source);
        EXPECT_TRUE(hit.ok());
        return hit.value ? std::optional<QString>(hit.value->result) : std::nullopt;
    }

    TempHistory dir;
    HistoryDatabase db{dir.file()};
};

TEST_F(HistoryDatabaseTest, AnswersOnlyTheSameTextDirectionAndEngine) {
    using D = HistoryDirection;
    using E = HistoryEngine;
    add(entry(QStringLiteral("house"), QStringLiteral("casa (web)")));
    add(entry(QStringLiteral("house"), QStringLiteral("casa (fallback)"), D::EnglishToSpanish, E::Web, true));
    add(entry(QStringLiteral("house"), QStringLiteral("casa (libre)"), D::EnglishToSpanish, E::Libre));
    add(entry(QStringLiteral("casa"), QStringLiteral("house (offline)"), D::SpanishToEnglish, E::Offline));
    // The rows show that a lookup needs the same trimmed text, case and whole wording, the same
    // direction and the same engine. An entry marked fallback was stored under Web, yet it answers
    // an Offline lookup, while the Web lookup still gets the plain Web result.
    const struct {
        D direction;
        E engine;
        const char* source;
        const char* result; // nullptr: none
    } rows[] = {
        {D::EnglishToSpanish, E::Web, "house", "casa (web)"},
        {D::EnglishToSpanish, E::Web, " \t house\r\n", "casa (web)"},  // trimmed as the engines get it
        {D::EnglishToSpanish, E::Offline, "house", "casa (fallback)"}, // a fallback result is offline's
        {D::EnglishToSpanish, E::Libre, "house", "casa (libre)"},
        {D::SpanishToEnglish, E::Web, "house", nullptr},
        {D::EnglishToSpanish, E::Web, "House", nullptr},
        {D::EnglishToSpanish, E::Web, "hous", nullptr},
        {D::EnglishToSpanish, E::Web, "house house", nullptr},
        {D::SpanishToEnglish, E::Offline, "casa", "house (offline)"},
        {D::SpanishToEnglish, E::Web, "casa", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.source);
        const auto found = answer(row.direction, row.engine, QString::fromUtf8(row.source));
        EXPECT_EQ(found, row.result ? std::optional<QString>(QString::fromUtf8(row.result)) : std::nullopt);
    }
    // A second entry for the same key, 60 s newer, must win. The check on its senses and its time
    // to the millisecond shows that the whole newer entry comes back, not only its result.
    HistoryEntry newer = entry(QStringLiteral("house"), QStringLiteral("casa (newer)"));
    newer.time = QDateTime::currentDateTimeUtc().addSecs(60);
    newer.senses = {{QStringLiteral("noun"), {QStringLiteral("casa"), QStringLiteral("hogar")}}};
    add(newer);
    const auto hit = db.lookup(D::EnglishToSpanish, E::Web, QStringLiteral("house")).value;
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->result, QStringLiteral("casa (newer)"));
    EXPECT_EQ(hit->senses, newer.senses);
    EXPECT_EQ(hit->time.toMSecsSinceEpoch(), newer.time.toMSecsSinceEpoch());
}

TEST_F(HistoryDatabaseTest, SearchFindsWordsAndPrefixesWithAccentsFolded) {
    add(entry(QStringLiteral("una canción triste"), QStringLiteral("a sad song")));
    add(entry(QStringLiteral("el Niño pequeño"), QStringLiteral("the little boy")));
    add(entry(QStringLiteral("la casa verde"), QStringLiteral("the green house"),
              HistoryDirection::SpanishToEnglish));
    add(entry(QStringLiteral("CASAS"), QStringLiteral("houses"), HistoryDirection::SpanishToEnglish));
    // Search folds case and accents, matches word prefixes in any order, and needs every word to
    // match. For example, "cas" hits "la casa verde" and "CASAS" (2), and "hous" hits the results
    // "the green house" and "houses", so results are searched too. Empty or blank text matches all
    // 4 entries, but punctuation alone ("-- ** ((") matches none.
    const struct {
        const char* text;
        int found;
    } rows[] = {
        {"cancion", 1}, {"CANCIÓN", 1},    {"canci", 1},      {"nino", 1},     {"pequeno nino", 1},
        {"cas", 2},     {"casa", 2},       {"casa verde", 1}, {"verde la", 1}, {"green", 1},
        {"hous", 2},    {"sad song", 1},   {"song sad", 1},   {"xyz", 0},      {"", 4},
        {"  ", 4},      {"triste xyz", 0}, {"-- ** ((", 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(count(QString::fromUtf8(row.text)), row.found) << row.text;
    // Both entries that "cas" finds are SpanishToEnglish, so that filter keeps 2 and the other
    // direction leaves 0.
    EXPECT_EQ(count(QStringLiteral("cas"), HistoryDirection::SpanishToEnglish), 2);
    EXPECT_EQ(count(QStringLiteral("cas"), HistoryDirection::EnglishToSpanish), 0);
}

TEST_F(HistoryDatabaseTest, NastyQueriesNeverFail) {
    add(entry(QStringLiteral("near the river (said he) \"quoted\""), QStringLiteral("cerca del río")));
    // Search-syntax characters, SQL text, NUL, an emoji, a lone combining mark and a
    // 10000-character word. page, count and entries must all return ok for every one of them.
    const QStringList nasty = {
        QStringLiteral("\""),
        QStringLiteral("\"\""),
        QStringLiteral("'"),
        QStringLiteral("*"),
        QStringLiteral("**"),
        QStringLiteral("("),
        QStringLiteral(")"),
        QStringLiteral("((river"),
        QStringLiteral("river)"),
        QStringLiteral("NEAR"),
        QStringLiteral("NEAR("),
        QStringLiteral("NEAR(river the, 2)"),
        QStringLiteral("river NEAR the"),
        QStringLiteral("AND"),
        QStringLiteral("OR"),
        QStringLiteral("NOT"),
        QStringLiteral("river OR"),
        QStringLiteral("-river"),
        QStringLiteral("^river"),
        QStringLiteral("+"),
        QStringLiteral("source:river"),
        QStringLiteral("{source result}: river"),
        QStringLiteral("ri\"ver*x"),
        QStringLiteral("\\"),
        QStringLiteral("%"),
        QStringLiteral("_"),
        QStringLiteral("';DROP TABLE entries;--"),
        QStringLiteral("\"); DROP TABLE entries; --"),
        QString(QChar(0)),
        QStringLiteral("a") + QChar(0) + u'b',
        QStringLiteral("😀"),
        QStringLiteral("\u0301"),
        QString(10000, u'x') + QStringLiteral(" river"),
        QStringLiteral("quoted\""),
        QStringLiteral("\"quoted"),
        QStringLiteral("río"),
        QStringLiteral("rio"),
    };
    for (const QString& text : nasty) {
        SCOPED_TRACE(text.left(40).toStdString());
        const auto page = db.page({text, std::nullopt, false}, {}, 50);
        EXPECT_TRUE(page.ok()) << page.error.toStdString();
        EXPECT_TRUE(db.count({text, std::nullopt, false}).ok());
        EXPECT_TRUE(db.entries({text, std::nullopt, false}).ok());
    }
    // The stray quote does not keep the word "quoted" from matching the one entry.
    EXPECT_EQ(count(QStringLiteral("\"quoted")), 1);
    // Read as words, the query needs "near", "river", "the" and "2". The entry has the first three
    // but no "2", so it finds nothing.
    EXPECT_EQ(count(QStringLiteral("NEAR(river the, 2)")), 0) << "operators are words, not syntax";
    EXPECT_EQ(count(QStringLiteral("rio")), 1);
    // Empty text counts every entry. Finding 1 shows that the DROP TABLE strings did nothing.
    EXPECT_EQ(count(QString()), 1) << "the table is still there";
}

TEST_F(HistoryDatabaseTest, PagesFollowEachOtherNewestFirst) {
    fill(dir.file(), 1000);
    HistoryDatabase& reopened = db;
    // Expected totals from fill(1000). SpanishToEnglish is n % 3 == 2, that is n = 2, 5, …, 998,
    // which gives 333. Favourites are n % 5 == 4, which gives 200. A total of -1 means the row is
    // checked only against expected().
    const struct {
        HistoryQuery query;
        int total;
    } rows[] = {
        {{}, 1000},
        {{QString(), HistoryDirection::SpanishToEnglish, false}, 333},
        {{QString(), std::nullopt, true}, 200},
        {{QStringLiteral("cancion"), std::nullopt, false}, -1},
        // A search with filters, which are checked in the index of the flags.
        {{QStringLiteral("cancion"), HistoryDirection::SpanishToEnglish, false}, -1},
        {{QStringLiteral("cancion"), std::nullopt, true}, -1},
        {{QStringLiteral("cancion"), HistoryDirection::SpanishToEnglish, true}, -1},
    };
    // What fill() made that a query finds.
    const auto expected = [](const HistoryQuery& query) {
        int found = 0;
        for (int n = 0; n < 1000; ++n) {
            // "canción" is words[1], so an entry holds it when its first word index n % 9 or its
            // second index n / 9 % 9 is 1.
            const bool word = query.text.isEmpty() || n % 9 == 1 || n / 9 % 9 == 1;
            const bool direction =
                !query.direction || (*query.direction == HistoryDirection::SpanishToEnglish) == (n % 3 == 2);
            const bool favourite = !query.favouritesOnly || n % 5 == 4;
            found += word && direction && favourite;
        }
        return found;
    };
    for (const auto& row : rows) {
        QList<HistoryEntry> all;
        HistoryCursor cursor;
        // The loop starts from a default cursor and feeds each page's next cursor into the
        // following call. 1000 entries at 150 a page take 7 pages, so the limit of 20 only catches
        // a cursor that never ends.
        for (int pages = 0;; ++pages) {
            ASSERT_LT(pages, 20);
            const auto page = reopened.page(row.query, cursor, 150);
            ASSERT_TRUE(page.ok()) << page.error.toStdString();
            all += page.value.entries;
            cursor = page.value.next;
            if (!page.value.more)
                break;
        }
        // The pages together must match count(), and the strictly falling times checked below show
        // that no entry is repeated or skipped across page boundaries.
        EXPECT_EQ(all.size(), reopened.count(row.query).value);
        EXPECT_EQ(all.size(), expected(row.query)) << row.query.text.toStdString();
        if (row.total >= 0) {
            EXPECT_EQ(all.size(), row.total);
        }
        for (const HistoryEntry& e : std::as_const(all)) {
            EXPECT_TRUE(!row.query.direction || e.direction == *row.query.direction);
            EXPECT_TRUE(!row.query.favouritesOnly || e.favourite);
        }
        // fill() spaces entries a second apart, so equal times cannot occur and strict order is
        // the right test.
        for (qsizetype i = 1; i < all.size(); ++i)
            ASSERT_GT(all.at(i - 1).time, all.at(i).time) << "newest first, each once";
    }
}

TEST_F(HistoryDatabaseTest, ListingsCutLongTextsWhichTheEntryHasWhole) {
    // HistoryListingLength - 1 characters and then an emoji of two UTF-16 units. A cut at
    // HistoryListingLength would fall between the emoji's halves, so the listing must end before
    // it.
    const QString longText =
        QString(HistoryListingLength - 1, u'a') + QStringLiteral("😀") + QStringLiteral("tail");
    const qint64 id = add(entry(longText, QStringLiteral("short")));
    const auto page = db.page({}, {}, 10).value;
    ASSERT_EQ(page.entries.size(), 1);
    EXPECT_TRUE(page.entries.first().truncated);
    EXPECT_LE(page.entries.first().source.size(), HistoryListingLength);
    EXPECT_FALSE(page.entries.first().source.back().isHighSurrogate()) << "never half a character";
    // The listing is cut, but fetching the single entry returns the whole text and clears
    // truncated.
    EXPECT_EQ(db.entry(id).value->source, longText);
    EXPECT_FALSE(db.entry(id).value->truncated);
}

TEST_F(HistoryDatabaseTest, RemovedEntriesComeBackWithTheirIds) {
    const qint64 a = add(entry(QStringLiteral("alpha"), QStringLiteral("alfa")));
    const qint64 b = add(entry(QStringLiteral("beta"), QStringLiteral("beta")));
    const qint64 c = add(entry(QStringLiteral("gamma"), QStringLiteral("gama")));
    ASSERT_TRUE(db.setFavourite(b, true).value);
    // The unknown id 12345 is ignored. The two entries removed come back in the order they were
    // given, with their favourite flag.
    const auto removed = db.remove({a, b, 12345});
    ASSERT_TRUE(removed.ok());
    ASSERT_EQ(removed.value.size(), 2);
    EXPECT_EQ(count(QString()), 1);
    EXPECT_EQ(count(QStringLiteral("alpha")), 0) << "gone from the search too";
    const qint64 d = add(entry(QStringLiteral("delta"), QStringLiteral("delta")));
    // A new entry gets an id above c even though a and b were freed, which leaves those ids free
    // for restore.
    EXPECT_GT(d, c) << "ids are never used again";
    ASSERT_EQ(db.restore(removed.value).value, 2);
    EXPECT_EQ(db.entry(a).value, removed.value.at(0));
    EXPECT_EQ(db.entry(b).value, removed.value.at(1));
    EXPECT_TRUE(db.entry(b).value->favourite);
    EXPECT_EQ(count(QStringLiteral("alpha")), 1);
    // The entries are already back under their ids, so restore skips them and reports 0.
    EXPECT_EQ(db.restore(removed.value).value, 0) << "restoring twice adds nothing";
}

TEST_F(HistoryDatabaseTest, ATypingRunReplacesItsEntryUnlessItIsAFavourite) {
    const qint64 typed = add(entry(QStringLiteral("hel"), QStringLiteral("hel")));
    HistoryEntry later = entry(QStringLiteral("hello"), QStringLiteral("hola"));
    later.time = QDateTime::currentDateTimeUtc().addSecs(5);
    // Passing the id of "hel" replaces it. The search for "hel" below still finds 1 entry, because
    // it prefix-matches "hello", but a lookup of the exact text "hel" no longer has an answer.
    const qint64 first = add(later, typed);
    EXPECT_GT(first, typed) << "the replacing entry takes the place of its time";
    EXPECT_FALSE(db.entry(typed).value);
    EXPECT_EQ(count(QString()), 1);
    EXPECT_EQ(count(QStringLiteral("hel")), 1);
    EXPECT_EQ(count(QStringLiteral("hola")), 1);
    EXPECT_EQ(answer(HistoryDirection::EnglishToSpanish, HistoryEngine::Web, QStringLiteral("hel")),
              std::nullopt);
    // Once first is a favourite, replacing it leaves it in place and stores the new text as a
    // separate entry.
    ASSERT_TRUE(db.setFavourite(first, true).value);
    const qint64 second = add(entry(QStringLiteral("hello world"), QStringLiteral("hola mundo")), first);
    EXPECT_NE(second, first);
    EXPECT_EQ(db.entry(first).value->source, QStringLiteral("hello")) << "a favourite stays as it was";
    EXPECT_NE(add(entry(QStringLiteral("x"), QStringLiteral("y")), 99999), 99999)
        << "a gone entry is added anew";
}

TEST_F(HistoryDatabaseTest, PruneForgetsOldEntriesButKeepsFavourites) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Five ages, each stored once plain and once as a favourite: 10 entries.
    for (const int days : {1, 29, 31, 100, 400}) {
        HistoryEntry e = entry(QStringLiteral("%1 days").arg(days), QStringLiteral("x"));
        e.time = now.addDays(-days);
        add(e);
        e.favourite = true;
        e.source += QStringLiteral(" favourite");
        add(e);
    }
    EXPECT_EQ(db.prune({}).value, 0) << "never";
    // With a cutoff 365 days back, only the plain 400-day entry goes (1). With a cutoff 30 days
    // back, the plain 31- and 100-day entries go (2). That leaves the plain 1- and 29-day entries
    // and all 5 favourites (7). "100" then finds only the favourite.
    EXPECT_EQ(db.prune(now.addDays(-365)).value, 1);
    EXPECT_EQ(db.prune(now.addDays(-30)).value, 2);
    EXPECT_EQ(count(QString()), 7);
    EXPECT_EQ(count(QString(), std::nullopt, true), 5);
    EXPECT_EQ(count(QStringLiteral("100")), 1);
}

TEST_F(HistoryDatabaseTest, MergeAddsOnlyWhatIsNotThere) {
    add(entry(QStringLiteral("house"), QStringLiteral("casa")));
    HistoryEntry again = entry(QStringLiteral("house"), QStringLiteral("casa"));
    again.favourite = true;
    const QList<HistoryEntry> incoming = {
        again, entry(QStringLiteral("house"), QStringLiteral("hogar")),
        entry(QStringLiteral("house"), QStringLiteral("casa"), HistoryDirection::SpanishToEnglish),
        entry(QStringLiteral("dog"), QStringLiteral("perro"))};
    // "again" matches the stored house/casa entry, so it is not added, but its favourite flag is
    // set on that entry. The other three differ in result, direction or text, so 3 are added.
    EXPECT_EQ(db.merge(incoming).value, 3);
    EXPECT_EQ(db.merge(incoming).value, 0) << "a second import adds nothing";
    EXPECT_EQ(count(QString()), 4);
    EXPECT_EQ(count(QString(), std::nullopt, true), 1) << "the imported favourite marks the entry there";
}

TEST_F(HistoryDatabaseTest, ClearLeavesNothingOfTheEntriesInTheFile) {
    add(entry(QStringLiteral("zanzibarsecret"), QStringLiteral("quetzalsecreto")));
    ASSERT_EQ(db.clear().value, 1);
    EXPECT_EQ(count(QString()), 0);
    EXPECT_EQ(count(QStringLiteral("zanzibarsecret")), 0);
    // Every file in the data folder, hidden ones included, is read raw, to show that no copy of
    // the cleared text remains anywhere in it.
    for (const QString& name : dir.files()) {
        QFile file(dir.folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains("zanzibarsecret") || bytes.contains("quetzalsecreto"))
            << name.toStdString();
    }
    add(entry(QStringLiteral("after"), QStringLiteral("después")));
    EXPECT_EQ(count(QStringLiteral("after")), 1) << "search works after a clear";
}

TEST_F(HistoryDatabaseTest, KeepsAnyTextExactly) {
    // NUL characters, an emoji, a direction override with Arabic, Chinese, a combining accent, SQL
    // text and the replacement character. Each must come back unchanged in source, result and
    // senses, and be found by an exact lookup.
    const QStringList texts = {QStringLiteral("nul") + QChar(0) + QStringLiteral("inside") + QChar(0) + u'.',
                               QStringLiteral("😀 \u202e\u0645\u0631\u062d\u0628\u0627 中文 e\u0301"),
                               QStringLiteral("'; DROP TABLE entries; --"), QString(QChar(0xfffd))};
    for (const QString& text : texts) {
        HistoryEntry e = entry(text, text + QStringLiteral(" →"));
        e.senses = {{text, {text}}};
        const qint64 id = add(e);
        const auto back = db.entry(id).value;
        ASSERT_TRUE(back);
        EXPECT_EQ(back->source, text);
        EXPECT_EQ(back->result, text + QStringLiteral(" →"));
        EXPECT_EQ(back->senses, e.senses);
        EXPECT_EQ(answer(HistoryDirection::EnglishToSpanish, HistoryEngine::Web, text),
                  text + QStringLiteral(" →"));
    }
}

} // namespace
