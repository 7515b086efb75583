// The daily-type report windows against the real service and its demo company: signed in
// through the domain and login windows, the report opened through the main window's report
// step for the demo month (the calendar month before the current one), the rows in the hidden
// grid equal to the service's own reply, a branch scope, the absence report, the progress bar,
// and a session the service no longer knows.
#include "support/DemoServiceTest.h"
#include "support/DemoSignIn.h"

#include "client/app/TMain.h"
#include "client/reports/DailyValues.h"
#include "client/reports/ReportWords.h"
#include "client/reports/TDailyBase.h"
#include "client/widgets/TDateBox.h"
#include "client/widgets/TVistaProBar.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using DailyValues::Cell;

class TstReportsE2E : public DemoServiceTest {
    Q_OBJECT

    // Long enough for a month of the whole demo company to be laid out on a busy machine.
    static constexpr int kReportMs = 60000;

    TMain* m() { return Windows::main(); }

    // The demo movements fill the calendar month before the current one.
    static QDate monthStart()
    {
        const QDate today = QDate::currentDate();
        return QDate(today.year(), today.month(), 1).addMonths(-1);
    }
    static QDate monthEnd() { return monthStart().addMonths(1).addDays(-1); }

    static QString text(const QJsonObject& o, const QString& field)
    {
        const QJsonValue v = o.value(field);
        return v.isString() ? v.toString() : v.toVariant().toString();
    }

    // The service's own reply to `url` (an address below its base address), fetched apart
    // from the client.
    QJsonArray fetchList(const QString& url)
    {
        if (!url.startsWith(svc->baseUrl())) {
            qWarning() << "not an address of the service:" << url;
            return {};
        }
        const QByteArray body = svc->get(url.mid(svc->baseUrl().size()), nullptr, kReportMs);
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        if (!doc.isArray())
            qWarning() << url << body.left(200);
        return doc.array();
    }

    // Signs in, opens the report window of `cls` through the report step, waits for its scope
    // lists and sets the demo month.
    TDailyBase* openForDemoMonth(const QString& cls)
    {
        signInToDemo();
        if (QTest::currentTestFailed()
            || !QTest::qWaitFor([this] { return db()->channel()->pending() == 0; }, 10000)
            || !m()->openReport(cls))
            return nullptr;
        auto* w = qobject_cast<TDailyBase*>(m()->currentReport());
        if (!w || w->objectName() != cls || w->parentWidget() != m()->pnl3 || !w->isVisible())
            return nullptr;
        // The demo company has three branches.
        if (!QTest::qWaitFor([w] { return w->lv2->topLevelItemCount() == 3; }, 10000))
            return nullptr;
        w->edt9->setDate(monthStart());
        w->edt1->setDate(monthEnd());
        return w;
    }

    // Clicks the search button and waits until the reply is laid out.
    bool search(TDailyBase* w)
    {
        QSignalSpy rendered(w, &TDailyBase::rendered);
        w->Btn3->click();
        return rendered.wait(kReportMs) && !w->requestOutstanding();
    }

    // The printed total of grid row `r` in the window's last rendering.
    static QString printedTotal(TDailyBase* w, int r)
    {
        const auto doc = w->lastDocument();
        for (int p = 0; doc && p < doc->pageCount(); ++p) {
            const auto items = doc->find(p, QStringLiteral("ls"));
            if (r < items.size())
                return items[r]->text;
            r -= int(items.size());
        }
        return QString();
    }

    // Grid row `r` holds reply row `r`: every sub-item as the service sent it (rendering
    // never writes the printed status text into the grid).
    void compareRow(TDailyBase* w, const QJsonArray& reply, int r)
    {
        const QJsonObject row = reply[r].toObject();
        for (int c = 0; c < DailyValues::CellCount; ++c) {
            const QString want = text(row, DailyValues::replyField(c));
            QVERIFY2(w->cell(r, c) == want, qPrintable(QStringLiteral("row %1 %2: %3 != %4")
                                                           .arg(r)
                                                           .arg(DailyValues::replyField(c), w->cell(r, c), want)));
        }
    }

