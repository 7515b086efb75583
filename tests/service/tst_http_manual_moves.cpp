// Manual movements over real HTTP: an employee's days with their movements
// and totals, a day's manual times saved and removed, device movements left
// alone, bad requests refused, and a completed day leaving the
// incomplete-days report.

#include "SvcFixture.h"

#include <QDate>
#include <QtTest>

using namespace svctest;

namespace {

// Builds a two-digit member name, so 3 gives "P03" and 16 gives "P16"; a three-digit number would
// come out unpadded, as 100 gives "P100".
QString pField(int i) { return QString("P%1").arg(i, 2, 10, QChar('0')); }

// Returns the first day of the month before today, the month whose movements the tests read; in
// January, addMonths rolls back to 1 December of the year before.
QDate demoMonth()
{
    const QDate m = QDate::currentDate().addMonths(-1);
    return QDate(m.year(), m.month(), 1);
}

} // namespace

class TstHttpManualMoves : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    Login session;

    // Asks getManualMoves.php for one employee over an inclusive period, with dates as yyyy-MM-dd,
    // and parses the reply with array(); session.query() supplies the leading "?" that "&emp="
    // then extends.
    QJsonArray days(const QString& number, const QDate& from, const QDate& to)
    {
        return array(svc->get("getManualMoves.php" + session.query() + "&emp=" + number +
                              "&from=" + from.toString("yyyy-MM-dd") + "&to=" + to.toString("yyyy-MM-dd")));
    }
    // Asks for a one-day period and returns its single row, or an empty object when no row comes
    // back, so callers that compare a day before and after still get comparable values.
    QJsonObject day(const QString& number, const QDate& d)
    {
        const QJsonArray a = days(number, d, d);
        return a.isEmpty() ? QJsonObject() : a.first().toObject();
    }
    // Collects the non-empty members P03..P10, the eight time slots of a row, in slot order; empty
    // slots are skipped, so the list may be shorter than eight.
    QStringList times(const QJsonObject& o)
    {
        QStringList t;
        for (int i = 3; i <= 10; ++i)
            if (!o.value(pField(i)).toString().isEmpty())
                t << o.value(pField(i)).toString();
        return t;
    }
    // Takes t by value because it pads it: the eight slots go out as P02..P09 (not the P03..P10
    // the reply uses), and missing entries become "00:00:00"; the date goes as dd/MM/yyyy, unlike
    // the yyyy-MM-dd of the queries.
    QString save(const QString& number, const QDate& d, QStringList t)
    {
        ServiceLauncher::Fields f{{"action", "edit"}, {"P00", number}, {"P01", d.toString("dd/MM/yyyy")}};
        while (t.size() < 8)
            t << "00:00:00";
        for (int i = 0; i < 8; ++i)
            f.append({pField(2 + i), t[i]});
        return QString::fromUtf8(svc->post("setManualMoves.php" + session.query(), f));
    }
    // Fetches the incomplete-days report over an inclusive period; the tests read the employee
    // number from P19 and the day, as dd/MM/yyyy, from P01.
    QJsonArray incomplete(const QDate& from, const QDate& to)
    {
        return array(svc->get("reports/notcompliteReport.php" + session.query() + "&from=" +
                              from.toString("yyyy-MM-dd") + "&to=" + to.toString("yyyy-MM-dd") + "&sorttp=1"));
    }

