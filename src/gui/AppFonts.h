#pragma once

#include <QString>

// The fonts the windows are drawn in.
namespace AppFonts {

// Where fonts-wine keeps its faces.
inline constexpr const char* WineFontFolder = "/usr/share/wine/fonts";

// Where the Tahoma the windows are laid out for came from.
enum class Tahoma {
    Installed, // the system has it (or it was added before)
    FromWine,  // fonts-wine's copy in `folder`, added as application fonts
    Missing,   // nowhere: the system stands another font in
};

// Adds the regular and bold Tahoma of `folder` (fonts-wine's) to the application's fonts where the
// system lacks Tahoma. Needs the application object.
Tahoma useTahoma(const QString& folder = QLatin1String(WineFontFolder));

} // namespace AppFonts
