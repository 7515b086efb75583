// The employee transaction windows against a scripted service: the dated-entry member table
// as data, the employee picker's lookups, what a loan write sends, the vacation chain, the date
// check and its red box, and the manual movements window's search, day load and save.
#include "support/FakeService.h"

#include "client/records/DateCheck.h"
#include "client/records/DatedEntries.h"
#include "client/records/TAddFPManule.h"
#include "client/records/TVacations.h"
#include "client/net/ReplyParse.h"
#include "client/widgets/TDateBox.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {
using Pairs = QList<QPair<QString, QString>>;

// Returns the value of the first pair named name, so a repeated key reports its first occurrence.
// A missing key yields "<absent>", which never equals an expected value, not even the empty string
// checked for P04 in manualMovements.
QString field(const Pairs& p, const QString& name)
{
    for (const auto& kv : p)
        if (kv.first == name)
            return kv.second;
    return QStringLiteral("<absent>");
}

// Two employees share a name: picking it fills the first one's number.
const QByteArray kEmployees = R"([{"P00":"11","P01":"1001","P02":"محمد علي","P03":"Mohammed Ali"},)"
                              R"({"P00":"12","P01":"1002","P02":"سعد","P03":"Saad"},)"
                              R"({"P00":"13","P01":"1003","P02":"محمد علي","P03":"Mohammed Ali"}])";
// The P00 ids 5 and 6 are what vacation rows carry in P07, so those rows map to the first and
// second type.
const QByteArray kTypes = R"([{"P00":"5","P01":"سنوية","P02":"Annual"},{"P00":"6","P01":"مرضية","P02":"Sick"}])";

// Turns a UTF-8 C string into a QString, both for the member table's char* captions and labels and
// for the Arabic expectations written here.
QString u(const char* s) { return QString::fromUtf8(s); }
} // namespace

// Every slot drives replies through the base's fake, reads messages from env, and waits with
// settle() before checking endpoints().
class TstTransactions : public FakeServiceTest {
    Q_OBJECT

