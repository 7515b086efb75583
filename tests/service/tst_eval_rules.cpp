// The worked examples of docs/attendance-rules.md, one row each.
#include "service/attendance/Evaluation.h"

#include <QtTest>

#include <map>

using namespace att::attendance;

namespace {

// Turns ISO text into a Day. A typo in the table calls qFatal and aborts the whole run, because a
// bad fixture is not a result of the code under test.
Day date(const char* iso)
{
    Day d = 0;
    if (!parseIsoDate(iso, d))
        qFatal("bad date %s", iso);
    return d;
}

// Same approach for clock text such as "08:00", turned into Seconds.
Seconds clock(const std::string& t)
{
    Seconds s = 0;
    if (!parseClock(t, s))
        qFatal("bad clock %s", t.c_str());
    return s;
}

// Periods given as "08:00-16:00/00:15/00:10" separated by spaces; every
// weekday the same, Friday off.
Schedule makeSchedule(const std::string& periods, bool endsNextDay)
{
    Schedule s;
    s.endsNextDay = endsNextDay;
    WeekDay wd;
    std::istringstream in(periods);
    std::string one;
    int i = 0;
    while (in >> one) {
        // Each space-separated token fills the next slot of wd.periods, in the order entered.
        Period& p = wd.periods[i++];
        // Fixed offsets: in "08:00-16:00/00:15/00:10" the start is at 0, the end at 6, allowDelay
        // at 12 and allowEarly at 18.
        p.start = clock(one.substr(0, 5));
        p.end = clock(one.substr(6, 5));
        // A bare 11-character token such as "08:00-16:00" sets no allowances, so those fields keep
        // the defaults of Period.
        if (one.size() > 11) {
            p.allowDelay = clock(one.substr(12, 5));
            p.allowEarly = clock(one.substr(18, 5));
        }
        // A period whose start equals its end is left unused, so "08:00-08:00" and "00:00-00:00"
        // both sum to 00:00:00 in workingHours.
        p.used = p.start != p.end;
    }
    // The same WeekDay is copied to all seven days. Index 5 is Friday because weekdayOf gives 4
    // for Thursday 2024-02-29 in timeTexts, which places Sunday at 0.
    for (int w = 0; w < 7; ++w)
        s.days[w] = wd;
    s.days[5].dayOff = true;   // Friday
    return s;
}

// Built once on first call and kept in a static, so the pointers that days() stores in
// Employee::schedule stay valid for the whole run.
const std::map<std::string, Schedule>& groups()
{
    static const std::map<std::string, Schedule> g = {
        {"day", makeSchedule("08:00-16:00/00:15/00:10", false)},
        {"split", makeSchedule("08:00-12:00/00:10/00:10 13:00-17:00/00:10/00:10", false)},
        {"night", makeSchedule("22:00-06:00/00:15/00:10", false)},
        {"ordered", makeSchedule("18:00-23:00 00:00-04:00", true)},
        {"evening", makeSchedule("16:00-00:00", true)},
    };
    return g;
}

// Renders one DayResult member as text in the same form the expect strings use. Durations go
// through formatDuration, status becomes its integer, and booleans become "0" or "1".
std::string field(const DayResult& r, const std::string& key)
{
    auto clockOf = [](Seconds s) {
        // kNoTime is shown as "-", so rows can state that a movement is absent (out1=-).
        if (s == kNoTime)
            return std::string("-");
        std::string o;
        appendClock(o, s);
        return o;
    };
    if (key == "status") return std::to_string(static_cast<int>(r.status));
    if (key == "work") return formatDuration(r.work);
    if (key == "entry") return formatDuration(r.earlyEntry);
    if (key == "delay") return formatDuration(r.delay);
    if (key == "exit") return formatDuration(r.earlyExit);
    if (key == "allowed") return formatDuration(r.allowed);
    if (key == "add") return formatDuration(r.additional);
    if (key == "total") return formatDuration(r.total);
    if (key == "actual") return formatDuration(r.actual);
    if (key == "desc") return r.description ? *r.description : std::string();
    if (key == "holiday") return r.onHoliday ? "1" : "0";
    if (key == "flag") return r.missingMovement ? "1" : "0";
    // key[2] - '1' maps "in1" to index 0 and "in2" to index 1; "outN" works the same way through
    // key[3].
    if (key.size() == 3 && (key.rfind("in", 0) == 0))
        return clockOf(r.in[key[2] - '1']);
    if (key.size() == 4 && (key.rfind("out", 0) == 0))
        return clockOf(r.out[key[3] - '1']);
    // An unknown key aborts the run, so a misspelt key in an expect string cannot pass silently.
    qFatal("unknown key %s", key.c_str());
}

} // namespace

