// Two service instances over one PostgreSQL database (the throwaway cluster of
// scripts/test.sh, ATT_TEST_PG_URL), as behind a load balancer: a token made
// by one is good on the other, a write through one is read through the other,
// a logout on one ends the token on both, and failed logins counted on one
// lock the user on the other.

#include "SvcFixture.h"
#include "tests/common/PgTestDb.h"

#include <QtTest>

using namespace svctest;

class TstTwoInstancesE2e : public QObject {
    Q_OBJECT

    PgTestDb pg;
    std::unique_ptr<ServiceLauncher> first, second;

    std::unique_ptr<ServiceLauncher> instance(bool seed)
    {
        return std::make_unique<ServiceLauncher>(ServiceLauncher::Options{
            seed, {"--store", pg.url(), "--login-attempts", "3", "--login-lock", "600"}});
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(pg.create(), qPrintable(pg.error()));
        first = instance(true);
        QVERIFY2(first->start(), qPrintable(first->log()));
        second = instance(true);   // finds the demo company made by the first
        QVERIFY2(second->start(), qPrintable(second->log()));
        QVERIFY(first->port() != second->port());
    }

    void tokenOfOneGoodOnTheOther()
    {
        const Login l = login(*first, "demo", "admin", "demo1234");
        QVERIFY2(l.token.size() == 64, qPrintable(l.raw));
        QVERIFY(second->get("getJobs.php" + l.query()).startsWith("["));
        // A write through the second is read through the first.
        const QString id = QString::fromUtf8(second->post("addJobs.php" + l.query(),
                                                          {{"action", "add"}, {"P01", "مهندس"}, {"P02", "Engineer"}}));
        QVERIFY2(id.toLongLong() > 0, qPrintable(id));
        bool found = false;
        for (const auto& v : array(first->get("getJobs.php" + l.query())))
            found = found || (v.toObject().value("P00").toString() == id &&
                              v.toObject().value("P02").toString() == "Engineer");
        QVERIFY(found);
        // Logged out on the first: the token is refused by the second.
        QCOMPARE(QString::fromUtf8(first->get("Logout.php" + l.query())), QString("ok"));
        QVERIFY(!second->get("getJobs.php" + l.query()).startsWith("["));
    }

    void loginLockHoldsOnBoth()
    {
        // A second user, so the demo admin stays usable.
        const Login admin = login(*first, "demo", "admin", "demo1234");
        QVERIFY2(admin.token.size() == 64, qPrintable(admin.raw));
        // The user window sends the password as the hex text of its characters.
        QString hex;
        for (QChar c : QString("right-1"))
            hex += QString::number(c.unicode(), 16).toUpper().rightJustified(2, '0');
        const QStringList values{"clerk", hex, "2", "", "Clerk", "", "c@example.com", "0500000000", "0", "0", ""};
        ServiceLauncher::Fields f{{"action", "add"}};
        for (int i = 0; i < values.size(); ++i)
            f.append({QString("P%1").arg(i + 1, 2, 10, QChar('0')), values[i]});
        const QString added = QString::fromUtf8(second->post("addAdmins.php" + admin.query(), f));
        QVERIFY2(added.toLongLong() > 0, qPrintable(added));
        const Login ok = login(*second, "demo", "clerk", "right-1");
        QVERIFY2(ok.token.size() == 64, qPrintable(added + " / " + ok.raw));
        // Three wrong passwords, spread over both instances.
        QCOMPARE(login(*first, "demo", "clerk", "wrong").raw, QString("error_login"));
        QCOMPARE(login(*second, "demo", "clerk", "wrong").raw, QString("error_login"));
        QCOMPARE(login(*first, "demo", "clerk", "wrong").raw, QString("error_login"));
        // The right password is refused on both now: the lock is shared.
        QCOMPARE(login(*second, "demo", "clerk", "right-1").raw, QString("error_login"));
        QCOMPARE(login(*first, "demo", "clerk", "right-1").raw, QString("error_login"));
        // Other users are not locked.
        QVERIFY(login(*second, "demo", "admin", "demo1234").token.size() == 64);
    }
};

QTEST_GUILESS_MAIN(TstTwoInstancesE2e)
#include "tst_two_instances_e2e.moc"
