#include "platform/HttpClient.h"

#include <QEventLoop>
#include <QPointer>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

const QString THttpClient::ConnectionClosedGracefully = QStringLiteral("Connection Closed Gracefully.");

namespace {
using Clock = std::chrono::steady_clock;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
} // namespace

struct THttpClient::Handles {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr; // referenced by the easy handle until the next request

    Handles() {
        initCurlOnce();
        easy = curl_easy_init();
        multi = curl_multi_init();
        if (!easy || !multi)
            throw EHttpError(QStringLiteral("The HTTP client could not be created."));
        // An empty cookie file switches the in-memory cookie engine on for this handle's life.
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    }
    ~Handles() {
        if (multi)
            curl_multi_cleanup(multi);
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(headers);
    }
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
};

// One request: written by the worker thread until `done`, read by the calling thread after.
struct THttpClient::Transfer {
    std::atomic<bool> abort{false};
    std::atomic<bool> done{false};
    std::thread thread;

    QByteArray body;
    QByteArray statusLine; // of the last answer; a proxy's 407 can come before the real one
    long responseCode = 0;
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

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        const QByteArray line(data, static_cast<qsizetype>(bytes));
        if (line.startsWith("HTTP/")) {
            t->statusLine = line.trimmed();
            t->body.clear(); // the body of an earlier answer in the exchange is not ours
        }
        t->lastActivity = Clock::now();
        return bytes;
    }

    // The worker: drives the transfer until it ends, is aborted or stays silent too long, then
    // wakes the calling thread's local loop.
    static void run(CURLM* multi, CURL* easy, Transfer* t, QEventLoop* loop, int readTimeoutMs) {
        t->lastActivity = Clock::now();
        CURLMcode mc = curl_multi_add_handle(multi, easy);
        if (mc == CURLM_OK) {
            for (;;) {
                int running = 0;
                mc = curl_multi_perform(multi, &running);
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
                mc = curl_multi_poll(multi, nullptr, 0, static_cast<int>(readTimeoutMs - idle), nullptr);
                if (mc != CURLM_OK)
                    break;
            }
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                    t->finished = true;
                    t->code = message->data.result;
                }
            }
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &t->responseCode);
            // Removing the handle ends an unfinished transfer and closes its connection.
            curl_multi_remove_handle(multi, easy);
        }
        if (mc != CURLM_OK)
            t->multiError = QString::fromUtf8(curl_multi_strerror(mc));
        t->done.store(true);
        QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
    }

    QByteArray result() const {
        if (aborted)
            throw EHttpError(QStringLiteral("Request aborted."));
        if (idleTimedOut)
            throw EHttpError(QStringLiteral("Read timed out."));
        if (!finished)
            throw EHttpError(multiError.isEmpty() ? QStringLiteral("Request failed.") : multiError);
        switch (code) {
        case CURLE_OK:
            break;
        case CURLE_GOT_NOTHING:  // closed without a byte of answer
        case CURLE_PARTIAL_FILE: // closed before the announced body was complete
            throw EHttpError(ConnectionClosedGracefully);
        default:
            throw EHttpError(errorBuffer[0] ? QString::fromUtf8(errorBuffer)
                                            : QString::fromUtf8(curl_easy_strerror(code)));
        }
        if (responseCode < 200 || responseCode > 299) {
            throw EHttpError(statusLine.isEmpty() ? QStringLiteral("HTTP status %1").arg(responseCode)
                                                  : QString::fromLatin1(statusLine));
        }
        return body;
    }
};

THttpClient::THttpClient(QObject* parent) : QObject(parent), m_handles(std::make_unique<Handles>()) {}

THttpClient::~THttpClient() {
    if (m_transfer) {
        m_transfer->abort.store(true);
        curl_multi_wakeup(m_handles->multi);
        if (m_transfer->thread.joinable())
            m_transfer->thread.join();
    }
}

QList<QByteArray> THttpClient::RequestHeaderLines() const {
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

void THttpClient::ClearProxy() {
    m_proxyServer.clear();
    m_proxyPort = 0;
    m_proxyUsername.clear();
    m_proxyPassword.clear();
}

void THttpClient::configure(Transfer& transfer, const QByteArray& url) {
    CURL* easy = m_handles->easy;

    curl_slist* headers = nullptr;
    // libcurl writes a Host line of its own first; an empty "Host:" ahead of ours drops that
    // line, so ours goes out in its place in the record's order.
    if (!m_request.Host.isEmpty())
        headers = curl_slist_append(headers, "Host:");
    for (const QByteArray& line : RequestHeaderLines())
        headers = curl_slist_append(headers, line.constData());
    // libcurl sends "Accept: */*" of its own unless told otherwise.
    if (m_request.Accept.isEmpty())
        headers = curl_slist_append(headers, "Accept:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_slist_free_all(m_handles->headers);
    m_handles->headers = headers;

    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                     static_cast<long>(m_version == ProtocolVersion::Http1_0 ? CURL_HTTP_VERSION_1_0
                                                                             : CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, m_connectTimeoutMs)));

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);

    // An empty proxy string also keeps libcurl from taking one from the environment.
    const QByteArray server = m_proxyServer.toUtf8();
    curl_easy_setopt(easy, CURLOPT_PROXY, server.constData());
    if (server.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, nullptr);
        curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, nullptr);
        return;
    }
    curl_easy_setopt(easy, CURLOPT_PROXYPORT, static_cast<long>(m_proxyPort));
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
    // More than one scheme allowed: libcurl asks the proxy first and answers its challenge, so
    // the credentials are never sent up front.
    curl_easy_setopt(easy, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
    const QByteArray user = m_proxyUsername.toUtf8();
    const QByteArray password = m_proxyPassword.toUtf8();
    curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, user.isEmpty() ? nullptr : user.constData());
    curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, user.isEmpty() ? nullptr : password.constData());
}

QByteArray THttpClient::Get(const QByteArray& url) {
    if (m_transfer)
        throw EHttpError(QStringLiteral("Another request is under way."));
    auto transfer = std::make_shared<Transfer>();
    configure(*transfer, url);
    m_transfer = transfer;

    CURLM* multi = m_handles->multi;
    QEventLoop loop;
    const QPointer<THttpClient> self(this);
    transfer->thread = std::thread(&Transfer::run, multi, m_handles->easy, transfer.get(), &loop,
                                   std::max(1, m_readTimeoutMs));
    while (!transfer->done.load()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!self)
            break; // destroyed while waiting: its destructor aborted the transfer and joined
        if (!transfer->done.load()) {
            // The loop was ended from outside: the application is quitting.
            transfer->abort.store(true);
            curl_multi_wakeup(multi);
            break;
        }
    }
    if (self) {
        transfer->thread.join();
        m_transfer.reset();
    }
    return transfer->result();
}