class TestEvalRules : public QObject {
    Q_OBJECT
private slots:
    void days_data();
    void days();
    void workingHours_data();
    void workingHours();
    void cut_data();
    void cut();
    void dayOverAtNow();
    void repeatsAndOrder();
    void timeTexts();
};

// Status codes as the row names use them: 1 a missing movement, 2 a permission, 3 a permission
// with movements, 4 a vacation, 5 a day off, 6 a holiday, 7 absent, and 0 for none of these (a day
// not yet over, before the first day, or with no work group).
void TestEvalRules::days_data()
{
    QTest::addColumn<QString>("group");      // key of groups(), or "none"
    QTest::addColumn<QString>("options");    // P08 P09 P10 P19, first=YYYY-MM-DD (first day)
    QTest::addColumn<int>("choice");         // P14
    QTest::addColumn<int>("deductHours");    // P13
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("moves");      // "YYYY-MM-DD HH:MM[:SS]" separated by ","
    QTest::addColumn<QString>("expect");     // key=value; figures not named must be 0; "no row"

    // 2026-03-01 is a Sunday; 2026-03-06 a Friday (day off); National Day on
    // Tuesday 2026-03-10; vacation "Annual" from Monday 2026-03-09 for 3 days;
    // permission "Doctor" on Monday 2026-03-16; the report is made on
    // Thursday 2026-03-19 at 03:00.
    QTest::newRow("E1 on time") << "day" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00,2026-03-01 16:00"
        << "work=08:00:00 actual=08:00:00 total=08:00:00 in1=08:00:00 out1=16:00:00";
    // The 10 minutes late fall within the 15-minute allowance, so they are reported as allowed:
    // actual is 07:50 while total stays 08:00.
    QTest::newRow("E2 delay within allowance") << "day" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:10,2026-03-01 16:00"
        << "work=08:00:00 allowed=00:10:00 actual=07:50:00 total=08:00:00";
    // 20 minutes exceed the 15-minute allowance, so the whole 20 minutes count as delay and total
    // drops to 07:40.
    QTest::newRow("E3 delay beyond allowance counts in full") << "day" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:20,2026-03-01 16:00"
        << "work=08:00:00 delay=00:20:00 actual=07:40:00 total=07:40:00";
    QTest::newRow("E4 early exit within allowance") << "day" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00,2026-03-01 15:55"
        << "work=08:00:00 allowed=00:05:00 actual=07:55:00 total=08:00:00";
    QTest::newRow("E5 early exit beyond allowance") << "day" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00,2026-03-01 15:30"
        << "work=08:00:00 exit=00:30:00 actual=07:30:00 total=07:30:00";
    // Arriving at 07:30 and leaving at 17:00 gives actual 09:30. The 30 minutes before 08:00 are
    // early entry and the hour after 16:00 is additional; total is 08:00 + 01:00, so early entry
    // does not add to it.
    QTest::newRow("E6 early entry and additional") << "day" << "P08" << 0 << 0 << "2026-03-01"
        << "2026-03-01 07:30,2026-03-01 17:00"
        << "work=08:00:00 entry=00:30:00 add=01:00:00 actual=09:30:00 total=09:00:00";
    QTest::newRow("E7 no additional without P08") << "day" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00,2026-03-01 17:00"
        << "work=08:00:00 actual=09:00:00 total=08:00:00";
    // With P10, the 30-minute delay is taken from the 60 minutes of additional time. Delay becomes
    // 0 and 00:30 of additional remains.
    QTest::newRow("E8 delay paid from additional") << "day" << "P08 P10" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:30,2026-03-01 17:00"
        << "work=08:00:00 add=00:30:00 actual=08:30:00 total=08:30:00";
    QTest::newRow("E9 delay kept without P10") << "day" << "P08" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:30,2026-03-01 17:00"
        << "work=08:00:00 delay=00:30:00 add=01:00:00 actual=08:30:00 total=08:30:00";
    // Punches 20 s and 45 s after a kept one are dropped by normaliseMovements, leaving just 08:00
    // and 16:00.
    QTest::newRow("E10 repeats ignored") << "day" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00:00,2026-03-01 08:00:20,2026-03-01 16:00:00,2026-03-01 16:00:45"
        << "work=08:00:00 actual=08:00:00 total=08:00:00 in1=08:00:00 out1=16:00:00";
    QTest::newRow("E11 errand movements ignored") << "day" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00,2026-03-01 10:00,2026-03-01 10:15,2026-03-01 16:00"
        << "work=08:00:00 actual=08:00:00 total=08:00:00 in1=08:00:00 out1=16:00:00";
    QTest::newRow("E12 split shift") << "split" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00,2026-03-01 12:00,2026-03-01 13:00,2026-03-01 17:00"
        << "work=08:00:00 actual=08:00:00 total=08:00:00 in1=08:00:00 out1=12:00:00 in2=13:00:00 out2=17:00:00";
    QTest::newRow("E13 split shift late from break") << "split" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00,2026-03-01 12:00,2026-03-01 13:30,2026-03-01 17:00"
        << "work=08:00:00 delay=00:30:00 actual=07:30:00 total=07:30:00";
    QTest::newRow("E14 second period missed") << "split" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00,2026-03-01 12:00"
        << "work=08:00:00 exit=04:00:00 actual=04:00:00 total=04:00:00 in2=- out2=-";
    QTest::newRow("E15 first period missed") << "split" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 13:00,2026-03-01 17:00"
        << "work=08:00:00 delay=04:00:00 actual=04:00:00 total=04:00:00 in1=- in2=13:00:00";
    QTest::newRow("E16 night shift crossing midnight") << "night" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 22:00,2026-03-02 06:00"
        << "work=08:00:00 actual=08:00:00 total=08:00:00 in1=22:00:00 out1=06:00:00";
    // Evaluated for 2026-03-02, the 06:00 punch belongs to the night shift of 2026-03-01, so
    // 2026-03-02 has no movements and is absent.
    QTest::newRow("E16 the morning punch is not the next day's") << "night" << "" << 0 << 0 << "2026-03-02"
        << "2026-03-01 22:00,2026-03-02 06:00"
        << "status=7 work=08:00:00";
    QTest::newRow("E16a night shift before a day off: a stray punch is not its leave") << "night" << "P08" << 0 << 0
        << "2026-03-05" << "2026-03-05 22:00,2026-03-06 06:00,2026-03-06 14:59"
        << "work=08:00:00 actual=08:00:00 total=08:00:00 in1=22:00:00 out1=06:00:00";
    QTest::newRow("E16a the stray punch is the day off's own") << "night" << "P08" << 0 << 0
        << "2026-03-06" << "2026-03-05 22:00,2026-03-06 06:00,2026-03-06 14:59"
        << "status=5 in1=14:59:00 flag=1";
    // The leave at 09:59 is 3 h 59 min after the 06:00 end, which is inside the four-hour window.
    // It counts as the leave and becomes additional time.
    QTest::newRow("E16b leave within four hours of the end") << "night" << "P08" << 0 << 0 << "2026-03-05"
        << "2026-03-05 22:00,2026-03-06 09:59"
        << "work=08:00:00 add=03:59:00 actual=11:59:00 total=11:59:00 in1=22:00:00 out1=09:59:00";
    // Exactly four hours after 06:00 is the 10:00 cut that cut_data expects for a night shift, so
    // the punch goes to the next day and this shift lacks its leave.
    QTest::newRow("E16c a punch four hours after the end is the next day's") << "night" << "P08" << 0 << 0
        << "2026-03-05" << "2026-03-05 22:00,2026-03-06 10:00"
        << "status=1 work=08:00:00 in1=22:00:00 out1=-";
    QTest::newRow("E16c on an ordinary night") << "night" << "P08" << 0 << 0 << "2026-03-02"
        << "2026-03-02 22:00,2026-03-03 10:00"
        << "status=1 work=08:00:00 in1=22:00:00 out1=-";
    QTest::newRow("E17 night shift early entry and additional") << "night" << "P08" << 0 << 0 << "2026-03-01"
        << "2026-03-01 21:50,2026-03-02 06:30"
        << "work=08:00:00 entry=00:10:00 add=00:30:00 actual=08:40:00 total=08:30:00";
    QTest::newRow("E18 periods in entered order") << "ordered" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 18:00,2026-03-01 23:00,2026-03-02 00:00,2026-03-02 04:00"
        << "work=09:00:00 actual=09:00:00 total=09:00:00 in2=00:00:00 out2=04:00:00";
    QTest::newRow("E19 leave after midnight with the flag") << "evening" << "P08" << 0 << 0 << "2026-03-01"
        << "2026-03-01 16:00,2026-03-02 01:30"
        << "work=08:00:00 add=01:30:00 actual=09:30:00 total=09:30:00 out1=01:30:00";
    // The 12:40 punch is taken as the entry of the second period rather than the leave of the
    // first, so both periods are left incomplete.
    QTest::newRow("E20 past the break border") << "split" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00,2026-03-01 12:40"
        << "status=1 work=08:00:00 in1=08:00:00 out1=- in2=12:40:00 out2=-";
    QTest::newRow("E21 P19 one span, allowance") << "split" << "P19" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:05,2026-03-01 17:00"
        << "work=08:00:00 allowed=00:05:00 actual=08:55:00 total=08:00:00 in1=08:05:00 out1=17:00:00";
    // P19 treats the split shift as one span from 08:00 to 17:00. Arriving at 08:30 and leaving at
    // 16:00 gives actual 07:30, and total 08:00 − 00:30 − 01:00 = 06:30.
    QTest::newRow("E22 P19 delay and early exit") << "split" << "P19" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:30,2026-03-01 16:00"
        << "work=08:00:00 delay=00:30:00 exit=01:00:00 actual=07:30:00 total=06:30:00";
    QTest::newRow("E22a came after the period ended: additional is the time present") << "day" << "P08" << 0 << 0
        << "2026-03-01" << "2026-03-01 16:30,2026-03-01 17:00"
        << "work=08:00:00 delay=08:00:00 add=00:30:00 actual=00:30:00 total=00:30:00 in1=16:30:00 out1=17:00:00";
    QTest::newRow("E22b left before the period began: early exit capped, early entry the time present") << "day"
        << "P08" << 0 << 0 << "2026-03-01" << "2026-03-01 06:00,2026-03-01 07:00"
        << "work=08:00:00 entry=01:00:00 exit=08:00:00 actual=01:00:00 in1=06:00:00 out1=07:00:00";
    QTest::newRow("E23 missing leave, choice 0") << "day" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 08:00"
        << "status=1 work=08:00:00 in1=08:00:00 out1=-";
    // Choice 1 fills the missing leave with the period end, 16:00. With choice 2 and deductHours
    // 2, the next rows fill 16:00 − 2 h = 14:00 for a missing leave and 08:00 + 2 h = 10:00 for a
    // missing entry, each counted as early exit or delay.
    QTest::newRow("E24 missing leave, choice 1") << "day" << "" << 1 << 0 << "2026-03-01"
        << "2026-03-01 08:00"
        << "work=08:00:00 actual=08:00:00 total=08:00:00 out1=16:00:00";
    QTest::newRow("E25 missing leave, choice 2") << "day" << "" << 2 << 2 << "2026-03-01"
        << "2026-03-01 08:00"
        << "work=08:00:00 exit=02:00:00 actual=06:00:00 total=06:00:00 out1=14:00:00";
    QTest::newRow("E26 missing attendance, choice 2") << "day" << "" << 2 << 2 << "2026-03-01"
        << "2026-03-01 16:00"
        << "work=08:00:00 delay=02:00:00 actual=06:00:00 total=06:00:00 in1=10:00:00";
    QTest::newRow("E27 missing attendance, choice 1") << "day" << "P08" << 1 << 0 << "2026-03-01"
        << "2026-03-01 16:30"
        << "work=08:00:00 add=00:30:00 actual=08:30:00 total=08:30:00 in1=08:00:00";
    QTest::newRow("E28 night shift missing leave") << "night" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 22:00"
        << "status=1 work=08:00:00 in1=22:00:00";
    // The report time is 2026-03-19 03:00, so that date is today. It is never over, and an
    // incomplete day gets status 0 instead of 1, even with choice 1.
    QTest::newRow("E28a today is not incomplete") << "day" << "" << 1 << 0 << "2026-03-19"
        << "2026-03-19 08:00" << "status=0 work=08:00:00 in1=08:00:00 out1=-";
    QTest::newRow("E28b split shift today, afternoon not begun") << "split" << "" << 0 << 0 << "2026-03-19"
        << "2026-03-19 08:00,2026-03-19 12:00"
        << "status=0 work=08:00:00 in1=08:00:00 out1=12:00:00 in2=- out2=-";
    QTest::newRow("E28b split shift today, both periods worked") << "split" << "" << 0 << 0 << "2026-03-19"
        << "2026-03-19 08:00,2026-03-19 12:00,2026-03-19 13:30,2026-03-19 17:00"
        << "work=08:00:00 delay=00:30:00 actual=07:30:00 total=07:30:00";
    // The night shift of 2026-03-18 ends at 06:00 on 2026-03-19, which is after the 03:00 report
    // time, so it is still running and neither incomplete nor absent.
    QTest::newRow("E28c night shift of yesterday still running") << "night" << "" << 0 << 0 << "2026-03-18"
        << "2026-03-18 22:00" << "status=0 work=08:00:00 in1=22:00:00 out1=-";
    QTest::newRow("E28c still running: leave not filled") << "night" << "" << 1 << 0 << "2026-03-18"
        << "2026-03-18 22:00" << "status=0 work=08:00:00 in1=22:00:00 out1=-";
    QTest::newRow("E28c still running: not absent") << "night" << "" << 0 << 0 << "2026-03-18" << ""
        << "status=0 work=08:00:00";
    QTest::newRow("E28c night shift that ended yesterday") << "night" << "" << 0 << 0 << "2026-03-17"
        << "2026-03-17 22:00" << "status=1 work=08:00:00 in1=22:00:00";
    QTest::newRow("E28a no work group, today") << "none" << "" << 0 << 0 << "2026-03-19"
        << "2026-03-19 08:00" << "status=0 in1=08:00:00";
    QTest::newRow("E29 absent") << "day" << "" << 0 << 0 << "2026-03-02" << ""
        << "status=7 work=08:00:00";
    // Days after today yield no result at all, even when they have movements.
    QTest::newRow("E30 a later day has no row") << "day" << "" << 0 << 0 << "2026-03-23" << ""
        << "no row";
    QTest::newRow("E30 not even with movements") << "day" << "" << 0 << 0 << "2026-03-20"
        << "2026-03-20 08:00,2026-03-20 16:00" << "no row";
    QTest::newRow("E30 today is not over") << "day" << "" << 0 << 0 << "2026-03-19" << ""
        << "status=0 work=08:00:00";
    QTest::newRow("E29 the day before today") << "day" << "" << 0 << 0 << "2026-03-18" << ""
        << "status=7 work=08:00:00";
    // Before firstDay, a day with no movements is neither absent nor marked as a holiday, but
    // movements on it are still evaluated.
    QTest::newRow("E29a before the first day") << "day" << "first=2026-03-03" << 0 << 0 << "2026-03-02" << ""
        << "status=0";
    QTest::newRow("E29a a holiday before the first day") << "day" << "first=2026-03-11" << 0 << 0 << "2026-03-10"
        << "" << "status=0 holiday=0";
    QTest::newRow("E29a the first day itself") << "day" << "first=2026-03-03" << 0 << 0 << "2026-03-03" << ""
        << "status=7 work=08:00:00";
    QTest::newRow("E29a movements before the first day still count") << "day" << "first=2026-03-03" << 0 << 0
        << "2026-03-02" << "2026-03-02 08:00,2026-03-02 16:00"
        << "work=08:00:00 actual=08:00:00 total=08:00:00 in1=08:00:00 out1=16:00:00";
    QTest::newRow("E31 weekly day off") << "day" << "" << 0 << 0 << "2026-03-06" << ""
        << "status=5";
    QTest::newRow("E31a day off, one movement") << "day" << "P08 P09" << 0 << 0 << "2026-03-06"
        << "2026-03-06 09:00" << "status=5 in1=09:00:00 out1=- flag=1";
    QTest::newRow("E32 work on day off, P08 P09") << "day" << "P08 P09" << 0 << 0 << "2026-03-06"
        << "2026-03-06 09:00,2026-03-06 13:00"
        << "actual=04:00:00 add=04:00:00 total=04:00:00 in1=09:00:00 out1=13:00:00";
    QTest::newRow("E33 work on day off, P08 only") << "day" << "P08" << 0 << 0 << "2026-03-06"
        << "2026-03-06 09:00,2026-03-06 13:00"
        << "actual=04:00:00";
    QTest::newRow("E34 public holiday") << "day" << "" << 0 << 0 << "2026-03-10" << ""
        << "status=6 desc=National Day holiday=1";
    QTest::newRow("E35 work on holiday") << "day" << "P08 P09" << 0 << 0 << "2026-03-10"
        << "2026-03-10 09:00,2026-03-10 12:00"
        << "actual=03:00:00 add=03:00:00 total=03:00:00 desc=National Day holiday=1";
    QTest::newRow("E35a holiday, one movement") << "day" << "P08 P09" << 1 << 0 << "2026-03-10"
        << "2026-03-10 09:00" << "status=6 desc=National Day holiday=1 in1=09:00:00 flag=1";
    QTest::newRow("E35a no work group, holiday, one movement") << "none" << "" << 0 << 0 << "2026-03-10"
        << "2026-03-10 09:00" << "status=6 desc=National Day holiday=1 in1=09:00:00 flag=1";
    QTest::newRow("E36 vacation before holiday") << "day" << "" << 0 << 0 << "2026-03-09" << ""
        << "status=4 desc=Annual";
    // Inside the vacation, the holiday wins: status 6 with the holiday's description.
    QTest::newRow("E36 holiday inside vacation") << "day" << "" << 0 << 0 << "2026-03-10" << ""
        << "status=6 desc=National Day holiday=1";
    QTest::newRow("E36 vacation after holiday") << "day" << "" << 0 << 0 << "2026-03-11" << ""
        << "status=4 desc=Annual";
    QTest::newRow("E37 vacation day with movements") << "day" << "" << 0 << 0 << "2026-03-11"
        << "2026-03-11 08:00,2026-03-11 16:00"
        << "status=4 desc=Annual in1=08:00:00 out1=16:00:00";
    QTest::newRow("E38 permission day") << "day" << "" << 0 << 0 << "2026-03-16" << ""
        << "status=2 desc=Doctor";
    QTest::newRow("E39 permission note") << "day" << "" << 0 << 0 << "2026-03-16"
        << "2026-03-16 10:00,2026-03-16 16:00"
        << "status=3 desc=Doctor in1=10:00:00 out1=16:00:00";
    // Without a work group, the first and last punches make one span and the 13:00 punch is
    // ignored: 09:12 to 17:40 is 08:28.
    QTest::newRow("E40 no work group") << "none" << "" << 0 << 0 << "2026-03-01"
        << "2026-03-01 09:12,2026-03-01 13:00,2026-03-01 17:40"
        << "actual=08:28:00 total=08:28:00 in1=09:12:00 out1=17:40:00";
    QTest::newRow("E41 no work group, one movement") << "none" << "" << 1 << 0 << "2026-03-01"
        << "2026-03-01 09:12" << "status=1 in1=09:12:00";
    QTest::newRow("E42 no work group, no movement") << "none" << "" << 0 << 0 << "2026-03-01" << ""
        << "status=0";
}

