#pragma once
// Plain sockets to the service on loopback, for what a well-behaved HTTP
// client cannot do: hold idle connections, send a byte at a time, send a
// request target exactly as written.

#include <QByteArray>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rawhttp {

// A connected socket, or -1.
inline int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline bool sendAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t w = ::send(fd, data.constData() + done, static_cast<size_t>(data.size() - done), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        done += w;
    }
    return true;
}

// Reads one reply (headers and a Content-Length body) within timeoutMs.
inline QByteArray readReply(int fd, int timeoutMs)
{
    QByteArray in;
    QElapsedTimer t;
    t.start();
    qsizetype need = -1;
    while (t.elapsed() < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buf[65536];
        const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
        if (r <= 0)
            break;
        in.append(buf, r);
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (need < 0 && end >= 0) {
            const QByteArray head = in.left(end).toLower();
            const qsizetype cl = head.indexOf("content-length:");
            need = end + 4 + (cl >= 0 ? head.mid(cl + 15, head.indexOf("\r\n", cl) - cl - 15).trimmed().toLongLong() : 0);
        }
        if (need >= 0 && in.size() >= need)
            break;
    }
    return in;
}

// One request on a fresh connection; the whole reply.
inline QByteArray exchange(int port, const QByteArray& request, int timeoutMs = 10000)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return {};
    QByteArray out;
    if (sendAll(fd, request))
        out = readReply(fd, timeoutMs);
    ::close(fd);
    return out;
}

inline int statusOf(const QByteArray& reply)
{
    return reply.startsWith("HTTP/1.1 ") ? reply.mid(9, 3).toInt() : 0;
}

inline QByteArray bodyOf(const QByteArray& reply)
{
    const qsizetype end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.mid(end + 4);
}

} // namespace rawhttp
