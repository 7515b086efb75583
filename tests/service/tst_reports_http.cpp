// The report endpoints over HTTP against the demo company: reply shapes,
// scope, detailed totals, salary figures, bad requests.
#include "tests/service/SvcFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// Builds a zero-padded field name: 7 -> "P07", 22 -> "P22".
QString pField(int i)
{
    return QString("P%1").arg(i, 2, 10, QChar('0'));
}

// "123:04:05" -> seconds; -1 when not a duration.
qint64 seconds(const QString& t)
{
    // Hours need at least two digits and have no upper bound. Minutes and seconds must be 00-59.
    // "123:04:05" gives 123*3600 + 4*60 + 5 = 443045. "8:00:00", "CODE7" and "" all give -1.
    static const QRegularExpression rx("^(\\d{2,}):([0-5]\\d):([0-5]\\d)$");
    const auto m = rx.match(t);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toLongLong() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toInt();
}

// Amount text -> thousandths.
qint64 mils(const QString& t)
{
    // Amounts are compared as integers in thousandths: "12.5" -> 12500 and "3312.5" -> 3312500.
    // qRound64 removes the binary error of the double. LLONG_MIN marks text that is not a number,
    // including the empty string.
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? qRound64(v * 1000) : LLONG_MIN;
}

// True only when the object has exactly count keys and P00 up to P(count-1) are all strings. An
// extra key, a gap in the numbering or a numeric value all fail.
bool exactlyFields(const QJsonObject& o, int count)
{
    if (o.size() != count)
        return false;
    for (int i = 0; i < count; ++i)
        if (!o.value(pField(i)).isString())
            return false;
    return true;
}

} // namespace

class TestReportsHttp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dayReportShapes_data();
    void dayReportShapes();
    void scopeByBranch();
    void detailedTotalsEqualItems();
    void monthlyAgreesWithDetailed();
    void salaryFigures();
    void employeePicker();
    void badRequests_data();
    void badRequests();
    void sessionChecked();
    void demoMonthHasEveryKindOfDay();
    void dayRowsSameInMonthAndOneDay();
    void noRowsAfterToday();
    void noAbsenceBeforeFirstDay();
    void namesFollowLang();

private:
    QJsonDocument get(const QString& endpoint, const QString& query);
    QString text(const QString& endpoint, const QString& query);

    // One service is started in initTestCase and shared by every test slot. The members below are
    // filled there and read by all tests.
    ServiceLauncher svc_{ServiceLauncher::Options{true, {"--quiet"}, {}, {}}};
    // The session part of every request's query: get() and text() put it straight after the
    // endpoint, so each test's query text starts with '&'.
    QString auth_;
    // ISO (yyyy-MM-dd) first and last day of the calendar month before the current one.
    QString from_, to_;
    // The employee list from getFEmps.php, in the service's order. Tests use P00 as the id passed
    // in empid and P01 as the number the reports show.
    QJsonArray employees_;
};

void TestReportsHttp::initTestCase()
{
    QVERIFY2(svc_.start(), qPrintable(svc_.log()));
    const svctest::Login login = svctest::login(svc_, "demo", "admin", "demo1234");
    QVERIFY2(!login.token.isEmpty(), qPrintable(login.raw));
    auth_ = login.query();
    // The demo company's movements cover the month before the current one.
    const QDate first = QDate::currentDate().addMonths(-1);
    from_ = QDate(first.year(), first.month(), 1).toString("yyyy-MM-dd");
    to_ = QDate(first.year(), first.month(), first.daysInMonth()).toString("yyyy-MM-dd");
    employees_ = get("getFEmps.php", "").array();
    // The later tests need a real staff. monthlyAgreesWithDetailed samples employees 0, 7, 14 and
    // so on.
    QVERIFY(employees_.size() >= 10);
}

