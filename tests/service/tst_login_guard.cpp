// The login lock, the refusal timing, password hash upgrades, logout and the
// bound on live sessions, over real HTTP (and the lock's counting directly).

#include "RawHttp.h"
#include "SvcFixture.h"

#include "service/http/LoginThrottle.h"
#include "service/store/Accounts.h"
#include "service/store/Passwords.h"
#include "service/store/Store.h"

#include <QtTest>

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace svctest;

namespace {

const int users = 5; // "w1" ... "w5", password "Right#1"

QString prepare(const QString& dataDir)
{
    auto store = att::store::openSqliteStore(dataDir.toStdString());
    auto c = store->createCompany("acme", att::store::CompanyState::Verified, "", "");
    store->company(c.dbName)->write([](att::store::Sql& sql) {
        for (int i = 1; i <= users; ++i) {
            att::store::User u;
            u.username = "w" + std::to_string(i);
            att::store::createUser(sql, u, att::store::clientPasswordDigest("Right#1"), 0);
        }
        // A hash as earlier versions stored it (64 MiB).
        att::store::User old;
        old.username = "old";
        const int64_t id = att::store::createUser(sql, old, att::store::clientPasswordDigest("x"), 0);
        char h[crypto_pwhash_STRBYTES];
        const std::string d = att::store::clientPasswordDigest("Old#1");
        if (sodium_init() < 0 || crypto_pwhash_str(h, d.data(), d.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                   crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            throw std::runtime_error("cannot hash");
        sql.exec("UPDATE users SET pass_hash = ? WHERE id = ?", {std::string(h), id});
    });
    return QString::fromStdString(c.dbName);
}

std::string storedHash(const QString& dataDir, const QString& db, const std::string& user)
{
    auto store = att::store::openSqliteStore(dataDir.toStdString());
    return store->company(db.toStdString())->read([&](att::store::Sql& sql) {
        return att::store::userByName(sql, user)->passHash;
    });
}

QByteArray loginRequest(const QString& db, const QString& user, const QString& password)
{
    const QByteArray body = ServiceLauncher::formEncode(loginFields(user, ServiceLauncher::clientDigest(password)));
    return "POST /api/ATT_API/Login.php?db=" + db.toUtf8() +
           " HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The fastest of several tries: load elsewhere on the machine can slow a try
// down but never speed it up.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

} // namespace

class TstLoginGuard : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    QString db;

    double timedLogin(const QString& user, const QString& password, QString* reply = nullptr)
    {
        QElapsedTimer t;
        t.start();
        const QString r = QString::fromUtf8(svc->post("Login.php?db=" + db,
                                                      loginFields(user, ServiceLauncher::clientDigest(password))));
        const double ms = t.nsecsElapsed() / 1e6;
        if (reply)
            *reply = r;
        return ms;
    }

private slots:
    void initTestCase()
    {
        svc = std::make_unique<ServiceLauncher>(
            ServiceLauncher::Options{true, {"--login-attempts", "5", "--login-lock", "60", "--max-sessions", "2"}});
        db = prepare(svc->dataDir());
        QVERIFY2(svc->start(), qPrintable(svc->log()));
    }

    // The check and the count are one step: of many parallel attempts only
    // the allowed number get through, and every one is counted.
    void throttleCountsParallelAttempts()
    {
        QTemporaryDir dir;
        auto store = att::store::openSqliteStore(dir.path().toStdString());
        att::http::LoginThrottle t(store->shared(), 5, 60);
        std::atomic<int> admitted{0};
        std::vector<std::thread> pool;
        for (int i = 0; i < 40; ++i)
            pool.emplace_back([&] {
                if (t.admit("db", "Owner", "10.0.0.1", 1000)) {
                    ++admitted;
                    t.failed("db", "owner", "10.0.0.1", 1000);
                }
            });
        for (auto& th : pool)
            th.join();
        QCOMPARE(admitted.load(), 5);
        QCOMPARE(t.count("db", "OWNER", "10.0.0.1"), 40);
        QVERIFY(!t.admit("db", "owner", "10.0.0.1", 1059)); // still locked, right password or not
        // Another address is not locked out.
        QVERIFY(t.admit("db", "owner", "10.0.0.2", 1000));
        // The lock ends.
        QVERIFY(t.admit("db", "owner", "10.0.0.1", 1061));
    }

    // One address guessing over many user names is locked as a whole, others are not.
    void throttleLocksAnAddressTryingManyNames()
    {
        QTemporaryDir dir;
        auto store = att::store::openSqliteStore(dir.path().toStdString());
        att::http::LoginThrottle t(store->shared(), 2, 60, 3); // 2 per user, 6 per address
        for (int i = 0; i < 6; ++i) {
            const std::string user = "user" + std::to_string(i);
            QVERIFY(t.admit("db", user, "10.0.0.9", 1000));
            t.failed("db", user, "10.0.0.9", 1000);
        }
        QVERIFY(!t.admit("db", "someone-else", "10.0.0.9", 1001));
        QVERIFY(t.admit("db", "someone-else", "10.0.0.8", 1001));
        // A right password resets that user's count only.
        QVERIFY(t.admit("db", "w", "10.0.0.7", 1000));
        t.failed("db", "w", "10.0.0.7", 1000);
        QVERIFY(t.admit("db", "w", "10.0.0.7", 1000));
        t.succeeded("db", "w", "10.0.0.7");
        QCOMPARE(t.count("db", "w", "10.0.0.7"), 0);
    }

    // 40 wrong logins at once over HTTP: all refused, and a right one after them too.
    void parallelWrongLoginsLockTheUser()
    {
        std::vector<QByteArray> replies(40);
        std::vector<std::thread> pool;
        for (int i = 0; i < 40; ++i)
            pool.emplace_back([&, i] {
                replies[i] = rawhttp::exchange(svc->port(), loginRequest(db, "w1", "guess" + QString::number(i)),
                                               60000);
            });
        for (auto& th : pool)
            th.join();
        for (const QByteArray& r : replies)
            QCOMPARE(rawhttp::bodyOf(r), QByteArray("error_login"));
        QCOMPARE(QString::fromUtf8(svc->post("Login.php?db=" + db,
                                             loginFields("w1", ServiceLauncher::clientDigest("Right#1")))),
                 QString("error_login"));
        // Other users are not affected.
        const Login ok = login(*svc, "acme", "w2", "Right#1");
        QVERIFY2(ok.token.size() == 64, qPrintable(ok.raw));
    }

    // A refusal takes as long for a locked user as for an unknown one or a wrong password.
    void refusalsTakeTheSameTime()
    {
        // w1 is locked by the test before.
        std::vector<double> locked, unknown, wrong;
        for (int i = 0; i < 3; ++i) { // warm-up
            timedLogin("w1", "Right#1");
            timedLogin("nobody", "x");
        }
        for (int i = 0; i < 9; ++i) {
            // Each kind goes first, second and third equally often.
            for (int k = 0; k < 3; ++k) {
                QString r;
                switch ((i + k) % 3) {
                case 0: locked.push_back(timedLogin("w1", "Right#1", &r)); break;
                case 1: unknown.push_back(timedLogin("nobody" + QString::number(i), "Right#1", &r)); break;
                default: wrong.push_back(timedLogin("w" + QString::number(3 + i % 3), "wrong", &r));
                }
                QCOMPARE(r, QString("error_login"));
            }
        }
        const double l = fastest(locked), u = fastest(unknown), w = fastest(wrong);
        qDebug("fastest refusal: locked %.1f ms, unknown %.1f ms, wrong %.1f ms", l, u, w);
        const double lo = std::min({l, u, w}), hi = std::max({l, u, w});
        QVERIFY2(hi < 2.0 * lo, qPrintable(QString("%1 / %2 / %3 ms").arg(l).arg(u).arg(w)));
    }

    // A hash stored with older settings still logs in and is replaced at that login.
    void oldHashIsUpgraded()
    {
        const std::string before = storedHash(svc->dataDir(), db, "old");
        QVERIFY(att::store::passwordHashNeedsUpgrade(before));
        const Login l = login(*svc, "acme", "old", "Old#1");
        QVERIFY2(l.token.size() == 64, qPrintable(l.raw));
        const std::string after = storedHash(svc->dataDir(), db, "old");
        QVERIFY(after != before);
        QVERIFY(!att::store::passwordHashNeedsUpgrade(after));
        const Login again = login(*svc, "acme", "old", "Old#1");
        QVERIFY2(again.token.size() == 64, qPrintable(again.raw));
        QCOMPARE(login(*svc, "acme", "old", "wrong").raw, QString("error_login"));
    }

    // Logout ends that token only.
    void logoutEndsTheToken()
    {
        const Login a = login(*svc, "acme", "w2", "Right#1");
        const Login b = login(*svc, "acme", "w2", "Right#1");
        QVERIFY(a.token.size() == 64 && b.token.size() == 64);
        QVERIFY(svc->get("getBranch.php" + a.query()).startsWith("["));
        QCOMPARE(QString::fromUtf8(svc->get("Logout.php" + a.query())), QString("ok"));
        QCOMPARE(QString::fromUtf8(svc->get("getBranch.php" + a.query())), QString("not_login"));
        QCOMPARE(QString::fromUtf8(svc->get("Logout.php" + a.query())), QString("not_login"));
        QVERIFY(svc->get("getBranch.php" + b.query()).startsWith("["));
    }

    // A user keeps a bounded number of live sessions; a new login ends the oldest.
    void oldestSessionEndsFirst()
    {
        const Login s1 = login(*svc, "acme", "w4", "Right#1");
        const Login s2 = login(*svc, "acme", "w4", "Right#1");
        QVERIFY(svc->get("getBranch.php" + s1.query()).startsWith("["));
        const Login s3 = login(*svc, "acme", "w4", "Right#1");
        QVERIFY(s1.token.size() == 64 && s2.token.size() == 64 && s3.token.size() == 64);
        QCOMPARE(QString::fromUtf8(svc->get("getBranch.php" + s1.query())), QString("not_login"));
        QVERIFY(svc->get("getBranch.php" + s2.query()).startsWith("["));
        QVERIFY(svc->get("getBranch.php" + s3.query()).startsWith("["));
    }

    // The demo password comes from a file or the environment, not the command line.
    void demoPasswordFromFileOrEnvironment()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("pw"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("From#File1\n");
        f.close();
        {
            ServiceLauncher s(ServiceLauncher::Options{true, {"--demo-password-file", f.fileName()}});
            QVERIFY2(s.start(), qPrintable(s.log()));
            QVERIFY(login(s, "demo", "admin", "From#File1").token.size() == 64);
        }
        qputenv("ATT_DEMO_PASSWORD", "From#Env1");
        ServiceLauncher s(ServiceLauncher::Options{true, {}});
        const bool started = s.start();
        qunsetenv("ATT_DEMO_PASSWORD");
        QVERIFY2(started, qPrintable(s.log()));
        QVERIFY(login(s, "demo", "admin", "From#Env1").token.size() == 64);
    }
};

QTEST_GUILESS_MAIN(TstLoginGuard)
#include "tst_login_guard.moc"
