// The embedded store on its own: password digest, schema version,
// transactions that roll back, catalog rules.

#include "service/store/Accounts.h"
#include "service/store/Passwords.h"
#include "service/store/Store.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace att::store;

// The SQLite store on its own, without the service, with each test in its own temporary folder.
class TstStoreSqlite : public QObject {
    Q_OBJECT

    static QString md5(const QByteArray& b)
    {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
    }

private slots:
    void stringToHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        // Each UTF-16 code unit is written in uppercase hex with at least two digits and no
        // padding to four: tab gives 09, U+0627 gives 627, the Arabic word gives 633 631 31, and
        // the emoji gives its surrogate pair D83D DE00.
        QTest::newRow("latin") << "abc" << "616263";
        QTest::newRow("control and space") << QString("\t ") << "0920";
        QTest::newRow("Arabic alef") << QString::fromUtf8("ا") << "627";
        QTest::newRow("Arabic word") << QString::fromUtf8("سر1") << "63363131";
        QTest::newRow("outside the BMP") << QString::fromUtf8("😀") << "D83DDE00";
        QTest::newRow("empty") << "" << "";
    }
    void stringToHex()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(QString::fromStdString(att::store::stringToHex(text.toStdString())), hex);
        // The digest must equal md5 of the lowercase hex text of md5 of the stringToHex output.
        QCOMPARE(QString::fromStdString(clientPasswordDigest(text.toStdString())), md5(md5(hex.toLatin1()).toLatin1()));
    }

    void passwordHashAndTokens()
    {
        const std::string digest = clientPasswordDigest("abc");
        const std::string h = hashPasswordDigest(digest);
        // The stored hash is an argon2id string in the "$argon2id$" format.
        QVERIFY(QString::fromStdString(h).startsWith("$argon2id$"));
        QVERIFY(verifyPasswordDigest(h, digest));
        QVERIFY(!verifyPasswordDigest(h, clientPasswordDigest("abd")));
        // An empty stored hash does not verify.
        QVERIFY(!verifyPasswordDigest("", digest));
        const std::string a = newToken(), b = newToken();
        QVERIFY(a != b);
        // Tokens are 64 lowercase hex characters, and two calls give different tokens.
        QVERIFY(QRegularExpression("^[0-9a-f]{64}$").match(QString::fromStdString(a)).hasMatch());
        // tokenHash gives the same result for the same token and differs from the token itself.
        QCOMPARE(tokenHash(a), tokenHash(a));
        QVERIFY(tokenHash(a) != a);
    }

    void schemaVersionAndReopen()
    {
        QTemporaryDir dir;
        std::string name;
        {
            // Closed at the end of the block, so the store opened next reads only the persisted
            // files.
            auto store = openSqliteStore(dir.path().toStdString());
            name = store->createCompany("one", CompanyState::Verified, "a@b.c", "050").dbName;
            store->company(name)->write([](Sql& sql) { sql.exec("INSERT INTO jobs(name_ar) VALUES('x')"); });
        }
        auto store = openSqliteStore(dir.path().toStdString());
        auto db = store->company(name);
        QVERIFY(db);
        // user_version holds the company schema version, still set after the reopen.
        QCOMPARE(db->read([](Sql& sql) { return sql.scalar("PRAGMA user_version")->integer(); }),
                 int64_t(companySchemaVersion()));
        QCOMPARE(db->read([](Sql& sql) { return sql.scalar("SELECT count(*) FROM jobs")->integer(); }), int64_t(1));
        // Company databases are opened in WAL journal mode.
        QCOMPARE(db->read([](Sql& sql) { return sql.scalar("PRAGMA journal_mode")->text(); }), std::string("wal"));
        QVERIFY(!store->company("../../etc/passwd"));
    }

    void failedWriteRollsBack()
    {
        QTemporaryDir dir;
        auto store = openSqliteStore(dir.path().toStdString());
        auto db = store->company(store->createCompany("one", CompanyState::Verified, "", "").dbName);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db->write([](Sql& sql) {
            sql.exec("INSERT INTO jobs(name_ar) VALUES('first')");
            throw std::runtime_error("stop");
        }));
        QVERIFY_THROWS_EXCEPTION(StoreError, db->write([](Sql& sql) {
            sql.exec("INSERT INTO sections(name_ar) VALUES('kept only with the next')");
            sql.exec("INSERT INTO sections(name_ar) VALUES(NULL)"); // NOT NULL fails
        }));
        QCOMPARE(db->read([](Sql& sql) {
                     // Both counts are summed in one query, so a single zero covers both
                     // rolled-back transactions.
                     return sql.scalar("SELECT (SELECT count(*) FROM jobs) + (SELECT count(*) FROM sections)")->integer();
                 }),
                 int64_t(0));
    }

    void catalogRules()
    {
        QTemporaryDir dir;
        auto store = openSqliteStore(dir.path().toStdString());
        const Company c = store->createCompany("Alpha", CompanyState::Unverified, "Info@Alpha.example", "0501112222");
        // The domain check ignores case.
        QVERIFY_THROWS_EXCEPTION(StoreError, store->createCompany("ALPHA", CompanyState::Verified, "", ""));
        QCOMPARE(store->companies().size(), size_t(1));
        QCOMPARE(store->findCompany("alpha")->dbName, c.dbName);
        QCOMPARE(store->findCompany("info@alpha.example")->dbName, c.dbName);
        QCOMPARE(store->findCompany("0501112222")->dbName, c.dbName);
        QVERIFY(!store->findCompany(""));
        store->setCompanyState(c.dbName, CompanyState::Suspended);
        QVERIFY(store->companyByDbName(c.dbName)->state == CompanyState::Suspended);
    }

    void loginLockBookkeeping()
    {
        QTemporaryDir dir;
        auto store = openSqliteStore(dir.path().toStdString());
        auto db = store->company(store->createCompany("one", CompanyState::Verified, "", "").dbName);
        db->write([](Sql& sql) {
            User u;
            u.username = "u";
            const int64_t id = createUser(sql, u, clientPasswordDigest("p"), 0);
            // As in the backend suite: the second failure at 1000 locks until 1060, and success
            // clears the lock.
            recordLoginFailure(sql, id, 2, 60, 1000);
            QCOMPARE(userById(sql, id)->lockedUntil, int64_t(0));
            recordLoginFailure(sql, id, 2, 60, 1000);
            QCOMPARE(userById(sql, id)->lockedUntil, int64_t(1060));
            recordLoginSuccess(sql, id);
            QCOMPARE(userById(sql, id)->lockedUntil, int64_t(0));
            const std::string token = createSession(sql, id, "comp", 1000, 100);
            QVERIFY(checkSession(sql, id, token, "comp", 1050, 100) != SessionCheck::Invalid);
            // A session created at 1000 and checked with 100 has expired at 1100.
            QVERIFY(checkSession(sql, id, token, "comp", 1100, 100) == SessionCheck::Invalid);
            QVERIFY(checkSession(sql, id + 1, token, "comp", 1050, 100) == SessionCheck::Invalid);
        });
    }
};

QTEST_GUILESS_MAIN(TstStoreSqlite)
#include "tst_store_sqlite.moc"
