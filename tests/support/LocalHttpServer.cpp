/*
 * Runs a loopback HTTP server for tests on raw sockets and plain threads. One accept thread waits
 * on the listening socket, and each connection it accepts is served on a thread of its own. That
 * thread reads one request at a time, records it and sends whatever the handler returns. All
 * threads also wait on an eventfd, and the destructor makes that eventfd readable to stop them. A
 * mutex in the shared State guards the handler, the recorded requests and the closed-by-client
 * count, which the test thread reads while connections are running.
 */
#include "support/LocalHttpServer.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Binds to port 0 so the kernel picks a free port, and reads the chosen port back with
// getsockname. It throws when no socket can be made or bound.
int listenOn127(quint16* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

// Waits until `fd` is readable or the server stops; false when it stops.
bool waitReadable(int fd, int stopFd) {
    // Blocks with no timeout. A failed poll, for example one broken by a signal, is simply
    // retried. The stop descriptor is checked first, so a stop wins even when data is waiting.
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, -1);
        if (n < 0)
            continue;
        if (fds[1].revents)
            return false;
        if (fds[0].revents)
            return true;
    }
}

LocalHttpServer::Request parseRequest(const QByteArray& raw) {
    LocalHttpServer::Request request;
    request.raw = raw;
    // `raw` ends with the blank line. Dropping its last four bytes removes that terminator before
    // the split, so for "GET / HTTP/1.1\r\nHost: x\r\n\r\n" the lines are "GET / HTTP/1.1\r" and
    // "Host: x", and the trailing CR is chopped below.
    const QList<QByteArray> lines = raw.left(raw.size() - 4).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        if (i == 0)
            request.requestLine = line;
        else
            request.headerLines.append(line);
    }
    return request;
}

} // namespace

// Owned through a shared_ptr by the server object and reached by the threads through a raw
// pointer. That pointer stays valid because the destructor joins every thread before the State
// goes.
struct LocalHttpServer::State {
    int listenFd = -1;
    int stopFd = -1;
    quint16 port = 0;
    mutable std::mutex mutex;
    Handler handler;
    QList<Request> requests;
    int closedByClient = 0;
    std::vector<std::thread> connections; // touched by the accept thread only, joined after it
    std::thread acceptor;

