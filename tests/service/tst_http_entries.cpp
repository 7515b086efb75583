// Permissions, loans, discounts, rewards and vacations over real HTTP: one
// table over the five kinds (add, list, update, delete with awkward Arabic
// text), refused dates, employees and amounts that store nothing, and each
// kind reaching the reports asked for next.

#include "SvcFixture.h"

#include <QDate>
#include <QRegularExpression>
#include <QtTest>

using namespace svctest;

namespace {

// Zero-padded field name, e.g. pField(4) gives "P04".
QString pField(int i) { return QString("P%1").arg(i, 2, 10, QChar('0')); }

// P00 is sent only for a non-empty id; add passes {}.
ServiceLauncher::Fields entryFields(const QString& action, const QString& id, const QStringList& values)
{
    ServiceLauncher::Fields f{{"action", action}};
    if (!id.isEmpty())
        f.append({"P00", id});
    for (int i = 0; i < values.size(); ++i)
        f.append({pField(i + 1), values[i]});
    return f;
}

QJsonObject findRow(const QJsonArray& rows, const QString& key, const QString& value)
{
    for (const auto& v : rows)
        if (v.toObject().value(key).toString() == value)
            return v.toObject();
    return {};
}

// A day of the demo month (the month before this one).
QDate demoDay(int day)
{
    // The month before today's date; the tests call this only with days up to 28, which every
    // month has.
    const QDate m = QDate::currentDate().addMonths(-1);
    return QDate(m.year(), m.month(), day);
}

} // namespace

class TstHttpEntries : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    Login session;
    QString employeeId;   // of employee number 1010
    QString typeId;       // the sick-leave vacation name

    QByteArray list(const QString& entity) { return svc->get("get" + entity + ".php" + session.query()); }
    QString post(const QString& endpoint, const ServiceLauncher::Fields& f)
    {
        return QString::fromUtf8(svc->post(endpoint + session.query(), f));
    }
    QJsonArray report(const QString& name, const QDate& from, const QDate& to)
    {
        // Both dates are sent as yyyy-MM-dd, with sorttp=1.
        return array(svc->get("reports/" + name + ".php" + session.query() + "&from=" + from.toString("yyyy-MM-dd") +
                              "&to=" + to.toString("yyyy-MM-dd") + "&sorttp=1"));
    }

