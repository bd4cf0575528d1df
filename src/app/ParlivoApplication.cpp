#include "app/ParlivoApplication.h"

#include "app/frm_Main.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Exception.h"

#include <QFile>
#include <QFontDatabase>
#include <QTimer>

QString ParlivoApplication::s_title = QStringLiteral("Parlivo");

namespace {
// Layouts are drawn for Tahoma; where the system lacks it, the copy from fonts-wine stands in.
void registerTahoma() {
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char* file : {"tahoma.ttf", "tahomabd.ttf"}) {
        const QString path = QStringLiteral("/usr/share/wine/fonts/") + QLatin1String(file);
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}
} // namespace

ParlivoApplication::ParlivoApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Plugins shipped with the program (the GIF reader of the busy animation) come first.
    addLibraryPath(AppPaths::pluginDirectory());
    setTitle(QStringLiteral("Parlivo"));
    setDesktopFileName(QLatin1String(DesktopId));
    setWindowIcon(Icon());
    registerTahoma();
}

QIcon ParlivoApplication::Icon() {
    return QIcon(QStringLiteral(":/resources/icons/%1.svg").arg(QLatin1String(DesktopId)));
}

void ParlivoApplication::ShowException(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    const QString text = own ? own->message() : QString::fromLocal8Bit(error.what());
    Dialogs::showMessage(activeWindow(), s_title, text);
}

bool ParlivoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        Dialogs::showMessage(activeWindow(), s_title, QStringLiteral("Unknown error."));
    }
    return false;
}

int ParlivoApplication::runMainWindow() {
    setTitle(QStringLiteral("Parlivo"));
    // The integrity check of the program file and the anti-debugging step of the original
    // start-up are deliberately left out.
    TfrmMain window;
    frmMain = &window;
    window.show();
    // A measuring aid for the start-up benchmark: leave as soon as the window has been shown.
    if (qEnvironmentVariableIsSet("PARLIVO_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, this, &QCoreApplication::quit);
    const int result = exec();
    frmMain = nullptr;
    return result;
}
