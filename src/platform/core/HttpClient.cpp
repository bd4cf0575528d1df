#include "platform/HttpClient.h"

#include <QUrl>

#include <QEventLoop>
#include <QPointer>

#include "platform/CurlLibrary.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

const QString HttpClient::ConnectionClosedGracefully = QStringLiteral("Connection Closed Gracefully.");

namespace {
using Clock = std::chrono::steady_clock;

// Only called once a client has its handles, which it makes after the library loaded.
const CurlLibrary& curl() {
    return *CurlLibrary::load();
}
} // namespace

struct HttpClient::Handles {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr; // referenced by the easy handle until the next request

    Handles() {
        easy = curl().easy_init();
        multi = curl().multi_init();
        if (!easy || !multi)
            return;
        // An empty cookie file switches the in-memory cookie engine on for this handle's life.
        curl().easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    }
    ~Handles() {
        if (multi)
            curl().multi_cleanup(multi);
        if (easy)
            curl().easy_cleanup(easy);
        curl().slist_free_all(headers);
    }
    bool valid() const { return easy && multi; }
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
};

// One request: written by the worker thread until `done`, read by the client's thread after.
struct HttpClient::Transfer {
    std::atomic<bool> abort{false};
    std::atomic<bool> done{false};
    std::thread thread;

    QByteArray body;
    QByteArray statusLine; // of the last answer; a proxy's 407 can come before the real one
    QByteArray location;
    QByteArray contentType;
    QByteArray retryAfter;
    bool headerComplete = false; // the blank line after the last answer's header arrived
    bool viaProxy = false;
    long responseCode = 0;
    long connectCode = 0; // the proxy's answer to a tunnel request
    long newConnections = 0;
    bool finished = false;
    bool aborted = false;
    bool idleTimedOut = false;
    CURLcode code = CURLE_OK;
    QString multiError;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Clock::time_point lastActivity = Clock::now();

    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        t->body.append(data, static_cast<qsizetype>(bytes));
        t->lastActivity = Clock::now();
        return bytes;
    }

    static QByteArray headerValue(const QByteArray& line, const char* name) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) != 0)
            return QByteArray();
        return line.mid(colon + 1).trimmed();
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        const QByteArray line(data, static_cast<qsizetype>(bytes));
        if (line.startsWith("HTTP/")) {
            t->statusLine = line.trimmed();
            t->headerComplete = false;
            t->location.clear();
            t->contentType.clear();
            t->retryAfter.clear();
            t->body.clear(); // the body of an earlier answer in the exchange is not ours
        } else if (line == "\r\n" || line == "\n") {
            t->headerComplete = true;
        } else if (const QByteArray value = headerValue(line, "Location"); !value.isEmpty()) {
            t->location = value;
        } else if (const QByteArray type = headerValue(line, "Content-Type"); !type.isEmpty()) {
            t->contentType = type;
        } else if (const QByteArray after = headerValue(line, "Retry-After"); !after.isEmpty()) {
            t->retryAfter = after;
        }
        t->lastActivity = Clock::now();
        return bytes;
    }

    // The worker: drives the transfer until it ends, is aborted or stays silent too long, then
    // calls `ended` (which posts to the client's thread).
    static void run(CURLM* multi, CURL* easy, Transfer* t, int readTimeoutMs,
                    const std::function<void()>& ended) {
        t->lastActivity = Clock::now();
        CURLMcode mc = curl().multi_add_handle(multi, easy);
        if (mc == CURLM_OK) {
            for (;;) {
                int running = 0;
                mc = curl().multi_perform(multi, &running);
                if (mc != CURLM_OK || running == 0)
                    break;
                if (t->abort.load()) {
                    t->aborted = true;
                    break;
                }
                const auto idle =
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t->lastActivity)
                        .count();
                if (idle >= readTimeoutMs) {
                    t->idleTimedOut = true;
                    break;
                }
                mc = curl().multi_poll(multi, nullptr, 0, static_cast<int>(readTimeoutMs - idle), nullptr);
                if (mc != CURLM_OK)
                    break;
            }
            int queued = 0;
            while (CURLMsg* message = curl().multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                    t->finished = true;
                    t->code = message->data.result;
                }
            }
            curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->responseCode);
            curl().easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &t->connectCode);
            curl().easy_getinfo(easy, CURLINFO_NUM_CONNECTS, &t->newConnections);
            // Removing the handle ends an unfinished transfer and closes its connection.
            curl().multi_remove_handle(multi, easy);
        }
        if (mc != CURLM_OK)
            t->multiError = QString::fromUtf8(curl().multi_strerror(mc));
        t->done.store(true);
        ended();
    }

    HttpResult result() const {
        using Failure = HttpResult::Failure;
        HttpResult r;
        r.viaProxy = viaProxy;
        r.reusedConnection = finished && newConnections == 0;
        auto fail = [&r](Failure failure, const QString& message) {
            r.failure = failure;
            r.message = message;
            return r;
        };
        if (aborted)
            return fail(Failure::Aborted, QStringLiteral("Request aborted."));
        if (idleTimedOut)
            return fail(Failure::TimedOut, QStringLiteral("Read timed out."));
        if (!finished)
            return fail(Failure::Other,
                        multiError.isEmpty() ? QStringLiteral("Request failed.") : multiError);
        const QString curlMessage =
            errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl().easy_strerror(code));
        switch (code) {
        case CURLE_OK:
            // libcurl takes a header that breaks off before its blank line as an answer; it is
            // a connection closed before the answer was complete.
            if (!headerComplete)
                return fail(Failure::ClosedEarly, ConnectionClosedGracefully);
            break;
        case CURLE_GOT_NOTHING:  // closed without a byte of answer
        case CURLE_PARTIAL_FILE: // closed before the announced body was complete
            return fail(Failure::ClosedEarly, ConnectionClosedGracefully);
        case CURLE_COULDNT_RESOLVE_HOST:
            return fail(Failure::HostNotFound, curlMessage);
        case CURLE_COULDNT_RESOLVE_PROXY:
            return fail(Failure::ProxyNotFound, curlMessage);
        case CURLE_COULDNT_CONNECT:
            return fail(viaProxy ? Failure::ProxyConnectFailed : Failure::ConnectFailed, curlMessage);
        case CURLE_OPERATION_TIMEDOUT:
            return fail(Failure::TimedOut, curlMessage);
        default:
            if (viaProxy && connectCode >= 300) {
                r.status = connectCode;
                return fail(Failure::ProxyRefused, curlMessage);
            }
            return fail(Failure::Other, curlMessage);
        }
        r.status = responseCode;
        r.statusLine = statusLine;
        r.location = location;
        r.contentType = contentType;
        r.retryAfter = retryAfter;
        r.body = body;
        if (!r.succeeded())
            r.message = statusLine.isEmpty() ? QStringLiteral("HTTP status %1").arg(responseCode)
                                             : QString::fromLatin1(statusLine);
        return r;
    }
};

