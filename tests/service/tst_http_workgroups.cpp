// Work groups over real HTTP: the 130 members in wire order, the demo
// company's three schedules, the checks of every schedule value (refused
// requests store nothing), duplicates, a group in use, and a saved schedule
// reaching the next daily report.

#include "SvcFixture.h"

#include <QDate>
#include <QRegularExpression>
#include <QtTest>

using namespace svctest;

namespace {

// The wire name of the n-th schedule value: P03 .. P99, Q00 .. Q28.
QString scheduleField(int n)
{
    // Maps the n-th schedule value to its wire name by offsetting past P00..P02: n=0 gives k=3 and
    // P03, n=96 gives P99, n=97 gives k=100 and Q00, and n=125 gives Q28, so the 126 values end
    // just before Q29.
    const int k = n + 3;
    return k <= 99 ? QString("P%1").arg(k, 2, 10, QChar('0')) : QString("Q%1").arg(k - 100, 2, 10, QChar('0'));
}

// The 126 values of a week in which every day has the same first period.
QStringList week(const QString& start, const QString& end, const QString& work)
{
    // Each day adds 18 values, so 7 days make 126. Offsets 0..3 are the first period's start, end,
    // 00:10:00 and 00:05:00. Offsets 4..15 are three more four-value periods, all zero. Offset 16
    // is the day-off flag and offset 17 is the working time.
    QStringList v;
    for (int d = 0; d < 7; ++d) {
        v << start << end << "00:10:00" << "00:05:00";
        for (int i = 0; i < 12; ++i)
            v << "00:00:00";
        v << "0" << work;
    }
    return v;
}

// Builds the form in wire order. P00 is sent only when id is non-empty, so add requests carry no
// id. Schedule values are sent for exactly as many entries as values holds, and Q29 always goes
// last.
ServiceLauncher::Fields groupFields(const QString& action, const QString& id, const QString& ar, const QString& en,
                                    const QStringList& values, const QString& nextDay)
{
    ServiceLauncher::Fields f{{"action", action}};
    if (!id.isEmpty())
        f.append({"P00", id});
    f.append({"P01", ar});
    f.append({"P02", en});
    for (int n = 0; n < values.size(); ++n)
        f.append({scheduleField(n), values[n]});
    f.append({"Q29", nextDay});
    return f;
}

// Returns the first row whose member under key, read as a string, equals value. It returns an
// empty object when none matches, which callers test with isEmpty to prove a row is absent.
QJsonObject findRow(const QJsonArray& rows, const QString& key, const QString& value)
{
    for (const auto& v : rows)
        if (v.toObject().value(key).toString() == value)
            return v.toObject();
    return {};
}

} // namespace

// One service and one login are shared by every slot, and QtTest runs the slots in declaration
// order. Groups added by emptyEnglishNamesAndRenames stay in the store, and the day shift's Monday
// is edited only in the last slot, after demoSchedules has read the demo values.
class TstHttpWorkGroups : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    // Filled in initTestCase. Its query() is appended to every request URL.
    Login session;

    // Returns the raw body rather than parsed rows so refusedStoresNothing can compare the list
    // byte for byte.
    QByteArray list() { return svc->get("getWorkGroup.php" + session.query()); }
    QString post(const QString& endpoint, const ServiceLauncher::Fields& f)
    {
        return QString::fromUtf8(svc->post(endpoint + session.query(), f));
    }

