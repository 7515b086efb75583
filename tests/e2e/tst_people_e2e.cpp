// The employees, users and public-holidays windows against the real demo service: list,
// insert (an Arabic name with "&", "+" and "%" comes back unchanged), update and delete
// through the windows' own buttons; a user made in the window signs in through the login
// window with its password; a "user" rank is refused a users write; an employee with
// movements is not deleted and keeps them; a photo picked in the window is stored and served, and
// so is the company logo, which the company window shows again when it is next opened.
#include "support/DemoServiceTest.h"
#include "support/DemoSignIn.h"

#include "client/records/PhotoBox.h"
#include "client/records/TFrmCompany.h"
#include "client/records/TAdmins.h"
#include "client/records/TEmps.h"
#include "client/records/THolidays.h"
#include "client/widgets/TDateBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {
// Arabic text holding "&", "+" and "%", which have their own meaning in URL-encoded query strings
// and form bodies, plus an Arabic-Indic digit. Each window that saves it must read it back equal,
// so any lost or changed escaping shows up as a comparison failure.
const QString kName = QStringLiteral("اختبار & + % ١");

// Scans the top-level items of lv1 from the start and returns the first index whose text in
// `column` equals `text`, or -1 if none matches. The tests find rows by id again after every
// reopen instead of keeping an index.
int rowOf(RecordListWindow* w, int column, const QString& text)
{
    for (int i = 0; i < w->lv1->topLevelItemCount(); ++i)
        if (w->lv1->topLevelItem(i)->text(column) == text)
            return i;
    return -1;
}
// Polls until the login database's request channel has nothing pending, for up to 15 s, and
// returns false on timeout so that QVERIFY(settle()) fails the test. Only requests already queued
// are seen, so it has to be called after the click that sends them.
bool settle()
{
    RequestChannel* ch = Windows::loginDB()->channel();
    return QTest::qWaitFor([ch] { return ch->pending() == 0; }, 15000);
}
// The tests use close-then-show as a reload from the service, so their later checks read what the
// service stored rather than what the window still held.
bool reopen(RecordListWindow* w)
{
    w->close();
    w->show();
    return settle();
}
// Calls lv1Click directly after selecting the item, so the edit fields hold that row before the
// test reads or changes them.
void load(RecordListWindow* w, int row)
{
    w->lv1->setCurrentItem(w->lv1->topLevelItem(row));
    w->lv1Click();
}
// Loads the row, asks Delete and answers the question Yes; true once the
// service has answered.
bool deleteRow(RecordListWindow* w, ClientEnv* env, int row)
{
    load(w, row);
    // Queued before the click, because the confirmation question is asked during btn3's handler.
    env->messages.answers = {1};
    w->btn3->click();
    return settle();
}
} // namespace

