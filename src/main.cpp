#include "app/CommandLine.h"
#include "app/ParlivoApplication.h"

int main(int argc, char** argv) {
    // The command line runs without a window, so without a display.
    if (IsCommandLineRun(argc, argv))
        return RunCommandLine(argc, argv);
    ParlivoApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Parlivo"));
    ParlivoApplication::setApplicationDisplayName(QStringLiteral("Parlivo"));
    return app.runMainWindow();
}
