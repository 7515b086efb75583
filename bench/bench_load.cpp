// Load test of the service on loopback: many keep-alive clients with a mix of
// reads, writes and daily reports, then a check that every acknowledged write
// is stored.
//
//   bench_load [seconds] [clients] [--store URL --instances N] [--service EXE]
//
// Without --store it starts one service over its own SQLite data folder.
// With --store it starts N instances (default 2) over that database, signs in
// on the first and spreads the clients over all of them with the same token,
// so sessions, writes and reads cross instances. Each client is one thread
// with one keep-alive connection; it picks, by a fixed pseudo-random
// sequence, a list read (branches, employees), a write (a public holiday, or
// one punch pushed by a registered terminal) or a daily report of one day
// for the whole demo company. Prints requests/s, p50/p99 per kind and in all,
// errors, and then how many acknowledged writes were found again (all of
// them; the exit code is 1 when a write is missing or a request failed, and
// the first failure of each kind is shown on standard error).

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
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const std::string kApi = "/api/ATT_API/";
const std::string kSerial = "LOAD-TERMINAL-1";

enum Kind { ReadList, WriteHoliday, PushPunch, DailyReport, KindCount };
const char* const kKindNames[] = {"read list", "write holiday", "terminal push", "daily report"};

struct ClientResult {
    std::vector<double> ms[KindCount];
    size_t errors[KindCount] = {};
    std::string firstError[KindCount];   // what the first failure of each kind answered
    std::vector<std::pair<std::string, std::string>> holidays;   // acknowledged: id, name
    std::vector<std::pair<int, std::string>> punches;           // acknowledged: device code, time
};

double percentile(std::vector<double>& v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(static_cast<double>(v.size()) * p))];
}

