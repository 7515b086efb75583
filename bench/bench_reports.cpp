// Time and peak memory of the big report requests.
//
//   bench_reports [--runs N] [--employees N] [--keep DIR]
//   bench_reports --make-data DIR [--employees N]
//
// Builds a company "bench" of 1,000 employees (mostly split shifts worked
// every day, so about four movements a day) with one month, January 2026, of plausible device
// movements fed through the movements import, plus holidays, vacations,
// permissions, loans, discounts and rewards. --make-data only writes that data
// folder (the bench data command) and prints how long the import took.
// Otherwise the real attendance-service is started on that folder and this
// process requests "reports/dailyReport.php" (31,000 rows) and
// "reports/SellaryReport.php" for the whole company N times each, printing
// the wall time of every request (sent, computed, received and read by this
// process) and the service's peak resident memory (VmHWM) after each report.

#include "bench/support/BenchCompany.h"
#include "service/reports/ReportBuilder.h"
#include "service/reports/ReportQueries.h"
#include "service/store/Accounts.h"
#include "service/store/Passwords.h"
#include "service/store/Schema.h"

#include "tests/common/ServiceLauncher.h"

#include <QTemporaryDir>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace att;
using namespace bench;

namespace {

// Returns false when the folder already holds the company.
bool makeData(const std::string& dir, int employees)
{
    auto st = store::openSqliteStore(dir);
    return makeBenchCompany(*st, employees, "bench data");
}

long peakKb(qint64 pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5, employees = 1000;
    std::string makeOnly, keep;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--employees" && i + 1 < argc)
            employees = std::max(1, std::atoi(argv[++i]));
        else if (a == "--make-data" && i + 1 < argc)
            makeOnly = argv[++i];
        else if (a == "--keep" && i + 1 < argc)
            keep = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_reports [--runs N] [--employees N] [--keep DIR] | --make-data DIR\n");
            return 2;
        }
    }
    if (!makeOnly.empty())
        return makeData(makeOnly, employees) ? 0 : 1;

    QTemporaryDir tmp;
    const std::string dir = keep.empty() ? tmp.path().toStdString() + "/data" : keep;
    makeData(dir, employees);

    {
        // The same work inside this process, to show where the time goes.
        auto st = store::openSqliteStore(dir);
        auto cdb = st->company(st->findCompany("bench")->dbName);
        for (int i = 0; i < 3; ++i) {
            const auto t0 = Clock::now();
            reports::ReportData data;
            cdb->read([&](store::Sql& sql) { reports::loadReportData(sql, reports::Scope{}, kFrom, kTo, false, data); });
            const double load = msSince(t0);
            const auto t1 = Clock::now();
            const attendance::Calendar cal(kFrom, kTo, kTo + 1, data.holidays);
            const std::string body = reports::buildReport(reports::ReportKind::Daily, data, cal);
            std::printf("in process: daily report data read in %.0f ms, evaluated and written (%.1f MB) in %.0f ms\n",
                        load, body.size() / 1e6, msSince(t1));
        }
    }

    ServiceLauncher::Options opts;
    opts.dataDir = QString::fromStdString(dir);
    opts.extraArgs = {"--quiet"};
    ServiceLauncher svc(opts);
    if (!svc.start()) {
        std::fprintf(stderr, "the service did not start: %s\n", qPrintable(svc.log()));
        return 1;
    }
    const int port = svc.port();
    const qint64 pid = svc.process()->processId();

    httplib::Client cli("127.0.0.1", port);
    cli.set_read_timeout(120, 0);
    const std::string auth = signInForTheMonth(cli);
    std::printf("service pid %lld, peak memory after start and login: %ld kB\n", static_cast<long long>(pid),
                peakKb(pid));

    for (const char* report : {"dailyReport.php", "SellaryReport.php"}) {
        std::vector<double> times;
        size_t bytes = 0, rows = 0;
        for (int i = 0; i < runs; ++i) {
            const auto t = Clock::now();
            auto res = cli.Get("/api/ATT_API/reports/" + std::string(report) + auth);
            const double ms = msSince(t);
            if (!res || res->status != 200 || res->body.empty() || res->body[0] != '[') {
                std::fprintf(stderr, "%s failed\n", report);
                return 1;
            }
            times.push_back(ms);
            bytes = res->body.size();
            rows = 0;
            for (size_t p = res->body.find("\"P00\""); p != std::string::npos; p = res->body.find("\"P00\"", p + 5))
                ++rows;
        }
        std::string list;
        for (double t : times)
            list += (list.empty() ? "" : " ") + std::to_string(static_cast<int>(t + 0.5));
        std::sort(times.begin(), times.end());
        std::printf("%-18s %zu rows, %.1f MB: best %.0f ms, median %.0f ms, worst %.0f ms (runs: %s ms); "
                    "service peak memory %ld kB\n",
                    report, rows, bytes / 1e6, times.front(), times[times.size() / 2], times.back(), list.c_str(),
                    peakKb(pid));
    }
    svc.stop();
    return 0;
}
