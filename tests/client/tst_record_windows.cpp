// What the employees, users and public-holidays windows add to the record-list window:
// the employees' choices, completeness, duplicate test, total and photo address; the users'
// check order, password text, rank words, link and first account; the holidays' dates.
#include "support/FakeService.h"

#include "client/records/PhotoBox.h"
#include "client/records/TAdmins.h"
#include "client/records/TEmps.h"
#include "client/records/THolidays.h"
#include "client/widgets/TDateBox.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {
using Pairs = QList<QPair<QString, QString>>;

// Returns the value of the first pair named `name`; a name that was not sent gives "<absent>", so
// a test can tell a field sent empty (QString()) from one left out, as the P04 and P11 checks in
// the users test need.
QString field(const Pairs& p, const QString& name)
{
    for (const auto& kv : p)
        if (kv.first == name)
            return kv.second;
    return QStringLiteral("<absent>");
}

// P03 decides which list an entry joins: the branch box ED7 ends up with only the P03 "2" entry,
// ED6 loads id 3 (P03 "1") as the job, and the rows name id 9 (P03 "4") as the work group.
const QByteArray kAllData = R"([{"P00":"7","P01":"الرياض","P02":"Riyadh","P03":"2"},)"
                            R"({"P00":"3","P01":"محاسب","P02":"Accountant","P03":"1"},)"
                            R"({"P00":"4","P01":"المالية","P02":"Finance","P03":"3"},)"
                            R"({"P00":"9","P01":"الصباحية","P02":"Morning","P03":"4"},)"
                            R"({"P00":"1","P01":"غريب","P02":"Other","P03":"8"}])";

// Builds one employee reply object with fields P00 to P23; P05, P06 and P07 (9, 3, 7) are ids from
// kAllData, which is how the row shows "Morning" and "Riyadh" and ED6 loads data "3"; P20 and P22
// are 5000 with P21 at 0, and `photo` fills P23, empty by default.
QByteArray employee(const char* id, const char* number, const char* code, const char* ar, const char* en,
                    const char* photo = "")
{
    return QByteArray(R"({"P00":")") + id + R"(","P01":")" + number + R"(","P02":")" + code +
           R"(","P03":")" + ar + R"(","P04":")" + en +
           R"(","P05":"9","P06":"3","P07":"7","P08":"true","P09":"false","P10":"false","P11":"0",)"
           R"("P12":"false","P13":"false","P14":"true","P15":"false","P16":"false","P17":"0","P18":"4",)"
           R"("P19":"false","P20":"5000","P21":"0","P22":"5000","P23":")" +
           photo + R"("})";
}
} // namespace

class TstRecordWindows : public FakeServiceTest {
    Q_OBJECT

    Pairs lastForm(const QString& ep)
    {
        // last() gives null when the endpoint was never called; an empty list is returned then, so
        // field() answers "<absent>" for every name.
        const HttpRequest* r = fake->last(ep);
        return r ? LoopbackHttp::decodeForm(r->body) : Pairs();
    }