QJsonDocument TestReportsHttp::get(const QString& endpoint, const QString& query)
{
    // On a reply that is not JSON this only warns and hands back a null document. Its array() and
    // object() are empty, so the caller's size checks fail instead of crashing.
    QJsonParseError err;
    const QByteArray body = svc_.get(endpoint + auth_ + query);
    QJsonDocument d = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError)
        qWarning("%s answered: %s", qPrintable(endpoint), body.left(200).constData());
    return d;
}

QString TestReportsHttp::text(const QString& endpoint, const QString& query)
{
    // For endpoints that answer with a bare word such as "error_date" or "not_login" instead of
    // JSON.
    return QString::fromUtf8(svc_.get(endpoint + auth_ + query)).trimmed();
}

void TestReportsHttp::dayReportShapes_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("rowsAre");
    // rowsAre selects the per-row check: "all" expects every employee every day, "delay" expects a
    // delay or an early exit, and a code expects that code in P03.
    QTest::newRow("daily") << "reports/dailyReport.php" << "all";
    QTest::newRow("delay / early exit") << "reports/delayCheckoutReport.php" << "delay";
    QTest::newRow("absence") << "reports/absenceReport.php" << "CODE7";
    QTest::newRow("incomplete") << "reports/notcompliteReport.php" << "CODE1";
}

void TestReportsHttp::dayReportShapes()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, rowsAre);
    const QJsonArray rows = get(endpoint, "&from=" + from_ + "&to=" + to_ + "&sorttp=1&sortid=0").array();
    QVERIFY(!rows.isEmpty());
    // The day count includes both ends: from 1 to 28 February gives 28.
    const int days = QDate::fromString(from_, "yyyy-MM-dd").daysTo(QDate::fromString(to_, "yyyy-MM-dd")) + 1;
    if (rowsAre == "all")
        QCOMPARE(rows.size(), days * employees_.size());
    static const QRegularExpression date("^\\d{2}/\\d{2}/\\d{4}$"), code("^CODE[1-7]$");
    for (const QJsonValue& v : rows) {
        const QJsonObject o = v.toObject();
        QVERIFY2(exactlyFields(o, 23), QJsonDocument(o).toJson().constData());
        const int weekday = o["P00"].toString().toInt();
        QVERIFY(weekday >= 0 && weekday <= 6);
        const QDate d = QDate::fromString(o["P01"].toString(), "dd/MM/yyyy");
        QVERIFY(date.match(o["P01"].toString()).hasMatch() && d.isValid());
        // QDate::dayOfWeek numbers Monday 1 to Sunday 7, so % 7 turns Sunday into 0 to match the
        // report's P00.
        QCOMPARE(d.dayOfWeek() % 7, weekday);
        // Every time field from P02 to P17 must be a duration. Only P03, the total, may hold a
        // code instead.
        for (int i = 2; i <= 17; ++i)
            if (i != 3)
                QVERIFY2(seconds(o[pField(i)].toString()) >= 0, qPrintable(o[pField(i)].toString()));
        const QString total = o["P03"].toString();
        QVERIFY(seconds(total) >= 0 || code.match(total).hasMatch());
        if (rowsAre == "delay")
            QVERIFY(o["P06"].toString() != "00:00:00" || o["P07"].toString() != "00:00:00");
        else if (rowsAre == "CODE1" && total != "CODE1")   // or a free day with a single movement
            QVERIFY2((total == "CODE5" || total == "CODE6")
                         && (o["P17"].toString() != "00:00:00") != (o["P16"].toString() != "00:00:00"),
                     QJsonDocument(o).toJson().constData());
        else if (rowsAre != "all")
            QCOMPARE(total, rowsAre);
    }
}

