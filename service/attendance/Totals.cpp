/*
 * Adds each day's results into period totals, turns those totals and the pay inputs into salary
 * amounts in thousandths, and reads and writes amounts and rates as text. add is called once per
 * DayResult. computeSalary then values a day as a thirtieth of the basic pay and an hour from the
 * average due hours per due day, and prices delay, absence and additional time from these two
 * values.
 */
#include "service/attendance/Totals.h"

#include <cmath>
#include <cstdlib>

namespace att::attendance {

void Totals::add(const DayResult& r)
{
    actual += r.actual;
    work += r.work;
    total += r.total;
    additional += r.additional;
    allowed += r.allowed;
    earlyExit += r.earlyExit;
    delay += r.delay;
    earlyEntry += r.earlyEntry;
    // Each condition adds 0 or 1; a Note day also counts as a permission, and incomplete includes
    // free days with a single movement.
    absent += r.status == Status::Absent;
    incomplete += isIncomplete(r);
    vacation += r.status == Status::Vacation;
    holiday += r.onHoliday;
    permission += r.status == Status::Permission || r.status == Status::Note;
    delayed += r.delay > 0;
    dueDays += r.work > 0;
}

static Mils roundMils(double v)
{
    // llround rounds halves away from zero: 0.5 mils gives 1.
    return static_cast<Mils>(std::llround(v));
}

Salary computeSalary(const Totals& t, const SalaryInput& in)
{
    Salary s;
    const double day = static_cast<double>(in.basic) / kPayrollMonthDays;
    // Average due hours per due day, e.g. 176 hours over 22 days gives 8. With no due days the
    // 8-hour default is used.
    const double dayHours = t.dueDays > 0 ? static_cast<double>(t.work) / t.dueDays / 3600.0
                                          : kDefaultDayHours / 3600.0;
    const double hour = dayHours > 0 ? day / dayHours : 0;
    s.dayValue = roundMils(day);
    s.hourValue = roundMils(hour);
    // Example: basic 9000000 gives a day of 300000 and, at 8 hours, an hour of 37500; 2 hours of
    // delay and early exit at rate 1 deduct 75000.
    s.delayAmount = roundMils(static_cast<double>(t.delay + t.earlyExit) / 3600.0 * hour * in.delayRate);
    s.absenceAmount = roundMils(t.absent * day * in.absenceRate);
    s.additionalAmount = roundMils(static_cast<double>(t.additional) / 3600.0 * hour * in.overtimeRate);
    // Nothing bounds this from below; large deductions make it negative.
    s.due = in.basic + in.allowances + in.rewards + s.additionalAmount - in.loans - in.discounts
            - s.delayAmount - s.absenceAmount;
    return s;
}

std::string formatAmount(Mils v)
{
    std::string out;
    if (v < 0) {
        out.push_back('-');
        v = -v;
    }
    out += std::to_string(v / 1000);
    Mils frac = v % 1000;
    // Trailing zeros of the fraction are dropped after padding: 750500 gives "750.5" and 5 gives
    // "0.005".
    if (frac) {
        std::string f = std::to_string(frac);
        f.insert(0, 3 - f.size(), '0');
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        out += '.' + f;
    }
    return out;
}

static bool parseNumber(const std::string& text, double& v)
{
    std::string clean;
    for (char c : text)
        if (c != ',' && c != ' ' && c != '\t')
            clean.push_back(c);
    if (clean.empty())
        return false;
    char* end = nullptr;
    v = std::strtod(clean.c_str(), &end);
    // strtod must consume the whole text, and infinities and NaN are refused; "12abc" therefore
    // reads as 0.
    return end && *end == '\0' && std::isfinite(v);
}

Mils parseAmount(const std::string& text)
{
    double v = 0;
    return parseNumber(text, v) ? roundMils(v * 1000.0) : 0;
}

double parseRate(const std::string& text)
{
    // The settings accept one decimal separator, point or comma; a rate has
    // no thousands, so a lone comma is the decimal one ("1,5" is 1.5).
    std::string t = text;
    // Only a single comma with no point becomes the decimal point. "1,000.5" keeps its comma here,
    // which parseNumber then drops.
    const size_t comma = t.find(',');
    if (comma != std::string::npos && t.find(',', comma + 1) == std::string::npos &&
        t.find('.') == std::string::npos)
        t[comma] = '.';
    double v = 0;
    return parseNumber(t, v) ? v : 0;
}

} // namespace att::attendance
