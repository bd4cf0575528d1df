#pragma once

#include <QString>

struct _FcConfig; // fontconfig's FcConfig

// The fonts the windows are drawn in, made known to fontconfig before Qt reads its font list:
// asking Qt whether a family exists reads the whole list, and adding an application font through
// Qt then reads it a second time.
namespace AppFonts {

// Where the Tahoma the windows are laid out for came from.
enum class Tahoma {
    Installed,  // the system has it
    FromFolder, // fonts-wine's copy, through the program's folder of links to it
    FromFiles,  // fonts-wine's copy, its files read one by one
    Missing,    // nowhere: fontconfig stands another font in
};

// Registers fonts-wine's Tahoma with `config` (nullptr: the current configuration) where the system
// lacks Tahoma. `linksFolder` holds links to its two files.
Tahoma RegisterTahoma(_FcConfig* config, const QString& linksFolder);

} // namespace AppFonts