void TestReportsHttp::scopeByBranch()
{
    // The branch is picked from the company data by its P02 text and P03 "2". Its P00 is the scope
    // id, and its P01 is the text employees carry in P04.
    const QJsonArray all = get("getAllData.php", "").array();
    QString branchId, branchName;
    for (const QJsonValue& v : all)
        if (v["P03"].toString() == "2" && v["P02"].toString() == "Jeddah Branch") {
            branchId = v["P00"].toString();
            branchName = v["P01"].toString();
        }
    QVERIFY(!branchId.isEmpty());
    QSet<QString> inBranch, others;
    for (const QJsonValue& e : employees_)
        (e["P04"].toString() == branchName ? inBranch : others) << e["P01"].toString();
    QVERIFY(!inBranch.isEmpty() && !others.isEmpty());

    // sorttp=2 scopes to a branch, and sortid carries that branch's id.
    const QString scope = "&from=" + from_ + "&to=" + to_ + "&sorttp=2&sortid=" + branchId;
    QSet<QString> seen;
    for (const QJsonValue& v : get("reports/dailyReport.php", scope).array()) {
        QVERIFY2(inBranch.contains(v["P19"].toString()), qPrintable(v["P19"].toString()));
        seen << v["P19"].toString();
    }
    // Equality means every branch employee has rows and nobody outside the branch does. The
    // monthly and salary reports are checked the same way through their P15.
    QCOMPARE(seen, inBranch);
    QSet<QString> monthly;
    for (const QJsonValue& v : get("reports/monthlyReport.php", scope).array())
        monthly << v["P15"].toString();
    QCOMPARE(monthly, inBranch);
    QSet<QString> salary;
    for (const QJsonValue& v : get("reports/SellaryReport.php", scope).array())
        salary << v["P15"].toString();
    QCOMPARE(salary, inBranch);
}

void TestReportsHttp::detailedTotalsEqualItems()
{
    int checked = 0;
    // Each employee's detailed report must have totals that are the sums and counts of its own
    // items.
    for (const QJsonValue& e : employees_) {
        const QJsonObject rep =
            get("reports/DetailedReport.php", "&from=" + from_ + "&to=" + to_ + "&empid=" + e["P00"].toString())
                .object();
        const QJsonArray items = rep["items"].toArray();
        const QJsonArray total = rep["total"].toArray();
        QCOMPARE(total.size(), 1);
        const QJsonObject t = total[0].toObject();
        QVERIFY(exactlyFields(t, 13));
        QVERIFY(!items.isEmpty());
        // P00 to P07 are summed in seconds. A code gives -1 from seconds() and counts as 0 through
        // qMax.
        qint64 sums[8] = {};
        int absent = 0, incomplete = 0, vacation = 0, holiday = 0, permission = 0;
        for (const QJsonValue& v : items) {
            const QJsonObject o = v.toObject();
            QVERIFY(exactlyFields(o, 19));
            for (int i = 0; i < 8; ++i)
                sums[i] += qMax<qint64>(0, seconds(o[pField(i)].toString()));   // a code counts 0
            const QString c = o["P01"].toString();
            // A bool adds as 0 or 1.
            absent += c == "CODE7";
            // Incomplete: CODE1, and a holiday or day off with a single movement.
            incomplete += c == "CODE1" || ((c == "CODE5" || c == "CODE6") && o["P15"].toString() != "00:00:00");
            vacation += c == "CODE4";
            permission += c == "CODE2" || c == "CODE3";
            // Holidays: the coded ones, and those worked (a time with the holiday's name).
            holiday += c == "CODE6" || (seconds(c) >= 0 && !o["P18"].toString().isEmpty());
        }
        for (int i = 0; i < 8; ++i)
            QCOMPARE(seconds(t[pField(i)].toString()), sums[i]);
        QCOMPARE(t["P08"].toString().toInt(), absent);
        QCOMPARE(t["P09"].toString().toInt(), incomplete);
        QCOMPARE(t["P10"].toString().toInt(), vacation);
        QCOMPARE(t["P11"].toString().toInt(), holiday);
        QCOMPARE(t["P12"].toString().toInt(), permission);
        ++checked;
    }
    QCOMPARE(checked, employees_.size());
}

