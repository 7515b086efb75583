#pragma once
// The printed values of the daily-type reports: weekday names, status texts
// for the codes the service puts into the total column, and the columns of
// the result grid.
#include <QString>

namespace DailyValues {

// Weekday name for the weekday number text "0" (Sunday) .. "6" (Saturday);
// any other text gives an empty name.
QString DayAr(const QString& number);
QString DayEn(const QString& number);
QString Day(const QString& number, bool arabic);

// The value cells of the day-row templates (daily and detailed reports):
// they print on white whatever an earlier row printed.
bool isWhiteCell(const QString& name);

// `text` between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE, so a name
// of the other reading direction keeps the parentheses around it in place.
QString isolated(const QString& text);

// Which settings colour a status text is printed in.
enum class StatusColour { Black, Incomplete, Permission, Vacation, Holiday, Absence };

// Runs the seven status rules over the total text in order, each seeing the
// text as the earlier ones left it. `colour` is Black unless a rule matched
// (the last matching rule decides). Returns the text to print; the detail
// is isolated (see isolated()).
QString applyStatusRules(const QString& total, const QString& detail, bool arabic, StatusColour* colour);

// The settings caption of a status colour ("" for black).
QString colourCaption(StatusColour c);

// Grid sub-items (Part of the reply each one holds).
enum Cell {
    Actual = 0, Total = 1, Additional = 2, Allowed = 3, EarlyExit = 4, Delay = 5, EarlyEntry = 6,
    WorkingHours = 7, Leave2 = 12, Attend2 = 13, Leave1 = 14, Attend1 = 15, Date = 16, WeekDay = 17,
    Description = 18, Job = 19, EmpNo = 20, NameAr = 21, NameEn = 22, CellCount = 23
};
// Reply field of grid sub-item n ("P02" for 0 ... "P21" for 22).
QString replyField(int cell);
// Caption of the grid column of sub-item n.
QString gridCaption(int cell);

} // namespace DailyValues
