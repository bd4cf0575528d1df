#include "app/ParlivoApplication.h"

#include "app/DesktopWiring.h"
#include "gui/AppFonts.h"
#include "gui/AppIdentity.h"
#include "gui/AppStyle.h"
#include "gui/DesktopServices.h"
#include "gui/Dialogs.h"
#include "gui/InterfaceLanguage.h"
#include "gui/MainWindow.h"
#include "gui/OptionsDialog.h"
#include "gui/TrayIcon.h"
#include "gui/WindowLook.h"
#include "gui/WindowPlacement.h"
#include "platform/AppPaths.h"
#include "platform/ErrorReport.h"
#include "platform/Exception.h"
#include "platform/StartupTrace.h"
#include "settings/Settings.h"

#include <QFile>

// Static initialisation runs once the shared libraries are loaded and relocated, just before main.
[[maybe_unused]] static const bool librariesLoadedMark = (StartupTrace::mark("libraries loaded"), true);

namespace {
quint64 userActions = 0; // clicks, keys and closings so far
quint64 writeErrorAction = 0;
QString writeErrorShown; // the refused write last shown, in the action writeErrorAction

bool isUserAction(const QEvent* event) {
    if (!event->spontaneous())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// "Unable to write to %s" in the interface language, from the section of the window the user
// works in.
QString writeErrorText(const EIniFileException& error) {
    if (error.path().isEmpty())
        return error.message();
    const QWidget* window =
        QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    const char* section = qobject_cast<const OptionsDialog*>(window) ? OptionsDialog::LanguageSection
                                                                     : MainWindow::LanguageSection;
    const MessageCatalog messages(QLatin1String(section),
                                  {QStringLiteral("strUnableToWrite=Unable to write to %s")});
    return messages.text(InterfaceLanguage::file(), QStringLiteral("strUnableToWrite"), {error.path()});
}

} // namespace

ParlivoApplication::ParlivoApplication(int& argc, char** argv) : QApplication(argc, argv) {
    DesktopServices::keepQtSettingsInProgramFolder();
    // Layouts are drawn for Tahoma; where the system lacks it, the copy from fonts-wine stands in.
    AppFonts::useTahoma();
    // What is made without a window's font (a pane's document as it is made, menus, tips) is
    // drawn in Tahoma too, at the size of the windows' 12 pixels on a 96 dpi screen, so that the
    // start-up loads one font rather than two. In points, as the system's font is given.
    setFont(QFont(WindowLook::baseFont().family(), 9));
    setStyle(new AppStyle);
    setDesktopFileName(QLatin1String(AppIdentity::DesktopId));
    setWindowIcon(AppIdentity::icon());
    ErrorReport::setHandler(&ParlivoApplication::ShowException);
    StartupTrace::mark("application");
}

ParlivoApplication::~ParlivoApplication() {
    ErrorReport::setHandler({});
}

void ParlivoApplication::ShowException(const std::exception& error) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    QString text = own ? own->message() : QString::fromLocal8Bit(error.what());
    if (const auto* write = dynamic_cast<const EIniFileException*>(&error)) {
        text = writeErrorText(*write);
        if (writeErrorAction == userActions && writeErrorShown == text)
            return;
        writeErrorAction = userActions;
        writeErrorShown = text;
    }
    // Answering the message box is part of the same action.
    const quint64 action = userActions;
    Dialogs::showMessage(activeWindow(), AppIdentity::title(), text);
    userActions = action;
}

bool ParlivoApplication::notify(QObject* receiver, QEvent* event) {
    if (isUserAction(event))
        ++userActions;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        Dialogs::showMessage(activeWindow(), AppIdentity::title(), QStringLiteral("Unknown error."));
    }
    return false;
}

int ParlivoApplication::runMainWindow(SingleInstance::Verb verb) {
    Settings settings;
    MainWindow window(settings);
    DesktopWiring desktop(window);
    StartupTrace::mark("window built");
    StartupTrace::quitWhenPainted(&window);
    window.placement()->restore();
    window.show();
    // Typing goes to the new window straight away, also where no window manager hands it the
    // keyboard.
    window.activateWindow();
    StartupTrace::mark("window shown");
    // The tray's items do what the D-Bus service's calls do; Options and Quit are the window's.
    TrayIcon* tray = window.trayIcon();
    connect(tray, &TrayIcon::translateSelectionRequested, &desktop,
            [&desktop] { desktop.Perform(SingleInstance::Verb::Selection); });
    connect(tray, &TrayIcon::translateClipboardRequested, &desktop,
            [&desktop] { desktop.Perform(SingleInstance::Verb::Clipboard); });
    connect(tray, &TrayIcon::showRequested, &desktop,
            [&desktop] { desktop.Perform(SingleInstance::Verb::Show); });
    connect(tray, &TrayIcon::optionsRequested, &window, [&desktop, &window] {
        desktop.Perform(SingleInstance::Verb::Show);
        window.showOptions();
    });
    connect(tray, &TrayIcon::quitRequested, &window, &MainWindow::quit);
    // The window is seen first; the D-Bus service, the tray icon, the global shortcut and the verb
    // follow. Another instance that claimed the name meanwhile takes the verb, and this one ends.
    WindowLook::afterFirstPaint(&window, [&desktop, tray, verb] {
        if (!desktop.Start(verb)) {
            QCoreApplication::exit(0);
            return;
        }
        tray->show();
        if (verb != SingleInstance::Verb::Show)
            desktop.Perform(verb);
    });
    const int result = exec();
    StartupTrace::mark("event loop left");
    return result;
}

#include "moc_ParlivoApplication.cpp"