void TestReportsHttp::monthlyAgreesWithDetailed()
{
    const QJsonArray monthly = get("reports/monthlyReport.php", "&from=" + from_ + "&to=" + to_ + "&sorttp=1&sortid=0").array();
    QCOMPARE(monthly.size(), employees_.size());
    // Every seventh employee is sampled to keep the number of requests down. The P15 check also
    // proves the monthly rows follow the getFEmps order.
    for (int k = 0; k < employees_.size(); k += 7) {
        const QJsonObject m = monthly[k].toObject();
        QVERIFY(exactlyFields(m, 18));
        QCOMPARE(m["P15"].toString(), employees_[k].toObject()["P01"].toString());
        const QJsonObject t = get("reports/DetailedReport.php",
                                  "&from=" + from_ + "&to=" + to_ + "&empid=" + employees_[k].toObject()["P00"].toString())
                                  .object()["total"].toArray()[0].toObject();
        // monthly: actual, full time, total, additional, allowed, early exit, delay, early entry
        const char* detailed[] = {"P00", "P07", "P01", "P02", "P03", "P04", "P05", "P06"};
        for (int i = 0; i < 8; ++i)
            QCOMPARE(m[pField(i)].toString(), t[detailed[i]].toString());
        // The day counts sit at different field numbers in the two reports, so each is compared to
        // its counterpart.
        QCOMPARE(m["P08"].toString(), t["P11"].toString());   // holidays
        QCOMPARE(m["P09"].toString(), t["P10"].toString());   // vacations
        QCOMPARE(m["P10"].toString(), t["P09"].toString());   // incomplete
        QCOMPARE(m["P11"].toString(), t["P08"].toString());   // absences
        QCOMPARE(m["P12"].toString(), t["P12"].toString());   // permissions
    }
}

void TestReportsHttp::salaryFigures()
{
    const QJsonArray rows = get("reports/SellaryReport.php", "&from=" + from_ + "&to=" + to_ + "&sorttp=1&sortid=0").array();
    QCOMPARE(rows.size(), employees_.size());
    int plain = 0;
    for (const QJsonValue& v : rows) {
        const QJsonObject o = v.toObject();
        QVERIFY(exactlyFields(o, 27));
        // Only indices 18 to 26 are filled and read.
        qint64 a[27];
        for (int i = 18; i <= 26; ++i) {
            a[i] = mils(o[pField(i)].toString());
            QVERIFY2(a[i] != LLONG_MIN, qPrintable(o[pField(i)].toString()));
        }
        // due = basic + allowances + rewards + additional - loans - discounts - delay - absence
        QCOMPARE(a[23], a[18] + a[19] + a[22] + a[26] - a[20] - a[21] - a[24] - a[25]);
        // When delay and early exit (P06, P05), absences (P11), additional time (P03), loans,
        // discounts and rewards are all zero, the due amount must be just basic plus allowances.
        // This checks that nothing else leaks into the figure.
        const bool nothingElse = o["P06"].toString() == "00:00:00" && o["P05"].toString() == "00:00:00"
                                 && o["P11"].toString() == "0" && o["P03"].toString() == "00:00:00"
                                 && a[20] == 0 && a[21] == 0 && a[22] == 0;
        if (nothingElse) {
            QCOMPARE(a[23], a[18] + a[19]);
            ++plain;
        }
    }
    QVERIFY2(plain >= 2, "the demo month has employees without delay, absence, loans, discounts or rewards");
}

void TestReportsHttp::employeePicker()
{
    for (const QJsonValue& v : employees_) {
        // Every picker row has exactly six string fields, and the id (P00) and P05 are never
        // empty.
        QVERIFY(exactlyFields(v.toObject(), 6));
        QVERIFY(!v["P00"].toString().isEmpty() && !v["P05"].toString().isEmpty());
    }
}

