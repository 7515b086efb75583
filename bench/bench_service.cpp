// Throughput and latency of the attendance service on loopback.
//
//   bench_service [seconds-per-run] [path-to-attendance-service]
//
// Starts the real service on a free port with a temporary data folder and the
// demo company, fills the branch list up to 1,000 rows, then for each case
// forks a load generator process (keep-alive connections, one thread each)
// that hammers the endpoint for the given time and hands its latencies back
// through a pipe. Prints requests per second, p50 / p99 latency and the
// slowest request, for 1 and 50 clients on the service's default threads.
// The getBranch.php rows are the 1,000-row list rate.

#include "bench/support/ServiceProcess.h"
#include "service/store/Passwords.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Holds the spawned process together with the temporary data folder it was given, so main can
// remove the folder after stopping the service.
struct Service : SpawnedService {
    std::string dataDir;
};

// Makes a fresh folder, then starts the executable on an ephemeral loopback port with the demo
// company seeded. spawnService exits the whole bench if no address line appears within 30 seconds.
// Its empty log name leaves the service's standard error on the bench's own.
Service startService(const std::string& exe)
{
    Service s;
    // mkdtemp replaces the six X characters in place, so the array must be writable and must end
    // in that suffix.
    char tmpl[] = "/tmp/bench_service_XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("mkdtemp");
        std::exit(1);
    }
    s.dataDir = tmpl;
    // Assigns only the base part, which fills pid and port and keeps the dataDir set above.
    static_cast<SpawnedService&>(s) =
        spawnService(exe, {"--listen", "127.0.0.1:0", "--data", s.dataDir, "--seed-demo", "--quiet"}, {}, 30);
    return s;
}

// CPU seconds the process has used (user + system).
double cpuSeconds(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = fopen(path, "r");
    if (!f)
        return 0;
    char buf[1024];
    const size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    const char* p = strrchr(buf, ')'); // the name may hold spaces
    unsigned long long ut = 0, st = 0;
    // After the closing parenthesis come the state letter and ten more fields; the twelfth and
    // thirteenth are user and system time in clock ticks. Any failed read or parse gives 0.
    if (!p || sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ut, &st) != 2)
        return 0;
    // Divides ticks by ticks per second: 250 ticks at 100 per second are 2.5 s.
    return static_cast<double>(ut + st) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory of the process in MiB.
double residentMiB(pid_t pid)
{
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(pid));
    FILE* f = fopen(path, "r");
    if (!f)
        return 0;
    unsigned long long size = 0, rss = 0;
    const int got = fscanf(f, "%llu %llu", &size, &rss);
    fclose(f);
    // The second statm field is the resident page count; with 4096-byte pages, 25,600 pages give
    // 100 MiB.
    return got == 2 ? static_cast<double>(rss) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20) : 0;
}

// Holds one run's results: latencies in milliseconds over successful requests only, and seconds
// from just before the fork until the child is reaped.
struct Figures {
    size_t requests = 0;
    size_t failures = 0;
    double seconds = 0;
    double p50 = 0, p99 = 0, slowest = 0;
};

// Runs in the load generator process: `threads` keep-alive clients for `seconds`.
std::vector<double> generateLoad(int port, const std::string& path, int threads, double seconds, size_t& failures)
{
    // Each thread appends only to its own vector, so no lock is needed; the vectors are merged
    // after every thread has joined.
    std::vector<std::vector<double>> per(threads);
    std::atomic<size_t> failed{0};
    std::vector<std::thread> pool;
    // All threads share one deadline and stop issuing requests once it passes, though a request
    // already sent still completes.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop variable changes; everything else is captured by
        // reference and outlives the threads through the joins below.
        pool.emplace_back([&, t] {
            httplib::Client cli("127.0.0.1", port);
            cli.set_keep_alive(true);
            cli.set_read_timeout(30, 0);
            while (Clock::now() < end) {
                const auto t0 = Clock::now();
                auto res = cli.Get(path.c_str());
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                // A missing reply, any status but 200, an empty body or the body not_login counts
                // as a failure and its time is dropped, so the percentiles cover successful
                // requests only.
                if (!res || res->status != 200 || res->body.empty() || res->body == "not_login")
                    ++failed;
                else
                    per[t].push_back(ms);
            }
        });
    }
    for (auto& th : pool)
        th.join();
    std::vector<double> all;
    for (auto& v : per)
        all.insert(all.end(), v.begin(), v.end());
    failures = failed;
    return all;
}

