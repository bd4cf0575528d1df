#pragma once

// What the arguments ask for, read before anything else is loaded: a window (and which verb for
// the running instance), the command line, or bad usage; and whether a window can be shown.
// QtCore only, so the program's launcher can decide without loading the windows.

#include "desktop/SingleInstance.h"

#include <QString>
#include <QStringList>

#include <functional>

// True when the arguments name one of the command line's options, so no window is wanted.
bool IsCommandLineRun(int argc, char** argv);

// `parlivo --selection`, `--clipboard` or `--show`: the running Parlivo of the session (or this one,
// when none runs) translates the primary selection or the clipboard, or comes to the front. A
// start without them shows the window: Show. They go with Qt's window options only.
SingleInstance::Verb InstanceVerb(const QStringList& arguments);

// True when every argument after the program's name is one Qt takes for a window (-platform xcb,
// -style=fusion, --reverse, ...) or one verb for the running instance. Anything else (an unknown option, a
// stray word) is bad usage, which RunCommandLine reports.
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