    Pairs lastForm(const QString& ep)
    {
        // A null request means the endpoint was never called. The empty list then makes field()
        // answer "<absent>" for every name.
        const HttpRequest* r = fake->last(ep);
        return r ? LoopbackHttp::decodeForm(r->body) : Pairs();
    }
    void shot(QWidget* w, const QString& name)
    {
        // Screenshots are taken only when ATT_SCREENS_DIR is set. The -ar or -en suffix follows
        // the current language, so TLoan-en.png and TLoan-ar.png can sit side by side.
        const QString dir = qEnvironmentVariable("ATT_SCREENS_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            // On failure QVERIFY returns only from shot(), but the failure is still recorded
            // against the running test.
            QVERIFY(w->grab().save(dir + "/" + name + (Language::isArabic() ? "-ar" : "-en") + ".png"));
        }
    }

private slots:
    // The four windows differ only by their row of the member table.
    void memberTable_data()
    {
        // Each column is one field of a DatedEntryMember. stem builds the four PHP paths, and
        // amount says whether edt2 holds a number or free text.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("pickerTag");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("captionAr");
        QTest::addColumn<QString>("captionEn");
        QTest::addColumn<bool>("amount");
        QTest::addColumn<QString>("labelAr");
        QTest::addColumn<QString>("labelEn");
        QTest::newRow("permissions") << int(DatedEntries::Permissions) << "TApoEmps" << "APOEMPS" << "GET_FEMPS"
                                     << "ApoEmps" << u("أذونات الموظفين") << "Apology employees" << false
                                     << u("وصف الحركة : ") << "Description : ";
        QTest::newRow("loans") << int(DatedEntries::Loans) << "TLoan" << "LOAN" << "GET_LOANEMPS" << "Loan"
                               << u("اضافة سلفة") << "Add loan" << true << u("مبلغ السلفة : ") << "Loan amount : ";
        QTest::newRow("discounts") << int(DatedEntries::Discounts) << "TDiscount" << "DISCOUNT" << "GET_DISCOUNTEMPS"
                                   << "Discount" << u("اضافة خصم") << "Add discount" << true << u("مبلغ الخصم : ")
                                   << "Discount amount : ";
        QTest::newRow("rewards") << int(DatedEntries::Rewards) << "TRewards" << "REWARDS" << "GET_REWARDSEMPS"
                                 << "Rewards" << u("اضافة حوافز / مكافئات") << "Add incentives / rewards" << true
                                 << u("المبلغ : ") << "Amount : ";
    }
    void memberTable()
    {
        QFETCH(int, kind);
        QFETCH(QString, cls);
        QFETCH(QString, entity);
        QFETCH(QString, pickerTag);
        QFETCH(QString, stem);
        QFETCH(QString, captionAr);
        QFETCH(QString, captionEn);
        QFETCH(bool, amount);
        QFETCH(QString, labelAr);
        QFETCH(QString, labelEn);
        // member() returns a reference into a table, which is why the window's own member is
        // compared by address below.
        const DatedEntryMember& m = DatedEntries::member(DatedEntries::Kind(kind));
        QCOMPARE(QLatin1String(m.className), cls);
        QCOMPARE(QLatin1String(m.entity), entity);
        QCOMPARE(QLatin1String(m.pickerTag), pickerTag);
        // For stem "Loan" the four paths are getLoan.php, addLoan.php, setLoan.php and
        // delLoan.php.
        QCOMPARE(QLatin1String(m.getPath), "get" + stem + ".php");
        QCOMPARE(QLatin1String(m.addPath), "add" + stem + ".php");
        QCOMPARE(QLatin1String(m.setPath), "set" + stem + ".php");
        QCOMPARE(QLatin1String(m.delPath), "del" + stem + ".php");
        QCOMPARE(u(m.captionAr), captionAr);
        QCOMPARE(u(m.captionEn), captionEn);
        QCOMPARE(m.amount, amount);
        QCOMPARE(u(m.labelAr), labelAr);
        QCOMPARE(u(m.labelEn), labelEn);

        // The window built from that row: its name, caption, reads and a write.
        auto* w = qobject_cast<DatedEntryWindow*>(Windows::byName(cls));
        // qobject_cast yields null if the window found by class name is not a DatedEntryWindow,
        // and the test stops here.
        QVERIFY(w);
        // The window must hold this very table row, not a copy with equal fields.
        QCOMPARE(&w->member(), &m);
        fake->replies.insert("getFEmps.php", kEmployees);
        fake->replies.insert("get" + stem + ".php",
                             R"([{"P00":"4","P01":"01/03/2026","P02":"1002","P03":"سعد","P04":"12.5"}])");
        // The add reply is the new entry's id, and it appears in column 0 of the appended row.
        fake->replies.insert("add" + stem + ".php", "9");
        Language::setArabic(false);
        w->show();
        settle();
        QCOMPARE(w->windowTitle(), captionEn);
        // Employees are read first, then the entries, before any other request.
        QCOMPARE(endpoints().mid(0, 2), (QStringList{"getFEmps.php", "get" + stem + ".php"}));
        // All three employees are listed, including the two that share a name.
        QCOMPARE(w->cbb1->count(), 3);
        QCOMPARE(w->cbb1->itemText(1), QStringLiteral("Saad"));
        QCOMPARE(w->lv1->topLevelItemCount(), 1);
        QCOMPARE(w->lv1->topLevelItem(0)->text(3), u("سعد"));
        shot(w, cls);

        // A new entry: date, number (Enter picks the name), amount or description.
        w->btn1->click();
        // The date box is reached by its object name and cast, because it is not a public member.
        qobject_cast<TDateBox*>(w->box("edt3"))->setDate(QDate(2026, 3, 2));
        w->edt1->setText("1003");
        // Enter on the number selects by number. 1003 lands on index 2, not on index 0, which
        // shows the same name.
        QTest::keyClick(w->edt1, Qt::Key_Return);
        QCOMPARE(w->cbb1->currentIndex(), 2);
        // An amount typed with a decimal comma must go out as 150.5. A description with &, + and %
        // must survive form encoding unchanged.
        w->edt2->setText(amount ? "150,5" : u("مراجعة & طبيب + 5%"));
        w->btn2Click();
        settle();
        const Pairs p = lastForm("add" + stem + ".php");
        QCOMPARE(field(p, "action"), QStringLiteral("add"));
        // The date is sent as yyyy-MM-dd, whatever the box shows.
        QCOMPARE(field(p, "P01"), QStringLiteral("2026-03-02"));
        QCOMPARE(field(p, "P02"), QStringLiteral("1003"));
        QCOMPARE(field(p, "P03"), QStringLiteral("Mohammed Ali")); // the name as shown in English
        QCOMPARE(field(p, "P04"), amount ? QStringLiteral("150.5") : u("مراجعة & طبيب + 5%"));
        // The reply 9 becomes a second row after the one that was loaded.
        QCOMPARE(w->lv1->topLevelItemCount(), 2);
        QCOMPARE(w->lv1->topLevelItem(1)->text(0), QStringLiteral("9"));
        QCOMPARE(env->messages.last(), QStringLiteral("Data is saved"));
        w->close();
    }

