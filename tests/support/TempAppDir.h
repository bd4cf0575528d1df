#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away program directory: the settings file, the Languages folder and the resource
// bundle of a test live here, and the user's key lives in a config directory inside it.
class TempAppDir {
public:
    // `withRuntimeFiles` copies the built Languages folder and resource bundle into it.
    explicit TempAppDir(bool withRuntimeFiles = false);
    ~TempAppDir();
    TempAppDir(const TempAppDir&) = delete;
    TempAppDir& operator=(const TempAppDir&) = delete;

    QString path() const; // with a trailing "/"
    QString file(const QString& name) const { return path() + name; }
    QString settingsFile() const { return file(QStringLiteral("Parlivo.ini")); }

    void write(const QString& name, const QByteArray& content) const;
    QByteArray read(const QString& name) const;

    // The build directory, which holds the staged Languages folder and resource bundle.
    static QString buildDirectory();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfigHome;
};
