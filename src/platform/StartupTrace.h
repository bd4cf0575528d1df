#pragma once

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

} // namespace StartupTrace