    void pickerLookups()
    {
        EmployeePicker p;
        QList<Rec> recs;
        QString why;
        // parseList must accept all three records of kEmployees before the picker can be filled.
        QVERIFY(Reply::parseList(QString::fromUtf8(kEmployees), Reply::P(4), &recs, &why));
        p.fill(recs);
        // byNumber matches the employee number, P01. 1002 is the second employee, index 1.
        QCOMPARE(p.byNumber("1002"), 1);
        QCOMPARE(p.byNumber("100"), -1);  // exact, not a prefix
        QCOMPARE(p.byNumber(""), -1);
        QCOMPARE(p.byName(u("محمد علي")), 0); // the first of two with the name
        QCOMPARE(p.byName("Saad"), 1);        // the English name too
        // Name matching is case-sensitive.
        QCOMPARE(p.byName("saad"), -1);
        // byId matches P00. 13 is the third employee, index 2.
        QCOMPARE(p.byId("13"), 2);
        QCOMPARE(p.names(true).at(1), u("سعد"));

        // In the window: an unknown number keeps the focus and the picker; a picked name
        // fills the number.
        auto* w = Windows::get<TLoan>();
        fake->replies.insert("getFEmps.php", kEmployees);
        fake->replies.insert("getLoan.php", "[]");
        w->show();
        settle();
        // The focus checks below need the window to be on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->edt1->setFocus();
        w->edt1->setText("7777");
        QTest::keyClick(w->edt1, Qt::Key_Return);
        // An unknown number leaves the picker unselected and the cursor in the number box, ready
        // for a correction.
        QCOMPARE(w->cbb1->currentIndex(), -1);
        QCOMPARE(QApplication::focusWidget(), w->edt1);
        w->edt1->setText("1002");
        QTest::keyClick(w->edt1, Qt::Key_Return);
        QCOMPARE(w->cbb1->currentIndex(), 1);
        // A known number selects its employee and moves the focus on to the picker.
        QCOMPARE(QApplication::focusWidget(), w->cbb1);
        w->cbb1->setCurrentIndex(2);
        w->chooseByName();
        // Index 2 is the second of the two sharing a name. Looking up by that name finds index 0
        // first, hence that employee's number, 1001.
        QCOMPARE(w->edt1->text(), QStringLiteral("1001"));
        // An amount is shown with three decimals once typed.
        w->edt2->setText("7,25");
        // setText does not emit editingFinished, so the signal is raised by hand. The comma is
        // read as a decimal point and the value is padded to three decimals.
        emit w->edt2->editingFinished();
        QCOMPARE(w->edt2->text(), QStringLiteral("7.250"));
        w->close();
    }

