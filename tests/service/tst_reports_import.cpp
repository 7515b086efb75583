// The import-movements command of the real executable: reported lines,
// skipped duplicates, one transaction, and the movements in the reports.
#include "tests/service/SvcFixture.h"

#include <QtTest>

// Runs the import-movements command as its own process, then checks its exit code, its summary on
// standard output and the lines it reports on standard error, and reads the stored movements back
// through the service's reports.
class TestReportsImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void importsAndReports();
    void longFileCountsEveryLine();
    void refusals_data();
    void refusals();

private:
    // code stays -1 when the process did not start, did not finish in time or crashed, so none of
    // these can pass as exit code 0, 1 or 2.
    struct Run {
        int code = -1;
        QString out, err;
    };
    Run import(const QStringList& args, const QByteArray& input = {});
    QString writeFile(const QString& name, const QByteArray& text);

    // Each import is given svc_.storeArgs(), so the command works on the same store as the service
    // this launcher runs.
    ServiceLauncher svc_{ServiceLauncher::Options{true, {"--quiet"}, {}, {}}};
    // Holds the CSV files the tests write; each test row's file goes here under a fixed name, so a
    // later write replaces an earlier one.
    QTemporaryDir dir_;
};

void TestReportsImport::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The service is stopped again at once, so the first imports in importsAndReports run while no
    // service is up, until that test starts it itself.
    QVERIFY2(svc_.start(), qPrintable(svc_.log()));   // creates the demo company
    svc_.stop();
}

TestReportsImport::Run TestReportsImport::import(const QStringList& args, const QByteArray& input)
{
    QProcess p;
    p.setProgram(ServiceLauncher::executable());
    p.setArguments(QStringList{"import-movements"} + args);
    p.start();
    Run r;
    if (!p.waitForStarted(5000))
        return r;
    // With no input nothing is written, but standard input is still closed below, so a command
    // reading "-" sees end of file instead of waiting for the 30 s limit.
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    // On timeout the process is killed and briefly awaited so QProcess is not destroyed while it
    // runs; code stays -1.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(3000);
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString TestReportsImport::writeFile(const QString& name, const QByteArray& text)
{
    QFile f(dir_.filePath(name));
    // qFatal ends the whole run, so no test goes on to import a file that was never written.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(f.fileName()));
    f.write(text);
    return f.fileName();
}

void TestReportsImport::importsAndReports()
{
    // Device codes 101 and 102 are the demo's first two employees (day shift,
    // Sunday to Thursday 08:00-16:00); 2020-01-05 was a Sunday.
    const QString file = writeFile("punches.csv",
                                   "device,time\n"                    // 1 header
                                   "101,2020-01-05 07:55:00\n"        // 2
                                   "101,2020-01-05 07:55:00\n"        // 3 exact duplicate
                                   "999,2020-01-05 08:00:00\n"        // 4 unknown code
                                   " 101 ; 2020-01-05 16:05\r\n"      // 5 other separator, no seconds
                                   "garbage\n"                        // 6 malformed
                                   "\n"                               // 7 blank
                                   "102,2020-01-05 25:00:00\n"        // 8 impossible time
                                   "102,2020-01-05 08:01:10\n");      // 9
    const QStringList args = QStringList{"--company", "demo", file} + svc_.storeArgs();
    Run r = import(args);
    // Exit code 1 here goes with a partial import: some lines stored, others reported on standard
    // error.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains("imported 3 movements, skipped 1 duplicates, 3 lines not imported"), qPrintable(r.out));
    const QStringList lines = r.err.trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith("line 4: unknown device code 999"), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith("line 6: "), qPrintable(lines[1]));
    QVERIFY2(lines[2].startsWith("line 8: "), qPrintable(lines[2]));

    // Again: everything already stored.
    r = import(args);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains("imported 0 movements, skipped 4 duplicates"), qPrintable(r.out));

    // A clean file from standard input.
    r = import(QStringList{"--company", "demo", "-"} + svc_.storeArgs(), "102,2020-01-06 08:00\n102,2020-01-06 16:00\n");
    // Exit code 0 when every line is stored.
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains("imported 2 movements"), qPrintable(r.out));

    // The service is started only now, so the reports below read what the imports wrote to the
    // store while it was down.
    QVERIFY2(svc_.start(), qPrintable(svc_.log()));
    const svctest::Login login = svctest::login(svc_, "demo", "admin", "demo1234");
    QVERIFY2(!login.token.isEmpty(), qPrintable(login.raw));
    QString id101, id102;
    for (const QJsonValue& v : svctest::array(svc_.get("getFEmps.php" + login.query()))) {
        if (v["P01"].toString() == "1001")
            id101 = v["P00"].toString();
        if (v["P01"].toString() == "1002")
            id102 = v["P00"].toString();
    }
    QVERIFY(!id101.isEmpty() && !id102.isEmpty());
    // Returns the detailed report's items for one employee from one day to another, both included,
    // one row per day.
    auto day = [&](const QString& id, const QString& from, const QString& to) {
        return svctest::object(svc_.get("reports/DetailedReport.php" + login.query() + "&from=" + from + "&to=" + to +
                                        "&empid=" + id))["items"]
            .toArray();
    };
    const QJsonObject a = day(id101, "2020-01-05", "2020-01-05")[0].toObject();
    QCOMPARE(a["P15"].toString(), QString("07:55:00"));
    QCOMPARE(a["P14"].toString(), QString("16:05:00"));
    QCOMPARE(a["P07"].toString(), QString("08:00:00"));
    // Row 0 is 2020-01-05, which has only the 08:01:10 punch; row 1 is 2020-01-06 from the
    // standard-input import.
    const QJsonArray b = day(id102, "2020-01-05", "2020-01-06");
    QCOMPARE(b[0].toObject()["P01"].toString(), QString("CODE1"));   // one movement, demo setting "remind me"
    QCOMPARE(b[0].toObject()["P15"].toString(), QString("08:01:10"));
    // On a day with both punches, P01 holds a time rather than a code.
    QCOMPARE(b[1].toObject()["P01"].toString(), QString("08:00:00"));

    // While the service runs: the next report sees the new movements.
    r = import(QStringList{"--company", "demo", "-"} + svc_.storeArgs(), "101,2020-01-07 08:20\n101,2020-01-07 16:00\n");
    QCOMPARE(r.code, 0);
    // The report is read without restarting the service, so rows written by the separate import
    // process must be visible to it.
    const QJsonObject c = day(id101, "2020-01-07", "2020-01-07")[0].toObject();
    // Worked number: arriving at 08:20 against the 08:00 start gives 00:20:00.
    QCOMPARE(c["P05"].toString(), QString("00:20:00"));   // delay beyond the 15 minutes allowed
    svc_.stop();
}

