// Company registration with an e-mail code and password reset by code, over
// real HTTP with the outbox delivery; the throttles, the expiry, the mail
// failure and the request log.

#include "SvcFixture.h"
#include "tests/common/MailReader.h"
#include "tests/common/SmtpSink.h"

#include "service/mail/Mail.h"
#include "service/store/Store.h"

#include <sqlite3.h>

#include <QTcpServer>
#include <QThread>
#include <QtTest>

using namespace svctest;

namespace {

// The reset window's hexadecimal text of a password.
QString hexText(const QString& password)
{
    // Each UTF-16 unit becomes upper-case hex, padded to at least two digits, with no separators.
    // For "Pass" the units 0x50, 0x61, 0x73, 0x73 give "50617373". Units above 0xFF give three or
    // four digits, since rightJustified pads but does not cut.
    QString hex;
    for (QChar c : password)
        hex += QString::number(c.unicode(), 16).toUpper().rightJustified(2, '0');
    return hex;
}

// The defaults form one valid registration, used unchanged by first and by tests that run on their
// own data folder. Tests sharing the main service change the domain, e-mail and mobile so they
// don't clash with first.
struct Registration {
    QString domain = "newco", first = "Sara", last = "Hamad", country = "sa", mobile = "0551112223",
            email = "owner@newco.example", user = "owner1", pass = "Pass#2026", name = "New Company",
            address = "King Road 12", city = "Riyadh", postal = "12345";
    ServiceLauncher::Fields fields(const QString& action = "reg") const
    {
        // The form numbers the fields P01 to P12 in this order: domain, first and last name,
        // country, mobile, e-mail, user, password, company name, address, city and postal code.
        return {{"action", action}, {"P01", domain}, {"P02", first},   {"P03", last},    {"P04", country},
                {"P05", mobile},    {"P06", email},  {"P07", user},    {"P08", pass},    {"P09", name},
                {"P10", address},   {"P11", city},   {"P12", postal}};
    }
};

// Returns the raw reply text. On success it is a run of digits holding the new company's id;
// otherwise it is an error word such as error_domain.
QString reg(ServiceLauncher& svc, const Registration& r, const QString& lang = "en")
{
    return QString::fromUtf8(svc.post("Register.php?lang=" + lang + "&dev=comp", r.fields()));
}

// The reset endpoints answer with a JSON object whose P00 carries the status word, so tests
// compare that field instead of the whole body.
QString p00(const QByteArray& body) { return object(body).value("P00").toString(); }

} // namespace

