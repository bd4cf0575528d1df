#pragma once

#include "history/HistoryEntry.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

// A value or what went wrong (the database's own words; empty when it went well).
template <class T> struct HistoryOutcome {
    T value{};
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The history file: one SQLite connection (Qt SQL's QSQLITE driver) in WAL mode, with a schema
// version (PRAGMA user_version) and FTS5 full-text search over source and result.
//
// Synchronous, and usable only on the thread that opened it: HistoryStore runs one on a worker
// thread for the windows; a program without windows (a QCoreApplication) may use one directly.
// Several connections, in this process or in others, may write the same file at once: each waits
// up to five seconds for the others' writes (busy_timeout), and a process killed during a write
// leaves the last committed state (SQLite's journal). SQL texts are fixed; every value is bound.
class HistoryDatabase {
public:
    static constexpr int SchemaVersion = 2;

    enum class State {
        Closed,      // not opened yet
        Open,        // ready
        Absent,      // no file, and open() was asked not to make one
        Newer,       // made by a newer schema: left untouched, nothing read or written
        Unavailable, // cannot be opened, and could not be set aside
    };
    struct OpenResult {
        State state = State::Closed;
        std::optional<HistoryNotice> notice; // what the user is to be told
    };

    explicit HistoryDatabase(QString path);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    // Opens the file, made (with its folder, owner only) when missing if `create`. A file that is
    // not a database, is damaged or cannot be written is set aside as
    // "<file>.broken-<yyyyMMdd-HHmmss>" (its journal beside it) and a new one made. Migrates an
    // older schema. Opening an open database does nothing.
    OpenResult open(bool create = true);
    State state() const { return m_state; }
    bool isOpen() const { return m_state == State::Open; }
    const QString& path() const { return m_path; }
    // The connection itself, for what this class does not offer (tests set pragmas through it).
    QSqlDatabase connection() const { return m_db; }

    // Stores `entry` (its source trimmed as the engines get it; an invalid time is now) and gives
    // its id. With `replacing` the id of an entry of the same typing run, that entry is deleted
    // in the same transaction, unless it is a favourite. Ids follow time: an entry's id is its
    // millisecond shifted left by 16 bits plus a number within it, so newest first is id order.
    HistoryOutcome<qint64> add(const HistoryEntry& entry, qint64 replacing = 0);
    // Stores many entries in one transaction, as they are (ids given are ignored).
    HistoryOutcome<int> addAll(const QList<HistoryEntry>& entries);
    // Adds the entries that are not there yet (same direction, source and result), in one
    // transaction; an imported favourite makes the entry there a favourite. Gives how many were new.
    HistoryOutcome<int> merge(const QList<HistoryEntry>& entries);

    // The page after `cursor` of the entries `query` finds, newest first, their texts cut to
    // HistoryListingLength characters.
    HistoryOutcome<HistoryPage> page(const HistoryQuery& query, HistoryCursor cursor, int limit);
    // Every entry `query` finds, whole, newest first (what an export writes).
    HistoryOutcome<QList<HistoryEntry>> entries(const HistoryQuery& query);
    HistoryOutcome<qint64> count(const HistoryQuery& query);
    HistoryOutcome<std::optional<HistoryEntry>> entry(qint64 id);

    // The newest answer to the same text (trimmed as the engines get it), the same direction and
    // the same engine; a fallback result is the offline engine's.
    HistoryOutcome<std::optional<HistoryHit>> lookup(HistoryDirection direction, HistoryEngine engine,
                                                     const QString& source);

    // Deletes the entries and gives them back whole, for restore() to undo.
    HistoryOutcome<QList<HistoryEntry>> remove(const QList<qint64>& ids);
    // Puts removed entries back with their ids (another of the same millisecond when a new entry
    // took it meanwhile); an entry already back is left as it is.
    HistoryOutcome<int> restore(const QList<HistoryEntry>& entries);
    HistoryOutcome<bool> setFavourite(qint64 id, bool favourite);
    // Deletes every entry and compacts the file, so that nothing of them stays in it.
    HistoryOutcome<int> clear();
    // Deletes the entries older than `cutoff` that are not favourites.
    HistoryOutcome<int> prune(const QDateTime& cutoff);

private:
    enum class Attempt { Ok, Broken, Newer, Failed };
    Attempt attempt(QString* why);
    bool setAside(QString* asideName);
    void close();
    bool migrate(int from, QString* why);
    QString notOpen() const;

    QString m_path;
    QString m_connectionName;
    QSqlDatabase m_db;
    State m_state = State::Closed;
    struct Statements;
    std::unique_ptr<Statements> m_statements; // prepared once, for the frequent calls
};