private slots:
    // One service and one login serve every test of the class; the 64-character token check ends
    // the run early when login failed and prints the raw reply.
    void initTestCase()
    {
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {}});
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        session = login(*svc, "demo", "admin", "demo1234");
        QVERIFY2(session.token.size() == 64, qPrintable(session.raw));
    }

    // One row per day with the members the window reads; times in order.
    void daysOfAPeriod()
    {
        // From plus 13 days, counted inclusively, is 14 days, so the reply must hold exactly one
        // row per day.
        const QDate from = demoMonth(), to = from.addDays(13);
        const QJsonArray a = days("1001", from, to);
        QCOMPARE(a.size(), 14);
        bool someMoves = false;
        for (int i = 0; i < a.size(); ++i) {
            const QJsonObject o = a[i].toObject();
            QCOMPARE(o.size(), 25);
            QCOMPARE(o.value("P01").toString(), from.addDays(i).toString("dd/MM/yyyy"));
            QCOMPARE(o.value("P11").toString(), QString("1001"));
            QCOMPARE(o.value("P14").toString(), QString("الدوام الصباحي"));
            // P02 is expected to hold a clock-like value with a colon, the day's total.
            QVERIFY(o.value("P02").toString().contains(':'));
            const QStringList t = times(o);
            // Comparing with a sorted copy checks the order without fixing the values; string
            // order matches time order only because every time is zero-padded HH:mm:ss.
            QStringList sorted = t;
            sorted.sort();
            QCOMPARE(t, sorted);
            someMoves |= !t.isEmpty();
            // P16..P23 hold manual-movement ids beside the slots P03..P10, so all-empty ids mean
            // the day has no manual time.
            for (int k = 16; k <= 23; ++k)
                QCOMPARE(o.value(pField(k)).toString(), QString());   // the demo month has device movements only
        }
        // Without at least one day that has times, the order check above would have compared
        // nothing but empty lists.
        QVERIFY(someMoves);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        // Each row sends one defect and expects the plain error word as the whole body; 2023 is
        // not a leap year, so 2023-02-29 does not exist, and a whole year is refused as too long.
        QTest::newRow("unknown employee") << "&emp=99999&from=2024-01-01&to=2024-01-02" << "error_employee";
        QTest::newRow("no employee") << "&from=2024-01-01&to=2024-01-02" << "error_data";
        QTest::newRow("bad date") << "&emp=1001&from=2023-02-29&to=2023-03-02" << "error_date";
        QTest::newRow("reversed") << "&emp=1001&from=2024-01-05&to=2024-01-02" << "error_period";
        QTest::newRow("too long") << "&emp=1001&from=2024-01-01&to=2024-12-31" << "error_period_long";
    }
    void refused()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromUtf8(svc->get("getManualMoves.php" + session.query() + query)), expected);
    }

    void refusedSavesStoreNothing_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("expected");
        // "$day" is replaced at run time by the third day of the demo month, keeping the rows
        // valid whatever month the run falls in; 31/04 does not exist, "8:00" lacks the two-digit
        // hour and the seconds, and 24 is past the last hour.
        QTest::newRow("unknown employee") << "99999" << "$day" << "08:00:00" << "error_employee";
        QTest::newRow("bad date") << "1001" << "31/04/2024" << "08:00:00" << "error_date";
        QTest::newRow("bad time") << "1001" << "$day" << "8:00" << "error_data";
        QTest::newRow("hour 24") << "1001" << "$day" << "24:00:00" << "error_data";
    }
    void refusedSavesStoreNothing()
    {
        QFETCH(QString, number);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, expected);
        const QDate d = demoMonth().addDays(2);
        if (date == "$day")
            date = d.toString("dd/MM/yyyy");
        // The snapshot is always employee 1001's day, including for the unknown-employee row, and
        // the final comparison shows that nothing was stored, not even in part.
        const QJsonObject before = day("1001", d);
        ServiceLauncher::Fields f{{"action", "edit"}, {"P00", number}, {"P01", date}, {"P02", time}};
        QCOMPARE(QString::fromUtf8(svc->post("setManualMoves.php" + session.query(), f)), expected);
        QCOMPARE(day("1001", d), before);
    }

    // An incomplete day of the demo month, completed by a manual entry and
    // leave, leaves the incomplete-days report; the manual times are listed
    // as such, can be removed one by one, and the device movements stay.
    void manualLeaveCompletesADay()
    {
        // The search covers the first 28 days of the demo month.
        const QDate from = demoMonth(), to = from.addDays(27);
        QJsonObject row;
        // Takes the first report row whose employee number lies in 1001..1030; break keeps that
        // first match.
        for (const auto& v : incomplete(from, to)) {
            const QJsonObject o = v.toObject();
            const int number = o.value("P19").toString().toInt();
            if (number >= 1001 && number <= 1030) {   // the day shift, 08:00-16:00
                row = o;
                break;
            }
        }
        QVERIFY2(!row.isEmpty(), "the demo month has an incomplete day of the day shift");
        const QString number = row.value("P19").toString();
        const QDate d = QDate::fromString(row.value("P01").toString(), "dd/MM/yyyy");
        QVERIFY(d.isValid());

        // The device times are read first and sent back with the save, because the save writes
        // every slot and would otherwise leave these out.
        const QJsonObject before = day(number, d);
        const QStringList device = times(before);
        QVERIFY(!device.isEmpty());
        QCOMPARE(save(number, d, device + QStringList{"07:55:00", "16:05:00"}), QString("ok"));

        // Reruns the report for day d alone and looks for this employee's number in it.
        auto stillIncomplete = [&] {
            for (const auto& v : incomplete(d, d))
                if (v.toObject().value("P19").toString() == number)
                    return true;
            return false;
        };
        QVERIFY(!stillIncomplete());
        const QJsonObject after = day(number, d);
        QStringList expected = device + QStringList{"07:55:00", "16:05:00"};
        expected.sort();
        QCOMPARE(times(after), expected);
        // After the completing save, the day's total must no longer be zero.
        QVERIFY(after.value("P02").toString() != "00:00:00");
        QString leaveId;
        int manual = 0;
        // Slot i of the times pairs with id slot 16+i: an id must be present exactly beside the
        // two added times, and the id beside 16:05:00 is kept for the deletion below.
        for (int i = 0; i < 8; ++i) {
            const QString id = after.value(pField(16 + i)).toString();
            const QString t = after.value(pField(3 + i)).toString();
            QCOMPARE(!id.isEmpty(), t == "07:55:00" || t == "16:05:00");
            if (!id.isEmpty())
                ++manual;
            if (t == "16:05:00")
                leaveId = id;
        }
        QCOMPARE(manual, 2);

        // Saving without the device times removes none of them; the manual
        // entry left out is removed.
        QCOMPARE(save(number, d, {"16:05:00"}), QString("ok"));
        // 07:55:00 was left out of the save, so only 16:05:00 remains beside the device times.
        expected = device + QStringList{"16:05:00"};
        expected.sort();
        QCOMPARE(times(day(number, d)), expected);

        QCOMPARE(QString::fromUtf8(svc->get("delManualMove.php" + session.query() + "&ids=" + leaveId)), QString("ok"));
        // The list falls back to exactly the device times, which come already sorted from
        // times(before).
        QCOMPARE(times(day(number, d)), device);
        // Without the manual leave, the day is back in the report.
        QVERIFY(stillIncomplete());
        // A second delete of the same id must report error_not_found instead of succeeding again.
        QCOMPARE(QString::fromUtf8(svc->get("delManualMove.php" + session.query() + "&ids=" + leaveId)),
                 QString("error_not_found"));
    }

    // A device movement cannot be removed here.
    void deviceMovementStays()
    {
        // The fourth day of the demo month, a different day from the other tests.
        const QDate d = demoMonth().addDays(3);
        // Add then remove a manual one to learn an id; ids below it that
        // belong to the demo month are device movements.
        QCOMPARE(save("1002", d, {"23:00:00"}), QString("ok"));
        // The id is read from the P16.. slot beside the 23:00:00 time that was just saved.
        QString manualId;
        const QJsonObject o = day("1002", d);
        for (int i = 0; i < 8; ++i)
            if (o.value(pField(3 + i)).toString() == "23:00:00")
                manualId = o.value(pField(16 + i)).toString();
        QVERIFY(!manualId.isEmpty());
        // The test expects id 1 to be refused with error_data and the manual id to be deleted,
        // which also leaves the day as it was.
        QCOMPARE(QString::fromUtf8(svc->get("delManualMove.php" + session.query() + "&ids=1")), QString("error_data"));
        QCOMPARE(QString::fromUtf8(svc->get("delManualMove.php" + session.query() + "&ids=" + manualId)), QString("ok"));
    }

    // The night shift's leave at 06:00 saved on its evening belongs to the
    // next morning and is listed with the evening's day.
    void nightLeaveBelongsToTheEvening()
    {
        // Starts on the eighth day of the demo month and steps past Friday and Saturday, so at
        // most two days forward.
        QDate d = demoMonth().addDays(7);
        while (d.dayOfWeek() == Qt::Friday || d.dayOfWeek() == Qt::Saturday)
            d = d.addDays(1);
        // The day's existing times are sent back with the save so that none of them is dropped.
        const QStringList before = times(day("1045", d));
        QCOMPARE(save("1045", d, before + QStringList{"06:01:00"}), QString("ok"));
        QVERIFY(times(day("1045", d)).contains("06:01:00"));
        // The 06:01 time must be listed only with the evening's day, not with the following day.
        QVERIFY(!times(day("1045", d.addDays(1))).contains("06:01:00"));
    }

    // Destroying the launcher ends the service after the last test.
    void cleanupTestCase() { svc.reset(); }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstHttpManualMoves)
#include "tst_http_manual_moves.moc"
