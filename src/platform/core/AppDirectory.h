#pragma once

#include <QString>

// The program's own directory: where the settings file, the Languages folder and the resource
// bundle live. Tests point it at a temporary folder.
namespace AppDirectory {

// Absolute path with a trailing "/".
QString path();
void setOverride(const QString& directory); // empty restores the real one

} // namespace AppDirectory
