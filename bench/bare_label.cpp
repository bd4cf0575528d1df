// The floor for the start-up comparison: a bare Qt 6 window with one label.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Hello"));
    label.resize(528, 545);
    label.show();
    if (qEnvironmentVariableIsSet("PARLIVO_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