private slots:
    void initTestCase()
    {
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {}});
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        session = login(*svc, "demo", "admin", "demo1234");
        QVERIFY2(session.token.size() == 64, qPrintable(session.raw));
        // The id of employee number 1010 comes from getFEmps, and the vacation type is the
        // Vacation entry whose P02 is "Sick leave".
        employeeId = findRow(array(svc->get("getFEmps.php" + session.query())), "P01", "1010").value("P00").toString();
        typeId = findRow(array(list("Vacation")), "P02", "Sick leave").value("P00").toString();
        QVERIFY(!employeeId.isEmpty() && !typeId.isEmpty());
    }

    void addListUpdateDelete_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QStringList>("added");      // P01 ..
        QTest::addColumn<QStringList>("listed");     // P01 .. as the list gives them back
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QStringList>("relisted");
        const QString awkward = "إذن & خروج + 50%";   // 16 characters: fits the 20 of a description
        const QString name = "سعد & الحربي + 100%";
        // An update may send an ISO date (2024-03-06); the list gives it back as dd/MM/yyyy.
        QTest::newRow("permission") << "ApoEmps" << QStringList{"05/03/2024", "1010", name, awkward}
                                    << QStringList{"05/03/2024", "1010", name, awkward}
                                    << QStringList{"2024-03-06", "1011", "Fahad", "مهمة %41 + &x=1"}
                                    << QStringList{"06/03/2024", "1011", "Fahad", "مهمة %41 + &x=1"};
        // A date without padding (5/3/2024) is listed as 05/03/2024, a leap day is accepted, and
        // the decimal comma in "1250,750" is listed as a point.
        QTest::newRow("loan") << "Loan" << QStringList{"5/3/2024", "1010", name, "1500"}
                              << QStringList{"05/03/2024", "1010", name, "1500"}
                              << QStringList{"29/02/2024", "1010", name, "1250,750"}
                              << QStringList{"29/02/2024", "1010", name, "1250.750"};
        // Amounts keep the form they were sent in: "75.5" and "1000.000" are not padded or
        // trimmed.
        QTest::newRow("discount") << "Discount" << QStringList{"31/12/2025", "1012", "خصم & غياب", "75.5"}
                                  << QStringList{"31/12/2025", "1012", "خصم & غياب", "75.5"}
                                  << QStringList{"01/01/2026", "1012", "Discount", "0.125"}
                                  << QStringList{"01/01/2026", "1012", "Discount", "0.125"};
        QTest::newRow("reward") << "Rewards" << QStringList{"01/01/2026", "1001", name, "1000.000"}
                                << QStringList{"01/01/2026", "1001", name, "1000.000"}
                                << QStringList{"02/01/2026", "1002", "Ahmed", "999"}
                                << QStringList{"02/01/2026", "1002", "Ahmed", "999"};
        // The vacation layout is name, employee id, date, days, type name, description and type
        // id; $emp and $type stand for the ids found in initTestCase.
        QTest::newRow("vacation") << "VacEmps"
                                  << QStringList{name, "$emp", "10/03/2024", "3", "إجازة مرضية", awkward, "$type"}
                                  << QStringList{name, "$emp", "10/03/2024", "3", "إجازة مرضية", awkward, "$type"}
                                  << QStringList{"Saad", "$emp", "2024-03-11", "0", "Sick leave", "", "$type"}
                                  << QStringList{"Saad", "$emp", "11/03/2024", "0", "Sick leave", "", "$type"};
    }
    void addListUpdateDelete()
    {
        QFETCH(QString, entity);
        QFETCH(QStringList, added);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, relisted);
        // The placeholders are replaced in all four lists before anything is sent.
        for (QStringList* l : {&added, &listed, &changed, &relisted})
            l->replaceInStrings("$emp", employeeId).replaceInStrings("$type", typeId);

        const QString id = post("add" + entity + ".php", entryFields("add", {}, added));
        QVERIFY2(QRegularExpression("^[1-9][0-9]*$").match(id).hasMatch(), qPrintable(id));
        QJsonObject row = findRow(array(list(entity)), "P00", id);
        // Besides P00, exactly the P fields that were sent.
        QCOMPARE(row.size(), listed.size() + 1);
        for (int i = 0; i < listed.size(); ++i)
            QCOMPARE(row.value(pField(i + 1)).toString(), listed[i]);

        QCOMPARE(post("set" + entity + ".php", entryFields("edit", id, changed)), QString("ok"));
        row = findRow(array(list(entity)), "P00", id);
        for (int i = 0; i < relisted.size(); ++i)
            QCOMPARE(row.value(pField(i + 1)).toString(), relisted[i]);

        QCOMPARE(QString::fromUtf8(svc->get("del" + entity + ".php" + session.query() + "&ids=" + id)), QString("ok"));
        QVERIFY(findRow(array(list(entity)), "P00", id).isEmpty());
        // A second delete of the same id finds nothing.
        QCOMPARE(QString::fromUtf8(svc->get("del" + entity + ".php" + session.query() + "&ids=" + id)),
                 QString("error_not_found"));
    }

    void refusedStoresNothing_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("expected");
        // All four kinds share the layout date, employee number, name, value; the value is a
        // description for a permission and an amount otherwise.
        const QStringList kinds{"ApoEmps", "Loan", "Discount", "Rewards"};
        for (const QString& k : kinds) {
            const QString v = k == "ApoEmps" ? "مراجعة" : "100";
            const QByteArray n = k.toUtf8();
            // 2023 is not a leap year and April has 30 days; "set" rows update the first listed
            // entry.
            QTest::newRow(n + " 29/02/2023") << k << "add" << QStringList{"29/02/2023", "1010", "x", v} << "error_date";
            QTest::newRow(n + " 31/04/2024") << k << "set" << QStringList{"31/04/2024", "1010", "x", v} << "error_date";
            QTest::newRow(n + " dashes") << k << "add" << QStringList{"01-12-2024", "1010", "x", v} << "error_date";
            QTest::newRow(n + " empty date") << k << "add" << QStringList{"", "1010", "x", v} << "error_date";
            QTest::newRow(n + " unknown employee") << k << "add" << QStringList{"01/12/2024", "99999", "x", v}
                                                   << "error_employee";
            // An empty employee number, with an empty name as well.
            QTest::newRow(n + " no employee") << k << "set" << QStringList{"01/12/2024", "", "", v} << "error_employee";
            QTest::newRow(n + " empty value") << k << "add" << QStringList{"01/12/2024", "1010", "x", ""} << "error_data";
        }
        // 21 characters, one over the 20 a description holds.
        QTest::newRow("permission description of 21") << "ApoEmps" << "add"
                                                       << QStringList{"01/12/2024", "1010", "x", QString(21, 'd')}
                                                       << "error_data";
        // Group separators, signs, spaces, Arabic-Indic digits, four decimals, a missing leading
        // or trailing digit, an exponent and letters are all refused, while "0.125" and "1250,750"
        // are accepted above.
        for (const char* bad : {"1,500.00", "1.500,00", "-5", "+5", "1 500", "١٥٠٠", "12.3456", ".5", "5.", "1e3",
                                "abc"})
            QTest::newRow(QByteArray("loan amount ") + bad) << "Loan" << "add"
                                                            << QStringList{"01/12/2024", "1010", "x", bad}
                                                            << "error_data";
        // Builds a vacation in the VacEmps layout, with fixed name, type name and empty
        // description.
        const auto vac = [&](const QString& date, const QString& days, const QString& emp, const QString& type) {
            return QStringList{"x", emp, date, days, "y", "", type};
        };
        QTest::newRow("vacation 29/02/2023") << "VacEmps" << "add" << vac("29/02/2023", "1", "$emp", "$type")
                                             << "error_date";
        // A two-digit year is refused.
        QTest::newRow("vacation 1/12/20") << "VacEmps" << "set" << vac("1/12/20", "1", "$emp", "$type") << "error_date";
        QTest::newRow("vacation unknown employee") << "VacEmps" << "add" << vac("01/12/2024", "1", "999999", "$type")
                                                   << "error_employee";
        QTest::newRow("vacation no employee") << "VacEmps" << "add" << vac("01/12/2024", "1", "", "$type")
                                              << "error_employee";
        QTest::newRow("vacation unknown type") << "VacEmps" << "add" << vac("01/12/2024", "1", "$emp", "999999")
                                               << "error_data";
        // 367 is past the upper bound (366 is accepted in vacationDayBounds), and negatives,
        // fractions, empty text, Arabic-Indic digits and exponents are refused.
        for (const char* bad : {"367", "-1", "1.5", "", "٣", "1e2"})
            QTest::newRow(QByteArray("vacation days ") + bad) << "VacEmps" << "add"
                                                              << vac("01/12/2024", bad, "$emp", "$type")
                                                              << "error_data";
    }
    void refusedStoresNothing()
    {
        QFETCH(QString, entity);
        QFETCH(QString, verb);
        QFETCH(QStringList, values);
        QFETCH(QString, expected);
        values.replaceInStrings("$emp", employeeId).replaceInStrings("$type", typeId);
        const QByteArray before = list(entity);
        // An update goes to the first listed entry, so each kind's list must hold at least one
        // entry.
        const QString id = verb == "set" ? array(before).first().toObject().value("P00").toString() : QString();
        QCOMPARE(post(verb + entity + ".php", entryFields(verb == "set" ? "edit" : "add", id, values)), expected);
        // A refused write leaves the list byte-identical.
        QCOMPARE(list(entity), before);
    }

    // Days 0 and 366 are the bounds; update of a missing entry is refused.
    void vacationDayBounds()
    {
        for (const QString days : {"0", "366"}) {
            const QString id = post("addVacEmps.php", entryFields("add", {}, {"x", employeeId, "01/01/2020", days, "y",
                                                                              "", typeId}));
            // An error word converts to 0, so only a real id passes.
            QVERIFY2(id.toLongLong() > 0, qPrintable(id));
            QCOMPARE(QString::fromUtf8(svc->get("delVacEmps.php" + session.query() + "&ids=" + id)), QString("ok"));
        }
        // An update of the missing id 999999 is refused both for vacations and for loans.
        QCOMPARE(post("setVacEmps.php", entryFields("edit", "999999", {"x", employeeId, "01/01/2020", "1", "y", "",
                                                                        typeId})),
                 QString("error_not_found"));
        QCOMPARE(post("setLoan.php", entryFields("edit", "999999", {"01/01/2020", "1010", "x", "1"})),
                 QString("error_not_found"));
    }

    // A vacation turns the covered days of the daily report into CODE4 with
    // the type's name.
    void vacationInTheDailyReport()
    {
        const QDate from = demoDay(1), to = demoDay(28);
        // A 28-day vacation from the first of the demo month covers days 1 to 28.
        QString id = post("addVacEmps.php", entryFields("add", {}, {"سعد", employeeId, from.toString("dd/MM/yyyy"), "28",
                                                                    "إجازة مرضية", "", typeId}));
        QVERIFY2(id.toLongLong() > 0, qPrintable(id));
        int covered = 0;
        for (const auto& v : report("dailyReport", from, to)) {
            const QJsonObject r = v.toObject();
            // P19 is the employee number; rows of other employees are skipped.
            if (r.value("P19").toString() != "1010")
                continue;
            const QString code = r.value("P03").toString();
            // While the vacation exists, every row of 1010 must be CODE4, CODE5 or CODE6; the
            // CODE4 rows carry the type name in P22, and at least 15 of them are expected.
            QVERIFY2(code == "CODE4" || code == "CODE5" || code == "CODE6", qPrintable(code));
            if (code == "CODE4") {
                QCOMPARE(r.value("P22").toString(), QString("إجازة مرضية"));
                ++covered;
            }
        }
        QVERIFY(covered >= 15);
        QCOMPARE(QString::fromUtf8(svc->get("delVacEmps.php" + session.query() + "&ids=" + id)), QString("ok"));
        // Once the vacation is deleted, no CODE4 day is left for 1010.
        for (const auto& v : report("dailyReport", from, to))
            if (v.toObject().value("P19").toString() == "1010")
                QVERIFY(v.toObject().value("P03").toString() != "CODE4");
    }

    // A permission on a working day turns it into CODE2 or CODE3.
    void permissionInTheDailyReport()
    {
        QDate day = demoDay(2);
        // Steps past Fridays, Saturdays and the 12th until a working day is reached.
        while (day.dayOfWeek() == Qt::Friday || day.dayOfWeek() == Qt::Saturday || day.day() == 12)
            day = day.addDays(1);
        const QString id = post("addApoEmps.php", entryFields("add", {}, {day.toString("dd/MM/yyyy"), "1010", "x",
                                                                          "مراجعة"}));
        QVERIFY2(id.toLongLong() > 0, qPrintable(id));
        // A one-day report, so the single row of 1010 is that day.
        const QJsonObject r = findRow(report("dailyReport", day, day), "P19", "1010");
        QVERIFY2(r.value("P03").toString() == "CODE2" || r.value("P03").toString() == "CODE3",
                 qPrintable(r.value("P03").toString()));
    }

    // A loan added now lowers the amount due of the salary report asked next.
    void loanInTheSalaryReport()
    {
        // The whole demo month, from its first day to the day before the next month's first.
        const QDate from = demoDay(1), to = from.addMonths(1).addDays(-1);
        // P15 is the employee number in this report.
        const QJsonObject before = findRow(report("SellaryReport", from, to), "P15", "1010");
        QVERIFY(!before.isEmpty());
        const QString id = post("addLoan.php", entryFields("add", {}, {demoDay(15).toString("dd/MM/yyyy"), "1010", "x",
                                                                       "321,5"}));
        QVERIFY2(id.toLongLong() > 0, qPrintable(id));
        const QJsonObject after = findRow(report("SellaryReport", from, to), "P15", "1010");
        // The decimal comma in "321,5" counts as 321.5: P20 rises by it and the amount due in P23
        // falls by the same.
        QCOMPARE(after.value("P20").toString().toDouble() - before.value("P20").toString().toDouble(), 321.5);
        QCOMPARE(before.value("P23").toString().toDouble() - after.value("P23").toString().toDouble(), 321.5);
    }

    // Destroying the launcher stops the service.
    void cleanupTestCase() { svc.reset(); }
};

QTEST_GUILESS_MAIN(TstHttpEntries)
#include "tst_http_entries.moc"
