/*
 * Converts the status-bar time text to and from seconds. nextSecond counts on one second modulo a
 * day, and needsServerTime picks the texts at which the clock asks the service instead of
 * counting.
 */
#include "client/app/TMainClock.h"

namespace MainClock {

QString SecToTime(qint64 seconds)
{
    const qint64 n = seconds < 0 ? -seconds : seconds;
    const qint64 hours = n / 3600;
    // Total minutes less the whole hours, so 3725 gives 62 - 60 = 2; hours are not capped at 24.
    const qint64 minutes = n / 60 - hours * 60;
    const qint64 secs = n % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

static qint64 pairAt(const QString &text, int pos)
{
    bool ok = false;
    const int v = text.mid(pos, 2).toInt(&ok, 10);
    // A pair that fails to parse or is negative reads as 0.
    return ok && v >= 0 ? v : 0;
}

qint64 TMSPAN(const QString &text)
{
    const QString t = text.isEmpty() ? QStringLiteral("00:00:00") : text;
    return pairAt(t, 0) * 3600 + pairAt(t, 3) * 60 + pairAt(t, 6);
}

QString nextSecond(const QString &text)
{
    // 86399 + 1 wraps to 0, giving "00:00:00", which needsServerTime then reports.
    return SecToTime((TMSPAN(text) + 1) % 86400);
}

bool needsServerTime(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("---") || text == QLatin1String("00:00:00");
}

} // namespace MainClock
