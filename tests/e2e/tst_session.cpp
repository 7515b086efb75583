// A working session against the real service and its demo company: sign in through the domain
// and login windows, the login chain company -> settings -> clock, the status bar showing the
// service's time and date, the company and settings windows showing and saving the stored
// values, and an expired session closing the company window once.
#include "support/DemoServiceTest.h"
#include "support/DemoSignIn.h"

#include "client/app/TMain.h"
#include "client/records/TFrmCompany.h"
#include "client/records/TSetting.h"
#include "client/session/Reply.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

class TstSession : public DemoServiceTest {
    Q_OBJECT

    TMain* m() { return Windows::main(); }
    TFrmCompany* company() { return Windows::get<TFrmCompany>(); }
    TSetting* setting() { return Windows::get<TSetting>(); }

    // The stored record as the service gives it now.
    Rec stored(const QString& endpoint)
    {
        Rec r;
        QString why;
        const QString text = QString::fromUtf8(svc->get(endpoint + db()->URICheck));
        if (!Reply::parseObject(text, {}, &r, &why))
            qWarning() << endpoint << why << text;
        return r;
    }
    bool idle()
    {
        return QTest::qWaitFor([this] { return db()->channel()->pending() == 0; }, 10000);
    }

    // Domain window -> login window -> main window, as a user does it.
    void signIn() { signInToDemo(); }

private slots:
    void signInStartsTheServerClock()
    {
        signIn();
        // The chain after the login: company, settings, then the clock's first request.
        QTRY_VERIFY_WITH_TIMEOUT(m()->OKGetTime, 10000);
        static const QRegularExpression hms(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        QTRY_VERIFY_WITH_TIMEOUT(hms.match(m()->statusText(1)).hasMatch(), 10000);
        Rec clock;
        QString why;
        QVERIFY(Reply::parseObject(QString::fromUtf8(svc->get(QStringLiteral("getLocaldatetime.php"))),
                                   {QStringLiteral("time"), QStringLiteral("date")}, &clock, &why));
        QCOMPARE(m()->statusText(3), clock[QStringLiteral("date")]);
        // The panel runs within a few seconds of the service's clock.
        const qint64 diff = qAbs(TMain::TMSPAN(m()->statusText(1)) - TMain::TMSPAN(clock[QStringLiteral("time")]));
        QVERIFY2(diff <= 3 || diff >= 86400 - 3, qPrintable(m()->statusText(1)));
        const QString before = m()->statusText(1);
        QTRY_VERIFY_WITH_TIMEOUT(m()->statusText(1) != before, 3000);

        // The company and settings windows hold the stored values without being opened.
        QVERIFY(idle());
        const Rec c = stored(QStringLiteral("getCompany.php"));
        QVERIFY(!c.p(1).isEmpty());
        for (int p = 1; p <= 18; ++p)
            QCOMPARE(company()->field(p)->text(), c.p(p));
        const Rec s = stored(QStringLiteral("getSettings.php"));
        for (int i = 0; i < 9; ++i)
            QCOMPARE(setting()->selector(i)->colour().name().toUpper(),
                     (s.p(i + 1).isEmpty() ? setting()->selector(i)->colour().name() : s.p(i + 1)).toUpper());
        QVERIFY2(env->messages.entries.isEmpty(), qPrintable(env->messages.texts().join('|')));
    }

    void companySavesAndDropsUnsavedEdits()
    {
        signIn();
        QVERIFY(idle());
        m()->action(QStringLiteral("N24"))->trigger();
        QVERIFY(company()->isVisible());
        QVERIFY(idle());
        const Rec before = stored(QStringLiteral("getCompany.php"));
        QCOMPARE(company()->edt2->text(), before.p(1));

        // An edit left unsaved is gone after Close.
        company()->edt2->setText(QStringLiteral("اسم غير محفوظ"));
        company()->sbtbtnbtn14->click();
        QVERIFY(idle());
        QVERIFY(!company()->isVisible());
        QCOMPARE(company()->edt2->text(), before.p(1));

        // A saved edit reaches the service, with "&" and "+" intact.
        m()->action(QStringLiteral("N24"))->trigger();
        QVERIFY(idle());
        company()->edt2->setText(QStringLiteral("النخبة & الشركاء"));
        company()->edt14->setText(QStringLiteral("+966 11 222"));
        company()->sbtbtnbtn15->click();
        QVERIFY(idle());
        QVERIFY(!company()->isVisible());
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("تم تعديل البيانات")});
        const Rec after = stored(QStringLiteral("getCompany.php"));
        QCOMPARE(after.p(1), QStringLiteral("النخبة & الشركاء"));
        QCOMPARE(after.p(14), QStringLiteral("+966 11 222"));
        QCOMPARE(after.p(2), before.p(2));
        QCOMPARE(company()->edt2->text(), after.p(1));
    }

    void settingsSave()
    {
        signIn();
        QVERIFY(idle());
        m()->action(QStringLiteral("N30"))->trigger();
        QVERIFY(setting()->isVisible());
        QVERIFY(idle());
        setting()->sclr4->setColour(QColor(0x12, 0x34, 0x56));
        setting()->rb1->click();
        setting()->edt3->setText(QStringLiteral("1.75"));
        setting()->btn2->click();
        QVERIFY(idle());
        QVERIFY(!setting()->isVisible());
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("تم تعديل البيانات")});
        const Rec s = stored(QStringLiteral("getSettings.php"));
        QCOMPARE(s.p(4), QStringLiteral("#123456"));
        QCOMPARE(s.p(12), QStringLiteral("1.75"));
        QCOMPARE(s.p(14), QStringLiteral("0"));
        // Shown again: the stored values.
        setting()->show();
        QVERIFY(idle());
        QCOMPARE(setting()->sclr4->colour(), QColor(0x12, 0x34, 0x56));
        QVERIFY(setting()->rb1->isChecked());
        QVERIFY(setting()->btn2->isEnabled());
    }

    void expiredSessionClosesTheCompanyWindowOnce()
    {
        signIn();
        QVERIFY(idle());
        int sent = 0;
        connect(db()->channel(), &RequestChannel::sent, this, [&sent](const QString&) { ++sent; });
        env->messages.clear();
        db()->UsToken = QStringLiteral("forged");
        db()->buildURICheck();
        m()->action(QStringLiteral("N24"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!company()->isVisible(), 10000);
        QTest::qWait(300);
        QVERIFY(idle());
        QCOMPARE(sent, 1);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("يرجى التحقق من اسم المستخدم / كلمة المرور")});
        QVERIFY(!m()->isVisible());
        QVERIFY(us()->isVisible());
    }
};

QTEST_MAIN(TstSession)
#include "tst_session.moc"
