/*
 * Sets up a throw-away program directory for a test and undoes its global effects afterwards. The
 * constructor points the application-directory override and XDG_CONFIG_HOME into the temporary
 * folder, symlinks the built modules into it and can copy the runtime files. The destructor
 * restores both settings and gives back write bits, so the QTemporaryDir member can delete the
 * folder when it is destroyed after the destructor body.
 */
#include "support/TempAppDir.h"

#include "platform/AppDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// Recursive. QFile::copy does not overwrite, so a file already at the target is left as it is.
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir())
            copyTree(entry.absoluteFilePath(), target);
        else
            QFile::copy(entry.absoluteFilePath(), target);
    }
}
} // namespace

// The old XDG_CONFIG_HOME is captured in the initializer list, before the body changes it.
TempAppDir::TempAppDir(bool withRuntimeFiles) : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME")) {
    AppDirectory::setOverride(m_dir.path());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/.config")));
    // Printing from a pane and reading it aloud need their modules in the program's folder.
    QDir().mkpath(file(QStringLiteral("modules")));
    for (const char* module : {"modules/parlivo-print.so", "modules/parlivo-speech.so"})
        QFile::link(buildDirectory() + u'/' + QLatin1String(module), file(QLatin1String(module)));
    if (withRuntimeFiles) {
        const QString build = buildDirectory();
        // `path()` already ends in "/", so the name is appended directly.
        copyTree(build + QStringLiteral("/Languages"), path() + QStringLiteral("Languages"));
        QFile::copy(build + QStringLiteral("/MorvaneSys.DLL"), file(QStringLiteral("MorvaneSys.DLL")));
    }
}

TempAppDir::~TempAppDir() {
    AppDirectory::setOverride(QString());
    // An empty old value is treated as unset, so a variable that was set to an empty string ends
    // up unset.
    if (m_oldConfigHome.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    // Tests make files read-only; give the write bits back so the folder can be removed.
    QDir dir(m_dir.path());
    // Covers the folder itself and its direct entries only; nothing deeper is changed.
    QFile::setPermissions(m_dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        QFile::setPermissions(entry.absoluteFilePath(),
                              entry.permissions() | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString TempAppDir::path() const {
    return m_dir.path() + u'/';
}

void TempAppDir::write(const QString& name, const QByteArray& content) const {
    const QString full = file(name);
    // Missing parent folders are created first. If the file cannot be opened, nothing is written
    // and no error is reported.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile out(full);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(content);
}

QByteArray TempAppDir::read(const QString& name) const {
    QFile in(file(name));
    // A missing or unreadable file reads as empty.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QString TempAppDir::buildDirectory() {
    const QString fromEnv = qEnvironmentVariable("PARLIVO_TEST_BUILD_DIR");
    // PARLIVO_TEST_BUILD_DIR, when set and not empty, overrides the directory fixed at build time.
    return fromEnv.isEmpty() ? QStringLiteral(PARLIVO_DEFAULT_BUILD_DIR) : fromEnv;
}