// Each row builds one Employee and Settings, plus a Calendar that covers only the row's day with
// now fixed at 2026-03-19 03:00. It then compares the single DayResult against the row's expect
// string.
void TestEvalRules::days()
{
    QFETCH(QString, group);
    QFETCH(QString, options);
    QFETCH(int, choice);
    QFETCH(int, deductHours);
    QFETCH(QString, day);
    QFETCH(QString, moves);
    QFETCH(QString, expect);

    Employee e;
    // "none" leaves the schedule null, which is the no-work-group case.
    e.schedule = group == "none" ? nullptr : &groups().at(group.toStdString());
    e.overtime = options.contains("P08");
    e.overtimeOnHolidays = options.contains("P09");
    e.delayFromOvertime = options.contains("P10");
    e.firstInLastOut = options.contains("P19");
    // The 10 characters after "first=" are read as the date, e.g. "first=2026-03-03".
    const int first = options.indexOf("first=");
    if (first >= 0)
        e.firstDay = date(options.mid(first + 6, 10).toLatin1().constData());
    for (const QString& m : moves.split(',', Qt::SkipEmptyParts)) {
        std::string t = m.trimmed().toStdString();
        // Rows may omit seconds; appending ":00" turns "YYYY-MM-DD HH:MM" into the full HH:MM:SS
        // form.
        if (t.size() == 16)
            t += ":00";
        Seconds at = 0;
        QVERIFY2(parseDateTime(t, at), t.c_str());
        e.movements.push_back(at);
    }
    // Movements are sorted and near repeats dropped before evaluation, the same way
    // repeatsAndOrder checks.
    normaliseMovements(e.movements);
    // Every row gets the same vacation and permission; only rows whose day falls on those dates
    // are affected.
    e.vacations.push_back({date("2026-03-09"), 3, "Annual"});
    e.permissions.push_back({date("2026-03-16"), "Doctor"});

    Settings s;
    s.incomplete = static_cast<IncompleteChoice>(choice);
    // Hours become seconds, so deductHours 2 gives 7200.
    s.deductTime = deductHours * 3600;
    const std::vector<Holiday> holidays{{date("2026-03-10"), date("2026-03-10"), "National Day"}};
    const Day d = date(day.toLatin1().constData());
    Seconds now = 0;
    QVERIFY(parseDateTime("2026-03-19 03:00:00", now));
    // A Calendar from d to d lets evaluateEmployee produce at most one result.
    const Calendar cal = Calendar::at(d, d, now, holidays);

    std::vector<DayResult> out;
    evaluateEmployee(e, s, cal, out);
    if (expect == "no row") {
        QCOMPARE(out.size(), size_t(0));
        return;
    }
    QCOMPARE(out.size(), size_t(1));
    const DayResult& r = out[0];
    QCOMPARE(r.day, d);
    QCOMPARE(r.weekday, weekdayOf(d));

    // Defaults: any figure the row does not name must be zero and the flag must be 0. Keys such as
    // in1 or desc are checked only when the row names them.
    std::map<std::string, std::string> want = {
        {"status", "0"}, {"work", "00:00:00"}, {"entry", "00:00:00"}, {"delay", "00:00:00"},
        {"exit", "00:00:00"}, {"allowed", "00:00:00"}, {"add", "00:00:00"}, {"total", "00:00:00"},
        {"actual", "00:00:00"}, {"flag", "0"}};
    // Values may hold spaces ("desc=National Day"): a key starts a new pair.
    const QStringList parts = expect.split(' ', Qt::SkipEmptyParts);
    std::string key;
    for (const QString& p : parts) {
        const int eq = p.indexOf('=');
        if (eq > 0) {
            key = p.left(eq).toStdString();
            want[key] = p.mid(eq + 1).toStdString();
        } else {
            // A token without '=' continues the previous value, so "desc=National" followed by
            // "Day" gives "National Day".
            want[key] += " " + p.toStdString();
        }
    }
    for (const auto& [k, v] : want)
        QVERIFY2(field(r, k) == v, (k + ": got " + field(r, k) + ", want " + v).c_str());
}

