// The floor for the start-up comparison: a bare Qt 6 window with one label.
#include <QApplication>
#include <QLabel>

#include "platform/StartupTrace.h"

// The same start-up marks as the program's, so the benchmark can set the phases side by side.
int main(int argc, char** argv) {
    StartupTrace::mark("libraries loaded");
    QApplication app(argc, argv);
    StartupTrace::mark("application");
    QLabel label(QStringLiteral("Hello"));
    label.resize(528, 545);
    StartupTrace::mark("window built");
    StartupTrace::quitWhenPainted(&label);
    label.show();
    StartupTrace::mark("window shown");
    const int result = app.exec();
    StartupTrace::mark("event loop left");
    return result;
}
