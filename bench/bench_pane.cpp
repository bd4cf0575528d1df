#include "BenchSupport.h"
#include "gui/TranslationPane.h"

#include <QApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

const QString Sequence = QStringLiteral("\\u0026lt;");
constexpr int Hits = 10000;
// Each hit sits in 100 displayed characters: about 1,000,000 characters in all.
constexpr qsizetype SegmentLength = 100;

// A translation result as the program writes it: one division whose lines are broken by <br>
// (one long paragraph), or the same text as separate paragraphs.
QString resultDocument(bool oneParagraph) {
    const QString filler = QStringLiteral("The quick brown fox jumps over the lazy dog; ");
    QString text;
    text.reserve(Hits * (SegmentLength + 16));
    for (int i = 0; i < Hits; ++i) {
        QString segment = filler + filler;
        segment.truncate(SegmentLength - Sequence.size() - 1);
        text += segment + Sequence;
        text += oneParagraph ? QStringLiteral("<br>") : QStringLiteral("</div><div>");
    }
    return QStringLiteral("<div>") + text + QStringLiteral("</div>");
}

// FixEntities for one pair, inside one update bracket, on a shown pane. range(0): one long
// paragraph or many; range(1): whether closing the bracket (the one layout and redraw of the
// edited text) is timed too, or only the find and replace loop.
void BM_ReplaceAllInBracket(benchmark::State& state) {
    const bool oneParagraph = state.range(0) != 0;
    const bool timeClose = state.range(1) != 0;
    const QString document = resultDocument(oneParagraph);
    TranslationPane pane;
    pane.resize(478, 180);
    pane.show();
    int replaced = 0;
    int characters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pane.SetDocumentHTML(document);
        characters = pane.document()->characterCount();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        replaced = 0;
        pane.BeginUpdate();
        if (pane.FindText(Sequence, false, false)) {
            do {
                pane.ReplaceSelection(QStringLiteral("<"));
                ++replaced;
            } while (pane.FindNext());
        }
        if (!timeClose)
            state.PauseTiming();
        pane.EndUpdate();
        QCoreApplication::processEvents(); // the one redraw
        if (!timeClose)
            state.ResumeTiming();
    }
    if (replaced != Hits || pane.GetPlainText().contains(Sequence))
        state.SkipWithError("not every sequence was replaced");
    state.counters["characters"] = characters;
    state.counters["hits"] = replaced;
}

} // namespace

BENCHMARK(BM_ReplaceAllInBracket)
    ->ArgNames({"oneParagraph", "withClose"})
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}
