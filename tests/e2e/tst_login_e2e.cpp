// The client against the real service with its demo company: domain lookup, a wrong and a
// right password, the session suffix on the next request, and an expired session.
#include "support/DemoServiceTest.h"

#include "client/app/TMain.h"
#include "client/session/RecordReplies.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// For each test function the base class creates a fresh ClientEnv, then clientReady starts
// recording the tag of every reply on the request channel.
class TstLoginE2E : public DemoServiceTest {
    Q_OBJECT
    QStringList replied;

    void clientReady() override
    {
        // Cleared on each set-up so that contains() checks see only replies from the current test
        // function.
        replied.clear();
        connect(db()->channel(), &RequestChannel::replied, this,
                [this](const QString& tag, const QString&) { replied << tag; });
    }

    bool lookUpDemo()
    {
        db()->EDDomain->setText("demo");
        db()->show();
        db()->btn1Click();
        // False if the login window is not visible within 10 s, i.e. the lookup of "demo" failed.
        return QTest::qWaitFor([this] { return us()->isVisible(); }, 10000);
    }

private slots:
    void domainLookup()
    {
        QVERIFY(lookUpDemo());
        QVERIFY(!db()->DataBase.isEmpty());
        QVERIFY2(env->messages.entries.isEmpty(), qPrintable(env->messages.texts().join('|')));
        QCOMPARE(ClientEnv::settings().value("Domain").toString(), QStringLiteral("demo"));

        db()->EDDomain->setText("no-such-company");
        db()->btn1Click();
        QTRY_COMPARE_WITH_TIMEOUT(env->messages.entries.size(), 1, 10000);
        QCOMPARE(env->messages.last(), QStringLiteral("يبدو لنا ان اسم النطاق غير صحيح"));
    }

    void wrongThenRightPassword()
    {
        QVERIFY(lookUpDemo());
        // The wrong-password message is compared with its English text, so the language is
        // switched before the login attempt.
        Language::setArabic(false);
        us()->EDUser->setText("admin");
        us()->EDPass->setText("wrong");
        us()->btn1Click();
        QTRY_COMPARE_WITH_TIMEOUT(env->messages.entries.size(), 1, 10000);
        QCOMPARE(env->messages.last(), QStringLiteral("Please check your Username / Password"));
        QVERIFY(us()->isVisible());

        env->messages.clear();
        us()->EDPass->setText("demo1234");
        us()->btn1Click();
        QTRY_VERIFY_WITH_TIMEOUT(Windows::main()->isVisible(), 10000);
        QVERIFY(!us()->isVisible());
        QVERIFY(!db()->UsToken.isEmpty());
        QVERIFY(db()->URICheck.startsWith("?db=" + RequestChannel::enc(db()->DataBase) + "&user="));
        // The company data is asked for at once, with the new session, and answered as data.
        QTRY_VERIFY_WITH_TIMEOUT(replied.contains("GET_COMPANYZ"), 10000);
        // A short wait gives any error message triggered by the company-data reply time to arrive
        // before the test checks that there is none.
        QTest::qWait(200);
        QVERIFY2(env->messages.entries.isEmpty(), qPrintable(env->messages.texts().join('|')));
    }

    void expiredSession()
    {
        QVERIFY(lookUpDemo());
        // A forged user id and token are built into URICheck, so the service treats the next
        // request as coming from a session it does not know.
        db()->UsID = "1";
        db()->UsToken = "forged";
        db()->buildURICheck();
        QWidget requester;
        requester.show();
        Windows::main()->show();
        // The reply handler passes the text to endSessionIf along with the requester; the checks
        // below expect the requester and main window closed and the login window shown.
        db()->on("GET_BRANCH", &requester, [&requester](const QString& text) {
            RecordReplies::endSessionIf(text, &requester);
        });
        db()->GetData("getBranch.php" + db()->URICheck, "GET_BRANCH");
        QTRY_VERIFY_WITH_TIMEOUT(replied.contains("GET_BRANCH"), 10000);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("يرجى التحقق من اسم المستخدم / كلمة المرور")});
        QVERIFY(!requester.isVisible());
        QVERIFY(!Windows::main()->isVisible());
        QVERIFY(us()->isVisible());
    }
};

QTEST_MAIN(TstLoginE2E)
#include "tst_login_e2e.moc"
