#pragma once

#include "BuildConfig.h"
#include "gui/MainWindow.h"
#include "platform/AppDirectory.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <benchmark/benchmark.h>

// The main window with settings of its own in a throw-away program directory, which is the
// program's directory for as long as the window lives.
class ThrowAwayMainWindow {
public:
    // The busy-animation bundle the translate command shows, copied from the build folder (the one
    // above the benchmark's own).
    ThrowAwayMainWindow() {
        const QString bundle = QString::fromLatin1(BuildConfig::ResourceBundle);
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + bundle,
                    m_dir.filePath(bundle));
    }

    MainWindow& operator*() { return m_window; }
    MainWindow* operator->() { return &m_window; }

private:
    struct DirectoryOverride {
        explicit DirectoryOverride(const QString& path) { AppDirectory::setOverride(path); }
        ~DirectoryOverride() { AppDirectory::setOverride(QString()); }
        DirectoryOverride(const DirectoryOverride&) = delete;
        DirectoryOverride& operator=(const DirectoryOverride&) = delete;
    };
    QTemporaryDir m_dir;
    DirectoryOverride m_override{m_dir.path()};
    Settings m_settings;
    MainWindow m_window{m_settings};
};

// The main of a benchmark executable: the offscreen platform unless another is chosen, the
// application object `App`, then the benchmarks the command line selects.
template <class App>
int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}
