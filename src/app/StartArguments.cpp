/*
 * Decides from the start arguments, before any window code loads, whether this is a command-line
 * run, a window run or bad usage, and whether a display can be used. IsWindowRun and displayChoice
 * both walk the arguments with qtOption, which knows Qt's window options and whether one carries
 * its value after '='. The display checks read variables only through the `environment` callback.
 * DisplayProblem first asks HasDisplay, then rebuilds the same choice and probes each platform Qt
 * would try through `reachable`.
 */
#include "app/StartArguments.h"

#include <cstring>

namespace {

// The options Qt takes for a window, with whether a value follows.
struct QtOption {
    const char* name;
    bool takesValue;
};
// takesValue decides whether the next argument is swallowed as the option's value.
const QtOption QtOptions[] = {{"platform", true},
                              {"platformpluginpath", true},
                              {"platformtheme", true},
                              {"plugin", true},
                              {"qwindowgeometry", true},
                              {"qwindowicon", true},
                              {"qwindowtitle", true},
                              {"session", true},
                              {"display", true},
                              {"geometry", true},
                              {"style", true},
                              {"stylesheet", true},
                              {"name", true},
                              {"title", true},
                              {"reverse", false},
                              {"widgetcount", false},
                              {"nograb", false},
                              {"dograb", false},
                              {"visual", true},
                              {"ncols", true},
                              {"cmap", false}};

// The Qt option `argument` names ("-style", "--style" or "-style=fusion"), if any.
const QtOption* qtOption(const QString& argument, bool* hasInlineValue) {
    if (!argument.startsWith(u'-'))
        return nullptr;
    // One or two dashes are equivalent. "-style=fusion" sets the flag and gives "style", and the
    // match against the table is case-sensitive.
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    *hasInlineValue = name.contains(u'=');
    name = name.section(u'=', 0, 0);
    for (const QtOption& option : QtOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

bool isInstanceVerb(const QString& argument) {
    return argument == u"--selection" || argument == u"--clipboard" || argument == u"--show";
}

const char* const OwnOptions[] = {"--translate", "--lookup", "--from",     "--engine",
                                  "--history",   "--help",   "--help-all", "--version",
                                  "-h",          "-?",       "-v",         "--write-language-file"};

} // namespace

bool IsCommandLineRun(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        for (const char* option : OwnOptions) {
            const size_t length = std::strlen(option);
            // Example: "--from=en" matches "--from" because the byte after its six characters is
            // '=', while "--fromx" does not. A shorter argument fails strncmp first, so
            // arg[length] is never read past its end.
            if (std::strncmp(arg, option, length) == 0 && (arg[length] == '\0' || arg[length] == '='))
                return true;
        }
    }
    return false;
}

// The first --selection or --clipboard decides; --show, or neither verb, gives Show.
SingleInstance::Verb InstanceVerb(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == u"--selection")
            return SingleInstance::Verb::Selection;
        if (argument == u"--clipboard")
            return SingleInstance::Verb::Clipboard;
    }
    return SingleInstance::Verb::Show;
}

bool IsWindowRun(const QStringList& arguments) {
    int verbs = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (isInstanceVerb(arguments[i])) {
            // A second verb, even the same one repeated, is bad usage.
            if (++verbs > 1)
                return false;
            continue;
        }
        bool inlineValue = false;
        const QtOption* option = qtOption(arguments[i], &inlineValue);
        // An unknown word, or "=value" on an option that takes none such as "-reverse=1", is bad
        // usage.
        if (!option || (inlineValue && !option->takesValue))
            return false;
        // "-platform xcb" skips "xcb" without checking it. A value-taking option with nothing
        // after it is bad usage.
        if (option->takesValue && !inlineValue && ++i >= arguments.size())
            return false;
    }
    return true;
}

