#pragma once

#include "desktop/SingleInstance.h"

#include <QApplication>

#include <exception>

// The application object. It is the one place where an error that escaped an event handler is
// caught: its text is shown in a message box captioned with the program's title, and the program
// goes on. No exception ever crosses Qt's event loop. It is also the handler of ErrorReport, for
// errors that code catches on its own.
class ParlivoApplication : public QApplication {
    Q_OBJECT
public:
    ParlivoApplication(int& argc, char** argv);
    ~ParlivoApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the text of `error`. A refused write of a file is shown in the interface language,
    // and only once for each thing the user does (a click, a key, closing a window), however many
    // steps of it meet the same refusal.
    static void ShowException(const std::exception& error);

    // Makes the settings and the main window, offers the D-Bus service, shows the window, does
    // `verb` and runs the event loop until the window closes.
    int runMainWindow(SingleInstance::Verb verb = SingleInstance::Verb::Show);
};
