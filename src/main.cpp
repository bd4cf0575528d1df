#include "app/CommandLine.h"
#include "app/DisplayProbe.h"
#include "app/LanguageFileWriter.h"
#include "app/ParlivoApplication.h"

#include "desktop/DesktopMessages.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // The command line runs without a window, so without a display. Arguments a window does not
    // take go there too, and come back as bad usage.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() == 3 && arguments[1] == u"--write-language-file")
        return WriteLanguageFile(argc, argv, arguments[2]);
    if (IsCommandLineRun(argc, argv) || !IsWindowRun(arguments))
        return RunCommandLine(argc, argv);
    // One Parlivo per session: a running one takes the verb, and this one is done. Asked under a
    // bare core application, before anything of the window is loaded.
    const SingleInstance::Verb verb = InstanceVerb(arguments);
    SingleInstance::Outcome handOver;
    {
        QCoreApplication probe(argc, argv);
        handOver = SingleInstance::HandOverOnSessionBus(verb);
    }
    if (handOver.handedOver())
        return 0;
    if (handOver.kind == SingleInstance::Outcome::Kind::NotAnswering)
        std::fprintf(stderr, "parlivo: %s (%s)\n",
                     qPrintable(DesktopMessages::Text({}, DesktopMessages::InstanceHung)), qPrintable(handOver.reason));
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
    return app.runMainWindow(verb);
}
