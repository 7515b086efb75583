// The employee transaction windows against the real demo service: one table over the five
// entry kinds (permissions, loans, discounts, rewards, vacations) written through the windows'
// own buttons (add, list, update, delete, with an Arabic text holding "&", "+" and "%"); an
// unknown employee and a bad date refused with nothing stored; and a manual leave saved
// through the manual movements window for an incomplete day of the demo month, which leaves
// the incomplete-days report; a vacation and a loan added through their windows show in the
// daily and salary reports asked for next.
#include "support/DemoServiceTest.h"
#include "support/DemoSignIn.h"

#include "client/records/DatedEntries.h"
#include "client/records/TAddFPManule.h"
#include "client/records/TVacations.h"
#include "client/widgets/TDateBox.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {
// Turns UTF-8 literals into QString so the Arabic texts and messages compare equal to what the
// windows show.
QString u(const char* s) { return QString::fromUtf8(s); }

// The current date minus one month, set to day 1. A clamped day such as the 31st still lands in
// the previous month, so the result is always the first of that month.
QDate demoMonth()
{
    const QDate m = QDate::currentDate().addMonths(-1);
    return QDate(m.year(), m.month(), 1);
}
} // namespace

class TstTransactionsE2E : public DemoServiceTest {
    Q_OBJECT

