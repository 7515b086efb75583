// Users over real HTTP: the list carries no secrets, a user created with the
// window's hexadecimal password logs in at once with the client's login
// digest, an empty password keeps the old one, a deactivated user is shut
// out, and the rank rules refuse with "error_rights" and change nothing.

#include "SvcFixture.h"

#include "service/store/Store.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QtTest>

using namespace svctest;

// Sessions and ids are keyed by user name and filled in initTestCase; later rows change ranks and
// statuses (plain2 is raised and lowered, admin3 deactivated and reactivated), so the slot order
// matters.
class TstHttpUsers : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    QMap<QString, Login> as;     // sessions by user name
    QMap<QString, QString> ids;  // user ids by user name
    // Mixing non-Latin and Latin characters exercises code units above 0xFF in hexText.
    const QString password = "كلمة-Sر1";

    // The window's form of a password: each UTF-16 code unit as upper-case hexadecimal, at least two digits.
    static QString hexText(const QString& s)
    {
        // For example, "A1" gives "4131"; padding only ensures two digits, so a code unit of 0x643
        // gives the three digits "643".
        QString hex;
        for (QChar c : s)
            hex += QString::number(c.unicode(), 16).toUpper().rightJustified(2, '0');
        return hex;
    }
    // What the login window sends: md5(md5(hex)), lower-case hexadecimal.
    static QString loginDigest(const QString& s)
    {
        // The hex text is all ASCII, so toLatin1 loses nothing, and the inner digest is already
        // lower-case hex when it is hashed again.
        auto md5 = [](const QString& t) {
            return QString::fromLatin1(QCryptographicHash::hash(t.toLatin1(), QCryptographicHash::Md5).toHex());
        };
        return md5(md5(hexText(s)));
    }
    // Finds the company database through getDomains, then posts the login with the digest; a
    // refused login is no JSON object, so the token stays empty and raw holds the error word.
    Login signIn(const QString& user, const QString& pw)
    {
        Login l;
        l.db = object(svc->get("getDomains.php?getData=demo&dev=comp")).value("P00").toString();
        l.raw = QString::fromUtf8(
            svc->post("Login.php?db=" + QUrl::toPercentEncoding(l.db), loginFields(user, loginDigest(pw))));
        l.reply = object(l.raw.toUtf8());
        l.user = l.reply.value("P00").toString();
        l.token = l.reply.value("P04").toString();
        return l;
    }

    // P01..P11 as the window sends them.
    static QStringList user(const QString& name, const QString& pwHex, const QString& rank, const QString& status = "0",
                            const QString& emp = "0")
    {
        // The eleven values go out in order as P01..P11; a full name with "&" and "+" checks that
        // the form encoding survives.
        return {name, pwHex, rank, "", "الاسم الكامل & +", "", "a@b.cd", "0500000000", status, emp, ""};
    }
    // A null id leaves out P00, as an add sends it; any other id, even an unknown one, is sent.
    static ServiceLauncher::Fields fields(const QString& action, const QString& id, const QStringList& values)
    {
        ServiceLauncher::Fields f{{"action", action}};
        if (!id.isNull())
            f.append({"P00", id});
        for (int i = 0; i < values.size(); ++i)
            f.append({QString("P%1").arg(i + 1, 2, 10, QChar('0')), values[i]});
        return f;
    }
    // add, set and del each act with the calling user's own session, so the service judges the
    // rights of that user.
    QString add(const QString& caller, const QStringList& v)
    {
        return QString::fromUtf8(svc->post("addAdmins.php" + as[caller].query(), fields("add", QString(), v)));
    }
    QString set(const QString& caller, const QString& id, const QStringList& v)
    {
        return QString::fromUtf8(svc->post("setAdmins.php" + as[caller].query(), fields("edit", id, v)));
    }
    QString del(const QString& caller, const QString& id)
    {
        return QString::fromUtf8(svc->get("delAdmins.php" + as[caller].query() + "&ids=" + id));
    }
    // The list is always read as account 1, whatever the caller of the change was.
    QByteArray list() { return svc->get("getAdmins.php" + as["admin"].query()); }
    // Returns an empty object when the id is not listed.
    QJsonObject row(const QString& id)
    {
        for (const auto& v : array(list()))
            if (v.toObject().value("P00").toString() == id)
                return v.toObject();
        return {};
    }
    // The values that reproduce a listed user unchanged (password kept).
    QStringList current(const QString& id)
    {
        // P02, P04 and P11 go out empty; an empty P02 keeps the stored password, as
        // passwordKeptWhenEmptyAndReplaced shows.
        const QJsonObject o = row(id);
        return {o["P01"].toString(), "", o["P03"].toString(), "", o["P05"].toString(), o["P06"].toString(),
                o["P07"].toString(), o["P08"].toString(), o["P09"].toString(), o["P10"].toString(), ""};
    }
    // Accepts a positive decimal without leading zeros, so error words such as "error_rights" are
    // never taken for ids.
    static bool isId(const QString& s) { return QRegularExpression("^[1-9][0-9]*$").match(s).hasMatch(); }

    // Creates a user through the route and signs it in.
    void makeUser(const QString& name, const QString& rank)
    {
        // makeUser stops the test at the first failure; its messages name the user and the raw
        // reply.
        const QString id = add("admin", user(name, hexText(password), rank));
        QVERIFY2(isId(id), qPrintable(name + ": " + id));
        ids[name] = id;
        as[name] = signIn(name, password);
        QVERIFY2(as[name].token.size() == 64, qPrintable(as[name].raw));
    }

