// Account creation and password reset windows against the scripted service: every reply
// of each tag, the country list, the countdown, the five code boxes, the Enter keys, the
// links that open the windows, and the address test of the reset and users windows.
#include "support/FakeService.h"

#include "client/session/CodeBoxes.h"
#include "client/session/EmailRule.h"
#include "client/session/TFRegister.h"
#include "client/session/TLoginUS.h"
#include "client/session/TResetPass.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

namespace {
QList<QPair<QString, QString>> queryOf(const HttpRequest* r)
{
    const QByteArray t = r->target;
    return LoopbackHttp::decodeForm(t.mid(t.indexOf('?') + 1));
}
QString valueOf(const QList<QPair<QString, QString>>& pairs, const QString& name)
{
    for (const auto& p : pairs)
        if (p.first == name)
            return p.second;
    return QStringLiteral("<none>");
}
} // namespace

class TstAccounts : public FakeServiceTest {
    Q_OBJECT

    TFRegister* reg() { return Windows::get<TFRegister>(); }
    TResetPass* reset() { return Windows::get<TResetPass>(); }
    QString last() { return env->messages.last(); }

    void fillFirstPage(int country = 0)
    {
        reg()->EDT01->setText(QStringLiteral("سارة"));
        reg()->EDT02->setText(QStringLiteral("الحمد"));
        reg()->EDT03->setText(QStringLiteral("شركة الأفق"));
        reg()->EDT04->setCurrentIndex(country);
        reg()->EDT05->setText(QStringLiteral("Riyadh"));
        reg()->EDT06->setText(QStringLiteral("12345"));
        reg()->EDT07->setText(QStringLiteral("King Road 12"));
    }
    void fillSecondPage()
    {
        reg()->EDT08->setText(QStringLiteral("ofoq"));
        reg()->EDT11->setText(QStringLiteral("owner1"));
        reg()->EDT09->setText(QStringLiteral("0551112223"));
        reg()->EDT10->setText(QStringLiteral("owner@ofoq.example"));
        reg()->EDT12->setText(QStringLiteral("Pass#2026"));
        reg()->EDT13->setText(QStringLiteral("Pass#2026"));
    }
    // Registration sent and answered with `reply`.
    void registerWith(const QByteArray& reply)
    {
        fake->replies["Register.php"] = reply;
        reg()->showRegistration();
        fillFirstPage();
        reg()->BtnSendClick();
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlReg2);
        fillSecondPage();
        reg()->BtnSendClick();
        QCOMPARE(reg()->pages->currentWidget(), static_cast<QWidget*>(reg()->PnlLoad));
        settle();
    }
    void typeCode(CodeBoxes* c, const QString& digits)
    {
        c->boxes.first()->setFocus();
        for (QChar d : digits)
            QTest::keyClick(c->window()->focusWidget(), d.toLatin1());
    }

