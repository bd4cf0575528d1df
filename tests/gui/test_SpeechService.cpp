// Where the speech service keeps its files, what it needs to start, whether a sound output is
// there, how long a reading may take, and ending the service a press started.
#include "gui/SpeechService.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds an environment holding only the given pairs, none taken from the test's own process; a
// pair with an empty value is still inserted, giving a variable that is set but empty.
QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> values) {
    QProcessEnvironment env;
    for (const auto& [name, value] : values)
        env.insert(QLatin1String(name), QLatin1String(value));
    return env;
}

TEST(SpeechService, TheSocketIsInTheRuntimeFolderOrWhereTheAddressSays) {
    // Each row pairs an environment with the expected socket: the runtime folder wins over
    // HOME/.cache, an empty runtime folder falls back to XDG_CACHE_HOME, a unix_socket address
    // with a path overrides both, a bare unix_socket keeps the default, and an inet_socket address
    // gives no path.
    const struct {
        QProcessEnvironment env;
        const char* socket;
    } rows[] = {
        {environment({{"XDG_RUNTIME_DIR", "/run/user/1000"}, {"HOME", "/home/ann"}}),
         "/run/user/1000/speech-dispatcher/speechd.sock"},
        {environment({{"HOME", "/home/ann"}}), "/home/ann/.cache/speech-dispatcher/speechd.sock"},
        {environment({{"XDG_RUNTIME_DIR", ""}, {"XDG_CACHE_HOME", "/var/c"}, {"HOME", "/home/ann"}}),
         "/var/c/speech-dispatcher/speechd.sock"},
        {environment({{"SPEECHD_ADDRESS", "unix_socket:/tmp/s.sock"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}),
         "/tmp/s.sock"},
        {environment({{"SPEECHD_ADDRESS", "unix_socket"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}),
         "/run/user/1000/speech-dispatcher/speechd.sock"},
        {environment({{"SPEECHD_ADDRESS", "inet_socket:127.0.0.1:6560"}}), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.socket);
        EXPECT_EQ(SpeechService::socketPath(row.env), QLatin1String(row.socket));
    }
    // Without SPEECHD_CMD the program is a fixed path; with it, the variable's value is used as
    // given.
    EXPECT_EQ(SpeechService::program(environment({})), QStringLiteral("/usr/bin/speech-dispatcher"));
    EXPECT_EQ(SpeechService::program(environment({{"SPEECHD_CMD", "/opt/sd"}})), QStringLiteral("/opt/sd"));
}

TEST(SpeechService, TheUnwritablePlaceIsTheNearestThatBlocks) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("dir/sub")));
    ASSERT_TRUE(QFile(tmp.filePath(QStringLiteral("file"))).open(QIODevice::WriteOnly));
    // A file stands in for an unwritable folder: not even root makes a folder in it.
    const struct {
        const char* folder;
        const char* blocked; // "": none
    } rows[] = {
        {"dir/sub", ""},           {"dir/new/newer", ""},
        {"file", "file"},          {"file/.cache/speech-dispatcher", "file"},
        {"dir/../file/x", "file"},
    };
    // The rows show the search going up to the nearest part that exists. A missing dir/new/newer
    // stops at the writable dir and yields nothing, while every path through the file yields the
    // file, even one reached through dir/..
    for (const auto& row : rows) {
        SCOPED_TRACE(row.folder);
        const QString blocked = SpeechService::unwritablePlace(tmp.filePath(QLatin1String(row.folder)));
        EXPECT_EQ(blocked, *row.blocked ? tmp.filePath(QLatin1String(row.blocked)) : QString());
    }
    // Here the nearest existing part is /proc/1, where no folder can be made.
    EXPECT_EQ(SpeechService::unwritablePlace(QStringLiteral("/proc/1/none/speech-dispatcher")),
              QStringLiteral("/proc/1"));
}

TEST(SpeechService, ASoundOutputIsAServerADeviceOrARouting) {
    const struct {
        const char* file; // made under the root, nullptr: none
        const char* variable;
        const char* value;
        bool found;
    } rows[] = {
        {nullptr, "LANG", "C", false},
        {nullptr, "PULSE_SERVER", "tcp:host", true},
        {"run/user/pulse/native", "XDG_RUNTIME_DIR", "@/run/user", true},
        {"run/user/pipewire-0", "XDG_RUNTIME_DIR", "@/run/user", true},
        {"run/pulse/native", "LANG", "C", true},
        {"dev/snd/pcmC0D0p", "LANG", "C", true},
        {"dev/snd/pcmC0D0c", "LANG", "C", false}, // a capture device plays nothing
        {"dev/snd/controlC0", "LANG", "C", false},
        {"home/.asoundrc", "HOME", "@/home", true},
        {"etc/asound.conf", "LANG", "C", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file ? row.file : row.variable);
        // A fresh root for each row keeps a file made for one row from being found in a later one.
        QTemporaryDir root;
        if (row.file) {
            const QString path = root.filePath(QLatin1String(row.file));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));
        }
        // A leading @ becomes the root path, so @/run/user turns into <root>/run/user.
        QString value = QLatin1String(row.value);
        if (value.startsWith(u'@'))
            value = root.path() + value.mid(1);
        QProcessEnvironment env;
        env.insert(QLatin1String(row.variable), value);
        // Fixed places such as run/pulse/native, dev/snd and etc/asound.conf are looked for under
        // the root passed here. Of the rows' dev/snd files, only the playback pcm device counts.
        EXPECT_EQ(SpeechService::audioOutputFound(env, root.path()), row.found);
    }
}

