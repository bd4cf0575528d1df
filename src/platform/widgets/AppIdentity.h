#pragma once

#include <QIcon>
#include <QString>

// What names the program to the user and the desktop, shared by every window.
namespace AppIdentity {

// The desktop entry's id: the window system and the session know the program by it.
inline constexpr const char* DesktopId = "net.parlivo.Parlivo";
// The caption of the program's message boxes.
inline constexpr const char* Title = "Parlivo";

QString title();
// The program's icon, which every window shows, in the hicolor sizes from 16 to 256 pixels.
QIcon icon();
// A button or menu picture (resources/icons/<name>.svg, rendered at 16, 32 and 48 pixels): 16 pixels
// on screen, sharp at 1x, 2x and 3x.
QIcon picture(const char* name);
// The maker's copyright line: `pattern` (the language file's strCopyright) with %1 the year and
// %2 the holder of the build.
QString copyrightLine(const QString& pattern);

} // namespace AppIdentity
