// The event-driven HTTP/1.1 front (see EventServer.h): one epoll thread owns
// every socket, parses requests, enforces deadlines and writes replies; a
// fixed pool of workers runs the handler on complete requests only.

#include "service/http/EventServer.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace att::http {

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// Tags stored in epoll_event data: 1 and 2 mark the listening socket and the wake eventfd, and
// connection ids start at 16 so no connection is ever mistaken for either.
constexpr uint64_t listenId = 1;
constexpr uint64_t wakeId = 2;
constexpr uint64_t firstConnId = 16;
// Bytes asked for per read call, so a 64 KiB stack buffer serves both reading and draining.
constexpr size_t readChunk = 64 * 1024;
constexpr size_t inlineBodyMax = 64 * 1024; // smaller bodies go out in the same write as the headers
constexpr size_t largeReply = 1 << 20;      // after one of these the allocator is asked to give memory back
// When this many jobs are waiting, submit() turns new requests away and process() answers them
// with 503.
constexpr size_t maxQueued = 4096;           // complete requests waiting for a worker

// Status text for the reply line; any unlisted code gets "OK" below 400 and "Error" from 400 up.
const char* reason(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 417: return "Expectation Failed";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return status < 400 ? "OK" : "Error";
    }
}

// ASCII case-insensitive comparison that also requires equal length, so "Content-Length" matches
// "content-length" but "content-lengthx" does not.
bool iequals(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Strips only spaces and tabs at both ends; for an all-blank string both indices meet and the
// result is empty.
std::string trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// Letters, digits and the listed punctuation are the HTTP token characters, used to check method
// and header names.
bool isTokenChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

// One accepted socket, together with its parse buffer, the reply waiting to go out and the
// timestamps that sweep() checks.
struct Conn {
    uint64_t id = 0;
    int fd = -1;
    SSL* ssl = nullptr;
    bool handshaking = false;
    // Set by readSome, writeSome and handshake after a WANT_READ or WANT_WRITE, and cleared once a
    // TLS call succeeds.
    uint32_t tlsWant = 0;       // EPOLLIN/EPOLLOUT a TLS call is waiting for
    std::string remote;

    // Reading takes bytes and parses them; Working waits for a worker's reply; Writing sends the
    // reply; Draining reads and discards after our side has shut down writing.
    enum class St { Reading, Working, Writing, Draining } st = St::Reading;
    std::string in;
    bool started = false;       // bytes of a request (or the handshake) have arrived
    bool headDone = false;
    // headLen covers the head plus its blank line; bodyLen is the Content-Length, or 0 without
    // one.
    size_t headLen = 0, bodyLen = 0;
    bool keepAlive = true;
    HttpRequest req;
    Clock::time_point deadline; // of the request being read
    Clock::time_point idleSince;

    std::string out;            // headers (and small bodies), in order
    size_t outPos = 0;
    std::string outBody;        // a large body, written after out
    size_t bodyPos = 0;
    bool closeAfterWrite = false;
    Clock::time_point lastProgress;

    // The epoll mask last registered, which lets setEvents skip epoll_ctl when nothing changed.
    uint32_t events = 0;

    // True while either buffer has unsent bytes; out always goes first because flush only advances
    // bodyPos after outPos has reached the end.
    bool outputPending() const { return outPos < out.size() || bodyPos < outBody.size(); }
};

// A complete request on its way to the workers. It carries the connection id, not a pointer, so
// the loop can close the connection in the meantime.
struct Job {
    uint64_t id;
    HttpRequest req;
    bool keepAlive;
};

// A worker's reply, matched back to its connection by id in collectDone.
struct Done {
    uint64_t id;
    HttpResponse res;
    bool keepAlive;
};

} // namespace

struct EventServer::Impl {
    EventServerOptions opt;
    Handler handler;
    int listenFd = -1;
    int epollFd = -1;
    int wakeFd = -1;
    int boundPort = 0;
    SSL_CTX* tls = nullptr;
    std::atomic<bool> stopping{false};

    // Owned only by the epoll thread; workers never touch connections and exchange data only
    // through jobs and done.
    std::unordered_map<uint64_t, std::unique_ptr<Conn>> conns;
    uint64_t nextId = firstConnId;
    // A starting value that listen() replaces with a figure derived from the descriptor limit.
    size_t maxConns = 1000;
    bool acceptPaused = false;
    Clock::time_point acceptResume;
    bool trimDue = false;
    Clock::time_point lastTrim;

    std::mutex jobMutex;
    std::condition_variable jobCv;
    std::deque<Job> jobs;
    bool jobsClosed = false;
    std::vector<std::thread> workers;