    static QSet<QString> empNos(const QJsonArray& reply)
    {
        QSet<QString> out;
        for (const QJsonValue& v : reply)
            out.insert(text(v.toObject(), DailyValues::replyField(Cell::EmpNo)));
        return out;
    }

private slots:
    // The service's refusal of a too long period is said in words, and a
    // first day after the last is caught before anything is sent.
    void refusalsAreSaidInWords()
    {
        TDailyBase* w = openForDemoMonth(QStringLiteral("TDaily"));
        QVERIFY(w);
        w->edt9->setDate(monthEnd().addDays(-ReportWords::kMaxScopeDays));
        env->messages.clear();
        QVERIFY(search(w));
        QCOMPARE(env->messages.texts(), QStringList{ReportWords::message(QStringLiteral("error_period_long"))});
        QVERIFY(ReportWords::message(QStringLiteral("error_period_long")).contains(QStringLiteral("93")));
        QCOMPARE(w->rowCount(), 0);

        w->edt9->setDate(monthEnd().addDays(1));
        const QString before = w->lastRequest();
        env->messages.clear();
        w->Btn3->click();
        QCOMPARE(env->messages.texts(), QStringList{ReportWords::firstAfterLast()});
        QVERIFY(!w->requestOutstanding());
        QCOMPARE(w->lastRequest(), before);

        // The longest period allowed is answered with rows.
        w->edt9->setDate(monthEnd().addDays(1 - ReportWords::kMaxScopeDays));
        env->messages.clear();
        QVERIFY(search(w));
        QVERIFY2(env->messages.entries.isEmpty(), qPrintable(env->messages.texts().join('|')));
        QVERIFY(w->rowCount() > 0);
    }

    void dailyForAllEqualsTheServiceReply()
    {
        TDailyBase* w = openForDemoMonth(QStringLiteral("TDaily"));
        QVERIFY(w);
        QVERIFY(w->rb1->isChecked());
        QVERIFY(search(w));
        QVERIFY2(env->messages.entries.isEmpty(), qPrintable(env->messages.texts().join('|')));
        QVERIFY(w->lastRequest().contains(QStringLiteral("reports/dailyReport.php")));
        QVERIFY(w->lastRequest().endsWith(QStringLiteral("&from=%1&to=%2&sorttp=1&sortid=0&lang=ar")
                                              .arg(monthStart().toString(Qt::ISODate),
                                                   monthEnd().toString(Qt::ISODate))));

        const QJsonArray reply = fetchList(w->lastRequest());
        QVERIFY(!reply.isEmpty());
        QCOMPARE(w->rowCount(), reply.size());
        QCOMPARE(w->lv1->model()->rowCount(), reply.size());
        // A whole month of every employee: each employee of the company is there.
        const QJsonArray emps = fetchList(svc->baseUrl() + QStringLiteral("getFEmps.php") + db()->URICheck);
        QVERIFY(!emps.isEmpty());
        QCOMPARE(empNos(reply).size(), emps.size());
        QVERIFY(reply.size() >= emps.size() * monthStart().daysInMonth());

        // The preview shows the laid-out rows on many pages.
        QVERIFY(w->lastDocument());
        QVERIFY(w->lastDocument()->pageCount() > 1);
        QCOMPARE(w->frxprvw1->document(), w->lastDocument());

        // First, last, middle rows, and the first late and the first absent one.
        const int n = int(reply.size());
        QList<int> rows{0, n / 2, n - 1};
        int late = -1, absent = -1;
        for (int r = 0; r < n && (late < 0 || absent < 0); ++r) {
            const QJsonObject o = reply[r].toObject();
            if (late < 0 && text(o, DailyValues::replyField(Cell::Delay)) != QLatin1String("00:00:00"))
                late = r;
            if (absent < 0 && text(o, DailyValues::replyField(Cell::Total)) == QLatin1String("CODE7"))
                absent = r;
        }
        QVERIFY(late >= 0);
        QVERIFY(absent >= 0);
        rows << late << absent;
        for (int r : rows)
            compareRow(w, reply, r);
        QCOMPARE(w->cell(absent, Cell::Total), QStringLiteral("CODE7"));
        QCOMPARE(printedTotal(w, absent), QStringLiteral("غياب"));
    }

    void branchScopeGivesOnlyItsEmployees()
    {
        TDailyBase* w = openForDemoMonth(QStringLiteral("TDaily"));
        QVERIFY(w);
        w->rb2->click();
        QVERIFY(w->cbb2->isEnabled());
        QCOMPARE(w->cbb2->count(), 3);
        const int at = w->cbb2->findText(QStringLiteral("فرع جدة"));
        QVERIFY(at >= 0);
        w->cbb2->setCurrentIndex(at);
        const QString branchId = w->lv2->topLevelItem(at)->text(0);
        QVERIFY(search(w));
        QVERIFY(w->lastRequest().endsWith(QStringLiteral("&sorttp=2&sortid=") + branchId + QStringLiteral("&lang=ar")));
        QVERIFY(w->rowCount() > 0);

        // The employees of that branch, as the service lists them.
        QSet<QString> ofBranch, all;
        for (const QJsonValue& v : fetchList(svc->baseUrl() + QStringLiteral("getFEmps.php") + db()->URICheck)) {
            const QJsonObject e = v.toObject();
            all.insert(text(e, QStringLiteral("P01")));
            if (text(e, QStringLiteral("P04")) == w->cbb2->currentText())
                ofBranch.insert(text(e, QStringLiteral("P01")));
        }
        QVERIFY(!ofBranch.isEmpty());
        QVERIFY(ofBranch.size() < all.size());
        QSet<QString> shown;
        for (int r = 0; r < w->rowCount(); ++r)
            shown.insert(w->cell(r, Cell::EmpNo));
        QCOMPARE(shown, ofBranch);
        QCOMPARE(w->rowCount(), fetchList(w->lastRequest()).size());
    }

