#pragma once

#include <QString>
#include <QStringList>

// Where the program's files are, in either of its two layouts.
//
// Portable: everything beside the program (AppDirectory): Parlivo.ini, Languages/, the resource
// bundle and the skin.
//
// Installed: <prefix>/bin/parlivo with its read-only files in <prefix>/share/parlivo/, found
// relative to the program so the tree works wherever it is unpacked. The settings file lives in the user's
// configuration folder and the user's own language files in the user's data folder; nothing is ever written
// into the installed tree.
//
// The layout is told from where the program is: installed when its folder is a "bin" beside a
// "share/parlivo", portable otherwise. One build serves both (the package and the portable folder
// are installed from the same tree).
//
// Every folder is an absolute path with a trailing "/".
namespace AppPaths {

enum class Layout { Portable, Installed };

// The layout of a program in `programFolder`.
Layout layoutOf(const QString& programFolder);
// The running program's layout.
Layout layout();

// $XDG_CONFIG_HOME/parlivo/ (a relative value is ignored, as the XDG rules say), else
// ~/.config/parlivo/. Both layouts keep the password key here.
QString configDirectory();
// $XDG_DATA_HOME/parlivo/, else ~/.local/share/parlivo/.
QString userDataDirectory();

// The program's read-only files: the resource bundle, the skin and the shipped Languages folder.
QString dataDirectory();

// Full path of Parlivo.ini. In the installed layout its folder is made (owner only) when it is
// missing, so that the first write can create the file as it does beside a portable program.
QString settingsFile();

// Full path of the history database: beside the program when portable, else
// $XDG_DATA_HOME/parlivo/history.sqlite. No folder is made here: the history makes it when it
// first writes.
QString historyFile();

// The folders whose *.lng files are the interface languages, in the order they are searched:
// the user's own folder first (installed layout only), then the shipped one.
QStringList languageFolders();

// A path relative to the program's folder as the language resources name their file
// ("./Languages/Spanish.lng", "English.ini"), resolved for this layout: a file under Languages/
// is taken from the first language folder that holds it (the shipped folder when none does);
// any other name is under the data directory.
QString resolveDataFile(const QString& relative);

} // namespace AppPaths
