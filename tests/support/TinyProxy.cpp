/*
 * Starts a tinyproxy process for tests on a free loopback port, with basic authentication and its
 * own configuration, pid and log files in a private folder. The constructor stops at the first
 * failure and leaves a reason in `m_error`, and it sets `m_running` only once a connection to the
 * proxy succeeds. The destructor stops the process if it is still running, and `log()` reads the
 * log file the configuration names.
 */
#include "support/TinyProxy.h"

#include "support/LocalHttpServer.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>

TinyProxy::TinyProxy(const QString& userName, const QString& password) {
    if (!available()) {
        m_error = QStringLiteral("tinyproxy is not installed");
        return;
    }
    // The port was free when checked and is released again, so the proxy can bind it. Another
    // process could still take it in between.
    m_port = LocalHttpServer::unusedPort();
    const QString dir = m_dir.path();
    const QByteArray config = "Port " + QByteArray::number(m_port) +
                              "\n"
                              "Listen 127.0.0.1\n"
                              "Timeout 30\n"
                              "Allow 127.0.0.1\n"
                              "MaxClients 20\n"
                              "LogLevel Info\n"
                              "BasicAuth " +
                              userName.toUtf8() + ' ' + password.toUtf8() + "\nPidFile \"" +
                              QFile::encodeName(dir) + "/tinyproxy.pid\"\nLogFile \"" +
                              QFile::encodeName(dir) + "/tinyproxy.log\"\n";
    QFile file(dir + QStringLiteral("/tinyproxy.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size()) {
        m_error = QStringLiteral("cannot write the tinyproxy configuration");
        return;
    }
    file.close();

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // "-d" keeps tinyproxy in the foreground, so QProcess tracks the proxy itself; "-c" names the
    // configuration just written.
    m_process.start(QLatin1String(Program), {QStringLiteral("-d"), QStringLiteral("-c"), file.fileName()});
    if (!m_process.waitForStarted()) {
        m_error = m_process.errorString();
        return;
    }
    // Ready once it accepts connections; give up if it exits or never listens.
    for (int attempt = 0; attempt < 200 && m_process.state() == QProcess::Running; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), m_port);
        if (probe.waitForConnected(1000)) {
            m_running = true;
            return;
        }
        // Used as a short pause that also notices an early exit.
        m_process.waitForFinished(50);
    }
    // The channels are merged, so this includes whatever tinyproxy printed to standard error.
    m_error = QStringLiteral("tinyproxy did not start: ") + QString::fromLocal8Bit(m_process.readAll());
}

TinyProxy::~TinyProxy() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Asks the process to end first and kills it only if it has not ended within five seconds.
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
}

bool TinyProxy::available() {
    return QFileInfo(QLatin1String(Program)).isExecutable();
}

QByteArray TinyProxy::log() const {
    QFile file(m_dir.path() + QStringLiteral("/tinyproxy.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