void TestEvalRules::workingHours_data()
{
    QTest::addColumn<QString>("periods");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("hours");
    QTest::newRow("day") << "08:00-16:00" << false << "08:00:00";
    QTest::newRow("quarter past") << "08:30-17:15" << false << "08:45:00";
    QTest::newRow("crosses midnight") << "22:00-06:00" << false << "08:00:00";
    QTest::newRow("ends at midnight") << "16:00-00:00" << false << "08:00:00";
    QTest::newRow("starts at midnight") << "00:00-08:00" << false << "08:00:00";
    QTest::newRow("start equals end") << "08:00-08:00" << false << "00:00:00";
    QTest::newRow("all zero") << "00:00-00:00" << false << "00:00:00";
    QTest::newRow("split") << "08:00-12:00 13:00-17:30" << false << "08:30:00";
    QTest::newRow("entered out of order") << "13:00-17:00 08:00-12:00" << false << "08:00:00";
    // Overlapping periods are trimmed, so 08:00-12:00 and 11:00-13:00 give 5 h rather than 6 h.
    QTest::newRow("overlap cut") << "08:00-12:00 11:00-13:00" << false << "05:00:00";
    QTest::newRow("night in two periods") << "18:00-23:00 00:00-04:00" << true << "09:00:00";
}