TEST(SpeechService, AReadingMayTakeLongerForALongerTextWhenThereIsSound) {
    const QString shortText = QStringLiteral("Good morning");
    // longText holds 1200 characters, so the bound checked below is 240,000 ms.
    const QString longText = shortText.repeated(100);
    EXPECT_EQ(SpeechService::readingLimitMs(shortText, false), SpeechService::NoAudioLimitMs);
    EXPECT_EQ(SpeechService::readingLimitMs(longText, false), SpeechService::NoAudioLimitMs);
    EXPECT_GE(SpeechService::readingLimitMs(shortText, true), 5000);
    // A slow voice reads at least five characters a second.
    EXPECT_GE(SpeechService::readingLimitMs(longText, true), longText.size() * 1000 / 5);
    // 1 << 26 is 67,108,864 characters; at five a second that is 13,421,772,800 ms, beyond what a
    // 32-bit int holds, so a positive result shows the limit did not wrap.
    EXPECT_GT(SpeechService::readingLimitMs(QString(1 << 26, u'a'), true), 0) << "no overflow";
}

TEST(SpeechService, TheDaemonAPressStartedIsOneThatWasNotRunningBefore) {
    using SpeechService::Daemon;
    // A Daemon holds a Process of pid and start time plus a flag; sameNumberLater reuses spawned's
    // pid with a later start.
    const Daemon spawned{{100, 5000}, true};
    const Daemon sameNumberLater{{100, 9000}, true};
    const Daemon startedByHand{{200, 6000}, false};
    const struct {
        std::optional<Daemon> before, now;
        qint64 started; // 0: none
    } rows[] = {
        {std::nullopt, spawned, 100},     {spawned, spawned, 0},      {spawned, sameNumberLater, 100},
        {std::nullopt, startedByHand, 0}, {spawned, std::nullopt, 0},
    };
    // Only a daemon running now that was not running before counts. The same pid with another
    // start time is a new process, a daemon already there or since gone gives none, and one whose
    // flag is false is never returned.
    for (const auto& row : rows) {
        const std::optional<SpeechService::Process> started =
            SpeechService::startedBetween(row.before, row.now);
        EXPECT_EQ(started ? started->pid : 0, row.started);
    }
}

TEST(SpeechService, APidFileNamesADaemonOnlyWhenASpeechDispatcherRuns) {
    QTemporaryDir tmp;
    ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("pid")));
    QFile pidFile(tmp.filePath(QStringLiteral("pid/speech-dispatcher.pid")));
    EXPECT_FALSE(SpeechService::runningDaemon(tmp.path())) << "no pid file";
    // Neither a file holding no number nor one naming this test process, which is no
    // speech-dispatcher, may be reported as a running daemon.
    for (const QByteArray& text :
         {QByteArray("x\n"), QByteArray::number(QCoreApplication::applicationPid())}) {
        ASSERT_TRUE(pidFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        pidFile.write(text);
        pidFile.close();
        EXPECT_FALSE(SpeechService::runningDaemon(tmp.path())) << text.constData();
    }
}

// A process of the test's own stands in for the service.
struct Child {
    // Records the pid and start time of the started script, the pair that running and end are
    // given.
    explicit Child(const QString& script) {
        process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        EXPECT_TRUE(process.waitForStarted());
        // The shell has set its signals up once it wrote its line.
        EXPECT_TRUE(process.waitForReadyRead(10000));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(process.processId()));
        EXPECT_TRUE(stat.open(QIODevice::ReadOnly));
        const QByteArray line = stat.readAll();
        // The command name sits in parentheses and may hold spaces, so fields are counted from
        // after the last ) and its space; index 19 there is the start time in clock ticks.
        recorded = {process.processId(),
                    line.mid(line.lastIndexOf(')') + 2).split(' ').value(19).toULongLong()};
    }
    // Kills what is left of the child even when a step failed, and waits for it to end.
    ~Child() {
        process.kill();
        process.waitForFinished();
    }
    QProcess process;
    SpeechService::Process recorded;
};

TEST(SpeechService, EndingAsksFirstThenKills) {
    // The second script ignores TERM, so it ends only if end goes on to kill it after asking.
    for (const char* script : {"echo up; exec sleep 60", "trap '' TERM; echo up; exec sleep 60"}) {
        SCOPED_TRACE(script);
        Child child{QLatin1String(script)};
        ASSERT_TRUE(SpeechService::running(child.recorded));
        SpeechService::end(child.recorded, 300);
        EXPECT_TRUE(child.process.waitForFinished(10000));
        EXPECT_FALSE(SpeechService::running(child.recorded));
    }
    // A process that only has the recorded number is not the one recorded: it is left alone.
    Child other{QStringLiteral("echo up; exec sleep 60")};
    // The start time is off by one, so the pid is alive but the pair names no process with that
    // start; end must leave it running.
    SpeechService::end({other.recorded.pid, other.recorded.started + 1}, 300);
    EXPECT_FALSE(other.process.waitForFinished(500));
    EXPECT_TRUE(SpeechService::running(other.recorded));
}

} // namespace
