#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// An X server (Xvfb) of a test's own, on a display number it picks itself; keys are pressed on it
// with xdotool. Stopped when the object goes.
class PrivateXServer {
public:
    PrivateXServer() {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-noreset"),
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (m_server.waitForStarted(5000) && m_server.waitForReadyRead(10000))
            m_display = u':' + QString::fromUtf8(m_server.readLine()).trimmed();
    }
    ~PrivateXServer() {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // ":N"; empty when the server did not start.
    const QString& display() const { return m_display; }

    // Presses `keys` ("ctrl+alt+t") on the display; false when xdotool did not finish.
    bool key(const QString& keys) const {
        QProcess xdotool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), m_display);
        xdotool.setProcessEnvironment(environment);
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
        return xdotool.waitForFinished(10000);
    }

private:
    QProcess m_server;
    QString m_display;
};