    void absenceGivesOnlyAbsentRows()
    {
        TDailyBase* w = openForDemoMonth(QStringLiteral("TAbsence"));
        QVERIFY(w);
        QVERIFY(!Windows::byName(QStringLiteral("TDaily"))->isVisible());
        QVERIFY(search(w));
        QVERIFY(w->lastRequest().contains(QStringLiteral("reports/absenceReport.php")));
        QVERIFY2(env->messages.entries.isEmpty(), qPrintable(env->messages.texts().join('|')));
        const QJsonArray reply = fetchList(w->lastRequest());
        QVERIFY(!reply.isEmpty());
        QCOMPARE(w->rowCount(), reply.size());
        for (int r = 0; r < reply.size(); ++r) {
            QCOMPARE(text(reply[r].toObject(), DailyValues::replyField(Cell::Total)), QStringLiteral("CODE7"));
            QCOMPARE(printedTotal(w, r), QStringLiteral("غياب"));
        }
        compareRow(w, reply, 0);
        compareRow(w, reply, reply.size() - 1);

        // Exactly the absent days of the daily report for the same period.
        QString daily = w->lastRequest();
        daily.replace(QStringLiteral("reports/absenceReport.php"), QStringLiteral("reports/dailyReport.php"));
        auto key = [](const QJsonObject& o) {
            return text(o, DailyValues::replyField(Cell::EmpNo)) + QLatin1Char('@')
                + text(o, DailyValues::replyField(Cell::Date));
        };
        QSet<QString> absentInDaily, absentHere;
        for (const QJsonValue& v : fetchList(daily))
            if (text(v.toObject(), DailyValues::replyField(Cell::Total)) == QLatin1String("CODE7"))
                absentInDaily.insert(key(v.toObject()));
        for (const QJsonValue& v : reply)
            absentHere.insert(key(v.toObject()));
        QCOMPARE(absentHere.size(), reply.size());
        QCOMPARE(absentHere, absentInDaily);
    }

    void progressBarStopsWhenTheReplyArrives()
    {
        TDailyBase* w = openForDemoMonth(QStringLiteral("TDaily"));
        QVERIFY(w);
        QVERIFY(!w->V2->isVisible());
        QSignalSpy rendered(w, &TDailyBase::rendered);
        w->Btn3->click();
        QVERIFY(w->requestOutstanding());
        QVERIFY(w->V2->isVisible());
        QVERIFY(w->V2->Marquee());
        QTRY_VERIFY_WITH_TIMEOUT(!w->requestOutstanding(), kReportMs);
        QVERIFY(!w->V2->isVisible());
        QVERIFY(!w->V2->Marquee());
        QTRY_COMPARE_WITH_TIMEOUT(rendered.size(), 1, kReportMs);
        QVERIFY(w->rowCount() > 0);
        QVERIFY(!w->V2->isVisible());
    }

    void notLoginEndsTheSession()
    {
        TDailyBase* w = openForDemoMonth(QStringLiteral("TDaily"));
        QVERIFY(w);
        env->messages.clear();
        // A token the service does not know, as after the service forgot the session.
        db()->UsToken = QStringLiteral("forged");
        db()->buildURICheck();
        QVERIFY(w->Btn3->isVisible());
        w->Btn3->click();
        QVERIFY(w->lastRequest().contains(QStringLiteral("papi=forged")));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 10000);
        QVERIFY(!w->requestOutstanding());
        QVERIFY(!w->V2->isVisible());
        QVERIFY(!m()->isVisible());
        QVERIFY(us()->isVisible());
        QTest::qWait(300);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("يرجى التحقق من اسم المستخدم / كلمة المرور")});
        QCOMPARE(w->rowCount(), 0);
    }
};

QTEST_MAIN(TstReportsE2E)
#include "tst_reports_e2e.moc"