private slots:
    void countriesInBothLanguages()
    {
        const auto& list = TFRegister::countries();
        QCOMPARE(list.size(), 17);
        QCOMPARE(QString::fromLatin1(list.at(0).code), QStringLiteral("sa"));
        QCOMPARE(QString::fromLatin1(list.at(16).code), QStringLiteral("lb"));
        QCOMPARE(QString::fromUtf8(list.at(5).arabic), QStringLiteral("سلطنة عٌمان"));
        reg()->showRegistration();
        QCOMPARE(reg()->EDT04->count(), 17);
        QCOMPARE(reg()->EDT04->itemText(1), QStringLiteral("الامارات العربية المتحدة"));
        QCOMPARE(reg()->EDT04->currentIndex(), -1);
        reg()->close();
        Language::switchTo(false);
        reg()->showRegistration();
        QCOMPARE(reg()->EDT04->itemText(1), QStringLiteral("United Arab Emirates"));
        QCOMPARE(reg()->BtnSend->text(), QStringLiteral("&Next"));
        QCOMPARE(reg()->BtnCancel->text(), QStringLiteral("Close"));
        QCOMPARE(reg()->layoutDirection(), Qt::LeftToRight);
    }

    void firstPageNeedsItsMinimums_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("first name of one") << 1 << "S";
        QTest::newRow("last name of two") << 2 << "Ha";
        QTest::newRow("company of four") << 3 << "Ofoq";
        QTest::newRow("no country") << 4 << "";
        QTest::newRow("city of one") << 5 << "R";
        QTest::newRow("postal of two") << 6 << "12";
        QTest::newRow("address of five") << 7 << "Road1";
    }
    void firstPageNeedsItsMinimums()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        Language::switchTo(false);
        reg()->showRegistration();
        fillFirstPage();
        QLineEdit* boxes[] = {reg()->EDT01, reg()->EDT02, reg()->EDT03, nullptr, reg()->EDT05, reg()->EDT06, reg()->EDT07};
        if (box == 4)
            reg()->EDT04->setCurrentIndex(-1);
        else
            boxes[box - 1]->setText(text);
        reg()->BtnSendClick();
        QCOMPARE(last(), QStringLiteral("Please complete data"));
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlReg1);
    }

    void registrationSendsTheFieldsInOrder()
    {
        Language::switchTo(false);
        fake->replies["Register.php"] = "42";
        reg()->showRegistration();
        fillFirstPage(16);
        reg()->BtnSendClick();
        fillSecondPage();
        reg()->BtnSendClick();
        settle();
        const HttpRequest* r = fake->last("Register.php");
        QVERIFY(r);
        QCOMPARE(r->method, QByteArray("POST"));
        QVERIFY(r->target.endsWith("Register.php?lang=en&dev=comp"));
        const auto body = LoopbackHttp::decodeForm(r->body);
        QStringList names;
        for (const auto& p : body)
            names << p.first;
        QCOMPARE(names, QStringList({"action", "P01", "P02", "P03", "P04", "P05", "P06", "P07", "P08", "P09", "P10",
                                     "P11", "P12"}));
        QCOMPARE(valueOf(body, "action"), QStringLiteral("reg"));
        QCOMPARE(valueOf(body, "P01"), QStringLiteral("ofoq"));
        QCOMPARE(valueOf(body, "P02"), QStringLiteral("سارة"));
        QCOMPARE(valueOf(body, "P04"), QStringLiteral("lb"));
        QCOMPARE(valueOf(body, "P08"), QStringLiteral("Pass#2026"));
        QCOMPARE(valueOf(body, "P09"), QStringLiteral("شركة الأفق"));
        QCOMPARE(valueOf(body, "P12"), QStringLiteral("12345"));
        // The new account: the code page with the countdown.
        QCOMPARE(reg()->RegID, QStringLiteral("42"));
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlOTP);
        QCOMPARE(reg()->Sec, 60);
        QVERIFY(!reg()->BtnResend->isEnabled());
        QVERIFY(reg()->tmr1->isActive());
        QCOMPARE(reg()->focusWidget(), reg()->codes->boxes.first());
    }

    void secondPageChecks()
    {
        Language::switchTo(false);
        reg()->showRegistration();
        fillFirstPage();
        reg()->BtnSendClick();
        fillSecondPage();
        reg()->EDT11->setText("ownr");
        reg()->BtnSendClick();
        QCOMPARE(last(), QStringLiteral("Please complete data"));
        fillSecondPage();
        reg()->EDT13->setText("Pass#2027");
        reg()->BtnSendClick();
        QCOMPARE(last(), QStringLiteral("Password mismatch"));
        fillSecondPage();
        reg()->EDT10->setText("owner@ofoq.");
        reg()->BtnSendClick();
        QCOMPARE(last(), QStringLiteral("Email is incorrect"));
        QVERIFY(!fake->endpoints().contains("Register.php"));
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlReg2);
        reg()->sbtbtn5Click();
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlReg1);
        QCOMPARE(reg()->EDT01->text(), QStringLiteral("سارة"));
    }

    void registrationReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("page");
        QTest::newRow("error_data en") << QByteArray("error_data") << false << "There is an error in the registration data" << "PnlReg1";
        QTest::newRow("error_data ar") << QByteArray("error_data") << true << "هناك خطأ في بيانات التسجيل" << "PnlReg1";
        QTest::newRow("error_mobile en") << QByteArray("error_mobile") << false << "Mobile number already exists" << "PnlReg1";
        QTest::newRow("error_mobile ar") << QByteArray("error_mobile") << true << "رقم الجوال موجود بالفعل" << "PnlReg1";
        QTest::newRow("error_email en") << QByteArray("error_email") << false << "Email already exists" << "PnlReg1";
        QTest::newRow("error_email ar") << QByteArray("error_email") << true << "البريد الالكتروني موجود بالفعل" << "PnlReg1";
        QTest::newRow("error_domain en") << QByteArray("error_domain") << false << "The domain name already exists" << "PnlReg1";
        QTest::newRow("error_domain ar") << QByteArray("error_domain") << true << "اسم المجال موجود بالفعل" << "PnlReg1";
        QTest::newRow("error_mail en") << QByteArray("error_mail") << false
                                       << "The verification code could not be sent, please try again later" << "PnlReg2";
        QTest::newRow("error_mail ar") << QByteArray("error_mail") << true
                                       << "تعذر إرسال رمز التحقق، يرجى المحاولة لاحقاً" << "PnlReg2";
        QTest::newRow("error_server") << QByteArray("error_server") << false
                                      << "The service could not store the data and nothing was changed; please try again"
                                      << "PnlReg2";
        QTest::newRow("account") << QByteArray("17") << false << "" << "PnlOTP";
    }
    void registrationReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, arabic);
        QFETCH(QString, message);
        QFETCH(QString, page);
        Language::switchTo(arabic);
        registerWith(reply);
        if (message.isEmpty())
            QVERIFY(env->messages.entries.isEmpty());
        else
            QVERIFY2(last().startsWith(message), qPrintable(last()));
        QCOMPARE(reg()->pages->currentWidget()->objectName(), page);
        // Every box keeps its text.
        QCOMPARE(reg()->EDT01->text(), QStringLiteral("سارة"));
        QCOMPARE(reg()->EDT10->text(), QStringLiteral("owner@ofoq.example"));
        if (page == "PnlReg1")
            QCOMPARE(reg()->focusWidget(), reg()->EDT01);
    }

    void countdownToSend_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("send");
        QTest::newRow("ar") << true << "ارسال";
        QTest::newRow("en") << false << "Send";
    }
    void countdownToSend()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, send);
        Language::switchTo(arabic);
        registerWith("42");
        QCOMPARE(reg()->tmr1->interval(), 1000);
        reg()->tmr1Timer();
        QCOMPARE(reg()->BtnResend->text(), QStringLiteral("59 s"));
        QVERIFY(!reg()->BtnResend->isEnabled());
        for (int i = 0; i < 58; ++i)
            reg()->tmr1Timer();
        QCOMPARE(reg()->BtnResend->text(), QStringLiteral("1 s"));
        reg()->tmr1Timer();
        QCOMPARE(reg()->BtnResend->text(), send);
        QVERIFY(reg()->BtnResend->isEnabled());
        QVERIFY(!reg()->tmr1->isActive());

        // The resend carries the new account's number and starts the countdown again.
        fake->replies["Resendcode.php"] = "error_wait";
        QTest::mouseClick(reg()->BtnResend, Qt::LeftButton);
        settle();
        const auto q = queryOf(fake->last("Resendcode.php"));
        QCOMPARE(valueOf(q, "id"), QStringLiteral("42"));
        QCOMPARE(valueOf(q, "lang"), arabic ? QStringLiteral("ar") : QStringLiteral("en"));
        QCOMPARE(reg()->Sec, 60);
        QVERIFY(!reg()->BtnResend->isEnabled());
        QVERIFY(last().startsWith(arabic ? QStringLiteral("يرجى الانتظار") : QStringLiteral("Please wait")));
    }

    void resendReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("ok") << QByteArray("ok") << "";
        QTest::newRow("error_mail") << QByteArray("error_mail") << "The verification code could not be sent, please try again later";
        QTest::newRow("not_found") << QByteArray("not_found") << "We could not find the account";
    }
    void resendReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        Language::switchTo(false);
        db()->ACId = "9";
        db()->ACEmail = "boss@pending.example";
        reg()->showVerification();
        reg()->Sec = 1;
        reg()->tmr1Timer();
        fake->replies["Resendcode.php"] = reply;
        reg()->BtnResendClick();
        settle();
        QCOMPARE(valueOf(queryOf(fake->last("Resendcode.php")), "id"), QStringLiteral("9"));
        QCOMPARE(env->messages.entries.isEmpty() ? QString() : last(), message);
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlOTP);
    }

    void verificationModeStartsOnTheCodePage()
    {
        db()->ACEmail = "boss@pending.example";
        db()->ACId = "9";
        reg()->showVerification();
        QVERIFY(reg()->isVisible());
        QVERIFY(!reg()->isModal());
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlOTP);
        QCOMPARE(reg()->EDT10->text(), QStringLiteral("boss@pending.example"));
        QCOMPARE(reg()->Sec, 60);
        QVERIFY(reg()->tmr1->isActive());
        QVERIFY(!reg()->BtnResend->isEnabled());
    }

    void fiveDigitsSubmitOnTheFifth()
    {
        fake->replies["checkcodeR.php"] = "error_code";
        registerWith("42");
        CodeBoxes* c = reg()->codes;
        typeCode(c, "1234");
        QCOMPARE(reg()->focusWidget(), c->boxes.at(4));
        QVERIFY(!fake->endpoints().contains("checkcodeR.php"));
        // Letters are not taken.
        QTest::keyClick(reg()->focusWidget(), 'x');
        QVERIFY(c->boxes.at(4)->text().isEmpty());
        QTest::keyClick(reg()->focusWidget(), '5');
        settle();
        const auto q = queryOf(fake->last("checkcodeR.php"));
        QCOMPARE(valueOf(q, "code"), QStringLiteral("12345"));
        QCOMPARE(valueOf(q, "email"), QStringLiteral("owner@ofoq.example"));
        QCOMPARE(valueOf(q, "lang"), QStringLiteral("ar"));
        // error_code: the message, and the code page for another try.
        QCOMPARE(last(), QStringLiteral("هناك خطأ في بيانات التسجيل"));
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlOTP);
        QVERIFY(reg()->isVisible());
    }

    void codeBoxRules()
    {
        reg()->showVerification();
        CodeBoxes* c = reg()->codes;
        typeCode(c, "12");
        QCOMPARE(reg()->focusWidget(), c->boxes.at(2));
        // Backspace in the third box: emptied, focus back to the second.
        QTest::keyClick(c->boxes.at(2), Qt::Key_Backspace);
        QCOMPARE(reg()->focusWidget(), c->boxes.at(1));
        QTest::keyClick(c->boxes.at(1), Qt::Key_Backspace);
        QVERIFY(c->boxes.at(1)->text().isEmpty());
        QCOMPARE(reg()->focusWidget(), c->boxes.at(0));
        // A digit in the fifth box while another is empty: focus to the first empty one.
        c->boxes.at(4)->setFocus();
        QTest::keyClick(c->boxes.at(4), '7');
        QCOMPARE(reg()->focusWidget(), c->boxes.at(1));
        QVERIFY(!fake->endpoints().contains("checkcodeR.php"));
        // Arabic-Indic digits travel as Latin ones.
        for (int i = 0; i < 5; ++i)
            c->boxes.at(i)->setText(QString(QChar(0x0661 + i)));
        QCOMPARE(c->code(), QStringLiteral("12345"));
        // The confirm button with an incomplete code.
        Language::switchTo(false);
        c->boxes.at(3)->clear();
        reg()->BtnSendClick();
        QCOMPARE(last(), QStringLiteral("Please enter the verification code"));
    }

    void verifiedClosesAndOffersTheDomain()
    {
        registerWith("42");
        fake->replies["checkcodeR.php"] = "42";
        typeCode(reg()->codes, "54321");
        settle();
        QCOMPARE(reg()->RegID, QStringLiteral("42"));
        QVERIFY(!reg()->isVisible());
        QVERIFY(!reg()->tmr1->isActive());
        QCOMPARE(db()->EDDomain->text(), QStringLiteral("ofoq"));
        QVERIFY(db()->isVisible());
        QVERIFY(last().startsWith(QStringLiteral("تم تفعيل الحساب")));
    }

    void enterKeys()
    {
        reg()->showRegistration();
        reg()->EDT01->setFocus();
        QTest::keyClick(reg()->EDT01, Qt::Key_Return);
        QCOMPARE(reg()->focusWidget(), reg()->EDT02);
        QTest::keyClick(reg()->EDT02, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(reg()->focusWidget(), reg()->EDT01);
        fillFirstPage();
        QTest::keyClick(reg()->EDT07, Qt::Key_Return);
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlReg2);
        QCOMPARE(reg()->focusWidget(), reg()->EDT08);
        fillSecondPage();
        fake->replies["Register.php"] = "42";
        QTest::keyClick(reg()->EDT13, Qt::Key_Return);
        settle();
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlOTP);
    }

    void linksOpenTheWindows()
    {
        db()->show();
        QTest::mouseClick(db()->sBitBtn1, Qt::LeftButton);
        QVERIFY(reg()->isVisible());
        QVERIFY(reg()->isModal());
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlReg1);
        reg()->close();
        // The domain lookup of a company not verified yet.
        fake->replies["getDomains.php"] =
            R"({"P00":"12","P01":"0","P02":"boss@pending.example","P03":"pending","P04":"0551","P05":"","P06":"","P07":"VERIFY"})";
        db()->btn1Click();
        settle();
        QVERIFY(reg()->isVisible());
        QCOMPARE(reg()->pages->currentWidget(), reg()->PnlOTP);
        QCOMPARE(reg()->EDT10->text(), QStringLiteral("boss@pending.example"));
        QCOMPARE(db()->ACId, QStringLiteral("12"));
        // The login window's link.
        Windows::loginUS()->show();
        Windows::loginUS()->sLabel2Click();
        QVERIFY(reset()->isVisible());
        QCOMPARE(reset()->pages->currentWidget(), reset()->PnlReset);
    }

    void addressTest_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("a@b.cd") << "a@b.cd" << true;
        QTest::newRow("a@b.c") << "a@b.c" << true;
        QTest::newRow("long") << "first.last+tag@mail.example.com" << true;
        QTest::newRow("one after @") << "a@b" << false;
        QTest::newRow("begins with @") << "@b.cd" << false;
        QTest::newRow("ends with @") << "ab.cd@" << false;
        QTest::newRow("dot after @") << "a@.cd" << false;
        QTest::newRow("letter then final dot") << "a@b." << false;
        QTest::newRow("no dot") << "a@bcd" << false;
        QTest::newRow("two @") << "a@b@c.de" << false;
        QTest::newRow("blank inside") << "a b@c.de" << false;
        QTest::newRow("leading blank") << " a@c.de" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("umlaut") << "jö@c.de" << false;
        QTest::newRow("upper umlaut") << "JÖ@c.de" << false;
        QTest::newRow("sharp s") << "maß@c.de" << false;
        QTest::newRow("bracket") << "a[1]@c.de" << false;
        QTest::newRow("paren") << "a(1)@c.de" << false;
        QTest::newRow("colon") << "a:b@c.de" << false;
        QTest::newRow("no @") << "abc.de" << false;
    }
    void addressTest()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(EmailRule::accepts(address), accepted);
    }

    void resetFlow_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("ar") << true;
        QTest::newRow("en") << false;
    }
    void resetFlow()
    {
        QFETCH(bool, arabic);
        Language::switchTo(arabic);
        reset()->show();
        QCOMPARE(reset()->LbEmail->text(), arabic ? QStringLiteral("البريد الالكتروني : ") : QStringLiteral("Email : "));
        QCOMPARE(reset()->BtnSend->text(), arabic ? QStringLiteral("تأكيد") : QStringLiteral("Confirm"));
        QCOMPARE(reset()->BtnCancel->text(), arabic ? QStringLiteral("إغلاق") : QStringLiteral("Close"));
        reset()->ED1->setText("a@b.");
        reset()->BtnSendClick();
        QCOMPARE(last(), arabic ? QStringLiteral("البريد الالكتروني غير صحيح") : QStringLiteral("Email is incorrect"));
        QVERIFY(!fake->endpoints().contains("restpassword.php"));

        fake->replies["restpassword.php"] = R"({"P00":"ok_send"})";
        reset()->ED1->setText("admin@x.example");
        reset()->BtnSendClick();
        QCOMPARE(reset()->pages->currentWidget(), static_cast<QWidget*>(reset()->PnlLoad));
        settle();
        auto q = queryOf(fake->last("restpassword.php"));
        QCOMPARE(valueOf(q, "db"), QStringLiteral("demo"));
        QCOMPARE(valueOf(q, "email"), QStringLiteral("admin@x.example"));
        QCOMPARE(valueOf(q, "lang"), arabic ? QStringLiteral("ar") : QStringLiteral("en"));
        QCOMPARE(reset()->pages->currentWidget(), reset()->PnlOTP);

        fake->replies["checkcode.php"] = R"({"P00":"ok_send"})";
        typeCode(reset()->codes, "24680");
        settle();
        q = queryOf(fake->last("checkcode.php"));
        QCOMPARE(valueOf(q, "code"), QStringLiteral("24680"));
        QCOMPARE(valueOf(q, "email"), QStringLiteral("admin@x.example"));
        QCOMPARE(reset()->pages->currentWidget(), reset()->PnlChange);
        QCOMPARE(reset()->focusWidget(), reset()->ED7);

        reset()->ED7->setText("abcde");
        reset()->ED8->setText("abcde");
        reset()->BtnSendClick();
        QCOMPARE(last(), arabic ? QStringLiteral("كلمة المرور يجب ان تكون 6 احرف او اكثر")
                                : QStringLiteral("Password must be at least 6 characters long"));
        reset()->ED7->setText("abcdef");
        reset()->BtnSendClick();
        QCOMPARE(last(), arabic ? QStringLiteral("كلمة المرور غير متاطبقة") : QStringLiteral("Password mismatch"));
        QVERIFY(!fake->endpoints().contains("setpassword.php"));

        fake->replies["setpassword.php"] = R"({"P00":"ok_send"})";
        reset()->ED8->setText("abcdef");
        reset()->BtnSendClick();
        settle();
        q = queryOf(fake->last("setpassword.php"));
        QCOMPARE(valueOf(q, "pass"), QStringLiteral("616263646566"));
        QCOMPARE(valueOf(q, "code"), QStringLiteral("24680"));
        QCOMPARE(valueOf(q, "email"), QStringLiteral("admin@x.example"));
        QCOMPARE(last(), arabic ? QStringLiteral("تم تغيير كلمة المرور") : QStringLiteral("Password has been changed"));
        QVERIFY(!reset()->isVisible());
    }

    void resetReplies_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("page");
        QTest::newRow("RESET_PASS not_found") << "restpassword.php" << QByteArray(R"({"P00":"not_found"})")
                                              << "We could not find the email" << "PnlReset";
        QTest::newRow("RESET_PASS error_wait") << "restpassword.php" << QByteArray(R"({"P00":"error_wait"})")
                                               << "Please wait a little before asking for a new code" << "PnlReset";
        QTest::newRow("RESET_PASS error_mail") << "restpassword.php" << QByteArray(R"({"P00":"error_mail"})")
                                               << "The verification code could not be sent, please try again later" << "PnlReset";
        QTest::newRow("CHECKOTP error_code") << "checkcode.php" << QByteArray(R"({"P00":"error_code"})")
                                             << "Verification code error" << "PnlOTP";
        QTest::newRow("SETPASS not_found") << "setpassword.php" << QByteArray(R"({"P00":"not_found"})")
                                           << "We could not find the email" << "PnlChange";
        QTest::newRow("SETPASS error_data") << "setpassword.php" << QByteArray(R"({"P00":"error_data"})")
                                            << "Some of the data sent are missing or not valid" << "PnlChange";
    }
    void resetReplies()
    {
        QFETCH(QString, endpoint);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(QString, page);
        Language::switchTo(false);
        fake->replies["restpassword.php"] = R"({"P00":"ok_send"})";
        fake->replies["checkcode.php"] = R"({"P00":"ok_send"})";
        fake->replies[endpoint] = reply;
        reset()->show();
        reset()->ED1->setText("admin@x.example");
        reset()->BtnSendClick();
        settle();
        if (endpoint != "restpassword.php") {
            typeCode(reset()->codes, "11111");
            settle();
        }
        if (endpoint == "setpassword.php") {
            reset()->ED7->setText("secret1");
            reset()->ED8->setText("secret1");
            reset()->BtnSendClick();
            settle();
        }
        QVERIFY2(last().startsWith(message), qPrintable(last()));
        QCOMPARE(reset()->pages->currentWidget()->objectName(), page);
        QVERIFY(reset()->isVisible());
    }

    // Every page of both windows rendered in both languages; with ATT_SCREENS_DIR set the
    // pictures are written there for a person to look at.
    void screens_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("ar") << true;
        QTest::newRow("en") << false;
    }
    void screens()
    {
        QFETCH(bool, arabic);
        Language::switchTo(arabic);
        const QString dir = qEnvironmentVariable("ATT_SCREENS_DIR");
        const QString lang = arabic ? "ar" : "en";
        auto shot = [&](QWidget* w, QStackedWidget* pages, QWidget* page, const QString& name) {
            pages->setCurrentWidget(page);
            QVERIFY(QTest::qWaitForWindowExposed(w));
            const QPixmap pm = w->grab();
            QCOMPARE(pm.size(), w->size());
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                QVERIFY(pm.save(dir + "/" + name + "-" + lang + ".png"));
            }
        };
        reg()->showRegistration();
        fillFirstPage();
        fillSecondPage();
        shot(reg(), reg()->pages, reg()->PnlReg1, "register-1");
        shot(reg(), reg()->pages, reg()->PnlReg2, "register-2");
        reg()->Sec = 43;
        reg()->BtnResend->setText("43 s");
        reg()->codes->boxes.at(0)->setText("4");
        reg()->codes->boxes.at(1)->setText("7");
        shot(reg(), reg()->pages, reg()->PnlOTP, "register-code");
        shot(reg(), reg()->pages, reg()->PnlLoad, "register-wait");
        QVERIFY(reg()->PnlLoad->animating());
        reg()->close();
        reset()->show();
        reset()->ED1->setText("admin@elite-trading.example");
        shot(reset(), reset()->pages, reset()->PnlReset, "reset-1");
        reset()->codes->boxes.at(0)->setText("9");
        shot(reset(), reset()->pages, reset()->PnlOTP, "reset-code");
        reset()->ED7->setText("secret1");
        shot(reset(), reset()->pages, reset()->PnlChange, "reset-password");
        shot(reset(), reset()->pages, reset()->PnlLoad, "reset-wait");
    }
};

QTEST_MAIN(TstAccounts)
#include "tst_accounts.moc"