    std::mutex doneMutex;
    std::vector<Done> done;

    // Closes whatever sockets and descriptors are still open. Worker threads are joined in run(),
    // not here.
    ~Impl()
    {
        for (auto& [id, c] : conns)
            dropSocket(*c);
        conns.clear();
        if (listenFd >= 0)
            ::close(listenFd);
        if (epollFd >= 0)
            ::close(epollFd);
        if (wakeFd >= 0)
            ::close(wakeFd);
        if (tls)
            SSL_CTX_free(tls);
    }

    // ---- set-up ----

    bool loadTls(std::string& error)
    {
        // Sets up a server context with TLS 1.2 or later and no renegotiation. Partial writes let
        // flush() advance after each record. The moving buffer mode is needed because a retried
        // write passes out.data()+outPos, and that pointer changes if out is reallocated between
        // calls.
        tls = SSL_CTX_new(TLS_server_method());
        if (!tls) {
            error = "cannot create the TLS context";
            return false;
        }
        SSL_CTX_set_min_proto_version(tls, TLS1_2_VERSION);
        SSL_CTX_set_options(tls, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
        SSL_CTX_set_mode(tls, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                                  SSL_MODE_RELEASE_BUFFERS);
        if (SSL_CTX_use_certificate_chain_file(tls, opt.tlsCert.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(tls, opt.tlsKey.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(tls) != 1) {
            // Empties the OpenSSL error queue so that no stale error shows up in a later
            // SSL_get_error on this thread.
            ERR_clear_error();
            error = "cannot load the certificate or key";
            return false;
        }
        return true;
    }

    bool listen(std::string& error)
    {
        // TLS is used only when a certificate path is set, and its context is built before any
        // socket is opened.
        if (!opt.tlsCert.empty() && !loadTls(error))
            return false;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
        addrinfo* res = nullptr;
        const std::string port = std::to_string(opt.port);
        if (getaddrinfo(opt.host.c_str(), port.c_str(), &hints, &res) != 0 || !res) {
            error = "cannot resolve " + opt.host;
            return false;
        }
        // Tries each resolved address in turn and keeps the first that both binds and listens.
        // SO_REUSEADDR allows binding again while old connections sit in TIME_WAIT.
        for (addrinfo* a = res; a; a = a->ai_next) {
            const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd < 0)
                continue;
            int one = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0) {
                listenFd = fd;
                break;
            }
            ::close(fd);
        }
        freeaddrinfo(res);
        if (listenFd < 0) {
            error = "cannot listen on " + opt.host + ":" + port;
            return false;
        }
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        // Reads back the port the kernel actually bound, which matters when port 0 was requested.
        getsockname(listenFd, reinterpret_cast<sockaddr*>(&ss), &len);
        boundPort = ss.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port)
                                             : ntohs(reinterpret_cast<sockaddr_in*>(&ss)->sin_port);

        // Every connection is a descriptor: take the hard limit, and keep room
        // for the data files.
        rlimit rl{};
        if (getrlimit(RLIMIT_NOFILE, &rl) == 0) {
            if (rl.rlim_cur < rl.rlim_max) {
                rl.rlim_cur = std::min<rlim_t>(rl.rlim_max, 65536);
                setrlimit(RLIMIT_NOFILE, &rl);
                getrlimit(RLIMIT_NOFILE, &rl);
            }
            // Keeps 128 descriptors spare; for example a limit of 1024 gives 896 connections. Any
            // limit up to 256 gives 128, and the result never goes above 50000.
            maxConns = rl.rlim_cur > 256 ? static_cast<size_t>(rl.rlim_cur) - 128 : 128;
            maxConns = std::min<size_t>(maxConns, 50000);
        }

        epollFd = epoll_create1(EPOLL_CLOEXEC);
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (epollFd < 0 || wakeFd < 0) {
            error = "cannot create the event queue";
            return false;
        }
        // Both sources are level-triggered EPOLLIN, so a backlog that acceptAll leaves behind is
        // reported again on the next wait.
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.u64 = listenId;
        epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &ev);
        ev.data.u64 = wakeId;
        epoll_ctl(epollFd, EPOLL_CTL_ADD, wakeFd, &ev);
        return true;
    }

    // Adds 1 to the eventfd counter, which makes epoll_wait return with wakeId; the write's result
    // is deliberately ignored.
    void wake()
    {
        const uint64_t one = 1;
        (void)!::write(wakeFd, &one, sizeof one);
    }

    // ---- workers ----

    void workerLoop()
    {
        // Each worker blocks until a job arrives or shutdown is signalled. Shutdown is checked
        // first, so jobs still queued at that point are dropped.
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> g(jobMutex);
                jobCv.wait(g, [&] { return jobsClosed || !jobs.empty(); });
                if (jobsClosed)
                    return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            HttpResponse res;
            try {
                // The handler runs without any lock held. An exception turns into a 500 whose body
                // is "error_server".
                res = handler(job.req);
            } catch (...) {
                res = HttpResponse{500, "text/plain; charset=utf-8", "error_server"};
            }
            {
                std::lock_guard<std::mutex> g(doneMutex);
                done.push_back(Done{job.id, std::move(res), job.keepAlive});
            }
            // Done is filled under its own mutex, and the eventfd then makes the loop run
            // collectDone.
            wake();
        }
    }

    bool submit(Conn& c)
    {
        {
            std::lock_guard<std::mutex> g(jobMutex);
            // The size check comes before the move, so on refusal c.req still holds the request
            // for onRefused.
            if (jobs.size() >= maxQueued)
                return false;
            jobs.push_back(Job{c.id, std::move(c.req), c.keepAlive});
        }
        jobCv.notify_one();
        return true;
    }

    // ---- connections ----

    void setEvents(Conn& c)
    {
        // In the Working state no branch matches and the mask becomes 0. The socket then reports
        // only EPOLLERR and EPOLLHUP, which epoll always delivers. In Reading, EPOLLOUT is added
        // for a pending 100 Continue, and in Writing, EPOLLIN is added when SSL_write needs to
        // read.
        uint32_t want = 0;
        if (c.handshaking)
            want = c.tlsWant ? c.tlsWant : uint32_t(EPOLLIN);
        else if (c.st == Conn::St::Reading)
            want = EPOLLIN | (c.outputPending() || c.tlsWant == EPOLLOUT ? uint32_t(EPOLLOUT) : 0u);
        else if (c.st == Conn::St::Writing)
            want = EPOLLOUT | (c.tlsWant == EPOLLIN ? uint32_t(EPOLLIN) : 0u);
        else if (c.st == Conn::St::Draining)
            want = EPOLLIN;
        if (want == c.events)
            return;
        epoll_event ev{};
        ev.events = want;
        ev.data.u64 = c.id;
        epoll_ctl(epollFd, EPOLL_CTL_MOD, c.fd, &ev);
        c.events = want;
    }

    void dropSocket(Conn& c)
    {
        // SSL_shutdown sends a close_notify only after a completed handshake and never waits for
        // the peer's reply.
        if (c.ssl) {
            if (!c.handshaking) {
                ERR_clear_error();
                SSL_shutdown(c.ssl); // best effort, never waited for
            }
            SSL_free(c.ssl);
            c.ssl = nullptr;
        }
        if (c.fd >= 0) {
            ::close(c.fd); // also leaves the epoll set
            c.fd = -1;
        }
    }

    // Ids that are no longer in the map are ignored, so a second close or a late reply does no
    // harm.
    void closeConn(uint64_t id)
    {
        auto it = conns.find(id);
        if (it == conns.end())
            return;
        dropSocket(*it->second);
        conns.erase(it);
    }

    // Closes the connection that has waited longest for a next request.
    bool evictIdle()
    {
        // Only connections that sit idle between requests can be evicted: Reading, with no request
        // bytes and nothing left to send. The one idle longest is chosen.
        Conn* oldest = nullptr;
        for (auto& [id, c] : conns)
            if (c->st == Conn::St::Reading && !c->started && !c->outputPending() &&
                (!oldest || c->idleSince < oldest->idleSince))
                oldest = c.get();
        if (!oldest)
            return false;
        closeConn(oldest->id);
        return true;
    }

    // Removes the listening socket from epoll for 100 ms. Otherwise the level-triggered listen
    // event would fire on every wait while accept keeps failing; sweep() adds it back.
    void pauseAccept(Clock::time_point now)
    {
        if (acceptPaused)
            return;
        epoll_ctl(epollFd, EPOLL_CTL_DEL, listenFd, nullptr);
        acceptPaused = true;
        acceptResume = now + Ms(100);
    }

    void acceptAll(Clock::time_point now)
    {
        // Accepts at most 256 connections per event so one burst cannot starve the other sockets;
        // epoll reports the rest on the next wait.
        for (int i = 0; i < 256; ++i) {
            sockaddr_storage ss{};
            socklen_t len = sizeof ss;
            const int fd = accept4(listenFd, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                // If the process has run out of descriptors or memory, closing an idle connection
                // frees one, and the accept is retried.
                if ((errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) && evictIdle())
                    continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK)
                    pauseAccept(now);
                return;
            }
            // At the connection limit a new socket replaces the longest-idle connection; if there
            // is none, the new socket is closed at once.
            if (conns.size() >= maxConns && !evictIdle()) {
                ::close(fd);
                continue;
            }
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Conn>();
            c->id = nextId++;
            c->fd = fd;
            char host[INET6_ADDRSTRLEN] = "";
            if (ss.ss_family == AF_INET)
                inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&ss)->sin_addr, host, sizeof host);
            else if (ss.ss_family == AF_INET6)
                inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&ss)->sin6_addr, host, sizeof host);
            c->remote = host;
            c->idleSince = now;
            if (tls) {
                c->ssl = SSL_new(tls);
                if (!c->ssl || SSL_set_fd(c->ssl, fd) != 1) {
                    if (c->ssl)
                        SSL_free(c->ssl);
                    ::close(fd);
                    continue;
                }
                SSL_set_accept_state(c->ssl);
                c->handshaking = true;
                // The TLS handshake runs under the head deadline, so a peer that stalls the
                // handshake is closed by sweep().
                c->started = true; // the handshake counts against the first request's deadline
                c->deadline = now + Ms(opt.headDeadlineMs);
            }
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = c->id;
            // If registration fails, the unique_ptr is dropped here after its socket has been
            // closed.
            if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &ev) != 0) {
                dropSocket(*c);
                continue;
            }
            c->events = EPOLLIN;
            conns.emplace(c->id, std::move(c));
        }
    }

    // >0 bytes read, 0 nothing now, -1 closed or failed.
    ssize_t readSome(Conn& c, char* buf, size_t n)
    {
        // SSL_read may need the socket to be writable. tlsWant records which direction to wait
        // for, so that setEvents can register it.
        if (c.ssl) {
            ERR_clear_error();
            const int r = SSL_read(c.ssl, buf, static_cast<int>(n));
            if (r > 0) {
                c.tlsWant = 0;
                return r;
            }
            const int e = SSL_get_error(c.ssl, r);
            if (e == SSL_ERROR_WANT_READ) {
                c.tlsWant = EPOLLIN;
                return 0;
            }
            if (e == SSL_ERROR_WANT_WRITE) {
                c.tlsWant = EPOLLOUT;
                return 0;
            }
            return -1;
        }
        // recv returning 0 means the peer closed, and that maps to -1 just like a real error.
        const ssize_t r = ::recv(c.fd, buf, n, 0);
        if (r > 0)
            return r;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return 0;
        return -1;
    }

    // >0 bytes written, 0 nothing now, -1 failed.
    ssize_t writeSome(Conn& c, const char* a, size_t an, const char* b, size_t bn)
    {
        // With TLS only one buffer goes out per call, out first and then the body, in pieces of at
        // most 256 KiB. Plain sockets send both buffers in a single sendmsg.
        if (c.ssl) {
            const char* p = an ? a : b;
            const size_t n = std::min<size_t>(an ? an : bn, 256 * 1024);
            ERR_clear_error();
            const int r = SSL_write(c.ssl, p, static_cast<int>(n));
            if (r > 0) {
                c.tlsWant = 0;
                return r;
            }
            const int e = SSL_get_error(c.ssl, r);
            if (e == SSL_ERROR_WANT_WRITE) {
                c.tlsWant = EPOLLOUT;
                return 0;
            }
            if (e == SSL_ERROR_WANT_READ) {
                c.tlsWant = EPOLLIN;
                return 0;
            }
            return -1;
        }
        iovec iov[2];
        int cnt = 0;
        if (an)
            iov[cnt++] = iovec{const_cast<char*>(a), an};
        if (bn)
            iov[cnt++] = iovec{const_cast<char*>(b), bn};
        msghdr msg{};
        msg.msg_iov = iov;
        msg.msg_iovlen = static_cast<size_t>(cnt);
        // MSG_NOSIGNAL makes a write to a closed peer return EPIPE instead of raising SIGPIPE.
        const ssize_t r = ::sendmsg(c.fd, &msg, MSG_NOSIGNAL);
        if (r >= 0)
            return r;
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return 0;
        return -1;
    }

    // Writes what it can; false when the connection failed.
    bool flush(Conn& c, Clock::time_point now)
    {
        while (c.outputPending()) {
            const size_t an = c.out.size() - c.outPos;
            const ssize_t w = writeSome(c, c.out.data() + c.outPos, an, c.outBody.data() + c.bodyPos,
                                        c.outBody.size() - c.bodyPos);
            if (w < 0)
                return false;
            if (w == 0)
                return true;
            c.lastProgress = now;
            // Splits a write that spans both buffers. For example, 100 unsent header bytes and w =
            // 150 move outPos by 100 and bodyPos by 50.
            size_t left = static_cast<size_t>(w);
            const size_t fromOut = std::min(left, an);
            c.outPos += fromOut;
            left -= fromOut;
            c.bodyPos += left;
        }
        return true;
    }

    void queueResponse(Conn& c, HttpResponse&& res, bool keepAlive, Clock::time_point now)
    {
        c.closeAfterWrite = !keepAlive;
        // A fully sent out buffer is reset. If a 100 Continue is still unsent, the reply is
        // appended after it.
        if (c.outPos >= c.out.size()) {
            c.out.clear();
            c.outPos = 0;
        }
        c.out += "HTTP/1.1 " + std::to_string(res.status) + " " + reason(res.status) + "\r\n";
        if (!res.contentType.empty())
            c.out += "Content-Type: " + res.contentType + "\r\n";
        c.out += "Content-Length: " + std::to_string(res.body.size()) + "\r\n";
        c.out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        // A body of up to 64 KiB is copied behind the headers. A larger one is moved into outBody
        // and goes out in its own writes, which avoids copying it.
        if (res.body.size() <= inlineBodyMax) {
            c.out += res.body;
        } else {
            c.outBody = std::move(res.body);
            c.bodyPos = 0;
        }
        c.st = Conn::St::Writing;
        c.lastProgress = now;
    }

    // The front's own refusal: answered, then the connection is closed.
    void refuse(Conn& c, int status, Clock::time_point now)
    {
        // Runs the callback while c.req still holds whatever parseHead filled in, possibly from an
        // earlier request or an empty one.
        if (opt.onRefused)
            opt.onRefused(c.req, status);
        c.in.clear();
        HttpResponse res;
        res.status = status;
        res.contentType.clear();
        // The refusal has an empty body and no Content-Type, and always closes the connection.
        queueResponse(c, std::move(res), false, now);
    }

    // Request line and headers; returns 0 or the status to refuse with.
    int parseHead(Conn& c, const std::string& head)
    {
        c.req = HttpRequest{};
        c.req.remoteAddr = c.remote;
        // head contains no final blank line. When it holds only a request line, pos is npos and
        // the header loop does not run.
        size_t pos = head.find("\r\n");
        const std::string line = head.substr(0, pos);
        const size_t sp1 = line.find(' ');
        const size_t sp2 = sp1 == std::string::npos ? std::string::npos : line.find(' ', sp1 + 1);
        // The request line must hold exactly two single spaces, so "GET / HTTP/1.1" passes and
        // "GET  / HTTP/1.1" fails.
        if (sp1 == std::string::npos || sp2 == std::string::npos || line.find(' ', sp2 + 1) != std::string::npos)
            return 400;
        c.req.method = line.substr(0, sp1);
        c.req.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::string version = line.substr(sp2 + 1);
        if (c.req.method.empty() || !std::all_of(c.req.method.begin(), c.req.method.end(), isTokenChar))
            return 400;
        if (c.req.target.empty() ||
            std::any_of(c.req.target.begin(), c.req.target.end(),
                        [](char ch) { return static_cast<unsigned char>(ch) <= 0x20 || ch == 0x7f; }))
            return 400;
        // HTTP/1.1 defaults to keep-alive and HTTP/1.0 to close. "HTTP/2.0" gets 505, while
        // something that does not start with "HTTP/" gets 400.
        if (version == "HTTP/1.1")
            c.keepAlive = true;
        else if (version == "HTTP/1.0")
            c.keepAlive = false;
        else
            return version.rfind("HTTP/", 0) == 0 ? 505 : 400;

        bool haveLength = false, expectContinue = false;
        size_t length = 0;
        int count = 0;
        while (pos != std::string::npos) {
            const size_t start = pos + 2;
            pos = head.find("\r\n", start);
            const std::string h = head.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
            // More than 100 header lines are refused with 431.
            if (++count > 100)
                return 431;
            const size_t colon = h.find(':');
            if (colon == std::string::npos || colon == 0)
                return 400;
            const std::string name = h.substr(0, colon);
            if (!std::all_of(name.begin(), name.end(), isTokenChar))
                return 400; // also refuses folded lines
            const std::string value = trimmed(h.substr(colon + 1));
            if (iequals(name, "content-length")) {
                // At most 15 digits keeps stoull far below its range (999,999,999,999,999 at
                // most). A repeated Content-Length is accepted only when the value is the same.
                if (value.empty() || value.size() > 15 ||
                    !std::all_of(value.begin(), value.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                    return 400;
                const size_t v = std::stoull(value);
                if (haveLength && v != length)
                    return 400;
                haveLength = true;
                length = v;
            } else if (iequals(name, "transfer-encoding")) {
                return 501; // clients send a length; chunked bodies are not taken
            } else if (iequals(name, "content-type")) {
                c.req.contentType = value;
            } else if (iequals(name, "x-forwarded-for")) {
                if (!c.req.forwardedFor.empty())
                    c.req.forwardedFor += ", ";
                c.req.forwardedFor += value;
            } else if (iequals(name, "connection")) {
                // Reads every comma-separated token, and the last close or keep-alive wins;
                // "close, keep-alive" leaves the connection open. An empty value runs the loop
                // once with an empty token.
                size_t b = 0;
                while (b <= value.size()) {
                    size_t e = value.find(',', b);
                    if (e == std::string::npos)
                        e = value.size();
                    const std::string tok = trimmed(value.substr(b, e - b));
                    if (iequals(tok, "close"))
                        c.keepAlive = false;
                    else if (iequals(tok, "keep-alive"))
                        c.keepAlive = true;
                    b = e + 1;
                }
            } else if (iequals(name, "expect")) {
                if (!iequals(value, "100-continue"))
                    return 417;
                expectContinue = true;
            }
        }
        // The body limit may depend on the content type; without a callback it is 1 MiB.
        const size_t limit = opt.bodyLimit ? opt.bodyLimit(c.req.contentType) : (1u << 20);
        if (length > limit)
            return 413;
        c.bodyLen = length;
        // The interim reply is queued only when a body is expected. onEvent flushes it before
        // reading on, so the client can then send the body.
        if (expectContinue && length > 0)
            c.out += "HTTP/1.1 100 Continue\r\n\r\n";
        return 0;
    }

    // Parses what has arrived; hands a complete request to the workers.
    void process(Conn& c, Clock::time_point now)
    {
        if (c.st != Conn::St::Reading)
            return;
        if (!c.headDone) {
            // Empty lines between requests are allowed.
            size_t skip = 0;
            // Skips only whole CRLF pairs at the front; a single lone CR is left in place.
            while (skip + 1 < c.in.size() && c.in[skip] == '\r' && c.in[skip + 1] == '\n')
                skip += 2;
            if (skip)
                c.in.erase(0, skip);
            const size_t end = c.in.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (c.in.size() > opt.maxHeadBytes)
                    refuse(c, 431, now);
                return;
            }
            // Also catches a head whose end is within the buffer but which is itself longer than
            // maxHeadBytes.
            if (end + 4 > opt.maxHeadBytes) {
                refuse(c, 431, now);
                return;
            }
            if (const int status = parseHead(c, c.in.substr(0, end))) {
                refuse(c, status, now);
                return;
            }
            c.headDone = true;
            c.headLen = end + 4;
            // The whole request's deadline: fixed now, never restarted by later bytes.
            const auto bodyMs = opt.minBodyBytesPerSecond
                                    ? static_cast<int64_t>(c.bodyLen * 1000 / opt.minBodyBytesPerSecond)
                                    : 0;
            // Extends the head deadline by the time the body may take at the minimum rate. For
            // example, 1,000,000 bytes at 50,000 bytes per second adds 20,000 ms.
            c.deadline += Ms(bodyMs);
        }
        // Waits until head and body are both in the buffer. Any bytes beyond them belong to the
        // next, pipelined request and stay in c.in.
        if (c.in.size() < c.headLen + c.bodyLen)
            return;
        c.req.body.assign(c.in, c.headLen, c.bodyLen);
        c.in.erase(0, c.headLen + c.bodyLen);
        c.headDone = false;
        c.started = false;
        // From here until the reply arrives, process() returns at once, so pipelined bytes simply
        // wait in c.in.
        c.st = Conn::St::Working;
        if (!submit(c)) {
            c.st = Conn::St::Reading;
            refuse(c, 503, now);
        }
    }

    // Returns false only on a fatal error. When it returns true, c.handshaking tells the caller
    // whether the handshake has finished.
    bool handshake(Conn& c)
    {
        ERR_clear_error();
        const int r = SSL_do_handshake(c.ssl);
        if (r == 1) {
            c.handshaking = false;
            c.tlsWant = 0;
            // The handshake no longer counts as a started request, so the first request's own
            // bytes start a new head deadline.
            c.started = false;
            return true;
        }
        const int e = SSL_get_error(c.ssl, r);
        if (e == SSL_ERROR_WANT_READ) {
            c.tlsWant = EPOLLIN;
            return true;
        }
        if (e == SSL_ERROR_WANT_WRITE) {
            c.tlsWant = EPOLLOUT;
            return true;
        }
        return false;
    }

    // Reads everything available; false when the peer closed or failed.
    bool readInput(Conn& c, Clock::time_point now)
    {
        char buf[readChunk];
        // A request can never be larger than this; more is not read.
        const size_t cap = opt.maxHeadBytes + (opt.bodyLimit ? opt.bodyLimit("image/png") : (1u << 20)) + readChunk;
        for (;;) {
            const ssize_t r = readSome(c, buf, sizeof buf);
            if (r < 0)
                return false;
            if (r == 0)
                return true;
            // The first byte of a request starts its deadline.
            if (!c.started) {
                c.started = true;
                c.deadline = now + Ms(opt.headDeadlineMs);
            }
            c.in.append(buf, static_cast<size_t>(r));
            if (c.in.size() > cap)
                return true; // process() answers 413 or 431 and stops reading
        }
    }

    void onEvent(uint64_t id, uint32_t events, Clock::time_point now)
    {
        auto it = conns.find(id);
        if (it == conns.end())
            return;
        Conn& c = *it->second;
        // A socket error ends the connection whatever state it is in.
        if (events & EPOLLERR) {
            closeConn(id);
            return;
        }
        if (c.handshaking) {
            if (!handshake(c)) {
                closeConn(id);
                return;
            }
            // Until the handshake is done, only the events it is waiting for are registered and no
            // application data is read.
            if (c.handshaking) {
                setEvents(c);
                return;
            }
        }
        switch (c.st) {
        case Conn::St::Reading: {
            // Sends any pending 100 Continue before reading. A write failure closes the
            // connection.
            if (!flush(c, now)) {
                closeConn(id);
                return;
            }
            const bool open = readInput(c, now);
            process(c, now);
            // If the peer closed before a complete request arrived, nothing more can come and the
            // connection is closed. A refusal that was already queued still goes out.
            if (!open && c.st == Conn::St::Reading) {
                closeConn(id);
                return;
            }
            if (c.st == Conn::St::Writing && !writeOut(c, now))
                return;
            break;
        }
        case Conn::St::Working:
            // Only errors and hangups reach a Working connection, because its mask is 0.
            if (events & EPOLLHUP) {
                closeConn(id); // the reply, when it comes, finds no connection
                return;
            }
            break;
        case Conn::St::Writing:
            if (!writeOut(c, now))
                return;
            break;
        case Conn::St::Draining: {
            // What the peer still sends is read and dropped until it closes.
            char buf[readChunk];
            ssize_t r;
            // A peer that closes makes readSome return -1, which ends the drain here.
            while ((r = readSome(c, buf, sizeof buf)) > 0) {
            }
            if (r < 0) {
                closeConn(id);
                return;
            }
            break;
        }
        }
        // Runs after every state change so the epoll mask matches the new state.
        setEvents(c);
    }

    // Writes the reply; when it is out, the connection reads the next request.
    // False when the connection is gone.
    bool writeOut(Conn& c, Clock::time_point now)
    {
        if (!flush(c, now)) {
            closeConn(c.id);
            return false;
        }
        if (c.outputPending())
            return true;
        // Notes whether a large body was just sent, before its buffer is freed, so that sweep()
        // can hand the memory back.
        const bool large = c.outBody.size() >= largeReply;
        std::string().swap(c.outBody);
        c.bodyPos = 0;
        c.out.clear();
        c.outPos = 0;
        // An out buffer that has grown past 256 KiB is released, not kept for the next reply.
        if (c.out.capacity() > 4 * inlineBodyMax)
            std::string().swap(c.out);
        if (large)
            trimDue = true;
        if (c.closeAfterWrite) {
            // TLS connections close at once, sending a close_notify through dropSocket, and do not
            // drain.
            if (c.ssl) {
                closeConn(c.id);
                return false;
            }
            // Closing with unread bytes would reset the connection and could
            // destroy the answer before the peer reads it: end our side, then
            // drop what still comes for a short while.
            ::shutdown(c.fd, SHUT_WR);
            c.in.clear();
            c.st = Conn::St::Draining;
            c.lastProgress = now;
            return true;
        }
        c.st = Conn::St::Reading;
        c.idleSince = now;
        // TLS may hold decrypted bytes that no socket event will announce.
        if (c.ssl && SSL_pending(c.ssl) > 0 && !readInput(c, now)) {
            closeConn(c.id);
            return false;
        }
        // If the previous request's pipelined bytes are complete, the next request is processed
        // and possibly refused right away. Nothing reaches a worker twice, because the connection
        // moves to Working or Writing.
        if (!c.in.empty()) {
            // Pipelined bytes of the next request are already here.
            c.started = true;
            c.deadline = now + Ms(opt.headDeadlineMs);
            process(c, now);
            if (c.st == Conn::St::Writing)
                return writeOut(c, now);
        }
        return true;
    }

    void collectDone(Clock::time_point now)
    {
        uint64_t n;
        // Resets the eventfd counter so that the level-triggered wake event stops firing.
        while (::read(wakeFd, &n, sizeof n) > 0) {
        }
        std::vector<Done> ready;
        {
            std::lock_guard<std::mutex> g(doneMutex);
            // Takes the whole batch in one swap, so workers are blocked only for that moment.
            ready.swap(done);
        }
        for (Done& d : ready) {
            auto it = conns.find(d.id);
            if (it == conns.end()) {
                // A reply for a closed connection is dropped, but a large one still schedules a
                // trim.
                trimDue = trimDue || d.res.body.size() >= largeReply;
                continue;
            }
            Conn& c = *it->second;
            queueResponse(c, std::move(d.res), d.keepAlive, now);
            // writeOut returns false when it has closed the connection, and then c must not be
            // touched.
            if (writeOut(c, now))
                setEvents(c);
        }
    }

    void sweep(Clock::time_point now)
    {
        std::vector<uint64_t> expired, late;
        for (auto& [id, c] : conns) {
            if (c->st == Conn::St::Reading) {
                if (c->started && now >= c->deadline)
                    (c->handshaking || c->in.empty() ? expired : late).push_back(id);
                else if (!c->started && !c->outputPending() && now - c->idleSince >= Ms(opt.idleTimeoutMs))
                    expired.push_back(id);
            } else if (c->st == Conn::St::Writing && now - c->lastProgress >= Ms(opt.writeStallMs)) {
                expired.push_back(id);
            } else if (c->st == Conn::St::Draining && now - c->lastProgress >= Ms(2000)) {
                expired.push_back(id);
            }
        }
        // Expired connections are closed first; late ones are different ids, so conns.at still
        // finds them.
        for (uint64_t id : expired)
            closeConn(id);
        for (uint64_t id : late) {
            Conn& c = *conns.at(id);
            refuse(c, 408, now);
            if (writeOut(c, now))
                setEvents(c);
        }
        // Puts the listening socket back after the 100 ms pause set by pauseAccept.
        if (acceptPaused && now >= acceptResume) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = listenId;
            epoll_ctl(epollFd, EPOLL_CTL_ADD, listenFd, &ev);
            acceptPaused = false;
        }
        // Big replies leave freed memory in the allocator's arenas; hand it back.
        if (trimDue && now - lastTrim >= Ms(1000)) {
            malloc_trim(0);
            trimDue = false;
            lastTrim = now;
        }
    }

    bool run()
    {
        // At least one worker is always started.
        const int n = std::max(1, opt.workers);
        for (int i = 0; i < n; ++i)
            workers.emplace_back([this] { workerLoop(); });
        bool ok = true;
        epoll_event evs[256];
        auto nextSweep = Clock::now();
        while (!stopping.load()) {
            // The 100 ms timeout means sweep() runs about every 100 ms even when no socket is
            // active.
            const int k = epoll_wait(epollFd, evs, 256, 100);
            if (k < 0 && errno != EINTR) {
                ok = false;
                break;
            }
            const auto now = Clock::now();
            for (int i = 0; i < k; ++i) {
                const uint64_t id = evs[i].data.u64;
                if (id == listenId)
                    acceptAll(now);
                else if (id == wakeId)
                    collectDone(now);
                else
                    onEvent(id, evs[i].events, now);
            }
            if (now >= nextSweep) {
                sweep(now);
                nextSweep = now + Ms(100);
            }
        }
        {
            // Closing the queue makes every worker return, even one holding pending jobs; replies
            // produced after this point are never collected.
            std::lock_guard<std::mutex> g(jobMutex);
            jobsClosed = true;
            jobs.clear();
        }
        jobCv.notify_all();
        for (auto& t : workers)
            t.join();
        workers.clear();
        for (auto& [id, c] : conns)
            dropSocket(*c);
        conns.clear();
        return ok;
    }
};

// The implementation exists before options and handler are moved into it. Nothing touches a socket
// until listen() is called.
EventServer::EventServer(EventServerOptions options, Handler handler) : d(std::make_unique<Impl>())
{
    d->opt = std::move(options);
    d->handler = std::move(handler);
}

EventServer::~EventServer() = default;

bool EventServer::listen(std::string& error) { return d->listen(error); }
int EventServer::port() const { return d->boundPort; }
bool EventServer::run() { return d->run(); }

// Sets only the atomic flag and writes to the eventfd, so epoll_wait returns at once instead of
// after up to 100 ms.
void EventServer::stop()
{
    d->stopping.store(true);
    if (d->wakeFd >= 0)
        d->wake();
}

} // namespace att::http
