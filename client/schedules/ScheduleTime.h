#pragma once
// Time arithmetic of the schedule dialog: a time text in seconds, and the
// working time of a day from the start and end times of its four periods.
// Pure functions; the dialog TWorkDate calls them on every change.
#include <QString>
#include <QStringList>

namespace ScheduleTime {

// Seconds of a time text read by position (hours, minutes, seconds as in
// "HH:MM:SS"). An empty text, "---" or "--" means "99:00:00", and so does a
// text that reads as zero: a period never ends at an unset time.
qint64 TMSPAN(const QString& text);

// The working time of the four periods given as the sixteen time texts of a
// day in field order (start, end, allowed delay, allowed early exit of each
// period). A start or end of "00:00:00" is midnight at 24:00:00, a period
// whose end comes before its start runs past midnight, and the allowances
// do not count. The text has hours of at least two digits, then minutes
// and seconds: "08:00:00", "92:00:00".
QString allTime(const QStringList& sixteen);

// A stored schedule value when it is a 24-hour time "HH:MM:SS"; otherwise
// (empty, a word, "24:00:00") the empty value of a time field, "00:00:00".
QString shownTime(const QString& stored);

} // namespace ScheduleTime