// Each slot signs in again for itself and reaches the windows through Windows::get, so a window
// left open by an earlier slot is reused.
class TstPeopleE2E : public DemoServiceTest {
    Q_OBJECT

private slots:
    void employees()
    {
        signInToDemo();
        // QVERIFY failures inside signInToDemo only leave the helper, so the slot has to check the
        // failure flag and stop itself.
        if (QTest::currentTestFailed())
            return;
        auto* w = Windows::get<TEmps>();
        w->show();
        QVERIFY(settle());
        const int listed = w->lv1->topLevelItemCount();
        QVERIFY(listed >= 50);
        // ED6 must have entries, because setCurrentIndex(0) below picks its first one.
        QVERIFY(w->choice("ED6")->count() > 0);

        w->btn1->click();
        w->line("ED1")->setText("98765");
        w->line("ED2")->setText("98765");
        w->line("ED3")->setText(kName);
        w->line("ED4")->setText("Test & + %");
        w->choice("ED5")->setCurrentIndex(0);
        w->choice("ED6")->setCurrentIndex(0);
        w->choice("ED7")->setCurrentIndex(0);
        w->line("ED9")->setText("500");
        // The comma is a decimal separator here. P22 is checked at 750.5, which is 500 + 250.5, so
        // the two fields come back summed.
        w->line("ED10")->setText("250,5");
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم حفظ البيانات"));
        // The new row is appended after the rows counted before, so it sits at index `listed`;
        // with 57 rows before, it is item 57.
        const QString id = w->lv1->topLevelItem(listed)->text(0);

        QVERIFY(reopen(w));
        int row = rowOf(w, 0, id);
        QVERIFY(row >= 0);
        load(w, row);
        QCOMPARE(w->line("ED3")->text(), kName);
        QCOMPARE(w->line("ED4")->text(), QStringLiteral("Test & + %"));
        QCOMPARE(RecordReplies::recordOf(w->lv1->topLevelItem(row)).value("P22").toString().toDouble(), 750.5);

        // The service refuses a second employee with the same number, in both languages' words.
        w->btn1->click();
        w->line("ED1")->setText("98765");
        w->line("ED2")->setText("98766");
        w->line("ED3")->setText(QStringLiteral("مكرر"));
        w->choice("ED5")->setCurrentIndex(0);
        w->choice("ED6")->setCurrentIndex(0);
        w->choice("ED7")->setCurrentIndex(0);
        // ED1 repeats the number saved above while ED2 differs, so only the employee number can
        // cause the refusal.
        QCOMPARE(w->duplicateMessage(), QStringLiteral("رقم الموظف موجود مسبقاً"));

        // Update.
        load(w, row);
        w->line("ED4")->setText("Changed");
        // Read back after the reopen below, which proves the flag was stored.
        w->check("ck2")->setChecked(true);
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم تعديل البيانات"));
        QVERIFY(reopen(w));
        row = rowOf(w, 0, id);
        load(w, row);
        QCOMPARE(w->line("ED4")->text(), QStringLiteral("Changed"));
        QVERIFY(w->check("ck2")->isChecked());

        // A photo picked for it is stored by the service and served back.
        QTemporaryDir dir;
        // The temporary directory and its JPEG are removed when `dir` leaves scope at the end of
        // the slot.
        QImage img(600, 700, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QVERIFY(img.save(dir.filePath("p.jpg"), "JPEG"));
        // The spy is made before the upload so that a loaded signal emitted during it is not
        // missed.
        QSignalSpy loaded(w->img2, &PhotoBox::loaded);
        QVERIFY(w->uploadPhoto(dir.filePath("p.jpg")));
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم حفظ الصورة"));
        QVERIFY(w->Image_emp().startsWith("getEmpPhoto.php?id=" + id));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        // The signal's first argument reports whether the picture was loaded, and it must be true.
        QCOMPARE(loaded.last().at(0).toBool(), true);
        QVERIFY(w->img2->hasPicture());

        // Delete.
        QVERIFY(deleteRow(w, env, row));
        QCOMPARE(env->messages.last(), QStringLiteral("تم حذف البيانات"));
        QVERIFY(reopen(w));
        QCOMPARE(rowOf(w, 0, id), -1);
    }

    void employeeWithMovementsIsKept()
    {
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        auto* w = Windows::get<TEmps>();
        w->show();
        QVERIFY(settle());
        const int listed = w->lv1->topLevelItemCount();
        // The demo company's employees all have a month of movements.
        load(w, 0);
        const QString id = w->EL1->text();
        // The refusal below is then given in English, which lets startsWith match it.
        Language::setArabic(false);
        env->messages.answers = {1};
        w->btn3->click();
        QVERIFY(settle());
        QVERIFY2(env->messages.last().startsWith("The employee cannot be deleted"), qPrintable(env->messages.last()));
        QVERIFY(reopen(w));
        // Both the unchanged count and the id lookup show that the refused delete removed nothing.
        QCOMPARE(w->lv1->topLevelItemCount(), listed);
        QVERIFY(rowOf(w, 0, id) >= 0);
    }

    void usersAndTheirLogin()
    {
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        auto* w = Windows::get<TAdmins>();
        w->show();
        QVERIFY(settle());
        const int listed = w->lv1->topLevelItemCount();
        QVERIFY(listed >= 1);
        w->btn1->click();
        w->choice("ED1")->setCurrentIndex(0);
        w->line("ED2")->setText("clerk77");
        // Index 2 is the rank the list shows as "مستخدم" in column 4.
        w->choice("ED3")->setCurrentIndex(2);
        w->line("ED4")->setText(QStringLiteral("s3cret&+%"));
        w->line("ED5")->setText(QStringLiteral("s3cret&+%"));
        w->line("ED7")->setText(kName);
        w->line("ED8")->setText("clerk77@demo.example");
        w->line("ED9")->setText("0500000077");
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم حفظ البيانات"));
        const QString id = w->lv1->topLevelItem(listed)->text(0);
        QVERIFY(reopen(w));
        int row = rowOf(w, 0, id);
        QVERIFY(row >= 0);
        QCOMPARE(w->lv1->topLevelItem(row)->text(5), kName);
        QCOMPARE(w->lv1->topLevelItem(row)->text(4), QStringLiteral("مستخدم"));

        // Update without a password keeps it.
        load(w, row);
        w->line("ED9")->setText("0500000078");
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم تعديل البيانات"));

        // The new user signs in through the login window with its password ...
        w->close();
        // Hidden so that the main window's visibility at 214 can only come from the new sign-in.
        Windows::main()->hide();
        TLoginUS* login = us();
        login->show();
        login->EDUser->setText("clerk77");
        login->EDPass->setText(QStringLiteral("s3cret&+%"));
        login->btn1->click();
        QTRY_VERIFY_WITH_TIMEOUT(Windows::main()->isVisible(), 10000);
        // The session now belongs to the user created above.
        QCOMPARE(db()->UsID, id);
        QVERIFY(settle());
        // ... and, being a "user", is refused a users write.
        env->messages.clear();
        w->show();
        QVERIFY(settle());
        row = rowOf(w, 0, id);
        QVERIFY(row >= 0);
        load(w, row);
        w->line("ED9")->setText("0500000079");
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("ليست لديك صلاحية لهذه العملية"));
    }