    // `raw` can hold bytes past the current request. They stay in the buffer and start the next
    // request on a keep-alive connection.
    void serve(int fd) {
        QByteArray raw;
        char buffer[4096];
        for (int onConnection = 0;; ++onConnection) {
            while (!raw.contains("\r\n\r\n")) {
                if (!waitReadable(fd, stopFd))
                    return finish(fd);
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                // Zero means the peer closed its side and a negative value is an error; both end
                // the connection. Only a close on a reused connection with nothing half-read
                // counts as a client close.
                if (n <= 0) {
                    // A keep-alive connection the client closed between requests.
                    if (onConnection > 0 && raw.isEmpty()) {
                        const std::lock_guard lock(mutex);
                        ++closedByClient;
                    }
                    return finish(fd);
                }
                raw.append(buffer, n);
            }
            const qsizetype end = raw.indexOf("\r\n\r\n") + 4;
            Request request = parseRequest(raw.left(end));
            raw.remove(0, end);
            // Without a Content-Length header the value parses as 0, so the request has no body.
            const qsizetype length = request.header("Content-Length").toLongLong();
            while (raw.size() < length) {
                if (!waitReadable(fd, stopFd))
                    return finish(fd);
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return finish(fd);
                raw.append(buffer, n);
            }
            request.body = raw.left(length);
            raw.remove(0, length);
            request.onConnection = onConnection;
            // The handler is copied under the lock and called outside it. A slow handler, for
            // example one waiting in runOnMainThread, then does not block setHandler or the
            // getters on the test thread.
            Handler current;
            {
                const std::lock_guard lock(mutex);
                requests.append(request);
                current = handler;
            }
            const Reply reply = current ? current(request) : Reply::json("{}");
            if (reply.reset) {
                // A linger time of zero makes the close send a reset instead of an orderly end of
                // stream.
                const linger abort{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
                return finish(fd);
            }
            qsizetype sent = 0;
            while (sent < reply.bytes.size()) {
                // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of
                // SIGPIPE. On any error the sending stops and the code goes on as if everything
                // was sent.
                const ssize_t n =
                    ::send(fd, reply.bytes.constData() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            // Loops back to read the next request, with `onConnection` one higher.
            if (reply.keepAlive)
                continue;
            // A hanging reply skips the shutdown, so the client never sees end of stream from the
            // server.
            if (!reply.hang)
                ::shutdown(fd, SHUT_WR);
            // Wait for the client to go away, so that it has read everything before the socket closes.
            while (waitReadable(fd, stopFd)) {
                // Any data the client still sends is read and discarded. Only end of stream or an
                // error counts as a close by the client, and a stop of the server does not count.
                if (::recv(fd, buffer, sizeof buffer, 0) <= 0) {
                    const std::lock_guard lock(mutex);
                    ++closedByClient;
                    break;
                }
            }
            return finish(fd);
        }
    }

    static void finish(int fd) { ::close(fd); }

    // Ends only when the stop descriptor fires. A failed accept is skipped. Each new connection
    // thread is added to `connections`, which only this thread touches.
    void acceptLoop() {
        for (;;) {
            if (!waitReadable(listenFd, stopFd))
                break;
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            connections.emplace_back([this, fd] { serve(fd); });
        }
    }
};

QByteArray LocalHttpServer::Request::target() const {
    const QList<QByteArray> words = requestLine.split(' ');
    // Empty when the request line has fewer than two space-separated words.
    return words.size() >= 2 ? words[1] : QByteArray();
}

QByteArray LocalHttpServer::Request::header(const QByteArray& name) const {
    for (const QByteArray& line : headerLines) {
        const qsizetype colon = line.indexOf(':');
        // `colon > 0` skips lines without a colon and lines that start with one. Name and value
        // are trimmed, so "Host : x" matches "host".
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

bool LocalHttpServer::Request::hasHeader(const QByteArray& name) const {
    const QList<QByteArray> names = headerNames();
    for (const QByteArray& n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> LocalHttpServer::Request::headerNames() const {
    QList<QByteArray> names;
    for (const QByteArray& line : headerLines)
        names.append(line.left(line.indexOf(':')));
    return names;
}

// Has no "Connection: close" header, unlike `status`, and sets keepAlive so the serving thread
// reads on.
LocalHttpServer::Reply LocalHttpServer::Reply::keepAliveJson(const QByteArray& body) {
    Reply reply;
    reply.bytes = "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=UTF-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body;
    reply.keepAlive = true;
    return reply;
}

LocalHttpServer::Reply LocalHttpServer::Reply::status(int code, const QByteArray& reason,
                                                      const QByteArray& body,
                                                      const QList<QByteArray>& extraHeaders) {
    // Builds a status line such as "HTTP/1.1 404 Not Found". The extra headers come next, then
    // Content-Length and "Connection: close", so callers cannot override those two.
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(code) + ' ' + reason + "\r\n";
    for (const QByteArray& line : extraHeaders)
        bytes += line + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return Reply{bytes, false, false, false};
}

LocalHttpServer::Reply LocalHttpServer::Reply::json(const QByteArray& body,
                                                    const QList<QByteArray>& extraHeaders) {
    // Content-Type comes first, and the caller's extra headers follow it.
    QList<QByteArray> headers{"Content-Type: application/json; charset=UTF-8"};
    headers += extraHeaders;
    return status(200, "OK", body, headers);
}

LocalHttpServer::LocalHttpServer(Handler handler) : m_state(std::make_shared<State>()) {
    m_state->handler = std::move(handler);
    // The port is known before the accept thread starts, so `port()` is ready as soon as the
    // constructor returns.
    m_state->listenFd = listenOn127(&m_state->port);
    m_state->stopFd = ::eventfd(0, EFD_CLOEXEC);
    m_state->acceptor = std::thread([state = m_state.get()] { state->acceptLoop(); });
}

// The eventfd is written once and never read, so it stays readable and every current and later
// `waitReadable` returns false. The accept thread is joined first, so `connections` no longer
// grows while it is walked.
LocalHttpServer::~LocalHttpServer() {
    const quint64 one = 1;
    // The result of the write is not used.
    [[maybe_unused]] const ssize_t n = ::write(m_state->stopFd, &one, sizeof one);
    m_state->acceptor.join();
    for (std::thread& connection : m_state->connections)
        connection.join();
    ::close(m_state->listenFd);
    ::close(m_state->stopFd);
}

quint16 LocalHttpServer::port() const {
    return m_state->port;
}

QByteArray LocalHttpServer::baseUrl() const {
    return "http://127.0.0.1:" + QByteArray::number(m_state->port);
}

void LocalHttpServer::setHandler(Handler handler) {
    const std::lock_guard lock(m_state->mutex);
    m_state->handler = std::move(handler);
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

int LocalHttpServer::requestCount() const {
    const std::lock_guard lock(m_state->mutex);
    return static_cast<int>(m_state->requests.size());
}

int LocalHttpServer::closedByClient() const {
    const std::lock_guard lock(m_state->mutex);
    return m_state->closedByClient;
}

quint16 LocalHttpServer::unusedPort() {
    quint16 port = 0;
    ::close(listenOn127(&port));
    return port;
}

bool LocalHttpServer::runOnMainThread(const std::function<void()>& fn) {
    // The promise is held in a shared_ptr so the queued lambda can still set it after a timed-out
    // caller has returned.
    auto ran = std::make_shared<std::promise<void>>();
    std::future<void> future = ran->get_future();
    // The queued call runs on the application object's thread the next time its event loop handles
    // events.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [fn, ran] {
            fn();
            ran->set_value();
        },
        Qt::QueuedConnection);
    // A generous bound only so that a broken client fails the test instead of hanging it.
    return future.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}
