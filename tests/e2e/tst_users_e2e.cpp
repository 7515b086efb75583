// Users made through the service's user routes, with the password in the form the user
// window sends it (the client's own StringToHex), sign in through the login window at once;
// a deactivated one is turned away, and a user of rank "user" gets the rank refusal.
#include "support/DemoServiceTest.h"

#include "client/app/TMain.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QUrl>

// Replies to requests the client sends are collected by the connection made in clientReady(); a
// test clears replied before it sends, so its wait sees only the reply to its own request.
class TstUsersE2E : public DemoServiceTest {
    Q_OBJECT
    QStringList replied;
    QMap<QString, QString> replyOf; // the last reply text per tag

    // Clears the tag list and connects to db()'s request channel. Each reply appends its tag to
    // replied and overwrites replyOf for that tag, so a repeated tag keeps only its latest text.
    void clientReady() override
    {
        replied.clear();
        connect(db()->channel(), &RequestChannel::replied, this, [this](const QString& tag, const QString& text) {
            replied << tag;
            replyOf[tag] = text;
        });
    }

    // The owner's session query, signed in straight at the service.
    QString ownerQuery()
    {
        // The demo domain's database name is read from P00 of the getDomains.php reply and used
        // both in the Login.php route and in the returned query.
        const QString dbName =
            QJsonDocument::fromJson(svc->get("getDomains.php?getData=demo&dev=comp")).object().value("P00").toString();
        // Signs in as admin with the password passed through ServiceLauncher::clientDigest; the
        // reply's P00 and P04 become the user and papi parts of the query.
        const QJsonObject o = QJsonDocument::fromJson(
                                  svc->post("Login.php?db=" + dbName,
                                            ServiceLauncher::Fields{{"action", "login"},
                                                                    {"user", "admin"},
                                                                    {"pass", ServiceLauncher::clientDigest("demo1234")},
                                                                    {"P06", "comp"},
                                                                    {"P07", "9.9.9"}}))
                                  .object();
        // For a database D and reply fields U and K the result is ?db=D&user=U&papi=K&dev=comp,
        // which callers append to a route name.
        return "?db=" + dbName + "&user=" + o.value("P00").toString() + "&papi=" + o.value("P04").toString() +
               "&dev=comp";
    }

    // Builds the form for addAdmins.php and setAdmins.php. P00 is added only when an id is given,
    // as for an edit, then P01 to P11 from the list v.
    static ServiceLauncher::Fields userFields(const QString& action, const QString& id, const QString& name,
                                              const QString& password, const QString& rank, const QString& status)
    {
        ServiceLauncher::Fields f{{"action", action}};
        if (!id.isEmpty())
            f.append({"P00", id});
        // An empty password is sent empty rather than hex-encoded; the deactivation edit relies on
        // this to send an empty P02.
        const QStringList v{name, password.isEmpty() ? QString() : TLoginDB::StringToHex(password), rank, "",
                            "موظف الاستقبال", "", "desk@example.com", "0500000009", status, "0", ""};
        // Field names are zero-padded to two digits: index 0 gives P01, index 10 gives P11.
        for (int i = 0; i < v.size(); ++i)
            f.append({QString("P%1").arg(i + 1, 2, 10, QChar('0')), v[i]});
        return f;
    }

    // Drives the domain window first (domain demo, btn1), then the user window, and returns true
    // only if the main window appears.
    bool signInThroughWindow(const QString& user, const QString& password)
    {
        db()->EDDomain->setText("demo");
        db()->show();
        db()->btn1Click();
        // If the user window does not show within 10 s, false is returned before any credentials
        // are typed.
        if (!QTest::qWaitFor([this] { return us()->isVisible(); }, 10000))
            return false;
        us()->EDUser->setText(user);
        us()->EDPass->setText(password);
        us()->btn1Click();
        (void)QTest::qWaitFor([this] { return Windows::main()->isVisible() || !env->messages.entries.isEmpty(); }, 10000);
        // The wait ends on either the main window or the first recorded message; only the main
        // window counts as success, so a refusal gives false.
        return Windows::main()->isVisible();
    }

private slots:
    void createdUserSignsIn()
    {
        // The password mixes Arabic letters with & and +, characters that carry meaning in a form
        // body, to check that the hex form sent by userFields matches what the window sends for
        // the same text.
        const QString password = "كلمة&Sر+1";
        const QString id = QString::fromUtf8(
            svc->post("addAdmins.php" + ownerQuery(), userFields("add", "", "reception", password, "2", "0")));
        // The new id is the raw reply body; it must be greater than 1, and the body is shown if it
        // is not.
        QVERIFY2(id.toLongLong() > 1, qPrintable(id));
        QVERIFY2(signInThroughWindow("reception", password), qPrintable(env->messages.texts().join('|')));
        // The signed-in state must hold the new user's id and the rank "2" given at creation.
        QCOMPARE(db()->UsID, id);
        QCOMPARE(db()->UsRole, QString("2"));

        // A user of rank "user" may not write users.
        replied.clear();
        FormFields f;
        f.add("P00", id).add("P01", "reception").add("P02", "").add("P03", "0").add("P04", "").add("P05", "موظف");
        f.add("P06", "").add("P07", "a@b.cd").add("P08", "05000000").add("P09", "0").add("P10", "0").add("P11", "");
        // Sent through the client's own PostData with its session query URICheck, so the request
        // is made as the signed-in user and not as the owner.
        db()->PostData("setAdmins.php" + db()->URICheck, "SET_ADMINS", "edit", f);
        QTRY_VERIFY_WITH_TIMEOUT(replied.contains("SET_ADMINS"), 10000);
        QCOMPARE(replyOf.value("SET_ADMINS"), QString("error_rights"));
    }

    void deactivatedUserTurnedAway()
    {
        const QString query = ownerQuery();
        const QString id = QString::fromUtf8(
            svc->post("addAdmins.php" + query, userFields("add", "", "leaving", "secret-12", "2", "0")));
        QVERIFY2(id.toLongLong() > 1, qPrintable(id));
        // The edit resends the same name and rank with an empty password and status 1 instead of
        // 0; the reply body must be exactly ok.
        QCOMPARE(svc->post("setAdmins.php" + query, userFields("edit", id, "leaving", "", "2", "1")), QByteArray("ok"));
        // Being turned away leaves the user window open and at least one message recorded.
        QVERIFY(!signInThroughWindow("leaving", "secret-12"));
        QVERIFY(us()->isVisible());
        QVERIFY(!env->messages.entries.isEmpty());
    }
};

QTEST_MAIN(TstUsersE2E)
#include "tst_users_e2e.moc"
