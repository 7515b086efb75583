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

#include "service/reports/DemoMovements.h"
#include "service/reports/ImportMovements.h"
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
using Clock = std::chrono::steady_clock;

// The bench company's data is made as bench_reports makes it.
namespace {

const char* kPassword = "bench1234";
const attendance::Day kFrom = attendance::daysFromCivil(2026, 1, 1);
const attendance::Day kTo = attendance::daysFromCivil(2026, 1, 31);

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

int64_t insertId(store::Sql& sql, const std::string& q, const store::Values& v)
{
    return sql.query(q + " RETURNING id", v).at(0).integer(0);
}

// Every day of the week a working day, so that the month carries about four
// movements a day for each employee.
void addGroup(store::Sql& sql, int64_t id, const std::vector<std::pair<const char*, const char*>>& periods)
{
    std::string cols = "group_id, day", marks = "?, ?";
    for (const auto& c : store::workDayColumns()) {
        cols += ", " + c;
        marks += ", ?";
    }
    for (int d = 1; d <= 7; ++d) {
        store::Values v{id, d};
        for (size_t p = 0; p < 4; ++p) {
            const bool used = p < periods.size();
            v.emplace_back(used ? periods[p].first : "00:00:00");
            v.emplace_back(used ? periods[p].second : "00:00:00");
            v.emplace_back(used ? "00:15:00" : "00:00:00");
            v.emplace_back(used ? "00:10:00" : "00:00:00");
        }
        v.emplace_back("0");   // not a day off
        v.emplace_back("08:00:00");
        sql.exec("INSERT INTO work_group_days(" + cols + ") VALUES(" + marks + ")", v);
    }
}

// Returns false when the folder already holds the company.
bool makeData(store::Store& store, int employees)
{
    auto* st = &store;
    if (st->findCompany("bench")) {
        std::printf("the store already holds the bench company\n");
        return false;
    }
    const store::Company c = st->createCompany("bench", store::CompanyState::Verified, "bench@example.com", "");
    auto db = st->company(c.dbName);
    const auto t0 = Clock::now();
    db->write([&](store::Sql& sql) {
        sql.exec("UPDATE settings SET p10 = '1', p11 = '1', p12 = '1.5', p13 = '1', p14 = '0' WHERE id = 1");
        store::User admin;
        admin.username = "admin";
        admin.role = 0;
        admin.fullName = "Bench";
        store::createUser(sql, admin, store::clientPasswordDigest(kPassword), 0);
        std::vector<int64_t> branches, jobs, sections;
        for (int i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i + 1);
            branches.push_back(insertId(sql, "INSERT INTO branches(name_ar, name_en) VALUES(?, ?)",
                                        {"فرع " + n, "Branch " + n}));
            jobs.push_back(insertId(sql, "INSERT INTO jobs(name_ar, name_en) VALUES(?, ?)", {"وظيفة " + n, "Job " + n}));
            sections.push_back(insertId(sql, "INSERT INTO sections(name_ar, name_en) VALUES(?, ?)",
                                        {"قسم " + n, "Section " + n}));
        }
        const int64_t split = insertId(sql, "INSERT INTO work_groups(name_ar, name_en, next_day) VALUES(?, ?, 0)",
                                       {"مجزأ", "Split"});
        addGroup(sql, split, {{"08:00:00", "12:00:00"}, {"13:00:00", "17:00:00"}});
        const int64_t day = insertId(sql, "INSERT INTO work_groups(name_ar, name_en, next_day) VALUES(?, ?, 0)",
                                     {"صباحي", "Day"});
        addGroup(sql, day, {{"08:00:00", "16:00:00"}});
        const int64_t night = insertId(sql, "INSERT INTO work_groups(name_ar, name_en, next_day) VALUES(?, ?, 1)",
                                       {"ليلي", "Night"});
        addGroup(sql, night, {{"22:00:00", "06:00:00"}});
        for (int i = 0; i < employees; ++i) {
            const int64_t group = i % 40 == 7 ? day : i % 40 == 13 ? night : split;
            const std::string no = std::to_string(10001 + i), fp = std::to_string(50001 + i);
            const int64_t id = insertId(
                sql,
                "INSERT INTO employees(emp_no, fp_code, name_ar, name_en, work_group_id, job_id, branch_id, "
                "overtime, overtime_holidays, delay_from_overtime, section_id, salary, allowances, total) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {no, fp, "موظف رقم " + no, "Employee " + no, group, jobs[i % 5], branches[i % 5], i % 3 ? 1 : 0,
                 i % 7 == 0 ? 1 : 0, i % 4 == 1 ? 1 : 0, sections[i % 5], std::to_string(3000 + i % 50 * 100),
                 std::to_string(i % 2 ? 500 : 0), std::to_string(3000 + i % 50 * 100 + (i % 2 ? 500 : 0))});
            if (i % 50 == 3)
                sql.exec("INSERT INTO emp_vacations(emp_name, emp_id, start_date, days, type_name) VALUES(?, ?, ?, ?, ?)",
                         {"", id, "2026-01-11", 3, "سنوية"});
            for (const char* table : {"permissions", "loans", "discounts", "rewards"})
                if (i % 40 == (table[0] % 40))
                    sql.exec(std::string("INSERT INTO ") + table + "(entry_date, emp_id, emp_no, emp_name, " +
                                 (table[0] == 'p' ? "description" : "amount") + ") VALUES(?, ?, ?, ?, ?)",
                             {"2026-01-14", id, no, "", table[0] == 'p' ? "مراجعة" : "250.000"});
        }
        sql.exec("INSERT INTO holidays(name_ar, name_en, first_day, last_day) VALUES(?, ?, ?, ?)",
                 {"عطلة", "Holiday", "2026-01-20", "2026-01-20"});
    });
    const double setupMs = msSince(t0);

    reports::ReportData data;
    db->read([&](store::Sql& sql) { reports::loadReportData(sql, reports::Scope{}, kFrom, kTo, false, data); });
    std::istringstream csv(reports::plausibleMovementsCsv(data, kFrom, kTo, 7u));
    const auto t1 = Clock::now();
    const reports::ImportResult r = reports::importMovements(*db, csv, "device", 0);
    std::printf("  data: %d employees, records in %.0f ms; imported %d movements (%.1f a day per employee, "
                "%d duplicates) in %.0f ms\n",
                employees, setupMs, r.imported, static_cast<double>(r.imported) / employees / 31.0, r.duplicates,
                msSince(t1));
    return true;
}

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
    auto dom = cli.Get("/api/ATT_API/getDomains.php?getData=bench&dev=comp");
    const std::string db = nlohmann::json::parse(dom->body).value("P00", "");
    auto login = cli.Post("/api/ATT_API/Login.php?db=" + db,
                          "action=login&user=admin&pass=" + store::clientPasswordDigest(kPassword) + "&P06=comp&P07=1.0.0",
                          "application/x-www-form-urlencoded");
    const auto lj = nlohmann::json::parse(login->body);
    const std::string auth = "?db=" + db + "&user=" + lj.value("P00", "") + "&papi=" + lj.value("P04", "") +
                             "&dev=comp&from=2026-01-01&to=2026-01-31&sorttp=1&sortid=0";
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
        makeData(*st, employees);
        if (!measure("sqlite", *st, {"--data", QString::fromStdString(dir)}, runs, lite))
            return 1;
    }
    {
        auto st = store::openPostgresStore(pg.url().toStdString());
        std::printf("PostgreSQL:\n");
        makeData(*st, employees);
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
