/*
 * Gives the program's folder, or a folder set with setOverride, as an absolute path ending in a
 * slash; an empty override means the real folder.
 */
#include "platform/AppDirectory.h"

#include <QCoreApplication>
#include <QDir>

namespace AppDirectory {
namespace {
QString& overridePath() {
    static QString value;
    return value;
}
} // namespace

QString path() {
    QString dir = overridePath().isEmpty() ? QCoreApplication::applicationDirPath() : overridePath();
    dir = QDir(dir).absolutePath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

void setOverride(const QString& directory) {
    overridePath() = directory;
}

} // namespace AppDirectory