// Runs the load in a forked child, which sends back over a pipe the failure count, then the
// latency count, then the raw latency doubles, in that order.
Figures measure(int port, const std::string& path, int threads, double seconds)
{
    int fd[2];
    if (pipe(fd) != 0) {
        perror("pipe");
        std::exit(1);
    }
    // Taken before the fork, so seconds also covers process start and the transfer of latencies.
    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(fd[0]);
        size_t failures = 0;
        std::vector<double> lat = generateLoad(port, path, threads, seconds, failures);
        const size_t n = lat.size();
        (void)!write(fd[1], &failures, sizeof failures);
        (void)!write(fd[1], &n, sizeof n);
        // The doubles go as raw bytes; the child is a fork of this process, so both ends agree on
        // their layout.
        const char* p = reinterpret_cast<const char*>(lat.data());
        size_t left = n * sizeof(double);
        // write may accept fewer bytes than asked once the pipe fills, so it loops until
        // everything is sent or a write fails.
        while (left > 0) {
            const ssize_t w = write(fd[1], p, left);
            if (w <= 0)
                break;
            p += w;
            left -= static_cast<size_t>(w);
        }
        close(fd[1]);
        // _exit skips atexit handlers and stdio flushing, so buffered output inherited from the
        // parent is not printed twice.
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early gives end of file
    // instead of a read that waits forever.
    close(fd[1]);
    Figures f;
    size_t n = 0;
    // If either count arrives short, the child wrote nothing usable and the bench stops.
    if (read(fd[0], &f.failures, sizeof f.failures) != sizeof f.failures || read(fd[0], &n, sizeof n) != sizeof n) {
        fprintf(stderr, "load generator failed\n");
        std::exit(1);
    }
    std::vector<double> lat(n);
    char* p = reinterpret_cast<char*>(lat.data());
    size_t left = n * sizeof(double);
    while (left > 0) {
        const ssize_t r = read(fd[0], p, left);
        if (r <= 0)
            break;
        p += r;
        left -= static_cast<size_t>(r);
    }
    close(fd[0]);
    waitpid(child, nullptr, 0);
    f.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    f.requests = n;
    std::sort(lat.begin(), lat.end());
    // Percentiles are indexes into the sorted latencies: with n = 1,000, p50 is element 500 and
    // p99 element 990; with n = 1 all three figures are that one value.
    if (n) {
        f.p50 = lat[n / 2];
        f.p99 = lat[std::min(n - 1, static_cast<size_t>(n * 0.99))];
        f.slowest = lat.back();
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    // A non-numeric argument reads as 0, which the check below rejects just like a negative one.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
#ifdef ATT_SERVICE_EXE
    std::string exe = ATT_SERVICE_EXE;
#else
    std::string exe;
#endif
    if (argc > 2)
        exe = argv[2];
    if (exe.empty() || seconds <= 0) {
        fprintf(stderr, "usage: bench_service [seconds] [attendance-service]\n");
        return 2;
    }
    Service svc = startService(exe);
    httplib::Client cli("127.0.0.1", svc.port);
    cli.set_read_timeout(30, 0);

    const std::string base = "/api/ATT_API/";
    auto dom = cli.Get((base + "getDomains.php?getData=demo&dev=comp").c_str());
    // Field P00 of the domain lookup is the database name that the login and every later query
    // name.
    const std::string db = nlohmann::json::parse(dom->body).at("P00");
    httplib::Params login{{"action", "login"}, {"user", "admin"},
                          {"pass", att::store::clientPasswordDigest("demo1234")},
                          {"P00", ""},        {"P01", "Linux"}, {"P02", "bench"}, {"P03", "false"},
                          {"P04", ""},        {"P05", "true"},  {"P06", "comp"},  {"P07", "1.0.0"}};
    auto lr = cli.Post((base + "Login.php?db=" + db).c_str(), login);
    const auto lj = nlohmann::json::parse(lr->body);
    // Fields P00 and P04 of the login reply become the user and papi parameters that authenticate
    // every later request.
    const std::string query = "?db=" + db + "&user=" + lj.at("P00").get<std::string>() +
                              "&papi=" + lj.at("P04").get<std::string>() + "&dev=comp";

    // Fill the branch list up to 1,000 rows.
    size_t have = nlohmann::json::parse(cli.Get((base + "getBranch.php" + query).c_str())->body).size();
    // Counts from the rows already there: a seeded list of 3 gets 997 more, and a list already at
    // 1,000 or more gets none.
    for (size_t i = have; i < 1000; ++i) {
        httplib::Params p{{"action", "add"},
                          {"P01", "فرع رقم " + std::to_string(i + 1)},
                          {"P02", "Branch number " + std::to_string(i + 1)},
                          {"P03", "24.7"}, {"P04", "46.7"}, {"P05", "Asia/Riyadh"}};
        cli.Post((base + "addBranch.php" + query).c_str(), p);
    }
    auto all = cli.Get((base + "getBranch.php" + query).c_str());
    const size_t rows = nlohmann::json::parse(all->body).size();
    printf("service on 127.0.0.1:%d, %zu branches, getBranch reply %zu bytes, %.1f s per run, %u cores\n", svc.port,
           rows, all->body.size(), seconds, std::thread::hardware_concurrency());
    // The service's own CPU time per request does not depend on what else the
    // machine is doing; req/s and latencies do.
    printf("%-16s %8s %10s %10s %9s %9s %10s %12s %8s %8s\n", "endpoint", "clients", "requests", "req/s", "p50 ms",
           "p99 ms", "slowest ms", "svc cpu/req", "rss MiB", "errors");

    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {{"getBranch.php", base + "getBranch.php" + query},
                          {"getDomains.php", base + "getDomains.php?getData=demo&dev=comp"}};
    // Two endpoints at 1 and 50 clients give four rows, each a separate load child against the
    // same service.
    for (const auto& c : cases) {
        for (int clients : {1, 50}) {
            const double cpu0 = cpuSeconds(svc.pid);
            const Figures f = measure(svc.port, c.path, clients, seconds);
            // Service CPU time used during the run is divided by successful requests, floored at
            // one request: 2.5 s over 50,000 requests gives 0.05 ms.
            const double cpuMs = (cpuSeconds(svc.pid) - cpu0) * 1000.0 / std::max<size_t>(1, f.requests);
            // Requests per second divide by the requested duration, not by the measured f.seconds.
            printf("%-16s %8d %10zu %10.0f %9.3f %9.3f %10.3f %9.3f ms %8.1f %8zu\n", c.name, clients, f.requests,
                   f.requests / seconds, f.p50, f.p99, f.slowest, cpuMs, residentMiB(svc.pid), f.failures);
            // Flushes so each row appears as soon as its run ends, and before the next fork copies
            // the stdio buffer.
            fflush(stdout);
        }
    }
    // The service is stopped and reaped before its data folder is removed.
    kill(svc.pid, SIGTERM);
    waitpid(svc.pid, nullptr, 0);
    const std::string rm = "rm -rf '" + svc.dataDir + "'";
    if (std::system(rm.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", svc.dataDir.c_str());
    return 0;
}
