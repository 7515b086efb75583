/*
 * Writes the JSON replies of the reports straight into one string, with the fields of each object
 * named P00, P01 and onward in the order they are written. Obj opens an object on construction,
 * numbers the keys as fields are added, and closes the object when destroyed, so all of an
 * object's fields must be written while its Obj is alive. buildReport evaluates each employee's
 * days and, by kind, writes one row for each wanted day, one item for each day plus a single
 * overall total, or one row of period totals for each employee, with salary figures added for the
 * salary report. Durations, clocks, dates, numbers and amounts are all written as quoted strings.
 */
#include "service/reports/ReportBuilder.h"

#include "service/http/Api.h"


namespace att::reports {

using namespace att::attendance;
using http::appendJsonString;

namespace {

// One JSON object of P-fields, written in order.
class Obj {
public:
    // The constructor writes '{' and the destructor writes '}', so the object closes when the Obj
    // leaves scope.
    explicit Obj(std::string& out) : o_(out) { o_.push_back('{'); }
    ~Obj() { o_.push_back('}'); }

    void duration(Seconds s)
    {
        key();
        o_.push_back('"');
        appendDuration(o_, s);
        o_.push_back('"');
    }
    // A missing time (kNoTime) is written as "00:00:00", the same text as midnight.
    void clock(Seconds s)
    {
        key();
        o_.push_back('"');
        if (s == kNoTime)
            o_ += "00:00:00";
        else
            appendClock(o_, s);
        o_.push_back('"');
    }
    void text(const std::string& s)
    {
        key();
        appendJsonString(o_, s);
    }
    void number(int64_t v)
    {
        key();
        o_.push_back('"');
        o_ += std::to_string(v);
        o_.push_back('"');
    }
    void amount(Mils v)
    {
        key();
        o_.push_back('"');
        o_ += formatAmount(v);
        o_.push_back('"');
    }
    // The total, or the status code of a special day.
    void totalOrCode(const DayResult& r)
    {
        if (r.status == Status::None) {
            duration(r.total);
            return;
        }
        key();
        o_ += "\"CODE";
        o_ += std::to_string(static_cast<int>(r.status));
        o_.push_back('"');
    }
    void date(Day d)   // "DD/MM/YYYY"
    {
        int y, m, dd;
        civilFromDays(d, y, m, dd);
        key();
        // The year is written as its first two digits and its last two digits with no slash
        // between them, and every part takes exactly two digits, which holds for years 0 to 9999.
        const int parts[] = {dd, m, y / 100, y % 100};
        o_.push_back('"');
        for (int i = 0; i < 4; ++i) {
            if (i == 1 || i == 2)
                o_.push_back('/');
            o_.push_back(static_cast<char>('0' + parts[i] / 10));
            o_.push_back(static_cast<char>('0' + parts[i] % 10));
        }
        o_.push_back('"');
    }

private:
    // Writes a comma before every field except the first, then "P" and the two-digit count of
    // fields already written, so keys run from P00 to at most P99.
    void key()
    {
        if (n_)
            o_.push_back(',');
        o_ += "\"P";
        o_.push_back(static_cast<char>('0' + n_ / 10));
        o_.push_back(static_cast<char>('0' + n_ % 10));
        o_ += "\":";
        ++n_;
    }
    std::string& o_;
    int n_ = 0;
};

// Returns a static empty string when the day has no description, so the returned reference always
// stays valid.
const std::string& descriptionOf(const DayResult& r)
{
    static const std::string none;
    return r.description ? *r.description : none;
}

// Leave and attendance of periods 4, 3, 2, 1, as the rows carry them.
void periodTimes(Obj& o, const DayResult& r)
{
    // Periods are written from last to first, with the leave time before the arrival time: out of
    // period 4, in of period 4, and so on down to in of period 1, eight clocks in all.
    for (int p = 3; p >= 0; --p) {
        o.clock(r.out[p]);
        o.clock(r.in[p]);
    }
}

// The figures and times of a day, the same sequence in the daily rows
// (P02 .. P17) and the detailed items (P00 .. P15).
void dayFigures(Obj& o, const DayResult& r)
{
    // Eight durations followed by the eight clocks make sixteen fields, which is why the same
    // sequence fills P02 to P17 in a row and P00 to P15 in an item.
    o.duration(r.actual);
    o.totalOrCode(r);
    o.duration(r.additional);
    o.duration(r.allowed);
    o.duration(r.earlyExit);
    o.duration(r.delay);
    o.duration(r.earlyEntry);
    o.duration(r.work);
    periodTimes(o, r);
}

void dayRow(std::string& out, const DayResult& r, const ReportEmployee& e)
{
    Obj o(out);
    o.number(r.weekday);          // P00
    o.date(r.day);                // P01
    dayFigures(o, r);             // P02 .. P17
    o.text(e.job);                // P18
    o.text(e.number);             // P19
    o.text(e.nameAr);             // P20
    o.text(e.nameEn);             // P21
    o.text(descriptionOf(r));     // P22
}

void detailedItem(std::string& out, const DayResult& r)
{
    Obj o(out);
    dayFigures(o, r);             // P00 .. P15
    o.date(r.day);                // P16
    o.number(r.weekday);          // P17
    o.text(descriptionOf(r));     // P18
}

// Sums every employee and day of the detailed report. The eight durations are P00 to P07 and the
// counts P08 to P12, in an order that differs from the monthly row.
void detailedTotal(std::string& out, const Totals& t)
{
    Obj o(out);
    o.duration(t.actual);
    o.duration(t.total);
    o.duration(t.additional);
    o.duration(t.allowed);
    o.duration(t.earlyExit);
    o.duration(t.delay);
    o.duration(t.earlyEntry);
    o.duration(t.work);
    o.number(t.absent);
    o.number(t.incomplete);
    o.number(t.vacation);
    o.number(t.holiday);
    o.number(t.permission);
}

void monthlyFields(Obj& o, const Totals& t, const ReportEmployee& e)
{
    o.duration(t.actual);        // P00
    o.duration(t.work);          // P01 full working time due
    o.duration(t.total);         // P02
    o.duration(t.additional);    // P03
    o.duration(t.allowed);       // P04
    o.duration(t.earlyExit);     // P05
    o.duration(t.delay);         // P06
    o.duration(t.earlyEntry);    // P07
    o.number(t.holiday);         // P08
    o.number(t.vacation);        // P09
    o.number(t.incomplete);      // P10
    o.number(t.absent);          // P11
    o.number(t.permission);      // P12
    o.number(t.delayed);         // P13
    o.text(e.job);               // P14
    o.text(e.number);            // P15
    o.text(e.nameAr);            // P16
    o.text(e.nameEn);            // P17
}

// DelayCheckout keeps days with any delay or early exit, Absence keeps only absent days, and
// Incomplete keeps the days isIncomplete accepts; Daily and every other kind keep all days.
bool wanted(ReportKind kind, const DayResult& r)
{
    switch (kind) {
    case ReportKind::DelayCheckout: return r.delay > 0 || r.earlyExit > 0;
    case ReportKind::Absence: return r.status == Status::Absent;
    case ReportKind::Incomplete: return isIncomplete(r);
    default: return true;
    }
}

} // namespace

std::string buildReport(ReportKind kind, const ReportData& data, const Calendar& cal)
{
    // The number of days in the calendar's period, both ends included.
    const size_t days = static_cast<size_t>(cal.to() - cal.from() + 1);
    std::string out;
    const bool perDay = kind != ReportKind::Monthly && kind != ReportKind::Salary;
    // The reservation is only an estimate: about 420 bytes for each daily row, 64 for the other
    // per-day kinds, or 700 for each employee in the totals reports.
    out.reserve(perDay ? data.employees.size() * days * (kind == ReportKind::Daily ? 420 : 64) + 256
                       : data.employees.size() * 700 + 256);

    std::vector<DayResult> results;
    results.reserve(days);
    // The detailed reply is an object: items lists each day of each employee in turn, and total
    // holds one object summing all of them.
    if (kind == ReportKind::Detailed) {
        out += "{\"items\":[";
        Totals t;
        bool first = true;
        for (const ReportEmployee& e : data.employees) {
            // results is cleared before each employee so it holds only that employee's days;
            // clearing keeps its capacity.
            results.clear();
            evaluateEmployee(e.eval, data.settings, cal, results);
            for (const DayResult& r : results) {
                if (!first)
                    out.push_back(',');
                first = false;
                detailedItem(out, r);
                t.add(r);
            }
        }
        out += "],\"total\":[";
        detailedTotal(out, t);
        out += "]}";
        return out;
    }

    out.push_back('[');
    bool first = true;
    for (const ReportEmployee& e : data.employees) {
        results.clear();
        evaluateEmployee(e.eval, data.settings, cal, results);
        if (perDay) {
            for (const DayResult& r : results) {
                // first is shared across employees, so filtered-out days and employees with no
                // wanted day leave no stray commas.
                if (!wanted(kind, r))
                    continue;
                if (!first)
                    out.push_back(',');
                first = false;
                dayRow(out, r, e);
            }
            continue;
        }
        Totals t;
        for (const DayResult& r : results)
            t.add(r);
        if (!first)
            out.push_back(',');
        first = false;
        // o lives until the end of the loop body, so its closing brace comes after the salary
        // fields and before the next employee's comma.
        Obj o(out);
        monthlyFields(o, t, e);
        if (kind == ReportKind::Salary) {
            // The rates come from the company settings and the amounts from the employee;
            // computeSalary works out the due salary and the deductions from the period totals.
            SalaryInput in;
            in.basic = e.basic;
            in.allowances = e.allowances;
            in.loans = e.loans;
            in.discounts = e.discounts;
            in.rewards = e.rewards;
            in.delayRate = data.delayRate;
            in.absenceRate = data.absenceRate;
            in.overtimeRate = data.overtimeRate;
            const Salary s = computeSalary(t, in);
            o.amount(e.basic);              // P18
            o.amount(e.allowances);         // P19
            o.amount(e.loans);              // P20
            o.amount(e.discounts);          // P21
            o.amount(e.rewards);            // P22
            o.amount(s.due);                // P23
            o.amount(s.delayAmount);        // P24
            o.amount(s.absenceAmount);      // P25
            o.amount(s.additionalAmount);   // P26
        }
    }
    out.push_back(']');
    return out;
}

} // namespace att::reports