void TestReportsHttp::badRequests_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("reply");
    const QString daily = "reports/dailyReport.php";
    // Each row expects an exact plain-text reply. 30 February is not a date, dd/MM/yyyy is not
    // accepted as input, and a missing bound is an error. A reversed, too long or unknown scope is
    // refused with its own word.
    QTest::newRow("malformed date") << daily << "&from=2026-02-30&to=2026-03-01&sorttp=1&sortid=0" << "error_date";
    QTest::newRow("client date form") << daily << "&from=01/03/2026&to=2026-03-01&sorttp=1&sortid=0" << "error_date";
    QTest::newRow("missing date") << daily << "&to=2026-03-01&sorttp=1&sortid=0" << "error_date";
    QTest::newRow("from after to") << daily << "&from=2026-03-02&to=2026-03-01&sorttp=1&sortid=0" << "error_period";
    QTest::newRow("too long") << daily << "&from=2026-01-01&to=2026-04-04&sorttp=1&sortid=0" << "error_period_long";
    QTest::newRow("unknown scope type") << daily << "&from=2026-03-01&to=2026-03-01&sorttp=5&sortid=0" << "error_scope";
    QTest::newRow("unknown branch") << "reports/monthlyReport.php" << "&from=2026-03-01&to=2026-03-01&sorttp=2&sortid=9999" << "error_scope";
    QTest::newRow("bad section id") << "reports/absenceReport.php" << "&from=2026-03-01&to=2026-03-01&sorttp=3&sortid=x" << "error_scope";
    QTest::newRow("unknown employee") << "reports/DetailedReport.php" << "&from=2026-03-01&to=2026-03-31&empid=9999" << "error_employee";
    QTest::newRow("no employee") << "reports/DetailedReport.php" << "&from=2026-03-01&to=2026-03-31" << "error_employee";
    QTest::newRow("detailed longer than a year") << "reports/DetailedReport.php" << "&from=2025-01-01&to=2026-01-02&empid=1" << "error_period_long";
}

void TestReportsHttp::badRequests()
{
    QFETCH(QString, endpoint);
    QFETCH(QString, query);
    QFETCH(QString, reply);
    // The reply is compared after trimming, so a trailing newline does not matter.
    QCOMPARE(text(endpoint, query), reply);
    // The service keeps serving.
    QVERIFY(get("reports/dailyReport.php", "&from=" + from_ + "&to=" + from_ + "&sorttp=1&sortid=0").isArray());
}

void TestReportsHttp::sessionChecked()
{
    for (const char* e : {"reports/dailyReport.php", "reports/DetailedReport.php", "reports/SellaryReport.php",
                          "getFEmps.php"}) {
        // The session token is forged, with no login behind it. Every endpoint listed, including
        // the employee picker, must answer "not_login" instead of data.
        const QByteArray r = svc_.get(QString(e) + "?db=att_0001&user=1&papi=forged&dev=comp&from=" + from_ + "&to="
                                      + to_ + "&sorttp=1&sortid=0&empid=1");
        QCOMPARE(r.trimmed(), QByteArray("not_login"));
    }
}

