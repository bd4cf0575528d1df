#include "history/HistoryDatabase.h"

#include "history/HistoryMessages.h"
#include "history/HistorySql.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace HistorySql;

namespace {

// SQLite's primary result codes, as Qt's driver gives them (QSqlError::nativeErrorCode).
constexpr int SqliteCorrupt = 11;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteNotADatabase = 26;

int sqliteCode(const QSqlError& error) {
    return error.nativeErrorCode().toInt() & 0xff;
}

bool meansBroken(const QSqlError& error) {
    const int code = sqliteCode(error);
    return code == SqliteCorrupt || code == SqliteNotADatabase || code == SqliteReadOnly;
}

// Each schema version's step from the one before: migration[n] makes version n + 1.
const char* const Migrations[][12] = {
    {
        "CREATE TABLE entries(id INTEGER PRIMARY KEY, time INTEGER NOT NULL, "
        "direction INTEGER NOT NULL, engine INTEGER NOT NULL, fallback INTEGER NOT NULL DEFAULT 0, "
        "favourite INTEGER NOT NULL DEFAULT 0, source TEXT NOT NULL, result TEXT NOT NULL, "
        "senses TEXT NOT NULL DEFAULT '', source_hash INTEGER NOT NULL)",
        "CREATE INDEX entries_by_favourite ON entries(favourite, id)",
        "CREATE INDEX entries_by_source ON entries(source_hash)",
        "CREATE VIRTUAL TABLE entries_fts USING fts5(source, result, content='entries', "
        "content_rowid='id', tokenize='unicode61 remove_diacritics 2')",
        "CREATE TRIGGER entries_added AFTER INSERT ON entries BEGIN "
        "INSERT INTO entries_fts(rowid, source, result) VALUES(new.id, new.source, new.result); END",
        RemovedTrigger,
        "CREATE TRIGGER entries_changed AFTER UPDATE OF source, result ON entries BEGIN "
        "INSERT INTO entries_fts(entries_fts, rowid, source, result) "
        "VALUES('delete', old.id, old.source, old.result); "
        "INSERT INTO entries_fts(rowid, source, result) VALUES(new.id, new.source, new.result); END",
        nullptr,
    },
    {
        // The flags a search filters on, beside the id: a filtered search checks each match here
        // instead of reading the entry's row, which holds the texts.
        "CREATE INDEX entries_flags ON entries(id, direction, favourite)",
        nullptr,
    },
};
static_assert(std::size(Migrations) == HistoryDatabase::SchemaVersion);

} // namespace

HistoryDatabase::HistoryDatabase(QString path) : m_path(std::move(path)) {
    static QAtomicInteger<quint64> connections;
    m_connectionName = QStringLiteral("parlivo-history-%1").arg(connections.fetchAndAddRelaxed(1));
}

HistoryDatabase::~HistoryDatabase() {
    close();
}

void HistoryDatabase::close() {
    m_statements.reset();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QString HistoryDatabase::notOpen() const {
    return QStringLiteral("the history is not open");
}

HistoryDatabase::OpenResult HistoryDatabase::open(bool create) {
    if (m_state == State::Open || m_state == State::Newer || m_state == State::Unavailable)
        return {m_state, std::nullopt};
    const QString path = QDir::toNativeSeparators(m_path);
    if (!QFileInfo::exists(m_path)) {
        if (!create)
            return {m_state = State::Absent, std::nullopt};
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            if (QDir().mkpath(folder))
                QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        }
    }
    QString why;
    Attempt result = attempt(&why);
    if (result == Attempt::Newer) {
        close();
        return {m_state = State::Newer, HistoryNotice{QLatin1String(HistoryMessages::Newer), {}}};
    }
    std::optional<HistoryNotice> notice;
    if (result == Attempt::Broken) {
        close();
        QString aside;
        if (setAside(&aside)) {
            notice =
                HistoryNotice{QLatin1String(HistoryMessages::SetAside), {QDir::toNativeSeparators(aside)}};
            result = attempt(&why);
        }
    }
    if (result != Attempt::Ok) {
        close();
        return {m_state = State::Unavailable,
                HistoryNotice{QLatin1String(HistoryMessages::Unavailable), {path}}};
    }
    m_statements = std::make_unique<Statements>(m_db);
    return {m_state = State::Open, notice};
}

HistoryDatabase::Attempt HistoryDatabase::attempt(QString* why) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        *why = describe(m_db.lastError());
        return meansBroken(m_db.lastError()) ? Attempt::Broken : Attempt::Failed;
    }
    QSqlQuery q(m_db);
    auto failed = [&](const QSqlError& error) {
        *why = describe(error);
        return meansBroken(error) ? Attempt::Broken : Attempt::Failed;
    };
    // The version is read before anything is written, so a newer file stays untouched.
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return failed(q.lastError());
    const int version = q.value(0).toInt();
    if (version > SchemaVersion)
        return Attempt::Newer;
    // The schema is read whole; a file whose header or schema is damaged shows here. (A full
    // integrity check reads the whole file, too slow for every start; a page damaged elsewhere
    // makes the operation that meets it fail, which is told like a failed write.)
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_schema")) || !q.next())
        return failed(q.lastError());
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next())
        return failed(q.lastError());
    if (q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        *why = QStringLiteral("the file cannot be written");
        return Attempt::Broken;
    }
    // A file that opens but cannot be written (read-only) shows at its first write, tried here and
    // rolled back.
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed(q.lastError());
    const bool writable = q.exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
    const QSqlError writeError = q.lastError();
    q.exec(QStringLiteral("ROLLBACK"));
    if (!writable)
        return failed(writeError);
    q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // A page cache big enough for a search over a large history, so it is not read from the file
    // again page by page (SQLite's default is 2 MB).
    q.exec(QStringLiteral("PRAGMA cache_size=-16384"));
    if (version < SchemaVersion && !migrate(version, why))
        return Attempt::Failed;
    return Attempt::Ok;
}

bool HistoryDatabase::migrate(int from, QString* why) {
    Transaction transaction(m_db);
    if (!transaction.began()) {
        *why = transaction.error();
        return false;
    }
    QSqlQuery q(m_db);
    for (int version = from; version < SchemaVersion; ++version) {
        for (const char* statement : Migrations[version]) {
            if (!statement)
                break;
            if (!q.exec(QString::fromLatin1(statement))) {
                *why = describe(q.lastError());
                return false;
            }
        }
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version=%1").arg(SchemaVersion)) || !transaction.commit()) {
        *why = describe(q.lastError());
        return false;
    }
    return true;
}

bool HistoryDatabase::setAside(QString* asideName) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_path + QStringLiteral(".broken-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_path + QStringLiteral(".broken-") + stamp + u'-' + QString::number(n);
    if (!QFile::rename(m_path, aside))
        return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString companion = m_path + QLatin1String(suffix);
        if (QFileInfo::exists(companion) && !QFile::rename(companion, aside + QLatin1String(suffix)))
            QFile::remove(companion);
    }
    *asideName = aside;
    return true;
}
