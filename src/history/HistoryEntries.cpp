/*
 * Implements the entry operations of HistoryDatabase: storing, merging, listing, counting, looking
 * up, removing, restoring, favouriting, clearing and pruning entries. Listings, exports and counts
 * share one query builder: filterOf turns a HistoryQuery into a Filter, which picks the full-text
 * index or the entries table as the driving table and collects conditions and bound values in
 * placeholder order; rows come back through entryOf. Every public method first checks isOpen and
 * otherwise returns the notOpen message. The frequent insert and replace statements live in
 * m_statements, which clear() releases and prepares again around its VACUUM.
 */
#include "history/HistoryDatabase.h"

#include "history/HistorySql.h"

using namespace HistorySql;

namespace {

// entryOf reads these by position, so the order here (id, time, direction, engine, fallback,
// favourite, source, result, senses) must stay the same.
const QString Columns = QStringLiteral(
    "e.id, e.time, e.direction, e.engine, e.fallback, e.favourite, e.source, e.result, e.senses");
// One character more than HistoryListingLength is fetched, so cut can tell a text of exactly 2000
// characters (kept whole) from a longer one (2001 fetched, so it is cut and marked).
const QString ListingColumns = QStringLiteral("e.id, e.time, e.direction, e.engine, e.fallback, e.favourite, "
                                              "substr(e.source, 1, %1), substr(e.result, 1, %1), e.senses")
                                   .arg(HistoryListingLength + 1);

// Cuts a listed text to the listing's length, never inside a surrogate pair.
QString cut(QString text, bool* truncated) {
    // The flag is only ever set here, never cleared, so when source and result share one flag it
    // ends true if either text was cut.
    if (text.size() <= HistoryListingLength)
        return text;
    *truncated = true;
    // If the 2000th UTF-16 unit is a high surrogate, cutting at 2000 would keep half a pair; the
    // size drops to 1999 and the whole pair goes.
    qsizetype size = HistoryListingLength;
    if (text.at(size - 1).isHighSurrogate())
        --size;
    text.truncate(size);
    return text;
}

HistoryEntry entryOf(const QSqlQuery& q, bool listing) {
    HistoryEntry e;
    e.id = q.value(0).toLongLong();
    e.time = QDateTime::fromMSecsSinceEpoch(q.value(1).toLongLong(), Qt::UTC);
    // Any stored direction other than 1 reads as EnglishToSpanish, and the engine is clamped to
    // 0..2, so an unknown number never becomes an out-of-range enum.
    e.direction = HistoryDirection(q.value(2).toInt() == 1 ? 1 : 0);
    e.engine = HistoryEngine(qBound(0, q.value(3).toInt(), 2));
    e.fallback = q.value(4).toInt() != 0;
    e.favourite = q.value(5).toInt() != 0;
    e.source = q.value(6).toString();
    e.result = q.value(7).toString();
    e.senses = HistoryFormats::sensesFromJson(q.value(8).toString());
    if (listing) {
        e.source = cut(e.source, &e.truncated);
        e.result = cut(e.result, &e.truncated);
    }
    return e;
}

// The FROM and WHERE clauses of a query, and their bound values. A search drives from the
// full-text index, newest first; its direction and favourite filters are checked in the index of
// the flags (entries_flags), so that only the matches that pass read their entry's row.
struct Filter {
    // True only when the text gave a non-empty full-text match; the query then drives from
    // entries_fts.
    bool search = false;
    bool flags = false; // a direction or favourite filter
    QStringList conditions;
    QVariantList values;
    // `rows`: the entries' columns are read (a listing); else only counted.
    QString from(bool rows = true) const {
        // Without a search the table is aliased e, which is the prefix filterOf gives the filters
        // in that case.
        if (!search)
            return QStringLiteral(" FROM entries e");
        // CROSS JOIN keeps the index the outer loop: with the entries outside, SQLite would run the
        // full-text query once for each entry the other conditions let through.
        QString tables = QStringLiteral(" FROM entries_fts");
        if (flags)
            tables +=
                QLatin1String(" CROSS JOIN entries f INDEXED BY entries_flags ON f.id = entries_fts.rowid");
        // count() passes false, so a search with no flags counts straight from the full-text index
        // without reading any entry row.
        if (rows)
            tables += QLatin1String(" CROSS JOIN entries e ON e.id = entries_fts.rowid");
        return tables;
    }
    QString where() const {
        return conditions.isEmpty() ? QString()
                                    : QLatin1String(" WHERE ") + conditions.join(QLatin1String(" AND "));
    }
    QString order() const {
        // Ids follow time, so descending id or rowid is newest first.
        return search ? QStringLiteral(" ORDER BY entries_fts.rowid DESC")
                      : QStringLiteral(" ORDER BY e.id DESC");
    }
    void after(qint64 id) {
        // The cursor condition goes after the filters, so its value is appended after theirs and
        // the values stay in placeholder order.
        conditions.append(search ? QStringLiteral("entries_fts.rowid < ?") : QStringLiteral("e.id < ?"));
        values.append(id);
    }
};

Filter filterOf(const HistoryQuery& query) {
    Filter f;
    // A text of only spaces is no search: everything is listed.
    if (!query.text.trimmed().isEmpty()) {
        const QString match = HistoryFormats::ftsMatch(query.text);
        // A text that gives no usable match finds nothing (condition 0) rather than everything.
        if (match.isEmpty()) {
            f.conditions.append(QStringLiteral("0"));
        } else {
            f.search = true;
            f.conditions.append(QStringLiteral("entries_fts MATCH ?"));
            f.values.append(match);
        }
    }
    // Set without a search too, but from() uses it only when searching.
    f.flags = query.direction || query.favouritesOnly;
    // When searching, the filters are read from the entries_flags join (f); otherwise from the
    // entries row itself (e).
    const QLatin1String table = f.search ? QLatin1String("f.") : QLatin1String("e.");
    if (query.direction) {
        f.conditions.append(table + QLatin1String("direction = ?"));
        f.values.append(int(*query.direction));
    }
    // This condition binds no value, so it adds nothing to the values list.
    if (query.favouritesOnly)
        f.conditions.append(table + QLatin1String("favourite = 1"));
    return f;
}

} // namespace

