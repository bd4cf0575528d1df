// The history on 100,000 entries, wall-clock medians in milliseconds (counters *_ms):
//  - storing one entry through the store, from add() on the caller's thread to the worker's
//    answer back on it, and the worker's own part (HistoryDatabase::add) alone;
//  - a search of the 100,000 entries (the first page of 100 the panel shows, and the count),
//    for a word in one entry of nine, a word and a prefix, a rare entry, and favourites;
//  - the panel's first page: a model made on an open store until its first rows are in, and
//    the same with the store (and the file) opened first;
//  - the history window opened on the 100,000 entries: made, shown and painted with its first
//    page (offscreen platform).
#include "gui/HistoryWindow.h"
#include "history/HistoryDatabase.h"
#include "history/HistoryModel.h"
#include "history/HistoryStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int Entries = 100000;

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

HistoryEntry makeEntry(int n) {
    static const QStringList words = {
        QStringLiteral("house"),  QStringLiteral("canción"), QStringLiteral("river"),
        QStringLiteral("green"),  QStringLiteral("niño"),    QStringLiteral("table"),
        QStringLiteral("window"), QStringLiteral("árbol"),   QStringLiteral("light")};
    HistoryEntry e;
    e.source = QStringLiteral("entry %1: the %2 by the %3, a sentence of some length as people translate")
                   .arg(n)
                   .arg(words.at(n % 9), words.at(n / 9 % 9));
    e.result = QStringLiteral("entrada %1: una frase de cierta longitud como la que se traduce").arg(n);
    e.direction = n % 3 == 2 ? HistoryDirection::SpanishToEnglish : HistoryDirection::EnglishToSpanish;
    e.favourite = n % 50 == 0;
    e.time = QDateTime::currentDateTimeUtc().addSecs(n - Entries);
    return e;
}

// One history file of 100,000 entries for the whole run, made in one transaction.
const QString& historyFile() {
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        QList<HistoryEntry> entries;
        for (int n = 0; n < Entries; ++n)
            entries.append(makeEntry(n));
        HistoryDatabase db(path);
        db.open();
        db.addAll(entries);
        return path;
    }();
    return file;
}

void BM_HistoryStoreAdd(benchmark::State& state) {
    HistoryStore store(historyFile());
    std::vector<double> times;
    int n = Entries;
    for (auto _ : state) {
        bool done = false;
        QElapsedTimer timer;
        timer.start();
        store.add(makeEntry(n++), 0, nullptr, [&](qint64) { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["store_ms"] = median(times);
}
BENCHMARK(BM_HistoryStoreAdd)->Iterations(300)->UseRealTime();

void BM_HistoryDatabaseAdd(benchmark::State& state) {
    HistoryDatabase db(historyFile());
    db.open();
    std::vector<double> times;
    int n = 2 * Entries;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(db.add(makeEntry(n++)));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["add_ms"] = median(times);
}
BENCHMARK(BM_HistoryDatabaseAdd)->Iterations(300)->UseRealTime();

void BM_HistorySearch(benchmark::State& state) {
    const HistoryQuery queries[] = {
        {QStringLiteral("cancion"), std::nullopt, false},
        {QStringLiteral("arbol win"), std::nullopt, false},
        {QStringLiteral("entry 4242"), std::nullopt, false},
        {QStringLiteral("nino"), HistoryDirection::SpanishToEnglish, true},
        {QStringLiteral("zzz"), std::nullopt, false},
    };
    const HistoryQuery& query = queries[state.range(0)];
    HistoryDatabase db(historyFile());
    db.open();
    std::vector<double> pages, counts;
    qint64 found = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(db.page(query, {}, 100));
        pages.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        found = db.count(query).value;
        counts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.SetLabel(query.text.toStdString());
    state.counters["page_ms"] = median(pages);
    state.counters["count_ms"] = median(counts);
    state.counters["found"] = double(found);
}
BENCHMARK(BM_HistorySearch)->DenseRange(0, 4)->Iterations(30)->UseRealTime();

// Waits for the model's first page; its wall time from `timer`.
double firstPage(HistoryModel& model, const QElapsedTimer& timer) {
    while (model.loading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Has the store open its file, by reading a first page.
void openFile(HistoryStore& store) {
    HistoryModel warm(&store);
    QElapsedTimer timer;
    timer.start();
    firstPage(warm, timer);
}

void BM_HistoryModelFirstPage(benchmark::State& state) {
    HistoryStore store(historyFile());
    openFile(store);
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        HistoryModel model(&store);
        times.push_back(firstPage(model, timer));
        if (model.rowCount() != HistoryModel::PageSize)
            state.SkipWithError("the first page is not whole");
    }
    state.counters["first_page_ms"] = median(times);
}
BENCHMARK(BM_HistoryModelFirstPage)->Iterations(30)->UseRealTime();

void BM_HistoryModelFirstPageColdStore(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        HistoryStore store(historyFile());
        HistoryModel model(&store);
        times.push_back(firstPage(model, timer));
    }
    state.counters["first_page_ms"] = median(times);
}
BENCHMARK(BM_HistoryModelFirstPageColdStore)->Iterations(10)->UseRealTime();

void BM_HistoryWindowOpen(benchmark::State& state) {
    HistoryStore store(historyFile());
    openFile(store); // as the window's first translation does
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        HistoryWindow window(&store);
        window.show();
        firstPage(*window.model(), timer);
        window.table()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (window.model()->rowCount() == 0)
            state.SkipWithError("the window shows no entries");
    }
    state.counters["open_ms"] = median(times);
}
BENCHMARK(BM_HistoryWindowOpen)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    historyFile();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