// Qt runs the private slots in declaration order, and later ones rely on earlier ones. firstId
// comes from the first registration, and theRightCodeVerifiesOnce reads that registration's code
// as secrets[2], after the password and its hex text. The log check sees every secret collected
// before it.
class TstAccounts : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    // Tests call fresh() expecting only the messages their own requests caused, so each test that
    // sends mail reads it before the next one starts.
    std::unique_ptr<MailReader> mail;
    Registration first;
    QString firstId;
    QStringList secrets; // codes and passwords that must never reach the log

    // Yields an empty message unless exactly one new message is present, so zero or two messages
    // fail the later comparisons instead of passing on the wrong one.
    MailMessage onlyMessage()
    {
        const auto m = mail->fresh();
        if (m.size() != 1)
            return {};
        return m.front();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!ServiceLauncher::executable().isEmpty());
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {}});
        {
            // Two registrations never verified: one two days old, one just made.
            auto store = att::store::openSqliteStore(svc->dataDir().toStdString());
            store->createCompany("stale-co", att::store::CompanyState::Unverified, "stale@x.example", "0550000999");
            store->createCompany("fresh-co", att::store::CompanyState::Unverified, "fresh@x.example", "0550000888");
        }
        sqlite3* cat = nullptr;
        QCOMPARE(sqlite3_open((svc->dataDir() + "/catalog.db").toUtf8().constData(), &cat), SQLITE_OK);
        // Moves stale-co's creation back by 2 × 86400 = 172800 seconds, so it counts as two days
        // old while fresh-co stays new.
        QCOMPARE(sqlite3_exec(cat, "UPDATE companies SET created_at = created_at - 2 * 86400 WHERE domain = 'stale-co'",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(cat);
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        mail = std::make_unique<MailReader>(svc->dataDir() + "/outbox");
        // The password is listed both in clear and as the hex text the reset window sends.
        secrets << first.pass << hexText(first.pass);
    }

    void registrationSendsTheCodeInTheChosenLanguage()
    {
        // lang=ar picks the Arabic message, and the reply must be digits only.
        firstId = reg(*svc, first, "ar");
        QVERIFY2(QRegularExpression("^\\d+$").match(firstId).hasMatch(), qPrintable(firstId));
        const MailMessage m = onlyMessage();
        QCOMPARE(m.to, first.email);
        QVERIFY(!m.code().isEmpty());
        // The subject must begin with the Arabic heading, showing that the language choice reached
        // the mail.
        QVERIFY2(m.subject.startsWith("رمز التحقق"), qPrintable(m.subject));
        QVERIFY(m.body.contains(m.code()));
        QVERIFY(m.body.contains("newco"));
        // Stored as secrets[2], the position theRightCodeVerifiesOnce reads.
        secrets << m.code();

        // Unverified: the lookup asks for the code, the login refuses.
        const QJsonObject dom = object(svc->get("getDomains.php?getData=newco&dev=comp"));
        // Before verification the domain lookup reports the company with P07 "VERIFY" together
        // with its id and e-mail.
        QCOMPARE(dom.value("P07").toString(), QString("VERIFY"));
        QCOMPARE(dom.value("P00").toString(), firstId);
        QCOMPARE(dom.value("P02").toString(), first.email);
    }

    void badFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The rows up to "action" break one field's format. The later rows are well formed but
        // collide with the first registration or existing data, and the domain and e-mail
        // comparisons ignore case.
        QTest::newRow("domain with underscore") << "P01" << "bad_name" << "error_data";
        QTest::newRow("domain of one letter") << "P01" << "x" << "error_data";
        QTest::newRow("domain of 51") << "P01" << QString(51, 'a') << "error_data";
        QTest::newRow("domain Arabic") << "P01" << "شركة" << "error_data";
        QTest::newRow("first name short") << "P02" << "S" << "error_data";
        QTest::newRow("country unknown") << "P04" << "us" << "error_data";
        QTest::newRow("mobile letters") << "P05" << "05abc" << "error_data";
        QTest::newRow("e-mail without @") << "P06" << "owner.example.com" << "error_data";
        QTest::newRow("e-mail with line break") << "P06" << "a@b.c\r\nBcc: x@y.z" << "error_data";
        QTest::newRow("user short") << "P07" << "abc" << "error_data";
        QTest::newRow("action") << "action" << "add" << "error_data";
        QTest::newRow("same domain other case") << "P01" << "NewCo" << "error_domain";
        // A domain equal to a mobile already held by a company is refused as a domain clash.
        QTest::newRow("domain is a company's mobile") << "P01" << "0500000000" << "error_domain";
        QTest::newRow("same e-mail other case") << "P06" << "OWNER@newco.example" << "error_email";
        QTest::newRow("same mobile") << "P05" << "0551112223" << "error_mobile";
        QTest::newRow("demo's e-mail") << "P06" << "demo@elite-trading.example" << "error_email";
    }
    void badFieldsAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Own domain, e-mail and mobile, so only the row's field can cause the refusal.
        Registration r;
        r.domain = "other-co";
        r.email = "boss@other.example";
        r.mobile = "0559998887";
        auto f = r.fields();
        // Replaces only the pair the row names. The "action" pair can be replaced too; otherwise
        // it stays "reg".
        for (auto& p : f)
            if (p.first == field)
                p.second = value;
        const QString reply = QString::fromUtf8(svc->post("Register.php?lang=en&dev=comp", f));
        QCOMPARE(reply, expected);
        // A refused form sends no mail and creates nothing, so the lookup answers not_found.
        QVERIFY(mail->fresh().isEmpty());
        // Nothing was left behind.
        QCOMPARE(QString::fromUtf8(svc->get("getDomains.php?getData=other-co&dev=comp")), QString("not_found"));
    }

    void aStaleRegistrationGivesWay()
    {
        Registration r;
        // fresh-co is unverified but new, so it still holds its name.
        r.domain = "fresh-co";
        r.email = "new@fresh.example";
        r.mobile = "0551234000";
        QCOMPARE(reg(*svc, r), QString("error_domain"));
        // Upper-case STALE-co matches stale-co. With fresh-co's e-mail, the e-mail clash is
        // reported even though the domain itself could be taken over.
        r.domain = "STALE-co";
        r.email = "fresh@x.example";
        QCOMPARE(reg(*svc, r), QString("error_email"));
        // With its own e-mail the form replaces the two-day-old unverified stale-co, and the
        // lookup then returns the new id.
        r.email = "stale@x.example";
        const QString id = reg(*svc, r);
        QVERIFY2(QRegularExpression("^\\d+$").match(id).hasMatch(), qPrintable(id));
        QCOMPARE(onlyMessage().to, r.email);
        QCOMPARE(object(svc->get("getDomains.php?getData=stale-co&dev=comp")).value("P00").toString(), id);
        QVERIFY(svc->log().contains("unverified registration of stale-co removed"));
    }

    void resendIsThrottled()
    {
        // The registration's message went out less than a minute ago.
        QCOMPARE(QString::fromUtf8(svc->get("Resendcode.php?lang=en&id=" + firstId + "&dev=comp")),
                 QString("error_wait"));
        // An unknown id is answered not_found, and neither request sends mail.
        QCOMPARE(QString::fromUtf8(svc->get("Resendcode.php?lang=en&id=999999&dev=comp")), QString("not_found"));
        QVERIFY(mail->fresh().isEmpty());
    }

    void wrongCodesSpendTheCode()
    {
        // Another company, so the first one's code stays live for the next step.
        Registration r;
        r.domain = "lockco";
        r.email = "owner@lockco.example";
        r.mobile = "0551110000";
        QVERIFY(QRegularExpression("^\\d+$").match(reg(*svc, r)).hasMatch());
        const QString code = onlyMessage().code();
        QVERIFY(!code.isEmpty());
        // Any value that differs from the real code serves as the wrong one; "00000" is used
        // unless it is the code itself.
        const QString wrong = code == "00000" ? "11111" : "00000";
        // Five wrong tries, each answered error_code.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(QString::fromUtf8(svc->get("checkcodeR.php?lang=en&code=" + wrong + "&email=" + r.email +
                                                "&dev=comp")),
                     QString("error_code"));
        // The sixth try, even with the right code, is refused: a new code is needed.
        QCOMPARE(QString::fromUtf8(svc->get("checkcodeR.php?lang=en&code=" + code + "&email=" + r.email + "&dev=comp")),
                 QString("error_code"));
        // The spent code leaves the company unverified.
        QCOMPARE(object(svc->get("getDomains.php?getData=lockco&dev=comp")).value("P07").toString(), QString("VERIFY"));
        // Becomes secrets[3], after the first registration's code.
        secrets << code;
    }

    void theRightCodeVerifiesOnce()
    {
        // Before verification the owner's login is refused.
        const QString login0 = login(*svc, "newco", first.user, first.pass).raw;
        QCOMPARE(login0, QString("error_login"));
        const QString code = secrets.at(2);
        // The e-mail is upper-cased and percent-encoded, so this shows the match ignores case. The
        // reply is the company id.
        QCOMPARE(QString::fromUtf8(svc->get("checkcodeR.php?lang=en&code=" + code + "&email=" +
                                            QUrl::toPercentEncoding(first.email.toUpper()) + "&dev=comp")),
                 firstId);
        // The same code used a second time is refused.
        QCOMPARE(QString::fromUtf8(svc->get("checkcodeR.php?lang=en&code=" + code + "&email=" + first.email +
                                            "&dev=comp")),
                 QString("error_code"));
        const Login l = login(*svc, "newco", first.user, first.pass);
        QVERIFY2(!l.token.isEmpty(), qPrintable(l.raw));
        QCOMPARE(l.reply.value("P03").toString(), QString("0")); // the owner
        // The company data, read with the new session, echoes the registered name and e-mail.
        const QJsonObject company = object(svc->get("getCompany.php" + l.query()));
        QCOMPARE(company.value("P01").toString(), first.name);
        QCOMPARE(company.value("P12").toString(), first.email);
    }

    void passwordResetByCode()
    {
        const Login before = login(*svc, "newco", first.user, first.pass);
        QVERIFY(!before.token.isEmpty());
        // db names the company's database and goes with every reset call. q carries it with the
        // language and e-mail, and each call appends dev=comp.
        const QString db = before.db;
        const QString q = "?db=" + db + "&lang=en&email=" + first.email;

        // An e-mail not in the company and a db that does not exist are both answered not_found.
        QCOMPARE(p00(svc->get("restpassword.php?db=" + db + "&lang=en&email=nobody@newco.example&dev=comp")),
                 QString("not_found"));
        QCOMPARE(p00(svc->get("restpassword.php?db=att_9999&lang=en&email=" + first.email + "&dev=comp")),
                 QString("not_found"));
        QCOMPARE(p00(svc->get("restpassword.php" + q + "&dev=comp")), QString("ok_send"));
        const MailMessage m = onlyMessage();
        QCOMPARE(m.to, first.email);
        QVERIFY(m.subject.startsWith("Password reset code: "));
        const QString code = m.code();
        secrets << code;
        // Asked again at once: refused, no second message.
        QCOMPARE(p00(svc->get("restpassword.php" + q + "&dev=comp")), QString("error_wait"));
        QVERIFY(mail->fresh().isEmpty());

        const QString newPass = "Fresh#Pass9";
        secrets << newPass << hexText(newPass);
        const QString wrong = code == "00000" ? "11111" : "00000";
        // No password before the code is confirmed.
        QCOMPARE(p00(svc->get("setpassword.php" + q + "&code=" + code + "&pass=" + hexText(newPass) + "&dev=comp")),
                 QString("not_found"));
        QCOMPARE(p00(svc->get("checkcode.php" + q + "&code=" + wrong + "&dev=comp")), QString("error_code"));
        QCOMPARE(p00(svc->get("checkcode.php" + q + "&code=" + code + "&dev=comp")), QString("ok_send"));
        // A password that is too short is refused as error_data without spending the code, since
        // the same code still succeeds two calls later.
        QCOMPARE(p00(svc->get("setpassword.php" + q + "&code=" + code + "&pass=" + hexText("short") + "&dev=comp")),
                 QString("error_data"));
        // A wrong code is refused even with a valid password.
        QCOMPARE(p00(svc->get("setpassword.php" + q + "&code=" + wrong + "&pass=" + hexText(newPass) + "&dev=comp")),
                 QString("not_found"));
        QCOMPARE(p00(svc->get("setpassword.php" + q + "&code=" + code + "&pass=" + hexText(newPass) + "&dev=comp")),
                 QString("ok_send"));
        // Single use.
        QCOMPARE(p00(svc->get("setpassword.php" + q + "&code=" + code + "&pass=" + hexText("Other#Pass1") + "&dev=comp")),
                 QString("not_found"));

        // The old session and the old password are gone; the new one works.
        QCOMPARE(QString::fromUtf8(svc->get("getBranch.php" + before.query())), QString("not_login"));
        // The old password no longer logs in, while the new one below does.
        QCOMPARE(login(*svc, "newco", first.user, first.pass).raw, QString("error_login"));
        QVERIFY(!login(*svc, "newco", first.user, newPass).token.isEmpty());
    }

    void theLogHoldsNoCodeOrPassword()
    {
        const QString log = svc->log();
        // Both endpoints must appear in the log, so the absence of secrets below is not due to an
        // empty log.
        QVERIFY(log.contains("checkcode.php"));
        QVERIFY(log.contains("setpassword.php"));
        // The secrets are both passwords, in clear and in hex, the two registration codes and the
        // reset code.
        for (const QString& s : secrets)
            QVERIFY2(!log.contains(s), qPrintable(s));
    }

    void anExpiredCodeIsRefused()
    {
        // A separate service with its own data folder, a code lifetime of 1 and no wait between
        // resends.
        ServiceLauncher quick({false, {"--code-lifetime", "1", "--code-resend-wait", "0", "--quiet"}});
        QVERIFY2(quick.start(), qPrintable(quick.log()));
        MailReader box(quick.dataDir() + "/outbox");
        Registration r;
        // The default Registration fits here because this data folder is new.
        const QString id = reg(quick, r);
        QVERIFY(QRegularExpression("^\\d+$").match(id).hasMatch());
        // value(0) gives an empty message when none arrived, which the next check catches.
        const QString code = box.fresh().value(0).code();
        QVERIFY(!code.isEmpty());
        // 2.1 seconds outlasts the lifetime of 1 set above.
        QThread::msleep(2100);
        QCOMPARE(QString::fromUtf8(quick.get("checkcodeR.php?lang=en&code=" + code + "&email=" + r.email + "&dev=comp")),
                 QString("error_code"));
        // A resend brings a new code that works.
        QCOMPARE(QString::fromUtf8(quick.get("Resendcode.php?lang=en&id=" + id + "&dev=comp")), QString("ok"));
        // The resend wait of 0 lets Resendcode answer ok at once. The new code then verifies the
        // same id.
        const QString again = box.fresh().value(0).code();
        QCOMPARE(QString::fromUtf8(quick.get("checkcodeR.php?lang=en&code=" + again + "&email=" + r.email + "&dev=comp")),
                 id);
    }

    void aFailedDeliveryLeavesNothing()
    {
        // A loopback port where nobody listens.
        QTcpServer probe;
        // Listening on an ephemeral port and closing it again leaves a local port with no
        // listener.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        ServiceLauncher broken({true, {"--smtp-url", QString("smtp://127.0.0.1:%1").arg(port)}});
        QVERIFY2(broken.start(), qPrintable(broken.log()));
        Registration r;
        // Delivery fails, so the registration answers error_mail and leaves no company behind.
        QCOMPARE(reg(broken, r), QString("error_mail"));
        QCOMPARE(QString::fromUtf8(broken.get("getDomains.php?getData=newco&dev=comp")), QString("not_found"));
        QVERIFY(broken.log().contains("could not be delivered"));
        // The demo company's reset mail fails the same way.
        const Login demo = login(broken, "demo", "admin", "demo1234");
        QVERIFY(!demo.token.isEmpty());
        QCOMPARE(p00(broken.get("restpassword.php?db=" + demo.db + "&lang=ar&email=admin@elite-trading.example&dev=comp")),
                 QString("error_mail"));
        // With --smtp-url set, no outbox folder is created, even when delivery fails.
        QVERIFY(!QDir(broken.dataDir() + "/outbox").exists());
    }

    void deliveryThroughARealSmtpServer()
    {
        SmtpSink smtp;
        // The sink receives mail over SMTP and stores it in a maildir that MailReader reads.
        QVERIFY2(smtp.start(), qPrintable(smtp.output()));
        ServiceLauncher viaSmtp({false, {"--smtp-url", smtp.url(), "--mail-from", "codes@att.example"}});
        QVERIFY2(viaSmtp.start(), qPrintable(viaSmtp.log()));
        MailReader box(smtp.maildir());
        Registration r;
        const QString id = reg(viaSmtp, r, "en");
        QVERIFY2(QRegularExpression("^\\d+$").match(id).hasMatch(), qPrintable(id + viaSmtp.log()));
        QList<MailMessage> got;
        // The message may land after the reply, so this polls for up to 10 seconds, gathering
        // messages until one arrives.
        QVERIFY(QTest::qWaitFor([&] { got += box.fresh(); return !got.isEmpty(); }, 10000));
        QCOMPARE(got.front().to, r.email);
        QVERIFY(got.front().subject.startsWith("Verification code: "));
        QVERIFY(got.front().body.contains(got.front().code()));
        QCOMPARE(QString::fromUtf8(viaSmtp.get("checkcodeR.php?lang=en&code=" + got.front().code() + "&email=" +
                                               r.email + "&dev=comp")),
                 id);
        // Mail sent over SMTP creates no outbox folder.
        QVERIFY(!QDir(viaSmtp.dataDir() + "/outbox").exists());
    }

    void mailOptions_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Each row is a start-up option the executable rejects. The last row shows that no option
        // takes the SMTP password on the command line.
        QTest::newRow("password file missing") << QStringList{"--smtp-url", "smtp://127.0.0.1:25", "--smtp-password-file",
                                                              "/nonexistent/secret"}
                                               << "cannot read the SMTP password";
        QTest::newRow("not smtp") << QStringList{"--smtp-url", "http://mail.example.com"} << "--smtp-url wants";
        QTest::newRow("bad sender") << QStringList{"--mail-from", "a b@c"} << "--mail-from wants";
        QTest::newRow("no password option") << QStringList{"--smtp-password", "x"} << "unknown option --smtp-password";
    }
    void mailOptions()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir d;
        QProcess p;
        // Uses port 0 and an empty temporary data folder, so only the bad option can stop the
        // start-up.
        p.start(ServiceLauncher::executable(), QStringList{"--listen", "127.0.0.1:0", "--data", d.path()} + args);
        QVERIFY(p.waitForFinished(10000));
        // A rejected option gives exit code 2 and the row's text on standard error.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(QString::fromUtf8(p.readAllStandardError()).contains(message), qPrintable(message));
    }

    void mailPieces()
    {
        using namespace att::mail;
        QVERIFY(isLoopbackUrl("smtp://127.0.0.1:25"));
        QVERIFY(isLoopbackUrl("smtp://localhost:2525"));
        QVERIFY(isLoopbackUrl("smtp://[::1]:25"));
        QVERIFY(!isLoopbackUrl("smtp://mail.example.com:587"));
        QVERIFY(!isLoopbackUrl("smtp://127.0.0.1.example.com:587"));
        // isPlainAddress refuses a line break that would inject an SMTP command, and an address
        // with two @.
        QVERIFY(!isPlainAddress("a@b.c>\r\nRCPT TO:<x@y.z"));
        QVERIFY(!isPlainAddress("two@at@signs.example"));
        QVERIFY(isPlainAddress("owner@newco.example"));
        // Builds a reset message in Arabic for code "01234"; the other arguments are passed
        // through as given.
        const Message m = codeMessage(CodePurpose::Reset, "ar", "01234", "newco", "u@x.example", "f@x.example", 15);
        const std::string text = formatMessage(m);
        // Header lines are 7-bit and short; the body is base64.
        for (const auto& line : QString::fromStdString(text).split("\r\n")) {
            QVERIFY2(line.size() <= 78, qPrintable(line));
            for (QChar c : line)
                QVERIFY(c.unicode() < 128);
        }
        QTemporaryDir d;
        // Written to a file so MailReader parses it as it would an outbox message, showing that
        // the subject and code survive the encoding.
        QFile f(d.path() + "/m.eml");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(text));
        f.close();
        const MailMessage back = MailReader::parse(f.fileName());
        QCOMPARE(back.subject, QString::fromStdString(m.subject));
        QCOMPARE(back.code(), QString("01234"));
        QVERIFY(back.body.contains("01234"));
        QVERIFY(back.body.contains("newco"));
    }
};

// The GUI-less main runs the slots. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TstAccounts)
#include "tst_accounts.moc"
