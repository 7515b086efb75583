// The terminals of the store: the directory finds a terminal's company from its serial number
// alone, sees one registered by another process after its rescan interval, refuses at once one
// removed elsewhere, refuses a serial two companies hold and a suspended company's terminal,
// and never looks up a serial that is not one. SQLite files by default; with
// ATT_TEST_STORE=postgresql a fresh database of the test cluster, as the service tests do.

#include "service/store/Terminals.h"
#include "tests/common/PgTestDb.h"

#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace att::store;

class TstTerminalsStore : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    PgTestDb pg;
    std::unique_ptr<Store> store;
    std::string acme, globex;

    int64_t add(const std::string& db, const std::string& serial)
    {
        return store->company(db)->write([&](Sql& sql) { return insertTerminal(sql, serial, "door", 100); });
    }
    bool removeFrom(const std::string& db, const std::string& serial)
    {
        return store->company(db)->write([&](Sql& sql) { return deleteTerminalBySerial(sql, serial); });
    }
    static QString companyOf(TerminalDirectory& d, const std::string& serial)
    {
        auto f = d.find(serial);
        return f ? QString::fromStdString(f->company.dbName) : QString("none");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        if (qEnvironmentVariable("ATT_TEST_STORE") == "postgresql") {
            QVERIFY2(pg.create(), qPrintable(pg.error()));
            store = openPostgresStore(pg.url().toStdString());
        } else {
            store = openSqliteStore(dir.path().toStdString());
        }
        acme = store->createCompany("acme", CompanyState::Verified, "a@acme.test", "").dbName;
        globex = store->createCompany("globex", CompanyState::Verified, "a@globex.test", "").dbName;
    }

    void serials_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("valid");
        QTest::newRow("digits and letters") << "CKJL201960123" << true;
        QTest::newRow("dash and underscore") << "GATE-1_b" << true;
        QTest::newRow("32 characters") << QString(32, 'A') << true;
        QTest::newRow("33 characters") << QString(33, 'A') << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("quote") << "A'1" << false;
        QTest::newRow("path") << "../a" << false;
        QTest::newRow("space") << "A 1" << false;
        QTest::newRow("percent") << "A%27" << false;
        QTest::newRow("Arabic digits") << QString::fromUtf8("١٢٣") << false;
    }
    void serials()
    {
        QFETCH(QString, serial);
        QFETCH(bool, valid);
        QCOMPARE(isValidTerminalSerial(serial.toStdString()), valid);
    }

    void recordsWhatATerminalDid()
    {
        add(acme, "REC-1");
        auto db = store->company(acme);
        db->write([](Sql& sql) {
            noteTerminalSeen(sql, "REC-1", "192.0.2.7", 500);
            noteTerminalPost(sql, "REC-1", "77", 3, 1, "line 2: unknown device code 9");
            noteTerminalPost(sql, "REC-1", "", 2, 0, "");   // keeps the stamp and the last report
        });
        const auto t = db->read([](Sql& sql) { return terminalBySerial(sql, "REC-1"); });
        QVERIFY(t);
        QCOMPARE(t->lastSeen, int64_t(500));
        QCOMPARE(QString::fromStdString(t->lastAddress), QString("192.0.2.7"));
        QCOMPARE(QString::fromStdString(t->stamp), QString("77"));
        QCOMPARE(t->stored, int64_t(5));
        QCOMPARE(t->reported, int64_t(1));
        QCOMPARE(QString::fromStdString(t->lastReport), QString("line 2: unknown device code 9"));
        QVERIFY(removeFrom(acme, "REC-1"));
        QVERIFY(!removeFrom(acme, "REC-1"));
    }

    void directoryFollowsTheTables()
    {
        TerminalDirectory d(*store, std::chrono::milliseconds(200));
        QCOMPARE(companyOf(d, "T-1"), QString("none"));
        // Registered by another process: not looked for again before the interval is over.
        add(acme, "T-1");
        QCOMPARE(companyOf(d, "T-1"), QString("none"));
        QTRY_COMPARE_WITH_TIMEOUT(companyOf(d, "T-1"), QString::fromStdString(acme), 3000);
        QCOMPARE(QString::fromStdString(d.find("T-1")->terminal.name), QString("door"));

        // Removed elsewhere: refused at once, then found again where it went.
        QVERIFY(removeFrom(acme, "T-1"));
        QCOMPARE(companyOf(d, "T-1"), QString("none"));
        add(globex, "T-1");
        QTRY_COMPARE_WITH_TIMEOUT(companyOf(d, "T-1"), QString::fromStdString(globex), 3000);

        // Registered in this process: found at once.
        add(acme, "T-2");
        d.remember("T-2", acme);
        QCOMPARE(companyOf(d, "T-2"), QString::fromStdString(acme));
        QCOMPARE(d.holders("T-2"), std::vector<std::string>{acme});
        QVERIFY(d.holders("NOBODY").empty());
        QVERIFY(d.holders("bad serial").empty());
        QVERIFY(!d.find("bad serial"));
    }

    void twoHoldersAreRefused()
    {
        add(acme, "BOTH-1");
        add(globex, "BOTH-1");
        TerminalDirectory d(*store, std::chrono::milliseconds(0));
        QCOMPARE(companyOf(d, "BOTH-1"), QString("none"));
        QCOMPARE(d.holders("BOTH-1").size(), size_t(2));
        // Once one lets go (through another process), the other's terminal is served.
        QVERIFY(removeFrom(acme, "BOTH-1"));
        QCOMPARE(companyOf(d, "BOTH-1"), QString::fromStdString(globex));
    }

    void cleanupTestCase() { store.reset(); }

    void suspendedCompanyIsRefused()
    {
        const std::string initech = store->createCompany("initech", CompanyState::Verified, "a@initech.test", "").dbName;
        add(initech, "SUSP-1");
        TerminalDirectory d(*store, std::chrono::milliseconds(0));
        QCOMPARE(companyOf(d, "SUSP-1"), QString::fromStdString(initech));
        store->setCompanyState(initech, CompanyState::Suspended);
        QCOMPARE(companyOf(d, "SUSP-1"), QString("none"));
    }
};

QTEST_GUILESS_MAIN(TstTerminalsStore)
#include "tst_terminals_store.moc"