private slots:
    void initTestCase()
    {
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {}});
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        session = login(*svc, "demo", "admin", "demo1234");
        // A good login yields a 64-character token; otherwise the raw reply is printed.
        QVERIFY2(session.token.size() == 64, qPrintable(session.raw));
    }

    // Members P00 .. P99, Q00 .. Q29 in this order, every one a text.
    void wireOrder()
    {
        const QByteArray body = list();
        // Only the first object is scanned, from its opening brace to the first closing brace,
        // which holds while member values are flat strings.
        const int first = body.indexOf('{'), close = body.indexOf('}');
        QVERIFY(first >= 0 && close > first);
        const QString obj = QString::fromUtf8(body.mid(first, close - first + 1));
        // The pattern requires a quote right after the colon, so a member whose value is not a
        // string is left out and the key comparison fails.
        QRegularExpression key("\"([PQ][0-9][0-9])\":\"");
        QStringList keys;
        for (auto it = key.globalMatch(obj); it.hasNext();)
            keys << it.next().captured(1);
        // The expected keys are P00..P02, the 126 schedule names and Q29, 130 in all, which the
        // size check below demands of every row.
        QStringList expected{"P00", "P01", "P02"};
        for (int n = 0; n < 126; ++n)
            expected << scheduleField(n);
        expected << "Q29";
        QCOMPARE(keys, expected);
        for (const auto& v : array(body))
            QCOMPARE(v.toObject().size(), 130);
    }

    void demoSchedules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("day");        // 1 Saturday .. 7 Friday
        QTest::addColumn<QStringList>("firstEight");
        QTest::addColumn<QString>("dayOff");
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("nextDay");
        QTest::newRow("day shift Monday") << "Day shift" << 3
                                          << QStringList{"08:00:00", "16:00:00", "00:15:00", "00:10:00", "00:00:00",
                                                         "00:00:00", "00:00:00", "00:00:00"}
                                          << "0" << "08:00:00" << "0";
        QTest::newRow("day shift Friday off") << "Day shift" << 7 << QStringList(8, "00:00:00") << "1" << "00:00:00" << "0";
        QTest::newRow("split shift Saturday") << "Split shift" << 1
                                              << QStringList{"08:00:00", "12:00:00", "00:15:00", "00:10:00",
                                                             "16:00:00", "20:00:00", "00:15:00", "00:10:00"}
                                              << "0" << "08:00:00" << "0";
        QTest::newRow("night shift Sunday") << "Night shift" << 2
                                            << QStringList{"22:00:00", "06:00:00", "00:15:00", "00:10:00", "00:00:00",
                                                           "00:00:00", "00:00:00", "00:00:00"}
                                            << "0" << "08:00:00" << "1";
    }
    void demoSchedules()
    {
        QFETCH(QString, name);
        QFETCH(int, day);
        QFETCH(QStringList, firstEight);
        QFETCH(QString, dayOff);
        QFETCH(QString, work);
        QFETCH(QString, nextDay);
        // The demo group is found by its English name in P02.
        const QJsonObject g = findRow(array(list()), "P02", name);
        QVERIFY(!g.isEmpty());
        // Days start at 18-value blocks. Monday is day 3, so base is 36 and its first eight values
        // are P39..P46, its day-off flag is P55 and its working time is P56.
        const int base = (day - 1) * 18;
        for (int i = 0; i < 8; ++i)
            QCOMPARE(g.value(scheduleField(base + i)).toString(), firstEight[i]);
        QCOMPARE(g.value(scheduleField(base + 16)).toString(), dayOff);
        QCOMPARE(g.value(scheduleField(base + 17)).toString(), work);
        QCOMPARE(g.value("Q29").toString(), nextDay);
    }

    // Insert, read back every value, update, delete; Arabic with & + %.
    void roundTrip()
    {
        QStringList values = week("07:30:00", "15:45:30", "08:15:30");
        // Index 16 is Saturday's day-off flag and index 17 its working time.
        values[16] = "1";     // Saturday off
        values[17] = "00:00:00";
        // An empty day-off flag is accepted and read back as empty, as the unchanged stored copy
        // below expects.
        values[18 + 16] = ""; // Sunday's day off never set yet
        // Index 22 is Sunday's second-period start. Unlike the flag, an empty time reads back as
        // 00:00:00, hence stored[22].
        values[18 + 4] = "";  // an empty time box is stored as 00:00:00
        // The ampersand, plus and percent signs exercise form encoding of the Arabic name.
        const QString ar = "مجموعة & الصيانة + 100%";
        const QString id = post("addWorkGroup.php", groupFields("add", {}, ar, "Maintenance & Co", values, "1"));
        // The reply must be a positive integer id with no leading zero.
        QVERIFY2(QRegularExpression("^[1-9][0-9]*$").match(id).hasMatch(), qPrintable(id));
        QJsonObject g = findRow(array(list()), "P00", id);
        QCOMPARE(g.value("P01").toString(), ar);
        QCOMPARE(g.value("P02").toString(), QString("Maintenance & Co"));
        QCOMPARE(g.value("Q29").toString(), QString("1"));
        QStringList stored = values;
        stored[18 + 4] = "00:00:00";
        for (int n = 0; n < 126; ++n)
            QCOMPARE(g.value(scheduleField(n)).toString(), stored[n]);

        const QStringList changed = week("09:00:00", "17:00:00", "08:00:00");
        // An edit with an empty English name clears P02, and next day changes from 1 to 0.
        QCOMPARE(post("setWorkGroup.php", groupFields("edit", id, ar, "", changed, "0")), QString("ok"));
        g = findRow(array(list()), "P00", id);
        QCOMPARE(g.value("P02").toString(), QString());
        QCOMPARE(g.value("Q29").toString(), QString("0"));
        for (int n = 0; n < 126; ++n)
            QCOMPARE(g.value(scheduleField(n)).toString(), changed[n]);

        // Deletion goes through GET with the id in the ids parameter and answers plain ok.
        QCOMPARE(QString::fromUtf8(svc->get("delWorkGroup.php" + session.query() + "&ids=" + id)), QString("ok"));
        QVERIFY(findRow(array(list()), "P00", id).isEmpty());
    }

    void refusedStoresNothing_data()
    {
        QTest::addColumn<QString>("endpoint");
        // Index into the 126 values; -1 leaves the schedule valid so only the names or next day
        // are tested.
        QTest::addColumn<int>("position");   // schedule value to spoil, -1 none
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("nextDay");
        QTest::addColumn<QString>("expected");
        QTest::newRow("start 24:00:00") << "add" << 0 << "24:00:00" << "أ" << "" << "0" << "error_data";
        QTest::newRow("end without seconds") << "add" << 19 << "16:00" << "أ" << "" << "0" << "error_data";
        QTest::newRow("delay with minutes 60") << "set" << 2 << "00:60:00" << "أ" << "" << "0" << "error_data";
        // 123 is Friday's base 108 plus 15, the last value of the fourth period.
        QTest::newRow("Friday's last early exit a word") << "add" << 125 - 2 << "abc" << "أ" << "" << "0" << "error_data";
        QTest::newRow("Arabic digits") << "add" << 0 << "٠٨:٠٠:٠٠" << "أ" << "" << "0" << "error_data";
        QTest::newRow("day off 2") << "add" << 16 << "2" << "أ" << "" << "0" << "error_data";
        QTest::newRow("day off true") << "set" << 34 << "true" << "أ" << "" << "0" << "error_data";
        QTest::newRow("working time a word") << "add" << 17 << "eight" << "أ" << "" << "0" << "error_data";
        QTest::newRow("next day empty") << "add" << -1 << "" << "أ" << "" << "" << "error_data";
        QTest::newRow("next day 2") << "set" << -1 << "" << "أ" << "" << "2" << "error_data";
        QTest::newRow("no Arabic name") << "add" << -1 << "" << "" << "x" << "0" << "error_data";
        // The add is refused for reusing a demo group's name even though the other name is new.
        QTest::newRow("Arabic name of the day shift") << "add" << -1 << "" << "الدوام الصباحي" << "Other" << "0"
                                                      << "error_duplicate";
        QTest::newRow("English name of the night shift") << "add" << -1 << "" << "جديدة" << "Night shift" << "0"
                                                         << "error_duplicate";
    }
    void refusedStoresNothing()
    {
        QFETCH(QString, endpoint);
        QFETCH(int, position);
        QFETCH(QString, value);
        QFETCH(QString, ar);
        QFETCH(QString, en);
        QFETCH(QString, nextDay);
        QFETCH(QString, expected);
        // The raw list is taken before the request and compared after it, so a refused add creates
        // no row and a refused edit changes nothing.
        const QByteArray before = list();
        QStringList values = week("08:00:00", "16:00:00", "08:00:00");
        if (position >= 0)
            values[position] = value;
        // Set rows target the split shift; add rows send no id.
        const QString id = endpoint == "set" ? findRow(array(before), "P02", "Split shift").value("P00").toString()
                                             : QString();
        QCOMPARE(post(endpoint + "WorkGroup.php", groupFields(endpoint == "set" ? "edit" : "add", id, ar, en, values,
                                                              nextDay)),
                 expected);
        QCOMPARE(list(), before);
    }

    // Two groups may share an empty English name; a rename to a taken name is
    // the clerk's choice and accepted.
    void emptyEnglishNamesAndRenames()
    {
        const QStringList v = week("08:00:00", "16:00:00", "08:00:00");
        // Both adds carry an empty English name and must both succeed with positive ids.
        const QString a = post("addWorkGroup.php", groupFields("add", {}, "مجموعة أ", "", v, "0"));
        const QString b = post("addWorkGroup.php", groupFields("add", {}, "مجموعة ب", "", v, "0"));
        QVERIFY2(a.toLongLong() > 0 && b.toLongLong() > 0, qPrintable(a + " " + b));
        // Renaming b to a's Arabic name is accepted on edit, though the same name is refused on
        // add.
        QCOMPARE(post("setWorkGroup.php", groupFields("edit", b, "مجموعة أ", "", v, "0")), QString("ok"));
        // An edit of an id with no row answers error_not_found.
        QCOMPARE(post("setWorkGroup.php", groupFields("edit", "999999", "ج", "", v, "0")), QString("error_not_found"));
    }

    void groupInUseStays()
    {
        const QString id = findRow(array(list()), "P02", "Day shift").value("P00").toString();
        // The day shift cannot be deleted; the row is still listed afterwards.
        QCOMPARE(QString::fromUtf8(svc->get("delWorkGroup.php" + session.query() + "&ids=" + id)),
                 QString("error_in_use"));
        QVERIFY(!findRow(array(list()), "P00", id).isEmpty());
        // Deleting an id with no row answers error_not_found rather than ok.
        QCOMPARE(QString::fromUtf8(svc->get("delWorkGroup.php" + session.query() + "&ids=999999")),
                 QString("error_not_found"));
    }

    // Monday's first period of the day shift moved to 09:00-17:00: a day-shift
    // employee's Monday of the demo month is judged against it at once.
    void savedScheduleReachesTheDailyReport()
    {
        // The current values are copied so that only Monday's first period changes.
        const QJsonObject g = findRow(array(list()), "P02", "Day shift");
        const QString id = g.value("P00").toString();
        QStringList values;
        for (int n = 0; n < 126; ++n)
            values << g.value(scheduleField(n)).toString();

        // Starts at the first of last month and steps to its first Monday. If the first is a
        // Wednesday (day 3), five steps land on the 6th.
        QDate monday = QDate::currentDate().addMonths(-1);
        monday = QDate(monday.year(), monday.month(), 1);
        while (monday.dayOfWeek() != Qt::Monday)
            monday = monday.addDays(1);
        const QString day = monday.toString("yyyy-MM-dd");
        // The report covers that single day, filtered by sorttp=4 with sortid set to the group's
        // id.
        const QString report = "reports/dailyReport.php" + session.query() + "&from=" + day + "&to=" + day +
                               "&sorttp=4&sortid=" + id;
        // Finds employee 1001 by P19 in the report and returns its P09 value.
        auto dueOf = [&](const QString& number) {
            return findRow(array(svc->get(report)), "P19", number).value("P09").toString();
        };
        QCOMPARE(dueOf("1001"), QString("08:00:00"));

        // Monday is day 3, so its block starts at (3 - 1) * 18 = 36.
        const int monFirst = 2 * 18;
        values[monFirst + 0] = "09:00:00";
        values[monFirst + 1] = "19:30:00";
        // Start 09:00:00, end 19:30:00 and working time 10:30:00: the working time equals the
        // span, and the report must show 10:30:00 straight after the edit.
        values[monFirst + 17] = "10:30:00";
        // Both names are resent unchanged, and next day is sent as 0.
        QCOMPARE(post("setWorkGroup.php", groupFields("edit", id, g.value("P01").toString(), g.value("P02").toString(),
                                                      values, "0")),
                 QString("ok"));
        QCOMPARE(dueOf("1001"), QString("10:30:00"));
    }

    // Resetting the launcher ends the shared service after the last slot.
    void cleanupTestCase() { svc.reset(); }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TstHttpWorkGroups)
#include "tst_http_workgroups.moc"
