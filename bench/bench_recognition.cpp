// Recognising the language of one sentence (the word lists loaded before the timing).
#include "translation/LanguageRecognition.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

// Times one Recognise call per iteration; the sentence is converted to a QString once, outside the
// loop, so only recognition is measured.
void recogniseSentence(benchmark::State& state, const char* sentence) {
    const QString text = QString::fromUtf8(sentence);
    // Its result is dropped; it is called here so that the first timed Recognise does not pay for
    // loading the lists.
    LanguageRecognition::SystemWordLists();
    for (auto _ : state)
        benchmark::DoNotOptimize(LanguageRecognition::Recognise(text));
}
BENCHMARK_CAPTURE(recogniseSentence, english, "The meeting was moved to next Tuesday because of the storm.")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(recogniseSentence, spanish, "La reunión se cambió al próximo martes por la tormenta.")
    ->Unit(benchmark::kMicrosecond);

// The dictionary folder is looked up once, so each iteration times only reading the es_ES.dic word
// list.
void loadWordLists(benchmark::State& state) {
    const QString folder = LanguageRecognition::SystemDictionaryFolder();
    // Only the size goes to DoNotOptimize, but the whole list must still be built to get it.
    for (auto _ : state)
        benchmark::DoNotOptimize(LanguageRecognition::ReadDicWords(folder + QStringLiteral("/es_ES.dic")).size());
}
BENCHMARK(loadWordLists)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
