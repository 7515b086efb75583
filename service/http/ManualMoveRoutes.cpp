// Manual attendance movements: an employee's movements day by day over a
// period, with the evaluated total of each day, and the clerk's manual times
// of one day. Device movements are shown but never changed here; a manual
// movement keeps the user who entered it and when.

#include "service/attendance/Evaluation.h"
#include "service/http/Fields.h"
#include "service/http/Routes.h"
#include "service/reports/ReportQueries.h"
#include "service/reports/ReportRoutes.h"
#include "service/store/Movements.h"

#include <algorithm>

namespace att::http {

namespace {

using namespace att::attendance;

constexpr int kShownMoves = 8;     // four entry/exit pairs
constexpr size_t kNumberChars = 20;

struct Move {
    int64_t id = 0;
    Seconds at = 0;
    bool manual = false;
};

using Employee = store::movements::EmployeeBrief;

// The employee with that number (the first when numbers repeat).
std::optional<Employee> findEmployee(store::Sql& sql, const std::string& number)
{
    return store::movements::employeeByNumber(sql, number);
}

// The movements of the days first..last as the evaluation assigns them: a
// day runs from its cut to the next day's cut (a night shift's morning
// belongs to the evening before).
std::vector<std::vector<Move>> movesByDay(store::Sql& sql, int64_t emp, const Schedule* schedule, Day first, Day last)
{
    std::vector<std::vector<Move>> days(static_cast<size_t>(last - first + 1));
    store::movements::eachOfEmployee(
        sql, emp, isoDate(first), isoDate(last + 2), [&](int64_t id, const std::string& at, const std::string& source) {
            Move m;
            if (!parseDateTime(at, m.at))
                return;
            m.id = id;
            m.manual = source == "manual";
            Day d = m.at / kDay;
            if (m.at < d * kDay + dayCut(schedule, d))
                --d;
            if (d < first || d > last)
                return;
            days[static_cast<size_t>(d - first)].push_back(m);
        });
    return days;
}

const Schedule* scheduleOf(const reports::ReportData& data)
{
    return data.employees.empty() ? nullptr : data.employees.front().eval.schedule;
}

Reply search(const Request& req, const Session& s)
{
    Fields f(req);
    const std::string number = f.text("emp", kNumberChars, Required);
    const std::string fromText = f.day("from");
    const std::string toText = f.day("to");
    if (!f.ok())
        return Reply::text(f.error());
    Day from = 0, to = 0;
    parseIsoDate(fromText, from);
    parseIsoDate(toText, to);
    if (from > to)
        return Reply::text(reports::word::errorPeriod);
    if (to - from + 1 > reports::kMaxScopeReportDays)
        return Reply::text(reports::word::errorPeriodLong);

    std::string body;
    const bool found = s.db->read([&](store::Sql& sql) {
        const auto emp = findEmployee(sql, number);
        if (!emp)
            return false;
        reports::ReportData data;
        reports::Scope scope;
        scope.employeeId = emp->id;
        reports::loadReportData(sql, scope, from, to, false, data);
        std::vector<DayResult> results;
        if (!data.employees.empty()) {
            const Calendar cal = Calendar::at(from, to, reports::localNow(), data.holidays);
            evaluateEmployee(data.employees.front().eval, data.settings, cal, results);
        }
        const auto days = movesByDay(sql, emp->id, scheduleOf(data), from, to);

        body = "[";
        for (Day d = from; d <= to; ++d) {
            const auto& moves = days[static_cast<size_t>(d - from)];
            const DayResult* r = nullptr;
            for (const DayResult& x : results)
                if (x.day == d)
                    r = &x;
            body += d == from ? "{" : ",{";
            auto member = [&](int n, const std::string& value) {
                char key[8];
                snprintf(key, sizeof key, "P%02d", n);
                body += n == 0 ? "\"" : ",\"";
                body += key;
                body += "\":";
                appendJsonString(body, value);
            };
            member(0, std::to_string(emp->id));
            member(1, isoToClientDate(isoDate(d)));
            member(2, r ? formatDuration(r->total) : "00:00:00");
            for (int i = 0; i < kShownMoves; ++i) {
                std::string t;
                if (i < static_cast<int>(moves.size()))
                    appendClock(t, moves[i].at);
                member(3 + i, t);
            }
            member(11, emp->number);
            member(12, emp->nameAr);
            member(13, emp->nameEn);
            member(14, emp->group);
            member(15, r && r->status != Status::None ? "CODE" + std::to_string(static_cast<int>(r->status)) : "");
            for (int i = 0; i < kShownMoves; ++i)
                member(16 + i, i < static_cast<int>(moves.size()) && moves[i].manual ? std::to_string(moves[i].id) : "");
            member(24, std::to_string(moves.size()));
            body += "}";
        }
        body += "]";
        return true;
    });
    if (!found)
        return Reply::text(word::errorEmployee);
    return Reply::jsonText(std::move(body));
}

// The moment of a clock time typed for a day: on the day's own date, or on
// the next morning when only that lies in the day's window (the leave of a
// night shift); when both do, the one nearer the day's periods.
Seconds placeOnDay(const Schedule* schedule, Day day, Seconds clock)
{
    const Seconds sameDay = day * kDay + clock, nextMorning = sameDay + kDay;
    const bool sameOk = clock >= dayCut(schedule, day);
    const bool nextOk = clock < dayCut(schedule, day + 1);
    if (!nextOk || !schedule)
        return sameDay;
    if (!sameOk)
        return nextMorning;
    const auto periods = placePeriods(*schedule, weekdayOf(day));
    if (periods.empty())
        return sameDay;
    const Seconds first = day * kDay + periods.front().start, last = day * kDay + periods.back().end;
    auto distance = [&](Seconds at) { return at < first ? first - at : at > last ? at - last : 0; };
    return distance(nextMorning) < distance(sameDay) ? nextMorning : sameDay;
}

// The day's manual movements become exactly the times sent that are not
// already movements of the day.
Reply saveDay(const Request& req, const Session& s, ServiceContext& ctx)
{
    Fields f(req);
    f.action("edit");
    const std::string number = f.text("P00", kNumberChars, Required);
    const std::string dayText = f.day("P01");
    std::vector<Seconds> clocks;
    for (int i = 0; i < kShownMoves; ++i) {
        char name[8];
        snprintf(name, sizeof name, "P%02d", 2 + i);
        const std::string t = req.param(name) ? f.clock(name) : std::string("00:00:00");
        Seconds c = 0;
        if (f.ok() && t != "00:00:00" && parseClock(t, c))
            clocks.push_back(c);
    }
    if (!f.ok())
        return Reply::text(f.error());
    Day day = 0;
    parseIsoDate(dayText, day);

    const int64_t now = ctx.now ? ctx.now() : 0;
    const std::string outcome = s.db->write([&](store::Sql& sql) -> std::string {
        const auto emp = findEmployee(sql, number);
        if (!emp)
            return word::errorEmployee;
        reports::ReportData data;
        reports::Scope scope;
        scope.employeeId = emp->id;
        reports::loadReportData(sql, scope, day, day, false, data);
        const Schedule* schedule = scheduleOf(data);
        std::vector<Seconds> wanted;
        for (Seconds c : clocks)
            wanted.push_back(placeOnDay(schedule, day, c));
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

        const auto existing = movesByDay(sql, emp->id, schedule, day, day).front();
        for (const Move& m : existing)
            if (m.manual && !std::binary_search(wanted.begin(), wanted.end(), m.at))
                store::movements::removeManual(sql, m.id);
        for (Seconds at : wanted)
            store::movements::addManual(sql, emp->id, formatDateTime(at), now, s.userId);
        return word::ok;
    });
    return Reply::text(outcome);
}

Reply removeOne(const Request& req, const Session& s)
{
    Fields f(req);
    const int64_t id = f.id("ids");
    if (!f.ok())
        return Reply::text(f.error());
    return Reply::text(s.db->write([&](store::Sql& sql) -> std::string {
        const auto source = store::movements::sourceOf(sql, id);
        if (!source)
            return word::errorNotFound;
        if (*source != "manual")
            return word::errorData;   // a device movement is never removed here
        store::movements::remove(sql, id);
        return word::ok;
    }));
}

} // namespace

void registerManualMoveRoutes(Router& r)
{
    ServiceContext* ctx = &r.context();
    r.getAuth("getManualMoves.php", search);
    r.postAuth("setManualMoves.php", [ctx](const Request& q, const Session& s) { return saveDay(q, s, *ctx); });
    r.getAuth("delManualMove.php", removeOne);
}

} // namespace att::http
