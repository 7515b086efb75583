// Reports read from a company database: a day's row is the same whatever
// period it is asked in, and an employee's first day comes from the record's
// creation and their first movement.
#include "service/reports/ReportBuilder.h"
#include "service/store/Store.h"

#include <QDate>
#include <QTemporaryDir>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace att::attendance;
using namespace att::reports;
using att::store::Sql;
using nlohmann::json;

namespace {

Day date(const char* iso)
{
    Day d = 0;
    if (!parseIsoDate(iso, d))
        qFatal("bad date %s", iso);
    return d;
}

// The report is made on Thursday 2026-03-19 at 03:00.
Seconds reportTime()
{
    Seconds s = 0;
    parseDateTime("2026-03-19 03:00:00", s);
    return s;
}

} // namespace

class TestReportsPeriod : public QObject {
    Q_OBJECT
private slots:
    void init();
    void dayRowDoesNotDependOnPeriod_data();
    void dayRowDoesNotDependOnPeriod();
    void firstDay_data();
    void firstDay();
    void creationDayStamped();
    void upgradeStampsExistingEmployees();

private:
    json daily(Day from, Day to);
    int64_t addEmployee(const std::string& number, int64_t group, const std::string& createdOn);
    void addMovements(int64_t emp, const std::vector<std::string>& at);

    QTemporaryDir dir_;
    std::unique_ptr<att::store::Store> store_;
    std::shared_ptr<att::store::CompanyDb> db_;
    int64_t day_ = 0, night_ = 0;
    int runs_ = 0;
};

void TestReportsPeriod::init()
{
    // A fresh data folder for every test row.
    db_.reset();
    store_ = att::store::openSqliteStore(dir_.path().toStdString() + "/" + std::to_string(++runs_));
    db_ = store_->company(store_->createCompany("t", att::store::CompanyState::Verified, "a@b.c", "050").dbName);
    db_->write([&](Sql& sql) {
        // A day group 08:00-16:00 and a night group 22:00-06:00, Friday off.
        auto group = [&](const char* start, const char* end) {
            sql.exec("INSERT INTO work_groups(name_ar) VALUES('g')");
            const int64_t g = sql.scalar("SELECT last_insert_rowid()")->integer();
            for (int d = 1; d <= 7; ++d)
                sql.exec("INSERT INTO work_group_days(group_id, day, s1_start, s1_end, s1_delay, s1_early, day_off) "
                         "VALUES(?, ?, ?, ?, '00:15:00', '00:10:00', ?)",
                         {g, d, start, end, d == 7 ? "1" : "0"});
            return g;
        };
        day_ = group("08:00:00", "16:00:00");
        night_ = group("22:00:00", "06:00:00");
        sql.exec("UPDATE settings SET p14 = '0'");
    });
}

int64_t TestReportsPeriod::addEmployee(const std::string& number, int64_t group, const std::string& createdOn)
{
    return db_->write([&](Sql& sql) {
        sql.exec("INSERT INTO employees(emp_no, name_ar, work_group_id) VALUES(?, 'x', ?)", {number, group});
        const int64_t id = sql.scalar("SELECT last_insert_rowid()")->integer();
        if (!createdOn.empty())
            sql.exec("UPDATE employees SET created_on = ? WHERE id = ?", {createdOn, id});
        return id;
    });
}

void TestReportsPeriod::addMovements(int64_t emp, const std::vector<std::string>& at)
{
    db_->write([&](Sql& sql) {
        for (const std::string& a : at)
            sql.exec("INSERT INTO movements(emp_id, at) VALUES(?, ?)", {emp, a});
    });
}

json TestReportsPeriod::daily(Day from, Day to)
{
    ReportData data;
    const LoadResult r = db_->read([&](Sql& sql) { return loadReportData(sql, Scope{}, from, to, false, data); });
    if (r != LoadResult::Ok)
        qFatal("report data not loaded");
    return json::parse(buildReport(ReportKind::Daily, data, Calendar::at(from, to, reportTime(), data.holidays)));
}

void TestReportsPeriod::dayRowDoesNotDependOnPeriod_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<QStringList>("moves");
    // Tuesday 2026-03-03 ends with a punch seconds before midnight; the
    // Wednesday punch 40 seconds later repeats it. Wednesday has only its
    // leave: incomplete, whatever the period.
    QTest::newRow("repeat across midnight") << false
        << QStringList{"2026-03-03 08:00:00", "2026-03-03 23:59:40", "2026-03-04 00:00:20", "2026-03-04 16:00:00"};
    // A night shift's leave on the morning after the period's last day.
    QTest::newRow("night shift leave") << true
        << QStringList{"2026-03-03 22:00:00", "2026-03-04 06:05:00", "2026-03-04 21:50:00", "2026-03-05 06:00:00"};
    // Repeats that chain across the first day's midnight.
    QTest::newRow("repeat chain") << false
        << QStringList{"2026-03-09 23:59:00", "2026-03-09 23:59:50", "2026-03-10 00:00:40", "2026-03-10 08:00:00",
                       "2026-03-10 16:00:00"};
}

