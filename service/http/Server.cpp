// The HTTP(S) front: every request below /api/ATT_API/ is decoded into a
// Request, answered by the Router and logged on one line without secrets;
// GET /health answers load balancers (service/http/Health.h); requests below
// /iclock/ come from attendance terminals (service/http/TerminalRoutes.h).
// Connections are served by the event-driven EventServer, so idle keep-alive
// connections and slow senders never hold a request thread.

#include "service/http/Api.h"
#include "service/http/EventServer.h"
#include "service/http/Health.h"
#include "service/http/TerminalRoutes.h"

#include <arpa/inet.h>
#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace att::http {

namespace {

const std::string apiPrefix = "/api/ATT_API/";
constexpr size_t imageBodyLimit = 3u << 20;
constexpr size_t bodyLimit = 1u << 20;

std::mutex logMutex;

void logLine(const std::string& remote, const std::string& method, const std::string& target, int status,
             size_t bytes, double ms)
{
    char when[32];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::string shown = redactedTarget(target);
    if (shown.rfind(apiPrefix, 0) == 0)
        shown.erase(0, apiPrefix.size());
    // Only methods made of letters reach this far unescaped.
    std::string m = method.substr(0, 16);
    for (char& c : m)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            c = '?';
    char tail[96];
    snprintf(tail, sizeof tail, " %d %zuB %.1fms\n", status, bytes, ms);
    std::string line = std::string(when) + " " + remote + " " + m + " " + shown + tail;
    std::lock_guard<std::mutex> g(logMutex);
    fwrite(line.data(), 1, line.size(), stderr);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes of a path decoded ("+" stays); false on a broken escape.
bool decodePath(const std::string& in, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 2 >= in.size() || hexDigit(in[i + 1]) < 0 || hexDigit(in[i + 2]) < 0)
            return false;
        out += static_cast<char>(hexDigit(in[i + 1]) * 16 + hexDigit(in[i + 2]));
        i += 2;
    }
    return true;
}

HttpResponse answer(const Router& router, bool quiet, HttpRequest& h)
{
    const auto t0 = std::chrono::steady_clock::now();
    const auto& proxies = router.context().config.trustedProxies;
    if (!proxies.empty())
        h.remoteAddr = clientAddress(h.remoteAddr, h.forwardedFor, proxies);
    const size_t qm = h.target.find('?');
    const std::string path = h.target.substr(0, qm);
    HttpResponse res;
    if (path == healthPath && h.method == "GET") {
        Reply r = healthReply(router.context().store);
        res.status = r.status;
        res.body = std::move(r.body);
        // Load balancers ask every few seconds: only a failing check is logged.
        if (res.status == 200)
            return res;
    } else if (path.rfind(terminalPrefix, 0) == 0) {
        // Terminals post plain text; their routes read the raw body themselves.
        Request req;
        req.method = h.method;
        req.remoteAddr = h.remoteAddr;
        req.endpoint = path;
        if (qm != std::string::npos && !decodeForm(h.target.substr(qm + 1), req.query))
            req.malformed = true;
        req.contentType = h.contentType;
        req.body = std::move(h.body);
        Reply r = router.dispatch(req);
        res.status = r.status;
        res.contentType = std::move(r.contentType);
        res.body = std::move(r.body);
    } else if (path.rfind(apiPrefix, 0) != 0 || path.size() == apiPrefix.size()) {
        res.status = 404;
        res.body = word::errorEndpoint;
    } else {
        Request req;
        req.method = h.method;
        req.remoteAddr = h.remoteAddr;
        if (!decodePath(path.substr(apiPrefix.size()), req.endpoint) || !isValidUtf8(req.endpoint))
            req.malformed = true;
        // Routes registered under a whole path ("/iclock/...") are not API endpoints.
        if (!req.endpoint.empty() && req.endpoint.front() == '/')
            req.endpoint.insert(0, "api:");
        if (qm != std::string::npos && !decodeForm(h.target.substr(qm + 1), req.query))
            req.malformed = true;
        req.contentType = h.contentType;
        if (h.method == "POST") {
            const std::string mt = mediaType(h.contentType);
            if ((mt.empty() || mt == "application/x-www-form-urlencoded") && !decodeForm(h.body, req.form))
                req.malformed = true;
        }
        req.body = std::move(h.body);
        Reply r = router.dispatch(req);
        res.status = r.status;
        res.contentType = std::move(r.contentType);
        res.body = std::move(r.body);
    }
    if (!quiet) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        logLine(h.remoteAddr, h.method, h.target, res.status, res.body.size(), ms);
    }
    return res;
}

} // namespace

