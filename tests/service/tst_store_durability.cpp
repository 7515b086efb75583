// What survives a restart and a crash: data and tokens after a clean stop,
// and every acknowledged insert after kill -9 in the middle of a burst.

#include "SvcFixture.h"

#include "service/http/DemoCompany.h"
#include "service/store/Accounts.h"
#include "service/store/Passwords.h"
#include "service/store/Store.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

using namespace svctest;

// Runs the real service through ServiceLauncher and checks its SQLite files directly with a Store
// opened on the service's data folder.
class TstStoreDurability : public QObject {
    Q_OBJECT

    static void makeCompany(const QString& dataDir)
    {
        // Writes straight into the data folder before the service starts, so the burst test can
        // log in as writer/pw on "burst".
        auto store = att::store::openSqliteStore(dataDir.toStdString());
        auto c = store->createCompany("burst", att::store::CompanyState::Verified, "", "");
        store->company(c.dbName)->write([](att::store::Sql& sql) {
            att::store::User u;
            u.username = "writer";
            att::store::createUser(sql, u, att::store::clientPasswordDigest("pw"), 0);
        });
    }

    // integrity_check of the catalog and of every company database.
    static QStringList integrity(const QString& dataDir)
    {
        QStringList problems;
        auto store = att::store::openSqliteStore(dataDir.toStdString());
        for (const auto& c : store->companies()) {
            auto r = store->company(c.dbName)->read(
                [](att::store::Sql& sql) { return sql.scalar("PRAGMA integrity_check")->text(); });
            if (r != "ok")
                problems << QString::fromStdString(c.dbName + ": " + r);
        }
        return problems;
    }

private slots:
    void restartKeepsDataAndTokens()
    {
        ServiceLauncher svc(ServiceLauncher::Options{true, {}});
        QVERIFY2(svc.start(), qPrintable(svc.log()));
        const Login l = login(svc, "demo", "admin", "demo1234");
        // Arabic letters with characters that matter in form encoding and JSON, so the round trip
        // covers encoding too.
        const QString name = "باقٍ بعد الإعادة &+% \"'";
        const QString id = QString::fromUtf8(svc.post("addSection.php" + l.query(),
                                                      ServiceLauncher::Fields{{"action", "add"}, {"P01", name}, {"P02", "kept"}}));
        // addSection answers with the new id as bare digits.
        QVERIFY(QRegularExpression("^\\d+$").match(id).hasMatch());
        const QByteArray before = svc.get("getSection.php" + l.query());
        QVERIFY2(svc.restart(), qPrintable(svc.log()));
        QVERIFY(svc.log().contains("attendance-service stopped")); // SIGTERM ends it cleanly
        QCOMPARE(svc.get("getSection.php" + l.query()), before); // same token still valid
        // Looks for the section with both the returned id and the exact name in the list read
        // before the restart, which the restarted service returned byte for byte.
        bool found = false;
        for (const auto& v : array(before))
            found |= v.toObject().value("P00").toString() == id && v.toObject().value("P01").toString() == name;
        QVERIFY(found);
        svc.stop();
        // After a clean stop, the files pass the integrity check.
        QCOMPARE(integrity(svc.dataDir()), QStringList());
    }