void TestEvalRules::workingHours()
{
    QFETCH(QString, periods);
    QFETCH(bool, flag);
    QFETCH(QString, hours);
    const Schedule s = makeSchedule(periods.toStdString(), flag);
    Seconds sum = 0;
    // Places the periods of weekday 0 (Sunday). The loop sums their lengths and checks that the
    // placed periods come in time order without overlap, which is why "entered out of order" still
    // sums to 08:00:00.
    const auto placed = placePeriods(s, 0);
    for (size_t i = 0; i < placed.size(); ++i) {
        sum += placed[i].end - placed[i].start;
        if (i > 0)
            QVERIFY(placed[i].start >= placed[i - 1].end);
    }
    QCOMPARE(QString::fromStdString(formatDuration(sum)), hours);
    // Friday was marked as a day off in makeSchedule, so it yields no placed periods.
    QVERIFY(placePeriods(s, 5).empty());   // Friday off
}

void TestEvalRules::cut_data()
{
    QTest::addColumn<QString>("periods");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("cut");
    QTest::newRow("day shift: midnight") << "08:00-16:00" << false << "2026-03-03" << "00:00:00";
    QTest::newRow("night shift: four hours after its end") << "22:00-06:00" << false << "2026-03-03" << "10:00:00";
    // The next start is only 6 h after the 08:00 end, so the cut falls half-way between them:
    // 08:00 + 3 h = 11:00.
    QTest::newRow("short break: half-way") << "14:00-08:00" << false << "2026-03-03" << "11:00:00";
    QTest::newRow("evening with flag") << "16:00-00:00" << true << "2026-03-03" << "04:00:00";
    QTest::newRow("evening without flag") << "16:00-00:00" << false << "2026-03-03" << "00:00:00";
    // The cut of a day follows the shift of the day before. 2026-03-06 gets 10:00 from Thursday's
    // night shift, while 2026-03-07 gets midnight because the Friday before it has no shift.
    QTest::newRow("night before day off") << "22:00-06:00" << false << "2026-03-06" << "10:00:00";
    QTest::newRow("night in two periods") << "18:00-23:00 00:00-04:00" << true << "2026-03-03" << "08:00:00";
    QTest::newRow("after day off") << "22:00-06:00" << false << "2026-03-07" << "00:00:00";
}

