// The detailed, monthly and salary report windows against the real service
// and its demo company for the demo month: the detailed report of one
// employee, whose totals equal the sums of its days; the monthly report,
// which agrees with that employee's detailed totals; the salary report.
#include "support/DemoServiceTest.h"
#include "support/DemoSignIn.h"

#include "client/app/TMain.h"
#include "client/reports/ResultGrid.h"
#include "client/reports/TSummaryReports.h"

#include <QComboBox>
#include "client/widgets/TDateBox.h"
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

class TstSummaryReportsE2E : public DemoServiceTest {
    Q_OBJECT

    static constexpr int kReportMs = 60000;

    TMain* m() { return Windows::main(); }
    // Gives the first day of the calendar month before the current one; building day 1 first and
    // then stepping back a month means January rolls back to December of the previous year.
    static QDate monthStart()
    {
        const QDate today = QDate::currentDate();
        return QDate(today.year(), today.month(), 1).addMonths(-1);
    }
    // Steps to the first of the following month and back one day, so the end is right for 28-,
    // 29-, 30- and 31-day months alike.
    static QDate monthEnd() { return monthStart().addMonths(1).addDays(-1); }

    // "123:04:05" -> seconds; -1 when not a duration.
    static qint64 seconds(const QString& t)
    {
        // Only a wrong field count gives -1; a non-numeric field parses as 0. Hours go through
        // toLongLong, so "123:04:05" gives 123*3600 + 4*60 + 5 = 443045.
        const QStringList p = t.split(QLatin1Char(':'));
        if (p.size() != 3)
            return -1;
        return p[0].toLongLong() * 3600 + p[1].toInt() * 60 + p[2].toInt();
    }

    template <class W>
    W* openReport(const char* cls, bool signIn = true)
    {
        // With signIn false, the second report of a test reuses the session opened for the first.
        if (signIn)
            signInToDemo();
        // Gives null if sign-in already failed the test, if requests are still pending after 10 s,
        // or if the main window will not open that class.
        if (QTest::currentTestFailed()
            || !QTest::qWaitFor([this] { return db()->channel()->pending() == 0; }, 10000)
            || !m()->openReport(QLatin1String(cls)))
            return nullptr;
        // The cast and the visibility check make a report of another type, or a hidden one, count
        // as a failure.
        auto* w = qobject_cast<W*>(m()->currentReport());
        return w && w->isVisible() ? w : nullptr;
    }

    bool search(ReportWindow* w, QPushButton* b)
    {
        // The spy is made before the click, so a rendered signal sent during the click is still
        // caught.
        QSignalSpy rendered(w, &ReportWindow::rendered);
        b->click();
        // Success needs both a render within kReportMs and no request still outstanding
        // afterwards.
        return rendered.wait(kReportMs) && !w->requestOutstanding();
    }

private slots:
    void detailedTotalsAreTheSumsOfTheDays()
    {
        auto* w = openReport<TDetailed>("TDetailed");
        QVERIFY(w);
        // Waiting for at least ten entries means the employee list has loaded before the first
        // employee is picked.
        QVERIFY(QTest::qWaitFor([w] { return w->employee->cbb2->count() >= 10; }, 10000));
        w->employee->cbb2->setCurrentIndex(0);
        w->period->edt9->setDate(monthStart());
        w->period->edt1->setDate(monthEnd());
        QVERIFY(search(w, w->Btn3));
        QVERIFY2(env->messages.entries.isEmpty(), qPrintable(env->messages.texts().join('|')));
        // One row per day of the month: a 30-day month gives daysTo = 29, plus one, so 30 rows.
        QCOMPARE(w->rowCount(), monthStart().daysTo(monthEnd()) + 1);
        // Actual, additional, early exit, delay, early entry: the totals are the sums of the days.
        for (int c : {0, 2, 4, 5, 6}) {
            qint64 sum = 0;
            for (int r = 0; r < w->rowCount(); ++r)
                sum += qMax<qint64>(0, seconds(w->cell(r, c)));
            QVERIFY2(seconds(w->total(c)) == sum,
                     qPrintable(QStringLiteral("column %1: %2 vs %3").arg(c).arg(w->total(c)).arg(sum)));
        }
        // Days by status: absences and incomplete days counted from the rows.
        int absent = 0, incomplete = 0;
        for (int r = 0; r < w->rowCount(); ++r) {
            // Absences must equal CODE7 exactly, while an incomplete day only has to contain
            // CODE1, so a cell that combines codes still counts.
            absent += w->cell(r, 1) == QLatin1String("CODE7");
            incomplete += w->cell(r, 1).contains(QLatin1String("CODE1"));
        }
        QCOMPARE(w->total(8).toInt(), absent);
        QCOMPARE(w->total(9).toInt(), incomplete);
        // The totals footer is printed once, on the last page, with the service's figures.
        const auto doc = w->lastDocument();
        // Page pageCount()-1 is the last page; the first page's AB field must carry the employee
        // number shown in column 1 of lv2.
        QCOMPARE(doc->find(doc->pageCount() - 1, QStringLiteral("TOT01")).first()->text, w->total(0));
        QCOMPARE(doc->find(0, QStringLiteral("AB")).first()->text,
                 w->employee->lv2->topLevelItem(0)->text(1));
    }

