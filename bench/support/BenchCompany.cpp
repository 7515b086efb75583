/*
 * Builds the shared benchmark company in any store and times its two phases. makeBenchCompany
 * refuses a store that already holds a company named bench. Otherwise one write transaction adds
 * the admin user, five branches, jobs and sections, three work groups with seven weekday rows
 * each, the employees with their vacations, permissions, loans, discounts and rewards, and a
 * holiday. It then reads the month's report data back, turns it into movements CSV with
 * plausibleMovementsCsv and feeds that through importMovements, so the movements enter the way a
 * device import would.
 */
#include "bench/support/BenchCompany.h"

#include "service/reports/DemoMovements.h"
#include "service/reports/ImportMovements.h"
#include "service/reports/ReportQueries.h"
#include "service/store/Accounts.h"
#include "service/store/Schema.h"

#include <cstdio>
#include <sstream>
#include <vector>

using namespace att;

namespace bench {

namespace {

// Appends RETURNING id and takes the first column of the first row, so the statement must insert
// exactly one row into a table that has an id column.
int64_t insertId(store::Sql& sql, const std::string& q, const store::Values& v)
{
    return sql.query(q + " RETURNING id", v).at(0).integer(0);
}

// Every day of the week a working day, so that the month carries about four
// movements a day for each employee.
void addGroup(store::Sql& sql, int64_t id, const std::vector<std::pair<const char*, const char*>>& periods)
{
    // The column list comes from workDayColumns, and each row below supplies 20 values after the
    // two leading ones, so that function must give 18 columns in this order.
    std::string cols = "group_id, day", marks = "?, ?";
    for (const auto& c : store::workDayColumns()) {
        cols += ", " + c;
        marks += ", ?";
    }
    for (int d = 1; d <= 7; ++d) {
        store::Values v{id, d};
        // Each day has four periods of four time values each; periods beyond those given are all
        // zeros, so the split group fills two periods and the others fill one.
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

} // namespace

bool makeBenchCompany(store::Store& store, int employees, const char* lead)
{
    auto* st = &store;
    if (st->findCompany("bench")) {
        std::printf("%s: the store already holds the bench company\n", lead);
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
            // In every 40 employees, number 7 works days, number 13 works nights and the rest work
            // split shifts: 1,000 employees give 25, 25 and 950.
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
            // Every fiftieth employee, counting from the fourth, gets a three-day vacation: 20 of
            // 1,000.
            if (i % 50 == 3)
                sql.exec("INSERT INTO emp_vacations(emp_name, emp_id, start_date, days, type_name) VALUES(?, ?, ?, ?, ?)",
                         {"", id, "2026-01-11", 3, "سنوية"});
            // Each table's first letter modulo 40 gives a different residue (p 32, l 28, d 20, r
            // 34), so four separate groups of employees get one row each, 25 per table at 1,000.
            // Permissions carry a description, the others an amount.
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
    // The per-day figure divides by the month's 31 days: 124,000 movements imported for 1,000
    // employees shows 4.0.
    std::printf("%s: %d employees, records in %.0f ms; imported %d movements (%.1f a day per employee, "
                "%d duplicates) in %.0f ms\n",
                lead, employees, setupMs, r.imported, static_cast<double>(r.imported) / employees / 31.0, r.duplicates,
                msSince(t1));
    return true;
}

} // namespace bench