void TestEvalRules::cut()
{
    QFETCH(QString, periods);
    QFETCH(bool, flag);
    QFETCH(QString, day);
    QFETCH(QString, cut);
    const Schedule s = makeSchedule(periods.toStdString(), flag);
    std::string got;
    appendClock(got, dayCut(&s, date(day.toLatin1().constData())));
    QCOMPARE(QString::fromStdString(got), cut);
    // Without a schedule the cut is always midnight.
    QCOMPARE(dayCut(nullptr, date("2026-03-03")), Seconds(0));
}

// isOver(day, end) reports whether now has reached the day's midnight plus end. For 2026-03-18
// with the 30 h night end, that point is 2026-03-19 06:00.
void TestEvalRules::dayOverAtNow()
{
    auto at = [](const char* t) {
        Seconds s = 0;
        if (!parseDateTime(t, s))
            qFatal("bad date-time %s", t);
        return Calendar::at(date("2026-03-01"), date("2026-03-31"), s, {});
    };
    const Seconds nightEnd = 30 * 3600;   // 22:00-06:00 ends at 06:00 of the next day
    QCOMPARE(at("2026-03-19 05:59:59").today(), date("2026-03-19"));
    QVERIFY(!at("2026-03-19 05:59:59").isOver(date("2026-03-18"), nightEnd));
    QVERIFY(at("2026-03-19 06:00:00").isOver(date("2026-03-18"), nightEnd));
    QVERIFY(at("2026-03-19 00:00:00").isOver(date("2026-03-18"), 16 * 3600));
    QVERIFY(!at("2026-03-19 23:59:59").isOver(date("2026-03-19"), 16 * 3600));   // today is never over
    // Known by date only: the report is made at the start of today.
    const Calendar byDate(date("2026-03-01"), date("2026-03-31"), date("2026-03-19"), {});
    QCOMPARE(byDate.now(), date("2026-03-19") * kDay);
    QVERIFY(!byDate.isOver(date("2026-03-18"), nightEnd));
    QVERIFY(byDate.isOver(date("2026-03-17"), nightEnd));
}