    TEmps* openEmps()
    {
        // Both replies are queued before the window is shown, because showing it asks for the
        // lists, reference data first, as empsChoicesThenList checks.
        fake->replies.insert("getAllData.php", kAllData);
        // Three employees, numbers 1001 to 1003 and codes 501 to 503; only the first has an
        // English name, so the duplicate tests can show that empty English names never clash.
        fake->replies.insert("getEmps.php", "[" + employee("1", "1001", "501", "محمد", "Mohammed") + "," +
                                                employee("2", "1002", "502", "علي", "") + "," +
                                                employee("3", "1003", "503", "سعد", "") + "]");
        auto* w = Windows::get<TEmps>();
        w->show();
        settle();
        return w;
    }
    void fillNewEmployee(TEmps* w)
    {
        // btn1 starts a new record; number 2001, code 601 and the Arabic name clash with no loaded
        // employee, and index 0 of each box is the single entry of its list, so the form is
        // complete as it stands.
        w->btn1->click();
        w->line("ED1")->setText("2001");
        w->line("ED2")->setText("601");
        w->line("ED3")->setText(QStringLiteral("خالد"));
        w->choice("ED5")->setCurrentIndex(0);
        w->choice("ED6")->setCurrentIndex(0);
        w->choice("ED7")->setCurrentIndex(0);
    }

private slots:
    // --- employees -------------------------------------------------------------------
    void empsChoicesThenList()
    {
        TEmps* w = openEmps();
        // The reference lists are asked for before the employees, so the rows can show choice
        // names in place of ids.
        QCOMPARE(endpoints().mid(0, 2), (QStringList{"getAllData.php", "getEmps.php"}));
        QCOMPARE(w->choice("ED7")->count(), 1);
        QCOMPARE(w->choice("ED7")->itemText(0), QStringLiteral("الرياض"));
        // A new form has no branch chosen even though ED7 holds one entry.
        QCOMPARE(w->choice("ED7")->currentIndex(), -1);
        QCOMPARE(w->lv1->topLevelItemCount(), 3);
        // The names of the choices as the row shows them.
        QCOMPARE(w->lv1->topLevelItem(0)->text(7), QStringLiteral("الرياض"));
        QCOMPARE(w->lv1->topLevelItem(0)->text(5), QStringLiteral("الصباحية"));
        // ED9 shows "0" on opening, the same value New puts into the salary boxes.
        QCOMPARE(w->line("ED9")->text(), QStringLiteral("0"));
        // btn7 loads the first employee; EL1 then shows its id 1 and every box its values.
        w->btn7->click();
        QCOMPARE(w->EL1->text(), QStringLiteral("1"));
        QCOMPARE(w->choice("ED6")->currentData().toString(), QStringLiteral("3"));
        QVERIFY(w->check("ck1")->isChecked());
        QVERIFY(w->check("chk3")->isChecked()); // never shown, loaded all the same
    }

    void empsCompleteness_data()
    {
        // Each row names one box to empty, whether "no group" (chk7) is ticked, and whether the
        // save must reach addEmps.php.
        QTest::addColumn<QString>("empty");
        QTest::addColumn<bool>("noGroup");
        QTest::addColumn<bool>("sent");
        QTest::newRow("all there") << "" << false << true;
        QTest::newRow("number") << "ED1" << false << false;
        QTest::newRow("code") << "ED2" << false << false;
        QTest::newRow("arabic name") << "ED3" << false << false;
        QTest::newRow("job") << "ED6" << false << false;
        QTest::newRow("branch") << "ED7" << false << false;
        QTest::newRow("work group") << "ED5" << false << false;
        // Ticking chk7 makes the work group optional: the same empty ED5 that blocks the save one
        // row above now lets it go out.
        QTest::newRow("work group, no group ticked") << "ED5" << true << true;
        // ED8, the section, is the one box the completeness check lets stay empty.
        QTest::newRow("section may stay empty") << "ED8" << false << true;
    }
    void empsCompleteness()
    {
        QFETCH(QString, empty);
        QFETCH(bool, noGroup);
        QFETCH(bool, sent);
        TEmps* w = openEmps();
        fillNewEmployee(w);
        w->check("chk7")->setChecked(noGroup);
        // A choice is emptied with index -1, a line box by clearing its text; the else-if keeps
        // the "all there" row, whose name is empty, from touching any line box.
        if (auto* c = w->choice(empty))
            c->setCurrentIndex(-1);
        else if (!empty.isEmpty())
            w->line(empty)->clear();
        // The insert reply is queued for every row, so a save that wrongly goes out would still
        // succeed and be caught by the endpoint check.
        fake->replies.insert("addEmps.php", "50");
        // English, so the refusal can be compared with its English wording.
        Language::setArabic(false);
        w->btn2->click();
        settle();
        QCOMPARE(endpoints().contains("addEmps.php"), sent);
        // The message is compared only when nothing went out.
        if (!sent)
            QCOMPARE(env->messages.last(), QStringLiteral("Please complete data"));
    }