void TestReportsPeriod::dayRowDoesNotDependOnPeriod()
{
    QFETCH(bool, night);
    QFETCH(QStringList, moves);
    const int64_t e = addEmployee("1", night ? night_ : day_, "2026-01-01");
    std::vector<std::string> at;
    for (const QString& m : moves)
        at.push_back(m.toStdString());
    addMovements(e, at);

    const Day from = date("2026-03-01"), to = date("2026-03-18");
    const json month = daily(from, to);
    QCOMPARE(month.size(), size_t(to - from + 1));
    for (Day d = from; d <= to; ++d) {
        const json& inMonth = month[static_cast<size_t>(d - from)];
        const json one = daily(d, d);
        QCOMPARE(one.size(), size_t(1));
        QVERIFY2(one[0] == inMonth, (isoDate(d) + ": " + one[0].dump() + " vs " + inMonth.dump()).c_str());
        // And as the first or last day of a longer period.
        if (d > from) {
            const json tail = daily(d - 1, d);
            QVERIFY2(tail[1] == inMonth, isoDate(d).c_str());
        }
        if (d < to) {
            const json head = daily(d, d + 1);
            QVERIFY2(head[0] == inMonth, isoDate(d).c_str());
        }
    }
    if (QByteArray(QTest::currentDataTag()) == "repeat across midnight")
        QCOMPARE(month[3]["P03"], "CODE1");   // Wednesday
}

void TestReportsPeriod::firstDay_data()
{
    QTest::addColumn<QString>("createdOn");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QString>("firstDay");
    QTest::newRow("created before the first movement") << "2026-03-10" << QStringList{"2026-03-12 08:00:00"}
                                                        << "2026-03-10";
    QTest::newRow("moved before the record was created") << "2026-03-17"
        << QStringList{"2026-03-05 08:00:00", "2026-03-05 16:00:00"} << "2026-03-05";
    QTest::newRow("no movements") << "2026-03-11" << QStringList{} << "2026-03-11";
    QTest::newRow("created after the period") << "2026-04-02" << QStringList{} << "2026-04-02";
    QTest::newRow("movement before the period") << "2026-04-02" << QStringList{"2026-02-20 08:00:00"}
                                                 << "2026-02-20";
}

// Days before the first day are empty rows: no code, nothing due; from the
// first day on, a working day without movements is an absence.
void TestReportsPeriod::firstDay()
{
    QFETCH(QString, createdOn);
    QFETCH(QStringList, moves);
    QFETCH(QString, firstDay);
    const int64_t e = addEmployee("1", day_, createdOn.toStdString());
    std::vector<std::string> at;
    for (const QString& m : moves)
        at.push_back(m.toStdString());
    addMovements(e, at);

    const Day from = date("2026-03-01"), to = date("2026-03-31"), first = date(firstDay.toLatin1().constData());
    const json rows = daily(from, to);
    QCOMPARE(rows.size(), size_t(19));   // up to today, 2026-03-19
    for (Day d = from; d <= date("2026-03-19"); ++d) {
        const json& r = rows[static_cast<size_t>(d - from)];
        const std::string what = isoDate(d) + ": " + r.dump();
        if (d < first) {
            QVERIFY2(r["P03"] == "00:00:00" && r["P09"] == "00:00:00", what.c_str());
        } else if (weekdayOf(d) != 5 && d < date("2026-03-19") && r["P17"] == "00:00:00") {
            QVERIFY2(r["P03"] == "CODE7", what.c_str());
        }
    }
}

// A new employee record gets the service's local date as its creation day.
void TestReportsPeriod::creationDayStamped()
{
    const int64_t e = addEmployee("1", day_, "");
    const std::string created =
        db_->read([&](Sql& sql) { return sql.scalar("SELECT created_on FROM employees WHERE id = ?", {e})->text(); });
    QCOMPARE(QString::fromStdString(created), QDate::currentDate().toString(Qt::ISODate));
}

// A database from before creation days were kept: on upgrade its employees
// count as created on the day of the upgrade, and new ones are stamped.
void TestReportsPeriod::upgradeStampsExistingEmployees()
{
    const std::string dataDir = dir_.path().toStdString() + "/upgrade";
    std::string name;
    {
        auto store = att::store::openSqliteStore(dataDir);
        name = store->createCompany("u", att::store::CompanyState::Verified, "a@b.c", "050").dbName;
        store->company(name)->write([](Sql& sql) {
            // Back to version 2, before the creation day: no creation day, no
            // trigger, and the later upgrades undone as well.
            sql.exec("DROP TRIGGER employees_created_on");
            sql.exec("ALTER TABLE employees DROP COLUMN created_on");
            for (const std::string t : {"permissions", "loans", "discounts", "rewards"}) {
                sql.exec("DROP INDEX " + t + "_emp_id");
                sql.exec("ALTER TABLE " + t + " DROP COLUMN emp_id");
            }
            sql.exec("ALTER TABLE movements DROP COLUMN entered_by");
            sql.exec("ALTER TABLE sessions DROP COLUMN seq");
            sql.exec("INSERT INTO employees(emp_no, name_ar) VALUES('1', 'x')");
            // Version 3 brought the creation day; later versions run again over what they made.
            sql.exec("PRAGMA user_version = 2");
        });
    }
    auto store = att::store::openSqliteStore(dataDir);
    auto db = store->company(name);
    QVERIFY(db);
    db->write([](Sql& sql) { sql.exec("INSERT INTO employees(emp_no, name_ar) VALUES('2', 'y')"); });
    const auto rows = db->read([](Sql& sql) { return sql.query("SELECT created_on FROM employees ORDER BY emp_no"); });
    QCOMPARE(rows.size(), size_t(2));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QCOMPARE(QString::fromStdString(rows[0].text(0)), today);
    QCOMPARE(QString::fromStdString(rows[1].text(0)), today);
}

QTEST_APPLESS_MAIN(TestReportsPeriod)
#include "tst_reports_period.moc"