    void monthlyAgreesWithDetailed()
    {
        // The detailed report is run first so that its totals for the same employee and month can
        // serve as the reference.
        auto* d = openReport<TDetailed>("TDetailed");
        QVERIFY(d);
        QVERIFY(QTest::qWaitFor([d] { return d->employee->cbb2->count() >= 10; }, 10000));
        d->employee->cbb2->setCurrentIndex(0);
        const QString number = d->employee->lv2->topLevelItem(0)->text(1);
        d->period->edt9->setDate(monthStart());
        d->period->edt1->setDate(monthEnd());
        QVERIFY(search(d, d->Btn3));

        // signIn is false so the monthly window works in the session already opened for the
        // detailed one.
        auto* w = openReport<TMonthly>("TMonthly", false);
        QVERIFY(w);
        // The scope list is ready once it shows three top-level items.
        QVERIFY(QTest::qWaitFor([w] { return w->scope->lv2->topLevelItemCount() == 3; }, 10000));
        w->period->edt9->setDate(monthStart());
        w->period->edt1->setDate(monthEnd());
        QVERIFY(search(w, w->Btn3));
        QVERIFY2(env->messages.entries.isEmpty(), qPrintable(env->messages.texts().join('|')));
        QVERIFY(w->rowCount() >= 10);
        // Column 15 holds the employee number; if several rows match, the last one is kept.
        int row = -1;
        for (int r = 0; r < w->rowCount(); ++r)
            if (w->cell(r, 15) == number)
                row = r;
        QVERIFY(row >= 0);
        QCOMPARE(w->cell(row, 0), d->total(0)); // actual
        QCOMPARE(w->cell(row, 11), d->total(8)); // absences
        QCOMPARE(w->cell(row, 10), d->total(9)); // incomplete days
        QVERIFY(w->lastDocument()->pageCount() >= 1);
    }

    void salaryForTheDemoMonth()
    {
        auto* w = openReport<TSellarys>("TSellarys");
        QVERIFY(w);
        QVERIFY(QTest::qWaitFor([w] { return w->scope->lv2->topLevelItemCount() == 3; }, 10000));
        // The year combo must offer the demo month's year; otherwise findText gives -1 and the
        // test stops.
        const int at = w->ED02->findText(QString::number(monthStart().year()));
        QVERIFY(at >= 0);
        w->ED02->setCurrentIndex(at);
        // The month combo is zero-based, so a month() of 1 selects index 0.
        w->ED01->setCurrentIndex(monthStart().month() - 1);
        QVERIFY(search(w, w->Btn3));
        QVERIFY2(env->messages.entries.isEmpty(), qPrintable(env->messages.texts().join('|')));
        // The request must ask for the whole month, from the first to the last day, in ISO form.
        QVERIFY(w->lastRequest().contains(QStringLiteral("&from=%1&to=%2")
                                              .arg(monthStart().toString(Qt::ISODate), monthEnd().toString(Qt::ISODate))));
        QVERIFY(w->rowCount() >= 10);
        // Every block prints the amount due as the service sent it.
        const auto doc = w->lastDocument();
        // The first page's h4 field must show column 23 of row 0 exactly as received, and column
        // 18 must not be empty.
        QCOMPARE(doc->find(0, QStringLiteral("h4")).first()->text, w->cell(0, 23));
        QVERIFY(!w->cell(0, 18).isEmpty());
    }
};

QTEST_MAIN(TstSummaryReportsE2E)
#include "tst_summary_reports_e2e.moc"
