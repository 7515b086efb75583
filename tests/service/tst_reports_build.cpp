// Report replies written from evaluated days: which P-field carries what.
#include "service/reports/ReportBuilder.h"

#include <QtTest>

#include <nlohmann/json.hpp>

using namespace att::attendance;
using namespace att::reports;
using nlohmann::json;

namespace {

// The result of parseIsoDate is ignored. Text that does not parse gives Day 0, and the later
// comparisons then fail.
Day date(const char* iso)
{
    Day d = 0;
    parseIsoDate(iso, d);
    return d;
}

// Like date(): Seconds stays 0 when the text does not parse.
Seconds at(const char* text)
{
    Seconds s = 0;
    parseDateTime(text, s);
    return s;
}

// One employee on a split shift (Sunday to Thursday 08:00-12:00 and
// 13:00-17:00) over Sunday 2026-03-01 .. Tuesday 2026-03-03: worked with
// overtime, absent, public holiday.
ReportData sample()
{
    // The report data comes back by value. The employee's schedule pointer points into the
    // Schedule owned by d.schedules.
    ReportData d;
    auto s = std::make_unique<Schedule>();
    // The 18 texts describe one weekday for Schedule::dayFromTexts. Entries 0-7 are the two
    // periods with their 10-minute values, and entry 17 is the day's 8 working hours.
    const std::array<std::string, 18> work{"08:00:00", "12:00:00", "00:10:00", "00:10:00",
                                           "13:00:00", "17:00:00", "00:10:00", "00:10:00",
                                           "", "", "", "", "", "", "", "", "0", "08:00:00"};
    std::array<std::string, 18> off = work;
    // Only entry 16 differs for the off days. It is set on weekday indices 5 and 6, which are the
    // Friday and Saturday that the Sunday-to-Thursday schedule leaves free, with 0 = Sunday as the
    // daily rows show.
    off[16] = "1";
    for (int w = 0; w < 7; ++w)
        s->days[w] = Schedule::dayFromTexts(w >= 5 ? off : work);
    ReportEmployee e;
    e.id = 4;
    e.number = "7";
    e.nameAr = "علي";
    e.nameEn = "Ali \"Abu\" Saleh";
    e.job = "Clerk";
    e.basic = parseAmount("3000");
    e.allowances = parseAmount("500");
    e.loans = parseAmount("100");
    // The raw pointer stays valid after s is moved into d.schedules, because moving a unique_ptr
    // keeps the object's address. It lives as long as the returned ReportData.
    e.eval.schedule = s.get();
    e.eval.overtime = true;
    // Four punches on Sunday give 4h + 4h30 = 8:30 worked against 8:00 due. The 30 minutes after
    // 17:00 are the additional time the tests expect, counted because overtime is on.
    e.eval.movements = {at("2026-03-01 08:00:00"), at("2026-03-01 12:00:00"), at("2026-03-01 13:00:00"),
                        at("2026-03-01 17:30:00")};
    d.schedules.emplace(1, std::move(s));
    d.employees.push_back(std::move(e));
    d.holidays.push_back({date("2026-03-03"), date("2026-03-03"), "Founding Day"});
    // These rates feed the salary figures: absence is deducted at 1x the day value and additional
    // time paid at 2x the hour value.
    d.delayRate = d.absenceRate = 1;
    d.overtimeRate = 2;
    return d;
}

json build(ReportKind kind)
{
    const ReportData d = sample();
    // The period is the three days Sunday to Tuesday. Every report kind in these tests is built
    // from a fresh sample().
    const Calendar cal(date("2026-03-01"), date("2026-03-03"), date("2026-03-10"), d.holidays);
    // buildReport gives JSON text, and json::parse throws on malformed text, which fails the test.
    return json::parse(buildReport(kind, d, cal));
}

} // namespace

class TestReportsBuild : public QObject {
    Q_OBJECT
private slots:
    void dailyRows();
    void filteredReports();
    void detailed();
    void monthlyAndSalary();
    void employeeOrder();
    void freeDayWithOneMovement();
};

