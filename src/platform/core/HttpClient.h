#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QEventLoop;

// A failed HTTP request: network and socket errors, time-outs, any status other than 2xx
// (redirects included) and a connection closed before the answer was complete.
class HttpError : public Exception {
public:
    using Exception::Exception;
};

// What one exchange gave: a complete answer of any status, or the reason none arrived.
struct HttpResult {
    enum class Failure {
        None,               // an answer arrived; `status` says which
        HostNotFound,       // the name did not resolve
        ConnectFailed,      // refused, unreachable, no network
        ProxyNotFound,      // the proxy's name did not resolve
        ProxyConnectFailed, // the proxy refused or could not be reached
        ProxyRefused,       // the proxy answered the tunnel request with `status`
        TimedOut,           // no connection in time, or silence for the read time-out
        ClosedEarly,        // the server closed before the answer was complete
        Aborted,            // cancelled, the client destroyed or the application quitting
        Other,              // anything else libcurl reports (TLS, protocol errors)
    };

    Failure failure = Failure::None;
    long status = 0;        // the final answer's status, 0 when none arrived
    QByteArray statusLine;  // "HTTP/1.1 404 Not Found"
    QByteArray location;    // of a redirect
    QByteArray contentType; // as the answer declares it
    QByteArray retryAfter;  // the answer's Retry-After, as sent
    QByteArray body;
    QString message; // the failure in libcurl's words, or the status line of a non-2xx answer
    bool viaProxy = false;
    bool reusedConnection = false; // the request went out on a connection an earlier one opened

    bool succeeded() const { return failure == Failure::None && status >= 200 && status <= 299; }
};

// The HTTP client of the translation service, on libcurl. One client keeps one connection handle
// for its whole life, so cookies the service sets are sent back on later requests. The request
// header record is written out exactly as set: libcurl adds no Accept-Encoding and no header of
// its own that the record already names.
//
// Start() runs the transfer on a worker thread and returns at once; Finished() reports the result
// on the client's thread. Abort() ends a transfer at once (its connection is closed) and nothing
// is reported for it. Destroying the client aborts a transfer under way.
class HttpClient : public QObject {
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
    // Whether `address` is one the client can ask: http:// or https:// with a host.
    static bool IsHttpUrl(const QString& address);
    static constexpr int DefaultTimeoutMs = 30000;

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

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

    // The proxy. An empty server means a direct connection. The credentials go to the proxy only
    // (Basic, with the first request); the target server never sees them.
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

    // A GET of an absolute URL with the request header record; Finished() follows, never from
    // inside this call. A transfer still under way is aborted first. `freshConnection` opens a
    // new connection instead of reusing one an earlier request left open.
    void Start(const QByteArray& url, bool freshConnection = false);
    // A POST of `body` (sent with the record's Content-Type) instead; otherwise as Start().
    void Post(const QByteArray& url, const QByteArray& body, bool freshConnection = false);
    // Ends the transfer under way without reporting it; nothing when none runs.
    void Abort();
    bool Busy() const { return m_transfer != nullptr; }

    // Start() and a wait for the result in a local loop that takes no user input, for callers
    // without an event loop of their own (tests, benchmarks). Raises HttpError for every
    // failure, with the status line for a non-2xx answer.
    QByteArray Get(const QByteArray& url);

Q_SIGNALS:
    void Finished(const HttpResult& result);

private:
    struct Transfer;
    struct Handles;
    void configure(Transfer& transfer, const QByteArray& url, bool freshConnection,
                   const QByteArray* postBody);
    void start(const QByteArray& url, bool freshConnection, const QByteArray* postBody);
    void transferEnded(const std::shared_ptr<Transfer>& transfer);
    void stopAndJoin(std::shared_ptr<Transfer>& transfer);

    RequestHeaders m_request;
    ProtocolVersion m_version = ProtocolVersion::Http1_1;
    bool m_keepOrigProtocol = false;
    QString m_proxyServer;
    int m_proxyPort = 0;
    QString m_proxyUsername;
    QString m_proxyPassword;
    int m_connectTimeoutMs = DefaultTimeoutMs;
    int m_readTimeoutMs = DefaultTimeoutMs;
    std::unique_ptr<Handles> m_handles;    // made by the first request, once libcurl is loaded
    std::shared_ptr<Transfer> m_transfer;  // the request under way, if any
    std::shared_ptr<Transfer> m_abandoned; // an aborted one whose worker may still be winding down
    QPointer<QEventLoop> m_waitLoop;       // Get()'s loop, ended if the client is destroyed
};
