// The work groups window and the schedule dialog against the real demo service: the menu
// entry opens the window with the demo company's three groups; the day group's Monday
// changed in the dialog by typing and saved reaches getWorkGroup.php and the daily report of
// a Monday of the demo month; a new group with an Arabic name that exists is refused (by the
// window from its list, and by the service when the list is behind); a group in use is not
// deleted; the night group shows its next-day box ticked and its period over midnight.
#include "support/DemoServiceTest.h"
#include "support/DemoSignIn.h"

#include "client/app/TMain.h"
#include "client/records/TWorkGroup.h"
#include "client/schedules/TWorkDate.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

class TstWorkGroupE2E : public DemoServiceTest {
    Q_OBJECT

    TWorkGroup* win() { return Windows::get<TWorkGroup>(); }
    TWorkDate* dlg() { return Windows::get<TWorkDate>(); }

    static bool settle()
    {
        RequestChannel* ch = Windows::loginDB()->channel();
        return QTest::qWaitFor([ch] { return ch->pending() == 0; }, 10000);
    }
    QJsonArray serviceList(const QString& path)
    {
        return QJsonDocument::fromJson(svc->get(path + db()->URICheck)).array();
    }
    static QJsonObject findRow(const QJsonArray& rows, const QString& key, const QString& value)
    {
        for (const auto& v : rows)
            if (v.toObject().value(key).toString() == value)
                return v.toObject();
        return {};
    }
    int rowOf(int column, const QString& text)
    {
        for (int i = 0; i < win()->lv1->topLevelItemCount(); ++i)
            if (win()->lv1->topLevelItem(i)->text(column) == text)
                return i;
        return -1;
    }
    void loadRow(int row)
    {
        win()->lv1->setCurrentItem(win()->lv1->topLevelItem(row));
        win()->lv1Click();
    }
    // Signed in, the window opened from its menu entry and its list read.
    void openFromTheMenu()
    {
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        QAction* entry = Windows::main()->action(QStringLiteral("l1"));
        QVERIFY(entry);
        if (Language::isArabic())
            QCOMPARE(entry->text(), QStringLiteral("مجموعات العمل"));
        entry->trigger();
        QVERIFY(win()->isVisible());
        QVERIFY(settle());
        QVERIFY(win()->lv1->topLevelItemCount() >= 3);
    }
    // The first Monday of the demo month (the month before the current one).
    static QString demoMonday()
    {
        QDate d = QDate::currentDate().addMonths(-1);
        d = QDate(d.year(), d.month(), 1);
        while (d.dayOfWeek() != Qt::Monday)
            d = d.addDays(1);
        return d.toString(Qt::ISODate);
    }
    // The due working time (P09) of employee 1001, of the day group, on that Monday.
    QString dueOnMonday(const QString& groupId)
    {
        const QString day = demoMonday();
        const QByteArray body = svc->get("reports/dailyReport.php" + db()->URICheck + "&from=" + day + "&to=" + day +
                                         "&sorttp=4&sortid=" + groupId);
        return findRow(QJsonDocument::fromJson(body).array(), "P19", "1001").value("P09").toString();
    }

private slots:
    // Monday's first period of the day group ends at 18:00:00 instead of 16:00:00, typed into
    // the dialog's field; saved through the dialog.
    void changedMondayReachesTheServiceAndTheReport()
    {
        openFromTheMenu();
        if (QTest::currentTestFailed())
            return;
        const int row = rowOf(2, QStringLiteral("Day shift"));
        QVERIFY(row >= 0);
        loadRow(row);
        const QString id = win()->EL1->text();
        QCOMPARE(dueOnMonday(id), QStringLiteral("08:00:00"));
        QVERIFY(win()->btn9->isEnabled());
        win()->btn9->click();
        QVERIFY(dlg()->isVisible());
        QVERIFY(dlg()->LB1->text().contains(QStringLiteral("الدوام الصباحي")));
        dlg()->dayButtons[2]->click();
        QCOMPARE(dlg()->shownDay(), 3);
        QTimeEdit* end = dlg()->timeField(1, 2);
        QCOMPARE(end->time(), QTime(16, 0, 0));
        QVERIFY(QTest::qWaitForWindowActive(dlg()));
        end->setFocus();
        end->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(end, "180000");
        QCOMPARE(end->time(), QTime(18, 0, 0));
        QCOMPARE(dlg()->edt17->text(), QStringLiteral("10:00:00"));
        dlg()->btnSave->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم تعديل البيانات"));
        dlg()->btnClose->click();
        QVERIFY(!dlg()->isVisible());

        const QJsonObject g = findRow(serviceList("getWorkGroup.php"), "P00", id);
        QCOMPARE(g.value("P40").toString(), QStringLiteral("18:00:00")); // Monday, period 1 end
        QCOMPARE(g.value("P39").toString(), QStringLiteral("08:00:00"));
        QCOMPARE(g.value("P56").toString(), QStringLiteral("10:00:00")); // Monday's working time
        QCOMPARE(g.value("P02").toString(), QStringLiteral("Day shift"));
        QCOMPARE(dueOnMonday(id), QStringLiteral("10:00:00"));

        // The window's row holds the saved week: loading it again shows the new end.
        loadRow(rowOf(0, id));
        win()->btn9->click();
        dlg()->dayButtons[2]->click();
        QCOMPARE(dlg()->timeField(1, 2)->time(), QTime(18, 0, 0));
        dlg()->close();
    }

