/*
 * Shows exceptions to the user. An installed handler takes every report. Without one, a message
 * box over the active window shows Exception's own message, or else what() read as local 8-bit
 * text.
 */
#include "platform/ErrorReport.h"

#include "platform/AppIdentity.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"

#include <QApplication>

namespace ErrorReport {
namespace {
Handler& installed() {
    static Handler handler;
    return handler;
}
} // namespace

// The handler lives in a function-local static; passing an empty handler brings back the message
// box.
void setHandler(Handler handler) {
    installed() = std::move(handler);
}

void show(const std::exception& error) {
    if (installed()) {
        installed()(error);
        return;
    }
    const auto* own = dynamic_cast<const Exception*>(&error);
    Dialogs::showMessage(QApplication::activeWindow(), AppIdentity::title(),
                         own ? own->message() : QString::fromLocal8Bit(error.what()));
}

// Only std::exception is caught; anything else propagates. Returns false after reporting the
// error.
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
