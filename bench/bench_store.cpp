// The daily report on both stores, side by side in one run: the same company
// (1,000 employees x 31 days, about four movements a day each) made in SQLite
// files and in a PostgreSQL database, then the whole company's daily report
// of January 2026 read and written N times on each, in this process (data
// read from the store, evaluated, written) and through a running service
// (one HTTP request each).
//
//   bench_store [--runs N] [--employees N] [--pg URL]
//
// Without --pg (or $ATT_TEST_PG_URL) a throwaway cluster is started with
// scripts/pg-test-cluster.sh and removed at the end.

#include "bench/support/BenchCompany.h"
#include "service/reports/ReportBuilder.h"
#include "service/reports/ReportQueries.h"
#include "service/store/Accounts.h"
#include "service/store/Passwords.h"
#include "service/store/Schema.h"

#include "tests/common/ServiceLauncher.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace att;
using namespace bench;

namespace {

struct Figures {
    double load = 0, build = 0, http = 0;   // medians, ms
    size_t bytes = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool measure(const char* name, store::Store& st, const QStringList& serviceArgs, int runs, Figures& f)
{
    auto cdb = st.company(st.findCompany("bench")->dbName);
    std::vector<double> loads, builds, https;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        reports::ReportData data;
        cdb->read([&](store::Sql& sql) { reports::loadReportData(sql, reports::Scope{}, kFrom, kTo, false, data); });
        loads.push_back(msSince(t0));
        const auto t1 = Clock::now();
        const attendance::Calendar cal(kFrom, kTo, kTo + 1, data.holidays);
        const std::string body = reports::buildReport(reports::ReportKind::Daily, data, cal);
        builds.push_back(msSince(t1));
        f.bytes = body.size();
    }

    ServiceLauncher::Options opts;
    opts.extraArgs = serviceArgs;
    opts.extraArgs << "--quiet";
    ServiceLauncher svc(opts);
    if (!svc.start()) {
        std::fprintf(stderr, "%s: the service did not start: %s\n", name, qPrintable(svc.log()));
        return false;
    }
    httplib::Client cli("127.0.0.1", svc.port());
    cli.set_read_timeout(120, 0);
    const std::string auth = signInForTheMonth(cli);
    for (int i = 0; i < runs; ++i) {
        const auto t = Clock::now();
        auto res = cli.Get("/api/ATT_API/reports/dailyReport.php" + auth);
        if (!res || res->status != 200 || res->body.empty() || res->body[0] != '[') {
            std::fprintf(stderr, "%s: dailyReport.php failed\n", name);
            return false;
        }
        https.push_back(msSince(t));
    }
    f.load = median(loads);
    f.build = median(builds);
    f.http = median(https);
    std::printf("%-10s data read %6.0f ms, evaluated and written %6.0f ms (%.1f MB); over HTTP %6.0f ms "
                "(medians of %d)\n",
                name, f.load, f.build, f.bytes / 1e6, f.http, runs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 5, employees = 1000;
    std::string pgUrl = qEnvironmentVariable("ATT_TEST_PG_URL").toStdString();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--employees" && i + 1 < argc)
            employees = std::max(1, std::atoi(argv[++i]));
        else if (a == "--pg" && i + 1 < argc)
            pgUrl = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_store [--runs N] [--employees N] [--pg URL]\n");
            return 2;
        }
    }

    // A throwaway cluster unless one was given.
    const QString script = QString(ATT_SOURCE_DIR) + "/scripts/pg-test-cluster.sh";
    QString clusterDir;
    struct StopCluster {
        QString script, dir;
        ~StopCluster()
        {
            if (!dir.isEmpty())
                QProcess::execute("bash", {script, "stop", dir});
        }
    } stopper{script, {}};
    if (pgUrl.empty()) {
        clusterDir = QString("/tmp/att-bench-pg.%1").arg(QCoreApplication::applicationPid());
        QProcess p;
        p.start("bash", {script, "start", clusterDir});
        p.waitForFinished(120000);
        stopper.dir = clusterDir;
        if (p.exitCode() != 0) {
            std::fprintf(stderr, "cannot start PostgreSQL: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        pgUrl = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().toStdString();
    }
    PgTestDb pg;
    if (!pgUrl.empty())
        qputenv("ATT_TEST_PG_URL", QByteArray::fromStdString(pgUrl));
    if (!pg.create()) {
        std::fprintf(stderr, "%s\n", qPrintable(pg.error()));
        return 1;
    }

    QTemporaryDir tmp;
    const std::string dir = tmp.path().toStdString() + "/data";
    std::printf("daily report of %d employees x 31 days, whole company\n", employees);
    Figures lite, post;
    {
        auto st = store::openSqliteStore(dir);
        std::printf("SQLite:\n");
        makeBenchCompany(*st, employees, "  data");
        if (!measure("sqlite", *st, {"--data", QString::fromStdString(dir)}, runs, lite))
            return 1;
    }
    {
        auto st = store::openPostgresStore(pg.url().toStdString());
        std::printf("PostgreSQL:\n");
        makeBenchCompany(*st, employees, "  data");
        // The state autovacuum leaves a past month in: statistics for the
        // planner, and every page of the movements marked all-visible so
        // that the report's index-only scan reads no table pages. A VACUUM
        // right after the import may find the importing snapshot still
        // about and mark nothing, so it is run again until the map is set.
        QString visible;
        for (int i = 0; i < 20; ++i) {
            if (!pg.exec("VACUUM ANALYZE")) {
                std::fprintf(stderr, "%s\n", qPrintable(pg.error()));
                return 1;
            }
            visible = pg.value("SELECT round(100.0 * sum(relallvisible) / greatest(sum(relpages), 1)) "
                               "FROM pg_class WHERE relname = 'movements' AND relkind = 'r'");
            if (visible.toDouble() >= 99)
                break;
            QThread::msleep(500);
        }
        std::printf("  movements' pages all-visible: %s%%\n", qPrintable(visible));
        if (!measure("postgresql", *st, {"--store", pg.url()}, runs, post))
            return 1;
    }
    std::printf("PostgreSQL / SQLite: data read %.2fx, whole report in process %.2fx, over HTTP %.2fx "
                "(target: within 2x)\n",
                post.load / lite.load, (post.load + post.build) / (lite.load + lite.build), post.http / lite.http);
    return 0;
}
