/*
 * Works out every file location from one layout test. layout() caches layoutOf for the current
 * program folder, and the settings, history, data and language paths branch on it. In the
 * installed case they take the XDG folders from the environment. settingsFile is the one function
 * here that makes a folder.
 */
#include "platform/AppPaths.h"

#include "platform/AppDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AppPaths {
namespace {

const QString LanguagesPrefix = QStringLiteral("Languages/");

QString withSlash(const QString& path) {
    // cleanPath resolves ".." and drops a trailing slash, so "/opt/p/bin/../share/parlivo" becomes
    // "/opt/p/share/parlivo/".
    QString cleaned = QDir::cleanPath(path);
    if (!cleaned.endsWith(u'/'))
        cleaned += u'/';
    return cleaned;
}

// An XDG base folder: the variable when it holds an absolute path, else the default under HOME.
QString xdgFolder(const char* variable, const QString& fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return withSlash(value);
    return withSlash(QDir::homePath() + u'/' + fallbackUnderHome);
}

} // namespace

Layout layoutOf(const QString& programFolder) {
    const QDir folder(programFolder);
    // For a program in "/opt/p/bin/" this needs "/opt/p/share/parlivo" to be a folder; the "bin"
    // comparison is case-sensitive.
    return folder.dirName() == QLatin1String("bin") &&
                   QFileInfo(folder.filePath(QStringLiteral("../share/parlivo"))).isDir()
               ? Layout::Installed
               : Layout::Portable;
}

Layout layout() {
    // Asked for every file the program reads, so the answer is kept for as long as the program's
    // folder stays the same (tests move it).
    static QString knownFolder;
    static Layout known = Layout::Portable;
    const QString folder = AppDirectory::path();
    // Recomputed only when the folder differs from the one seen on the last call, so a test's
    // setOverride takes effect on the next call.
    if (folder != knownFolder) {
        known = layoutOf(folder);
        knownFolder = folder;
    }
    return known;
}

QString configDirectory() {
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("parlivo/");
}

QString userDataDirectory() {
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("parlivo/");
}

QString dataDirectory() {
    if (layout() == Layout::Portable)
        return AppDirectory::path();
    return withSlash(AppDirectory::path() + QStringLiteral("../share/parlivo"));
}

QString settingsFile() {
    if (layout() == Layout::Portable)
        return AppDirectory::path() + QStringLiteral("Parlivo.ini");
    const QString folder = configDirectory();
    // The folder is made and set owner-only only when it is missing; an existing folder keeps its
    // permissions, and a failed mkpath still returns the path.
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder + QStringLiteral("Parlivo.ini");
}

QString historyFile() {
    const QString name = QStringLiteral("history.sqlite");
    return (layout() == Layout::Portable ? AppDirectory::path() : userDataDirectory()) + name;
}

QStringList languageFolders() {
    const QString shipped = dataDirectory() + LanguagesPrefix;
    if (layout() == Layout::Portable)
        return {shipped};
    return {userDataDirectory() + LanguagesPrefix, shipped};
}

QString resolveDataFile(const QString& relative) {
    QString path = relative;
    path.replace(u'\\', u'/');
    // A portable path is joined as given, "./" included: "./Languages/Spanish.lng" becomes
    // "<folder>/./Languages/Spanish.lng".
    if (layout() == Layout::Portable)
        return AppDirectory::path() + path;
    while (path.startsWith(QLatin1String("./")))
        path.remove(0, 2);
    // The prefix test is case-sensitive, so "languages/x.lng" goes to the data directory.
    if (!path.startsWith(LanguagesPrefix))
        return dataDirectory() + path;
    const QString name = path.sliced(LanguagesPrefix.size());
    const QStringList folders = languageFolders();
    for (const QString& folder : folders) {
        if (QFileInfo::exists(folder + name))
            return folder + name;
    }
    // The last folder is the shipped one, so a file found nowhere is named there:
    // "Languages/Spanish.lng" gives "<data>/Languages/Spanish.lng".
    return folders.last() + name;
}

} // namespace AppPaths
