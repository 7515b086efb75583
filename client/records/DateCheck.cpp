// The "DD/MM/YYYY" date check.
#include "client/records/DateCheck.h"

namespace {
// Latin digits only: a sign, spaces or Arabic-Indic digits are not a date here.
bool readNumber(const QString& s, int* out)
{
    int v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    *out = v;
    return !s.isEmpty();
}
} // namespace

bool IsValidDate(const QString& text)
{
    if (text.size() != 10 || text.at(2) != QLatin1Char('/') || text.at(5) != QLatin1Char('/'))
        return false;
    int day = 0, month = 0, year = 0;
    if (!readNumber(text.mid(6, 4), &year) || !readNumber(text.mid(3, 2), &month) ||
        !readNumber(text.mid(0, 2), &day))
        return false;
    // Year 0000 names no day the service can store.
    if (year < 1 || month < 1 || month > 12)
        return false;
    static const int kLength[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day < 1 || day > kLength[month - 1])
        return false;
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return !(month == 2 && day == 29 && !leap);
}