private slots:
    void initTestCase()
    {
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {}});
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        as["admin"] = login(*svc, "demo", "admin", "demo1234");
        QVERIFY2(as["admin"].token.size() == 64, qPrintable(as["admin"].raw));
        // The demo admin is expected to be account 1, which the rights rows name "admin".
        QCOMPARE(as["admin"].user, QString("1"));
        ids["admin"] = "1";
        // Ranks "0", "1" and "2" are the owner, admin and plain user of the row names below.
        makeUser("owner2", "0");
        makeUser("admin2", "1");
        makeUser("admin3", "1");
        makeUser("plain1", "2");
        makeUser("plain2", "2");
    }

    void listCarriesNoSecrets()
    {
        const QByteArray body = list();
        const QJsonArray rows = array(body);
        // At least account 1 plus the five users made in initTestCase.
        QVERIFY(rows.size() >= 6);
        for (const auto& v : rows) {
            const QJsonObject o = v.toObject();
            // Each row has exactly 11 members with P02 and P04 empty; the raw body is also
            // searched for "argon2" and for every open session's token.
            QCOMPARE(o.size(), 11);
            QCOMPARE(o.value("P02").toString(), QString());
            QCOMPARE(o.value("P04").toString(), QString());
        }
        QVERIFY(!body.contains("argon2"));
        for (const Login& l : as)
            QVERIFY(!body.contains(l.token.toLatin1()));
        QCOMPARE(row(ids["admin2"]).value("P03").toString(), QString("1"));
        QCOMPARE(row(ids["admin2"]).value("P05").toString(), QString("الاسم الكامل & +"));
    }

    void passwordKeptWhenEmptyAndReplaced()
    {
        const QString id = add("admin", user("changer", hexText("first-pass"), "2"));
        QVERIFY2(isId(id), qPrintable(id));
        QCOMPARE(signIn("changer", "first-pass").token.size(), 64);
        // An empty password in an edit keeps the old one, so the first password still logs in.
        QCOMPARE(set("admin", id, user("changer", "", "2")), QString("ok"));
        QCOMPARE(signIn("changer", "first-pass").token.size(), 64);
        // This session is opened before the change, to show that the admin's new password ends it.
        const Login before = signIn("changer", "first-pass");
        QCOMPARE(set("admin", id, user("changer", hexText("second-pass"), "2")), QString("ok"));
        QCOMPARE(signIn("changer", "first-pass").raw, QString("error_login"));
        QCOMPARE(signIn("changer", "second-pass").token.size(), 64);
        // Someone else changed the password: the old sessions end.
        QCOMPARE(svc->get("getEmps.php" + before.query()), QByteArray("not_login"));
        QCOMPARE(del("admin", id), QString("ok"));
        // After deletion the user can no longer log in at all.
        QCOMPARE(signIn("changer", "second-pass").raw, QString("error_login"));
    }

    void deactivatedUserShutOut()
    {
        const QString id = add("admin", user("leaver", hexText(password), "2"));
        QVERIFY2(isId(id), qPrintable(id));
        const Login l = signIn("leaver", password);
        QCOMPARE(l.token.size(), 64);
        QVERIFY(svc->get("getEmps.php" + l.query()).startsWith("["));
        // Status "1" deactivates: the open session ends at once, and a new login gets error_bands
        // instead of error_login.
        QCOMPARE(set("admin", id, user("leaver", "", "2", "1")), QString("ok"));
        QCOMPARE(svc->get("getEmps.php" + l.query()), QByteArray("not_login"));
        QCOMPARE(signIn("leaver", password).raw, QString("error_bands"));
        // Reactivating allows a new login but does not revive the ended session.
        QCOMPARE(set("admin", id, user("leaver", "", "2", "0")), QString("ok"));
        QCOMPARE(svc->get("getEmps.php" + l.query()), QByteArray("not_login")); // the old session stays ended
        QCOMPARE(signIn("leaver", password).token.size(), 64);
    }

    void rights_data()
    {
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("op");      // add, set, del
        QTest::addColumn<QString>("target");  // user name (set, del)
        QTest::addColumn<QString>("rank");    // the rank sent ("" keeps the target's)
        QTest::addColumn<QString>("status");  // the status sent ("" keeps the target's)
        QTest::addColumn<QString>("expected");
        // Each row names the caller, the operation, the target user and the rank or status to
        // send; empty strings keep the target's current values.
        QTest::newRow("user adds a user") << "plain1" << "add" << "" << "2" << "0" << "error_rights";
        QTest::newRow("user edits another user") << "plain1" << "set" << "plain2" << "" << "" << "error_rights";
        QTest::newRow("user edits itself") << "plain1" << "set" << "plain1" << "" << "" << "error_rights";
        QTest::newRow("user raises itself") << "plain1" << "set" << "plain1" << "0" << "" << "error_rights";
        QTest::newRow("user deletes a user") << "plain1" << "del" << "plain2" << "" << "" << "error_rights";
        QTest::newRow("admin adds an owner") << "admin2" << "add" << "" << "0" << "0" << "error_rights";
        QTest::newRow("admin makes a user owner") << "admin2" << "set" << "plain2" << "0" << "" << "error_rights";
        QTest::newRow("admin raises itself") << "admin2" << "set" << "admin2" << "0" << "" << "error_rights";
        QTest::newRow("admin edits an owner") << "admin2" << "set" << "owner2" << "" << "" << "error_rights";
        QTest::newRow("admin deletes an owner") << "admin2" << "del" << "owner2" << "" << "" << "error_rights";
        QTest::newRow("admin deletes itself") << "admin2" << "del" << "admin2" << "" << "" << "error_rights";
        QTest::newRow("admin deactivates itself") << "admin2" << "set" << "admin2" << "" << "1" << "error_rights";
        QTest::newRow("admin edits account 1") << "admin2" << "set" << "admin" << "" << "" << "error_rights";
        QTest::newRow("owner deletes account 1") << "owner2" << "del" << "admin" << "" << "" << "error_rights";
        QTest::newRow("owner deactivates account 1") << "owner2" << "set" << "admin" << "" << "1" << "error_rights";
        QTest::newRow("owner demotes account 1") << "owner2" << "set" << "admin" << "1" << "" << "error_rights";
        QTest::newRow("account 1 demotes itself") << "admin" << "set" << "admin" << "2" << "" << "error_rights";
        QTest::newRow("owner deletes itself") << "owner2" << "del" << "owner2" << "" << "" << "error_rights";
        // Allowed writes, for contrast.
        QTest::newRow("admin edits a user") << "admin2" << "set" << "plain2" << "" << "" << "ok";
        QTest::newRow("admin makes a user admin") << "admin2" << "set" << "plain2" << "1" << "" << "ok";
        QTest::newRow("admin deactivates an admin") << "admin2" << "set" << "admin3" << "" << "1" << "ok";
        QTest::newRow("admin activates an admin") << "admin2" << "set" << "admin3" << "" << "0" << "ok";
        QTest::newRow("admin lowers itself") << "admin2" << "set" << "admin2" << "2" << "" << "ok";
        // Here the caller "admin" is account 1, acting as owner.
        QTest::newRow("owner raises a user to owner") << "admin" << "set" << "plain2" << "0" << "" << "ok";
        QTest::newRow("owner lowers another owner") << "owner2" << "set" << "plain2" << "2" << "" << "ok";
        QTest::newRow("account 1 edits itself") << "admin" << "set" << "admin" << "" << "" << "ok";
    }
    void rights()
    {
        QFETCH(QString, caller);
        QFETCH(QString, op);
        QFETCH(QString, target);
        QFETCH(QString, rank);
        QFETCH(QString, status);
        QFETCH(QString, expected);
        const QByteArray before = list();
        QString reply;
        if (op == "add") {
            // The name comes from a hash of the row's tag, mod 100000, so each add row uses its
            // own name.
            reply = add(caller, user("new-" + QString::number(qHash(QByteArray(QTest::currentDataTag())) % 100000), hexText(password),
                                     rank, status));
            // A successful add answers with an id, not "ok", which is why the comparison below
            // skips that case.
            if (expected == "ok")
                QVERIFY2(isId(reply), qPrintable(reply));
        } else if (op == "set") {
            // In the list from current(), index 2 is P03, the rank, and index 8 is P09, the
            // status.
            QStringList v = current(ids[target]);
            if (!rank.isEmpty())
                v[2] = rank;
            if (!status.isEmpty())
                v[8] = status;
            reply = set(caller, ids[target], v);
        } else {
            reply = del(caller, ids[target]);
        }
        if (op != "add" || expected != "ok")
            QCOMPARE(reply, expected);
        // After a refusal the list must match byte for byte, proving that nothing changed.
        if (expected != "ok")
            QCOMPARE(list(), before);
    }

    // The last active owner is never demoted, deactivated or deleted, also when it is not account 1.
    void lastOwnerKept()
    {
        // Opens the service's SQLite store directly, in the same data directory, to set roles that
        // no route would allow.
        auto st = att::store::openSqliteStore(svc->dataDir().toStdString());
        auto db = st->company(as["admin"].db.toStdString());
        // An older company whose first account is no longer an owner.
        db->write([&](att::store::Sql& sql) {
            // The order matters: account 1 becomes 1, every 0 becomes 2, and then owner2 alone
            // becomes 0, leaving it the only owner.
            sql.exec("UPDATE users SET role = 1 WHERE id = 1");
            sql.exec("UPDATE users SET role = 2 WHERE role = 0");
            sql.exec("UPDATE users SET role = 0 WHERE id = ?", {int64_t(ids["owner2"].toLongLong())});
        });
        const QByteArray before = list();
        QStringList v = current(ids["owner2"]);
        v[2] = "1";
        // As the only owner, owner2 may not lower itself to rank 1.
        QCOMPARE(set("owner2", ids["owner2"], v), QString("error_rights"));
        QCOMPARE(list(), before);
        // With a second owner the first may step down.
        QStringList w = current(ids["plain1"]);
        w[2] = "0";
        // Raising plain1 to owner makes a second owner, after which owner2 may step down.
        QCOMPARE(set("owner2", ids["plain1"], w), QString("ok"));
        QCOMPARE(set("owner2", ids["owner2"], v), QString("ok"));
        // The new last owner is kept in turn.
        QStringList x = current(ids["plain1"]);
        x[2] = "2";
        // Now plain1 is the last owner and may not lower itself either.
        QCOMPARE(set("plain1", ids["plain1"], x), QString("error_rights"));
        // Account 1 gets owner rank back for the tests that follow.
        db->write([](att::store::Sql& sql) { sql.exec("UPDATE users SET role = 0 WHERE id = 1"); });
    }

    void badInput_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // field is the 1-based P number that is overwritten; 0 overwrites nothing and sends the
        // edit to id 999999.
        QTest::newRow("taken user name") << "add" << 1 << "owner2" << "error_duplicate";
        QTest::newRow("update to a taken user name") << "set" << 1 << "owner2" << "error_duplicate";
        QTest::newRow("empty user name") << "add" << 1 << "" << "error_data";
        // 23 characters are over the limit the service allows for a user name.
        QTest::newRow("user name too long") << "add" << 1 << QString(23, 'u') << "error_data";
        QTest::newRow("rank 3") << "add" << 3 << "3" << "error_data";
        QTest::newRow("status 2") << "set" << 9 << "2" << "error_data";
        QTest::newRow("password not hexadecimal") << "add" << 2 << "secret-password" << "error_data";
        // Lower-case hexadecimal is refused, and 10 hex digits are too short.
        QTest::newRow("password lower-case hexadecimal") << "add" << 2 << "6a6b6c6d6e6f" << "error_data";
        QTest::newRow("password too short") << "add" << 2 << "6162636465" << "error_data";
        QTest::newRow("linked employee that does not exist") << "add" << 10 << "999999" << "error_data";
        QTest::newRow("empty full name") << "set" << 5 << "" << "error_data";
        // 11 digits are too long for the mobile number.
        QTest::newRow("mobile too long") << "add" << 8 << "05000000001" << "error_data";
        QTest::newRow("update of a missing user") << "set" << 0 << "" << "error_not_found";
    }
    void badInput()
    {
        QFETCH(QString, op);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // An add starts from a valid new user and an edit from plain2's current values, so each
        // row holds a single defect.
        QStringList v = op == "add" ? user("fresh-user", hexText(password), "2") : current(ids["plain2"]);
        if (field)
            v[field - 1] = value;
        const QByteArray before = list();
        // A non-zero field edits plain2; field 0 targets the missing id 999999.
        const QString reply = op == "add" ? add("admin", v) : set("admin", field ? ids["plain2"] : "999999", v);
        QCOMPARE(reply, expected);
        QCOMPARE(list(), before);
    }

    void linkedEmployeeAndDelete()
    {
        // Links the first employee listed by getFEmps.
        const QJsonArray emps = array(svc->get("getFEmps.php" + as["admin"].query()));
        const QString emp = emps.first().toObject().value("P00").toString();
        // The user is created with an empty password and a link to that employee.
        const QString id = add("admin", user("linked-user", "", "2", "0", emp));
        QVERIFY2(isId(id), qPrintable(id));
        QCOMPARE(row(id).value("P10").toString(), emp);
        QCOMPARE(row(id).value("P09").toString(), QString("0"));
        // No password yet: nobody signs in as this user.
        QCOMPARE(signIn("linked-user", "").raw, QString("error_login"));
        // Deleting an id that does not exist is reported as error_not_found.
        QCOMPARE(del("admin", "999999"), QString("error_not_found"));
        QCOMPARE(del("admin", id), QString("ok"));
        QVERIFY(row(id).isEmpty());
    }

    // Destroying the launcher stops the service after the last test.
    void cleanupTestCase() { svc.reset(); }
};

// QTEST_GUILESS_MAIN runs the slots without a GUI application; the .moc include is needed because
// the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstHttpUsers)
#include "tst_http_users.moc"