std::string canonicalAddress(const std::string& text)
{
    unsigned char bin[sizeof(in6_addr)];
    char out[INET6_ADDRSTRLEN];
    if (text.size() < INET6_ADDRSTRLEN && inet_pton(AF_INET, text.c_str(), bin) == 1 &&
        inet_ntop(AF_INET, bin, out, sizeof out))
        return out;
    if (text.size() < INET6_ADDRSTRLEN && inet_pton(AF_INET6, text.c_str(), bin) == 1 &&
        inet_ntop(AF_INET6, bin, out, sizeof out))
        return out;
    return {};
}

std::string clientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies)
{
    if (forwardedFor.empty() ||
        std::find(trustedProxies.begin(), trustedProxies.end(), canonicalAddress(peer)) == trustedProxies.end())
        return peer;
    // Entries before the last were written by whoever sent the request to the
    // proxy and prove nothing; the last is the proxy's own view of its peer.
    const size_t comma = forwardedFor.rfind(',');
    std::string last = forwardedFor.substr(comma == std::string::npos ? 0 : comma + 1);
    const size_t a = last.find_first_not_of(" \t");
    const size_t b = last.find_last_not_of(" \t");
    last = a == std::string::npos ? std::string() : last.substr(a, b - a + 1);
    const std::string client = canonicalAddress(last);
    return client.empty() ? peer : client;
}

int runServer(ServiceContext& ctx)
{
    const Config& cfg = ctx.config;
    Router router(ctx);
    registerAllRoutes(router);

    // SIGINT/SIGTERM are taken by one waiting thread, which stops the server.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    if (cfg.tlsCert.empty() != cfg.tlsKey.empty()) {
        std::cerr << "attendance-service: --tls-cert and --tls-key go together" << std::endl;
        return 2;
    }
    // Reply buffers of a megabyte and more get their own mappings, which go
    // back to the system as soon as they are freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);

    EventServerOptions opt;
    opt.host = cfg.host;
    opt.port = cfg.port;
    opt.tlsCert = cfg.tlsCert;
    opt.tlsKey = cfg.tlsKey;
    opt.workers = cfg.threads > 0 ? cfg.threads : 8;
    opt.bodyLimit = [](const std::string& contentType) {
        const std::string mt = mediaType(contentType);
        return mt == "image/png" || mt == "image/jpeg" ? imageBodyLimit : bodyLimit;
    };
    const bool quiet = cfg.quiet;
    if (!quiet)
        opt.onRefused = [](const HttpRequest& h, int status) {
            logLine(h.remoteAddr, h.method, h.target, status, 0, 0);
        };
    // Shared with the signal thread, which may outlive this function.
    auto server = std::make_shared<EventServer>(
        opt, [&router, quiet](HttpRequest& h) { return answer(router, quiet, h); });
    std::string error;
    if (!server->listen(error)) {
        std::cerr << "attendance-service: " << error << std::endl;
        return 2;
    }

    std::thread([stopSignals, server]() mutable {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server->stop();
    }).detach();

    const bool tls = !cfg.tlsCert.empty();
    std::printf("attendance-service listening on %s://%s:%d/api/ATT_API/\n", tls ? "https" : "http",
                cfg.host.c_str(), server->port());
    std::fflush(stdout);
    const bool ok = server->run();
    std::cerr << "attendance-service stopped" << std::endl;
    return ok ? 0 : 1;
}

} // namespace att::http
