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
    QWidget* parent =
        qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::activeWindow() : nullptr;
    Dialogs::showMessage(parent, AppIdentity::title(),
                         own ? own->message() : QString::fromLocal8Bit(error.what()));
}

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
