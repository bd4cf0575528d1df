#pragma once

class QUrl;

// What the desktop offers the program beyond its own windows.
namespace DesktopServices {

// Is there a program to open `url` (a web browser for http and https, a mail program for
// mailto)? Asks xdg-utils, which QDesktopServices uses on this system: false when xdg-open is
// missing or xdg-mime names no handler for the scheme; true when it cannot tell.
bool canOpen(const QUrl& url);

// A portable program keeps Qt's own state (the file dialogs' last folders, QtProject.conf) in
// its folder instead of the user's home; the installed program leaves it where Qt puts it.
void keepQtSettingsInProgramFolder();

} // namespace DesktopServices
