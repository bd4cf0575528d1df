// The history file under trouble: damaged, read-only, from a newer schema, in a folder that
// cannot be made, on a full disk, written by two threads and two processes at once, and a
// writer killed in the middle of a transaction.

#include "HistoryTestSupport.h"

#include "history/HistoryMessages.h"
#include "support/QStringPrinter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using namespace HistoryTest;

// Makes the parent folders first. An assertion failure returns only from this helper, so the
// calling test goes on.
void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(content);
}

// A missing or unreadable file reads as an empty array.
QByteArray readFile(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Opens with false, which, as NoFileIsMadeForReading shows, makes no file or folder when none is
// there.
qint64 countIn(const QString& file) {
    HistoryDatabase db(file);
    EXPECT_EQ(db.open(false).state, HistoryDatabase::State::Open);
    return db.count({}).value;
}

TEST(HistoryFile, OneThatIsNotADatabaseIsSetAsideAndANewOneMade) {
    // The 16-byte SQLite magic string, including its zero byte, followed by 4080 filler bytes: a
    // 4096-byte file that looks like a database at its start but is not one.
    QByteArray damagedHeader("SQLite format 3");
    damagedHeader.append('\0');
    damagedHeader.append(QByteArray(4080, '\x5a'));
    const struct {
        const char* name;
        QByteArray content;
    } rows[] = {{"garbage", QByteArray("this is not a database at all\n").repeated(200)},
                {"damaged header", damagedHeader}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempHistory dir;
        writeFile(dir.file(), row.content);
        HistoryDatabase db(dir.file());
        const HistoryDatabase::OpenResult opened = db.open();
        ASSERT_EQ(opened.state, HistoryDatabase::State::Open);
        ASSERT_TRUE(opened.notice);
        EXPECT_EQ(opened.notice->key, QLatin1String(HistoryMessages::SetAside));
        const QStringList files = dir.files();
        // The set-aside copy keeps its contents and is named in the notice. The new file in its
        // place takes writes at once.
        const QStringList aside = files.filter(QStringLiteral("history.sqlite.broken-"));
        ASSERT_EQ(aside.size(), 1) << files.join(u' ').toStdString();
        EXPECT_EQ(opened.notice->args, QStringList{dir.folder() + u'/' + aside.first()});
        EXPECT_EQ(readFile(dir.folder() + u'/' + aside.first()), row.content) << "kept as it was";
        EXPECT_TRUE(db.add(entry(QStringLiteral("new"), QStringLiteral("nuevo"))).ok());
        EXPECT_EQ(db.count({}).value, 1);
    }
}

TEST(HistoryFile, ANewerSchemaIsLeftUntouched) {
    TempHistory dir;
    {
        HistoryDatabase db(dir.file());
        ASSERT_TRUE(db.open().state == HistoryDatabase::State::Open);
        ASSERT_TRUE(db.add(entry(QStringLiteral("kept"), QStringLiteral("guardado"))).ok());
        QSqlQuery q(db.connection());
        // The version is read back from user_version when the file is opened, so any value above
        // SchemaVersion makes the file newer.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version=%1").arg(HistoryDatabase::SchemaVersion + 5)));
    }
    const QStringList before = dir.files();
    const QByteArray bytes = readFile(dir.file());
    HistoryDatabase db(dir.file());
    const HistoryDatabase::OpenResult opened = db.open();
    EXPECT_EQ(opened.state, HistoryDatabase::State::Newer);
    ASSERT_TRUE(opened.notice);
    EXPECT_EQ(opened.notice->key, QLatin1String(HistoryMessages::Newer));
    EXPECT_FALSE(db.add(entry(QStringLiteral("x"), QStringLiteral("y"))).ok());
    EXPECT_FALSE(
        db.lookup(HistoryDirection::EnglishToSpanish, HistoryEngine::Web, QStringLiteral("kept")).value);
    // A second open gives the same answer. The file list and every byte stay as they were, so
    // nothing was migrated or set aside.
    EXPECT_EQ(db.open().state, HistoryDatabase::State::Newer) << "stays off for the run";
    EXPECT_EQ(dir.files(), before);
    EXPECT_EQ(readFile(dir.file()), bytes);
}

// A file of the first schema, without the index of the flags, is brought up to date when opened:
// its entries kept, found by filtered searches.
TEST(HistoryFile, AnOlderSchemaIsMigrated) {
    TempHistory dir;
    // fill() writes 90 entries under the current schema. Dropping entries_flags and setting
    // user_version to 1 then makes the file look like one of the first schema.
    fill(dir.file(), 90);
    {
        HistoryDatabase db(dir.file());
        ASSERT_EQ(db.open().state, HistoryDatabase::State::Open);
        QSqlQuery q(db.connection());
        ASSERT_TRUE(q.exec(QStringLiteral("DROP INDEX entries_flags")));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version=1")));
    }
    HistoryDatabase db(dir.file());
    const HistoryDatabase::OpenResult opened = db.open();
    EXPECT_EQ(opened.state, HistoryDatabase::State::Open);
    EXPECT_FALSE(opened.notice);
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), HistoryDatabase::SchemaVersion);
    EXPECT_EQ(db.count({}).value, 90);
    // "canción" is in 18 of fill()'s first 90 entries; one of them
    // Spanish and a favourite.
    EXPECT_EQ(db.count({QStringLiteral("cancion"), std::nullopt, false}).value, 18);
    // Spanish favourites are n % 15 == 14, that is n = 14, 29, 44, 59, 74, 89. Of these, only 14
    // (second word index 14 / 9 = 1) holds "canción", so both count and page give 1.
    const HistoryQuery filtered{QStringLiteral("cancion"), HistoryDirection::SpanishToEnglish, true};
    EXPECT_EQ(db.count(filtered).value, 1);
    EXPECT_EQ(db.page(filtered, {}, 100).value.entries.size(), 1);
}

