/*
 * Keeps one process-wide handler in a function-local static. show hands the error to it; without
 * one it logs through qWarning, using an Exception's message or what() read as local 8-bit text.
 */
#include "platform/ErrorReport.h"

#include "platform/Exception.h"

#include <QtGlobal>

namespace ErrorReport {
namespace {
Handler& installed() {
    static Handler handler;
    return handler;
}
} // namespace

void setHandler(Handler handler) {
    installed() = std::move(handler);
}

Handler handler() {
    return installed();
}

void show(const std::exception& error) {
    if (installed()) {
        installed()(error);
        return;
    }
    const auto* own = dynamic_cast<const Exception*>(&error);
    qWarning("%s", qUtf8Printable(own ? own->message() : QString::fromLocal8Bit(error.what())));
}

// Only std::exception and the types derived from it are caught; anything else passes on to the
// caller.
bool tryOrShow(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        show(error);
    }
    return false;
}

} // namespace ErrorReport
