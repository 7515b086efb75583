/*
 * Turns an employee's clock movements into one DayResult per day, where day d starts at d·kDay
 * seconds. placePeriods turns each weekday's schedule into ordered, non-overlapping periods.
 * cutFor puts the boundary between two days after the previous day's last period, so night-shift
 * punches after midnight count for the day before. evaluateEmployee walks each day up to today and
 * binary-searches the sorted movements, as normaliseMovements leaves them, for that day's window.
 * It then picks a branch: holiday, day off, vacation, permission, unscheduled, or a working day,
 * where movements are matched to periods and delay, early exit, allowance and overtime are
 * computed.
 */
#include "service/attendance/Evaluation.h"

#include <algorithm>

namespace att::attendance {

// Indexes 0–15 hold four texts per period (start, end, allowed delay, allowed early leave) for
// four periods; index 16 is the day-off flag.
WeekDay Schedule::dayFromTexts(const std::array<std::string, 18>& v)
{
    WeekDay d;
    for (int p = 0; p < 4; ++p) {
        Period& per = d.periods[p];
        per.start = clockOrZero(v[p * 4]);
        per.end = clockOrZero(v[p * 4 + 1]);
        per.allowDelay = clockOrZero(v[p * 4 + 2]);
        per.allowEarly = clockOrZero(v[p * 4 + 3]);
        // A period whose start and end are equal on the clock, such as both zero, is left unused.
        per.used = (per.start % kDay) != (per.end % kDay);
    }
    d.dayOff = v[16] == "1";
    return d;
}

// Times are seconds from the weekday's midnight and may pass kDay for night work. The result is
// ordered, non-overlapping, and every period has positive length.
std::vector<PlacedPeriod> placePeriods(const Schedule& s, int weekday)
{
    std::vector<PlacedPeriod> v;
    const WeekDay& wd = s.days[weekday];
    if (wd.dayOff)
        return v;
    for (const Period& p : wd.periods) {
        if (!p.used)
            continue;
        PlacedPeriod pp;
        pp.start = p.start % kDay;
        pp.end = p.end % kDay == 0 ? kDay : p.end % kDay;   // an end of 00:00 is midnight at the end
        // Example: 22:00–06:00 has start 79200 and end 21600, which is not after the start, so the
        // end becomes 108000.
        if (pp.end <= pp.start)
            pp.end += kDay;                                 // crosses midnight
        pp.allowDelay = p.allowDelay;
        pp.allowEarly = p.allowEarly;
        v.push_back(pp);
    }
    if (!s.endsNextDay) {
        std::stable_sort(v.begin(), v.end(),
                         [](const PlacedPeriod& a, const PlacedPeriod& b) { return a.start < b.start; });
    } else {
        // In entered order; a period starting earlier on the clock than the
        // one before it belongs to the next day.
        for (size_t i = 1; i < v.size(); ++i) {
            // Example: periods 20:00–23:00 then 01:00–05:00. The second starts at 3600, before
            // 72000, so it moves to 90000–104400.
            while (v[i].start < v[i - 1].start) {
                v[i].start += kDay;
                v[i].end += kDay;
            }
        }
    }
    // Overlapping periods: a later one starts where the earlier one ends.
    std::vector<PlacedPeriod> out;
    // Example: 08:00–12:00 followed by 11:00–14:00 gives 12:00–14:00 for the second. A period
    // wholly inside an earlier one ends with no length and is dropped.
    for (PlacedPeriod p : v) {
        if (!out.empty() && p.start < out.back().end)
            p.start = out.back().end;
        if (p.start < p.end)
            out.push_back(p);
    }
    return out;
}

// Returns how many seconds after midnight the day with periods cur begins. It is 0 when the
// previous day has no periods, or when it ends by midnight and endsNextDay is off.
static Seconds cutFor(const std::vector<PlacedPeriod>& prev, const std::vector<PlacedPeriod>& cur,
                      bool endsNextDay)
{
    if (prev.empty())
        return 0;
    const Seconds prevEnd = prev.back().end - kDay;   // on the clock of the following day
    // With endsNextDay the midpoint rule still applies. A day ending at 23:00 (prevEnd -3600)
    // before an 08:00 start gives a midpoint of 03:30 unless kMaxLeaveAfterEnd caps it lower.
    if (!endsNextDay && prevEnd <= 0)
        return 0;
    const Seconds nextStart = cur.empty() ? kDay : cur.front().start;
    // Example: prevEnd 06:00 (21600) and an 08:00 start (28800) give a midpoint of 07:00. That is
    // capped at the start and at prevEnd plus kMaxLeaveAfterEnd.
    Seconds cut = (prevEnd + nextStart) / 2;
    cut = std::min({cut, nextStart, prevEnd + kMaxLeaveAfterEnd});
    return std::max<Seconds>(cut, 0);
}

Seconds dayCut(const Schedule* s, Day day)
{
    // Without a schedule, every day starts at midnight.
    if (!s)
        return 0;
    return cutFor(placePeriods(*s, weekdayOf(day - 1)), placePeriods(*s, weekdayOf(day)), s->endsNextDay);
}

Calendar::Calendar(Day from, Day to, Day today, const std::vector<Holiday>& holidays)
    : from_(from), to_(to), today_(today), now_(today * kDay)
{
    // One slot per day from from to to; the table is empty when to precedes from.
    byDay_.assign(to >= from ? static_cast<size_t>(to - from + 1) : 0, nullptr);
    for (const Holiday& h : holidays) {
        // Reversed first and last are accepted, and the range is clipped to the calendar. A
        // holiday wholly outside it makes the loop empty.
        const Day a = std::max(std::min(h.first, h.last), from);
        const Day b = std::min(std::max(h.first, h.last), to);
        for (Day d = a; d <= b; ++d)
            if (!byDay_[d - from])
                byDay_[d - from] = &h;
    }
}

Calendar Calendar::at(Day from, Day to, Seconds now, const std::vector<Holiday>& holidays)
{
    // This is floor division, so now = -1 gives day -1, not 0.
    const Day today = now >= 0 ? now / kDay : (now - kDay + 1) / kDay;
    Calendar c(from, to, today, holidays);
    // now_ is set to the exact time, while the constructor sets it to the start of today.
    c.now_ = now;
    return c;
}

const Holiday* Calendar::holidayOn(Day d) const
{
    if (d < from_ || d > to_)
        return nullptr;
    return byDay_[d - from_];
}

void normaliseMovements(std::vector<Seconds>& m)
{
    std::sort(m.begin(), m.end());
    size_t kept = 0;
    for (size_t i = 0; i < m.size(); ++i) {
        // Compared with the last kept movement, not the previous raw one, so a burst of punches
        // collapses to its first until one lies at least kRepeatWindow after it.
        if (kept > 0 && m[i] - m[kept - 1] < kRepeatWindow)
            continue;
        m[kept++] = m[i];
    }
    m.resize(kept);
}

namespace {

struct Span {
    const Seconds* begin;
    const Seconds* end;
    size_t size() const { return static_cast<size_t>(end - begin); }
    bool empty() const { return begin == end; }
};

// First movement is the attendance, last the leave, the time between counts.
void firstAndLast(DayResult& r, Span m, Seconds base)
{
    if (m.empty())
        return;
    // Times are relative to the day's midnight and may be negative or exceed kDay. actual is set
    // only when there are two or more movements.
    r.in[0] = m.begin[0] - base;
    if (m.size() >= 2) {
        r.out[0] = m.end[-1] - base;
        r.actual = m.end[-1] - m.begin[0];
    }
}

// A holiday or weekly day off: without movements, or with a single one, the
// total column keeps the day's code; a single movement of a day that is over
// is flagged as incomplete (the work on a free day cannot be counted without
// its other end).
void freeDay(DayResult& r, Status code, Span m, Seconds base, bool counted, const Calendar& cal)
{
    if (m.size() < 2) {
        r.status = code;
        firstAndLast(r, m, base);
        r.missingMovement = !m.empty() && r.day < cal.today();
        return;
    }
    firstAndLast(r, m, base);
    // Two or more movements on a free day count as additional time only when counted is true.
    r.additional = counted ? r.actual : 0;
    r.total = r.additional;
}

const Vacation* vacationOn(const Employee& e, Day d)
{
    // The range is half-open: first 10 with 3 days covers days 10, 11 and 12. The first match in
    // list order wins.
    for (const Vacation& v : e.vacations)
        if (v.days > 0 && d >= v.first && d < v.first + v.days)
            return &v;
    return nullptr;
}

const Permission* permissionOn(const Employee& e, Day d)
{
    for (const Permission& p : e.permissions)
        if (p.day == d)
            return &p;
    return nullptr;
}

// placed must not be empty, because placed.back() is read. The day-off branch in evaluateEmployee
// sends empty days elsewhere.
void workingDay(const Employee& e, const Settings& s, const Calendar& cal,
                const std::vector<PlacedPeriod>& placed, Span m, Seconds base, Seconds hi,
                DayResult& r)
{
    Seconds work = 0;
    for (const PlacedPeriod& p : placed)
        work += p.end - p.start;
    r.work = work;
    // Today, and a night shift of yesterday still being worked, may still
    // get their movements: neither absent, incomplete nor missed until the
    // day is over.
    const bool inProgress = !cal.isOver(r.day, placed.back().end);
    if (m.empty()) {
        r.status = inProgress ? Status::None : Status::Absent;
        return;
    }

    // At most four periods: kept on the stack, this runs for every day.
    std::array<PlacedPeriod, 4> periods{};
    size_t k = 0;
    if (e.firstInLastOut) {
        // Merges all periods into one, from the first start to the last end, with the first
        // period's delay allowance and the last period's early allowance; breaks count as work.
        periods[0] = placed.front();
        periods[0].end = placed.back().end;
        periods[0].allowEarly = placed.back().allowEarly;
        k = 1;
    } else {
        k = std::min<size_t>(placed.size(), periods.size());
        std::copy_n(placed.begin(), k, periods.begin());
    }

    struct Found { const Seconds* first = nullptr; const Seconds* last = nullptr; size_t count = 0; };
    std::array<Found, 4> found{};
    const Seconds* it = m.begin;
    for (size_t i = 0; i < k; ++i) {
        // Movements are split between neighbouring periods at the middle of the gap between them;
        // the last period takes everything up to hi. Example: 08:00–12:00 and 13:00–17:00 split at
        // 12:30.
        const Seconds upper = i + 1 < k ? base + (periods[i].end + periods[i + 1].start) / 2 : hi;
        while (it != m.end && *it < upper) {
            Found& f = found[i];
            if (!f.first)
                f.first = it;
            f.last = it;
            ++f.count;
            ++it;
        }
    }

    bool anySingle = false, anyMissed = false;
    for (size_t i = 0; i < k; ++i) {
        anySingle = anySingle || found[i].count == 1;
        anyMissed = anyMissed || found[i].count == 0;
    }

    if ((anySingle && s.incomplete == IncompleteChoice::Remind) || (inProgress && (anySingle || anyMissed))) {
        // Shown as found; nothing is computed until the day is corrected
        // (or, while it is in progress, until it is over).
        for (size_t i = 0; i < k; ++i) {
            const size_t slot = std::min<size_t>(i, 3);
            const Found& f = found[i];
            if (f.count >= 2) {
                r.in[slot] = *f.first - base;
                r.out[slot] = *f.last - base;
            } else if (f.count == 1) {
                const Seconds t = *f.first - base;
                // A lone movement before the period's midpoint is taken as the entry; otherwise it
                // is taken as the exit.
                const Seconds mid = (periods[i].start + periods[i].end) / 2;
                (t < mid ? r.in[slot] : r.out[slot]) = t;
            }
        }
        r.status = inProgress ? Status::None : Status::Incomplete;
        return;
    }

    // Under Deduct, a missing side is filled as if the employee had left deduct seconds before the
    // end, or arrived deduct seconds after the start.
    const Seconds deduct = s.incomplete == IncompleteChoice::Deduct ? std::max<Seconds>(s.deductTime, 0) : 0;
    bool attendedBefore = false;
    Seconds delay = 0, earlyExit = 0, allowed = 0, additional = 0, actual = 0, earlyEntry = 0;
    for (size_t i = 0; i < k; ++i) {
        const PlacedPeriod& p = periods[i];
        const Seconds len = p.end - p.start;
        const Found& f = found[i];
        if (f.count == 0) {
            (attendedBefore ? earlyExit : delay) += len;
            continue;
        }
        Seconds in, out;
        bool madeIn = false, madeOut = false;
        if (f.count >= 2) {
            in = *f.first - base;
            out = *f.last - base;
        } else {
            const Seconds t = *f.first - base;
            if (t < (p.start + p.end) / 2) {
                in = t;
                // Example: period 08:00–16:00, a lone punch at 08:10 and deduct 3600 give an exit
                // of 15:00. madeOut keeps that hour from being allowed.
                out = std::max(in, p.end - deduct);
                madeOut = true;
            } else {
                out = t;
                in = std::min(out, p.start + deduct);
                madeIn = true;
            }
        }
        attendedBefore = true;
        const size_t slot = std::min<size_t>(i, 3);
        r.in[slot] = in;
        r.out[slot] = out;

        actual += out - in;
        earlyEntry += std::max<Seconds>(0, std::min(p.start, out) - in);
        const Seconds late = std::clamp<Seconds>(in - p.start, 0, len);
        // Lateness is capped at the period length and early leave at what remains, so their sum
        // never exceeds len. Example: an 8 h period entered 2 h late and left 7 h early gives 2 h
        // late and 6 h early.
        const Seconds early = std::clamp<Seconds>(p.end - out, 0, len - late);
        if (late > 0) {
            // The allowance applies only when all of the lateness fits: 10 min late with 15
            // allowed is allowed, while 20 min late counts in full as delay.
            if (!madeIn && late <= p.allowDelay)
                allowed += late;
            else
                delay += late;
        }
        if (early > 0) {
            if (!madeOut && early <= p.allowEarly)
                allowed += early;
            else
                earlyExit += early;
        }
        if (e.overtime)
            additional += std::max<Seconds>(0, out - std::max(p.end, in));
    }
    if (e.firstInLastOut) {
        delay = std::min(delay, work);
        earlyExit = std::min(earlyExit, work - delay);
    }
    if (e.delayFromOvertime) {
        // Example: 30 min of delay and 45 min of overtime become 0 delay and 15 min of additional
        // time.
        const Seconds o = std::min(delay, additional);
        delay -= o;
        additional -= o;
    }
    r.delay = delay;
    r.earlyExit = earlyExit;
    r.allowed = allowed;
    r.additional = additional;
    r.actual = actual;
    r.earlyEntry = earlyEntry;
    // Allowed time is not deducted. Example: 8 h of work, 20 min of delay and 1 h of additional
    // time give a total of 8 h 40 min.
    r.total = std::max<Seconds>(0, work - delay - earlyExit) + additional;
}

} // namespace

void evaluateEmployee(const Employee& e, const Settings& s, const Calendar& cal, std::vector<DayResult>& out)
{
    // Placement and cuts are worked out once per weekday rather than once per day.
    std::array<std::vector<PlacedPeriod>, 7> placed;
    std::array<Seconds, 7> cut{};   // by weekday of the day that starts at the cut
    if (e.schedule) {
        for (int w = 0; w < 7; ++w)
            placed[w] = placePeriods(*e.schedule, w);
        for (int w = 0; w < 7; ++w)
            cut[w] = cutFor(placed[(w + 6) % 7], placed[w], e.schedule->endsNextDay);
    }
    const Seconds* mb = e.movements.data();
    const Seconds* me = mb + e.movements.size();

    // Days after today have not happened: no rows for them.
    const Day last = std::min(cal.to(), cal.today());
    const bool freeDayCounted = e.overtime && e.overtimeOnHolidays;
    for (Day d = cal.from(); d <= last; ++d) {
        DayResult r;
        r.day = d;
        r.weekday = weekdayOf(d);
        const Seconds base = d * kDay;
        const Seconds lo = base + cut[r.weekday];
        // The window runs from this day's cut to the next day's cut. With a next-day cut of 02:00,
        // punches up to 02:00 the next morning belong to this day.
        const Seconds hi = base + kDay + cut[(r.weekday + 1) % 7];
        // lower_bound needs e.movements sorted.
        Span m{std::lower_bound(mb, me, lo), nullptr};
        m.end = std::lower_bound(m.begin, me, hi);

        const std::vector<PlacedPeriod>& today = placed[r.weekday];
        // The row is still added, with day and weekday set and every other field at its default.
        if (d < e.firstDay && m.empty()) {
            // Before the employee's first day: nothing is due, nothing is shown.
        } else if (const Holiday* h = cal.holidayOn(d)) {
            r.onHoliday = true;
            // This points to the calendar's holiday name, which must outlive the result.
            r.description = &h->name;
            freeDay(r, Status::Holiday, m, base, freeDayCounted, cal);
        } else if (e.schedule && today.empty()) {
            freeDay(r, Status::DayOff, m, base, freeDayCounted, cal);
        } else if (const Vacation* v = vacationOn(e, d)) {
            r.status = Status::Vacation;
            r.description = &v->name;
            firstAndLast(r, m, base);
            // Movements are shown, but no time is counted on a vacation day.
            r.actual = 0;
        } else if (const Permission* p = permissionOn(e, d)) {
            // A permission day with movements is marked Note instead of Permission.
            r.status = m.empty() ? Status::Permission : Status::Note;
            r.description = &p->description;
            firstAndLast(r, m, base);
            r.actual = 0;
        } else if (!e.schedule) {
            firstAndLast(r, m, base);
            if (m.size() == 1 && d < cal.today())
                r.status = Status::Incomplete;
            // Without a schedule, the total is just the time between the first and last movements.
            r.total = r.actual;
        } else {
            workingDay(e, s, cal, today, m, base, hi, r);
        }
        out.push_back(r);
    }
}

} // namespace att::attendance
