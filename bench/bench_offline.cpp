// The offline engine against Apertium itself, each pair measured in turns in the same loop so that
// a busy spell of the machine falls on both:
//  - one sentence through the engine's warm pipeline, as the program sends it (stream made in C++,
//    framed with a nonce, read back and cleaned, Finished delivered through the event loop), against
//    the same stages fed by a minimal harness: fork/exec, pipes, a blocking write of the sentence
//    and a NUL, a blocking read up to the NUL that comes back; the texts one right after the other,
//    and with a pause before each, as a user's texts come;
//  - the first translation of a new engine (its pipeline started cold) against one run of
//    `apertium -u eng-spa` on the same sentence;
//  - what Prewarm() costs the caller and how long it holds up the event loop;
//  - the memory of the two warm pipelines (the sum over their processes of RSS, and of PSS, which
//    shares the pages of the libraries and the data they have in common).
// Times are wall-clock medians; the counters hold them in milliseconds.
#include "translation/ApertiumPipeline.h"
#include "translation/OfflineEngine.h"
#include "translation/OfflineText.h"

#include "ApertiumBench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const QString Sentence = QStringLiteral("The house is big and the garden is green.");

// One translation through `engine`, waiting in the event loop; its wall time in milliseconds,
// negative when it failed.
double translateOnce(OfflineEngine& engine, const QString& text, Language from = Language::English,
                     Language to = Language::Spanish) {
    QEventLoop loop;
    bool ok = false;
    const auto a = QObject::connect(&engine, &TranslationEngine::Finished, &loop, [&] {
        ok = true;
        loop.quit();
    });
    const auto b = QObject::connect(&engine, &TranslationEngine::Failed, &loop, [&] { loop.quit(); });
    QElapsedTimer timer;
    timer.start();
    engine.Start(text, from, to);
    if (engine.Busy())
        loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(a);
    QObject::disconnect(b);
    return ok ? ms : -1;
}

bool apertiumInstalled(benchmark::State& state) {
    if (QStandardPaths::findExecutable(QStringLiteral("apertium")).isEmpty()) {
        state.SkipWithError("apertium is not installed");
        return false;
    }
    return true;
}

// Runs the event loop for `ms` milliseconds: the time between two texts of a user.
void idle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Each turn is one text through the engine, then the same text through the bare harness. With
// `pauseMs` the event loop runs that long before each of them, as between a user's texts;
// without, the texts follow each other at once.
void warmSentence(benchmark::State& state, int pauseMs) {
    if (!apertiumInstalled(state))
        return;
    QList<PipelineStage> stages;
    QString why;
    if (ApertiumMode::Load(QStringLiteral("eng-spa"), &stages, &why) != ApertiumMode::Found::Ready) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    OfflineEngine engine;
    BarePipeline bare(stages);
    const QByteArray piece = OfflineText::Deformat(Sentence).toUtf8();
    for (int i = 0; i < 20; ++i) { // both warm
        translateOnce(engine, Sentence);
        bare.translate(piece);
    }
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        idle(pauseMs);
        const double ms = translateOnce(engine, Sentence);
        idle(pauseMs);
        QElapsedTimer timer;
        timer.start();
        const QByteArray answer = bare.translate(piece);
        const double bareMs = double(timer.nsecsElapsed()) / 1e6;
        if (ms < 0 || answer.isEmpty()) {
            state.SkipWithError("a translation failed");
            return;
        }
        ours.push_back(ms);
        theirs.push_back(bareMs);
    }
    state.counters["warm_ms"] = median(ours);
    state.counters["bare_ms"] = median(theirs);
    state.counters["ratio"] = median(ours) / median(theirs);
}

void BM_OfflineWarmSentence(benchmark::State& state) {
    warmSentence(state, 0);
}
BENCHMARK(BM_OfflineWarmSentence)->Iterations(300)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OfflineWarmSentenceAfterPause(benchmark::State& state) {
    warmSentence(state, 100);
}
BENCHMARK(BM_OfflineWarmSentenceAfterPause)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OfflineColdSentence(benchmark::State& state) {
    if (!apertiumInstalled(state))
        return;
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        double ms = 0;
        {
            OfflineEngine engine;
            ms = translateOnce(engine, Sentence);
        }
        QProcess apertium;
        QElapsedTimer timer;
        timer.start();
        apertium.start(QStringLiteral("apertium"), {QStringLiteral("-u"), QStringLiteral("eng-spa")});
        apertium.write(Sentence.toUtf8() + '\n');
        apertium.closeWriteChannel();
        apertium.waitForFinished(30000);
        const double apertiumMs = double(timer.nsecsElapsed()) / 1e6;
        if (ms < 0 || apertium.exitCode() != 0) {
            state.SkipWithError("a translation failed");
            return;
        }
        ours.push_back(ms);
        theirs.push_back(apertiumMs);
    }
    state.counters["cold_ms"] = median(ours);
    state.counters["apertium_ms"] = median(theirs);
    state.counters["ratio"] = median(ours) / median(theirs);
}
BENCHMARK(BM_OfflineColdSentence)->Iterations(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// The processes of `group` that have not ended.
int processesIn(qint64 group) {
    int n = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : pids) {
        const qint64 pid = name.toLongLong();
        if (pid > 0 && group > 0 && ::getpgid(pid_t(pid)) == group)
            ++n;
    }
    return n;
}

