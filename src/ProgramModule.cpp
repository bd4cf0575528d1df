// The program's module (libparlivo-app.so), which the launcher (main.cpp) loads: the command
// line, the language-file writer and the window.
#include "app/CommandLine.h"
#include "app/DisplayProbe.h"
#include "app/LanguageFileWriter.h"
#include "app/ParlivoApplication.h"

#include "desktop/DesktopMessages.h"

#include <cstdio>

extern "C" Q_DECL_EXPORT int parlivoRun(int argc, char** argv, int verb, const char* notAnswering) {
    // The command line runs without a window, so without a display. Arguments a window does not
    // take go there too, and come back as bad usage.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() == 3 && arguments[1] == u"--write-language-file")
        return WriteLanguageFile(argc, argv, arguments[2]);
    if (IsCommandLineRun(argc, argv) || !IsWindowRun(arguments))
        return RunCommandLine(argc, argv);
    if (notAnswering)
        std::fprintf(stderr, "parlivo: %s (%s)\n",
                     qPrintable(DesktopMessages::Text({}, DesktopMessages::InstanceHung)), notAnswering);
    // Without a display, or with one that does not answer, Qt would abort the program with a
    // message that suggests reinstalling it.
    const QString problem = DisplayProblem(
        arguments, [](const char* name) { return qEnvironmentVariable(name); },
        [](const QString& platform, const QString& display) {
            return platform == u"xcb" ? CanConnectToX11(display)
                                      : CanConnectToWayland(display, qEnvironmentVariable("XDG_RUNTIME_DIR"));
        });
    if (!problem.isEmpty()) {
        std::fputs(problem.toLocal8Bit().constData(), stderr);
        return 1;
    }
    ParlivoApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Parlivo"));
    ParlivoApplication::setApplicationDisplayName(QStringLiteral("Parlivo"));
    return app.runMainWindow(SingleInstance::Verb(verb));
}
