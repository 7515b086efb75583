// Period totals and salary figures: examples T1 and S1 .. S6 of
// docs/attendance-rules.md.
#include "service/attendance/Totals.h"

#include <QtTest>

using namespace att::attendance;

namespace {

const Seconds H = 3600, M = 60;

// Builds one day's result for the totals; actual is set equal to total, and the defaults give a
// day with no delay, no attended time and no holiday.
DayResult row(Status st, Seconds work, Seconds delay = 0, Seconds total = 0, bool holiday = false)
{
    DayResult r;
    r.status = st;
    r.work = work;
    r.delay = delay;
    r.total = total;
    r.actual = total;
    r.onHoliday = holiday;
    return r;
}

// Adds n plain days (status None) whose work and total are both the given hours, e.g. 20 × 8 h, so
// the salary rows start from that many due days.
Totals dueDays(int n, Seconds hours)
{
    Totals t;
    for (int i = 0; i < n; ++i)
        t.add(row(Status::None, hours, 0, hours));
    return t;
}

} // namespace

class TestEvalTotals : public QObject {
    Q_OBJECT
private slots:
    void totalsOfDays();
    void salary_data();
    void salary();
    void amounts_data();
    void amounts();
    void rates_data();
    void rates();
};

void TestEvalTotals::totalsOfDays()
{
    // T1: E3, E29, E23, E38, E34 and E36's Monday.
    Totals t;
    // Only this row has a delay (20 min) and a total (7:40), so those sums come from it alone,
    // while work adds the three 8 h rows to 24:00:00; formatDuration therefore shows 24 hours and
    // more as hours, with no roll-over into days.
    t.add(row(Status::None, 8 * H, 20 * M, 7 * H + 40 * M));
    t.add(row(Status::Absent, 8 * H));
    t.add(row(Status::Incomplete, 8 * H));
    t.add(row(Status::Permission, 0));
    t.add(row(Status::Holiday, 0, 0, 0, true));
    t.add(row(Status::Vacation, 0));
    QCOMPARE(formatDuration(t.delay), std::string("00:20:00"));
    QCOMPARE(formatDuration(t.total), std::string("07:40:00"));
    QCOMPARE(formatDuration(t.work), std::string("24:00:00"));
    QCOMPARE(t.absent, 1);
    QCOMPARE(t.incomplete, 1);
    QCOMPARE(t.permission, 1);
    QCOMPARE(t.holiday, 1);
    QCOMPARE(t.vacation, 1);
    QCOMPARE(t.delayed, 1);
    // The expected three due days match the three rows given 8 hours of work; the permission,
    // holiday and vacation rows with zero work are not counted.
    QCOMPARE(t.dueDays, 3);
    // A worked holiday is still a holiday day; a note day is a permission day.
    Totals u;
    // Zero work, 3 h attended and the holiday flag set: the test expects a holiday day and no due
    // day.
    u.add(row(Status::None, 0, 0, 3 * H, true));
    u.add(row(Status::Note, 0));
    QCOMPARE(u.holiday, 1);
    QCOMPARE(u.permission, 1);
    QCOMPARE(u.dueDays, 0);
}

void TestEvalTotals::salary_data()
{
    QTest::addColumn<int>("dueDayCount");
    QTest::addColumn<int>("delayMin");
    QTest::addColumn<int>("exitMin");
    QTest::addColumn<int>("absent");
    QTest::addColumn<int>("additionalMin");
    QTest::addColumn<QString>("basic");
    QTest::addColumn<QString>("allowances");
    QTest::addColumn<QString>("loans");
    QTest::addColumn<QString>("discounts");
    QTest::addColumn<QString>("rewards");
    QTest::addColumn<double>("delayRate");
    QTest::addColumn<double>("absenceRate");
    QTest::addColumn<double>("overtimeRate");
    // Five formatted amounts separated by single spaces, in the order the comment names; salary()
    // builds the same string to compare.
    QTest::addColumn<QString>("expect");   // delay absence additional due hourValue

    // hourValue is 3000 / (30 × 8 h) = 12.5 and ignores allowances (3500 / 240 would not give
    // 12.5); due is 3000 + 500.
    QTest::newRow("S1 basic plus allowances") << 20 << 0 << 0 << 0 << 0 << "3000" << "500" << "0" << "0" << "0"
        << 1.0 << 1.0 << 1.0 << "0 0 0 3500 12.5";
    // Delay and early exit add up: (90 + 30) min = 2 h × 12.5 × 1.0 = 25, and due is 3000 − 25 =
    // 2975.
    QTest::newRow("S2 delay amount") << 20 << 90 << 30 << 0 << 0 << "3000" << "0" << "0" << "0" << "0"
        << 1.0 << 0.0 << 0.0 << "25 0 0 2975 12.5";
    // 2 absent days × 100 a day (8 h × 12.5) × 1.5 = 300, and due is 2700.
    QTest::newRow("S3 absence amount") << 20 << 0 << 0 << 2 << 0 << "3000" << "0" << "0" << "0" << "0"
        << 0.0 << 1.5 << 0.0 << "0 300 0 2700 12.5";
    // 240 min = 4 h × 12.5 × 1.5 = 75 is added: due is 3075.
    QTest::newRow("S4 additional amount") << 20 << 0 << 0 << 0 << 240 << "3000" << "0" << "0" << "0" << "0"
        << 0.0 << 0.0 << 1.5 << "0 0 75 3075 12.5";
    // 3000 + 500 − 200 loans − 50 discounts + 100 rewards − 25 − 300 + 75 = 3100.
    QTest::newRow("S5 everything") << 20 << 90 << 30 << 2 << 240 << "3000" << "500" << "200" << "50" << "100"
        << 1.0 << 1.5 << 1.5 << "25 300 75 3100 12.5";
    // With no due day the day is taken as 8 h: hourValue is 1000 / 240 = 4.1667, shown as 4.167; 1
    // h of delay costs the same, and due is 995.833.
    QTest::newRow("S6 no due day: eight hours") << 0 << 60 << 0 << 0 << 0 << "1000" << "0" << "0" << "0" << "0"
        << 1.0 << 0.0 << 0.0 << "4.167 0 0 995.833 4.167";
    // "2,400.000" parses as 2400 and the empty and non-numeric amounts as 0; zero rates give zero
    // amounts even though delay, absence and extra time are nonzero, and hourValue is 2400 / 240 =
    // 10.
    QTest::newRow("empty rates and amounts count as 0") << 20 << 60 << 0 << 1 << 60 << "2,400.000" << "" << "abc" << "0" << "0"
        << 0.0 << 0.0 << 0.0 << "0 0 0 2400 10";
}