void TestReportsBuild::dailyRows()
{
    // One row for each employee and day, so 1 x 3 rows. Row 1 is the absent Monday (CODE7) and
    // still carries 8 due hours. Row 2 is the public holiday (CODE6), with the holiday's name in
    // P22 and nothing due.
    const json rows = build(ReportKind::Daily);
    QCOMPARE(rows.size(), size_t(3));
    const json& w = rows[0];
    QCOMPARE(w.size(), size_t(23));
    QCOMPARE(w["P00"], "0");            // Sunday
    QCOMPARE(w["P01"], "01/03/2026");
    QCOMPARE(w["P02"], "08:30:00");     // actual
    QCOMPARE(w["P03"], "08:30:00");     // total
    QCOMPARE(w["P04"], "00:30:00");     // additional
    QCOMPARE(w["P09"], "08:00:00");     // working hours
    QCOMPARE(w["P17"], "08:00:00");     // period 1 attendance
    QCOMPARE(w["P16"], "12:00:00");     // period 1 leave
    QCOMPARE(w["P15"], "13:00:00");     // period 2 attendance
    QCOMPARE(w["P14"], "17:30:00");     // period 2 leave
    QCOMPARE(w["P13"], "00:00:00");
    QCOMPARE(w["P10"], "00:00:00");
    QCOMPARE(w["P18"], "Clerk");
    QCOMPARE(w["P19"], "7");
    QCOMPARE(w["P20"], "علي");
    QCOMPARE(w["P21"], "Ali \"Abu\" Saleh");
    QCOMPARE(w["P22"], "");
    QCOMPARE(rows[1]["P03"], "CODE7");
    QCOMPARE(rows[1]["P09"], "08:00:00");
    QCOMPARE(rows[2]["P03"], "CODE6");
    QCOMPARE(rows[2]["P22"], "Founding Day");
    QCOMPARE(rows[2]["P09"], "00:00:00");
}

void TestReportsBuild::filteredReports()
{
    // The punches are paired and none is late or early, so the delay/early-exit and incomplete
    // reports are empty. Only Monday's absence is listed.
    QCOMPARE(build(ReportKind::DelayCheckout).dump(), std::string("[]"));
    QCOMPARE(build(ReportKind::Incomplete).dump(), std::string("[]"));
    const json absent = build(ReportKind::Absence);
    QCOMPARE(absent.size(), size_t(1));
    QCOMPARE(absent[0]["P01"], "02/03/2026");
}

void TestReportsBuild::detailed()
{
    // The detailed reply is an object holding the per-day items and a single total row. In the
    // total, P07 is 16:00:00 because only Sunday and Monday are due; the holiday on Tuesday adds
    // nothing.
    const json r = build(ReportKind::Detailed);
    QCOMPARE(r["items"].size(), size_t(3));
    const json& i = r["items"][0];
    QCOMPARE(i.size(), size_t(19));
    QCOMPARE(i["P00"], "08:30:00");
    QCOMPARE(i["P01"], "08:30:00");
    QCOMPARE(i["P02"], "00:30:00");
    QCOMPARE(i["P07"], "08:00:00");
    QCOMPARE(i["P15"], "08:00:00");
    QCOMPARE(i["P14"], "12:00:00");
    QCOMPARE(i["P13"], "13:00:00");
    QCOMPARE(i["P12"], "17:30:00");
    QCOMPARE(i["P16"], "01/03/2026");
    QCOMPARE(i["P17"], "0");
    QCOMPARE(r["items"][2]["P18"], "Founding Day");
    QCOMPARE(r["total"].size(), size_t(1));
    const json& t = r["total"][0];
    QCOMPARE(t.size(), size_t(13));
    QCOMPARE(t["P01"], "08:30:00");
    QCOMPARE(t["P07"], "16:00:00");
    QCOMPARE(t["P08"], "1");   // absence
    QCOMPARE(t["P11"], "1");   // holiday
    QCOMPARE(t["P09"], "0");
}

