#pragma once

#include <QApplication>
#include <QIcon>

#include <functional>

// The application object. It is the one place where an error that escaped an event handler is
// caught: its text is shown in a message box captioned with the application title, and the
// program goes on. No exception ever crosses Qt's event loop.
class ParlivoApplication : public QApplication {
    Q_OBJECT
public:
    ParlivoApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the text of the error being handled; for code that catches on its own. A refused
    // write of a file is shown in the interface language, and only once for each thing the user
    // does (a click, a key, closing a window), however many steps of it meet the same refusal.
    static void ShowException(const std::exception& error);
    // Runs `step`; an error it raises is shown and the caller goes on. False when it failed.
    static bool TryOrShow(const std::function<void()>& step);

    // The desktop entry's id: the window system and the session know the program by it.
    static constexpr const char* DesktopId = "net.parlivo.Parlivo";
    // The program's icon (scalable), which every window shows.
    static QIcon Icon();

    static QString Title() { return s_title; }
    static void setTitle(const QString& title) { s_title = title; }

    // Creates the main window, shows it and runs the event loop until the window closes.
    int runMainWindow();

private:
    static QString s_title;
};
