#pragma once
// Evaluation of attendance days: from an employee's schedule, options and
// movements, the company's public holidays, the employee's vacations and
// permissions and the company settings, the result of every day of a period.
// Pure functions over plain values; the rules are those of
// docs/attendance-rules.md, section by section.

#include "service/attendance/Time.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

namespace att::attendance {

// One working period of a weekday, as entered: start and end times of the
// day, the tolerated delay and early exit (durations).
struct Period {
    Seconds start = 0, end = 0, allowDelay = 0, allowEarly = 0;
    bool used = false;   // start and end differ
};

struct WeekDay {
    std::array<Period, 4> periods{};
    bool dayOff = false;
};

struct Schedule {
    std::array<WeekDay, 7> days{};   // 0 Sunday .. 6 Saturday
    bool endsNextDay = false;        // the group's working day ends on the next day

    // A weekday from the 18 stored values (start, end, delay, early exit of
    // four periods, day-off flag, working time); the working time is
    // recomputed from the periods and the stored one is ignored.
    static WeekDay dayFromTexts(const std::array<std::string, 18>& v);
};

// A period of a concrete day, placed on the day's clock (seconds from the
// day's midnight; an end after midnight is beyond 86400).
struct PlacedPeriod {
    Seconds start = 0, end = 0, allowDelay = 0, allowEarly = 0;
};

// The periods of weekday w in working order (section 2 of the rules).
std::vector<PlacedPeriod> placePeriods(const Schedule& s, int weekday);
// The moment (seconds from the midnight of `day`) at which movements stop
// belonging to the day before and start belonging to `day` (section 3).
Seconds dayCut(const Schedule* s, Day day);

// The latest a leave may be taken after the end of a day's last period when
// that end lies past midnight: later movements are the next day's (section 3).
constexpr Seconds kMaxLeaveAfterEnd = 4 * 3600;

enum class IncompleteChoice { Remind = 0, Complete = 1, Deduct = 2 };

struct Settings {
    IncompleteChoice incomplete = IncompleteChoice::Remind;
    Seconds deductTime = 0;   // P13 hours, for IncompleteChoice::Deduct
};

struct Holiday {
    Day first = 0, last = 0;
    std::string name;
};

struct Vacation {
    Day first = 0;
    int days = 0;
    std::string name;   // vacation type name
};

struct Permission {
    Day day = 0;
    std::string description;
};

struct Employee {
    const Schedule* schedule = nullptr;   // nullptr: no work group
    bool overtime = false;                // P08
    bool overtimeOnHolidays = false;      // P09
    bool delayFromOvertime = false;       // P10
    bool firstInLastOut = false;          // P19
    std::vector<Seconds> movements;       // local date-times, any order
    // The employee's first day (section 8): earlier days without movements
    // are neither due nor absent.
    Day firstDay = std::numeric_limits<Day>::min();
    std::vector<Vacation> vacations;
    std::vector<Permission> permissions;
};

// Status of a day; the number is the code the reports carry ("CODE1" ...).
enum class Status { None = 0, Incomplete = 1, Permission = 2, Note = 3, Vacation = 4,
                    DayOff = 5, Holiday = 6, Absent = 7 };

constexpr Seconds kNoTime = -1;

struct DayResult {
    Day day = 0;
    int weekday = 0;
    std::array<Seconds, 4> in{kNoTime, kNoTime, kNoTime, kNoTime};   // day clock
    std::array<Seconds, 4> out{kNoTime, kNoTime, kNoTime, kNoTime};
    Seconds work = 0;        // working hours due
    Seconds earlyEntry = 0;
    Seconds delay = 0;
    Seconds earlyExit = 0;
    Seconds allowed = 0;     // tolerated delay and early exit
    Seconds additional = 0;
    Seconds total = 0;
    Seconds actual = 0;
    Status status = Status::None;
    bool onHoliday = false;  // falls on a public holiday (worked or not)
    // A single movement on a holiday or day off: the day keeps its own code
    // and is reported and counted as incomplete, like a working day with a
    // missing movement.
    bool missingMovement = false;
    const std::string* description = nullptr;   // holiday, vacation or permission text
};

// The company calendar of one report period: public holidays by day, and
// the moment the report is made at (which days are not over yet).
class Calendar {
public:
    // Made at the start of `today`: only the date is known.
    Calendar(Day from, Day to, Day today, const std::vector<Holiday>& holidays);
    // Made at the local date-time `now`; today is now's date.
    static Calendar at(Day from, Day to, Seconds now, const std::vector<Holiday>& holidays);
    Day from() const { return from_; }
    Day to() const { return to_; }
    Day today() const { return today_; }
    Seconds now() const { return now_; }
    // A day is over once it is before today and its last period, ending at
    // `lastEnd` on the day's clock, has ended by now (section 7).
    bool isOver(Day d, Seconds lastEnd) const { return d < today_ && d * kDay + lastEnd <= now_; }
    const Holiday* holidayOn(Day d) const;

private:
    Day from_, to_, today_;
    Seconds now_;
    std::vector<const Holiday*> byDay_;
};

// A day is incomplete: CODE1, or a free day with a single movement.
inline bool isIncomplete(const DayResult& r) { return r.status == Status::Incomplete || r.missingMovement; }

// Minimum distance between two kept movements; a movement closer than this
// to the previous kept one is a repeat of it.
constexpr Seconds kRepeatWindow = 60;

// Sorts the movements and removes repeats (section 4).
void normaliseMovements(std::vector<Seconds>& m);

// Results of the days of the calendar's period for one employee, appended to
// out in date order; days after today are not evaluated. The employee's
// movements must be normalised and must include the day before the period
// (repeats) and the day after it (a night shift's leave).
void evaluateEmployee(const Employee& e, const Settings& s, const Calendar& cal,
                      std::vector<DayResult>& out);

} // namespace att::attendance