// The demo company: three work groups, about fifty employees, and a month
// with every kind of day the reports are made of.
void TestReportsHttp::demoMonthHasEveryKindOfDay()
{
    // Rows of getAllData with P03 "4" are counted as work groups.
    int groups = 0;
    for (const QJsonValue& v : get("getAllData.php", "").array())
        groups += v["P03"].toString() == "4";
    QCOMPARE(groups, 3);
    QVERIFY2(employees_.size() >= 40 && employees_.size() <= 60, qPrintable(QString::number(employees_.size())));

    QMap<QString, int> kinds;
    for (const QJsonValue& v : get("reports/dailyReport.php", "&from=" + from_ + "&to=" + to_ + "&sorttp=1&sortid=0").array()) {
        const QJsonObject o = v.toObject();
        const QString total = o["P03"].toString();
        // Coded days are counted under their code and skip the time checks below.
        if (total.startsWith("CODE")) {
            ++kinds[total];
            continue;
        }
        const bool late = o["P07"].toString() != "00:00:00", early = o["P06"].toString() != "00:00:00";
        if (late)
            ++kinds["late"];
        if (early)
            ++kinds["early exit"];
        if (o["P04"].toString() != "00:00:00")
            ++kinds["additional"];
        if (!late && !early && o["P09"].toString() != "00:00:00")
            ++kinds["on time"];
        // Times are zero-padded "HH:MM:SS", so text comparison follows clock order. A leave of
        // "06:00:00" before an attendance of "22:00:00" marks a shift that ends the next day.
        if (o["P16"].toString() != "00:00:00" && o["P16"].toString() < o["P17"].toString())
            ++kinds["night shift leaving next day"];
    }
    // Each kind of day must occur at least once in the demo month.
    for (const char* k : {"on time", "late", "early exit", "additional", "night shift leaving next day", "CODE1", "CODE7"})
        QVERIFY2(kinds.value(k) > 0, k);
}

// Every day of the demo month: its rows in the month's daily report are the
// rows of the one-day report of that day.
void TestReportsHttp::dayRowsSameInMonthAndOneDay()
{
    // QJsonArray::append keeps the month report's order, so each day's list stays in employee
    // order.
    QMap<QString, QJsonArray> byDay;   // "DD/MM/YYYY" -> rows, in employee order
    const QJsonArray month = get("reports/dailyReport.php", "&from=" + from_ + "&to=" + to_ + "&sorttp=1&sortid=0").array();
    QVERIFY(!month.isEmpty());
    for (const QJsonValue& v : month)
        byDay[v["P01"].toString()].append(v);
    const QDate first = QDate::fromString(from_, Qt::ISODate), last = QDate::fromString(to_, Qt::ISODate);
    // Every day of the month has rows.
    QCOMPARE(byDay.size(), int(first.daysTo(last) + 1));
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const QString iso = d.toString(Qt::ISODate);
        const QJsonArray one = get("reports/dailyReport.php", "&from=" + iso + "&to=" + iso + "&sorttp=1&sortid=0").array();
        const QJsonArray& inMonth = byDay[d.toString("dd/MM/yyyy")];
        QCOMPARE(one.size(), inMonth.size());
        // QJsonValue equality compares the whole object, so every field of the row must match.
        for (int i = 0; i < one.size(); ++i)
            QVERIFY2(one[i] == inMonth[i],
                     qPrintable(iso + ": " + QJsonDocument(one[i].toObject()).toJson(QJsonDocument::Compact) + " vs " +
                                QJsonDocument(inMonth[i].toObject()).toJson(QJsonDocument::Compact)));
    }
}

// Days after the service's today are not reported: a period reaching past
// today stops at today, and a future week has no rows at all.
void TestReportsHttp::noRowsAfterToday()
{
    // The test process's current date is used as today.
    const QDate today = QDate::currentDate();
    const QString t = today.toString(Qt::ISODate);
    const QString future = "&from=" + today.addDays(1).toString(Qt::ISODate) + "&to=" + today.addDays(7).toString(Qt::ISODate);
    for (const char* e : {"reports/dailyReport.php", "reports/absenceReport.php", "reports/notcompliteReport.php"})
        QCOMPARE(get(e, future + "&sorttp=1&sortid=0").array().size(), 0);
    const QJsonArray around =
        get("reports/dailyReport.php", "&from=" + t + "&to=" + today.addDays(3).toString(Qt::ISODate) + "&sorttp=1&sortid=0")
            .array();
    // From today to today+3 only today is reported: one row per employee, all dated today.
    QCOMPARE(around.size(), employees_.size());
    for (const QJsonValue& v : around)
        QCOMPARE(v["P01"].toString(), today.toString("dd/MM/yyyy"));
    const QJsonObject detailed =
        get("reports/DetailedReport.php", future + "&empid=" + employees_.at(0).toObject().value("P00").toString()).object();
    QCOMPARE(detailed["items"].toArray().size(), 0);
    // A future period still has a total row, with 00:00:00 due in P07.
    QCOMPARE(detailed["total"].toArray().at(0).toObject().value("P07").toString(), QString("00:00:00"));
}

