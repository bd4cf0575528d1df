// Offline dictionary lookups against Apertium's own programs, each pair measured in turns in the
// same loop so that a busy spell of the machine falls on both:
//  - one word through the engine's warm analyser and bilingual dictionary (stream made in C++,
//    framed with a nonce, both answers read back and parsed, LookedUp delivered through the event
//    loop), against the same two lt-proc processes fed by a minimal harness: blocking writes of
//    the word and of its readings, each with a NUL, and blocking reads up to the NUL that comes back;
//  - the first lookup of a new engine (its processes started cold) against one shell pipeline
//    `lt-proc -w automorf.bin | lt-proc -b autobil.bin` run on the word's readings as the
//    bilingual dictionary takes them (what a script calling Apertium would at least pay);
//  - the memory of one direction's two warm processes.
// Times are wall-clock medians; the counters hold them in milliseconds.
#include "translation/Dictionary.h"
#include "translation/OfflineDictionary.h"
#include "translation/OfflineEngine.h"
#include "translation/OfflineText.h"

#include "ApertiumBench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString Word = QStringLiteral("house");

// One lookup through `engine`, waiting in the event loop; its wall time in milliseconds, negative
// when it failed or found nothing.
double lookUpOnce(OfflineEngine& engine, const QString& word) {
    QEventLoop loop;
    bool found = false;
    const auto connection =
        QObject::connect(&engine, &TranslationEngine::LookedUp, &loop, [&](const DictionaryAnswer& answer) {
            found = !answer.entries.isEmpty();
            loop.quit();
        });
    QElapsedTimer timer;
    timer.start();
    engine.LookUp(word, Language::English, Language::Spanish);
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(connection);
    return found ? ms : -1;
}

std::optional<ApertiumMode::DictionaryStages> dictionaryStages(benchmark::State& state) {
    QList<PipelineStage> stages;
    QString why;
    if (QStandardPaths::findExecutable(QStringLiteral("lt-proc")).isEmpty() ||
        ApertiumMode::Load(QStringLiteral("eng-spa"), &stages, &why) != ApertiumMode::Found::Ready) {
        state.SkipWithError("apertium-eng-spa is not installed");
        return std::nullopt;
    }
    auto dictionary = ApertiumMode::FindDictionaryStages(stages);
    if (!dictionary)
        state.SkipWithError("the mode has no dictionary stages");
    return dictionary;
}

void BM_DictionaryWarmLookup(benchmark::State& state) {
    const auto stages = dictionaryStages(state);
    if (!stages)
        return;
    OfflineEngine engine;
    BarePipeline analyser({stages->analyser});
    BarePipeline bilingual({stages->bilingual});
    const QByteArray piece = OfflineText::ToStream({Word});
    const auto bare = [&] {
        const std::optional<QString> query =
            Dictionary::BilingualQuery(QString::fromUtf8(analyser.translate(piece)));
        return query
                   ? Dictionary::FromBilingual(QString::fromUtf8(bilingual.translate(query->toUtf8() + ' ')))
                   : QList<DictionaryEntry>();
    };
    for (int i = 0; i < 20; ++i) { // both warm
        lookUpOnce(engine, Word);
        bare();
    }
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const double ms = lookUpOnce(engine, Word);
        QElapsedTimer timer;
        timer.start();
        const bool found = !bare().isEmpty();
        const double bareMs = double(timer.nsecsElapsed()) / 1e6;
        if (ms < 0 || !found) {
            state.SkipWithError("a lookup failed");
            return;
        }
        ours.push_back(ms);
        theirs.push_back(bareMs);
    }
    state.counters["warm_ms"] = median(ours);
    state.counters["bare_ms"] = median(theirs);
    state.counters["ratio"] = median(ours) / median(theirs);
}
BENCHMARK(BM_DictionaryWarmLookup)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DictionaryColdLookup(benchmark::State& state) {
    const auto stages = dictionaryStages(state);
    if (!stages)
        return;
    const QString command = QStringLiteral("%1 %2 | %3 %4")
                                .arg(stages->analyser.program, stages->analyser.arguments.join(u' '),
                                     stages->bilingual.program, stages->bilingual.arguments.join(u' '))
                                .remove(QStringLiteral("-z "));
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        double ms = 0;
        {
            OfflineEngine engine;
            ms = lookUpOnce(engine, Word);
        }
        // Apertium's own programs once, the shell joining them.
        QProcess shell;
        QElapsedTimer timer;
        timer.start();
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        shell.write(Word.toUtf8() + '\n');
        shell.closeWriteChannel();
        shell.waitForFinished(30000);
        const double shellMs = double(timer.nsecsElapsed()) / 1e6;
        if (ms < 0 || shell.exitCode() != 0) {
            state.SkipWithError("a lookup failed");
            return;
        }
        ours.push_back(ms);
        theirs.push_back(shellMs);
    }
    state.counters["cold_ms"] = median(ours);
    state.counters["shell_ms"] = median(theirs);
    state.counters["ratio"] = median(ours) / median(theirs);
}
BENCHMARK(BM_DictionaryColdLookup)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DictionaryMemory(benchmark::State& state) {
    if (!dictionaryStages(state))
        return;
    OfflineEngine engine;
    for (auto _ : state)
        lookUpOnce(engine, Word);
    double rss = 0;
    double pss = 0;
    for (int stage = 0; stage < 2; ++stage) {
        const qint64 pid = engine.DictionaryProcessGroup(Language::English, Language::Spanish, stage);
        rss += kibibytes(pid, "status", "VmRSS:") / 1024;
        pss += kibibytes(pid, "smaps_rollup", "Pss:") / 1024;
    }
    state.counters["rss_MiB"] = rss;
    state.counters["pss_MiB"] = pss;
}
BENCHMARK(BM_DictionaryMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
