// The popup by the cursor: from the global shortcut's activation to the popup painted with an
// offline (Apertium) translation of a sentence, in turns with showing the same popup with a fixed
// text and with Apertium's stages answering the same sentence by themselves as `apertium -u` does
// (a tagger that has read no other text, fed by a bare harness), each turn after a pause.
// Wall-clock medians; the offline pipeline is warmed by a first translation, whose time is
// reported too.
#include "ApertiumBench.h"
#include "BenchSupport.h"
#include "app/DesktopWiring.h"
#include "app/SelectionShortcut.h"
#include "gui/SelectionPopup.h"
#include "translation/OfflineText.h"
#include "translation/TranslationSession.h"

#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

const QString Sentence = QStringLiteral("The meeting was moved to next Tuesday because of the storm.");

// Between two turns the event loop runs this long, as between two presses of a user.
constexpr int PauseMs = 100;

// Runs the event loop until `done` holds or a minute has passed.
template <class Done> bool waitFor(Done done) {
    const QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return done();
}

// Runs the event loop for `ms` milliseconds: the time between two presses of the shortcut.
void idle(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// The sentence as the selection and on the clipboard, where the popup reads it.
void selectSentence() {
    QGuiApplication::clipboard()->setText(Sentence);
    if (QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(Sentence, QClipboard::Selection);
}

void popupOfflineTranslation(benchmark::State& state) {
    ThrowAwayMainWindow window;
    window->settings().setEngine(Engine::Offline);
    window->settings().setRecogniseDirection(true);
    DesktopWiring wiring(*window);
    wiring.StartShortcut(std::make_unique<SelectionShortcut>(SelectionShortcut::Backend::None));
    SelectionPopup* popup = wiring.popup();
    selectSentence();
    bool shown = false;
    QObject::connect(popup, &SelectionPopup::resultShown, popup, [&shown] { shown = true; });
    // The shortcut pressed: the popup comes up and translates; done when it is painted with the result.
    const auto activate = [&] {
        shown = false;
        QElapsedTimer timer;
        timer.start();
        Q_EMIT wiring.shortcut()->activated();
        if (!waitFor([&shown] { return shown; }))
            state.SkipWithError("no translation (is apertium-eng-spa installed?)");
        popup->repaint();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        popup->close();
        return ms;
    };
    const QString translation = [&] {
        activate();
        return popup->translation();
    }();
    QList<PipelineStage> stages;
    QString why;
    if (ApertiumMode::Load(QStringLiteral("eng-spa"), &stages, &why) != ApertiumMode::Found::Ready) {
        state.SkipWithError(qPrintable(why));
        return;
    }
    FreshTaggerPipeline apertium(stages);
    const QByteArray piece = OfflineText::Deformat(Sentence).toUtf8();
    for (int i = 0; i < 3; ++i) { // its other stages warm
        apertium.startTagger();
        apertium.translate(piece);
    }
    std::vector<double> translated;
    std::vector<double> fixed;
    std::vector<double> alone;
    for (auto _ : state) {
        idle(PauseMs);
        translated.push_back(activate());
        idle(PauseMs);
        QElapsedTimer timer;
        timer.start();
        popup->showTranslation(Sentence, translation);
        popup->repaint();
        fixed.push_back(double(timer.nsecsElapsed()) / 1e6);
        popup->close();
        QCoreApplication::processEvents();
        // Apertium alone, its tagger for this text started ahead, as the program's is.
        apertium.startTagger();
        idle(PauseMs);
        timer.start();
        if (apertium.translate(piece).isEmpty()) {
            state.SkipWithError("Apertium's stages gave no answer");
            return;
        }
        alone.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    state.counters["translated_ms"] = median(translated);
    state.counters["fixed_ms"] = median(fixed);
    state.counters["apertium_alone_ms"] = median(alone);
}
BENCHMARK(popupOfflineTranslation)->Iterations(40)->UseRealTime()->Unit(benchmark::kMillisecond);

// The first popup of the run: its session's offline pipeline starts cold.
void popupFirstOfflineTranslation(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ThrowAwayMainWindow window;
        window->settings().setEngine(Engine::Offline);
        DesktopWiring wiring(*window);
        wiring.StartShortcut(std::make_unique<SelectionShortcut>(SelectionShortcut::Backend::None));
        SelectionPopup* popup = wiring.popup();
        selectSentence();
        bool shown = false;
        QObject::connect(popup, &SelectionPopup::resultShown, popup, [&shown] { shown = true; });
        state.ResumeTiming();
        Q_EMIT wiring.shortcut()->activated();
        if (!waitFor([&shown] { return shown; }))
            state.SkipWithError("no translation");
        popup->repaint();
        state.PauseTiming();
        popup->close();
        state.ResumeTiming();
    }
}
BENCHMARK(popupFirstOfflineTranslation)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarks<QApplication>(argc, argv);
}
