/*
 * Generates a reproducible month of plausible attendance punches as CSV text and feeds it to the
 * movement import. plausibleMovementsCsv walks each employee that has a device code over each day.
 * It places the day's work periods from the schedule, picks a behaviour from a hash of the seed,
 * the employee's position and the day, and writes the matching punches. seedDemoMovements picks
 * the calendar month before the current one and moves every employee's creation day to that
 * month's first day. It then loads the month's report data and imports the generated text with
 * source "device".
 */
#include "service/reports/DemoMovements.h"

#include "service/reports/ImportMovements.h"

#include <chrono>
#include <ctime>
#include <sstream>

namespace att::reports {

using namespace att::attendance;

namespace {

// Combines three 32-bit values into one by multiplying with odd constants and xor-shifting. The
// same inputs always give the same output, and unsigned overflow wraps, which is well defined.
uint32_t mix(uint32_t a, uint32_t b, uint32_t c)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ c * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// A vacation covers the days [first, first + days): a vacation whose first day is 10 and that
// lasts 3 days covers days 10, 11 and 12.
bool onVacation(const Employee& e, Day d)
{
    for (const Vacation& v : e.vacations)
        if (d >= v.first && d < v.first + v.days)
            return true;
    return false;
}

bool permitted(const Employee& e, Day d)
{
    for (const Permission& p : e.permissions)
        if (p.day == d)
            return true;
    return false;
}

} // namespace

std::string plausibleMovementsCsv(const ReportData& data, Day from, Day to, uint32_t seed)
{
    const Calendar cal(from, to, to, data.holidays);
    std::string out;
    // Reserves room for about four lines of some 26 bytes per employee and day; this is only a
    // capacity guess.
    out.reserve(data.employees.size() * static_cast<size_t>(to - from + 1) * 4 * 26);
    for (size_t k = 0; k < data.employees.size(); ++k) {
        const ReportEmployee& emp = data.employees[k];
        if (emp.deviceCode.empty())
            continue;
        // Employees at positions 0, 10, 20 and so on are punctual and never take the random
        // branches below.
        const bool punctual = k % 10 == 0;
        auto punch = [&](Seconds at) {
            out += emp.deviceCode;
            out.push_back(',');
            out += formatDateTime(at);
            out.push_back('\n');
        };
        for (Day d = from; d <= to; ++d) {
            // rnd depends only on the seed, the employee's position and the day, so the same
            // inputs reproduce the same text.
            const uint32_t rnd = mix(seed, static_cast<uint32_t>(k), static_cast<uint32_t>(d));
            const Seconds base = d * kDay;
            const int weekday = weekdayOf(d);
            std::vector<PlacedPeriod> periods;
            // Without a schedule, the employee works 08:00 to 16:00 on every weekday except 5.
            if (emp.eval.schedule)
                periods = placePeriods(*emp.eval.schedule, weekday);
            else if (weekday != 5)
                periods.push_back({8 * 3600, 16 * 3600, 0, 0});
            // The vacation check comes first, so a vacation day gets no punches even when it is
            // also a holiday or a day off.
            if (onVacation(emp.eval, d))
                continue;
            if (cal.holidayOn(d) || periods.empty()) {
                // Now and then someone comes in on a free day.
                if (k % 13 == 4 && (d - from) % 10 < 3 && !punctual) {
                    punch(base + 9 * 3600 + rnd % 600);
                    punch(base + 13 * 3600 + (rnd >> 8) % 1800);
                }
                continue;
            }
            if (permitted(emp.eval, d)) {
                // On a permission day, odd positions arrive two hours after the first period
                // starts and leave at the end of the last period; even positions have no punches
                // at all.
                if (k % 2) {   // came in after the permitted errand
                    punch(base + periods.front().start + 2 * 3600);
                    punch(base + periods.back().end);
                }
                continue;
            }
            // r picks the day's pattern: 0 to 2 absent, 3 to 5 only the first entry punch, 6 to 19
            // late for the first period, 20 to 29 leaving the last period early, 30 to 44 overtime
            // after the last period, 45 and up on time. Punctual employees get 100, which is
            // always on time.
            const uint32_t r = punctual ? 100 : rnd % 100;
            if (r < 3)
                continue;   // absent
            for (size_t i = 0; i < periods.size(); ++i) {
                const PlacedPeriod& p = periods[i];
                // x is mixed with the period index, so each period of a day gets its own offsets.
                const uint32_t x = mix(rnd, static_cast<uint32_t>(i), 17u);
                // Entry comes up to 15 minutes (punctual) or 20 minutes before the period starts.
                // Leave is exactly at the end for punctual employees; for others it comes up to 10
                // minutes after.
                Seconds in = p.start - x % (punctual ? 900 : 1200);
                Seconds leave = p.end + (punctual ? 0 : (x >> 10) % 600);
                // The break also drops every later period of that day, so the day has a single
                // punch.
                if (r < 6) {   // forgot the leave punch
                    punch(base + in);
                    break;
                }
                if (r < 20 && i == 0)
                    in = p.start + 300 + (x >> 4) % 2400;
                if (r >= 20 && r < 30 && i + 1 == periods.size())
                    leave = p.end - 300 - (x >> 4) % 2100;
                if (r >= 30 && r < 45 && i + 1 == periods.size())
                    leave = p.end + 900 + (x >> 4) % 6300;
                // Now and then someone stays until midnight and presses
                // again just after it: the second press is a repeat, whatever
                // period a report starts at.
                const bool midnight = !punctual && k % 17 == 9 && (d - from) % 9 == 4 && d < to
                                      && i + 1 == periods.size() && p.end <= 20 * 3600;
                if (midnight)
                    leave = kDay - 10;
                punch(base + in);
                // About one period in 29 gets a second entry press 15 seconds after the first.
                if (!punctual && x % 29 == 0)
                    punch(base + in + 15);   // pressed twice
                punch(base + leave);
                if (midnight)
                    punch(base + kDay + 5);
            }
        }
    }
    return out;
}

void seedDemoMovements(store::CompanyDb& db)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    int year = tm.tm_year + 1900, month = tm.tm_mon;   // the month before, counted from 1
    // January gives 0, which becomes December of the year before.
    if (month == 0) {
        month = 12;
        --year;
    }
    const Day from = daysFromCivil(year, month, 1);
    // The last day is the day before the first day of the following month. For December, that
    // following month is January of the next year.
    const Day to = daysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) - 1;
    // The demo staff joined before the month the movements cover: its days
    // without movements are absences, not days before their first day.
    db.write([&](store::Sql& sql) { sql.exec("UPDATE employees SET created_on = ?", {isoDate(from)}); });
    ReportData data;
    // Loads the whole company (an empty scope) without money: its employees, schedules, holidays,
    // vacations and permissions for the month.
    db.read([&](store::Sql& sql) { loadReportData(sql, Scope{}, from, to, false, data); });
    // The fixed seed makes the demo month identical on every run for the same data and month.
    std::istringstream csv(plausibleMovementsCsv(data, from, to, 2024u));
    // The current time t is stored as the rows' creation time. Rows that are already present are
    // counted as duplicates by the import and are not added again.
    importMovements(db, csv, "device", static_cast<int64_t>(t));
}

} // namespace att::reports
