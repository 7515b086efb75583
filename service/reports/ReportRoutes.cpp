/*
 * Turns a report request's query into a checked ReportRequest, loads that period's data in one
 * read of the company database, and builds the report for it. The report also gets a calendar made
 * from the service's local clock and the loaded holidays. Each report path is bound to one
 * ReportKind. A bad query, an unknown scope or an unknown employee ends with a plain-text error
 * word before any report is built. The picker route lists employees with their branch names, in
 * employee-number order.
 */
#include "service/reports/ReportRoutes.h"

#include <algorithm>
#include <ctime>

namespace att::reports {

using namespace att::attendance;
using http::Reply;
using http::Request;
using http::Session;

// Takes only 1 to 18 ASCII digits, so std::stoll can neither throw nor overflow. A missing
// parameter (null) fails, and so do "0" or "000" at the final check.
static bool positiveId(const std::string* s, int64_t& out)
{
    if (!s || s->empty() || s->size() > 18)
        return false;
    for (char c : *s)
        if (c < '0' || c > '9')
            return false;
    out = std::stoll(*s);
    return out > 0;
}

std::optional<std::string> readReportRequest(const Request& q, ReportKind kind, ReportRequest& out)
{
    const std::string* from = q.queryParam("from");
    const std::string* to = q.queryParam("to");
    if (!from || !to || !parseIsoDate(*from, out.from) || !parseIsoDate(*to, out.to))
        return word::errorDate;
    if (out.from > out.to)
        return word::errorPeriod;
    // Both ends count: from = to is one day. A scope report from day 10 to day 102 is 93 days and
    // passes, but to day 103 it is refused.
    const int limit = kind == ReportKind::Detailed ? kMaxEmployeeReportDays : kMaxScopeReportDays;
    if (out.to - out.from + 1 > limit)
        return word::errorPeriodLong;
    // Unknown or missing lang keeps the Arabic names.
    const std::string* lang = q.queryParam("lang");
    out.english = lang && *lang == "en";

    // A detailed report reads only empid; its scope stays All with id 0.
    if (kind == ReportKind::Detailed) {
        if (!positiveId(q.queryParam("empid"), out.scope.employeeId))
            return word::errorEmployee;
        return std::nullopt;
    }
    const std::string* type = q.queryParam("sorttp");
    // Exactly one character from '1' to '4', the values of ScopeType, so the cast below is always
    // in range.
    if (!type || type->size() != 1 || (*type)[0] < '1' || (*type)[0] > '4')
        return word::errorScope;
    out.scope.type = static_cast<ScopeType>((*type)[0] - '0');
    // Only the All scope goes without a sortid.
    if (out.scope.type != ScopeType::All && !positiveId(q.queryParam("sortid"), out.scope.id))
        return word::errorScope;
    return std::nullopt;
}

Seconds localNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // A leap second (tm_sec 60) is folded into 59 so the seconds of the day stay below one day.
    return daysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) * kDay + tm.tm_hour * 3600 +
           tm.tm_min * 60 + std::min(tm.tm_sec, 59);
}

static Reply report(ReportKind kind, const Request& q, const Session& s)
{
    ReportRequest req;
    if (auto err = readReportRequest(q, kind, req))
        return Reply::text(*err);
    const bool money = kind == ReportKind::Salary;
    ReportData data;
    // A scope or employee the database does not know gives its error word here; otherwise the
    // calendar and report are built from the loaded data.
    const LoadResult loaded = s.db->read(
        [&](store::Sql& sql) { return loadReportData(sql, req.scope, req.from, req.to, money, data, req.english); });
    if (loaded == LoadResult::UnknownScope)
        return Reply::text(word::errorScope);
    if (loaded == LoadResult::UnknownEmployee)
        return Reply::text(word::errorEmployee);
    const Calendar cal = Calendar::at(req.from, req.to, localNow(), data.holidays);
    return Reply::jsonText(buildReport(kind, data, cal));
}

// Employees for the pickers: identifier, number, names and branch names,
// by employee number.
static Reply employeePicker(const Session& s)
{
    store::Rows rows = s.db->read([](store::Sql& sql) {
        return sql.query("SELECT e.id, e.emp_no, e.name_ar, e.name_en, b.name_ar, b.name_en "
                         "FROM employees e LEFT JOIN branches b ON b.id = e.branch_id ORDER BY e.id");
    });
    // The query already orders by id, so stable_sort keeps rows whose numbers compare equal in id
    // order.
    std::stable_sort(rows.begin(), rows.end(), [](const store::Row& a, const store::Row& b) {
        return employeeNumberLess(a.text(1), b.text(1));
    });
    return http::jsonRows(rows);
}

void registerReportRoutes(http::Router& r)
{
    const std::pair<const char*, ReportKind> reports[] = {
        {"reports/dailyReport.php", ReportKind::Daily},
        {"reports/delayCheckoutReport.php", ReportKind::DelayCheckout},
        {"reports/absenceReport.php", ReportKind::Absence},
        {"reports/notcompliteReport.php", ReportKind::Incomplete},
        {"reports/DetailedReport.php", ReportKind::Detailed},
        {"reports/monthlyReport.php", ReportKind::Monthly},
        {"reports/SellaryReport.php", ReportKind::Salary},
    };
    // The init-capture copies each kind into its own handler.
    for (const auto& [endpoint, kind] : reports)
        r.getAuth(endpoint, [kind = kind](const Request& q, const Session& s) { return report(kind, q, s); });
    r.getAuth("getFEmps.php", [](const Request&, const Session& s) { return employeePicker(s); });
}

} // namespace att::reports