    static int rowOf(RecordListWindow* w, const QString& id)
    {
        // Looks for the entry by its id in column 0 rather than by position; gives -1 when the id
        // is not listed.
        for (int i = 0; i < w->lv1->topLevelItemCount(); ++i)
            if (w->lv1->topLevelItem(i)->text(0) == id)
                return i;
        return -1;
    }
    // Waits up to 20 s for the sign-in database's request channel to have nothing pending, so that
    // replies and messages have arrived before any check.
    static bool settle()
    {
        RequestChannel* ch = Windows::loginDB()->channel();
        return QTest::qWaitFor([ch] { return ch->pending() == 0; }, 20000);
    }
    static bool reopen(QWidget* w)
    {
        // Closing and showing the window again, then waiting until the channel is idle, makes the
        // later checks read the list as it stands after the reopening's requests.
        w->close();
        w->show();
        return settle();
    }
    // Fills a new entry of the window with its `variant` (0 the first values, 1 the changed ones).
    static void fill(RecordListWindow* w, int variant, const QString& employeeNumber = QStringLiteral("1002"))
    {
        // Dated entries take the date box edt3 at demo day 3 + variant. The employee number is
        // confirmed with Return. Amount kinds get "125,75" or "80", written with a decimal comma;
        // text kinds get Arabic texts holding "&", "+" and "%".
        if (auto* d = qobject_cast<DatedEntryWindow*>(w)) {
            qobject_cast<TDateBox*>(w->box("edt3"))->setDate(demoMonth().addDays(3 + variant));
            d->edt1->setText(employeeNumber);
            QTest::keyClick(d->edt1, Qt::Key_Return);
            if (d->member().amount)
                d->edt2->setText(variant ? "80" : "125,75");
            else
                d->edt2->setText(variant ? u("موعد + 2% & ب") : u("مراجعة & طبيب + 5%"));
        } else if (auto* v = qobject_cast<TVacations*>(w)) {
            // Vacations take a dd/MM/yyyy start text at demo day 5 + variant, 2 or 3 days, the
            // edt3 index equal to the variant, edt4 index 1, and an Arabic note.
            v->edt1->setText(demoMonth().addDays(5 + variant).toString("dd/MM/yyyy"));
            v->edt2->setText(variant ? "3" : "2");
            v->edt3->setCurrentIndex(variant);
            v->edt4->setCurrentIndex(1);
            v->edt5->setText(variant ? u("سفر + 1% & ب") : u("سفر & عائلة + 10%"));
        }
    }
    // Whether the list's value column (amount, description or days) shows what `fill` wrote.
    static bool showsValue(RecordListWindow* w, QTreeWidgetItem* item, int variant)
    {
        // Column 4 is the value column for every kind. Amounts are compared as numbers, so
        // "125,75" typed in must come back as 125.75.
        const QString shown = item->text(4);
        if (auto* d = qobject_cast<DatedEntryWindow*>(w)) {
            if (d->member().amount)
                return qFuzzyCompare(shown.toDouble(), variant ? 80.0 : 125.75);
            return shown == (variant ? u("موعد + 2% & ب") : u("مراجعة & طبيب + 5%"));
        }
        // Reached only for vacations, where column 4 holds the day count as text.
        return shown == (variant ? "3" : "2");
    }

private slots:
    // Each row names a window by class; entries() looks it up with Windows::byName.
    void entries_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("permissions") << "TApoEmps";
        QTest::newRow("loans") << "TLoan";
        QTest::newRow("discounts") << "TDiscount";
        QTest::newRow("rewards") << "TRewards";
        QTest::newRow("vacations") << "TVacations";
    }
    void entries()
    {
        QFETCH(QString, window);
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        // If the window is not a RecordListWindow, the cast gives null and the row fails.
        auto* w = qobject_cast<RecordListWindow*>(Windows::byName(window));
        QVERIFY(w);
        w->show();
        QVERIFY(settle());
        // The count before adding is the baseline, so the test holds however many entries the demo
        // already has.
        const int listed = w->lv1->topLevelItemCount();

        // Add.
        w->btn1->click();
        fill(w, 0);
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), u("تم حفظ البيانات"));
        QCOMPARE(w->lv1->topLevelItemCount(), listed + 1);
        // The new entry is read at index listed, that is, the row appended after the baseline
        // rows.
        const QString id = w->lv1->topLevelItem(listed)->text(0);
        QVERIFY(!id.isEmpty());

        // Listed again by the service as it was sent.
        QVERIFY(reopen(w));
        // The id, not the position, locates the entry after the reload.
        int row = rowOf(w, id);
        QVERIFY(row >= 0);
        QTreeWidgetItem* item = w->lv1->topLevelItem(row);
        QVERIFY2(showsValue(w, item, 0), qPrintable(item->text(4)));
        // Vacations list the start date in column 3, and selecting the entry loads its note into
        // edt5. The other kinds list the date in column 1 and the employee in column 2.
        if (auto* v = qobject_cast<TVacations*>(w)) {
            QCOMPARE(item->text(3), demoMonth().addDays(5).toString("dd/MM/yyyy"));
            w->lv1->setCurrentItem(item);
            QCOMPARE(v->edt5->text(), u("سفر & عائلة + 10%"));
        } else {
            QCOMPARE(item->text(1), demoMonth().addDays(3).toString("dd/MM/yyyy"));
            QCOMPARE(item->text(2), QStringLiteral("1002"));
            w->lv1->setCurrentItem(item);
        }

        // Update the loaded entry.
        QCOMPARE(w->EL1->text(), id);
        // Selecting the entry loaded its id into EL1, so this save must report an update rather
        // than add a second entry.
        fill(w, 1);
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), u("تم تعديل البيانات"));
        QVERIFY(reopen(w));
        row = rowOf(w, id);
        QVERIFY(row >= 0);
        QVERIFY2(showsValue(w, w->lv1->topLevelItem(row), 1), qPrintable(w->lv1->topLevelItem(row)->text(4)));

        // Delete after Yes.
        w->lv1->setCurrentItem(w->lv1->topLevelItem(row));
        // The queued answer 1 replies to the delete confirmation, which the comment above calls
        // Yes.
        env->messages.answers = {1};
        w->btn3->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), u("تم حذف البيانات"));
        QVERIFY(reopen(w));
        // After a reload the id must be gone and the count back at the baseline.
        QCOMPARE(rowOf(w, id), -1);
        QCOMPARE(w->lv1->topLevelItemCount(), listed);
        w->close();
    }

    // An unknown employee (refused by the service) and a bad date (refused by the window)
    // store nothing.
    void refusals()
    {
        // Each refusal is checked against a reload, so that only what the service stored is
        // counted.
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        auto* loan = Windows::get<TLoan>();
        loan->show();
        QVERIFY(settle());
        const int loans = loan->lv1->topLevelItemCount();
        loan->btn1->click();
        // Employee number 99999 passes the window but the service answers that the employee does
        // not exist.
        fill(loan, 0, QStringLiteral("99999"));
        loan->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), u("الموظف غير موجود"));
        QVERIFY(reopen(loan));
        QCOMPARE(loan->lv1->topLevelItemCount(), loans);
        loan->close();

        auto* vac = Windows::get<TVacations>();
        vac->show();
        QVERIFY(settle());
        const int vacations = vac->lv1->topLevelItemCount();
        vac->btn1->click();
        fill(vac, 0);
        // February 29 of a year that is not a leap year: the window itself marks the date red and
        // shows the bad-date message.
        vac->edt1->setText("29/02/2023");
        vac->btn2->click();
        QVERIFY(settle());
        QVERIFY(vac->dateIsRed());
        QCOMPARE(env->messages.last(), u("التاريخ غير صحيح"));
        QVERIFY(reopen(vac));
        QCOMPARE(vac->lv1->topLevelItemCount(), vacations);
        vac->close();
    }

    void manualLeaveCompletesADay()
    {
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        // The session query string of the signed-in client, reused to call the report endpoints
        // directly.
        const QString session = db()->URICheck;
        // Fetches the incomplete-days report for a range, allowing 60 s for it.
        auto incomplete = [&](const QDate& from, const QDate& to) {
            return QJsonDocument::fromJson(svc->get("reports/notcompliteReport.php" + session + "&from=" +
                                                    from.toString("yyyy-MM-dd") + "&to=" + to.toString("yyyy-MM-dd") +
                                                    "&sorttp=1", nullptr, 60000))
                .array();
        };
        // An incomplete day of someone on the day shift (08:00-16:00).
        QJsonObject found;
        // Scans the first 28 days of the demo month and keeps the first row whose number lies
        // between 1001 and 1030.
        for (const auto& v : incomplete(demoMonth(), demoMonth().addDays(27))) {
            const int number = v.toObject().value("P19").toString().toInt();
            if (number >= 1001 && number <= 1030) {
                found = v.toObject();
                break;
            }
        }
        QVERIFY2(!found.isEmpty(), "the demo month has an incomplete day of the day shift");
        const QString number = found.value("P19").toString();
        // The report gives the day as dd/MM/yyyy; a text that does not parse fails the test.
        const QDate day = QDate::fromString(found.value("P01").toString(), "dd/MM/yyyy");
        QVERIFY(day.isValid());

        auto* w = Windows::get<TAddFPManule>();
        w->show();
        QVERIFY(settle());
        // Giving both date boxes the same day makes the search return that one day, checked next
        // as a single row.
        w->edt2->setText(number);
        w->edt3->setDate(day);
        w->edt1->setDate(day);
        w->btn5->click();
        QVERIFY(settle());
        QCOMPARE(w->lv1->topLevelItemCount(), 1);
        w->lv1->setCurrentItem(w->lv1->topLevelItem(0));
        QCOMPARE(w->El1->text(), day.toString(Qt::ISODate));
        // The device times stay where they are; an entry and a leave go into the first free boxes.
        int free = 0;
        // Skips the boxes that already hold device times, stopping at the first 00:00 of the
        // eight. Two free boxes are needed, so free must be at most 6; with three device times,
        // the manual times go into boxes 3 and 4.
        while (free < 8 && w->E[free]->time() != QTime(0, 0))
            ++free;
        QVERIFY(free <= 6);
        // 07:55 and 16:05 fall before the 08:00 start and after the 16:00 end, so together they
        // cover the whole shift.
        w->E[free]->setTime(QTime(7, 55));
        w->E[free + 1]->setTime(QTime(16, 5));
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), u("تم حفظ البيانات"));
        // After the save, the day's incomplete report must no longer list this employee.
        for (const auto& v : incomplete(day, day))
            QVERIFY(v.toObject().value("P19").toString() != number);
        // The grid was read again and shows the two manual times among the day's movements.
        QCOMPARE(w->lv1->topLevelItemCount(), 1);
        QStringList shown;
        // Columns 3 to 10 hold the day's eight movement times.
        for (int c = 3; c < 11; ++c)
            shown << w->lv1->topLevelItem(0)->text(c);
        QVERIFY(shown.contains("07:55:00"));
        QVERIFY(shown.contains("16:05:00"));
        w->close();
    }
    // A vacation added through the window turns the covered days of that employee's daily
    // report into CODE4.
    void vacationShowsInTheDailyReport()
    {
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        auto* v = Windows::get<TVacations>();
        v->show();
        QVERIFY(settle());
        // The window's employee list must hold at least three entries, because the third one is
        // used.
        QVERIFY(v->employees().size() > 2);
        const QString number = v->employees().at(2).number;
        const QDate first = demoMonth().addDays(14);
        v->btn1->click();
        v->edt1->setText(first.toString("dd/MM/yyyy"));
        v->edt2->setText("2");
        v->edt3->setCurrentIndex(0);
        // edt4 index 2 here, where fill uses index 1.
        v->edt4->setCurrentIndex(2);
        v->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), u("تم حفظ البيانات"));
        // Asks the daily report for the two days the vacation covers, allowing 60 s.
        const QJsonArray rows =
            QJsonDocument::fromJson(svc->get("reports/dailyReport.php" + db()->URICheck + "&from=" +
                                                 first.toString("yyyy-MM-dd") + "&to=" +
                                                 first.addDays(1).toString("yyyy-MM-dd") + "&sorttp=1",
                                             nullptr, 60000))
                .array();
        int covered = 0;
        for (const auto& r : rows) {
            const QJsonObject o = r.toObject();
            if (o.value("P19").toString() != number)
                continue;
            ++covered;
            QCOMPARE(o.value("P03").toString(), QStringLiteral("CODE4"));
        }
        // Exactly two rows of that employee, one per covered day, and each must be CODE4.
        QCOMPARE(covered, 2);
        v->close();
    }
    // A loan added through its window appears in the salary report asked for next, and the
    // amount due is reduced by it.
    void loanShowsInTheSalaryReport()
    {
        signInToDemo();
        if (QTest::currentTestFailed())
            return;
        const QString number = QStringLiteral("1003");
        // Fetches the salary report for the whole demo month and gives employee 1003's row, or an
        // empty object if it is not found.
        auto salaryRow = [&] {
            const QDate end = demoMonth().addMonths(1).addDays(-1);
            const QJsonArray rows =
                QJsonDocument::fromJson(svc->get("reports/SellaryReport.php" + db()->URICheck + "&from=" +
                                                     demoMonth().toString("yyyy-MM-dd") + "&to=" +
                                                     end.toString("yyyy-MM-dd") + "&sorttp=1",
                                                 nullptr, 60000))
                    .array();
            for (const auto& r : rows)
                if (r.toObject().value("P15").toString() == number)
                    return r.toObject();
            return QJsonObject();
        };
        const QJsonObject before = salaryRow();
        QVERIFY(!before.isEmpty());
        auto* w = Windows::get<TLoan>();
        w->show();
        QVERIFY(settle());
        w->btn1->click();
        qobject_cast<TDateBox*>(w->box("edt3"))->setDate(demoMonth().addDays(20));
        w->edt1->setText(number);
        QTest::keyClick(w->edt1, Qt::Key_Return);
        // Uses a decimal comma; the checks below expect 123.5.
        w->edt2->setText("123,5");
        w->btn2->click();
        QVERIFY(settle());
        QCOMPARE(env->messages.last(), u("تم حفظ البيانات"));
        const QJsonObject after = salaryRow();
        // P20 must rise by 123.5 and P23 must fall by the same amount, each within 0.0005.
        const double loans = after.value("P20").toString().toDouble() - before.value("P20").toString().toDouble();
        const double due = before.value("P23").toString().toDouble() - after.value("P23").toString().toDouble();
        QVERIFY2(qAbs(loans - 123.5) < 0.0005, qPrintable(after.value("P20").toString()));
        QVERIFY2(qAbs(due - 123.5) < 0.0005, qPrintable(after.value("P23").toString()));
        w->close();
    }
};

QTEST_MAIN(TstTransactionsE2E)
#include "tst_transactions_e2e.moc"
