#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

// Marks along the start-up, for the start-up benchmark. With PARLIVO_STARTUP_TRACE set in the
// environment each mark writes "startup-mark <milliseconds> <what>" to the error stream. The time
// is read on the monotonic clock the benchmark reads before it starts the program, so the time
// spent before main (loading the shared libraries) shows as well. Without the variable a mark
// costs one test of a flag.
namespace StartupTrace {

inline void mark(const char* what) {
    static const bool enabled = std::getenv("PARLIVO_STARTUP_TRACE") != nullptr;
    if (!enabled)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "startup-mark %.3f %s\n", std::chrono::duration<double, std::milli>(now).count(),
                 what);
}

// A measuring aid for the start-up benchmark: with PARLIVO_QUIT_WHEN_SHOWN set, the program
// leaves once `window` has been painted for the first time (its children paint in the same pass),
// which is when the user sees it. Without the variable nothing is installed.
inline void quitWhenPainted(QObject* window) {
    if (!qEnvironmentVariableIsSet("PARLIVO_QUIT_WHEN_SHOWN"))
        return;
    struct FirstPaint : QObject {
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) {
                watched->removeEventFilter(this);
                QTimer::singleShot(0, qApp, [] {
                    mark("window painted");
                    QCoreApplication::quit();
                });
            }
            return false;
        }
    };
    window->installEventFilter(new FirstPaint(window));
}

} // namespace StartupTrace
