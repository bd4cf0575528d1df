// Translates one sentence offline, prints the process group of the warm pipeline and the
// translation on one line, and keeps running until it is killed. test_OfflineEngine kills it with
// SIGKILL to see that the pipeline's processes go with it.
#include "translation/OfflineEngine.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    OfflineEngine engine;
    QObject::connect(&engine, &TranslationEngine::Finished, [&engine](const QString& translation) {
        std::printf("%lld %s\n", static_cast<long long>(engine.ProcessGroup()), qPrintable(translation));
        std::fflush(stdout);
    });
    QObject::connect(&engine, &TranslationEngine::Failed, [](const TranslationError& error) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(error.detail));
        QCoreApplication::exit(1);
    });
    engine.Start(QStringLiteral("The house is big."), Language::English, Language::Spanish);
    return app.exec();
}
