// Domain lookup, login, tokens and the service clock over real HTTP.

#include "SvcFixture.h"

#include "service/store/Accounts.h"
#include "service/store/Passwords.h"
#include "service/store/Store.h"

#include <QDate>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

using namespace svctest;

// Runs one shared service for most tests, started with three login attempts and a two-second lock,
// plus a private one for the expiry test.
class TstSessionEndpoints : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    // Database name made for acme; lookups are checked against it and Login.php is posted to it.
    QString acmeDb;

    // Companies besides the demo one, written straight into the data folder
    // before the service starts.
    static QString prepareCompanies(const QString& dataDir)
    {
        // Companies are written straight into the launcher's data folder before start, so the
        // service finds them when it opens the folder.
        auto store = att::store::openSqliteStore(dataDir.toStdString());
        auto acme = store->createCompany("acme", att::store::CompanyState::Verified, "acme@example.com",
                                         "0555000222");
        auto db = store->company(acme.dbName);
        db->write([](att::store::Sql& sql) {
            // The same User is reused: the second user keeps role 0 and the full name, with only
            // username and status changed.
            att::store::User u;
            u.username = "owner";
            u.role = 0;
            u.fullName = "مالك الشركة";
            att::store::createUser(sql, u, att::store::clientPasswordDigest("Secret#1"), 0);
            u.username = "blocked";
            // Status 1 is the one the "banned" login row expects to be refused with error_bands.
            u.status = 1;
            att::store::createUser(sql, u, att::store::clientPasswordDigest("Secret#1"), 0);
        });
        store->createCompany("pending", att::store::CompanyState::Unverified, "pending@example.com", "0555000111");
        store->createCompany("closed", att::store::CompanyState::Suspended, "closed@example.com", "0555000333");
        return QString::fromStdString(acme.dbName);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!ServiceLauncher::executable().isEmpty());
        // failedLoginsLockTheUser depends on these values: three wrong tries, then a two-second
        // lock.
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {"--login-attempts", "3", "--login-lock", "2"}});
        acmeDb = prepareCompanies(svc->dataDir());
        QVERIFY2(svc->start(), qPrintable(svc->log()));
    }

    void domainLookup_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // reply word, or "LOGIN:<domain>" / "VERIFY"
        QTest::newRow("domain") << "demo" << "LOGIN:demo";
        QTest::newRow("domain any case") << "DeMo" << "LOGIN:demo";
        QTest::newRow("e-mail") << "acme@example.com" << "LOGIN:acme";
        QTest::newRow("mobile") << "0555000222" << "LOGIN:acme";
        QTest::newRow("unverified") << "pending" << "VERIFY";
        QTest::newRow("unverified by mobile") << "0555000111" << "VERIFY";
        QTest::newRow("suspended") << "closed" << "not_avable";
        QTest::newRow("unknown") << "nobody" << "not_found";
        QTest::newRow("empty") << "" << "not_found";
        QTest::newRow("sql text") << "x' OR '1'='1" << "not_found";
    }
    void domainLookup()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The key is percent-encoded so '@', spaces and quotes reach the service as typed.
        const QByteArray body = svc->get("getDomains.php?getData=" + QUrl::toPercentEncoding(key) + "&dev=comp");
        // Every reply other than a login or verify object is a bare word, compared whole.
        if (!expected.startsWith("LOGIN") && expected != "VERIFY") {
            QCOMPARE(QString::fromUtf8(body), expected);
            return;
        }
        const QJsonObject o = object(body);
        for (const char* k : {"P00", "P01", "P02", "P04", "P07"})
            QVERIFY2(o.value(k).isString(), k);
        if (expected == "VERIFY") {
            QCOMPARE(o.value("P01").toString(), QString("0"));
            QVERIFY(o.value("P07").toString() != "LOGIN");
            QCOMPARE(o.value("P02").toString(), QString("pending@example.com"));
            QCOMPARE(o.value("P04").toString(), QString("0555000111"));
            QVERIFY(!o.value("P00").toString().isEmpty());
        } else {
            QCOMPARE(o.value("P07").toString(), QString("LOGIN"));
            // mid(6) drops "LOGIN:", so the "DeMo" row still expects the lower-case domain.
            QCOMPARE(o.value("P03").toString(), expected.mid(6));
            if (expected.endsWith("acme"))
                QCOMPARE(o.value("P00").toString(), acmeDb);
            QVERIFY(!o.value("P00").toString().isEmpty());
        }
    }

    // The demo password digested exactly as the client does logs in.
    void demoLoginWithClientDigest()
    {
        // Expected digest: MD5 hex of MD5 hex of the password's hex text, so "abc" is first
        // written as "616263".
        QCOMPARE(ServiceLauncher::clientDigest("abc"),
                 QString(QCryptographicHash::hash(
                             QCryptographicHash::hash("616263", QCryptographicHash::Md5).toHex(),
                             QCryptographicHash::Md5)
                             .toHex()));
        const Login l = login(*svc, "demo", "admin", "demo1234");
        // Keys P00 to P10, eleven in all, must be in the reply.
        for (int i = 0; i <= 10; ++i) {
            const QString k = QString("P%1").arg(i, 2, 10, QChar('0'));
            QVERIFY2(l.reply.contains(k), qPrintable(l.raw));
        }
        QCOMPARE(l.reply.value("P03").toString(), QString("0"));
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(l.token).hasMatch());
        QCOMPARE(l.reply.value("P02").toString(), QString()); // no password material goes back
        // The token works on a protected endpoint, which answers with a JSON array.
        QVERIFY(svc->get("getBranch.php" + l.query()).startsWith("["));
    }

    void loginRefusals_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        QTest::newRow("wrong password") << "demo" << "admin" << "demo12345" << "1.0.0" << "error_login";
        QTest::newRow("unknown user") << "demo" << "nobody" << "demo1234" << "1.0.0" << "error_login";
        // owner exists only in acme, so the demo company refuses it like an unknown user.
        QTest::newRow("user of another company") << "demo" << "owner" << "Secret#1" << "1.0.0" << "error_login";
        QTest::newRow("banned") << "acme" << "blocked" << "Secret#1" << "1.0.0" << "error_bands";
        // Only the client version differs from a good login; 1.0.0 is accepted in the other rows.
        QTest::newRow("old client") << "demo" << "admin" << "demo1234" << "0.9.9" << "new_version";
    }
    void loginRefusals()
    {
        QFETCH(QString, domain);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, version);
        QFETCH(QString, expected);
        QCOMPARE(login(*svc, domain, user, password, version).raw, expected);
    }

    void loginWithoutCompanyOrAction()
    {
        // A database that does not exist gets the same error_login as bad credentials.
        QCOMPARE(QString::fromUtf8(svc->post("Login.php?db=att_9999",
                                             loginFields("admin", ServiceLauncher::clientDigest("demo1234")))),
                 QString("error_login"));
        auto f = loginFields("admin", ServiceLauncher::clientDigest("demo1234"));
        f[0].second = "register";
        // With the first field's value changed to register, an existing company answers
        // error_action.
        QCOMPARE(QString::fromUtf8(svc->post("Login.php?db=" + acmeDb, f)), QString("error_action"));
    }

    // Repeated failures lock the user for a while, even with the right password.
    void failedLoginsLockTheUser()
    {
        // Three wrong passwords use up the attempts, so the right password is then refused as
        // well.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(login(*svc, "acme", "owner", "wrong").raw, QString("error_login"));
        QCOMPARE(login(*svc, "acme", "owner", "Secret#1").raw, QString("error_login"));
        // 2.3 s leaves a margin over the two-second lock before the right password must work
        // again.
        QThread::msleep(2300);
        const Login l = login(*svc, "acme", "owner", "Secret#1");
        QVERIFY2(l.token.size() == 64, qPrintable(l.raw));
    }

    void tokenMismatchGivesNotLogin_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("unknown token") << "token";
        QTest::newRow("other user") << "user";
        QTest::newRow("other company") << "company";
        QTest::newRow("other device kind") << "dev";
        QTest::newRow("unknown database") << "db";
        QTest::newRow("no token") << "missing";
    }
    void tokenMismatchGivesNotLogin()
    {
        QFETCH(QString, which);
        const Login demo = login(*svc, "demo", "admin", "demo1234");
        const Login acme = login(*svc, "acme", "owner", "Secret#1");
        QVERIFY(demo.token.size() == 64 && acme.token.size() == 64);
        QVERIFY(svc->get("getBranch.php" + demo.query()).startsWith("["));
        // Each row changes one part of a good demo login, so not_login can come only from that
        // part.
        Login bad = demo;
        QString query;
        if (which == "token")
            bad.token = QString(64, 'a');
        else if (which == "user")
            bad.user = "2";
        else if (which == "company")
            bad.token = acme.token; // acme's owner also has id 1
        else if (which == "db")
            bad.db = "att_9999";
        query = bad.query();
        if (which == "dev")
            query.replace("dev=comp", "dev=phone");
        if (which == "missing")
            query = "?db=" + demo.db + "&user=" + demo.user + "&dev=comp";
        QCOMPARE(QString::fromUtf8(svc->get("getBranch.php" + query)), QString("not_login"));
        // Writes are refused too, not only reads.
        QCOMPARE(QString::fromUtf8(svc->post("addBranch.php" + query,
                                             ServiceLauncher::Fields{{"action", "add"}, {"P01", "x"}, {"P02", ""},
                                                                     {"P03", ""}, {"P04", ""}, {"P05", ""}})),
                 QString("not_login"));
    }

    // Tokens expire after the idle time; every use moves the expiry on.
    void tokensExpireAndSlide()
    {
        // A separate launcher keeps the three-second timeout away from the shared service's
        // tokens.
        ServiceLauncher s(ServiceLauncher::Options{true, {"--session-timeout", "3"}});
        QVERIFY2(s.start(), qPrintable(s.log()));
        const Login sliding = login(s, "demo", "admin", "demo1234");
        const Login idle = login(s, "demo", "admin", "demo1234");
        QVERIFY(sliding.token.size() == 64 && idle.token.size() == 64 && sliding.token != idle.token);
        // sliding is used every second for five seconds, longer than the timeout; idle is left
        // unused over the same time and must have expired.
        for (int i = 0; i < 5; ++i) { // 5 s in all, longer than the timeout
            QThread::msleep(1000);
            QVERIFY2(s.get("getSettings.php" + sliding.query()).startsWith("{"), "sliding token expired");
        }
        QCOMPARE(QString::fromUtf8(s.get("getSettings.php" + idle.query())), QString("not_login"));
    }

    void serverClock()
    {
        const QJsonObject o = object(svc->get("getLocaldatetime.php"));
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(o.value("time").toString()).hasMatch());
        QVERIFY(QRegularExpression("^\\d\\d/\\d\\d/\\d{4}$").match(o.value("date").toString()).hasMatch());
        const QTime t = QTime::fromString(o.value("time").toString(), "HH:mm:ss");
        // The date is compared only away from midnight, since the service's and the test's clocks
        // may fall on different days near it.
        if (t.isValid() && t > QTime(0, 1) && t < QTime(23, 59))
            QCOMPARE(o.value("date").toString(), QDate::currentDate().toString("dd/MM/yyyy"));
    }

    void unknownEndpoint()
    {
        int status = 0;
        // status receives the HTTP status of the reply.
        QCOMPARE(QString::fromUtf8(svc->get("getNothing.php", &status)), QString("error_endpoint"));
        QCOMPARE(status, 404);
    }

    // One line per request; tokens and password digests never reach the log.
    void requestLogHasNoSecrets()
    {
        const Login l = login(*svc, "demo", "admin", "demo1234");
        QVERIFY(svc->get("getJobs.php" + l.query()).startsWith("["));
        const QString log = svc->log();
        // The token appears as papi=*** and each line ends with the status code.
        QVERIFY(log.contains("GET getJobs.php?db=" + l.db + "&user=" + l.user + "&papi=***&dev=comp 200"));
        QVERIFY(log.contains("POST Login.php?db=" + l.db + " 200"));
        QVERIFY(!log.contains(l.token));
        QVERIFY(!log.contains(ServiceLauncher::clientDigest("demo1234")));
        // Neither the digest nor the plain password may appear.
        QVERIFY(!log.contains("demo1234"));
    }

    // Line breaks sent in a field name cannot start a forged line of the log:
    // control characters are written as \xNN.
    void requestLogKeepsOneLinePerRequest()
    {
        // %0A and %0D put a line feed and a carriage return into a parameter name, followed by
        // text shaped like the start of a log line.
        QVERIFY(svc->get("getLocaldatetime.php?a%0A2026-01-01T00:00:00Z%2010.0.0.9%20GET%20forged=1&b=x%0Dy")
                    .contains("time"));
        const QString log = svc->log();
        QVERIFY2(log.contains("GET getLocaldatetime.php?a\\x0a2026-01-01T00:00:00Z 10.0.0.9 GET forged=1&b=x\\x0dy 200"),
                 qPrintable(log.right(400)));
        // The forged timestamp never begins a line of its own.
        QVERIFY(!log.contains("\n2026-01-01T00:00:00Z"));
    }

    // The shared launcher is destroyed here, before the test application returns.
    void cleanupTestCase() { svc.reset(); }
};

// A QCoreApplication main, enough for the processes and HTTP requests these tests make.
QTEST_GUILESS_MAIN(TstSessionEndpoints)
#include "tst_session_endpoints.moc"
