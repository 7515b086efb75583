#include "client/schedules/ScheduleTime.h"

#include "client/app/TMainClock.h"

#include <QTime>

namespace ScheduleTime {

static const QString kMidnight = QStringLiteral("00:00:00");

qint64 TMSPAN(const QString& text)
{
    static const qint64 kUnset = 99 * 3600;
    if (text.isEmpty() || text == QLatin1String("---") || text == QLatin1String("--"))
        return kUnset;
    // The clock's reading by position; only the meaning of zero differs.
    const qint64 s = MainClock::TMSPAN(text);
    return s == 0 ? kUnset : s;
}

// Hours, minutes and seconds of a time text, each read by position.
struct Parts {
    qint64 h, m, s;
};

static Parts partsOf(const QString& t)
{
    const qint64 all = MainClock::TMSPAN(t);
    return {all / 3600, all / 60 % 60, all % 60};
}

static QString twoDigits(qint64 v)
{
    const QString s = QString::number(v);
    return s.size() == 1 ? QLatin1Char('0') + s : s;
}

QString allTime(const QStringList& sixteen)
{
    qint64 hours = 0, minutes = 0, seconds = 0;
    for (int p = 0; p < 4; ++p) {
        QString start = sixteen.value(p * 4), end = sixteen.value(p * 4 + 1);
        if (start == kMidnight)
            start = QStringLiteral("24:00:00");
        if (end == kMidnight)
            end = QStringLiteral("24:00:00");
        const Parts a = partsOf(start), b = partsOf(end);
        hours += b.h - a.h;
        minutes += b.m - a.m;
        seconds += b.s - a.s;
        if (TMSPAN(end) < TMSPAN(start))
            hours += 24;
    }
    // Field-by-field differences may be negative: carry (division truncates
    // toward zero, so a negative part keeps its sign), borrow, carry again.
    auto carry = [&] {
        qint64 c = seconds / 60;
        seconds -= 60 * c;
        minutes += c;
        c = minutes / 60;
        minutes -= 60 * c;
        hours += c;
    };
    carry();
    if (seconds < 0) {
        minutes -= 1;
        seconds += 60;
    }
    if (minutes < 0) {
        hours -= 1;
        minutes += 60;
    }
    carry();
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
}

QString shownTime(const QString& stored)
{
    if (stored.size() == 8 && QTime::fromString(stored, QStringLiteral("HH:mm:ss")).isValid())
        return stored;
    return kMidnight;
}

} // namespace ScheduleTime