HistoryOutcome<qint64> HistoryDatabase::add(const HistoryEntry& entry, qint64 replacing) {
    if (!isOpen())
        return {0, notOpen()};
    std::optional<Transaction> transaction;
    // Only a replacement opens its own transaction, so the deletion and the new row are committed
    // together; a plain add runs inside whatever transaction the caller (addAll, merge, restore)
    // has open.
    if (replacing > 0) {
        // The replacing entry takes a new id, of its own time, so that the order stays the time's.
        transaction.emplace(m_db);
        if (!transaction->began())
            return {0, transaction->error()};
        m_statements->replace.addBindValue(replacing);
        if (!m_statements->replace.exec())
            return {0, describe(m_statements->replace.lastError())};
    }
    // A copy, so the caller's entry keeps its invalid time.
    HistoryEntry stamped = entry;
    if (!stamped.time.isValid())
        stamped.time = QDateTime::currentDateTimeUtc();
    QSqlQuery& q = m_statements->insert;
    // The source is stored trimmed as the engines get it.
    Statements::bind(q, stamped, HistoryFormats::sourceText(entry.source));
    // The insert statement takes the stamped time's first id in three places; per the header's
    // scheme, an entry at millisecond 1000 gets an id from 1000 << 16 = 65,536,000 upward.
    for (int i = 0; i < 3; ++i)
        q.addBindValue(Statements::firstId(stamped));
    if (!q.exec())
        return {0, describe(q.lastError())};
    // The id the insert actually chose, which may be above firstId when that millisecond already
    // holds entries.
    const qint64 id = q.lastInsertId().toLongLong();
    if (transaction && !transaction->commit())
        return {0, transaction->error()};
    return {id, {}};
}

