#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real HTTP proxy for tests: /usr/bin/tinyproxy in the foreground on a loopback port, with its
// own configuration, pid and log files in a temporary folder, accepting only 127.0.0.1 and
// asking for Basic authentication with the given user name and password.
class TinyProxy {
public:
    static constexpr const char* Program = "/usr/bin/tinyproxy";

    TinyProxy(const QString& userName, const QString& password);
    ~TinyProxy();
    TinyProxy(const TinyProxy&) = delete;
    TinyProxy& operator=(const TinyProxy&) = delete;

    static bool available();
    // False with `error()` set when the proxy could not be started.
    bool running() const { return m_running; }
    QString error() const { return m_error; }
    quint16 port() const { return m_port; }
    QByteArray log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_running = false;
    QString m_error;
};
