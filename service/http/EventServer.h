#pragma once
// An event-driven HTTP/1.1 (and HTTPS) front: one thread waits on every socket
// with epoll and reads whole requests under a total deadline; only complete
// requests go to a fixed pool of worker threads. Idle keep-alive connections
// and slow senders therefore cost a socket each, never a worker.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace att::http {

struct HttpRequest {
    std::string method;      // as sent ("GET", "POST", ...)
    std::string target;      // the raw request target ("/api/ATT_API/x.php?a=1")
    std::string contentType; // the Content-Type header, as sent ("" when missing)
    std::string body;
    std::string remoteAddr;
    // The X-Forwarded-For header as sent, several joined with ", " ("" when
    // missing); only a trusted proxy's is believed (service/http/Server.cpp).
    std::string forwardedFor;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

struct EventServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;                  // 0 picks a free port
    std::string tlsCert, tlsKey;   // both set: HTTPS
    int workers = 8;
    // The request line and headers must arrive within this time of the
    // request's first byte (the TLS handshake of a new connection included).
    int headDeadlineMs = 10000;
    // A body must then keep up at least this average rate; the deadline of the
    // whole request is fixed once its length is known and never restarts.
    size_t minBodyBytesPerSecond = 16 * 1024;
    int idleTimeoutMs = 15000;     // a keep-alive connection with no request is closed after this
    int writeStallMs = 30000;      // a reader that takes nothing for this long is dropped
    size_t maxHeadBytes = 16 * 1024;
    // The largest body accepted for a Content-Type header value.
    std::function<size_t(const std::string& contentType)> bodyLimit;
    // Called (from the event thread) for requests the front refuses itself
    // (bad syntax, too large, too slow) with the status it answered.
    std::function<void(const HttpRequest&, int status)> onRefused;
};

class EventServer {
public:
    using Handler = std::function<HttpResponse(HttpRequest&)>;

    EventServer(EventServerOptions options, Handler handler);
    ~EventServer();
    EventServer(const EventServer&) = delete;
    EventServer& operator=(const EventServer&) = delete;

    // Binds and listens (backlog SOMAXCONN); loads the certificate for HTTPS.
    // On failure returns false with a message.
    bool listen(std::string& error);
    int port() const;
    // Serves until stop(); returns false when the event loop failed.
    bool run();
    // Safe from any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace att::http