HistoryOutcome<int> HistoryDatabase::addAll(const QList<HistoryEntry>& entries) {
    if (!isOpen())
        return {0, notOpen()};
    Transaction transaction(m_db);
    if (!transaction.began())
        return {{}, transaction.error()};
    int added = 0;
    // Each entry goes through add without replacing, so all rows share this one transaction; the
    // first failure returns 0 without reaching the commit.
    for (const HistoryEntry& entry : entries) {
        const HistoryOutcome<qint64> one = add(entry);
        if (!one.ok())
            return {0, one.error};
        ++added;
    }
    if (!transaction.commit())
        return {0, transaction.error()};
    return {added, {}};
}

HistoryOutcome<int> HistoryDatabase::merge(const QList<HistoryEntry>& entries) {
    if (!isOpen())
        return {0, notOpen()};
    Transaction transaction(m_db);
    if (!transaction.began())
        return {{}, transaction.error()};
    QSqlQuery find(m_db);
    // The hash condition lets the source index narrow the rows, and the text comparisons keep two
    // sources of the same hash apart.
    find.prepare(QStringLiteral("SELECT id, favourite FROM entries WHERE source_hash = ? AND direction = ? "
                                "AND source = ? AND result = ? LIMIT 1"));
    QSqlQuery favour(m_db);
    favour.prepare(QStringLiteral("UPDATE entries SET favourite = 1 WHERE id = ?"));
    int added = 0;
    const QDateTime importTime = QDateTime::currentDateTimeUtc();
    for (const HistoryEntry& entry : entries) {
        const QString source = HistoryFormats::sourceText(entry.source);
        find.addBindValue(HistoryFormats::sourceHash(source));
        find.addBindValue(int(entry.direction));
        find.addBindValue(source);
        find.addBindValue(entry.result);
        if (!find.exec())
            return {0, describe(find.lastError())};
        if (find.next()) {
            // A merge can only make an entry a favourite, never take the mark away.
            if (entry.favourite && find.value(1).toInt() == 0) {
                favour.addBindValue(find.value(0));
                if (!favour.exec())
                    return {0, describe(favour.lastError())};
            }
            // A match already there is not counted as new.
            continue;
        }
        // The finished lookup releases its result before add writes to the same table.
        find.finish();
        // Entries without a time (a word list) are stored a millisecond apart, in the file's order
        // (newest first).
        HistoryEntry stamped = entry;
        if (!stamped.time.isValid())
            stamped.time = importTime.addMSecs(-qint64(added));
        const HistoryOutcome<qint64> one = add(stamped);
        if (!one.ok())
            return {0, one.error};
        ++added;
    }
    if (!transaction.commit())
        return {0, transaction.error()};
    return {added, {}};
}

HistoryOutcome<HistoryPage> HistoryDatabase::page(const HistoryQuery& query, HistoryCursor cursor,
                                                  int limit) {
    if (!isOpen())
        return {{}, notOpen()};
    Filter f = filterOf(query);
    if (!cursor.atStart())
        f.after(cursor.id);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QLatin1String("SELECT ") + ListingColumns + f.from() + f.where() + f.order() +
              QLatin1String(" LIMIT ?"));
    for (const QVariant& value : std::as_const(f.values))
        q.addBindValue(value);
    // One row more than asked for: with limit 50, 51 are fetched, and a 51st row only sets more
    // and is dropped.
    q.addBindValue(limit + 1);
    if (!q.exec())
        return {{}, describe(q.lastError())};
    HistoryPage page;
    while (q.next()) {
        // With limit 0, the first row found sets more and no entry is kept.
        if (page.entries.size() == limit) {
            page.more = true;
            break;
        }
        page.entries.append(entryOf(q, true));
    }
    // An empty page leaves next at its default, which is the start.
    if (!page.entries.isEmpty())
        page.next = {page.entries.last().id};
    return {page, {}};
}

