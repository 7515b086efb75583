// The HTTP(S) front: every request below /api/ATT_API/ is decoded into a
// Request, answered by the Router and logged on one line without secrets.

#include "service/http/Api.h"

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace att::http {

namespace {

std::mutex logMutex;

void logLine(const Request& req, const Reply& r, double ms)
{
    char when[32];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::string q = redactedQuery(req.query);
    char tail[96];
    snprintf(tail, sizeof tail, " %d %zuB %.1fms\n", r.status, r.body.size(), ms);
    std::string line = std::string(when) + " " + req.remoteAddr + " " + req.method + " " + req.endpoint +
                       (q.empty() ? "" : "?" + q) + tail;
    std::lock_guard<std::mutex> g(logMutex);
    fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace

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

    std::unique_ptr<httplib::Server> svr;
    if (!cfg.tlsCert.empty() || !cfg.tlsKey.empty()) {
        if (cfg.tlsCert.empty() || cfg.tlsKey.empty()) {
            std::cerr << "attendance-service: --tls-cert and --tls-key go together" << std::endl;
            return 2;
        }
        svr = std::make_unique<httplib::SSLServer>(cfg.tlsCert.c_str(), cfg.tlsKey.c_str());
        if (!svr->is_valid()) {
            std::cerr << "attendance-service: cannot load the certificate or key" << std::endl;
            return 2;
        }
    } else {
        svr = std::make_unique<httplib::Server>();
    }
    const int threads = cfg.threads > 0 ? cfg.threads : 8;
    svr->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    svr->set_payload_max_length(1 << 20);
    svr->set_read_timeout(10, 0);
    svr->set_write_timeout(10, 0);
    svr->set_keep_alive_max_count(1000);
    // An idle keep-alive connection is held this long; it also bounds how long
    // a stop waits for the request threads.
    svr->set_keep_alive_timeout(2);
    // Headers and body go out in separate writes; without this a small reply
    // waits for the peer's delayed acknowledgement (about 40 ms).
    svr->set_tcp_nodelay(true);

    const bool quiet = cfg.quiet;
    auto handle = [&router, quiet](const httplib::Request& hreq, httplib::Response& res) {
        const auto t0 = std::chrono::steady_clock::now();
        Request req;
        req.method = hreq.method;
        req.remoteAddr = hreq.remote_addr;
        req.endpoint = hreq.matches.size() > 1 ? std::string(hreq.matches[1]) : std::string();
        const size_t qm = hreq.target.find('?');
        if (qm != std::string::npos && !decodeForm(hreq.target.substr(qm + 1), req.query))
            req.malformed = true;
        if (hreq.method == "POST") {
            const std::string ct = hreq.get_header_value("Content-Type");
            if ((ct.empty() || ct.rfind("application/x-www-form-urlencoded", 0) == 0) &&
                !decodeForm(hreq.body, req.form))
                req.malformed = true;
        }
        if (!isValidUtf8(req.endpoint))
            req.malformed = true;
        Reply r = router.dispatch(req);
        if (!quiet) {
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            logLine(req, r, ms);
        }
        // A report reply can be megabytes: hand the body over instead of copying it.
        res.status = r.status;
        res.set_header("Content-Type", r.contentType);
        res.body = std::move(r.body);
    };
    auto unknown = [quiet](const httplib::Request& hreq, httplib::Response& res) {
        res.status = 404;
        res.set_content(word::errorEndpoint, "text/plain; charset=utf-8");
        if (!quiet) {
            Request req;
            req.method = hreq.method;
            req.endpoint = hreq.path.substr(0, 128);
            req.remoteAddr = hreq.remote_addr;
            logLine(req, Reply::text(word::errorEndpoint), 0);
        }
    };
    svr->Get(R"(/api/ATT_API/(.+))", handle);
    svr->Post(R"(/api/ATT_API/(.+))", handle);
    svr->Get(R"(.*)", unknown);
    svr->Post(R"(.*)", unknown);

    int port = cfg.port;
    if (port == 0) {
        port = svr->bind_to_any_port(cfg.host);
        if (port <= 0) {
            std::cerr << "attendance-service: cannot listen on " << cfg.host << std::endl;
            return 2;
        }
    } else if (!svr->bind_to_port(cfg.host, port)) {
        std::cerr << "attendance-service: cannot listen on " << cfg.host << ":" << port << std::endl;
        return 2;
    }

    httplib::Server* raw = svr.get();
    std::thread([stopSignals, raw]() mutable {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        // A stop asked for before the accept loop has started would be lost: wait (briefly)
        // until the loop runs.
        for (int i = 0; i < 500 && !raw->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        raw->stop();
    }).detach();

    const bool tls = !cfg.tlsCert.empty();
    std::printf("attendance-service listening on %s://%s:%d/api/ATT_API/\n", tls ? "https" : "http",
                cfg.host.c_str(), port);
    std::fflush(stdout);
    const bool ok = svr->listen_after_bind();
    std::cerr << "attendance-service stopped" << std::endl;
    return ok ? 0 : 1;
}

} // namespace att::http
