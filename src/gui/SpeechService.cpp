/*
 * Reads the environment, files and /proc to find speech-dispatcher's runtime folder, socket and
 * program, to tell whether it can start and play sound, and to identify its daemon through the pid
 * file. Process pairs a pid with its start time, so runningDaemon, startedBetween, running and end
 * all act only on the process recorded and not on a later one that reuses the pid. end blocks the
 * calling thread while it polls.
 */
#include "gui/SpeechService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace SpeechService {

namespace {
QString folderOf(const QString& path) {
    return QFileInfo(path).path();
}

// /proc/<pid>/stat's fields after the command's name: the state first, the start time 20th.
QList<QByteArray> statFields(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')'); // the name itself may hold spaces and parentheses
    if (nameEnd < 0)
        return {};
    // simplified() collapses the spaces and the trailing newline, so the split gives one entry per
    // field, the state at index 0.
    return line.mid(nameEnd + 1).simplified().split(' ');
}

std::optional<Process> alive(qint64 pid) {
    const QList<QByteArray> fields = statFields(pid);
    // Fewer than 20 fields means the file was unreadable or cut short; state Z (zombie) or X
    // (dead) counts as not alive.
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return std::nullopt;
    // Index 19 is the start time.
    return Process{pid, fields[19].toULongLong()};
}

QList<QByteArray> commandLine(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray all = file.readAll();
    // Each argument ends in a NUL; dropping the last one avoids an empty trailing element.
    if (all.endsWith('\0'))
        all.chop(1);
    return all.split('\0');
}
} // namespace

QString runtimeFolder(const QProcessEnvironment& env) {
    QString base = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (base.isEmpty())
        base = env.value(QStringLiteral("XDG_CACHE_HOME"));
    if (base.isEmpty())
        base = env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.cache");
    return base + QStringLiteral("/speech-dispatcher");
}

QString socketPath(const QProcessEnvironment& env) {
    const QString address = env.value(QStringLiteral("SPEECHD_ADDRESS"));
    if (address.isEmpty())
        return runtimeFolder(env) + QStringLiteral("/speechd.sock");
    const QString unixSocket = QStringLiteral("unix_socket");
    if (!address.startsWith(unixSocket))
        return {};
    // Skips the prefix and one separator character: "unix_socket:/tmp/s" gives "/tmp/s", and a
    // bare "unix_socket" falls back to the default socket.
    const QString path = address.mid(unixSocket.size() + 1);
    return path.isEmpty() ? runtimeFolder(env) + QStringLiteral("/speechd.sock") : path;
}

QString program(const QProcessEnvironment& env) {
    return env.value(QStringLiteral("SPEECHD_CMD"), QStringLiteral("/usr/bin/speech-dispatcher"));
}

bool installed(const QString& program) {
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable();
}

QString unwritablePlace(const QString& folder) {
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    for (;;) {
        const QFileInfo info(path);
        if (info.exists()) {
            // An existing folder needs write and search permission; an existing file, or a folder
            // without them, is the answer.
            if (info.isDir() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0)
                return {};
            return path;
        }
        const QString parent = folderOf(path);
        // The filesystem root was reached without finding anything that exists, so the root is
        // returned. By contrast, a missing /a/b under a writable /a goes up once and returns
        // empty.
        if (parent == path)
            return path;
        path = parent;
    }
}

bool audioOutputFound(const QProcessEnvironment& env, const QString& root) {
    // A set PULSE_SERVER counts as an output without being checked.
    if (!env.value(QStringLiteral("PULSE_SERVER")).isEmpty())
        return true;
    QStringList places{root + QStringLiteral("/run/pulse/native"), root + QStringLiteral("/etc/asound.conf"),
                       root + QStringLiteral("/dev/dsp")};
    if (const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR")); !runtime.isEmpty())
        places << runtime + QStringLiteral("/pulse/native") << runtime + QStringLiteral("/pipewire-0");
    if (const QString home = env.value(QStringLiteral("HOME")); !home.isEmpty())
        places << home + QStringLiteral("/.asoundrc");
    for (const QString& place : places)
        if (QFileInfo::exists(place))
            return true;
    // ALSA's playback devices are named pcmC<card>D<device>p.
    return !QDir(root + QStringLiteral("/dev/snd"), QStringLiteral("pcmC*p"), QDir::NoSort,
                 QDir::Files | QDir::System)
                .entryList()
                .isEmpty();
}

int readingLimitMs(const QString& text, bool audioOutput) {
    // espeak-ng reads about 15 characters a second at its usual rate; the bound allows a third of
    // that, and the service's start of speaking.
    constexpr int perCharacterMs = 200;
    constexpr int startMs = 5000;
    // Caps the character count so that startMs + count × perCharacterMs stays within int. For
    // example, 100 characters give 5000 + 100 × 200 = 25000 ms.
    constexpr qsizetype longest = (std::numeric_limits<int>::max() - startMs) / perCharacterMs;
    if (!audioOutput)
        return NoAudioLimitMs;
    return startMs + int(std::min(text.size(), longest)) * perCharacterMs;
}

std::optional<Daemon> runningDaemon(const QString& runtimeFolder) {
    QFile pidFile(runtimeFolder + QStringLiteral("/pid/speech-dispatcher.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qint64 pid = pidFile.readAll().trimmed().toLongLong(&ok);
    // A pid file that is not a positive number names no daemon.
    if (!ok || pid <= 0)
        return std::nullopt;
    const std::optional<Process> process = alive(pid);
    const QList<QByteArray> args = commandLine(pid);
    if (!process || args.isEmpty() ||
        QFileInfo(QFile::decodeName(args[0])).fileName() != u"speech-dispatcher")
        return std::nullopt;
    // libspeechd's autostart passes --spawn or -a, which marks the daemon as started on demand.
    return Daemon{*process, args.contains("--spawn") || args.contains("-a")};
}

std::optional<Process> startedBetween(const std::optional<Daemon>& before, const std::optional<Daemon>& now) {
    // Only a spawned daemon counts, and only if it differs from `before` in pid or start time.
    if (!now || !now->spawned || (before && before->process == now->process))
        return std::nullopt;
    return now->process;
}

bool running(const Process& process) {
    // Comparing pid and start time makes a reused pid read as not running.
    return alive(process.pid) == process;
}

void end(const Process& process, int graceMs) {
    if (process.pid <= 0 || !running(process))
        return;
    ::kill(pid_t(process.pid), SIGTERM);
    QElapsedTimer waited;
    waited.start();
    // Polls every 20 ms until the process is gone or graceMs has passed.
    while (running(process) && waited.elapsed() < graceMs)
        QThread::msleep(20);
    // SIGKILL goes only to the same recorded process, checked once more.
    if (running(process))
        ::kill(pid_t(process.pid), SIGKILL);
}

} // namespace SpeechService
