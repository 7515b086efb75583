#pragma once
// The main window's server clock: the text conversions of the status-bar
// time panel. The time travels as "HH:MM:SS" (two digits each, hours may
// grow to three digits for durations); the clock adds one second per tick
// and wraps at midnight so that the next tick asks the service again.

#include <QString>

namespace MainClock {

// Seconds -> "HH:MM:SS"; the sign is dropped, each part has at least two
// digits (so 360000 gives "100:00:00").
QString SecToTime(qint64 seconds);

// "HH:MM:SS" -> seconds, reading the text by position: characters 1-2 are
// the hours, 4-5 the minutes, 7-8 the seconds. An empty text counts as
// "00:00:00"; a pair that is not a decimal number counts as 0.
qint64 TMSPAN(const QString &text);

// What the time panel shows one second after `text`: 23:59:59 rolls over
// to "00:00:00".
QString nextSecond(const QString &text);

// True when the clock has to ask the service for the time instead of
// counting: no time yet ("---", or empty) or midnight ("00:00:00").
bool needsServerTime(const QString &text);

} // namespace MainClock