// The longest time the event loop went without coming round, from `work` until `done` holds:
// a timer asks to run every millisecond and the gaps between its runs are measured.
double longestStallMs(const std::function<void()>& work, const std::function<bool()>& done) {
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QTimer check; // done() reads /proc: not at every tick
    check.setInterval(20);
    qint64 last = 0;
    qint64 longest = 0;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    tick.start();
    check.start();
    clock.start();
    work();
    last = clock.nsecsElapsed();
    loop.exec();
    return double(longest) / 1e6;
}

// What Prewarm() costs its caller (the call) and its event loop (the longest the loop is held up
// while the stages start); beside it, the same for a translation that starts the pipeline itself,
// and for an event loop with nothing to do (what the machine's load alone holds it up).
void BM_OfflinePrewarm(benchmark::State& state) {
    if (!apertiumInstalled(state))
        return;
    QList<PipelineStage> stages;
    QString why;
    ApertiumMode::Load(QStringLiteral("eng-spa"), &stages, &why);
    const int count = int(stages.size());
    std::vector<double> calls, prewarmStalls, coldStalls, idleStalls;
    for (auto _ : state) {
        {
            // The floor: the event loop with nothing to do for as long as a prewarm takes.
            QElapsedTimer idle;
            idle.start();
            idleStalls.push_back(longestStallMs([] {}, [&] { return idle.elapsed() >= 300; }));
        }
        {
            OfflineEngine engine;
            prewarmStalls.push_back(longestStallMs(
                [&] {
                    QElapsedTimer timer;
                    timer.start();
                    engine.Prewarm(Language::English, Language::Spanish);
                    calls.push_back(double(timer.nsecsElapsed()) / 1e3);
                },
                [&] {
                    return processesIn(engine.ProcessGroup(Language::English, Language::Spanish)) >= count;
                }));
        }
        {
            OfflineEngine engine;
            bool finished = false;
            QObject::connect(&engine, &TranslationEngine::Finished, [&] { finished = true; });
            coldStalls.push_back(
                longestStallMs([&] { engine.Start(Sentence, Language::English, Language::Spanish); },
                               [&] { return finished; }));
        }
    }
    state.counters["call_us"] = median(calls);
    state.counters["prewarm_stall_ms"] = median(prewarmStalls);
    state.counters["cold_start_stall_ms"] = median(coldStalls);
    state.counters["idle_stall_ms"] = median(idleStalls);
}
BENCHMARK(BM_OfflinePrewarm)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// RSS and PSS in MiB of the processes of `group`.
std::pair<double, double> groupMemory(qint64 group) {
    double rss = 0, pss = 0;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : pids) {
        const qint64 pid = name.toLongLong();
        if (pid > 0 && ::getpgid(pid_t(pid)) == group) {
            rss += kibibytes(pid, "status", "VmRSS:");
            pss += kibibytes(pid, "smaps_rollup", "Pss:");
        }
    }
    return {rss / 1024, pss / 1024};
}

void BM_OfflinePipelineMemory(benchmark::State& state) {
    if (!apertiumInstalled(state))
        return;
    OfflineEngine engine;
    for (auto _ : state) {
        translateOnce(engine, Sentence);
        translateOnce(engine, QStringLiteral("La casa es grande y el jard\u00edn es verde."),
                      Language::Spanish, Language::English);
    }
    const auto [engSpaRss, engSpaPss] =
        groupMemory(engine.ProcessGroup(Language::English, Language::Spanish));
    const auto [spaEngRss, spaEngPss] =
        groupMemory(engine.ProcessGroup(Language::Spanish, Language::English));
    state.counters["eng_spa_rss_MiB"] = engSpaRss;
    state.counters["eng_spa_pss_MiB"] = engSpaPss;
    state.counters["spa_eng_rss_MiB"] = spaEngRss;
    state.counters["spa_eng_pss_MiB"] = spaEngPss;
    state.counters["both_pss_MiB"] = engSpaPss + spaEngPss;
}
BENCHMARK(BM_OfflinePipelineMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
