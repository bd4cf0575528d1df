#pragma once

#include <QGuiApplication>
#include <QIcon>
#include <QString>

// What names the program to the user and the desktop, shared by every window.
namespace AppIdentity {

// The desktop entry's id: the window system and the session know the program by it.
inline constexpr const char* DesktopId = "net.parlivo.Parlivo";
// The caption of the program's message boxes.
inline constexpr const char* Title = "Parlivo";

QString title();
// The program's icon, which every window shows, in the hicolor sizes from 16 to 64 pixels (the
// window system is handed every size; desktops draw larger ones from the installed icon).
QIcon icon();
// A button or menu picture (resources/icons/<name>.svg, rendered at 16, 32 and 48 pixels): 16 pixels
// on screen, sharp up to `devicePixelRatio` (by default the highest of the screens' at the call):
// 1x reads the 16-pixel rendering alone, 2x also the 32 and 3x all three.
QIcon picture(const char* name, qreal devicePixelRatio = qApp->devicePixelRatio());
// The maker's copyright line: `pattern` (the language file's strCopyright) with %1 the year and
// %2 the holder of the build.
QString copyrightLine(const QString& pattern);

} // namespace AppIdentity
