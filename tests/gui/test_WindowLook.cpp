/*
 * Tests WindowLook::afterFirstPaint in three cases. Work registered for a widget runs once, and
 * only after the event loop has delivered a paint. It runs anyway when no paint comes within the
 * given time. It does not run for a widget that is destroyed first. The work runs from events
 * rather than from show(), so each test drives the loop with runUntil.
 */
#include "gui/WindowLook.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the event loop until `done` holds or `ms` have passed.
template <class Done> bool runUntil(Done done, int ms = 5000) {
    const QDeadlineTimer deadline(ms);
    // WaitForMoreEvents blocks each pass for at most 10 ms, so the deadline is checked at least
    // that often even when no event arrives.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    // Checked once more, so a condition that became true during the last pass still counts after
    // the deadline.
    return done();
}

// Counts the paint events a widget receives.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // A bool adds as 0 or 1. Returning false lets the paint reach the widget, so the filter
        // only observes.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

TEST(AfterFirstPaint, RunsOnceWhenTheEventLoopIsBackAfterThePaintNotBefore) {
    QWidget window;
    window.resize(200, 100);
    PaintCount count;
    window.installEventFilter(&count);
    int runs = 0;
    int paintsBefore = 0;
    WindowLook::afterFirstPaint(&window, [&] {
        ++runs;
        paintsBefore = count.paints;
    });
    window.show();
    EXPECT_EQ(runs, 0) << "the window is shown before the work";
    ASSERT_TRUE(runUntil([&] { return runs > 0; }));
    EXPECT_GE(paintsBefore, 1);
    // More paints and a second show after the work ran; the 100 ms loop below gives any second run
    // its chance.
    window.repaint();
    window.hide();
    window.show();
    runUntil([] { return false; }, 100);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, AWindowThatIsNeverPaintedHasItsWorkDoneAtTheLatestTime) {
    QWidget window; // never shown, as on a workspace the user is not on
    int runs = 0;
    WindowLook::afterFirstPaint(
        &window, [&] { ++runs; }, 50);
    ASSERT_TRUE(runUntil([&] { return runs > 0; }));
    window.show();
    runUntil([] { return false; }, 100);
    EXPECT_EQ(runs, 1) << "the paint that comes later does not run it again";
}

TEST(AfterFirstPaint, NothingRunsForAWindowThatIsGone) {
    int runs = 0;
    {
        QWidget window;
        WindowLook::afterFirstPaint(
            &window, [&] { ++runs; }, 20);
        window.show();
    }
    runUntil([] { return false; }, 100);
    EXPECT_EQ(runs, 0);
}