namespace {
// The platforms and the X11 display the window would use: QT_QPA_PLATFORM and DISPLAY, unless
// Qt's -platform and -display options name others.
struct DisplayChoice {
    QString platforms;
    QString x11;
};

// Later options override the environment and each other, so the last -platform wins.
DisplayChoice displayChoice(const QStringList& arguments,
                            const std::function<QString(const char*)>& environment) {
    DisplayChoice choice{environment("QT_QPA_PLATFORM"), environment("DISPLAY")};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        bool inlineValue = false;
        const QtOption* option = qtOption(arguments[i], &inlineValue);
        if (!option || !option->takesValue)
            continue;
        // An inline value is everything after the first '=', so "-platform=wayland;xcb" gives
        // "wayland;xcb". Otherwise the next argument is consumed, or the value is empty when there
        // is none.
        const QString value = inlineValue ? arguments[i].section(u'=', 1) : arguments.value(++i);
        // -platform replaces the list even when its value is empty, while an empty -display keeps
        // DISPLAY.
        if (qstrcmp(option->name, "platform") == 0)
            choice.platforms = value;
        else if (qstrcmp(option->name, "display") == 0 && !value.isEmpty())
            choice.x11 = value;
    }
    return choice;
}
} // namespace

bool HasDisplay(const QStringList& arguments, const std::function<QString(const char*)>& environment) {
    const DisplayChoice choice = displayChoice(arguments, environment);
    // The first of a list ("wayland;xcb") is tried first; its name may carry options after ':'.
    const QString platform = choice.platforms.section(u';', 0, 0).section(u':', 0, 0).trimmed();
    const bool x11 = !choice.x11.isEmpty();
    const bool wayland = !environment("WAYLAND_DISPLAY").isEmpty();
    if (platform.isEmpty())
        return x11 || wayland;
    if (platform == u"xcb")
        return x11;
    // Any name beginning with "wayland", such as "wayland-egl", needs WAYLAND_DISPLAY.
    if (platform.startsWith(QStringLiteral("wayland")))
        return wayland;
    return true; // offscreen, vnc, eglfs, ...: no display server needed
}

QString DisplayProblem(const QStringList& arguments, const std::function<QString(const char*)>& environment,
                       const std::function<bool(const QString&, const QString&)>& reachable) {
    if (!HasDisplay(arguments, environment))
        return QString::fromLatin1(NoDisplayMessage);
    const auto [platforms, x11] = displayChoice(arguments, environment);
    const QString wayland = environment("WAYLAND_DISPLAY");
    // Qt tries the platforms of a list in turn; with none named, X11 or Wayland.
    QStringList names;
    // Empty entries are dropped and each entry is cut at ':', so "wayland-egl:opt" becomes
    // "wayland-egl".
    for (const QString& entry : platforms.split(u';', Qt::SkipEmptyParts))
        names.append(entry.section(u':', 0, 0).trimmed());
    if (names.isEmpty())
        names = {QStringLiteral("xcb"), QStringLiteral("wayland")};
    QString unreachable; // the first display named that did not answer
    for (const QString& name : std::as_const(names)) {
        const bool isX11 = name == u"xcb";
        const bool isWayland = name.startsWith(QStringLiteral("wayland"));
        // The first platform that needs no display server ends the search with no problem, even
        // after an unreachable display.
        if (!isX11 && !isWayland)
            return QString(); // offscreen, vnc, eglfs, ...: no display server needed
        const QString display = isX11 ? x11 : wayland;
        // A platform whose variable is unset is passed over without counting as unreachable.
        if (display.isEmpty())
            continue;
        if (reachable(isX11 ? QStringLiteral("xcb") : QStringLiteral("wayland"), display))
            return QString();
        if (unreachable.isEmpty())
            unreachable =
                (isX11 ? QStringLiteral("X display ") : QStringLiteral("Wayland display ")) + display;
    }
    // Reached when every named display platform lacked its variable. For example, -platform ";xcb"
    // with only WAYLAND_DISPLAY set gets here, because HasDisplay saw an empty first entry and
    // accepted it.
    if (unreachable.isEmpty())
        return QString::fromLatin1(NoDisplayMessage);
    return QStringLiteral("parlivo: no display: cannot connect to %1; start the program where a display is "
                          "reachable, or use --translate\n")
        .arg(unreachable);
}