HttpClient::HttpClient(QObject* parent) : QObject(parent) {}

HttpClient::~HttpClient() {
    stopAndJoin(m_transfer);
    stopAndJoin(m_abandoned);
    if (m_waitLoop)
        m_waitLoop->quit();
}

void HttpClient::stopAndJoin(std::shared_ptr<Transfer>& transfer) {
    if (!transfer)
        return;
    transfer->abort.store(true);
    curl().multi_wakeup(m_handles->multi);
    if (transfer->thread.joinable())
        transfer->thread.join();
    transfer.reset();
}

QList<QByteArray> HttpClient::RequestHeaderLines() const {
    const std::pair<const char*, const QByteArray*> fields[] = {
        {"Connection", &m_request.Connection},
        {"Content-Type", &m_request.ContentType},
        {"Cache-control", &m_request.CacheControl},
        {"Pragma", &m_request.Pragma},
        {"Host", &m_request.Host},
        {"Accept", &m_request.Accept},
        {"Accept-Language", &m_request.AcceptLanguage},
        {"Referer", &m_request.Referer},
        {"User-Agent", &m_request.UserAgent},
    };
    QList<QByteArray> lines;
    for (const auto& [name, value] : fields) {
        if (!value->isEmpty())
            lines.append(QByteArray(name) + ": " + *value);
    }
    return lines;
}

void HttpClient::ClearProxy() {
    m_proxyServer.clear();
    m_proxyPort = 0;
    m_proxyUsername.clear();
    m_proxyPassword.clear();
}

void HttpClient::configure(Transfer& transfer, const QByteArray& url, bool freshConnection,
                            const QByteArray* postBody) {
    CURL* easy = m_handles->easy;
    curl().easy_setopt(easy, CURLOPT_FRESH_CONNECT, freshConnection ? 1L : 0L);

    curl_slist* headers = nullptr;
    // libcurl writes a Host line of its own first; an empty "Host:" ahead of ours drops that
    // line, so ours goes out in its place in the record's order.
    if (!m_request.Host.isEmpty())
        headers = curl().slist_append(headers, "Host:");
    for (const QByteArray& line : RequestHeaderLines())
        headers = curl().slist_append(headers, line.constData());
    // libcurl sends "Accept: */*" of its own unless told otherwise.
    if (m_request.Accept.isEmpty())
        headers = curl().slist_append(headers, "Accept:");
    // A POST body goes out at once, without waiting for a "100 Continue".
    if (postBody)
        headers = curl().slist_append(headers, "Expect:");
    curl().easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl().slist_free_all(m_handles->headers);
    m_handles->headers = headers;

    curl().easy_setopt(easy, CURLOPT_URL, url.constData());
    if (postBody) {
        curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
        curl().easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postBody->constData());
    } else {
        curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl().easy_setopt(easy, CURLOPT_HTTP_VERSION,
                       static_cast<long>(m_version == ProtocolVersion::Http1_0 ? CURL_HTTP_VERSION_1_0
                                                                               : CURL_HTTP_VERSION_1_1));
    curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, m_connectTimeoutMs)));

    curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl().easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl().easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);

    // An empty proxy string also keeps libcurl from taking one from the environment.
    const QByteArray server = m_proxyServer.toUtf8();
    curl().easy_setopt(easy, CURLOPT_PROXY, server.constData());
    if (server.isEmpty()) {
        curl().easy_setopt(easy, CURLOPT_PROXYUSERNAME, nullptr);
        curl().easy_setopt(easy, CURLOPT_PROXYPASSWORD, nullptr);
        return;
    }
    curl().easy_setopt(easy, CURLOPT_PROXYPORT, static_cast<long>(m_proxyPort));
    curl().easy_setopt(easy, CURLOPT_NOPROXY, "");
    // With a user name the credentials go to the proxy with the first request (Basic): a proxy
    // that closes the connection after its 407 would otherwise fail that request. The server
    // beyond the proxy never sees them.
    const QByteArray user = m_proxyUsername.toUtf8();
    curl().easy_setopt(easy, CURLOPT_PROXYAUTH, user.isEmpty() ? CURLAUTH_ANY : CURLAUTH_BASIC);
    const QByteArray password = m_proxyPassword.toUtf8();
    curl().easy_setopt(easy, CURLOPT_PROXYUSERNAME, user.isEmpty() ? nullptr : user.constData());
    curl().easy_setopt(easy, CURLOPT_PROXYPASSWORD, user.isEmpty() ? nullptr : password.constData());
}

