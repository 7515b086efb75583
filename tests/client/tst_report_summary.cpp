// The monthly, salary and detailed report windows against a loopback
// service: requests they send, the salary period, value rules and colours,
// the detailed totals footer, layout facts of their templates, and the
// Excel 97-2003 export of the detailed report.
#include "support/ReportService.h"

#include "client/app/Language.h"
#include "client/app/Windows.h"
#include "client/records/TFrmCompany.h"
#include "client/records/TSetting.h"
#include "client/reports/ReportExport.h"
#include "client/reports/TSummaryReports.h"
#include "client/session/TLoginDB.h"
#include "reportengine/Layout.h"
#include "reportengine/preview/PreviewView.h"

#include <QComboBox>
#include "client/widgets/TDateBox.h"
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Scope rows served for getAllData.php, each with an id in P00, an Arabic name in P01 and an
// English name in P02; monthlyWindow waits until these have filled the scope tree before
// searching.
const char* const kScopes = R"([
 {"P00":"11","P01":"الفرع الرئيسي","P02":"Main branch","P03":"2"},
 {"P00":"31","P01":"المبيعات","P02":"Sales","P03":"3"},
 {"P00":"41","P01":"الصباحية","P02":"Morning","P03":"4"}])";

// Employee rows served for getFEmps.php; detailedWindow selects index 1, so P00 "9" becomes
// empid=9 in the request, and P01, P05 and P03 become the AB, AD and AC header texts in English.
const char* const kEmployees = R"([
 {"P00":"7","P01":"1001","P02":"محمد عبدالله","P03":"Mohammed Abdullah","P04":"الفرع الرئيسي","P05":"Main branch"},
 {"P00":"9","P01":"1002","P02":"سارة خالد","P03":"Sara Khalid","P04":"فرع جدة","P05":"Jeddah branch"}])";

// A row of `count` fields P00..; `over` replaces some.
QJsonObject fields(int count, const QHash<int, QString>& over = {})
{
    // Keys are two-digit, zero-padded and default to "v" plus the index, so fields(3, {{1, "x"}})
    // gives {"P00":"v0","P01":"x","P02":"v2"}; expected texts such as "v23" or "v8" come from
    // these defaults.
    QJsonObject o;
    for (int i = 0; i < count; ++i)
        o.insert(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), over.value(i, QStringLiteral("v%1").arg(i)));
    return o;
}

// QJsonDocument is built only from an array or an object, so arrays take their own branch and
// everything else goes through toObject; Compact keeps the reply body on one line.
QByteArray json(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

} // namespace

// Inherits the loopback service, whose reportBody sets the next report reply and whose
// reportRequests, item, fontColour, setting and env are what the tests check against.
class TstReportSummary : public QObject, public ReportService {
    Q_OBJECT

    template <class W>
    W* open(bool arabic)
    {
        // The language is set before the window is fetched and again applied after show, so a
        // window kept from an earlier test in the other language is relabelled.
        Language::setArabic(arabic);
        W* w = Windows::get<W>();
        // A fixed size keeps the rendered pages and the screenshots comparable between runs.
        w->resize(1280, 820);
        w->show();
        w->applyLanguage(); // also when the window was already shown in the other language
        return w;
    }

    bool search(ReportWindow* w, QPushButton* btn)
    {
        // The spy is attached before the click so that the rendered signal emitted while wait()
        // runs the event loop is counted; a timeout after 5 s returns false and fails the calling
        // QVERIFY.
        QSignalSpy spy(w, &ReportWindow::rendered);
        btn->click();
        return spy.wait(5000);
    }

private slots:
    // Each test function gets its own service with canned replies for the two lookup endpoints; a
    // failed start fails the test before any window opens, and cleanup stops it again.
    void init() { QVERIFY(start({{"getAllData.php", kScopes}, {"getFEmps.php", kEmployees}})); }
    void cleanup() { stop(); }