std::string isoDay(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[16];
    std::strftime(b, sizeof b, "%Y-%m-%d", &tm);
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 10;
    int clients = 50;
    int instances = 1;
    std::string storeUrl;
#ifdef ATT_SERVICE_EXE
    std::string exe = ATT_SERVICE_EXE;
#else
    std::string exe;
#endif
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--store" && i + 1 < argc) {
            storeUrl = argv[++i];
            if (instances == 1)
                instances = 2;
        } else if (a == "--instances" && i + 1 < argc) {
            instances = std::atoi(argv[++i]);
        } else if (a == "--service" && i + 1 < argc) {
            exe = argv[++i];
        } else if (positional == 0) {
            seconds = std::atof(a.c_str()), ++positional;
        } else if (positional == 1) {
            clients = std::atoi(a.c_str()), ++positional;
        } else {
            fprintf(stderr, "usage: bench_load [seconds] [clients] [--store URL --instances N] [--service EXE]\n");
            return 2;
        }
    }
    if (exe.empty() || seconds <= 0 || seconds > 600 || clients < 1 || clients > 500 || instances < 1 ||
        instances > 8 || (storeUrl.empty() && instances != 1)) {
        fprintf(stderr, "usage: bench_load [seconds<=600] [clients<=500] [--store URL --instances N<=8] [--service EXE]\n");
        return 2;
    }

    char tmpl[] = "/tmp/bench_load_XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("mkdtemp");
        return 1;
    }
    const std::string dataDir = tmpl;
    std::vector<SpawnedService> svc;
    for (int i = 0; i < instances; ++i) {
        std::vector<std::string> args{"--listen", "127.0.0.1:0", "--data", dataDir + "/i" + std::to_string(i),
                                      "--quiet"};
        if (i == 0)
            args.push_back("--seed-demo");
        if (!storeUrl.empty()) {
            args.push_back("--store");
            args.push_back(storeUrl);
        }
        svc.push_back(spawnService(exe, args, dataDir + "/i" + std::to_string(i) + ".log", 60));
    }
    auto stopAll = [&](bool showLogs) {
        for (const SpawnedService& s : svc) {
            kill(s.pid, SIGTERM);
            waitpid(s.pid, nullptr, 0);
        }
        // What went wrong, in the services' own words: the first lines of each log.
        for (size_t i = 0; showLogs && i < svc.size(); ++i) {
            const std::string cmd = "head -n 8 '" + dataDir + "/i" + std::to_string(i) + ".log' >&2";
            fprintf(stderr, "instance %zu:\n", i);
            if (std::system(cmd.c_str()) != 0)
                fprintf(stderr, "(no log)\n");
        }
        const std::string rm = "rm -rf '" + dataDir + "'";
        if (std::system(rm.c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", dataDir.c_str());
    };

    // Sign in on the first instance; the token serves on every instance.
    httplib::Client admin("127.0.0.1", svc[0].port);
    admin.set_read_timeout(60, 0);
    auto dom = admin.Get((kApi + "getDomains.php?getData=demo&dev=comp").c_str());
    if (!dom || dom->status != 200) {
        fprintf(stderr, "no demo company\n");
        stopAll(true);
        return 1;
    }
    const std::string db = nlohmann::json::parse(dom->body).at("P00");
    httplib::Params login{{"action", "login"}, {"user", "admin"},
                          {"pass", att::store::clientPasswordDigest("demo1234")},
                          {"P00", ""},        {"P01", "Linux"}, {"P02", "bench"}, {"P03", "false"},
                          {"P04", ""},        {"P05", "true"},  {"P06", "comp"},  {"P07", "1.0.0"}};
    auto lr = admin.Post((kApi + "Login.php?db=" + db).c_str(), login);
    const auto lj = nlohmann::json::parse(lr->body);
    const std::string query = "?db=" + db + "&user=" + lj.at("P00").get<std::string>() +
                              "&papi=" + lj.at("P04").get<std::string>() + "&dev=comp";
    auto added = admin.Post((kApi + "addTerminal.php" + query).c_str(),
                            httplib::Params{{"action", "add"}, {"P01", kSerial}, {"P02", "load"}});
    if (!added || added->body.find_first_not_of("0123456789") != std::string::npos) {
        fprintf(stderr, "cannot register the terminal: %s\n", added ? added->body.c_str() : "no answer");
        stopAll(true);
        return 1;
    }

    // Reports of one day of the demo month (the month before this one), the
    // punches on a day two months back, where the demo has none.
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    tm.tm_mday = 10;
    tm.tm_hour = 12;
    tm.tm_mon -= 1;
    const std::string reportDay = isoDay(std::mktime(&tm));
    tm.tm_mon -= 1;
    const std::string punchDay = isoDay(std::mktime(&tm));
    const std::string reportPath = kApi + "reports/dailyReport.php" + query + "&from=" + reportDay + "&to=" +
                                   reportDay + "&sorttp=1&sortid=0&lang=en";

    std::atomic<long> punchCounter{0};
    std::vector<ClientResult> results(static_cast<size_t>(clients));
    std::vector<std::thread> pool;
    const auto t0 = Clock::now();
    const auto end = t0 + std::chrono::duration<double>(seconds);
    for (int c = 0; c < clients; ++c) {
        pool.emplace_back([&, c] {
            ClientResult& r = results[static_cast<size_t>(c)];
            const SpawnedService& inst = svc[static_cast<size_t>(c % instances)];
            httplib::Client cli("127.0.0.1", inst.port);
            cli.set_keep_alive(true);
            cli.set_read_timeout(60, 0);
            cli.set_connection_timeout(10, 0);
            uint32_t rnd = 2463534242u + static_cast<uint32_t>(c) * 7919u;
            int n = 0;
            while (Clock::now() < end) {
                rnd ^= rnd << 13;
                rnd ^= rnd >> 17;
                rnd ^= rnd << 5;
                const uint32_t pick = rnd % 100;
                const Kind kind = pick < 60 ? ReadList : pick < 75 ? WriteHoliday : pick < 90 ? PushPunch : DailyReport;
                const auto q0 = Clock::now();
                bool ok = false;
                std::string answer = "no answer";
                auto seen = [&](const httplib::Result& res) {
                    if (res)
                        answer = std::to_string(res->status) + " " + res->body.substr(0, 80);
                };
                if (kind == ReadList) {
                    auto res = cli.Get((kApi + (pick % 2 ? "getBranch.php" : "getEmps.php") + query).c_str());
                    seen(res);
                    ok = res && res->status == 200 && !res->body.empty() && res->body[0] == '[';
                } else if (kind == WriteHoliday) {
                    const std::string name = "load " + std::to_string(c) + "-" + std::to_string(n++);
                    auto res = cli.Post((kApi + "addHolidays.php" + query).c_str(),
                                        httplib::Params{{"action", "add"}, {"P01", name}, {"P02", name},
                                                        {"P03", "2000-01-01"}, {"P04", "2000-01-01"}});
                    seen(res);
                    ok = res && res->status == 200 && !res->body.empty() &&
                         res->body.find_first_not_of("0123456789") == std::string::npos;
                    if (ok)
                        r.holidays.emplace_back(res->body, name);
                } else if (kind == PushPunch) {
                    // A punch no one else sends: employee by the counter, a second of the working day.
                    const long k = punchCounter++;
                    const int code = 101 + static_cast<int>(k % 50);
                    const long sec = 8 * 3600 + k / 50;
                    char at[32];
                    snprintf(at, sizeof at, "%s %02ld:%02ld:%02ld", punchDay.c_str(), sec / 3600, sec / 60 % 60,
                             sec % 60);
                    const std::string body = std::to_string(code) + "\t" + at + "\t0\t1\t0\t0\n";
                    auto res = cli.Post(("/iclock/cdata?SN=" + kSerial + "&table=ATTLOG&Stamp=" + std::to_string(k)).c_str(),
                                        body, "text/plain");
                    seen(res);
                    ok = res && res->status == 200 && res->body == "OK: 1";
                    if (ok)
                        r.punches.emplace_back(code, at);
                } else {
                    auto res = cli.Get(reportPath.c_str());
                    seen(res);
                    ok = res && res->status == 200 && res->body.size() > 2 && res->body[0] == '[';
                }
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - q0).count();
                if (ok)
                    r.ms[kind].push_back(ms);
                else if (r.errors[kind]++ == 0)
                    r.firstError[kind] = answer;
            }
        });
    }
    for (auto& t : pool)
        t.join();
    const double took = std::chrono::duration<double>(Clock::now() - t0).count();

    printf("%d instance(s) over %s, %d keep-alive clients, %.1f s, %u cores\n", instances,
           storeUrl.empty() ? "SQLite" : "PostgreSQL", clients, took, std::thread::hardware_concurrency());
    printf("%-15s %10s %10s %9s %9s %8s\n", "kind", "requests", "req/s", "p50 ms", "p99 ms", "errors");
    std::vector<double> all;
    size_t allErrors = 0;
    for (int k = 0; k < KindCount; ++k) {
        std::vector<double> v;
        size_t errors = 0;
        for (auto& r : results) {
            v.insert(v.end(), r.ms[k].begin(), r.ms[k].end());
            errors += r.errors[k];
        }
        all.insert(all.end(), v.begin(), v.end());
        allErrors += errors;
        for (auto& r : results)
            if (!r.firstError[k].empty()) {
                fprintf(stderr, "first failure of %s: %s\n", kKindNames[k], r.firstError[k].c_str());
                break;
            }
        const size_t count = v.size();
        const double p50 = percentile(v, 0.5), p99 = percentile(v, 0.99);
        printf("%-15s %10zu %10.0f %9.1f %9.1f %8zu\n", kKindNames[k], count, static_cast<double>(count) / took, p50,
               p99, errors);
    }
    const size_t total = all.size();
    const double p50 = percentile(all, 0.5), p99 = percentile(all, 0.99);
    printf("%-15s %10zu %10.0f %9.1f %9.1f %8zu\n", "all", total, static_cast<double>(total) / took, p50, p99,
           allErrors);

    // Every acknowledged write is read back, through every instance.
    size_t wantHolidays = 0, wantPunches = 0, missing = 0;
    std::map<int, size_t> punchesByCode;
    std::set<std::pair<std::string, std::string>> holidays;
    for (auto& r : results) {
        wantHolidays += r.holidays.size();
        wantPunches += r.punches.size();
        holidays.insert(r.holidays.begin(), r.holidays.end());
        for (auto& p : r.punches)
            ++punchesByCode[p.first];
    }
    for (const SpawnedService& inst : svc) {
        httplib::Client cli("127.0.0.1", inst.port);
        cli.set_read_timeout(120, 0);
        auto list = cli.Get((kApi + "getHolidays.php" + query).c_str());
        std::set<std::pair<std::string, std::string>> stored;
        if (list && list->status == 200)
            for (const auto& h : nlohmann::json::parse(list->body))
                stored.emplace(h.at("P00").get<std::string>(), h.at("P01").get<std::string>());
        for (const auto& h : holidays)
            missing += stored.count(h) ? 0 : 1;
        // The day's movements of each employee (a night shift's morning counts to the day before).
        tm.tm_mday -= 1;
        const std::string from = isoDay(std::mktime(&tm));
        tm.tm_mday += 2;
        const std::string to = isoDay(std::mktime(&tm));
        tm.tm_mday -= 1;
        for (const auto& [code, want] : punchesByCode) {
            auto days = cli.Get((kApi + "getManualMoves.php" + query + "&emp=" + std::to_string(code + 900) +
                                 "&from=" + from + "&to=" + to).c_str());
            size_t have = 0;
            if (days && days->status == 200)
                for (const auto& d : nlohmann::json::parse(days->body)) {
                    const auto& v = d.at("P24");
                    have += v.is_string() ? std::stoul(v.get<std::string>()) : v.get<size_t>();
                }
            if (have < want)
                missing += want - have;
        }
    }
    printf("acknowledged writes: %zu holidays, %zu punches; missing when read back through %d instance(s): %zu\n",
           wantHolidays, wantPunches, instances, missing);
    const bool good = missing == 0 && allErrors == 0;
    stopAll(!good);
    return good ? 0 : 1;
}
