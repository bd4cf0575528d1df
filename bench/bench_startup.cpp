// The pieces of start-up that the program does itself: one language-file key read against a
// plain read of the same small file (the floor: no cache between reads), a localizing pass of the
// main window, and building the main window.
#include "BenchSupport.h"
#include "app/ParlivoApplication.h"
#include "gui/InterfaceLanguage.h"
#include "gui/MainWindow.h"
#include "platform/AppDirectory.h"
#include "platform/IniFile.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The English language file as it ships, beside a temporary program directory.
class LanguageFolder {
public:
    LanguageFolder() {
        QDir(m_dir.path()).mkpath(QStringLiteral("Languages"));
        const QString source = QStringLiteral(PARLIVO_SOURCE_DIR "/resources/Languages/English.lng");
        QFile::copy(source, path());
        AppDirectory::setOverride(m_dir.path());
    }
    ~LanguageFolder() { AppDirectory::setOverride(QString()); }
    LanguageFolder(const LanguageFolder&) = delete;
    LanguageFolder& operator=(const LanguageFolder&) = delete;

    QString path() const { return m_dir.path() + QStringLiteral("/Languages/English.lng"); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

void BM_SmallFileRead(benchmark::State& state) {
    const LanguageFolder folder;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QFile file(folder.path());
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll().size();
        benchmark::DoNotOptimize(bytes);
    }
    if (bytes == 0)
        state.SkipWithError("the language file was not read");
}
BENCHMARK(BM_SmallFileRead)->Unit(benchmark::kMicrosecond);

// range(0): a key near the end of the MainWindow section, or one the file lacks (a whole scan).
void BM_LanguageKeyRead(benchmark::State& state) {
    const LanguageFolder folder;
    const QString section = QLatin1String(MainWindow::LanguageSection);
    const QString key = state.range(0) ? QStringLiteral("btnPrint_Hint") : QStringLiteral("NoSuchKey");
    QString value;
    for (auto _ : state) {
        value = IniFile::readString(folder.path(), section, key, QString());
        benchmark::DoNotOptimize(value);
    }
    if (state.range(0) && value.isEmpty())
        state.SkipWithError("the key was not found");
}
BENCHMARK(BM_LanguageKeyRead)->ArgName("present")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A missing file, as for the apply against "English.ini" while each window is built.
void BM_LanguageKeyReadMissingFile(benchmark::State& state) {
    const LanguageFolder folder;
    const QString path = folder.dir() + QStringLiteral("/English.ini");
    for (auto _ : state) {
        QString value = IniFile::readString(path, QLatin1String(MainWindow::LanguageSection),
                                            QStringLiteral("labFrom_Caption"), QString());
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_LanguageKeyReadMissingFile)->Unit(benchmark::kMicrosecond);

// One localizing pass of the main window (its captions, hints, font, messages and menu) over the
// shipped English file, as when the user picks an interface language.
void BM_MainWindowLanguagePass(benchmark::State& state) {
    const LanguageFolder folder;
    Settings settings;
    MainWindow window(settings);
    settings.setLanguageFile(QStringLiteral("./Languages/English.lng"));
    QLabel* from = window.findChild<QLabel*>(QStringLiteral("labFrom"));
    for (auto _ : state) {
        InterfaceLanguage::use(settings.languageFile());
        benchmark::DoNotOptimize(from);
    }
    if (from->text() != QStringLiteral("Translate from :"))
        state.SkipWithError("the language file was not applied");
}
BENCHMARK(BM_MainWindowLanguagePass)->Unit(benchmark::kMicrosecond);

// The main window from construction to shown, with its language file and settings applied.
void BM_MainWindowShown(benchmark::State& state) {
    const LanguageFolder folder;
    for (auto _ : state) {
        Settings settings;
        MainWindow window(settings);
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window.sourcePane());
    }
}
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<ParlivoApplication>(argc, argv);
}