void HttpClient::Start(const QByteArray& url, bool freshConnection) {
    start(url, freshConnection, nullptr);
}

void HttpClient::Post(const QByteArray& url, const QByteArray& body, bool freshConnection) {
    start(url, freshConnection, &body);
}

void HttpClient::start(const QByteArray& url, bool freshConnection, const QByteArray* postBody) {
    // Both share the one connection handle, so an earlier worker must be done with it first;
    // an aborted one winds down within a poll.
    stopAndJoin(m_transfer);
    stopAndJoin(m_abandoned);
    if (!m_handles) {
        // Failures are reported as results, like any other: Start() runs inside slots.
        const auto reportFailure = [this](const QString& message) {
            HttpResult result;
            result.failure = HttpResult::Failure::Other;
            result.message = message;
            QMetaObject::invokeMethod(
                this, [this, result] { Q_EMIT Finished(result); }, Qt::QueuedConnection);
        };
        QString error;
        if (!CurlLibrary::load(&error)) {
            reportFailure(QStringLiteral("The HTTP library could not be loaded: %1").arg(error));
            return;
        }
        m_handles = std::make_unique<Handles>();
        if (!m_handles->valid()) {
            m_handles.reset();
            reportFailure(QStringLiteral("The HTTP client could not be created."));
            return;
        }
    }
    auto transfer = std::make_shared<Transfer>();
    transfer->viaProxy = !m_proxyServer.isEmpty();
    configure(*transfer, url, freshConnection, postBody);
    m_transfer = transfer;
    // Posted to this client's thread; the destructor joins the worker before the client goes,
    // and a post to a destroyed client is dropped.
    auto ended = [this, transfer] {
        QMetaObject::invokeMethod(
            this, [this, transfer] { transferEnded(transfer); }, Qt::QueuedConnection);
    };
    transfer->thread = std::thread(&Transfer::run, m_handles->multi, m_handles->easy, transfer.get(),
                                   std::max(1, m_readTimeoutMs), std::function<void()>(ended));
}

void HttpClient::Abort() {
    if (!m_transfer)
        return;
    m_transfer->abort.store(true);
    curl().multi_wakeup(m_handles->multi);
    m_abandoned = std::move(m_transfer);
}

void HttpClient::transferEnded(const std::shared_ptr<Transfer>& transfer) {
    if (transfer == m_abandoned) {
        stopAndJoin(m_abandoned);
        return;
    }
    if (transfer != m_transfer)
        return; // already joined by a later Start()
    transfer->thread.join();
    m_transfer.reset();
    Q_EMIT Finished(transfer->result());
}

QByteArray HttpClient::Get(const QByteArray& url) {
    if (Busy())
        throw HttpError(QStringLiteral("Another request is under way."));
    QEventLoop loop;
    HttpResult result;
    bool done = false;
    const QMetaObject::Connection connection =
        connect(this, &HttpClient::Finished, &loop, [&](const HttpResult& r) {
            result = r;
            done = true;
            loop.quit();
        });
    const QPointer<HttpClient> self(this);
    m_waitLoop = &loop;
    Start(url);
    while (!done) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!self || !done) {
            // Destroyed while waiting (its destructor aborted the transfer), or the loop was
            // ended from outside because the application is quitting.
            if (self)
                Abort();
            result = HttpResult();
            result.failure = HttpResult::Failure::Aborted;
            result.message = QStringLiteral("Request aborted.");
            break;
        }
    }
    if (self) {
        disconnect(connection);
        m_waitLoop = nullptr;
    }
    if (!result.succeeded())
        throw HttpError(result.message);
    return result.body;
}

bool HttpClient::IsHttpUrl(const QString& address) {
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}
