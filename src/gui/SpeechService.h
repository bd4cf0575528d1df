#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

// What the system's speech service (speech-dispatcher, reached through libspeechd) needs in order
// to start, where it keeps its files, and the one Parlivo's first press started. Only files and
// /proc are read here; nothing connects to the service.
namespace SpeechService {

// The folder libspeechd and the service share: XDG_RUNTIME_DIR, or when it is not set the user's
// cache folder (XDG_CACHE_HOME, else $HOME/.cache), with "speech-dispatcher" under it. The socket,
// the pid file and the logs go there.
QString runtimeFolder(const QProcessEnvironment& env);
// The socket the client connects to: SPEECHD_ADDRESS's path when it names a unix socket, else the
// one in runtimeFolder; empty for an address of another kind (a TCP port).
QString socketPath(const QProcessEnvironment& env);
// The program libspeechd starts when no service answers at the socket: SPEECHD_CMD, else the
// installed speech-dispatcher.
QString program(const QProcessEnvironment& env);
// Whether `program` is there to be run.
bool installed(const QString& program);

// The place that keeps `folder` from being made or written: `folder` itself when it is there but
// cannot be written, else its nearest ancestor that is there and is not a writable folder (a file,
// or a folder without write permission); empty when `folder` can be made and written.
QString unwritablePlace(const QString& folder);

// Whether some sound output is there for the service to play through: a sound server (PULSE_SERVER,
// a PulseAudio or PipeWire socket in XDG_RUNTIME_DIR or the system's), an ALSA or OSS playback
// device, or an ALSA configuration of the user's or the system's that may send the sound elsewhere.
// `root` is prefixed to the system's paths (/dev, /run, /etc).
bool audioOutputFound(const QProcessEnvironment& env, const QString& root = QString());

// How long a reading of `text` may take before it counts as never ending: with a sound output, a
// generous bound on the time a slow voice takes to read the text; without one, a few seconds, so
// that the user hears why at once.
int readingLimitMs(const QString& text, bool audioOutput);
inline constexpr int NoAudioLimitMs = 4000;
// How long after a text is handed over the service may take to begin reading it.
inline constexpr int BeginLimitMs = 8000;
// How long a service started for a connection that failed is watched for, to be ended if it
// comes up after all.
inline constexpr int LateStartMs = 10000;

// One running process, told apart from a later one that got the same number by its start time.
struct Process {
    qint64 pid = 0;
    quint64 started = 0; // clock ticks after boot, /proc/<pid>/stat's 22nd field
    bool operator==(const Process&) const = default;
};
// The service running for runtimeFolder as its pid file names it, when that process is alive
// (not a zombie) and is a speech-dispatcher, with whether libspeechd started it (--spawn).
struct Daemon {
    Process process;
    bool spawned = false;
};
std::optional<Daemon> runningDaemon(const QString& runtimeFolder);
// The daemon a connection started: one running now, started on demand, that was not running
// before it (`before`).
std::optional<Process> startedBetween(const std::optional<Daemon>& before, const std::optional<Daemon>& now);
// Whether `process` still runs (a zombie has ended).
bool running(const Process& process);
// Ends `process`: asks it to end (SIGTERM), and kills it when it has not within `graceMs` (a
// service wedged on its way out no longer reads signals it handles). Nothing is sent to a process
// that is no longer the one recorded.
void end(const Process& process, int graceMs = 1000);

} // namespace SpeechService
