#include "BenchSupport.h"
#include "gui/TranslationPane.h"
#include "translation/TranslationText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// The translation of a 1.1 MB answer as the classic form gives it, its 20,000 escape sequences
// decoded: 100 sentences of 100 pieces, each sentence a line, or all of them in one paragraph.
QString bigResult(bool lines) {
    const QString piece = QStringLiteral("lorem ipsum dolor sit amet, consectetur adipiscing elit "
                                         "\\u0026lt;b\\u0026gt; sed do eiusmod tempor ut labore. ");
    QString text;
    for (int sentence = 0; sentence < 100; ++sentence)
        text += piece.repeated(100) + (lines ? QStringLiteral("\r\n") : QString());
    return ServiceTextToPlainText(text);
}

// Showing that result in a shown result pane whose font was set once where it was made, laid out
// whole: the pane lays out the part out of view while idle, and that time counts too.
// range(0): one line per sentence, or one paragraph.
void BM_ShowResultInPane(benchmark::State& state) {
    const QString translation = bigResult(state.range(0) != 0);
    TranslationPane pane;
    QFont family;
    family.setFamilies({QStringLiteral("Tahoma")});
    pane.setFont(family);
    pane.resize(478, 180);
    pane.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        pane.showPlainText(translation);
        QCoreApplication::processEvents(); // the one redraw
        pane.document()->documentLayout()->documentSize();
    }
    if (pane.toPlainText() != translation)
        state.SkipWithError("not the result");
    state.counters["characters"] = double(translation.size());
    state.counters["paragraphs"] = pane.document()->blockCount();
}

} // namespace

BENCHMARK(BM_ShowResultInPane)
    ->ArgName("lines")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}