HistoryOutcome<QList<HistoryEntry>> HistoryDatabase::entries(const HistoryQuery& query) {
    if (!isOpen())
        return {{}, notOpen()};
    const Filter f = filterOf(query);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // No LIMIT and no cut: every match, whole, as an export needs.
    q.prepare(QLatin1String("SELECT ") + Columns + f.from() + f.where() + f.order());
    for (const QVariant& value : f.values)
        q.addBindValue(value);
    if (!q.exec())
        return {{}, describe(q.lastError())};
    QList<HistoryEntry> list;
    while (q.next())
        list.append(entryOf(q, false));
    return {list, {}};
}

HistoryOutcome<qint64> HistoryDatabase::count(const HistoryQuery& query) {
    if (!isOpen())
        return {0, notOpen()};
    const Filter f = filterOf(query);
    QSqlQuery q(m_db);
    // count(*) always gives one row, so a false next() here means the query failed.
    q.prepare(QLatin1String("SELECT count(*)") + f.from(false) + f.where());
    for (const QVariant& value : f.values)
        q.addBindValue(value);
    if (!q.exec() || !q.next())
        return {0, describe(q.lastError())};
    return {q.value(0).toLongLong(), {}};
}

HistoryOutcome<std::optional<HistoryEntry>> HistoryDatabase::entry(qint64 id) {
    if (!isOpen())
        return {{}, notOpen()};
    QSqlQuery q(m_db);
    q.prepare(QLatin1String("SELECT ") + Columns + QLatin1String(" FROM entries e WHERE e.id = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return {{}, describe(q.lastError())};
    if (!q.next())
        return {std::nullopt, {}};
    return {entryOf(q, false), {}};
}

HistoryOutcome<std::optional<HistoryHit>>
HistoryDatabase::lookup(HistoryDirection direction, HistoryEngine engine, const QString& source) {
    if (!isOpen())
        return {{}, notOpen()};
    const QString text = HistoryFormats::sourceText(source);
    QSqlQuery q(m_db);
    // The CASE counts a fallback row as the offline engine's (1), so asking for Offline finds
    // fallback answers, and a fallback row never answers for Web or Libre.
    q.prepare(
        QStringLiteral("SELECT id, result, senses, time FROM entries WHERE source_hash = ? AND direction = ? "
                       "AND (CASE WHEN fallback = 1 THEN 1 ELSE engine END) = ? AND source = ? "
                       "ORDER BY id DESC LIMIT 1"));
    q.addBindValue(HistoryFormats::sourceHash(text));
    q.addBindValue(int(direction));
    q.addBindValue(int(engine));
    q.addBindValue(text);
    if (!q.exec())
        return {{}, describe(q.lastError())};
    if (!q.next())
        return {std::nullopt, {}};
    return {HistoryHit{q.value(0).toLongLong(), q.value(1).toString(),
                       HistoryFormats::sensesFromJson(q.value(2).toString()),
                       QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong(), Qt::UTC)},
            {}};
}

HistoryOutcome<QList<HistoryEntry>> HistoryDatabase::remove(const QList<qint64>& ids) {
    if (!isOpen())
        return {{}, notOpen()};
    Transaction transaction(m_db);
    if (!transaction.began())
        return {{}, transaction.error()};
    QList<HistoryEntry> removed;
    QSqlQuery erase(m_db);
    erase.prepare(QStringLiteral("DELETE FROM entries WHERE id = ?"));
    for (const qint64 id : ids) {
        // Each entry is read whole before deletion so it can be given back for restore; an id not
        // found is skipped and left out of the result.
        const auto one = entry(id);
        if (!one.ok())
            return {{}, one.error};
        if (!one.value)
            continue;
        erase.addBindValue(id);
        if (!erase.exec())
            return {{}, describe(erase.lastError())};
        removed.append(*one.value);
    }
    if (!transaction.commit())
        return {{}, transaction.error()};
    return {removed, {}};
}

HistoryOutcome<int> HistoryDatabase::restore(const QList<HistoryEntry>& entries) {
    if (!isOpen())
        return {0, notOpen()};
    Transaction transaction(m_db);
    if (!transaction.began())
        return {{}, transaction.error()};
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("INSERT OR IGNORE INTO entries(time, direction, engine, fallback, favourite, "
                       "source, result, senses, source_hash, id) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery exists(m_db);
    // The id and both texts must match, so an entry that came back already is skipped, while a
    // different entry that took the id meanwhile does not count as it.
    exists.prepare(QStringLiteral("SELECT 1 FROM entries WHERE id = ? AND source = ? AND result = ?"));
    int restored = 0;
    for (const HistoryEntry& e : entries) {
        exists.addBindValue(e.id);
        exists.addBindValue(sqlText(e.source));
        exists.addBindValue(sqlText(e.result));
        if (!exists.exec())
            return {0, describe(exists.lastError())};
        if (exists.next())
            continue; // restored already
        Statements::bind(q, e, e.source);
        // An entry without an id binds NULL, so SQLite chooses the id.
        q.addBindValue(e.id > 0 ? QVariant(e.id) : QVariant());
        if (!q.exec())
            return {0, describe(q.lastError())};
        // Its id taken meanwhile (an entry of the same millisecond): it comes back with another.
        if (q.numRowsAffected() == 0 && !add(e).ok())
            return {0, describe(m_db.lastError())};
        ++restored;
    }
    if (!transaction.commit())
        return {0, transaction.error()};
    return {restored, {}};
}

HistoryOutcome<bool> HistoryDatabase::setFavourite(qint64 id, bool favourite) {
    if (!isOpen())
        return {false, notOpen()};
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE entries SET favourite = ? WHERE id = ?"));
    q.addBindValue(favourite ? 1 : 0);
    q.addBindValue(id);
    if (!q.exec())
        return {false, describe(q.lastError())};
    // True when an entry with the id exists; SQLite counts the matched row even when the flag
    // already had that value.
    return {q.numRowsAffected() == 1, {}};
}

HistoryOutcome<int> HistoryDatabase::clear() {
    if (!isOpen())
        return {0, notOpen()};
    int cleared = 0;
    {
        // The whole index is emptied at once rather than row by row through the trigger.
        Transaction transaction(m_db);
        if (!transaction.began())
            return {{}, transaction.error()};
        QSqlQuery q(m_db);
        // Only the first statement returns a row, so cleared takes its count; the delete trigger
        // is dropped before the DELETE and made again after the full-text index is emptied with
        // delete-all.
        const QString statements[] = {
            QStringLiteral("SELECT count(*) FROM entries"),
            QStringLiteral("DROP TRIGGER entries_removed"),
            QStringLiteral("DELETE FROM entries"),
            QStringLiteral("INSERT INTO entries_fts(entries_fts) VALUES('delete-all')"),
            QString::fromLatin1(RemovedTrigger),
        };
        for (const QString& statement : statements) {
            if (!q.exec(statement))
                return {0, describe(q.lastError())};
            if (q.next())
                cleared = q.value(0).toInt();
        }
        if (!transaction.commit())
            return {0, transaction.error()};
    }
    // The deleted texts would otherwise stay in the file's free pages and in the journal.
    m_statements.reset();
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("VACUUM"));
    // The truncating checkpoint empties the WAL file, where copies of the deleted pages would
    // otherwise stay.
    q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    m_statements = std::make_unique<Statements>(m_db);
    return {cleared, {}};
}

HistoryOutcome<int> HistoryDatabase::prune(const QDateTime& cutoff) {
    if (!isOpen())
        return {0, notOpen()};
    // An invalid cutoff deletes nothing.
    if (!cutoff.isValid())
        return {0, {}};
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM entries WHERE id < ? AND favourite = 0"));
    // The first id of the cutoff's millisecond: with the 16-bit shift, a cutoff at 1000 ms gives
    // 65,536,000, so every id below it is an entry from before that millisecond.
    q.addBindValue(cutoff.toMSecsSinceEpoch() << IdShift);
    if (!q.exec())
        return {0, describe(q.lastError())};
    return {q.numRowsAffected(), {}};
}
