#pragma once
// Calendar and clock arithmetic of the attendance rules.
//
// Dates are day numbers (days since 1970-01-01, proleptic Gregorian).
// Times are whole seconds. A local date-time is "day * 86400 + seconds of the
// day" on the same scale, with no time zone and no daylight saving shift:
// devices and the clerk both speak local wall-clock time.

#include <cstdint>
#include <string>
#include <string_view>

namespace att::attendance {

using Seconds = int64_t;
using Day = int64_t;

constexpr Seconds kDay = 86400;

Day daysFromCivil(int y, int m, int d);
void civilFromDays(Day z, int& y, int& m, int& d);
// 0 Sunday .. 6 Saturday.
int weekdayOf(Day day);
bool validCivil(int y, int m, int d);

// "YYYY-MM-DD", strictly (a real calendar date, four-digit year).
bool parseIsoDate(std::string_view text, Day& day);
std::string isoDate(Day day);

// A time of day "HH:MM:SS" or "HH:MM" (hours 0..24). Empty text reads as 0.
bool parseClock(std::string_view text, Seconds& secs);
// Lenient reading of a stored schedule value: unreadable text is 0.
Seconds clockOrZero(std::string_view text);

// "YYYY-MM-DD HH:MM:SS" (also "T" as separator, seconds optional).
bool parseDateTime(std::string_view text, Seconds& at);
std::string formatDateTime(Seconds at);

// A duration as hours (two digits at least, more when needed), minutes and
// seconds: 0 -> "00:00:00", 443045 -> "123:04:05". Negative values print as 0.
std::string formatDuration(Seconds s);
// Appends the same text to out without a temporary string.
void appendDuration(std::string& out, Seconds s);
// A clock time of day (taken modulo 24 hours): 93600 -> "02:00:00".
void appendClock(std::string& out, Seconds s);

} // namespace att::attendance