    void dateCheck_data()
    {
        // A date is valid only as dd/MM/yyyy: two-digit day and month, a four-digit nonzero year,
        // ASCII digits only, and a day that exists in the calendar.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("leap day 2024") << "29/02/2024" << true;
        QTest::newRow("29 Feb 2023") << "29/02/2023" << false;
        // 1900 is a century year not divisible by 400, so it has no 29 February. 2000 is divisible
        // by 400 and has one.
        QTest::newRow("29 Feb 1900") << "29/02/1900" << false;
        QTest::newRow("29 Feb 2000") << "29/02/2000" << true;
        QTest::newRow("31 April") << "31/04/2024" << false;
        QTest::newRow("30 April") << "30/04/2024" << true;
        QTest::newRow("31 December") << "31/12/2024" << true;
        QTest::newRow("one-digit day") << "1/12/2024" << false;
        QTest::newRow("dashes") << "01-12-2024" << false;
        QTest::newRow("ISO") << "2024-12-01" << false;
        QTest::newRow("month 13") << "01/13/2024" << false;
        QTest::newRow("month 0") << "01/00/2024" << false;
        QTest::newRow("day 0") << "00/01/2024" << false;
        QTest::newRow("year 0") << "01/01/0000" << false;
        QTest::newRow("letters") << "aa/01/2024" << false;
        QTest::newRow("sign") << "+1/01/2024" << false;
        // Only ASCII digits count, even though these digits write the same date.
        QTest::newRow("Arabic-Indic digits") << u("٠١/٠١/٢٠٢٤") << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("too long") << "01/01/20245" << false;
    }
    void dateCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidDate(text), valid);
    }

    void vacations()
    {
        auto* w = Windows::get<TVacations>();
        fake->replies.insert("getFEmps.php", kEmployees);
        fake->replies.insert("getVacation.php", kTypes);
        // The second row refers to employee id 99, which kEmployees does not list.
        fake->replies.insert("getVacEmps.php",
                             R"([{"P00":"3","P01":"سعد","P02":"12","P03":"05/03/2026","P04":"2","P05":"سنوية",)"
                             R"("P06":"","P07":"5"},{"P00":"4","P01":"x","P02":"99","P03":"06/03/2026","P04":"1",)"
                             R"("P05":"مرضية","P06":"","P07":"6"}])");
        fake->replies.insert("addVacEmps.php", "8");
        Language::setArabic(false);
        w->show();
        settle();
        // There are exactly three reads, in this order: employees, vacation types, then the rows
        // that refer to both.
        QCOMPARE(endpoints(), (QStringList{"getFEmps.php", "getVacation.php", "getVacEmps.php"}));
        // The date box starts at today in dd/MM/yyyy. That date is valid, so the box is not red.
        QCOMPARE(w->edt1->text(), QDate::currentDate().toString("dd/MM/yyyy"));
        QVERIFY(!w->dateIsRed());
        QCOMPARE(w->lv1->topLevelItemCount(), 2);
        QCOMPARE(w->lv1->topLevelItem(0)->text(1), QStringLiteral("Saad")); // the language shown
        QCOMPARE(w->lv1->topLevelItem(0)->text(5), u("سنوية"));              // as stored
        QCOMPARE(w->lv1->topLevelItem(1)->text(1), QString());               // employee not listed
        shot(w, "TVacations");

        // A row of an unlisted employee loads no employee: saving asks to complete the data.
        w->lv1->setCurrentItem(w->lv1->topLevelItem(1));
        // With no employee found the picker stays at -1, while the type box follows P07, 6, to its
        // English name.
        QCOMPARE(w->edt4->currentIndex(), -1);
        QCOMPARE(w->edt3->currentText(), QStringLiteral("Sick"));
        w->btn2Click();
        // Saving with no employee is refused with a message instead of a request.
        QCOMPARE(env->messages.last(), QStringLiteral("Please complete data"));

        // A bad date: red, refused, nothing sent.
        w->btn1Click();
        // Index 1 is the employee whose P00 is 12. Type index 0 is the type with id 5.
        w->edt4->setCurrentIndex(1);
        w->edt3->setCurrentIndex(0);
        w->edt2->setText("0");
        w->edt1->setText("31/04/2026");
        // The box turns red as soon as the text is set, before any save.
        QVERIFY(w->dateIsRed());
        w->btn2Click();
        QCOMPARE(env->messages.last(), QStringLiteral("The date is not valid"));
        // No request at all was made to the add endpoint.
        QVERIFY(!fake->last("addVacEmps.php"));

        // A good one: Arabic names stored, whatever the language shown.
        w->edt1->setText("10/03/2026");
        QVERIFY(!w->dateIsRed());
        w->edt5->setText(u("سفر & عائلة + 10%"));
        w->btn2Click();
        settle();
        const Pairs p = lastForm("addVacEmps.php");
        // The Arabic name is sent although English is shown. P02 carries the employee's P00, 12,
        // not the number 1002.
        QCOMPARE(field(p, "P01"), u("سعد"));
        QCOMPARE(field(p, "P02"), QStringLiteral("12"));
        // Entered as 10/03/2026, sent as 2026-03-10.
        QCOMPARE(field(p, "P03"), QStringLiteral("2026-03-10"));
        QCOMPARE(field(p, "P04"), QStringLiteral("0"));
        QCOMPARE(field(p, "P05"), u("سنوية"));
        QCOMPARE(field(p, "P06"), u("سفر & عائلة + 10%"));
        // P07 is the chosen type's id, 5, taken from kTypes.
        QCOMPARE(field(p, "P07"), QStringLiteral("5"));
        QCOMPARE(w->lv1->topLevelItemCount(), 3);
        // The appended row shows the date back in dd/MM/yyyy.
        QCOMPARE(w->lv1->topLevelItem(2)->text(3), QStringLiteral("10/03/2026"));
        QCOMPARE(env->messages.last(), QStringLiteral("Data is saved"));
        w->close();
    }

    void manualMovements()
    {
        auto* w = Windows::get<TAddFPManule>();
        fake->replies.insert("getManualMoves.php",
                             R"([{"P00":"11","P01":"01/03/2026","P02":"08:00:00","P03":"08:01:00","P04":"16:02:00",)"
                             R"("P05":"","P06":"","P07":"","P08":"","P09":"","P10":"","P11":"1001","P12":"محمد علي",)"
                             R"("P13":"Mohammed Ali","P14":"","P15":"","P16":"","P17":"","P18":"","P19":"","P20":"",)"
                             R"("P21":"","P22":"","P23":"","P24":"2"},)"
                             R"({"P00":"11","P01":"02/03/2026","P02":"","P03":"08:05:00","P04":"","P05":"",)"
                             R"("P06":"","P07":"","P08":"","P09":"","P10":"","P11":"1001","P12":"محمد علي",)"
                             R"("P13":"Mohammed Ali","P14":"","P15":"CODE7","P16":"","P17":"","P18":"","P19":"","P20":"",)"
                             R"("P21":"","P22":"","P23":"","P24":"1"}])");
        fake->replies.insert("setManualMoves.php", "ok");
        w->show();
        settle();
        QVERIFY(w->edt2->text().isEmpty());
        // With no number, saving shows the completion message and sends nothing.
        w->btn2Click();
        QCOMPARE(env->messages.last(), u("يرجى اكمال البيانات"));
        QVERIFY(!fake->last("setManualMoves.php"));

        w->edt2->setText("1001");
        // edt3 is the start of the period and edt1 its end, as the query's from and to show.
        w->edt3->setDate(QDate(2026, 3, 1));
        w->edt1->setDate(QDate(2026, 3, 2));
        w->btn5Click();
        settle();
        // btn5 runs the search. The query carries the number and both dates as yyyy-MM-dd.
        QVERIFY(fake->last("getManualMoves.php")->target.contains("&emp=1001&from=2026-03-01&to=2026-03-02"));
        QCOMPARE(w->lv1->topLevelItemCount(), 2);
        shot(w, "TAddFPManule");
        w->lv1->setCurrentItem(w->lv1->topLevelItem(1));
        // Selecting the second row loads its day, and El1 shows the date as yyyy-MM-dd.
        QCOMPARE(w->El1->text(), QStringLiteral("2026-03-02"));
        QCOMPARE(w->E[0]->time(), QTime(8, 5));
        // An empty time in the row shows as 00:00 in its time box.
        QCOMPARE(w->E[1]->time(), QTime(0, 0));
        w->E[1]->setTime(QTime(17, 0));
        w->edt2->setText("1002"); // the day stays the searched employee's
        w->btn2Click();
        settle();
        const Pairs p = lastForm("setManualMoves.php");
        // A day that already exists is saved with action edit.
        QCOMPARE(field(p, "action"), QStringLiteral("edit"));
        // P00 is the number that was searched, 1001, not 1002 typed afterwards.
        QCOMPARE(field(p, "P00"), QStringLiteral("1001"));
        QCOMPARE(field(p, "P01"), QStringLiteral("2026-03-02"));
        QCOMPARE(field(p, "P02"), QStringLiteral("08:05:00"));
        QCOMPARE(field(p, "P03"), QStringLiteral("17:00:00"));
        // The third time is present in the form but empty, rather than 00:00:00.
        QCOMPARE(field(p, "P04"), QString());
        QCOMPARE(env->messages.last(), u("تم حفظ البيانات"));
        // The grid was read again after the save.
        QCOMPARE(endpoints().count("getManualMoves.php"), 2);

        // Reopening empties the number and the grid, and keeps the period end.
        w->close();
        // Showing again empties the number and the grid but keeps the period end.
        w->show();
        QVERIFY(w->edt2->text().isEmpty());
        QCOMPARE(w->lv1->topLevelItemCount(), 0);
        QCOMPARE(w->edt1->date(), QDate(2026, 3, 2));
        w->close();
    }

    void manualMovementsEnglish()
    {
        // English is set before showing, so the captions and the layout direction come out in
        // English.
        Language::setArabic(false);
        auto* w = Windows::get<TAddFPManule>();
        w->show();
        QCOMPARE(w->btn5->text(), QStringLiteral("Search"));
        QCOMPARE(w->layoutDirection(), Qt::LeftToRight);
        shot(w, "TAddFPManule");
        w->close();
    }
};

QTEST_MAIN(TstTransactions)
#include "tst_transactions.moc"
