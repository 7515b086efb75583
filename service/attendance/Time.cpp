/*
 * Converts between day numbers and civil dates, derives weekdays, and reads and writes the
 * fixed-width date, clock, date-time and duration texts. The date conversions work on a year that
 * starts in March, grouped into 400-year eras, so the leap day is the last day of a year. The
 * readers validate every field through digits before converting. The writers build their two-digit
 * fields with append2, and isoDate goes back through civilFromDays.
 */
#include "service/attendance/Time.h"

namespace att::attendance {

Day daysFromCivil(int y, int m, int d)
{
    // January and February count as months 11 and 12 of the previous year; e.g. 2024-02-29 is
    // computed in year 2023, as its last day.
    y -= m <= 2;
    // Floor division, so negative years fall into the era below rather than toward zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: March 1 gives (0 + 2) / 5 + 0 = 0, and January 1 gives (1530 +
    // 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(Day z, int& y, int& m, int& d)
{
    z += 719468;
    // Same floor division for negative day numbers; an era is 146097 days.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Year of the era, taking off the leap days gained every 4 years and restored every 100 and
    // 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index counted from March (0) up to February (11); the lines below map it back to 1..12
    // and move January and February into the next year.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Adding 7 keeps negative remainders in range: day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
int weekdayOf(Day day)
{
    // 1970-01-01 was a Thursday (4).
    return static_cast<int>(((day % 7) + 7 + 4) % 7);
}

bool validCivil(int y, int m, int d)
{
    static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years are held to 1..9999, which is what the four digits of isoDate can show.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= len[m - 1] + (m == 2 && leap ? 1 : 0);
}

// Reads exactly n ASCII digits with no sign or spaces; out is left untouched on failure.
static bool digits(std::string_view t, size_t pos, size_t n, int& out)
{
    if (pos + n > t.size())
        return false;
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        v = v * 10 + (t[i] - '0');
    }
    out = v;
    return true;
}

bool parseIsoDate(std::string_view t, Day& day)
{
    int y, m, d;
    // Length and separators are checked first, so "2024-02-30" passes the digit reads and only
    // fails validCivil.
    if (t.size() != 10 || t[4] != '-' || t[7] != '-' || !digits(t, 0, 4, y) || !digits(t, 5, 2, m)
        || !digits(t, 8, 2, d) || !validCivil(y, m, d))
        return false;
    day = daysFromCivil(y, m, d);
    return true;
}

// Writes only the last two digits of v.
static void append2(std::string& out, int64_t v)
{
    out.push_back(static_cast<char>('0' + (v / 10) % 10));
    out.push_back(static_cast<char>('0' + v % 10));
}

std::string isoDate(Day day)
{
    int y, m, d;
    civilFromDays(day, y, m, d);
    std::string s;
    s.reserve(10);
    // The year is written as two pairs: 2024 gives "20" and then "24".
    append2(s, y / 100);
    append2(s, y % 100);
    s.push_back('-');
    append2(s, m);
    s.push_back('-');
    append2(s, d);
    return s;
}

bool parseClock(std::string_view t, Seconds& secs)
{
    // A blank schedule field reads as zero, not as an error.
    if (t.empty()) {
        secs = 0;
        return true;
    }
    int h, m, s = 0;
    if (t.size() != 5 && t.size() != 8)
        return false;
    if (!digits(t, 0, 2, h) || t[2] != ':' || !digits(t, 3, 2, m))
        return false;
    if (t.size() == 8 && (t[5] != ':' || !digits(t, 6, 2, s)))
        return false;
    // Hour 24 is accepted only as exactly 24:00 or 24:00:00 (86400), so a period can end at
    // midnight; "24:00:01" is rejected.
    if (h > 24 || m > 59 || s > 59 || (h == 24 && (m || s)))
        return false;
    secs = h * 3600 + m * 60 + s;
    return true;
}

Seconds clockOrZero(std::string_view text)
{
    Seconds s = 0;
    return parseClock(text, s) ? s : 0;
}

bool parseDateTime(std::string_view t, Seconds& at)
{
    if (t.size() < 16 || (t[10] != ' ' && t[10] != 'T'))
        return false;
    Day day;
    Seconds clock;
    // Text after the date must be a whole clock of 5 or 8 characters, and 24:00 is refused here
    // because a date-time must lie inside its day.
    if (!parseIsoDate(t.substr(0, 10), day) || !parseClock(t.substr(11), clock) || clock >= kDay)
        return false;
    at = day * kDay + clock;
    return true;
}

std::string formatDateTime(Seconds at)
{
    // Floor division: at = -1 gives day -1, clock 86399, "23:59:59".
    Day day = at >= 0 ? at / kDay : (at - kDay + 1) / kDay;
    std::string s = isoDate(day);
    s.push_back(' ');
    appendClock(s, at - day * kDay);
    return s;
}

void appendDuration(std::string& out, Seconds s)
{
    if (s < 0)
        s = 0;
    const int64_t h = s / 3600;
    // Below 100 hours two digits are kept: 5 hours gives "05".
    if (h >= 100)
        out += std::to_string(h);
    else
        append2(out, h);
    out.push_back(':');
    append2(out, (s / 60) % 60);
    out.push_back(':');
    append2(out, s % 60);
}

std::string formatDuration(Seconds s)
{
    std::string out;
    appendDuration(out, s);
    return out;
}

void appendClock(std::string& out, Seconds s)
{
    // Negative times wrap: -60 becomes 86340, "23:59:00".
    s %= kDay;
    if (s < 0)
        s += kDay;
    append2(out, s / 3600);
    out.push_back(':');
    append2(out, (s / 60) % 60);
    out.push_back(':');
    append2(out, s % 60);
}

} // namespace att::attendance
