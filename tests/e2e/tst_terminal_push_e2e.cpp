// A scripted fingerprint terminal against the real service and its demo company, over loopback:
// registered by the owner's endpoint and by the terminal command, it announces itself, posts
// attendance lines (a good one, the same one twice, an unknown PIN, unreadable lines), posts the
// same body again, and polls; the punch it pushed shows in the next daily report, a repeated post
// changes nothing, and a serial that no company registered is refused and logged.
#include "tests/service/SvcFixture.h"

#include <QDate>
#include <QProcess>
#include <QtTest>

using namespace svctest;

class TstTerminalPushE2E : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    Login owner;

    // The demo movements fill the calendar month before the current one; its first Friday is a day
    // off on which the punctual first employee (number 1001, device code 101) never comes in.
    static QDate demoFriday()
    {
        const QDate today = QDate::currentDate();
        QDate d = QDate(today.year(), today.month(), 1).addMonths(-1);
        while (d.dayOfWeek() != Qt::Friday)
            d = d.addDays(1);
        return d;
    }
    static QString iso(const QDate& d) { return d.toString("yyyy-MM-dd"); }

    QByteArray terminal(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
                        int* status = nullptr)
    {
        return svc->sendAt(method, "/iclock/" + pathAndQuery, body, status);
    }
    QByteArray announce(const QString& serial, int* status = nullptr)
    {
        return terminal("GET", "cdata?SN=" + serial + "&options=all&pushver=2.4.1&language=69", {}, status);
    }
    QByteArray push(const QString& serial, const QByteArray& body, const QString& stamp = "9999",
                    int* status = nullptr)
    {
        return terminal("POST", "cdata?SN=" + serial + "&table=ATTLOG&Stamp=" + stamp, body, status);
    }

    // The daily report row of employee 1001 on day d, as the client reads it.
    QJsonObject dailyRow(const QDate& d)
    {
        const QJsonArray rows = array(svc->get("reports/dailyReport.php" + owner.query() + "&from=" + iso(d) +
                                               "&to=" + iso(d) + "&sorttp=1&sortid=0&lang=en"));
        for (const QJsonValue& v : rows)
            if (v.toObject().value("P19").toString() == "1001")
                return v.toObject();
        return {};
    }
    // How many movements employee 1001 has on day d.
    int movementsOn(const QDate& d)
    {
        const QJsonArray days = array(svc->get("getManualMoves.php" + owner.query() + "&emp=1001&from=" + iso(d) +
                                               "&to=" + iso(d)));
        return days.isEmpty() ? -1 : days.at(0).toObject().value("P24").toVariant().toInt();
    }
    QJsonObject terminalRow(const QString& serial)
    {
        for (const QJsonValue& v : array(svc->get("getTerminals.php" + owner.query())))
            if (v.toObject().value("P01").toString() == serial)
                return v.toObject();
        return {};
    }
    QString addTerminal(const Login& as, const QString& serial, const QString& name = "Gate")
    {
        return QString::fromUtf8(
            svc->post("addTerminal.php" + as.query(), ServiceLauncher::Fields{{"action", "add"}, {"P01", serial}, {"P02", name}}));
    }
    int command(const QStringList& args, QByteArray* out = nullptr)
    {
        QProcess p;
        p.start(ServiceLauncher::executable(), QStringList{"terminal"} + args + svc->storeArgs());
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(2000);
            return -1;
        }
        if (out)
            *out = p.readAllStandardOutput();
        return p.exitCode();
    }