    void deleteUser()
    {
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        auto* w = Windows::get<TAdmins>();
        w->show();
        QVERIFY(settle());
        const int listed = w->lv1->topLevelItemCount();
        w->btn1->click();
        w->choice("ED1")->setCurrentIndex(1);
        w->line("ED2")->setText("gone001");
        w->choice("ED3")->setCurrentIndex(2);
        w->line("ED7")->setText("Gone");
        w->line("ED8")->setText("g@demo.example");
        w->line("ED9")->setText("05000001");
        w->btn2->click();
        QVERIFY(settle());
        const QString id = w->lv1->topLevelItem(listed)->text(0);
        // No reopen is needed first: the row just added is still at index `listed`.
        QVERIFY(deleteRow(w, env, listed));
        QCOMPARE(env->messages.last(), QStringLiteral("تم حذف البيانات"));
        QVERIFY(reopen(w));
        QCOMPARE(rowOf(w, 0, id), -1);
    }

    void holidays()
    {
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        auto* w = Windows::get<THolidays>();
        w->show();
        QVERIFY(settle());
        const int listed = w->lv1->topLevelItemCount();
        w->btn1->click();
        w->line("edt2")->setText(kName);
        qobject_cast<TDateBox*>(w->box("edt4"))->setDate(QDate(2026, 12, 20));
        // An end day two days before the start is accepted and stored as given, as columns 3 and 4
        // show.
        qobject_cast<TDateBox*>(w->box("edt5"))->setDate(QDate(2026, 12, 18)); // before the first
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم حفظ البيانات"));
        const QString id = w->lv1->topLevelItem(listed)->text(0);
        QVERIFY(reopen(w));
        int row = rowOf(w, 0, id);
        QVERIFY(row >= 0);
        QCOMPARE(w->lv1->topLevelItem(row)->text(1), kName);
        // Dates come back in day/month/year form.
        QCOMPARE(w->lv1->topLevelItem(row)->text(3), QStringLiteral("20/12/2026"));
        QCOMPARE(w->lv1->topLevelItem(row)->text(4), QStringLiteral("18/12/2026"));

        load(w, row);
        qobject_cast<TDateBox*>(w->box("edt5"))->setDate(QDate(2026, 12, 22));
        w->btn2->click();
        QVERIFY(settle());
        QVERIFY(reopen(w));
        row = rowOf(w, 0, id);
        QCOMPARE(w->lv1->topLevelItem(row)->text(4), QStringLiteral("22/12/2026"));

        QVERIFY(deleteRow(w, env, row));
        QVERIFY(reopen(w));
        QCOMPARE(rowOf(w, 0, id), -1);
    }

    void companyLogo()
    {
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        auto* w = Windows::get<TFrmCompany>();
        w->show();
        QVERIFY(settle());
        QTemporaryDir dir;
        QImage img(300, 120, QImage::Format_RGB32);
        img.fill(Qt::darkBlue);
        QVERIFY(img.save(dir.filePath("logo.png"), "PNG"));
        // Spies on the window's own signal, since the logo is not held in a PhotoBox.
        QSignalSpy loaded(w, &TFrmCompany::logoLoaded);
        QVERIFY(w->uploadLogo(dir.filePath("logo.png")));
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم حفظ الشعار"));
        // A successful upload writes the served address into edt18, and the window is then closed
        // without saving.
        QVERIFY(w->edt18->text().startsWith("getCompanyLogo.php?v="));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        // Closed without saving and opened again: the logo is the company's now.
        w->close();
        QVERIFY(settle());
        loaded.clear();
        w->show();
        QVERIFY(settle());
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        QCOMPARE(loaded.last().at(0).toBool(), true);
        // Qt::darkBlue is (0, 0, 128), so a pixel from the stored logo has blue near 128 and red
        // and green near 0. A lossy round trip still passes these bounds.
        const QColor c = w->logo().toImage().pixelColor(10, 10);
        QVERIFY2(c.blue() > 100 && c.red() < 40 && c.green() < 40, qPrintable(c.name()));
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test, in declaration order.
QTEST_MAIN(TstPeopleE2E)
#include "tst_people_e2e.moc"
