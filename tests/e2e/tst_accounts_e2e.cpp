// A new company registered through the account window against the real service, with its
// code read from the message a real SMTP server on loopback received; then signed in to
// through the domain and login windows, and its owner's password reset through the reset
// window.  Afterwards the old password and the old session no longer work, a second
// registration of the same domain, e-mail or mobile is refused, and the service's request
// log holds no code and no password.
#include "tests/client/support/ClientEnv.h"
#include "tests/common/MailReader.h"
#include "tests/common/ServiceLauncher.h"
#include "tests/common/SmtpSink.h"

#include "client/app/TMain.h"
#include "client/session/CodeBoxes.h"
#include "client/session/TFRegister.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"
#include "client/session/TResetPass.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {
// The domain, e-mail and mobile registered by registerVerifyAndSignIn are reused by
// theSameDomainEmailOrMobileIsRefused, which expects each of them to be refused because that first
// registration already holds it.
const QString kDomain = QStringLiteral("ofoq-trading");
const QString kEmail = QStringLiteral("owner@ofoq.example");
const QString kMobile = QStringLiteral("0551112223");
const QString kUser = QStringLiteral("owner1");
// Both passwords are added to secrets in resetTheOwnersPassword, so theRequestLogHoldsNoSecret can
// prove that neither reaches the service's log.
const QString kPass = QStringLiteral("Ofoq#2026");
const QString kNewPass = QStringLiteral("Renewed#77");
} // namespace

// One SMTP sink, service and ClientEnv live for the whole test case, so windows, the sign-in
// session and the registered company carry from one test function to the next, and the functions
// rely on running in declaration order.
class TstAccountsE2e : public QObject {
    Q_OBJECT

    std::unique_ptr<SmtpSink> smtp;
    std::unique_ptr<ServiceLauncher> svc;
    // Reads the maildir the SMTP sink writes to, which is how the tests get the codes the service
    // mails.
    std::unique_ptr<MailReader> mail;
    ClientEnv* env = nullptr;
    // Every code and password a test types is collected here and checked against the service's log
    // at the end.
    QStringList secrets;

    TLoginDB* db() { return Windows::loginDB(); }
    TLoginUS* us() { return Windows::loginUS(); }
    TFRegister* reg() { return Windows::get<TFRegister>(); }
    TResetPass* reset() { return Windows::get<TResetPass>(); }

