#pragma once

// What the history database's two source files share: error texts, bound values, the write
// transaction, the ids and the prepared statements.

#include "history/HistoryDatabase.h"
#include "history/HistoryFormats.h"

#include <QSqlError>
#include <QSqlQuery>

namespace HistorySql {

inline QString describe(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// Text as SQLite text: a null QString would be bound as NULL.
inline QString sqlText(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

inline qint64 msecs(const QDateTime& time) {
    return (time.isValid() ? time : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch();
}

// An entry's id is its time in milliseconds shifted left by IdShift, plus a number that tells
// apart entries of the same millisecond: ids follow time, so newest first is the primary key's
// order, and a search walks the full-text index in that order and stops at the page's end.
inline constexpr int IdShift = 16;

// The trigger that keeps the full-text index without the entries deleted (clear() drops it
// for a moment).
inline constexpr const char* RemovedTrigger = "CREATE TRIGGER entries_removed AFTER DELETE ON entries BEGIN "
                                              "INSERT INTO entries_fts(entries_fts, rowid, source, result) "
                                              "VALUES('delete', old.id, old.source, old.result); END";

// A write transaction that rolls back unless committed. It takes the write lock at once
// (BEGIN IMMEDIATE), waiting for other writers, so that a read within it never has to be upgraded.
class Transaction {
public:
    explicit Transaction(const QSqlDatabase& db) : m_query(db) {
        m_open = m_query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~Transaction() {
        if (m_open)
            m_query.exec(QStringLiteral("ROLLBACK"));
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool began() const { return m_open; }
    QString error() const { return describe(m_query.lastError()); }
    bool commit() {
        m_open = !m_query.exec(QStringLiteral("COMMIT"));
        return !m_open;
    }

private:
    QSqlQuery m_query;
    bool m_open = false;
};

} // namespace HistorySql

struct HistoryDatabase::Statements {
    explicit Statements(const QSqlDatabase& db) : insert(db), replace(db) {
        // The id: the first free one of the entry's millisecond.
        insert.prepare(QStringLiteral("INSERT INTO entries(time, direction, engine, fallback, favourite, "
                                      "source, result, senses, source_hash, id) "
                                      "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, coalesce((SELECT max(id) + 1 FROM "
                                      "entries WHERE id >= ? AND "
                                      "id < ? + %1), ?))")
                           .arg(qint64(1) << HistorySql::IdShift));
        replace.prepare(QStringLiteral("DELETE FROM entries WHERE id = ? AND favourite = 0"));
    }
    QSqlQuery insert;
    QSqlQuery replace;

    // Binds an entry's values but the id, in the insert's order.
    static void bind(QSqlQuery& q, const HistoryEntry& e, const QString& source) {
        q.addBindValue(HistorySql::msecs(e.time));
        q.addBindValue(int(e.direction));
        q.addBindValue(int(e.engine));
        q.addBindValue(e.fallback ? 1 : 0);
        q.addBindValue(e.favourite ? 1 : 0);
        q.addBindValue(HistorySql::sqlText(source));
        q.addBindValue(HistorySql::sqlText(e.result));
        q.addBindValue(HistorySql::sqlText(HistoryFormats::sensesToJson(e.senses)));
        q.addBindValue(HistoryFormats::sourceHash(source));
    }
    static qint64 firstId(const HistoryEntry& e) { return HistorySql::msecs(e.time) << HistorySql::IdShift; }
};
