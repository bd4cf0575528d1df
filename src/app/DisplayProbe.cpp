/*
 * Tells whether an X11 or Wayland display server accepts connections. It turns the display name
 * into a Unix socket path or a TCP host and port, connects, and closes the socket at once. A local
 * X11 display is tried in the abstract namespace first and then as a filesystem path. A remote X11
 * display is tried on each address the resolver returns.
 */
#include "app/DisplayProbe.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

// A socket that closes itself.
class DisplaySocket {
public:
    // A negative descriptor from a failed socket() call is held as well, and the destructor skips
    // it. Copying is deleted so that each descriptor is closed once.
    explicit DisplaySocket(int fd) : m_fd(fd) {}
    ~DisplaySocket() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DisplaySocket(const DisplaySocket&) = delete;
    DisplaySocket& operator=(const DisplaySocket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// `abstractName`: the path names a socket in the abstract namespace (a leading NUL byte).
bool connectUnix(const QByteArray& path, bool abstractName) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const qsizetype offset = abstractName ? 1 : 0;
    // The abstract form uses one leading byte, so it needs one byte more. The filesystem form must
    // leave room for the terminating NUL that the zero-initialised address supplies, hence >=
    // rather than >.
    if (path.isEmpty() || path.size() + offset >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    // An abstract name counts exactly its bytes plus the leading NUL. A filesystem path also
    // counts its trailing NUL.
    const socklen_t length =
        socklen_t(offsetof(sockaddr_un, sun_path) + size_t(offset + path.size()) + (abstractName ? 0 : 1));
    const DisplaySocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.fd() >= 0 &&
           ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), length) == 0;
}

bool connectTcp(const QByteArray& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool connected = false;
    // Stops at the first address that connects. Each socket, the connected one included, is closed
    // at the end of its iteration, because only reachability is wanted.
    for (const addrinfo* a = found; a && !connected; a = a->ai_next) {
        const DisplaySocket socket(::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        connected = socket.fd() >= 0 && ::connect(socket.fd(), a->ai_addr, a->ai_addrlen) == 0;
    }
    ::freeaddrinfo(found);
    return connected;
}

} // namespace

bool CanConnectToX11(const QString& display) {
    // "unix/host:0", "host:0.1", ":0": the protocol and the screen do not matter here.
    const QString name = display.section(u'/', -1);
    const qsizetype colon = name.lastIndexOf(u':');
    if (colon < 0)
        return false;
    const QString host = name.left(colon);
    bool number = false;
    // For "host:0.1", the text after the colon is "0.1", and the screen part is cut, leaving 0.
    // For ":", the empty text fails toInt and the function returns false.
    const int displayNumber = name.mid(colon + 1).section(u'.', 0, 0).toInt(&number);
    if (!number || displayNumber < 0)
        return false;
    if (host.isEmpty() || host == u"unix") {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(displayNumber);
        return connectUnix(path, true) || connectUnix(path, false);
    }
    // "host:2" is tried on TCP port 6002.
    return connectTcp(host.toLocal8Bit(), 6000 + displayNumber);
}

bool CanConnectToWayland(const QString& display, const QString& runtimeDirectory) {
    if (display.isEmpty())
        return false;
    // An absolute name is the socket path itself. A relative name such as "wayland-0" is joined to
    // the runtime directory, giving "/run/user/1000/wayland-0".
    if (display.startsWith(u'/'))
        return connectUnix(display.toLocal8Bit(), false);
    if (runtimeDirectory.isEmpty())
        return false;
    return connectUnix((runtimeDirectory + u'/' + display).toLocal8Bit(), false);
}