    // The code of the next message to `to`, waiting (bounded) for it to arrive.
    QString nextCode(const QString& to)
    {
        QString code;
        // Polls until a message addressed to `to` yields a non-empty code, or 15 s pass; if
        // several match in one poll, the last one read wins. On timeout the result is empty, which
        // each caller checks with QVERIFY.
        QTest::qWaitFor([&] {
            for (const MailMessage& m : mail->fresh())
                if (m.to == to)
                    code = m.code();
            return !code.isEmpty();
        }, 15000);
        return code;
    }
    void typeCode(CodeBoxes* c, const QString& digits)
    {
        // Focus starts on the first box and each key goes to whatever widget has focus at that
        // moment, so the digits follow focus as it moves while typing rather than all landing in
        // one box.
        c->boxes.first()->setFocus();
        for (QChar d : digits)
            QTest::keyClick(c->window()->focusWidget(), d.toLatin1());
    }
    QString loginReply(const QString& dbName, const QString& password)
    {
        // Posts the login form straight to the service, bypassing the windows, with the password
        // digested the way the client sends it; used to show that the old password is refused
        // after the reset.
        return QString::fromUtf8(svc->post("Login.php?db=" + QUrl::toPercentEncoding(dbName),
                                           ServiceLauncher::Fields{{"action", "login"}, {"user", kUser},
                                                                   {"pass", ServiceLauncher::clientDigest(password)},
                                                                   {"P06", "comp"}, {"P07", "9.9.9"}}));
    }

private slots:
    void initTestCase()
    {
        if (ServiceLauncher::executable().isEmpty())
            QSKIP("the service is not part of this build");
        smtp = std::make_unique<SmtpSink>();
        QVERIFY2(smtp->start(), qPrintable(smtp->output()));
        // seedDemo is true, and the extra arguments point the service at the sink, so every code
        // it sends lands in the maildir.
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {"--smtp-url", smtp->url()}});
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        mail = std::make_unique<MailReader>(smtp->maildir());
        env = new ClientEnv;
        // The client's request channel is pointed at the service's API base URL, derived from the
        // scheme and port the service reported.
        QVERIFY(db()->channel()->setBaseUrl(svc->baseUrl()));
    }
    void cleanupTestCase()
    {
        // The client goes first, then the service, then the SMTP server the service sends to.
        delete env;
        svc.reset();
        smtp.reset();
    }

    void registerVerifyAndSignIn()
    {
        db()->show();
        db()->sBitBtn1->click();
        QVERIFY(reg()->isVisible());
        reg()->EDT01->setText(QStringLiteral("سارة"));
        reg()->EDT02->setText(QStringLiteral("الحمد"));
        reg()->EDT03->setText(QStringLiteral("شركة الأفق للتجارة"));
        reg()->EDT04->setCurrentIndex(0);
        reg()->EDT05->setText(QStringLiteral("الرياض"));
        reg()->EDT06->setText(QStringLiteral("12345"));
        reg()->EDT07->setText(QStringLiteral("طريق الملك فهد 12"));
        reg()->BtnSend->click();
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlReg2);
        reg()->EDT08->setText(kDomain);
        reg()->EDT11->setText(kUser);
        reg()->EDT09->setText(kMobile);
        reg()->EDT10->setText(kEmail);
        reg()->EDT12->setText(kPass);
        reg()->EDT13->setText(kPass);
        reg()->sbtbtn4->click();
        // The code page only appears once the service has accepted the registration, and RegID is
        // expected to be set by then.
        QTRY_COMPARE_WITH_TIMEOUT(reg()->pages->currentWidget(), reg()->PnlOTP, 15000);
        QVERIFY(!reg()->RegID.isEmpty());

        const QString code = nextCode(kEmail);
        QVERIFY(!code.isEmpty());
        // Recorded before typing, so the log check covers the verification request as well.
        secrets << code;
        typeCode(reg()->codes, code);
        QTRY_VERIFY_WITH_TIMEOUT(!reg()->isVisible(), 10000);
        QVERIFY(env->messages.last().startsWith(QStringLiteral("تم تفعيل الحساب")));

        // The domain window has the new domain; the lookup opens the login window.
        QCOMPARE(db()->EDDomain->text(), kDomain);
        db()->btn1->click();
        QTRY_VERIFY_WITH_TIMEOUT(us()->isVisible(), 10000);
        us()->EDUser->setText(kUser);
        us()->EDPass->setText(kPass);
        us()->btn1->click();
        QTRY_VERIFY_WITH_TIMEOUT(Windows::main()->isVisible(), 10000);
        // The owner who registered the company signs in with role "0".
        QCOMPARE(db()->UsRole, QStringLiteral("0"));
    }

    void resetTheOwnersPassword()
    {
        // The session left by the previous test's sign-in, kept to show after the reset that the
        // service no longer accepts it.
        const QString oldSession = db()->sessionQuery();
        const QString dbName = db()->DataBase;
        // A reply starting with "[" means the session is accepted; after the reset the same
        // request must answer "not_login".
        QVERIFY(svc->get("getBranch.php" + oldSession).startsWith("["));

        // Back at the login window, its link opens the reset window.
        Windows::main()->hide();
        us()->show();
        us()->sLabel2Click();
        QVERIFY(reset()->isVisible());
        reset()->ED1->setText(kEmail);
        reset()->BtnSend->click();
        QTRY_COMPARE_WITH_TIMEOUT(reset()->pages->currentWidget(), reset()->PnlOTP, 15000);
        const QString code = nextCode(kEmail);
        QVERIFY(!code.isEmpty());
        // The hex form of the new password is the first step of clientDigest, so the check also
        // covers the password's intermediate encoding, not just its plain text.
        secrets << code << kPass << kNewPass << TLoginDB::StringToHex(kNewPass);
        typeCode(reset()->codes, code);
        QTRY_COMPARE_WITH_TIMEOUT(reset()->pages->currentWidget(), reset()->PnlChange, 10000);
        reset()->ED7->setText(kNewPass);
        reset()->ED8->setText(kNewPass);
        reset()->sbtbtn4->click();
        QTRY_VERIFY_WITH_TIMEOUT(!reset()->isVisible(), 10000);
        QCOMPARE(env->messages.last(), QStringLiteral("تم تغيير كلمة المرور"));

        // The old session and the old password are gone.
        QCOMPARE(QString::fromUtf8(svc->get("getBranch.php" + oldSession)), QStringLiteral("not_login"));
        QCOMPARE(loginReply(dbName, kPass), QStringLiteral("error_login"));
        // The login window signs in with the new one.
        us()->EDUser->setText(kUser);
        us()->EDPass->setText(kNewPass);
        us()->btn1->click();
        QTRY_VERIFY_WITH_TIMEOUT(Windows::main()->isVisible(), 10000);
        QVERIFY(db()->sessionQuery() != oldSession);
    }

    void verifyLaterThroughTheDomainLookup()
    {
        const QString email = QStringLiteral("later@x.example");
        Windows::main()->hide();
        db()->show();
        db()->sBitBtn1->click();
        reg()->EDT01->setText(QStringLiteral("Huda"));
        reg()->EDT02->setText(QStringLiteral("Nasser"));
        reg()->EDT03->setText(QStringLiteral("Later Company"));
        reg()->EDT04->setCurrentIndex(3);
        reg()->EDT05->setText(QStringLiteral("Kuwait"));
        reg()->EDT06->setText(QStringLiteral("13001"));
        reg()->EDT07->setText(QStringLiteral("Gulf Road 8"));
        reg()->BtnSend->click();
        reg()->EDT08->setText(QStringLiteral("later-co"));
        reg()->EDT11->setText(QStringLiteral("huda01"));
        reg()->EDT09->setText(QStringLiteral("0557770000"));
        reg()->EDT10->setText(email);
        reg()->EDT12->setText(QStringLiteral("huda123"));
        reg()->EDT13->setText(QStringLiteral("huda123"));
        reg()->sbtbtn4->click();
        QTRY_COMPARE_WITH_TIMEOUT(reg()->pages->currentWidget(), reg()->PnlOTP, 15000);
        // Kept so that, after the window is reopened through the domain lookup, db()->ACId can be
        // compared with the id of this same registration.
        const QString id = reg()->RegID;
        const QString code = nextCode(email);
        QVERIFY(!code.isEmpty());
        secrets << code;
        // Closed before the code was entered: the domain lookup brings the code page back.
        reg()->close();
        db()->EDDomain->setText(QStringLiteral("later-co"));
        db()->btn1->click();
        // Looking up a registered but unverified domain opens the register window again at its
        // code page, restoring the e-mail and the registration id.
        QTRY_VERIFY_WITH_TIMEOUT(reg()->isVisible(), 10000);
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlOTP);
        QCOMPARE(reg()->EDT10->text(), email);
        QCOMPARE(db()->ACId, id);
        typeCode(reg()->codes, code);
        QTRY_VERIFY_WITH_TIMEOUT(!reg()->isVisible(), 10000);
        db()->btn1->click();
        QTRY_VERIFY_WITH_TIMEOUT(us()->isVisible(), 10000);
        // Hidden so the next test function starts from the domain window.
        us()->hide();
    }

    void theSameDomainEmailOrMobileIsRefused_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("message");
        // Each row collides with the first company in exactly one field, the others being new; the
        // upper-cased domain expects the service to compare domains without regard to case.
        QTest::newRow("domain") << kDomain.toUpper() << "other@x.example" << "0559990000" << "اسم المجال موجود بالفعل";
        QTest::newRow("e-mail") << "other-co" << kEmail << "0559990000" << "البريد الالكتروني موجود بالفعل";
        QTest::newRow("mobile") << "other-co" << "other@x.example" << kMobile << "رقم الجوال موجود بالفعل";
    }
    void theSameDomainEmailOrMobileIsRefused()
    {
        QFETCH(QString, domain);
        QFETCH(QString, email);
        QFETCH(QString, mobile);
        QFETCH(QString, message);
        Windows::main()->hide();
        db()->show();
        db()->sBitBtn1->click();
        reg()->EDT01->setText(QStringLiteral("Omar"));
        reg()->EDT02->setText(QStringLiteral("Saleh"));
        reg()->EDT03->setText(QStringLiteral("Other Company"));
        reg()->EDT04->setCurrentIndex(6);
        reg()->EDT05->setText(QStringLiteral("Cairo"));
        reg()->EDT06->setText(QStringLiteral("11511"));
        reg()->EDT07->setText(QStringLiteral("Nile Street 3"));
        reg()->BtnSend->click();
        reg()->EDT08->setText(domain);
        reg()->EDT11->setText(QStringLiteral("omar01"));
        reg()->EDT09->setText(mobile);
        reg()->EDT10->setText(email);
        reg()->EDT12->setText(QStringLiteral("abc123"));
        reg()->EDT13->setText(QStringLiteral("abc123"));
        reg()->sbtbtn4->click();
        // A refused registration sends the window back to its first page, with the service's
        // reason as the last message.
        QTRY_COMPARE_WITH_TIMEOUT(reg()->pages->currentWidget(), reg()->PnlReg1, 15000);
        QCOMPARE(env->messages.last(), message);
        reg()->close();
        // "other-co" appears in two rows, yet its lookup answers "not_found", so no refused
        // attempt stored a company.
        QCOMPARE(QString::fromUtf8(svc->get("getDomains.php?getData=other-co&dev=comp")), QStringLiteral("not_found"));
    }

    void theRequestLogHoldsNoSecret()
    {
        // Runs last, reading the standard error the service has written over the whole test case.
        const QString log = svc->log();
        // Both request names must appear, so the log does record requests and the missing secrets
        // prove something.
        QVERIFY(log.contains("checkcodeR.php"));
        QVERIFY(log.contains("setpassword.php"));
        for (const QString& s : secrets)
            QVERIFY2(!log.contains(s), qPrintable(s));
    }
};

QTEST_MAIN(TstAccountsE2e)
#include "tst_accounts_e2e.moc"
