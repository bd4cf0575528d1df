#pragma once

#include "desktop/SingleInstance.h"

#include <QString>
#include <QStringList>

#include <functional>

// `parlivo --translate [--from en|es] [--engine web|offline] [TEXT...]`: a translation without a
// window or a display. TEXT words are joined by blanks; without them the text is standard input
// (UTF-8). The translation goes to standard output as plain text and a newline (exit status 0);
// a failure prints its message to standard error (1); bad usage prints the usage text (2).
// `--help` and `--version` as usual. Settings are read from the settings file, never written.
// `parlivo --lookup [--from en|es] [--engine ...] WORD...` prints the dictionary entries of a word
// or a short phrase, one line per part of speech (exit status 1 when there are none).

// True when the arguments name one of the command line's options, so no window is wanted.
bool IsCommandLineRun(int argc, char** argv);

// `parlivo --selection`, `--clipboard` or `--show`: the running Parlivo of the session (or this one,
// when none runs) translates the primary selection or the clipboard, or comes to the front. A
// start without them shows the window: Show. They go with Qt's window options only.
SingleInstance::Verb InstanceVerb(const QStringList& arguments);

// True when every argument after the program's name is one Qt takes for a window (-platform xcb,
// -style=fusion, --reverse, ...) or one verb for the running instance. Anything else (an unknown option, a stray word) is bad usage,
// which RunCommandLine reports.
bool IsWindowRun(const QStringList& arguments);

// Can a window be shown? The platform named by -platform or QT_QPA_PLATFORM decides; xcb and
// Wayland (and no platform named) need DISPLAY or WAYLAND_DISPLAY. `environment` reads a variable.
bool HasDisplay(const QStringList& arguments, const std::function<QString(const char*)>& environment);

// The one line for a window start whose display cannot be reached, naming it; empty when one of the
// platforms Qt would try can be used. `reachable(platform, display)` says whether the display server
// ("xcb" or "wayland") of that name answers.
QString DisplayProblem(const QStringList& arguments, const std::function<QString(const char*)>& environment,
                       const std::function<bool(const QString&, const QString&)>& reachable);

// The one line for a window start without a display.
inline const char* const NoDisplayMessage =
    "parlivo: no display: set DISPLAY or WAYLAND_DISPLAY, or use --translate\n";

// Where standard input is not UTF-8 text: the offset of the first byte that is not part of a
// valid UTF-8 sequence, or of a NUL byte; -1 when the whole input is text.
qsizetype FirstNonTextByte(const QByteArray& input);

// Runs the command line with an application object of its own; returns the exit status.
int RunCommandLine(int argc, char** argv);
