#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

// A failed HTTP request: network and socket errors, time-outs, any status other than 2xx
// (redirects included) and a connection closed before the answer was complete.
class EHttpError : public Exception {
public:
    using Exception::Exception;
};

// The HTTP client of the main window, on libcurl. One client keeps one connection handle for its
// whole life, so cookies the service sets are sent back on later requests. The request header
// record is written out exactly as set: libcurl adds no Accept-Encoding and no header of its own
// that the record already names.
//
// Get() runs the transfer on a worker thread while the calling (user-interface) thread waits in a
// local event loop that excludes user input: the window repaints and animations move, but no
// other command can start. Destroying the client, or the application quitting, during a request
// aborts it.
class THttpClient : public QObject {
    Q_OBJECT
public:
    enum class ProtocolVersion { Http1_0, Http1_1 };

    // The request header record. Empty fields are not sent.
    struct RequestHeaders {
        QByteArray Connection;
        QByteArray ContentType;
        QByteArray CacheControl;
        QByteArray Pragma;
        QByteArray Host;
        QByteArray Accept;
        QByteArray AcceptLanguage;
        QByteArray Referer;
        QByteArray UserAgent;
    };

    // The message of a connection that the server closed before the answer was complete.
    static const QString ConnectionClosedGracefully;
    static constexpr int DefaultTimeoutMs = 30000;

    explicit THttpClient(QObject* parent = nullptr);
    ~THttpClient() override;
    THttpClient(const THttpClient&) = delete;
    THttpClient& operator=(const THttpClient&) = delete;

    RequestHeaders& Request() { return m_request; }
    const RequestHeaders& Request() const { return m_request; }
    // Back to an empty record: nothing from an earlier request is sent again.
    void ResetRequest() { m_request = RequestHeaders(); }
    // The header lines as they go out: Connection, Content-Type, Cache-control, Pragma, Host,
    // Accept, Accept-Language, Referer, User-Agent, each only when set.
    QList<QByteArray> RequestHeaderLines() const;

    ProtocolVersion Version() const { return m_version; }
    void SetVersion(ProtocolVersion version) { m_version = version; }
    // Never fall back to an older protocol version than the one asked for.
    bool KeepOrigProtocol() const { return m_keepOrigProtocol; }
    void SetKeepOrigProtocol(bool keep) { m_keepOrigProtocol = keep; }

    // The proxy. An empty server means a direct connection. The credentials go to the proxy
    // only, and only after it has asked for authentication; the target server never sees them.
    QString ProxyServer() const { return m_proxyServer; }
    int ProxyPort() const { return m_proxyPort; }
    QString ProxyUsername() const { return m_proxyUsername; }
    QString ProxyPassword() const { return m_proxyPassword; }
    void SetProxyServer(const QString& server) { m_proxyServer = server; }
    void SetProxyPort(int port) { m_proxyPort = port; }
    void SetProxyUsername(const QString& name) { m_proxyUsername = name; }
    void SetProxyPassword(const QString& password) { m_proxyPassword = password; }
    void ClearProxy();

    // Time allowed for the connection to be made, and longest wait without receiving a byte.
    int ConnectTimeout() const { return m_connectTimeoutMs; }
    int ReadTimeout() const { return m_readTimeoutMs; }
    void SetConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }
    void SetReadTimeout(int milliseconds) { m_readTimeoutMs = milliseconds; }

    // GET of an absolute URL with the request header record; the body of a 2xx answer.
    // Raises EHttpError for every failure.
    QByteArray Get(const QByteArray& url);
    bool Busy() const { return m_transfer != nullptr; }

private:
    struct Transfer;
    struct Handles;
    void configure(Transfer& transfer, const QByteArray& url);

    RequestHeaders m_request;
    ProtocolVersion m_version = ProtocolVersion::Http1_1;
    bool m_keepOrigProtocol = false;
    QString m_proxyServer;
    int m_proxyPort = 0;
    QString m_proxyUsername;
    QString m_proxyPassword;
    int m_connectTimeoutMs = DefaultTimeoutMs;
    int m_readTimeoutMs = DefaultTimeoutMs;
    std::unique_ptr<Handles> m_handles;
    std::shared_ptr<Transfer> m_transfer; // the request under way, if any
};