void TestEvalRules::repeatsAndOrder()
{
    // After sorting, 130 and 159 fall within 60 s of 100 and are dropped, while 160 is 60 s after
    // 100 and stays. The duplicate 100 goes too.
    std::vector<Seconds> m{500, 100, 130, 159, 160, 100, 1000};
    normaliseMovements(m);
    QCOMPARE(m, (std::vector<Seconds>{100, 160, 500, 1000}));
}

void TestEvalRules::timeTexts()
{
    QCOMPARE(formatDuration(0), std::string("00:00:00"));
    // Hours do not wrap at 24, and negative durations are shown as zero.
    QCOMPARE(formatDuration(123 * 3600 + 4 * 60 + 5), std::string("123:04:05"));
    QCOMPARE(formatDuration(-5), std::string("00:00:00"));
    Day d;
    QVERIFY(parseIsoDate("2024-02-29", d));
    QCOMPARE(isoDate(d), std::string("2024-02-29"));
    QCOMPARE(weekdayOf(d), 4);   // Thursday
    // 2023 is not a leap year, and single-digit months or other date layouts are refused.
    QVERIFY(!parseIsoDate("2023-02-29", d));
    QVERIFY(!parseIsoDate("2024-13-01", d));
    QVERIFY(!parseIsoDate("2024-1-01", d));
    QVERIFY(!parseIsoDate("01/02/2024", d));
    Seconds t;
    QVERIFY(parseDateTime("2026-03-01 08:00", t));
    QCOMPARE(formatDateTime(t), std::string("2026-03-01 08:00:00"));
    // A 'T' separator is accepted, as is a missing seconds field. 24:00:00 is refused in a
    // date-time, yet clockOrZero reads it as 86400 and returns 0 for text it cannot parse.
    QVERIFY(parseDateTime("2026-03-01T23:59:59", t));
    QVERIFY(!parseDateTime("2026-03-01 24:00:00", t));
    QVERIFY(!parseDateTime("2026-03-01 8:00", t));
    QCOMPARE(clockOrZero("garbage"), Seconds(0));
    QCOMPARE(clockOrZero("24:00:00"), Seconds(86400));
}

QTEST_APPLESS_MAIN(TestEvalRules)
#include "tst_eval_rules.moc"