    void existingArabicNameIsRefused()
    {
        openFromTheMenu();
        if (QTest::currentTestFailed())
            return;
        const int listed = win()->lv1->topLevelItemCount();
        const int requests = int(serviceList("getWorkGroup.php").size());
        QCOMPARE(requests, listed);

        // The window finds the name in its list and sends nothing.
        win()->btn1->click();
        win()->line("edt2")->setText(QStringLiteral("الدوام الصباحي"));
        win()->line("edt3")->setText("Another");
        win()->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("المجموعة موجودة مسبقاً"));

        // A group another user added since the list was read: the service refuses it.
        const QString taken = QStringLiteral("مجموعة & الصيانة + 100%");
        ServiceLauncher::Fields f{{"action", "add"}, {"P01", taken}, {"P02", ""}};
        for (int n = 0; n < 126; ++n)
            f.append({TWorkGroup::scheduleField(n), QString()});
        f.append({QStringLiteral("Q29"), QStringLiteral("0")});
        const QString otherId = QString::fromUtf8(svc->post("addWorkGroup.php" + db()->URICheck, f));
        QVERIFY2(otherId.toInt() > 0, qPrintable(otherId));
        win()->btn1->click();
        win()->line("edt2")->setText(taken);
        win()->line("edt3")->setText("Maintenance");
        win()->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("المجموعة موجودة مسبقاً"));
        QCOMPARE(win()->lv1->topLevelItemCount(), listed);
        const QJsonArray after = serviceList("getWorkGroup.php");
        QCOMPARE(after.size(), listed + 1);
        QVERIFY(findRow(after, "P02", "Maintenance").isEmpty());
    }

    void groupInUseIsNotDeleted()
    {
        openFromTheMenu();
        if (QTest::currentTestFailed())
            return;
        const int listed = win()->lv1->topLevelItemCount();
        const int row = rowOf(2, QStringLiteral("Split shift"));
        QVERIFY(row >= 0);
        loadRow(row);
        const QString id = win()->EL1->text();
        env->messages.answers = {1};
        win()->btn3->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("لا يمكن حذف المجموعة لأن موظفين مسجلين عليها"));
        QCOMPARE(win()->lv1->topLevelItemCount(), listed);
        QVERIFY(!findRow(serviceList("getWorkGroup.php"), "P00", id).isEmpty());
        // Read again, the group is listed still.
        win()->close();
        win()->show();
        QVERIFY(settle());
        QVERIFY(rowOf(0, id) >= 0);
    }

    void nightGroupShowsItsCrossingPeriod()
    {
        Language::setArabic(false);
        openFromTheMenu();
        if (QTest::currentTestFailed())
            return;
        const int row = rowOf(2, QStringLiteral("Night shift"));
        QVERIFY(row >= 0);
        loadRow(row);
        QVERIFY(win()->chk1->isChecked());
        win()->btn9->click();
        QVERIFY(dlg()->isVisible());
        QCOMPARE(dlg()->LB1->text(), QStringLiteral("Amendment to the group ( ") + QChar(0x2068) + "Night shift" +
                                         QChar(0x2069) + " )");
        dlg()->dayButtons[1]->click(); // Sunday
        QCOMPARE(dlg()->timeField(1, 1)->time(), QTime(22, 0, 0));
        QCOMPARE(dlg()->timeField(1, 2)->time(), QTime(6, 0, 0));
        QCOMPARE(dlg()->edt17->text(), QStringLiteral("08:00:00"));
        QVERIFY(!dlg()->chk1->isChecked());
        dlg()->close();
    }
};

QTEST_MAIN(TstWorkGroupE2E)
#include "tst_work_group_e2e.moc"