private slots:
    void initTestCase()
    {
        if (ServiceLauncher::executable().isEmpty())
            QSKIP("the service is not part of this build");
        ServiceLauncher::Options o;
        o.seedDemo = true;
        svc = std::make_unique<ServiceLauncher>(o);
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        owner = login(*svc, "demo", "admin", "demo1234");
        QVERIFY2(!owner.token.isEmpty(), qPrintable(owner.raw));
    }
    void cleanupTestCase() { svc.reset(); }

    // Only an owner registers terminals; a serial is one terminal of one company.
    void ownersRegisterTerminals()
    {
        QVERIFY(addTerminal(owner, "GATE-1").toLongLong() > 0);
        QCOMPARE(addTerminal(owner, "GATE-1"), QString("error_duplicate"));
        QCOMPARE(addTerminal(owner, "bad serial!"), QString("error_data"));
        QCOMPARE(addTerminal(owner, QString(33, 'A')), QString("error_data"));
        QCOMPARE(addTerminal(owner, ""), QString("error_data"));

        // An administrator and a user of the company may not.
        for (const QString& rank : {QString("1"), QString("2")}) {
            const QString name = "rank" + rank;
            const QString hex = "41424344313233";   // "ABCD123" as the users window sends it
            const QString id = QString::fromUtf8(svc->post(
                "addAdmins.php" + owner.query(),
                ServiceLauncher::Fields{{"action", "add"}, {"P01", name}, {"P02", hex}, {"P03", rank}, {"P04", ""},
                                        {"P05", name}, {"P06", ""}, {"P07", name + "@example.com"},
                                        {"P08", "0500000000"}, {"P09", "0"}, {"P10", "0"}, {"P11", ""}}));
            QVERIFY2(id.toLongLong() > 0, qPrintable(id));
            const Login l = login(*svc, "demo", name, "ABCD123");
            QVERIFY2(!l.token.isEmpty(), qPrintable(l.raw));
            QCOMPARE(addTerminal(l, "GATE-" + rank), QString("error_rights"));
            QCOMPARE(QString::fromUtf8(svc->get("getTerminals.php" + l.query())), QString("error_rights"));
            QCOMPARE(QString::fromUtf8(svc->get("delTerminal.php" + l.query() + "&ids=1")), QString("error_rights"));
        }
        const QJsonArray list = array(svc->get("getTerminals.php" + owner.query()));
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).toObject().value("P01").toString(), QString("GATE-1"));
        QCOMPARE(list.at(0).toObject().value("P02").toString(), QString("Gate"));
    }

    // The announcement tells the terminal where to resume and to push attendance lines only.
    void announceAnswersTheOptions()
    {
        int status = 0;
        const QByteArray body = announce("GATE-1", &status);
        QCOMPARE(status, 200);
        const QList<QByteArray> lines = body.split('\n');
        QCOMPARE(lines.value(0), QByteArray("GET OPTION FROM: GATE-1"));
        QVERIFY2(lines.contains("ATTLOGStamp=None"), body.constData());
        QVERIFY2(lines.contains("TransFlag=TransData AttLog"), body.constData());
        QVERIFY2(lines.contains("Realtime=1"), body.constData());
        QVERIFY(svc->lastContentType().startsWith("text/plain"));
        QCOMPARE(terminal("GET", "getrequest?SN=GATE-1", {}, &status), QByteArray("OK"));
        QCOMPARE(status, 200);
    }

    // Punches go through the movement import: the good line is stored once, the rest reported;
    // the pushed punch shows in the next daily report, and the same post again changes nothing.
    void pushedPunchShowsInTheDailyReport()
    {
        const QDate friday = demoFriday();
        const QByteArray day = iso(friday).toLatin1();
        QCOMPARE(movementsOn(friday), 0);
        const QJsonObject before = dailyRow(friday);
        QVERIFY2(!before.isEmpty(), "employee 1001 has no row in the daily report");
        QCOMPARE(before.value("P17").toString(), QString("00:00:00"));

        const QByteArray body = "101\t" + day + " 09:00:00\t0\t1\t0\t0\r\n"     // stored
                                "101\t" + day + " 09:00:00\t0\t1\t0\t0\r\n"     // the same again: skipped
                                "99999\t" + day + " 09:05:00\t0\t1\r\n"         // no such device code
                                "101\t" + day + " 25:00:00\t0\t1\r\n"           // no such time
                                "abc\t" + day + " 09:10:00\t0\t1\r\n"           // not a PIN
                                "101;" + day + " 09:15:00\r\n"                  // not tab-separated
                                "101\t2999-01-01 09:00:00\t0\t1\r\n"            // ahead of the service's clock
                                "\r\n";
        int status = 0;
        QCOMPARE(push("GATE-1", body, "4711", &status), QByteArray("OK: 7"));
        QCOMPARE(status, 200);
        QCOMPARE(movementsOn(friday), 1);
        const QJsonObject after = dailyRow(friday);
        QCOMPARE(after.value("P17").toString(), QString("09:00:00"));

        const QJsonObject t = terminalRow("GATE-1");
        QCOMPARE(t.value("P06").toVariant().toInt(), 1);    // stored
        QCOMPARE(t.value("P07").toVariant().toInt(), 5);    // reported
        const QString report = t.value("P08").toString();
        QVERIFY2(report.contains("line 3: unknown device code 99999"), qPrintable(report));
        QVERIFY2(report.contains("line 4:") && report.contains("line 5:") && report.contains("line 6:") &&
                     report.contains("line 7:"),
                 qPrintable(report));
        QVERIFY(!t.value("P04").toString().isEmpty());      // last contact
        QVERIFY2(svc->log().contains("terminal GATE-1 (demo): 1 stored, 1 already stored, 5 lines not stored"),
                 qPrintable(svc->log()));

        // The terminal resumes after the stamp of its last accepted post.
        QVERIFY(announce("GATE-1").split('\n').contains("ATTLOGStamp=4711"));

        // The same post again: answered the same, nothing stored, the report as it was.
        QCOMPARE(push("GATE-1", body, "4711"), QByteArray("OK: 7"));
        QCOMPARE(movementsOn(friday), 1);
        QCOMPARE(dailyRow(friday), after);
        QCOMPARE(terminalRow("GATE-1").value("P06").toVariant().toInt(), 1);

        QCOMPARE(terminal("GET", "getrequest?SN=GATE-1&INFO=Ver"), QByteArray("OK"));
    }

    // A serial that no company registered gets nothing stored and is logged; so do oversized posts.
    void unknownTerminalsAreRefused()
    {
        const QDate friday = demoFriday();
        const QByteArray line = "101\t" + iso(friday).toLatin1() + " 10:00:00\t0\t1\n";
        int status = 0;
        QCOMPARE(announce("NOBODY-1", &status), QByteArray("unknown terminal"));
        QCOMPARE(status, 403);
        push("NOBODY-1", line, "1", &status);
        QCOMPARE(status, 403);
        terminal("GET", "getrequest?SN=NOBODY-1", {}, &status);
        QCOMPARE(status, 403);
        terminal("GET", "getrequest", {}, &status);   // no serial at all
        QCOMPARE(status, 403);
        push("x%27%3B--", line, "1", &status);          // not a serial number: never looked up
        QCOMPARE(status, 403);
        QCOMPARE(movementsOn(friday), 1);
        const QString log = svc->log();
        QVERIFY2(log.contains("terminal NOBODY-1 from 127.0.0.1 refused"), qPrintable(log));
        QVERIFY2(log.contains("terminal (not a serial number) from 127.0.0.1 refused"), qPrintable(log));

        // Terminal paths are not API endpoints, and API paths do not reach the terminal routes.
        svc->get("/iclock/getrequest?SN=GATE-1", &status);
        QCOMPARE(status, 404);

        // A post of more lines than one transaction takes is refused whole.
        QByteArray many;
        for (int i = 0; i < 20001; ++i)
            many += "101\t" + iso(friday).toLatin1() + " 11:00:00\t0\t1\n";
        push("GATE-1", many, "2", &status);
        QCOMPARE(status, 413);
        QCOMPARE(movementsOn(friday), 1);
    }

    // The operator's command registers a terminal the running service then accepts, and a
    // removed terminal is refused at once.
    void terminalCommandRegistersAndRemoves()
    {
        QCOMPARE(command({"add", "--company", "demo", "--serial", "CMD-7", "--name", "Side door"}), 0);
        QCOMPARE(command({"add", "--company", "demo", "--serial", "GATE-1"}), 1);      // taken
        QCOMPARE(command({"add", "--company", "nosuch", "--serial", "CMD-8"}), 1);
        QCOMPARE(command({"add", "--company", "demo", "--serial", "a/../b"}), 2);
        QByteArray out;
        QCOMPARE(command({"list", "--company", "demo"}, &out), 0);
        QVERIFY2(out.contains("demo\tCMD-7\tSide door\tnever"), out.constData());
        QVERIFY2(out.contains("demo\tGATE-1\tGate\t"), out.constData());

        // Another process added it: the service reads the terminals again within its rescan interval.
        int status = 0;
        QTRY_VERIFY_WITH_TIMEOUT((announce("CMD-7", &status), status == 200), 5000);
        QCOMPARE(terminal("GET", "getrequest?SN=CMD-7"), QByteArray("OK"));

        QCOMPARE(command({"remove", "--serial", "CMD-7"}), 0);
        QCOMPARE(command({"remove", "--serial", "CMD-7"}), 1);
        announce("CMD-7", &status);
        QCOMPARE(status, 403);

        // Removed through the owners' endpoint: refused at once as well.
        const QString id = terminalRow("GATE-1").value("P00").toString();
        QCOMPARE(QString::fromUtf8(svc->get("delTerminal.php" + owner.query() + "&ids=" + id)), QString("ok"));
        QCOMPARE(QString::fromUtf8(svc->get("delTerminal.php" + owner.query() + "&ids=" + id)),
                 QString("error_not_found"));
        announce("GATE-1", &status);
        QCOMPARE(status, 403);
    }
};

QTEST_GUILESS_MAIN(TstTerminalPushE2E)
#include "tst_terminal_push_e2e.moc"