// A quarter of 2020, long before the demo staff's first day: no absences,
// nothing due.
void TestReportsHttp::noAbsenceBeforeFirstDay()
{
    // No monthly row may show anything due or any absence for this quarter, and no daily row may
    // carry a code.
    const QString period = "&from=2020-01-01&to=2020-03-31&sorttp=1&sortid=0";
    QCOMPARE(get("reports/absenceReport.php", period).array().size(), 0);
    for (const QJsonValue& v : get("reports/monthlyReport.php", period).array()) {
        QCOMPARE(v["P01"].toString(), QString("00:00:00"));   // nothing due
        QCOMPARE(v["P11"].toString(), QString("0"));          // no absence
    }
    for (const QJsonValue& v : get("reports/dailyReport.php", period).array())
        QVERIFY2(!v["P03"].toString().startsWith("CODE"), qPrintable(v["P03"].toString()));
}

// namesFollowLang is defined after the moc include. The slot is declared in the class, which is
// what moc reads, so it still runs.
QTEST_MAIN(TestReportsHttp)
#include "tst_reports_http.moc"

void TestReportsHttp::namesFollowLang()
{
    // Job, holiday and vacation names in English with lang=en; Arabic without
    // it and for an unknown language.
    static const QRegularExpression arabic("[\\x{0600}-\\x{06FF}]");
    // The same report is fetched three times: with no lang, with lang=en and with lang=fr.
    const QString period = "&from=" + from_ + "&to=" + to_ + "&sorttp=1&sortid=0";
    const QJsonArray ar = get("reports/monthlyReport.php", period).array();
    const QJsonArray en = get("reports/monthlyReport.php", period + "&lang=en").array();
    const QJsonArray other = get("reports/monthlyReport.php", period + "&lang=fr").array();
    QCOMPARE(en.size(), ar.size());
    QVERIFY(!ar.isEmpty());
    int english = 0;
    for (int i = 0; i < ar.size(); ++i) {
        // An unknown language must give the same job names (P14) as no lang at all.
        QCOMPARE(other[i]["P14"].toString(), ar[i]["P14"].toString());
        // Where the English job name differs, it must contain no Arabic letters (U+0600-U+06FF).
        // english > 0 proves at least one name is actually translated.
        if (en[i]["P14"].toString() != ar[i]["P14"].toString()) {
            QVERIFY(!arabic.match(en[i]["P14"].toString()).hasMatch());
            ++english;
        }
        // Fields P00 to P13 are figures and must be identical in both languages.
        for (int f = 0; f < 14; ++f) // the figures do not depend on the language
            QCOMPARE(en[i][pField(f)].toString(), ar[i][pField(f)].toString());
    }
    QVERIFY(english > 0);

    const QJsonArray dayAr = get("reports/dailyReport.php", period).array();
    const QJsonArray dayEn = get("reports/dailyReport.php", period + "&lang=en").array();
    QCOMPARE(dayEn.size(), dayAr.size());
    int holidays = 0;
    for (int i = 0; i < dayAr.size(); ++i) {
        const QString code = dayAr[i]["P03"].toString();
        // Only holiday (CODE6) and vacation (CODE4) rows whose P22 name is in Arabic and changes
        // with lang=en are checked. Their English name must carry no Arabic letters.
        if ((code == "CODE6" || code == "CODE4") && arabic.match(dayAr[i]["P22"].toString()).hasMatch()
            && dayEn[i]["P22"].toString() != dayAr[i]["P22"].toString()) {
            QVERIFY(!arabic.match(dayEn[i]["P22"].toString()).hasMatch());
            ++holidays;
        }
    }
    QVERIFY(holidays > 0);
}
