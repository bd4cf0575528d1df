#include "app/CommandLine.h"
#include "app/ParlivoApplication.h"

#include <cstdio>

int main(int argc, char** argv) {
    // The command line runs without a window, so without a display. Arguments a window does not
    // take go there too, and come back as bad usage.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (IsCommandLineRun(argc, argv) || !IsWindowRun(arguments))
        return RunCommandLine(argc, argv);
    // Without a display Qt would abort the program with a message that suggests reinstalling it.
    if (!HasDisplay(arguments, [](const char* name) { return qEnvironmentVariable(name); })) {
        std::fputs(NoDisplayMessage, stderr);
        return 1;
    }
    ParlivoApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Parlivo"));
    ParlivoApplication::setApplicationDisplayName(QStringLiteral("Parlivo"));
    return app.runMainWindow();
}