// Makes a file immutable (which binds root too) for as long as it lives; false when the file
// system cannot.
class Immutable {
public:
    // The path is encoded to local file-name bytes for the POSIX open.
    explicit Immutable(const QString& path) : m_path(QFile::encodeName(path)) { m_set = flag(true); }
    // The flag is cleared only if this object set it, so a file it never changed is left alone.
    ~Immutable() {
        if (m_set)
            flag(false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool set() const { return m_set; }

private:
    // Reads the inode flags before writing them, so the other flags are kept. Returns false if the
    // open or either ioctl fails, and the short-circuit skips the set when the get failed.
    bool flag(bool on) const {
        const int fd = ::open(m_path.constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    QByteArray m_path;
    bool m_set = false;
};

// A read-only file. A user other than root cannot write a file of mode 0444, so it is set aside
// and a new one made. Root can, so for root the file is made immutable too: then it can be neither
// written nor set aside, and the history is off for the run. Either way its entries stay intact.
TEST(HistoryFile, AReadOnlyFileIsNeverLostNorWritten) {
    TempHistory dir;
    {
        HistoryDatabase db(dir.file());
        ASSERT_TRUE(db.open().state == HistoryDatabase::State::Open);
        ASSERT_TRUE(db.add(entry(QStringLiteral("kept"), QStringLiteral("guardado"))).ok());
    }
    const QByteArray bytes = readFile(dir.file());
    // Leaves only owner and group read permission. The root branch below relies on the immutable
    // flag, because the mode alone does not stop root.
    ASSERT_TRUE(QFile::setPermissions(dir.file(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const bool root = ::geteuid() == 0;
    // The optional is declared after dir, so it is destroyed first and clears the flag. An
    // immutable file cannot be deleted, so otherwise the temporary folder could not be removed.
    std::optional<Immutable> immutable;
    if (root) {
        immutable.emplace(dir.file());
        // Without the flag, root could write the file and the root expectations would not hold, so
        // the test is skipped.
        if (!immutable->set())
            GTEST_SKIP() << "running as root on a file system without the immutable flag";
    }
    HistoryDatabase db(dir.file());
    const HistoryDatabase::OpenResult opened = db.open();
    ASSERT_TRUE(opened.notice);
    if (root) {
        EXPECT_EQ(opened.state, HistoryDatabase::State::Unavailable);
        EXPECT_EQ(opened.notice->key, QLatin1String(HistoryMessages::Unavailable));
        EXPECT_EQ(opened.notice->args, QStringList{dir.file()});
        EXPECT_FALSE(db.add(entry(QStringLiteral("x"), QStringLiteral("y"))).ok());
        EXPECT_EQ(readFile(dir.file()), bytes);
        // The flag is cleared before countIn reopens the file, which shows that the one entry
        // survived.
        immutable.reset();
        EXPECT_EQ(countIn(dir.file()), 1);
    } else {
        EXPECT_EQ(opened.state, HistoryDatabase::State::Open);
        EXPECT_EQ(opened.notice->key, QLatin1String(HistoryMessages::SetAside));
        // The notice's first argument is the set-aside path, and its bytes equal the file as it
        // was before.
        EXPECT_EQ(readFile(opened.notice->args.value(0)), bytes);
        EXPECT_EQ(db.count({}).value, 0);
        EXPECT_TRUE(db.add(entry(QStringLiteral("x"), QStringLiteral("y"))).ok());
    }
}

TEST(HistoryFile, AFolderThatCannotBeMadeTurnsTheHistoryOff) {
    TempHistory dir;
    writeFile(dir.path(QStringLiteral("plain-file")), "x");
    // The path runs through a regular file, so the folder for the history can never be made.
    HistoryDatabase db(dir.path(QStringLiteral("plain-file/parlivo/history.sqlite")));
    const HistoryDatabase::OpenResult opened = db.open();
    EXPECT_EQ(opened.state, HistoryDatabase::State::Unavailable);
    ASSERT_TRUE(opened.notice);
    EXPECT_EQ(opened.notice->key, QLatin1String(HistoryMessages::Unavailable));
    const HistoryOutcome<qint64> added = db.add(entry(QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_FALSE(added.ok());
    // The plain file in the way is left with its one byte.
    EXPECT_EQ(readFile(dir.path(QStringLiteral("plain-file"))), QByteArray("x"));
}

TEST(HistoryFile, NoFileIsMadeForReading) {
    TempHistory dir;
    HistoryDatabase db(dir.file());
    // Opening only for reading a file that does not exist reports Absent and creates not even the
    // folder. Opening for writing then makes both.
    EXPECT_EQ(db.open(false).state, HistoryDatabase::State::Absent);
    EXPECT_FALSE(QFileInfo::exists(dir.folder()));
    EXPECT_EQ(db.open(true).state, HistoryDatabase::State::Open);
    EXPECT_EQ(int(QFileInfo(dir.folder()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)),
              0)
        << "a folder made for the history is the user's alone";
}

// The disk fills (the file may grow no more): a write fails as a value, and the history goes on
// once there is room.
TEST(HistoryFile, AFullDiskIsAnErrorValue) {
    TempHistory dir;
    HistoryDatabase db(dir.file());
    ASSERT_EQ(db.open().state, HistoryDatabase::State::Open);
    ASSERT_TRUE(db.add(entry(QStringLiteral("before"), QStringLiteral("antes"))).ok());
    QSqlQuery q(db.connection());
    // page_count after one small entry becomes the file's page limit, so a 200000-character entry
    // cannot fit.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
    const int pages = q.value(0).toInt();
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages)));
    const HistoryEntry big = entry(QString(200000, u'x'), QStringLiteral("big"));
    const HistoryOutcome<qint64> refused = db.add(big);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains(QLatin1String("full"))) << refused.error.toStdString();
    // The batch fails as a whole, and the count of 1 below shows that neither part of it was
    // stored.
    EXPECT_FALSE(db.addAll({big, big}).ok());
    EXPECT_EQ(db.count({}).value, 1) << "what was stored is still there";
    EXPECT_TRUE(
        db.lookup(HistoryDirection::EnglishToSpanish, HistoryEngine::Web, QStringLiteral("before")).value);
    // With the limit raised, the same entry is written again, so the connection was left usable.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count=1000000")));
    EXPECT_TRUE(db.add(big).ok());
}

TEST(HistoryConcurrency, TwoThreadsWriteAtOnce) {
    TempHistory dir;
    {
        HistoryDatabase db(dir.file());
        ASSERT_EQ(db.open().state, HistoryDatabase::State::Open);
    }
    // Each thread opens its own connection and adds 300 entries, plus a one-entry batch at n = 0,
    // 50, …, 250, which is 6 = PerThread / 50. Together that is 2 × 306 = 612.
    constexpr int PerThread = 300;
    // Atomic because both threads increment it.
    std::atomic<int> failures = 0;
    auto writer = [&](const QString& tag) {
        // tag is copied into each thread. dir and failures are captured by reference and are only
        // used while the threads run, before the wait below returns.
        return QThread::create([&, tag] {
            HistoryDatabase db(dir.file());
            if (db.open().state != HistoryDatabase::State::Open)
                failures += PerThread;
            for (int n = 0; n < PerThread; ++n) {
                if (!db.add(entry(tag + QString::number(n), QStringLiteral("x"))).ok())
                    ++failures;
                if (n % 50 == 0 &&
                    !db.addAll({entry(tag + QStringLiteral("batch"), QStringLiteral("y"))}).ok())
                    ++failures;
            }
        });
    };
    std::unique_ptr<QThread> a(writer(QStringLiteral("a"))), b(writer(QStringLiteral("b")));
    a->start();
    b->start();
    ASSERT_TRUE(a->wait(60000) && b->wait(60000));
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(countIn(dir.file()), 2 * (PerThread + PerThread / 50));
}

// The writer program is looked for in the test executable's own folder.
QString writerProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/history_writer");
}

TEST(HistoryConcurrency, TwoProcessesWriteAtOnce) {
    TempHistory dir;
    {
        HistoryDatabase db(dir.file());
        ASSERT_EQ(db.open().state, HistoryDatabase::State::Open);
    }
    QProcess first, second;
    // Two writers of 250 entries each run while this process adds 100, for 600 in all. The search
    // for "second" counts only the second writer's entries.
    first.start(writerProgram(), {dir.file(), QStringLiteral("250"), QStringLiteral("first")});
    second.start(writerProgram(), {dir.file(), QStringLiteral("250"), QStringLiteral("second")});
    HistoryDatabase db(dir.file());
    ASSERT_EQ(db.open().state, HistoryDatabase::State::Open);
    for (int n = 0; n < 100; ++n)
        ASSERT_TRUE(db.add(entry(QStringLiteral("third %1").arg(n), QStringLiteral("x"))).ok());
    ASSERT_TRUE(first.waitForFinished(60000) && second.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(db.count({}).value, 600);
    EXPECT_EQ(db.count({QStringLiteral("second"), std::nullopt, false}).value, 250);
}

TEST(HistoryConcurrency, AWriterKilledMidTransactionLeavesTheLastCommittedState) {
    TempHistory dir;
    {
        HistoryDatabase db(dir.file());
        ASSERT_EQ(db.open().state, HistoryDatabase::State::Open);
        for (int n = 0; n < 10; ++n)
            ASSERT_TRUE(db.add(entry(QStringLiteral("committed %1").arg(n), QStringLiteral("x"))).ok());
    }
    QProcess writer;
    // "hold" makes the writer open BEGIN IMMEDIATE, add 2000 entries inside it, print "holding"
    // and wait. Killing it then leaves the transaction uncommitted.
    writer.start(writerProgram(),
                 {dir.file(), QStringLiteral("2000"), QStringLiteral("uncommitted"), QStringLiteral("hold")});
    // Output appears only after all 2000 writes are done, so the kill lands mid-transaction. On
    // timeout, the writer's stderr is shown.
    ASSERT_TRUE(writer.waitForReadyRead(60000)) << writer.readAllStandardError().constData();
    EXPECT_EQ(writer.readAllStandardOutput().trimmed(), QByteArray("holding"));
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(10000));
    HistoryDatabase db(dir.file());
    const HistoryDatabase::OpenResult opened = db.open();
    ASSERT_EQ(opened.state, HistoryDatabase::State::Open);
    // The reopen needs no repair. Only the 10 committed entries are there, and a new write
    // succeeds, so the killed writer's lock was released.
    EXPECT_FALSE(opened.notice) << "the file is sound: nothing set aside";
    EXPECT_EQ(db.count({}).value, 10);
    EXPECT_EQ(db.count({QStringLiteral("uncommitted"), std::nullopt, false}).value, 0);
    EXPECT_TRUE(db.add(entry(QStringLiteral("after"), QStringLiteral("x"))).ok());
}

} // namespace
