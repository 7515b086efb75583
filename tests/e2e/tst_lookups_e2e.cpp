// The four lookup-list windows against the real demo service: the list on show, an insert of
// an Arabic name with "&", "+" and "%" that comes back unchanged when the list is read again,
// an update, and a delete, each through the window's own buttons.
#include "support/DemoServiceTest.h"
#include "support/DemoSignIn.h"

#include "client/records/LookupWindows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

class TstLookupsE2E : public DemoServiceTest {
    Q_OBJECT

    static int rowOf(RecordListWindow* w, int column, const QString& text)
    {
        for (int i = 0; i < w->lv1->topLevelItemCount(); ++i)
            if (w->lv1->topLevelItem(i)->text(column) == text)
                return i;
        return -1;
    }
    static bool settle()
    {
        RequestChannel* ch = Windows::loginDB()->channel();
        return QTest::qWaitFor([ch] { return ch->pending() == 0; }, 10000);
    }
    // Shows the window again: the list is read afresh from the service.
    static bool reopen(RecordListWindow* w)
    {
        w->close();
        w->show();
        return settle();
    }

private slots:
    void listInsertUpdateDelete_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("branches") << "TBranch";
        QTest::newRow("jobs") << "TJobs";
        QTest::newRow("sections") << "TSections";
        QTest::newRow("vacation names") << "TNamesVacation";
    }
    void listInsertUpdateDelete()
    {
        QFETCH(QString, window);
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        auto* w = qobject_cast<RecordListWindow*>(Windows::byName(window));
        QVERIFY(w);
        w->show();
        QVERIFY(settle());
        const int listed = w->lv1->topLevelItemCount();
        QVERIFY2(listed > 0, "the demo company has records of every kind");

        const QString name = QStringLiteral("اختبار & + % ١");
        w->btn1->click();
        w->line("edt2")->setText(name);
        w->line("edt3")->setText("Test & + %");
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم حفظ البيانات"));
        QCOMPARE(w->lv1->topLevelItemCount(), listed + 1);
        const QString id = w->lv1->topLevelItem(listed)->text(0);
        QVERIFY(!id.isEmpty());

        QVERIFY(reopen(w));
        int row = rowOf(w, 0, id);
        QVERIFY(row >= 0);
        QCOMPARE(w->lv1->topLevelItem(row)->text(1), name);
        QCOMPARE(w->lv1->topLevelItem(row)->text(2), QStringLiteral("Test & + %"));

        // Update through the loaded row.
        w->lv1->setCurrentItem(w->lv1->topLevelItem(row));
        w->lv1Click();
        QCOMPARE(w->EL1->text(), id);
        w->line("edt3")->setText("Changed = ?");
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم تعديل البيانات"));
        QVERIFY(reopen(w));
        row = rowOf(w, 0, id);
        QCOMPARE(w->lv1->topLevelItem(row)->text(2), QStringLiteral("Changed = ?"));
        QCOMPARE(w->lv1->topLevelItem(row)->text(1), name);

        // Delete, after the question is answered Yes.
        w->lv1->setCurrentItem(w->lv1->topLevelItem(row));
        w->lv1Click();
        env->messages.answers = {1};
        w->btn3->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), QStringLiteral("تم حذف البيانات"));
        QCOMPARE(rowOf(w, 0, id), -1);
        QVERIFY(reopen(w));
        QCOMPARE(rowOf(w, 0, id), -1);
        QCOMPARE(w->lv1->topLevelItemCount(), listed);
    }
};

QTEST_MAIN(TstLookupsE2E)
#include "tst_lookups_e2e.moc"