    void empsDuplicates_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // Each row puts a value taken from a loaded employee into one box: number 1002 is employee
        // 2's, code 503 employee 3's, the Arabic name employee 2's and the English name employee
        // 1's.
        QTest::newRow("number") << "ED1" << "1002" << "Employee number already exists";
        QTest::newRow("code") << "ED2" << "503" << "The fingerprint code already exists";
        QTest::newRow("arabic name") << "ED3" << QStringLiteral("علي") << "The employee name already exists";
        QTest::newRow("english name") << "ED4" << "Mohammed" << "The employee name already exists";
        // Employees 2 and 3 both have empty English names, yet an empty ED4 gives no message.
        QTest::newRow("empty english names are no duplicates") << "ED4" << "" << "";
        // The comparison is case-sensitive: "mohammed" does not match "Mohammed".
        QTest::newRow("exact comparison") << "ED4" << "mohammed" << "";
    }
    void empsDuplicates()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        TEmps* w = openEmps();
        Language::setArabic(false);
        fillNewEmployee(w);
        w->line(box)->setText(value);
        // duplicateMessage() returns an empty string when nothing clashes, as the last two rows
        // expect.
        QCOMPARE(w->duplicateMessage(), message);
        // The loaded employee saved unchanged is no duplicate of its own row.
        w->btn7->click();
        QCOMPARE(w->duplicateMessage(), QString());
    }

    void empsTotal_data()
    {
        QTest::addColumn<QString>("basic");
        QTest::addColumn<QString>("allowances");
        QTest::addColumn<QString>("total");
        // 500 + 250.5 gives 750.5.
        QTest::newRow("point") << "500" << "250.5" << "750.5";
        // Commas count as decimal points: 500.25 + 250.5 gives 750.75, written back with a point.
        QTest::newRow("comma") << "500,25" << "250,5" << "750.75";
        QTest::newRow("allowances 0") << "500" << "0" << "500";
        // Empty allowances count as 0, giving the same 500 as "0".
        QTest::newRow("allowances empty") << "500" << "" << "500";
        // An empty basic salary makes totalSalary return false; the test then compares "<refused>"
        // and ignores `got`.
        QTest::newRow("basic empty") << "" << "10" << "<refused>";
    }
    void empsTotal()
    {
        QFETCH(QString, basic);
        QFETCH(QString, allowances);
        QFETCH(QString, total);
        QString got;
        const bool ok = TEmps::totalSalary(basic, allowances, &got);
        QCOMPARE(ok ? got : QStringLiteral("<refused>"), total);
    }

    void empsFieldsOnTheWire()
    {
        TEmps* w = openEmps();
        fillNewEmployee(w);
        w->line("ED9")->setText("500");
        w->line("ED10")->setText("250,5");
        w->line("Image_emp")->setText("getEmpPhoto.php?id=9&v=1"); // an insert sends no address
        fake->replies.insert("addEmps.php", "50");
        w->btn2->click();
        settle();
        // The insert's form as the service received it, in sending order.
        const Pairs p = lastForm("addEmps.php");
        QStringList names;
        for (const auto& kv : p)
            names << kv.first;
        // Names and order must match exactly: "action" first, then the list that Reply::P(23, 1)
        // gives.
        QStringList expected{"action"};
        expected << Reply::P(23, 1);
        QCOMPARE(names, expected);
        // P05 carries the id of the chosen work group (9), not its text.
        QCOMPARE(field(p, "P05"), QStringLiteral("9"));
        QCOMPARE(field(p, "P11"), QStringLiteral("0"));
        QCOMPARE(field(p, "P17"), QStringLiteral("0"));
        // ED10 was typed as "250,5" but goes out with a point; P22 is the computed total 500 +
        // 250.5.
        QCOMPARE(field(p, "P21"), QStringLiteral("250.5"));
        QCOMPARE(field(p, "P22"), QStringLiteral("750.5"));
        // field() gives QString() here, not "<absent>": P23 is sent, but empty.
        QCOMPARE(field(p, "P23"), QString());
        QCOMPARE(field(p, "P08"), QStringLiteral("false"));
        // New keeps "no group" and puts 0 in the salary boxes.
        w->check("chk7")->setChecked(true);
        w->btn1->click();
        // New leaves the "no group" tick as it was.
        QVERIFY(w->check("chk7")->isChecked());
        QCOMPARE(w->line("ED10")->text(), QStringLiteral("0"));
        // The insert reply "50" became the id of a fourth row, which New keeps in the list.
        QCOMPARE(w->lv1->topLevelItem(3)->text(0), QStringLiteral("50"));
    }

    void empsUpdateSendsLoadedPhotoAddress()
    {
        // A single employee whose P23 is a relative photo address; the photo reply is not an
        // image, and the clear button is still expected to show.
        fake->replies.insert("getAllData.php", kAllData);
        fake->replies.insert("getEmps.php", "[" + employee("1", "1001", "501", "محمد", "M", "getEmpPhoto.php?id=1&v=2") + "]");
        fake->replies.insert("getEmpPhoto.php", "not a picture");
        auto* w = Windows::get<TEmps>();
        w->show();
        settle();
        w->btn7->click();
        QVERIFY(w->img2->BtnClear->isVisibleTo(w));
        // Clearing the picture hides the clear button, yet the update below still sends the
        // address that came with the record.
        w->img2->BtnClear->click();
        QVERIFY(!w->img2->BtnClear->isVisibleTo(w));
        fake->replies.insert("setEmps.php", "ok");
        w->btn2->click();
        settle();
        QCOMPARE(field(lastForm("setEmps.php"), "P23"), QStringLiteral("getEmpPhoto.php?id=1&v=2"));
        // The photo was asked for with the session of the window.
        const HttpRequest* photo = fake->last("getEmpPhoto.php");
        QVERIFY(photo);
        // The relative address keeps its own query and has the window's session appended, here
        // db=demo, user=1, papi=tok and dev=comp.
        QVERIFY(photo->target.contains("id=1&v=2&db=demo&user=1&papi=tok&dev=comp"));
    }

    void empsDeleteInUseSaysWhy()
    {
        TEmps* w = openEmps();
        // The delete is refused with error_in_use; the queued answer 1 goes to the message shown
        // before deleting.
        fake->replies.insert("delEmps.php", "error_in_use");
        env->messages.answers = {1};
        Language::setArabic(false);
        w->btn7->click();
        w->btn3->click();
        settle();
        QVERIFY(env->messages.last().startsWith("The employee cannot be deleted"));
        // The refused delete leaves all three rows in the list.
        QCOMPARE(w->lv1->topLevelItemCount(), 3);
    }

    void empsPhotoUpload()
    {
        TEmps* w = openEmps();
        // The temporary folder and the picture in it are removed when the test ends.
        QTemporaryDir dir;
        const QString path = dir.filePath("p.bmp");
        // A 40x50 BMP; the upload must turn it into PNG without changing its size.
        QImage img(40, 50, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(path, "BMP"));
        // Not before the employee is saved.
        QVERIFY(!w->uploadPhoto(path));
        w->btn8->click(); // the second employee
        // The upload reply is the photo's new address; getEmpPhoto.php gets a reply too, for any
        // photo request that follows.
        fake->replies.insert("setEmpPhoto.php", "getEmpPhoto.php?id=2&v=5");
        fake->replies.insert("getEmpPhoto.php", "x");
        QVERIFY(w->uploadPhoto(path));
        w->btn7->click(); // the user moves on before the reply
        settle();
        const HttpRequest* up = fake->last("setEmpPhoto.php");
        QVERIFY(up);
        // The target names the employee loaded when the upload started (id 2), not the one loaded
        // while it was pending.
        QVERIFY(up->target.contains("&id=2"));
        QCOMPARE(up->headers.value("content-type"), QByteArray("image/png"));
        QImage sent;
        QVERIFY(sent.loadFromData(up->body, "PNG"));
        QCOMPARE(sent.size(), QSize(40, 50));
        // The employee it was sent for has the new address, the loaded one keeps its own.
        QCOMPARE(RecordReplies::recordOf(w->lv1->topLevelItem(1)).value("P23").toString(),
                 QStringLiteral("getEmpPhoto.php?id=2&v=5"));
        QCOMPARE(w->Image_emp(), QString());
    }

    void photoAddresses()
    {
        // Sample base and session; the session is appended as it stands after the address's own
        // query.
        const QString base = "http://127.0.0.1:8080/api/ATT_API/";
        const QString session = "&db=d&user=u&papi=t&dev=comp";
        QCOMPARE(PhotoBox::photoUrl("getEmpPhoto.php?id=3&v=1", base, session).toString(),
                 QStringLiteral("http://127.0.0.1:8080/api/ATT_API/getEmpPhoto.php?id=3&v=1&db=d&user=u&papi=t&dev=comp"));
        // An empty address gives an invalid URL.
        QVERIFY(!PhotoBox::photoUrl("", base, session).isValid());
        // Elsewhere: never with the session, and only over HTTPS.
        QCOMPARE(PhotoBox::photoUrl("https://cdn.example/a.png", base, session).toString(),
                 QStringLiteral("https://cdn.example/a.png"));
        QVERIFY(!PhotoBox::photoUrl("http://cdn.example/a.png", base, session).isValid());
        // File addresses are refused like plain HTTP ones.
        QVERIFY(!PhotoBox::photoUrl("file:///etc/passwd", base, session).isValid());
    }

    // --- users -----------------------------------------------------------------------
    void adminsCheckOrder_data()
    {
        QTest::addColumn<QStringList>("values"); // status, user, rank, pass, again, name, mail, mobile
        QTest::addColumn<QString>("message");
        // A form that passes every check; each row below changes one or two of its entries.
        const QStringList good{"0", "clerk1", "2", "secret1", "secret1", "Ali", "a@b.c", "05000000"};
        // with(i, v) copies the good values with entry i replaced by v.
        auto with = [&good](int i, const QString& v) {
            QStringList l = good;
            l[i] = v;
            return l;
        };
        QTest::newRow("all good") << good << "";
        QTest::newRow("no status") << with(0, "") << "Please select employee status";
        QTest::newRow("user 5") << with(1, "clerk") << "Username must be at least 6 characters long";
        QTest::newRow("no rank") << with(2, "") << "Please specify the Admins rank";
        // "abc" typed only in the repeat box gives the mismatch, not a length message: the
        // passwords are compared before their length is.
        QTest::newRow("mismatch before length") << with(4, "abc") << "Password mismatch";
        // A five-letter password against the six-letter repeat also fails as a mismatch.
        QTest::newRow("password 5") << with(3, "abcde") << "Password mismatch";
        QStringList five = good;
        five[3] = five[4] = "abcde";
        // Only when both boxes hold the same five letters does the length rule speak.
        QTest::newRow("password 5 repeated") << five << "Password must be at least 6 characters long";
        QStringList none = good;
        none[3] = none[4] = "";
        // Both password boxes empty pass every check.
        QTest::newRow("no password") << none << "";
        // Two letters fail the full-name check; the three of "Ali" pass.
        QTest::newRow("name 2") << with(5, "Al") << "Please enter your full name";
        // "a@" fails as a missing mail, while "a@b." passes that step and fails the mail rule
        // below.
        QTest::newRow("mail 2") << with(6, "a@") << "Please enter your email";
        QTest::newRow("mail rule") << with(6, "a@b.") << "Email is incorrect";
        // Seven digits fail; the eight of the good values pass.
        QTest::newRow("mobile 7") << with(7, "0500000") << "Please enter phone mobile";
        QStringList first = with(0, "");
        first[1] = "abc";
        // With both status and user wrong only the status message comes back: the checks stop at
        // the first failure.
        QTest::newRow("status before user") << first << "Please select employee status";
    }
    void adminsCheckOrder()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, message);
        Language::setArabic(false);
        auto* w = Windows::get<TAdmins>();
        // The list entries double as combo indexes: "0" selects index 0, an empty entry clears the
        // choice with -1.
        w->choice("ED1")->setCurrentIndex(values[0].isEmpty() ? -1 : values[0].toInt());
        w->line("ED2")->setText(values[1]);
        w->choice("ED3")->setCurrentIndex(values[2].isEmpty() ? -1 : values[2].toInt());
        w->line("ED4")->setText(values[3]);
        w->line("ED5")->setText(values[4]);
        w->line("ED7")->setText(values[5]);
        w->line("ED8")->setText(values[6]);
        w->line("ED9")->setText(values[7]);
        // firstFailedCheck() gives the first failing check's message, or an empty string when all
        // pass.
        QCOMPARE(w->firstFailedCheck(), message);
    }

    void adminsListWireAndFirstAccount()
    {
        // One employee to link to, id 5, English name "Mohammed".
        fake->replies.insert("getFEmps.php", R"([{"P00":"5","P01":"1001","P02":"محمد","P03":"Mohammed"}])");
        // Two accounts: the first has rank P03 "0" and no link, the second rank "2" and P10 5, the
        // employee above.
        fake->replies.insert("getAdmins.php",
                             R"([{"P00":"1","P01":"admin1","P02":"","P03":"0","P04":"","P05":"Boss","P06":"",)"
                             R"("P07":"a@b.c","P08":"05000000","P09":"0","P10":"0"},)"
                             R"({"P00":"2","P01":"clerk1","P02":"","P03":"2","P04":"","P05":"x","P06":"",)"
                             R"("P07":"m@b.c","P08":"05000001","P09":"1","P10":"5"}])");
        Language::setArabic(false);
        auto* w = Windows::get<TAdmins>();
        w->show();
        settle();
        // The employees to link come before the accounts.
        QCOMPARE(endpoints().mid(0, 2), (QStringList{"getFEmps.php", "getAdmins.php"}));
        // Column 4 shows the rank as a word in the current language: 0 is Owner, 2 is User.
        QCOMPARE(w->lv1->topLevelItem(0)->text(4), QStringLiteral("Owner"));
        QCOMPARE(w->lv1->topLevelItem(1)->text(4), QStringLiteral("User"));
        // The first account cannot be saved or deleted here.
        w->btn7->click();
        QVERIFY(!w->btn2->isEnabled());
        QVERIFY(!w->btn3->isEnabled());
        // New enables saving again.
        w->btn1->click();
        QVERIFY(w->btn2->isEnabled());
        // A linked user: the full name is the employee's and locked.
        w->btn6->click();
        QCOMPARE(w->line("ED7")->text(), QStringLiteral("Mohammed"));
        QVERIFY(!w->line("ED7")->isEnabled());
        // The password box is empty after loading.
        QVERIFY(w->line("ED4")->text().isEmpty());
        // Update with a password: its hexadecimal text; without one: empty (the old one stays).
        w->line("ED4")->setText(QStringLiteral("pass12"));
        w->line("ED5")->setText(QStringLiteral("pass12"));
        fake->replies.insert("setAdmins.php", "ok");
        w->btn2->click();
        settle();
        Pairs p = lastForm("setAdmins.php");
        // P00, the record id, comes right after "action".
        QCOMPARE(p.value(1).first, QStringLiteral("P00"));
        // The six typed characters go out as twelve hexadecimal digits.
        QCOMPARE(field(p, "P02"), QStringLiteral("706173733132"));
        // P10 keeps the link to employee 5.
        QCOMPARE(field(p, "P10"), QStringLiteral("5"));
        QCOMPARE(field(p, "P04"), QString());
        // P04 and P11 are sent, empty, rather than left out.
        QCOMPARE(field(p, "P11"), QString());
        // The list keeps P02 empty after the save; the hexadecimal text is not stored in the row.
        QCOMPARE(RecordReplies::recordOf(w->lv1->topLevelItem(1)).value("P02").toString(), QString());
        w->btn6->click();
        // With "No link" chosen P10 goes out as 0, and with no password typed P02 goes out empty.
        w->choice("ED6")->setCurrentIndex(0); // "No link"
        w->btn2->click();
        settle();
        p = lastForm("setAdmins.php");
        QCOMPARE(field(p, "P02"), QString());
        QCOMPARE(field(p, "P10"), QStringLiteral("0"));
        // The same save refused with error_rights must give the rights message.
        fake->replies.insert("setAdmins.php", "error_rights");
        w->btn6->click();
        w->btn2->click();
        settle();
        QCOMPARE(env->messages.last(), QStringLiteral("You do not have the rights for this operation"));
    }

    // --- public holidays ---------------------------------------------------------------
    void holidaysDates()
    {
        // The first day (P03) comes as dd/MM/yyyy and the last day (P04) as an ISO date; the list
        // shows both as dd/MM/yyyy.
        fake->replies.insert("getHolidays.php",
                             R"([{"P00":"4","P01":"العيد","P02":"Eid","P03":"30/03/2026","P04":"2026-04-02"}])");
        auto* w = Windows::get<THolidays>();
        w->show();
        settle();
        QCOMPARE(w->lv1->topLevelItem(0)->text(3), QStringLiteral("30/03/2026"));
        QCOMPARE(w->lv1->topLevelItem(0)->text(4), QStringLiteral("02/04/2026"));
        // edt4 and edt5 are the first and last day boxes.
        auto* first = qobject_cast<TDateBox*>(w->box("edt4"));
        auto* last = qobject_cast<TDateBox*>(w->box("edt5"));
        // Before a row is chosen the first-day box shows today.
        QCOMPARE(first->date(), QDate::currentDate());
        w->lv1->setCurrentItem(w->lv1->topLevelItem(0));
        // lv1Click loads the selected row's dates into both boxes.
        w->lv1Click();
        QCOMPARE(first->date(), QDate(2026, 3, 30));
        QCOMPARE(last->date(), QDate(2026, 4, 2));
        // A last day before the first goes out as it is, as ISO dates.
        last->setDate(QDate(2026, 3, 1));
        fake->replies.insert("setHolidays.php", "ok");
        w->btn2->click();
        settle();
        const Pairs p = lastForm("setHolidays.php");
        QCOMPARE(field(p, "P03"), QStringLiteral("2026-03-30"));
        // The last day goes out as set, although it lies before the first day of 30 March.
        QCOMPARE(field(p, "P04"), QStringLiteral("2026-03-01"));
        // The list row takes the sent last day in its display form.
        QCOMPARE(w->lv1->topLevelItem(0)->text(4), QStringLiteral("01/03/2026"));
        // After the save both boxes show today again; a new holiday is a one-day holiday today.
        QCOMPARE(last->date(), QDate::currentDate());
        // Only the Arabic name is filled; both dates stay today, so P03 and P04 are today's ISO
        // date.
        w->line("edt2")->setText(QStringLiteral("عطلة"));
        fake->replies.insert("addHolidays.php", "5");
        w->btn2->click();
        settle();
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(field(lastForm("addHolidays.php"), "P03"), today);
        QCOMPARE(field(lastForm("addHolidays.php"), "P04"), today);
        // After the insert, btn7 is hidden.
        QVERIFY(!w->btn7->isVisibleTo(w));
    }

    void holidaysEnterInLastDaySaves()
    {
        // An empty holiday list, so the form starts as a new record.
        fake->replies.insert("getHolidays.php", "[]");
        auto* w = Windows::get<THolidays>();
        w->show();
        settle();
        w->line("edt2")->setText(QStringLiteral("عطلة"));
        fake->replies.insert("addHolidays.php", "6");
        // Return in the last-day box saves as btn2 would; the insert request is the proof.
        QTest::keyClick(w->box("edt5"), Qt::Key_Return);
        settle();
        QVERIFY(fake->last("addHolidays.php"));
    }
};

// QTEST_MAIN creates the application and runs each private slot; the .moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TstRecordWindows)
#include "tst_record_windows.moc"
