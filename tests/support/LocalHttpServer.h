#pragma once

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

// A small HTTP server on 127.0.0.1 for tests. It runs on threads of its own (one per connection),
// records every request it reads as raw bytes and answers with whatever the handler returns, byte
// for byte, so a test can also send broken, cut-short or no answers at all.
class LocalHttpServer {
public:
    struct Request {
        QByteArray raw;                // the request as read, up to and including the blank line
        QByteArray requestLine;        // "GET /path HTTP/1.1"
        QList<QByteArray> headerLines; // in the order sent, without CR LF
        QByteArray target() const;     // the second word of the request line
        bool hasHeader(const QByteArray& name) const;
        QByteArray header(const QByteArray& name) const; // first one, name without regard to case
        QList<QByteArray> headerNames() const;
        int onConnection = 0; // how many requests its connection carried before this one
        QByteArray body;      // as long as its Content-Length says
    };

    struct Reply {
        QByteArray bytes;       // written as they are, then the connection is closed
        bool hang = false;      // keep the connection open instead, until the client or the server ends it
        bool keepAlive = false; // after the bytes, read the next request on the same connection
        bool reset = false;     // send nothing and drop the connection with a reset

        // A complete answer with Content-Length and "Connection: close".
        static Reply status(int code, const QByteArray& reason, const QByteArray& body = QByteArray(),
                            const QList<QByteArray>& extraHeaders = {});
        static Reply json(const QByteArray& body, const QList<QByteArray>& extraHeaders = {});
        static Reply raw(const QByteArray& bytes) { return Reply{bytes, false, false, false}; }
        static Reply silence() { return Reply{QByteArray(), true, false, false}; }
        // A complete answer that keeps the connection open for the next request.
        static Reply keepAliveJson(const QByteArray& body);
        static Reply connectionReset() { return Reply{QByteArray(), false, false, true}; }
    };

    using Handler = std::function<Reply(const Request&)>;

    // Without a handler every request gets `200 OK` and an empty JSON object.
    explicit LocalHttpServer(Handler handler = {});
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    quint16 port() const;
    QByteArray baseUrl() const; // "http://127.0.0.1:<port>"
    void setHandler(Handler handler);
    QList<Request> requests() const;
    int requestCount() const;
    // Connections whose client closed them (after the request was read).
    int closedByClient() const;

    // A port on 127.0.0.1 where nothing listens (taken from the system and released again).
    static quint16 unusedPort();

    // For handlers: runs `fn` on the main thread through its event queue and waits until it has
    // run. False when the main thread did not get to it (it is blocked, not in an event loop).
    static bool runOnMainThread(const std::function<void()>& fn);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