void TestReportsBuild::monthlyAndSalary()
{
    // The monthly row for the three days shows 16:00 due (Sunday and Monday), the 30 minutes of
    // additional time, one holiday (P08), one absence (P11), and the employee number "7" in P15.
    const json m = build(ReportKind::Monthly);
    QCOMPARE(m.size(), size_t(1));
    QCOMPARE(m[0].size(), size_t(18));
    QCOMPARE(m[0]["P01"], "16:00:00");   // full time due
    QCOMPARE(m[0]["P03"], "00:30:00");
    QCOMPARE(m[0]["P08"], "1");
    QCOMPARE(m[0]["P11"], "1");
    QCOMPARE(m[0]["P15"], "7");
    const json s = build(ReportKind::Salary);
    QCOMPARE(s[0].size(), size_t(27));
    // day value 100, average due day 8 hours: hour value 12.5
    QCOMPARE(s[0]["P18"], "3000");
    QCOMPARE(s[0]["P19"], "500");
    QCOMPARE(s[0]["P20"], "100");
    // P24, the delay deduction, is 0 because Sunday's punches are on time.
    QCOMPARE(s[0]["P24"], "0");
    QCOMPARE(s[0]["P25"], "100");        // one absence day x 100 x 1
    QCOMPARE(s[0]["P26"], "12.5");       // 0.5 hour x 12.5 x 2
    QCOMPARE(s[0]["P23"], "3312.5");     // 3000 + 500 + 12.5 - 100 - 100
}

void TestReportsBuild::employeeOrder()
{
    // In the order checked here, numeric numbers compare by value ("2" before "10") and come
    // before non-numeric ones ("99" before "A1"). "010" and "10" are equal in both directions, and
    // non-numeric numbers compare as text ("A1" before "B").
    QVERIFY(employeeNumberLess("2", "10"));
    QVERIFY(!employeeNumberLess("10", "2"));
    QVERIFY(employeeNumberLess("99", "A1"));
    QVERIFY(!employeeNumberLess("010", "10") && !employeeNumberLess("10", "010"));
    QVERIFY(employeeNumberLess("A1", "B"));
}

// A single punch on the public holiday: the row keeps CODE6 and the
// holiday's name, shows the punch, and the day is listed in the incomplete
// report and counted as incomplete (and still as a holiday).
void TestReportsBuild::freeDayWithOneMovement()
{
    ReportData d = sample();
    // The 09:00 punch is added after Sunday's four. Alone on Tuesday, it becomes period 1's
    // attendance in P17, with no leave to pair it.
    d.employees[0].eval.movements.push_back(at("2026-03-03 09:00:00"));
    const Calendar cal(date("2026-03-01"), date("2026-03-03"), date("2026-03-10"), d.holidays);
    const json daily = json::parse(buildReport(ReportKind::Daily, d, cal));
    QCOMPARE(daily[2]["P03"], "CODE6");
    QCOMPARE(daily[2]["P22"], "Founding Day");
    QCOMPARE(daily[2]["P17"], "09:00:00");
    const json incomplete = json::parse(buildReport(ReportKind::Incomplete, d, cal));
    QCOMPARE(incomplete.size(), size_t(1));
    QCOMPARE(incomplete[0]["P01"], "03/03/2026");
    QCOMPARE(incomplete[0]["P03"], "CODE6");
    const json monthly = json::parse(buildReport(ReportKind::Monthly, d, cal));
    // Here one day counts both as incomplete (P10) and as a holiday (P08).
    QCOMPARE(monthly[0]["P10"], "1");   // incomplete
    QCOMPARE(monthly[0]["P08"], "1");   // holiday
    const json detailed = json::parse(buildReport(ReportKind::Detailed, d, cal));
    QCOMPARE(detailed["total"][0]["P09"], "1");
}

// The report builder runs without any Qt application object, so no application is created.
QTEST_APPLESS_MAIN(TestReportsBuild)
#include "tst_reports_build.moc"