    void killDuringBurstLosesNoAcknowledgedInsert()
    {
        ServiceLauncher svc(ServiceLauncher::Options{false, {"--quiet"}});
        makeCompany(svc.dataDir());
        QVERIFY2(svc.start(), qPrintable(svc.log()));
        const Login l = login(svc, "burst", "writer", "pw");
        // A token of 64 characters shows the login worked; otherwise the raw reply is printed.
        QVERIFY2(l.token.size() == 64, qPrintable(l.raw));

        // Eight requests in flight at all times; kill -9 once 300 are acknowledged.
        QNetworkAccessManager nam;
        // Keyed by the id the service answered, so after the restart each id can be matched to its
        // name.
        QMap<QString, QString> acknowledged; // id -> name
        int sent = 0;
        bool killed = false;
        QEventLoop loop;
        // Each finished reply sends the next one, which keeps eight posts in flight until the
        // kill.
        std::function<void()> sendOne = [&]() {
            if (killed)
                return;
            const QString name = QString("دفعة %1 &+%").arg(++sent);
            QNetworkRequest req(QUrl::fromEncoded((svc.baseUrl() + "addBranch.php" + l.query()).toUtf8()));
            req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            QNetworkReply* r = nam.post(req, ServiceLauncher::formEncode({{"action", "add"}, {"P01", name}, {"P02", ""},
                                                                         {"P03", ""}, {"P04", ""}, {"P05", ""}}));
            QObject::connect(r, &QNetworkReply::finished, &loop, [&, r, name]() {
                r->deleteLater();
                // A request still queued in the client when the service was killed may go out to
                // the restarted service later; only what was answered before the kill counts.
                if (killed)
                    return;
                const QString body = QString::fromUtf8(r->readAll());
                // Only a reply with no network error and a body of digits counts as acknowledged.
                if (r->error() == QNetworkReply::NoError && QRegularExpression("^\\d+$").match(body).hasMatch())
                    acknowledged.insert(body, name);
                if (!killed && acknowledged.size() >= 300) {
                    killed = true;
                    // The kill happens inside the handler right after the 300th acknowledgement,
                    // while other posts are still open.
                    svc.crash();
                    loop.quit();
                    return;
                }
                sendOne();
            });
        };
        for (int i = 0; i < 8; ++i)
            sendOne();
        // If 300 are never reached, this 60-second timer ends the loop with killed still false,
        // and the next check fails.
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        QVERIFY2(killed, "the burst did not reach 300 inserts in time");
        QCoreApplication::processEvents(); // let the aborted replies finish

        // Checked before restarting, on the files exactly as the kill left them.
        QCOMPARE(integrity(svc.dataDir()), QStringList());
        QVERIFY2(svc.start(), qPrintable(svc.log()));
        const QJsonArray rows = array(svc.get("getBranch.php" + l.query()));
        QMap<QString, QString> stored;
        for (const auto& v : rows)
            stored.insert(v.toObject().value("P00").toString(), v.toObject().value("P01").toString());
        for (auto it = acknowledged.begin(); it != acknowledged.end(); ++it)
            QVERIFY2(stored.value(it.key()) == it.value(), qPrintable("lost insert " + it.key()));
        qInfo("killed with %d acknowledged of %d sent; %d stored after restart", int(acknowledged.size()), sent,
              int(stored.size()));
        // Inserts done but not answered before the kill may be kept, so stored can exceed
        // acknowledged, but never the number sent.
        QVERIFY(stored.size() >= acknowledged.size());
        QVERIFY(stored.size() <= sent);
    }

    // A start that created the demo company but stopped before its records
    // were written: the next start writes them.
    void interruptedDemoSeedIsFinished()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto store = att::store::openSqliteStore(dir.path().toStdString());
        // Only the catalog entry exists and there are no users yet, as after a start cut short.
        const auto c = store->createCompany(att::http::kDemoDomain, att::store::CompanyState::Verified, "", "");
        auto db = store->company(c.dbName);
        auto users = [&] {
            return db->read([](att::store::Sql& sql) { return sql.scalar("SELECT count(*) FROM users")->integer(); });
        };
        QCOMPARE(users(), 0);
        // Returns true when it wrote the records, after which the demo user exists.
        QVERIFY(att::http::seedDemoCompany(*store, "pw", 0));
        QVERIFY(db->read([](att::store::Sql& sql) { return att::store::userByName(sql, att::http::kDemoUser); }));
        const int64_t seeded = users();
        // A second call returns false, adds no users and creates no second company.
        QVERIFY(!att::http::seedDemoCompany(*store, "pw", 0));   // complete: left alone
        QCOMPARE(users(), seeded);
        QCOMPARE(store->companies().size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(TstStoreDurability)
#include "tst_store_durability.moc"
