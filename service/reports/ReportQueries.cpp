// The queries of the reports: one read transaction, a handful of statements.
#include "service/reports/ReportQueries.h"

#include "service/store/Schema.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <unordered_map>

namespace att::reports {

using namespace att::attendance;
using store::Row;
using store::Sql;
using store::Value;
using store::Values;

// True for a non-empty string made only of ASCII digits; "" does not count as all digits.
static bool allDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// All-digit numbers come first and compare by value; the others follow in byte order. Leading
// zeros are dropped and the shorter digit string is the smaller, so "9" precedes "10" and "007"
// ties with "7", all without converting to an integer that could overflow. "000" reduces to "" and
// sorts before "1".
bool employeeNumberLess(const std::string& a, const std::string& b)
{
    const bool da = allDigits(a), db = allDigits(b);
    if (da != db)
        return da;
    if (da) {
        const size_t za = a.find_first_not_of('0'), zb = b.find_first_not_of('0');
        const std::string ta = za == std::string::npos ? "" : a.substr(za);
        const std::string tb = zb == std::string::npos ? "" : b.substr(zb);
        if (ta.size() != tb.size())
            return ta.size() < tb.size();
        return ta < tb;
    }
    return a < b;
}

// The table name is pasted into the statement text, and every call here passes a fixed name.
// Returns true when a row with that id exists.
static bool exists(Sql& sql, const char* table, int64_t id)
{
    return sql.scalar(std::string("SELECT id FROM ") + table + " WHERE id = ?", {id}).has_value();
}

// The employees' filter as a WHERE condition on alias e.
static std::string scopeCondition(const Scope& scope, Values& params)
{
    // An employee id takes precedence over the scope type. Each case adds its one parameter to
    // params, and the returned text starts with a space so it can be appended to a FROM clause.
    if (scope.employeeId) {
        params.emplace_back(scope.employeeId);
        return " WHERE e.id = ?";
    }
    switch (scope.type) {
    case ScopeType::All:
        return "";
    case ScopeType::Branch:
        params.emplace_back(scope.id);
        return " WHERE e.branch_id = ?";
    case ScopeType::Section:
        params.emplace_back(scope.id);
        return " WHERE e.section_id = ?";
    case ScopeType::WorkGroup:
        params.emplace_back(scope.id);
        return " WHERE e.work_group_id = ?";
    }
    return "";
}

// Creates one Schedule for each work group first, then fills its weekdays from work_group_days,
// ignoring rows of unknown groups and day numbers outside 1 to 7. The schedules are owned by
// out.schedules, and employees point into them.
static void loadSchedules(Sql& sql, ReportData& out)
{
    sql.each("SELECT id, next_day FROM work_groups", {}, [&](const Row& r) {
        auto s = std::make_unique<Schedule>();
        s->endsNextDay = r.integer(1) == 1;
        out.schedules.emplace(r.integer(0), std::move(s));
    });
    std::string cols = "group_id, day";
    for (const auto& c : store::workDayColumns())
        cols += ", " + c;
    sql.each("SELECT " + cols + " FROM work_group_days", {}, [&](const Row& r) {
        auto it = out.schedules.find(r.integer(0));
        const int64_t d = r.integer(1);   // 1 Saturday .. 7 Friday
        if (it == out.schedules.end() || d < 1 || d > 7)
            return;
        // The 18 texts that follow group_id and day, in the order workDayColumns lists them.
        std::array<std::string, 18> v;
        for (size_t i = 0; i < 18; ++i)
            v[i] = r.text(2 + i);
        // (d + 5) % 7 also maps Sunday (2) to 0 and Friday (7) to 5.
        it->second->days[(d - 1 + 6) % 7] = Schedule::dayFromTexts(v);   // Saturday is weekday 6
    });
}

// Only the settings row with id 1 is read; when it is missing, the defaults already in out stay.
static void loadSettings(Sql& sql, ReportData& out)
{
    const Values none;
    const auto rows = sql.query("SELECT p10, p11, p12, p13, p14 FROM settings WHERE id = 1", none);
    if (rows.empty())
        return;
    const Row& r = rows[0];
    out.delayRate = parseRate(r.text(0));
    out.absenceRate = parseRate(r.text(1));
    out.overtimeRate = parseRate(r.text(2));
    const double hours = parseRate(r.text(3));
    // Hours become whole seconds, rounded: 1.5 gives 5400 and 0.25 gives 900; zero or a negative
    // value gives 0.
    out.settings.deductTime = hours > 0 ? static_cast<Seconds>(hours * 3600.0 + 0.5) : 0;
    const std::string choice = r.text(4);
    // "1" completes an incomplete day, "2" deducts it, and anything else, the empty string
    // included, only reminds.
    out.settings.incomplete = choice == "1"   ? IncompleteChoice::Complete
                              : choice == "2" ? IncompleteChoice::Deduct
                                              : IncompleteChoice::Remind;
}

// The English name when asked for and the record has one, else the Arabic one.
static std::string named(const std::string& arabic, const std::string& english, bool wantEnglish)
{
    return wantEnglish && !english.empty() ? english : arabic;
}

// Fills out for the scope over the days [from, to]: schedules, settings, employees sorted by
// number, their movements and first days, holidays, vacations, permissions and, when withMoney is
// set, loans, discounts and rewards. english picks English names where a record has them.
LoadResult loadReportData(Sql& sql, const Scope& scope, Day from, Day to, bool withMoney, ReportData& out,
                          bool english)
{
    // The scope is checked before anything is loaded, so an unknown employee or group returns with
    // out untouched.
    if (scope.employeeId) {
        if (!exists(sql, "employees", scope.employeeId))
            return LoadResult::UnknownEmployee;
    } else if (scope.type == ScopeType::Branch && !exists(sql, "branches", scope.id)) {
        return LoadResult::UnknownScope;
    } else if (scope.type == ScopeType::Section && !exists(sql, "sections", scope.id)) {
        return LoadResult::UnknownScope;
    } else if (scope.type == ScopeType::WorkGroup && !exists(sql, "work_groups", scope.id)) {
        return LoadResult::UnknownScope;
    }

    // Schedules are loaded before the employees, whose rows look up their work group; an unknown
    // or missing group leaves the schedule null.
    loadSchedules(sql, out);
    loadSettings(sql, out);

    Values params;
    const std::string where = scopeCondition(scope, params);
    sql.each("SELECT e.id, e.emp_no, e.name_ar, e.name_en, e.work_group_id, e.overtime, e.overtime_holidays, "
             "e.delay_from_overtime, e.no_group, e.salary, e.allowances, j.name_ar, e.fp_code, e.created_on, j.name_en "
             "FROM employees e LEFT JOIN jobs j ON j.id = e.job_id" + where,
             params, [&](const Row& r) {
                 ReportEmployee e;
                 e.id = r.integer(0);
                 e.number = r.text(1);
                 e.nameAr = r.text(2);
                 e.nameEn = r.text(3);
                 auto g = out.schedules.find(r.integer(4));
                 e.eval.schedule = g == out.schedules.end() ? nullptr : g->second.get();
                 e.eval.overtime = r.integer(5) != 0;
                 e.eval.overtimeOnHolidays = r.integer(6) != 0;
                 e.eval.delayFromOvertime = r.integer(7) != 0;
                 e.eval.firstInLastOut = r.integer(8) != 0;
                 e.basic = parseAmount(r.text(9));
                 e.allowances = parseAmount(r.text(10));
                 e.job = named(r.text(11), r.text(14), english);
                 e.deviceCode = r.text(12);
                 Day created = 0;
                 if (parseIsoDate(r.text(13), created))
                     e.eval.firstDay = created;   // else unknown: no bound unless a movement gives one
                 out.employees.push_back(std::move(e));
             });
    std::stable_sort(out.employees.begin(), out.employees.end(),
                     [](const ReportEmployee& a, const ReportEmployee& b) {
                         if (a.number != b.number)
                             return employeeNumberLess(a.number, b.number);
                         return a.id < b.id;
                     });
    // byId maps each id to the employee's position after sorting, so it has to be built after the
    // sort.
    std::unordered_map<int64_t, size_t> byId;
    for (size_t i = 0; i < out.employees.size(); ++i) {
        byId.emplace(out.employees[i].id, i);
    }
    // With no employees nothing more is read, so holidays, vacations and permissions stay empty.
    if (out.employees.empty())
        return LoadResult::Ok;

    // Movements around the period, so that a day's row does not depend on the
    // period it is asked in: the day before (a punch just before midnight
    // makes the next one a repeat) and the day after (a night shift's leave).
    const std::string first = isoDate(from), last = isoDate(to);
    // The times are compared as text, and on the same date the full "YYYY-MM-DD HH:MM:SS" sorts
    // after the bare date. So "at >= before" includes the whole day before from, and "at < after"
    // stops just after the day following to.
    const std::string before = isoDate(from - 1), after = isoDate(to + 2);
    // One ordered query for the whole scope, on the time key: only the rows
    // of the period are read, in time order, so each employee's movements are
    // appended in order.
    // The whole company needs no join: rows of unknown employees are passed over.
    const std::string join = where.empty() ? " FROM movements m" : " FROM movements m JOIN employees e ON e.id = m.emp_id";
    // also either continues the scope's WHERE condition or starts a new one for the whole company.
    const std::string also = where.empty() ? " WHERE " : where + " AND ";
    Values range = params;
    range.emplace_back(before);
    range.emplace_back(after);
    // current remembers the employee of the previous row, so a lookup happens only when the id
    // changes; rows whose id is not in byId leave current null and are dropped.
    ReportEmployee* current = nullptr;
    int64_t currentId = -1;
    sql.eachText("SELECT m.emp_id, m.at" + join + also + "m.at >= ? AND m.at < ? ORDER BY m.at, m.emp_id", range,
                 [&](const std::string_view* c, size_t) {
                     int64_t id = 0;
                     std::from_chars(c[0].data(), c[0].data() + c[0].size(), id);
                     if (id != currentId) {
                         currentId = id;
                         auto it = byId.find(id);
                         current = it == byId.end() ? nullptr : &out.employees[it->second];
                     }
                     Seconds at = 0;
                     // Rows arrive in time order, so each employee's list is already in time order
                     // before normaliseMovements runs.
                     if (current && parseDateTime(c[1], at))
                         current->eval.movements.push_back(at);
                 });
    // The first day is the earlier of the record's creation and the first
    // movement ever: one query, one seek per employee on the (employee, time)
    // key inside the database.
    sql.each("SELECT e.id, (SELECT min(m.at) FROM movements m WHERE m.emp_id = e.id) FROM employees e" + where, params,
             [&](const Row& r) {
                 // The subquery's min covers all of the employee's movements, not only those in
                 // the period.
                 auto it = byId.find(r.integer(0));
                 Seconds at = 0;
                 if (it == byId.end() || r.isNull(1) || !parseDateTime(r.text(1), at))
                     return;
                 ReportEmployee& e = out.employees[it->second];
                 // An unchanged default firstDay means the creation day is unknown, so the first
                 // movement's day is used; otherwise the earlier of the two wins. The day is the
                 // time divided by kDay: 3 * kDay + 100 gives day 3.
                 const bool known = e.eval.firstDay != Employee{}.firstDay;
                 e.eval.firstDay = known ? std::min(e.eval.firstDay, at / kDay) : at / kDay;
             });
    // Runs only once all movements have been collected.
    for (ReportEmployee& e : out.employees)
        normaliseMovements(e.eval.movements);

    sql.each("SELECT name_ar, first_day, last_day, name_en FROM holidays", {}, [&](const Row& r) {
        Holiday h;
        if (!parseIsoDate(r.text(1), h.first) || !parseIsoDate(r.text(2), h.last))
            return;
        // A holiday is kept when it overlaps [from, to]; min and max let a range stored with its
        // ends reversed count too.
        if (std::max(h.first, h.last) < from || std::min(h.first, h.last) > to)
            return;
        h.name = named(r.text(0), r.text(3), english);
        out.holidays.push_back(std::move(h));
    });

    sql.each("SELECT v.emp_id, v.start_date, v.days, v.type_name, COALESCE(n.name_en, '') "
             "FROM emp_vacations v LEFT JOIN vacation_names n ON n.id = v.type_id WHERE v.start_date <= ?",
             {last},
             [&](const Row& r) {
                 auto it = byId.find(r.integer(0));
                 Vacation v;
                 if (it == byId.end() || !parseIsoDate(r.text(1), v.first))
                     return;
                 const int64_t days = r.integer(2);
                 // The vacation ends before the period when first + days <= from. One starting 5
                 // days before from and lasting 5 days covers only those five days and is dropped;
                 // with 6 days it reaches from and is kept.
                 if (days <= 0 || v.first + days <= from)
                     return;
                 // The length is capped at 100000 days, which keeps it within an int.
                 v.days = static_cast<int>(std::min<int64_t>(days, 100000));
                 v.name = named(r.text(3), r.text(4), english);
                 out.employees[it->second].eval.vacations.push_back(std::move(v));
             });

    // Dated entries name their employee by identifier (the typed number may
    // have changed since).
    sql.each("SELECT emp_id, entry_date, description FROM permissions WHERE entry_date >= ? AND entry_date <= ? "
             "ORDER BY entry_date, id",
             {first, last}, [&](const Row& r) {
                 // Only permissions dated within [first, last] are read, ordered by date and then
                 // id, so each employee's list is in date order.
                 auto it = byId.find(r.integer(0));
                 Permission p;
                 if (it == byId.end() || !parseIsoDate(r.text(1), p.day))
                     return;
                 p.description = r.text(2);
                 out.employees[it->second].eval.permissions.push_back(std::move(p));
             });

    if (withMoney) {
        const std::pair<const char*, Mils ReportEmployee::*> tables[] = {
            {"loans", &ReportEmployee::loans}, {"discounts", &ReportEmployee::discounts},
            {"rewards", &ReportEmployee::rewards}};
        // The amounts dated within [first, last] are added to the member each pointer names,
        // skipping employees outside the scope. member is copied into the lambda by an
        // init-capture, because a structured binding cannot be captured directly before C++20.
        for (const auto& [table, member] : tables) {
            sql.each(std::string("SELECT emp_id, amount FROM ") + table +
                         " WHERE entry_date >= ? AND entry_date <= ?",
                     {first, last}, [&, member = member](const Row& r) {
                         auto it = byId.find(r.integer(0));
                         if (it == byId.end())
                             return;
                         out.employees[it->second].*member += parseAmount(r.text(1));
                     });
        }
    }
    return LoadResult::Ok;
}

} // namespace att::reports
