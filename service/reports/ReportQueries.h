#pragma once
// Everything a report needs from one company's database, read in a handful
// of queries inside one read transaction: the employees of the scope with
// their work groups, the period's movements, holidays, vacations,
// permissions, settings and (for salaries) loans, discounts and rewards.

#include "service/attendance/Evaluation.h"
#include "service/attendance/Totals.h"
#include "service/store/Store.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace att::reports {

enum class ScopeType { All = 1, Branch = 2, Section = 3, WorkGroup = 4 };

struct Scope {
    ScopeType type = ScopeType::All;
    int64_t id = 0;          // branch, section or work group; 0 for all
    int64_t employeeId = 0;  // one employee (detailed report); 0: the scope decides
};

struct ReportEmployee {
    int64_t id = 0;
    std::string number, nameAr, nameEn, job, deviceCode;
    attendance::Mils basic = 0, allowances = 0, loans = 0, discounts = 0, rewards = 0;
    attendance::Employee eval;
};

struct ReportData {
    std::vector<ReportEmployee> employees;   // by employee number
    std::map<int64_t, std::unique_ptr<attendance::Schedule>> schedules;
    std::vector<attendance::Holiday> holidays;
    attendance::Settings settings;
    double delayRate = 0, absenceRate = 0, overtimeRate = 0;
};

enum class LoadResult { Ok, UnknownScope, UnknownEmployee };

// Reads the data of the period [from, to] for the scope. withMoney adds the
// loans, discounts and rewards of the period. english: job, holiday and
// vacation names in English where a record has one (Arabic otherwise).
LoadResult loadReportData(store::Sql& sql, const Scope& scope, attendance::Day from, attendance::Day to,
                          bool withMoney, ReportData& out, bool english = false);

// Employee numbers in a clerk's order: numbers by value, then other texts.
bool employeeNumberLess(const std::string& a, const std::string& b);

} // namespace att::reports