    void salaryPeriod_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The rows cover the leap-year rules: a year divisible by 4 is leap, a century is not
        // (2100) unless divisible by 400 (2000), plus months of 31 and 30 days.
        QTest::newRow("leap February") << 2024 << 2 << "2024-02-01" << "2024-02-29";
        QTest::newRow("common February") << 2023 << 2 << "2023-02-01" << "2023-02-28";
        QTest::newRow("century, not leap") << 2100 << 2 << "2100-02-01" << "2100-02-28";
        QTest::newRow("fourth century, leap") << 2000 << 2 << "2000-02-01" << "2000-02-29";
        QTest::newRow("December") << 2026 << 12 << "2026-12-01" << "2026-12-31";
        QTest::newRow("March") << 2026 << 3 << "2026-03-01" << "2026-03-31";
        QTest::newRow("April") << 2026 << 4 << "2026-04-01" << "2026-04-30";
    }
    void salaryPeriod()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QString f, t;
        // period writes the first and last day of the month, as yyyy-MM-dd, into the two out
        // parameters.
        TSellarys::period(year, month, &f, &t);
        QCOMPARE(f, from);
        QCOMPARE(t, to);
    }

    void salaryWindow()
    {
        TSellarys* w = open<TSellarys>(false);
        const int year = QDate::currentDate().year();
        // The year box holds three years, the earliest two before now, with the current year
        // selected; the month box holds 12 months with the current one selected.
        QCOMPARE(w->ED02->count(), 3);
        QCOMPARE(w->ED02->itemText(0), QString::number(year - 2));
        QCOMPARE(w->ED02->currentText(), QString::number(year));
        QCOMPARE(w->ED01->count(), 12);
        QCOMPARE(w->ED01->currentIndex(), QDate::currentDate().month() - 1);
        QCOMPARE(w->lbl36->text(), QStringLiteral("Salarys / Report"));

        // Index 1 in both boxes means February of last year, so the expected from/to are taken
        // from period(year - 1, 2) rather than written out.
        w->ED01->setCurrentIndex(1);
        w->ED02->setCurrentIndex(1);
        // P13 empty and P09/P08 "00:00:00" must show as "0" in c1, c5 and c6; P16/P17 carry the
        // Arabic and English names, and the English one is shown because the window is in English.
        QJsonObject r = fields(27, {{13, ""}, {9, "00:00:00"}, {8, "00:00:00"}, {16, "محمد"}, {17, "Mohammed"}});
        reportBody = json(QJsonArray{r});
        QVERIFY(search(w, w->Btn3));
        QString from, to;
        TSellarys::period(year - 1, 2, &from, &to);
        // On failure QVERIFY2 prints the actual request target; sorttp=1 and sortid=0 are the
        // values sent when no sort is chosen.
        QVERIFY2(reportRequests().last().target.endsWith(
                     QStringLiteral("&from=%1&to=%2&sorttp=1&sortid=0&lang=en").arg(from, to).toLatin1()),
                 reportRequests().last().target.constData());
        QCOMPARE(w->rowCount(), 1);
        QCOMPARE(item(w, "bs")->text, QStringLiteral("Mohammed"));
        QCOMPARE(item(w, "c1")->text, QStringLiteral("0"));          // empty delay count
        QCOMPARE(fontColour(w, item(w, "c1")), setting("تأخير"));
        QCOMPARE(item(w, "c5")->text, QStringLiteral("0"));          // vacations at zero
        QCOMPARE(item(w, "c6")->text, QStringLiteral("0"));
        QCOMPARE(item(w, "h4")->text, QStringLiteral("v23"));
        QCOMPARE(item(w, "f1")->text, QStringLiteral("v18"));
        QCOMPARE(item(w, "e3")->text, QStringLiteral("v0"));
        QCOMPARE(item(w, "D")->text, QStringLiteral("Times"));
        // The month part shows "02" followed by its Arabic name even in the English window.
        QVERIFY(item(w, "Head")->text.startsWith(QStringLiteral("About Month : 02 - فبراير About Year : ")));
        // The salary block: 36 mm per employee.
        QCOMPARE(item(w, "BoxA")->rect.height(), 36.0);
    }

    void monthlyWindow()
    {
        TMonthly* w = open<TMonthly>(true);
        // The scope tree fills asynchronously from the service, so QTRY_COMPARE polls until it has
        // one top-level item.
        QTRY_COMPARE(w->scope->lv2->topLevelItemCount(), 1);
        w->period->edt9->setDate(QDate(2026, 3, 1));
        w->period->edt1->setDate(QDate(2026, 3, 31));
        // Unlike the salary window, a zero P09 leaves gs empty here, while a non-zero P08 is shown
        // and coloured with the official-holiday setting.
        reportBody = json(QJsonArray{fields(18, {{9, "00:00:00"}, {8, "02:00:00"}, {16, "محمد"}, {17, "Mohammed"}})});
        QVERIFY(search(w, w->Btn3));
        QVERIFY(reportRequests().last().target.endsWith("&from=2026-03-01&to=2026-03-31&sorttp=1&sortid=0&lang=ar"));
        QCOMPARE(item(w, "bs")->text, QStringLiteral("محمد"));
        QCOMPARE(item(w, "gs")->text, QString());                 // vacations "00:00:00": empty
        QCOMPARE(item(w, "hs")->text, QStringLiteral("02:00:00"));
        QCOMPARE(fontColour(w, item(w, "hs")), setting("عطلة رسمية"));
        QCOMPARE(fontColour(w, item(w, "es2")), setting("غياب"));
        QCOMPARE(item(w, "ps")->text, QStringLiteral("v0"));
        QCOMPARE(item(w, "NS")->text, QStringLiteral("v2"));
        QCOMPARE(item(w, "A")->text, QStringLiteral("رقم الموظف"));

        // First day after the last: nothing sent.
        const int sent = reportRequests().size();
        // Start date after end date: Btn3Click is called directly instead of search() because no
        // rendering is expected; the request count stays the same and a message is recorded.
        w->period->edt9->setDate(QDate(2026, 4, 1));
        w->Btn3Click();
        QCOMPARE(reportRequests().size(), sent);
        QVERIFY(!env->messages.entries.isEmpty());
    }

    void detailedWindow()
    {
        TDetailed* w = open<TDetailed>(false);
        // The employee list comes from getFEmps.php asynchronously and holds the two rows of
        // kEmployees.
        QTRY_COMPARE(w->employee->cbb2->count(), 2);
        QCOMPARE(w->employee->cbb2->itemText(1), QStringLiteral("Sara Khalid"));
        // No employee chosen: a message, nothing sent.
        w->Btn3Click();
        QCOMPARE(env->messages.last(), QStringLiteral("Please enter a number or specify an employee to search"));
        QCOMPARE(reportRequests().size(), 0);

        w->employee->cbb2->setCurrentIndex(1);
        w->period->edt9->setDate(QDate(2026, 3, 1));
        w->period->edt1->setDate(QDate(2026, 3, 31));
        QJsonArray items;
        for (int d = 0; d < 31; ++d)
            items.append(fields(19, {{1, d == 4 ? "CODE6" : "08:00:00"}, {18, d == 4 ? "عيد" : ""}, {17, "3"}}));
        // The totals come as a one-element "total" array of 13 fields, so total(8) reads P08,
        // whose default is "v8".
        QJsonObject totals = fields(13);
        reportBody = json(QJsonObject{{"items", items}, {"total", QJsonArray{totals}}});
        QVERIFY(search(w, w->Btn3));
        QVERIFY(reportRequests().last().target.endsWith("&from=2026-03-01&to=2026-03-31&empid=9&lang=en"));
        QCOMPARE(w->rowCount(), 31);
        QCOMPARE(w->total(8), QStringLiteral("v8"));
        // The rendered document is kept so that each page can be searched for the totals footer.
        const auto doc = w->lastDocument();
        QCOMPARE(item(w, "AB")->text, QStringLiteral("1002"));
        QCOMPARE(item(w, "AC")->text, QStringLiteral("Sara Khalid"));
        QCOMPARE(item(w, "AD")->text, QStringLiteral("Jeddah branch"));
        QCOMPARE(item(w, "as")->text, QStringLiteral("Wednesday"));
        // The holiday name is wrapped in Unicode FSI (U+2068) and PDI (U+2069) so that the Arabic
        // text is isolated inside the English parentheses.
        QCOMPARE(item(w, "ls", 4)->text,
                 QStringLiteral("Holiday(") + QChar(0x2068) + QStringLiteral("عيد") + QChar(0x2069) + QLatin1Char(')'));
        QCOMPARE(fontColour(w, item(w, "ls", 4)), setting("عطلة رسمية"));
        // The totals footer once, after the last row, on the last page.
        int footers = 0, lastPage = -1;
        // Every page is scanned for the TOT09 cell; exactly one hit, on the final page, means the
        // footer is neither repeated nor printed early.
        for (int p = 0; p < doc->pageCount(); ++p)
            if (!doc->find(p, QStringLiteral("TOT09")).isEmpty()) {
                ++footers;
                lastPage = p;
            }
        QCOMPARE(footers, 1);
        QCOMPARE(lastPage, doc->pageCount() - 1);
        // TOT09 shows P08 of the totals and takes the absence colour; the 1e-6 tolerance keeps
        // floating-point rounding from failing an exact touch with the last data row.
        const rpt::Item* tot9 = doc->find(lastPage, QStringLiteral("TOT09")).first();
        QCOMPARE(tot9->text, QStringLiteral("v8"));
        QCOMPARE(doc->styles[tot9->style].font.color, setting("غياب"));
        const auto rows = doc->find(lastPage, QStringLiteral("ms"));
        if (!rows.isEmpty())
            QVERIFY(tot9->rect.top() >= rows.last()->rect.bottom() - 1e-6);

        // A reply without "total" keeps the earlier totals and says something went wrong.
        reportBody = json(QJsonObject{{"items", QJsonArray{}}});
        QVERIFY(search(w, w->Btn3));
        QCOMPARE(w->total(8), QStringLiteral("v8"));
        QVERIFY(env->messages.last().startsWith(QStringLiteral("Something went wrong")));
        // A refusal word is said in its own words, as in every report window, and no rows stay.
        reportBody = "error_employee";
        QVERIFY(search(w, w->Btn3));
        QCOMPARE(env->messages.last(), QStringLiteral("The chosen employee does not exist"));
        QCOMPARE(w->rowCount(), 0);

        // Excel: the 97-2003 workbook, not opened afterwards.
        reportBody = json(QJsonObject{{"items", items}, {"total", QJsonArray{totals}}});
        QVERIFY(search(w, w->Btn3));
        QTemporaryDir dir;
        QString filter, opened;
        // The save dialog is replaced so the test records the offered filter and redirects the
        // file into the temporary folder under its suggested name; openFile records the path
        // instead of launching anything.
        ReportExport::chooseSaveFile = [&](QWidget*, const QString& suggested, const QString& f) {
            filter = f;
            return dir.filePath(QFileInfo(suggested).fileName());
        };
        ReportExport::openFile = [&](const QString& path) { opened = path; };
        w->btnBtnbtn17Click();
        QVERIFY(filter.contains(QLatin1String("(*.xls)")));
        QVERIFY(opened.isEmpty());
        const QStringList files = QDir(dir.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // The suggested name is built from the employee number and both period dates.
        QVERIFY2(files[0].startsWith(QLatin1String("detailed_1002_2026-03-01_2026-03-31")), qPrintable(files[0]));
        QVERIFY(files[0].endsWith(QLatin1String(".xls")));
        w->sBitBtn1Click(); // Word is opened
        QVERIFY(opened.endsWith(QLatin1String(".docx")));
    }

    // Pictures of the three windows with a rendering, in both languages, made
    // only when ATT_SCREENS names a folder.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ATT_SCREENS");
        if (folder.isEmpty())
            QSKIP("set ATT_SCREENS to a folder to write the pictures");
        // Each pass renders the three windows in one language and then exports from them with the
        // same two buttons used in detailedWindow.
        for (bool arabic : {true, false}) {
            const QString lang = arabic ? QStringLiteral("ar") : QStringLiteral("en");
            QJsonArray monthly;
            // Thirty monthly rows: every fourth one (i % 4 == 0) has 16 hours of vacation,
            // employee numbers run from 1001, and P11 cycles through 0, 1 and 2.
            for (int i = 0; i < 30; ++i)
                monthly.append(fields(18, {{0, "160:00:00"}, {1, "168:00:00"}, {2, "158:30:00"}, {3, "02:00:00"},
                                           {9, i % 4 ? "00:00:00" : "16:00:00"}, {8, "08:00:00"},
                                           {14, arabic ? "محاسب" : "Accountant"}, {15, QString::number(1001 + i)},
                                           {16, "محمد عبدالله"}, {17, "Mohammed Abdullah"}, {11, QString::number(i % 3)}}));
            reportBody = json(monthly);
            TMonthly* m = open<TMonthly>(arabic);
            QVERIFY(search(m, m->Btn3));
            QVERIFY(m->grab().save(folder + "/monthly_" + lang + ".png"));
            QJsonArray salary;
            for (int i = 0; i < 8; ++i)
                salary.append(fields(27, {{15, QString::number(1001 + i)}, {16, "محمد عبدالله"}, {17, "Mohammed Abdullah"},
                                          {18, "5000.000"}, {23, "5120.500"}, {13, ""}}));
            reportBody = json(salary);
            TSellarys* s = open<TSellarys>(arabic);
            QVERIFY(search(s, s->Btn3));
            QVERIFY(s->grab().save(folder + "/salary_" + lang + ".png"));
            TDetailed* d = open<TDetailed>(arabic);
            QTRY_COMPARE(d->employee->cbb2->count(), 2);
            d->employee->cbb2->setCurrentIndex(0);
            QJsonArray items;
            // Rows whose index leaves remainder 5 when divided by 7 (5, 12, 19, 26) get CODE5; row
            // 9 gets CODE6 with a holiday name, and P16 holds that day's date as dd/MM/yyyy.
            for (int i = 0; i < 31; ++i)
                items.append(fields(19, {{1, i % 7 == 5 ? "CODE5" : i == 9 ? "CODE6" : "08:00:00"},
                                         {18, i == 9 ? "عيد الفطر" : ""}, {17, QString::number(i % 7)},
                                         {16, QDate(2026, 3, 1 + i).toString("dd/MM/yyyy")}}));
            reportBody = json(QJsonObject{{"items", items}, {"total", QJsonArray{fields(13)}}});
            QVERIFY(search(d, d->Btn3));
            QVERIFY(d->grab().save(folder + "/detailed_" + lang + ".png"));
            // The second picture is taken on the last page, where the totals footer is printed.
            d->frxprvw1->view()->lastPage();
            QVERIFY(d->grab().save(folder + "/detailed_last_" + lang + ".png"));
            // The exported files, for reading back.
            ReportExport::chooseSaveFile = [&](QWidget*, const QString& suggested, const QString&) {
                return folder + "/" + lang + "_" + QFileInfo(suggested).fileName();
            };
            ReportExport::openFile = [](const QString&) {};
            d->btnBtnbtn17Click();
            d->sBitBtn1Click();
            s->btnBtnbtn17Click();
            m->sBitBtn1Click();
        }
    }

    // Page counts of the three templates for 0, 1 and 1,000 rows.
    void layoutFacts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("monthly") << "monthly";
        QTest::newRow("salary") << "salary";
        QTest::newRow("detailed") << "detailed";
    }
    void layoutFacts()
    {
        QFETCH(QString, name);
        for (bool arabic : {true, false}) {
            // Both language versions of each shipped template must exist, and only the Arabic one
            // is right-to-left.
            const rpt::Template& t = ReportWindow::shippedTemplate(name, arabic);
            QVERIFY(!t.isEmpty());
            QCOMPARE(t.rtl, arabic);
            // Each cell gets its field name followed by the row number, and returning true accepts
            // every value.
            const auto value = [](const QString& n, int r, rpt::CellValue& v) {
                v.text = n + QString::number(r);
                return true;
            };
            const rpt::Document none = rpt::layoutReport(t, 0, value);
            const rpt::Document one = rpt::layoutReport(t, 1, value);
            const rpt::Document many = rpt::layoutReport(t, 1000, value);
            QCOMPARE(none.pageCount(), 1);
            QCOMPARE(one.pageCount(), 1);
            const rpt::Band* data = t.band(rpt::BandKind::MasterData);
            const rpt::Band* header = t.band(rpt::BandKind::PageHeader);
            const rpt::Band* title = t.band(rpt::BandKind::ReportTitle);
            const rpt::Band* footer = t.band(rpt::BandKind::PageFooter);
            const rpt::Band* summary = t.band(rpt::BandKind::Summary);
            // The room for data is the printable height minus page header and footer; the first
            // page also loses the title, and 1e-6 keeps an exact fit from being lost to rounding.
            const double room = t.page.printableHeight() - header->height - footer->height;
            const int perPage = int((room + 1e-6) / data->height);
            const int firstPage = int((room - title->height + 1e-6) / data->height);
            // Example: room 250, data band 10, title 20 give perPage 25 and firstPage 23, so pages
            // = 1 + ceil(977 / 25) = 41.
            int pages = 1 + (1000 - firstPage + perPage - 1) / perPage;
            if (summary) { // the totals footer goes after the last row, on a new page when it does not fit
                // Continuing the example, onLast = 1000 - 23 - 39 * 25 = 2 rows, leaving 230 free
                // for the summary band before an extra page is needed.
                const int onLast = 1000 - firstPage - (pages - 2) * perPage;
                if ((room - onLast * data->height) + 1e-6 < summary->height)
                    ++pages;
            }
            QCOMPARE(many.pageCount(), pages);
            // Item "A" is a column header, so finding it once on every page shows the page header
            // repeats.
            for (int p = 0; p < many.pageCount(); ++p)
                QCOMPARE(many.find(p, QStringLiteral("A")).size(), 1); // header on every page
        }
        // The 36 mm data band of the Arabic salary template is the same height salaryWindow checks
        // on BoxA.
        if (name == QLatin1String("salary"))
            QCOMPARE(ReportWindow::shippedTemplate(name, true).band(rpt::BandKind::MasterData)->height, 36.0);
    }
};

// QTEST_MAIN builds the application object and runs the slots in order; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstReportSummary)
#include "tst_report_summary.moc"
