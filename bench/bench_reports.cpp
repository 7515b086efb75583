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

#include "service/reports/DemoMovements.h"
#include "service/reports/ImportMovements.h"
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
using Clock = std::chrono::steady_clock;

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
bool makeData(const std::string& dir, int employees)
{
    auto st = store::openSqliteStore(dir);
    if (st->findCompany("bench")) {
        std::printf("data folder %s already holds the bench company\n", dir.c_str());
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
    std::printf("bench data: %d employees, records in %.0f ms; imported %d movements (%.1f a day per employee, "
                "%d duplicates) in %.0f ms\n",
                employees, setupMs, r.imported, static_cast<double>(r.imported) / employees / 31.0, r.duplicates,
                msSince(t1));
    return true;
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
    auto dom = cli.Get("/api/ATT_API/getDomains.php?getData=bench&dev=comp");
    const std::string db = nlohmann::json::parse(dom->body).value("P00", "");
    auto login = cli.Post("/api/ATT_API/Login.php?db=" + db,
                          "action=login&user=admin&pass=" + store::clientPasswordDigest(kPassword) + "&P06=comp&P07=1.0.0",
                          "application/x-www-form-urlencoded");
    const auto lj = nlohmann::json::parse(login->body);
    const std::string auth = "?db=" + db + "&user=" + lj.value("P00", "") + "&papi=" + lj.value("P04", "") +
                             "&dev=comp&from=2026-01-01&to=2026-01-31&sorttp=1&sortid=0";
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