void TestReportsImport::longFileCountsEveryLine()
{
    // 660 new punches go in by several statements; 20 lines repeat the line
    // just before them (same statement), 20 repeat one far back (an earlier
    // statement) and one line has an unknown code.
    auto punch = [](int minute) {
        // The day is 1 + minute / 60 and the minute is minute % 60 of hour 08, so each of the 660
        // values is a different punch: minute 125 gives 2019-03-03 08:05:00.
        return QByteArray("101,2019-03-") + QByteArray::number(1 + minute / 60).rightJustified(2, '0') + " 08:" +
               QByteArray::number(minute % 60).rightJustified(2, '0') + ":00\n";
    };
    QByteArray text;
    int line = 0, unknownLine = 0;
    for (int minute = 0; minute < 660; ++minute) {
        text += punch(minute), ++line;
        if (minute >= 100 && minute < 120)
            text += punch(minute), ++line;
        if (minute == 300)
            text += "4242,2019-03-05 08:00:00\n", unknownLine = ++line;
    }
    // Minutes 0 to 19 come again at the end, making the file 660 + 20 + 1 + 20 = 701 lines.
    for (int minute = 0; minute < 20; ++minute)
        text += punch(minute), ++line;
    Run r = import(QStringList{"--company", "demo", "-"} + svc_.storeArgs(), text);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains("imported 660 movements, skipped 40 duplicates, 1 lines not imported"), qPrintable(r.out));
    QVERIFY2(r.err.startsWith(QString("line %1: unknown device code 4242").arg(unknownLine)), qPrintable(r.err));
    r = import(QStringList{"--company", "demo", "-"} + svc_.storeArgs(), text);
    // 700 is every line but the unknown one, which is still rejected.
    QVERIFY2(r.out.contains("imported 0 movements, skipped 700 duplicates"), qPrintable(r.out));
}

void TestReportsImport::refusals_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("file");
    QTest::newRow("unknown company") << "nosuch" << "punches.csv";
    QTest::newRow("missing file") << "demo" << "missing.csv";
    // An empty file name adds no path argument at all, rather than an empty one.
    QTest::newRow("no file named") << "demo" << "";
}

void TestReportsImport::refusals()
{
    QFETCH(QString, company);
    QFETCH(QString, file);
    // Written for every row, so the unknown-company row names a file that exists and can fail only
    // on the company.
    writeFile("punches.csv", "101,2020-02-02 08:00:00\n");
    QStringList args = QStringList{"--company", company} + svc_.storeArgs();
    if (!file.isEmpty())
        args << dir_.filePath(file);
    const Run r = import(args);
    // Refusals exit with 2, apart from the 1 of a partial import, and print no summary.
    QCOMPARE(r.code, 2);
    QVERIFY(!r.out.contains("imported"));
}

QTEST_MAIN(TestReportsImport)
#include "tst_reports_import.moc"