void TestEvalTotals::salary()
{
    QFETCH(int, dueDayCount);
    QFETCH(int, delayMin);
    QFETCH(int, exitMin);
    QFETCH(int, absent);
    QFETCH(int, additionalMin);
    QFETCH(QString, basic);
    QFETCH(QString, allowances);
    QFETCH(QString, loans);
    QFETCH(QString, discounts);
    QFETCH(QString, rewards);
    QFETCH(double, delayRate);
    QFETCH(double, absenceRate);
    QFETCH(double, overtimeRate);
    QFETCH(QString, expect);

    // The counters are overwritten after dueDays rather than built through add, so each row fixes
    // them directly and only the due days come from the day rows.
    Totals t = dueDays(dueDayCount, 8 * H);
    t.delay = delayMin * M;
    t.earlyExit = exitMin * M;
    t.absent = absent;
    t.additional = additionalMin * M;
    SalaryInput in;
    in.basic = parseAmount(basic.toStdString());
    in.allowances = parseAmount(allowances.toStdString());
    in.loans = parseAmount(loans.toStdString());
    in.discounts = parseAmount(discounts.toStdString());
    in.rewards = parseAmount(rewards.toStdString());
    in.delayRate = delayRate;
    in.absenceRate = absenceRate;
    in.overtimeRate = overtimeRate;
    const Salary s = computeSalary(t, in);
    // The five amounts go through formatAmount, so the comparison also checks its rounding to
    // three decimals and its dropping of trailing zeros.
    const QString got = QString::fromStdString(formatAmount(s.delayAmount) + " " + formatAmount(s.absenceAmount)
                                               + " " + formatAmount(s.additionalAmount) + " "
                                               + formatAmount(s.due) + " " + formatAmount(s.hourValue));
    QCOMPARE(got, expect);
}

void TestEvalTotals::amounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole") << "1500" << "1500";
    QTest::newRow("decimals") << "750.50" << "750.5";
    QTest::newRow("three decimals") << "12.345" << "12.345";
    // Three decimals are kept, and half a thousandth rounds up; 750.50 and a whole 1500 show
    // without trailing zeros.
    QTest::newRow("rounded") << "0.0005" << "0.001";
    // For amounts, a comma is a group separator and is dropped.
    QTest::newRow("group commas") << "1,250.5" << "1250.5";
    QTest::newRow("negative") << "-3.25" << "-3.25";
    QTest::newRow("spaces") << " 12 " << "12";
    QTest::newRow("empty") << "" << "0";
    // A number followed by letters gives 0 as a whole; no leading digits are taken.
    QTest::newRow("not a number") << "12abc" << "0";
}

void TestEvalTotals::amounts()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(formatAmount(parseAmount(text.toStdString()))), shown);
}

// The settings' rates and hours (P10 to P13), as the settings endpoint accepts them.
void TestEvalTotals::rates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rate");
    QTest::newRow("point") << "1.5" << 1.5;
    // For rates, unlike amounts, a comma is the decimal separator, so "1,5" is 1.5 here while
    // "1,250.5" is 1250.5 as an amount.
    QTest::newRow("decimal comma") << "1,5" << 1.5;
    QTest::newRow("decimal comma, spaces") << " 0,25 " << 0.25;
    QTest::newRow("whole") << "2" << 2.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("not a number") << "abc" << 0.0;
}

void TestEvalTotals::rates()
{
    QFETCH(QString, text);
    QFETCH(double, rate);
    QCOMPARE(parseRate(text.toStdString()), rate);
}

// Only pure functions are called, so no application object is created.
QTEST_APPLESS_MAIN(TestEvalTotals)
#include "tst_eval_totals.moc"
