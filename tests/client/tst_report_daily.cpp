// The daily-type report windows against a loopback service: scope lists,
// the report request on the window's own channel, the result grid, the value
// rules, preview, exports and the PDF text.
#include "support/ReportService.h"

#include "client/records/TFrmCompany.h"
#include "client/records/TSetting.h"
#include "client/reports/ReportExport.h"
#include "client/reports/TDailyBase.h"
#include "client/reports/TFrmPreview.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"
#include "client/app/TMain.h"
#include "client/widgets/TVistaProBar.h"

#include <QComboBox>
#include "client/widgets/TDateBox.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Scope lists for every test; P03 sorts the entries: the two with P03 "2" (ids 11 and 12) are the
// two branches open() waits for in lv2 and rb2 offers in cbb2, id 31 (P03 "3") is what rb3 sends
// and id 41 (P03 "4") what rb4 sends.
const char* const kScopes = R"([
 {"P00":"11","P01":"الفرع الرئيسي","P02":"Main branch","P03":"2"},
 {"P00":"12","P01":"فرع جدة","P02":"Jeddah branch","P03":"2"},
 {"P00":"21","P01":"محاسب","P02":"Accountant","P03":"1"},
 {"P00":"31","P01":"المبيعات","P02":"Sales","P03":"3"},
 {"P00":"41","P01":"الصباحية","P02":"Morning","P03":"4"},
 {"P00":"51","P01":"غريب","P02":"Odd","P03":"9"}])";

// One reply row; `over` replaces fields, a null value removes the field.
QJsonObject row(const QHash<QString, QJsonValue>& over = {})
{
    // Default row: P00 "2" with P01 2026-03-03 is a Tuesday; P03 is the status cell, here a plain
    // time printed as it came; as cellValues shows, P02 is actual, P04 additional, P05 allowed,
    // P07 delay, P09 working hours, P14 to P17 the four punch times, P19 the number, P20 and P21
    // the names and P22 a vacation name.
    QJsonObject o{{"P00", "2"},        {"P01", "2026-03-03"}, {"P02", "07:50:00"}, {"P03", "08:00:00"},
                  {"P04", "00:20:00"}, {"P05", "00:15:00"},   {"P06", "00:00:00"}, {"P07", "00:10:00"},
                  {"P08", "00:00:00"}, {"P09", "08:00:00"},   {"P10", "00:00:00"}, {"P11", "00:00:00"},
                  {"P12", "00:00:00"}, {"P13", "00:00:00"},   {"P14", "16:20:00"}, {"P15", "13:00:00"},
                  {"P16", "12:00:00"}, {"P17", "00:00:00"},   {"P18", "Engineer"}, {"P19", "1001"},
                  {"P20", "محمد عبدالله"}, {"P21", "Mohammed Abdullah"}, {"P22", ""}};
    // A null override removes the field, which lets missingFieldKeepsEarlierRows send a row
    // without P10; any other value replaces or adds the field.
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it.value().isNull())
            o.remove(it.key());
        else
            o.insert(it.key(), it.value());
    }
    return o;
}

// Serialises rows as the compact JSON array served as the report body.
QByteArray json(const QJsonArray& a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }

// Starts the program, feeds `input` on standard input and closes it so the program sees its end,
// then returns what it printed, read as UTF-8; the wait is at most 60 seconds and whatever output
// came by then is returned.
QString run(const QString& program, const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
    p.start(program, args);
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstReportDaily : public QObject, public ReportService {
    Q_OBJECT

    TDaily* window() { return Windows::get<TDaily>(); }

    // Shows the window (scope lists arrive) in the given language.
    TDailyBase* open(bool arabic, TDailyBase* w = nullptr)
    {
        // The language is set before showing, so the window's first texts and the lang parameter
        // follow it.
        Language::setArabic(arabic);
        if (!w)
            w = window();
        w->resize(1280, 820);
        w->show();
        // Waits up to five seconds for the two branches of kScopes; the wait's result is not
        // checked, the comparisons that follow catch a timeout.
        QTest::qWaitFor([w] { return w->lv2->topLevelItemCount() == 2; }, 5000);
        return w;
    }

    // Searches and waits for the rendering.
    bool search(TDailyBase* w)
    {
        // The spy is made before the click so a rendering during Btn3Click still counts; true when
        // rendered comes within five seconds.
        QSignalSpy spy(w, &TDailyBase::rendered);
        w->Btn3Click();
        return spy.wait(5000);
    }

private slots:
    // init() starts the loopback service with the scope reply before each test and cleanup() stops
    // it, so no reply or request carries over; a failed start fails the test about to run.
    void init() { QVERIFY(start({{"getAllData.php", kScopes}})); }
    void cleanup() { stop(); }

    void membersSendTheirOwnRequests_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("title");
        // Each member window has its own report endpoint and title while sharing the TDailyBase
        // search, rendering and exports.
        QTest::newRow("daily") << "TDaily" << "reports/dailyReport.php" << "daily / Report";
        QTest::newRow("delay") << "TDelayCheckout" << "reports/delayCheckoutReport.php" << "Delay - Early exit / Report";
        QTest::newRow("absence") << "TAbsence" << "reports/absenceReport.php" << "Absence / Report";
        QTest::newRow("incomplete") << "TNotComplite" << "reports/notcompliteReport.php" << "Not Complete / Report";
    }
    void membersSendTheirOwnRequests()
    {
        QFETCH(QString, cls);
        QFETCH(QString, endpoint);
        QFETCH(QString, title);
        // The windows are found by class name and must all be TDailyBase.
        auto* w = qobject_cast<TDailyBase*>(Windows::byName(cls));
        QVERIFY(w);
        open(false, w);
        // The two branches in lv2, one entry each in lv3, lv6 and lv4.
        QCOMPARE(w->lv2->topLevelItemCount(), 2);
        QCOMPARE(w->lv3->topLevelItemCount(), 1);
        QCOMPARE(w->lv6->topLevelItemCount(), 1);
        QCOMPARE(w->lv4->topLevelItemCount(), 1);
        QCOMPARE(w->lbl36->text(), title);
        w->edt9->setDate(QDate(2026, 3, 1));
        w->edt1->setDate(QDate(2026, 3, 31));
        QVERIFY(search(w));
        const auto reqs = reportRequests();
        QCOMPARE(reqs.size(), 1);
        // The full query in order: the session (db, user, papi, dev), the ISO period, sorttp=1
        // with sortid=0 for the default scope, and lang=en for the English window.
        QCOMPARE(QString::fromLatin1(reqs[0].target),
                 QStringLiteral("/api/ATT_API/") + endpoint
                     + "?db=acme&user=7&papi=tok&dev=comp&from=2026-03-01&to=2026-03-31&sorttp=1&sortid=0&lang=en");
        QCOMPARE(reqs[0].method, QByteArray("GET"));
    }

    void emptyReplyRendersTitleAndHeaders()
    {
        TDailyBase* w = open(true);
        // "[]" is a valid empty reply: it renders without rows instead of raising an error.
        reportBody = "[]";
        QVERIFY(search(w));
        QCOMPARE(w->rowCount(), 0);
        const auto doc = w->lastDocument();
        // Even without rows there is one page, carrying the title, the company and the column
        // headers.
        QCOMPARE(doc->pageCount(), 1);
        QCOMPARE(item(w, "Title")->text, QStringLiteral("تقرير / يومي"));
        QCOMPARE(item(w, "Comp")->text, QStringLiteral("شركة النور للتجارة"));
        QCOMPARE(item(w, "A")->text, QStringLiteral("رقم الموظف"));
        QCOMPARE(item(w, "D")->text, QStringLiteral("الفترة الاولى"));
        // The header cell's fill is the colour that setting() gives for that name.
        QCOMPARE(doc->styles[item(w, "A")->style].fill, setting("الحقول الاساسية"));
        // No "as" (employee number) cell exists without rows.
        QVERIFY(!item(w, "as"));
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // Both dates default to today, and the scope part names the default choice.
        QCOMPARE(item(w, "Head")->text,
                 QStringLiteral("البحث بالفترة من : %1 الى : %1 - الجميع").arg(today));
        // The embedded preview shows the document just rendered.
        QCOMPARE(w->frxprvw1->document(), doc);

        bool asked = false;
        // The file dialog is replaced so none opens; `asked` records whether any export got as far
        // as choosing a file.
        ReportExport::chooseSaveFile = [&](QWidget*, const QString&, const QString&) {
            asked = true;
            return QString();
        };
        // The PDF, spreadsheet and document exports each refuse an empty report with the no-data
        // message before asking for a file.
        for (auto click : {&TDailyBase::sBitBtn2Click, &TDailyBase::btnBtnbtn17Click, &TDailyBase::sBitBtn1Click}) {
            // Cleared each time so each export's own refusal is the one compared.
            env->messages.clear();
            (w->*click)();
            QCOMPARE(env->messages.last(), QStringLiteral("لا يوجد بيانات لتصديرها"));
        }
        QVERIFY(!asked);
    }

    void vacationText_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("other"); // the same row in the other language
        // The expected texts wrap the vacation name with DailyValues::isolated(), as the printed
        // texts do.
        const QString name = DailyValues::isolated(QStringLiteral("Annual leave"));
        // English puts the word before the name in parentheses, Arabic the name in parentheses
        // before the word.
        QTest::newRow("English") << false << QStringLiteral("Vacation(%1)").arg(name)
                                 << QStringLiteral("(%1)أجازة").arg(name);
        QTest::newRow("Arabic") << true << QStringLiteral("(%1)أجازة").arg(name)
                                << QStringLiteral("Vacation(%1)").arg(name);
    }
    void vacationText()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, printed);
        QFETCH(QString, other);
        TDailyBase* w = open(arabic);
        // CODE4 with a vacation name in P22 prints the vacation text.
        reportBody = json({row({{"P03", "CODE4"}, {"P22", "Annual leave"}})});
        QVERIFY(search(w));
        const rpt::Item* ls = item(w, "ls");
        QCOMPARE(ls->text, printed);
        // The vacation colour comes from the same setting in either language.
        QCOMPARE(fontColour(w, ls), setting("مجاز"));
        // Rendering never writes into the grid: it keeps the code, and every
        // rendering takes the words and the colour from it again.
        QCOMPARE(w->cell(0, DailyValues::Total), QStringLiteral("CODE4"));
        w->render();
        QCOMPARE(item(w, "ls")->text, printed);
        QCOMPARE(fontColour(w, item(w, "ls")), setting("مجاز"));
        // Changing only the language and rendering again gives the other language's text from the
        // same stored code.
        Language::setArabic(!arabic);
        w->render();
        QCOMPARE(item(w, "ls")->text, other);
        QCOMPARE(fontColour(w, item(w, "ls")), setting("مجاز"));
        // Restores the language for the next data row.
        Language::setArabic(arabic);
    }

    // A language switch while the window shows a report renders the same rows
    // again with the other language's template, texts and status words,
    // without asking the service again.
    void languageSwitchRendersTheRowsAgain()
    {
        TDailyBase* w = open(true);
        reportBody = json({row({{"P03", "CODE7"}})});
        QVERIFY(search(w));
        QCOMPARE(item(w, "A")->text, QStringLiteral("رقم الموظف"));
        QCOMPARE(item(w, "ls")->text, QStringLiteral("غياب"));
        QSignalSpy rendered(w, &TDailyBase::rendered);
        // switchTo renders at once: exactly one rendered signal is counted before the next line,
        // with no wait.
        Language::switchTo(false);
        QCOMPARE(rendered.size(), 1);
        QCOMPARE(w->rowCount(), 1);
        QCOMPARE(item(w, "Title")->text, QStringLiteral("daily / Report"));
        QCOMPARE(item(w, "Comp")->text, QStringLiteral("Al Noor Trading Co."));
        QCOMPARE(item(w, "A")->text, QStringLiteral("EMP NO."));
        QVERIFY2(item(w, "Head")->text.startsWith(QStringLiteral("Search period Of : ")), qPrintable(item(w, "Head")->text));
        QCOMPARE(item(w, "ls")->text, QStringLiteral("Absent"));
        QCOMPARE(fontColour(w, item(w, "ls")), setting("غياب"));
        // Still the one request of the search: the rows were not fetched again.
        QCOMPARE(reportRequests().size(), 1);
        Language::switchTo(true);
    }

    void weekendIsBlackAfterAColouredRow()
    {
        TDailyBase* w = open(false);
        // Three rows: absent, weekend and a plain time, in that order.
        reportBody = json({row({{"P03", "CODE7"}}), row({{"P03", "CODE5"}}), row()});
        QVERIFY(search(w));
        QCOMPARE(item(w, "ls", 0)->text, QStringLiteral("Absent"));
        QCOMPARE(fontColour(w, item(w, "ls", 0)), setting("غياب"));
        QCOMPARE(item(w, "ls", 1)->text, QStringLiteral("Weekend"));
        // The weekend word is black right after the coloured absent row, so no colour carries over
        // between rows.
        QCOMPARE(fontColour(w, item(w, "ls", 1)), QColor(Qt::black));
        QCOMPARE(item(w, "ls", 2)->text, QStringLiteral("08:00:00")); // a time prints as it came
    }

    void cellValues_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("printed");
        // P00 "2" prints as Tuesday in either language; the numbering starts with 0 on Sunday, as
        // the screenshots' (day + 6) % 7 also assumes.
        QTest::newRow("day ar") << true << "ns" << "الثلاثاء";
        QTest::newRow("day en") << false << "ns" << "Tuesday";
        QTest::newRow("name ar") << true << "bs" << "محمد عبدالله";
        QTest::newRow("name en") << false << "bs" << "Mohammed Abdullah";
        QTest::newRow("number") << false << "as" << "1001";
        // The date prints in the reply's ISO form.
        QTest::newRow("date") << false << "os" << "2026-03-03";
        // ds1 comes from P17 and stays "00:00:00", unlike gs and is, which print nothing at zero.
        QTest::newRow("first attendance kept at zero") << false << "ds1" << "00:00:00";
        QTest::newRow("first leave") << false << "ds2" << "12:00:00";
        QTest::newRow("second attendance") << false << "es1" << "13:00:00";
        QTest::newRow("second leave") << false << "es2" << "16:20:00";
        QTest::newRow("working hours") << false << "fs" << "08:00:00";
        QTest::newRow("early entry empty at zero") << false << "gs" << "";
        QTest::newRow("delay") << false << "hs" << "00:10:00";
        QTest::newRow("early exit empty at zero") << false << "is" << "";
        QTest::newRow("allowed") << false << "js" << "00:15:00";
        QTest::newRow("additional") << false << "ks" << "00:20:00";
        QTest::newRow("actual") << false << "ms" << "07:50:00";
    }
    void cellValues()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, cell);
        QFETCH(QString, printed);
        TDailyBase* w = open(arabic);
        reportBody = json({row()});
        QVERIFY(search(w));
        // Cell names are ASCII, so toLatin1 loses nothing.
        QCOMPARE(item(w, cell.toLatin1().constData())->text, printed);
    }

    void delayAndAdditionalColours()
    {
        TDailyBase* w = open(false);
        // The delay colour set on TSetting applies even when the delay cell prints nothing.
        Windows::get<TSetting>()->sclr4->setColour(QColor(0x12, 0x34, 0x56)); // delay
        // A zero P07 makes the hs (delay) cell empty.
        reportBody = json({row({{"P07", "00:00:00"}})});
        QVERIFY(search(w));
        QCOMPARE(item(w, "hs")->text, QString());
        QCOMPARE(fontColour(w, item(w, "hs")), QColor(0x12, 0x34, 0x56));
        QCOMPARE(fontColour(w, item(w, "ks")), setting("اضافي"));
        // Row cells such as "as" have a white fill, unlike the headers' setting colour.
        QCOMPARE(w->lastDocument()->styles[item(w, "as")->style].fill, QColor(Qt::white));
    }

    void missingFieldKeepsEarlierRows()
    {
        TDailyBase* w = open(false);
        // Rows 0 and 1 are complete, row 2 lacks P10, row 3 would be complete again.
        reportBody = json({row(), row({{"P19", "1002"}}), row({{"P10", QJsonValue()}}), row()});
        QVERIFY(search(w));
        // Reading stops at row 2: the two earlier rows stay and the fourth is never reached.
        QCOMPARE(w->rowCount(), 2);
        QVERIFY(env->messages.last().startsWith(QStringLiteral("Something went wrong ")));
        QVERIFY(env->messages.last().contains(QStringLiteral("P10")));
        // Row 1 shows its own number, the override 1002.
        QCOMPARE(item(w, "as", 1)->text, QStringLiteral("1002"));
        QVERIFY(!item(w, "as", 2));
    }

    void notJsonShowsTheParserMessage()
    {
        TDailyBase* w = open(true);
        // An HTML body, which is not JSON.
        reportBody = "<html>gateway</html>";
        QVERIFY(search(w));
        QCOMPARE(w->rowCount(), 0);
        QVERIFY(env->messages.last().startsWith(QStringLiteral("حدث خطأ ما ")));
        // The message is longer than its prefix: the parser's own explanation follows it.
        QVERIFY(env->messages.last().size() > QStringLiteral("حدث خطأ ما ").size());
    }

    // An HTTP error status, with or without a body, is said in words and never
    // reaches the reply reader; the message never names the session token.
    void httpErrorNeverReachesTheReader_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("shown");
        // Two valid rows as a 500 body, which must still not be shown.
        const QByteArray rows = json({row(), row()});
        QTest::newRow("502 empty") << 502 << QByteArray() << false << "The service answered with an error (HTTP 502)";
        QTest::newRow("500 with rows") << 500 << rows << false << "The service answered with an error (HTTP 500)";
        // A refusal word under an error status is reported by the status alone.
        QTest::newRow("404 word") << 404 << QByteArray("error_endpoint") << true << "ردت الخدمة بخطأ (HTTP 404)";
    }
    void httpErrorNeverReachesTheReader()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, arabic);
        QFETCH(QString, shown);
        TDailyBase* w = open(arabic);
        reportBody = json({row()});
        // A first search with one row, so the test can see the error remove it.
        QVERIFY(search(w));
        QCOMPARE(w->rowCount(), 1);
        // From here the service keeps serving the scope lists, answers any report path with the
        // row's status and body, and everything else with "[]".
        http->respond = [status, body](const HttpRequest& r) {
            HttpResponse resp;
            if (r.target.contains("getAllData.php"))
                resp.body = kScopes;
            else if (r.target.contains("/reports/")) {
                resp.status = status;
                resp.body = body;
            } else
                resp.body = "[]";
            return resp;
        };
        // Cleared so exactly one message can be compared.
        env->messages.clear();
        QVERIFY(search(w));
        QCOMPARE(w->rowCount(), 0);
        // One message, the status text; nothing from the body shows.
        QCOMPARE(env->messages.texts(), QStringList{shown});
        QVERIFY(!item(w, "as"));
        // The preview still shows the latest document, the one without rows.
        QCOMPARE(w->frxprvw1->document(), w->lastDocument());
    }

    // Each refusal word of the report endpoints has its own message in the
    // current language; none is read as rows, and the old rows go.
    void reportWordsHaveTheirOwnMessages_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("shown");
        QTest::newRow("period en") << "error_period" << false << "The period starts after it ends; please correct the dates";
        QTest::newRow("period ar") << "error_period" << true << "تاريخ بداية الفترة بعد تاريخ نهايتها، يرجى تصحيح الفترة";
        QTest::newRow("long en") << "error_period_long" << false
                                 << "The period is longer than the limit of 93 days; please choose a shorter period";
        QTest::newRow("long ar") << "error_period_long" << true
                                 << "الفترة أطول من الحد المسموح به (93 يوما)، يرجى اختيار فترة أقصر";
        QTest::newRow("date en") << "error_date" << false << "A date of the period is not a valid date";
        QTest::newRow("date ar") << "error_date" << true << "تاريخ الفترة غير صحيح";
        QTest::newRow("scope en") << "error_scope" << false
                                  << "The chosen branch, section or work group does not exist; please choose again";
        QTest::newRow("scope ar") << "error_scope" << true
                                  << "الفرع او القسم او مجموعة العمل المختارة غير موجودة، يرجى الاختيار مرة اخرى";
        QTest::newRow("employee en") << "error_employee" << false << "The chosen employee does not exist";
        QTest::newRow("employee ar") << "error_employee" << true << "الموظف المختار غير موجود";
        QTest::newRow("storage en") << "error_server" << false
                                    << "The service could not store the data and nothing was changed; please try again";
        // An unknown word is shown in parentheses inside the general message.
        QTest::newRow("unknown en") << "error_other" << false << "The service rejected the data (error_other)";
    }
    void reportWordsHaveTheirOwnMessages()
    {
        QFETCH(QString, word);
        QFETCH(bool, arabic);
        QFETCH(QString, shown);
        TDailyBase* w = open(arabic);
        // A first report with one row, so the test sees the refusal clear it.
        reportBody = json({row()});
        QVERIFY(search(w));
        // The bare word is the whole reply body.
        reportBody = word.toUtf8();
        env->messages.clear();
        QVERIFY(search(w));
        QCOMPARE(env->messages.texts(), QStringList{shown});
        QCOMPARE(w->rowCount(), 0);
        QVERIFY(!item(w, "as"));
        QCOMPARE(w->frxprvw1->document(), w->lastDocument());
    }

    // A first day after the last day is caught before anything is sent.
    void firstDayAfterLastDayIsNotSent_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("shown");
        QTest::newRow("en") << false << "The period starts after it ends; please correct the dates";
        QTest::newRow("ar") << true << "تاريخ بداية الفترة بعد تاريخ نهايتها، يرجى تصحيح الفترة";
    }
    void firstDayAfterLastDayIsNotSent()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, shown);
        TDailyBase* w = open(arabic);
        // 2 March to 1 March: the first day lies after the last.
        w->edt9->setDate(QDate(2026, 3, 2));
        w->edt1->setDate(QDate(2026, 3, 1));
        env->messages.clear();
        w->Btn3Click();
        QCOMPARE(env->messages.texts(), QStringList{shown});
        // Nothing is pending and nothing was sent: the period is checked before any request.
        QVERIFY(!w->requestOutstanding());
        QCOMPARE(reportRequests().size(), 0);
        // One day is a period.
        w->edt1->setDate(QDate(2026, 3, 2));
        QVERIFY(search(w));
        // The same day at both ends goes out as both from and to.
        QVERIFY(reportRequests().last().target.contains("&from=2026-03-02&to=2026-03-02&"));
    }

    // Whatever the locale, the date boxes show Latin digits and the request
    // carries ISO dates built from their values.
    void datesOnTheWireComeFromTheValue_data()
    {
        QTest::addColumn<QLocale>("locale");
        // Two Arabic locales and the system locale.
        QTest::newRow("Saudi Arabia") << QLocale(QLocale::Arabic, QLocale::SaudiArabia);
        QTest::newRow("Egypt") << QLocale(QLocale::Arabic, QLocale::Egypt);
        QTest::newRow("system") << QLocale::system();
    }
    void datesOnTheWireComeFromTheValue()
    {
        QFETCH(QLocale, locale);
        TDailyBase* w = open(true);
        // The locale is set on the shown window itself.
        w->setLocale(locale);
        w->edt9->setDate(QDate(2026, 11, 1));
        w->edt1->setDate(QDate(2026, 11, 30));
        // The box shows Latin digits as dd/MM/yyyy whatever the locale.
        QCOMPARE(w->edt9->text(), QStringLiteral("01/11/2026"));
        QVERIFY(search(w));
        QVERIFY2(reportRequests().last().target.contains("&from=2026-11-01&to=2026-11-30&"),
                 reportRequests().last().target.constData());
        // The heading uses the same display form as the box.
        QVERIFY(item(w, "Head")->text.contains(QStringLiteral("01/11/2026")));
        // A date typed whole is the one sent.
        w->edt9->setFocus();
        w->edt9->selectAll();
        // The typed text replaces the selected date as a whole; the request then starts on 15
        // November.
        QTest::keyClicks(w->edt9, QStringLiteral("15/11/2026"));
        QVERIFY(search(w));
        QVERIFY(reportRequests().last().target.contains("&from=2026-11-15&to=2026-11-30&"));
    }

    void notLoginEndsTheSession()
    {
        TDailyBase* w = open(true);
        // The main window is shown with the report in it, so the test can see both hide.
        Windows::main()->show();
        Windows::main()->showReport(w);
        // not_login as the report reply ends the session.
        reportBody = "not_login";
        // Btn3Click directly, since no rendering is expected.
        w->Btn3Click();
        // The hiding follows the reply, so QTRY polls for it.
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(env->messages.last(), QStringLiteral("يرجى التحقق من اسم المستخدم / كلمة المرور"));
        QVERIFY(!Windows::main()->isVisible());
        QVERIFY(Windows::loginUS()->isVisible());
        QVERIFY(!w->V2->isVisible());
    }

    void allAfterBranchSendsAll()
    {
        TDailyBase* w = open(true);
        // rb2 enables cbb2 and fills it with the two branches.
        w->rb2->click();
        QVERIFY(w->cbb2->isEnabled());
        QCOMPARE(w->cbb2->count(), 2);
        QCOMPARE(w->cbb2->itemText(1), QStringLiteral("فرع جدة"));
        // No value chosen: a message, and nothing is sent.
        w->Btn3Click();
        // An enabled scope with nothing chosen gives a message and sends nothing.
        QCOMPARE(env->messages.last(), QStringLiteral("يرجى اختيار شيء ما للبحث عنه"));
        QCOMPARE(reportRequests().size(), 0);

        // Index 1 is the Jeddah branch, id 12.
        w->cbb2->setCurrentIndex(1);
        QVERIFY(search(w));
        QVERIFY(reportRequests().last().target.endsWith("&sorttp=2&sortid=12&lang=ar"));
        // The heading ends with the scope word and the chosen branch name.
        QVERIFY(item(w, "Head")->text.endsWith(QStringLiteral(" - الفرع - فرع جدة")));

        // Back to the default scope: the box is disabled and the request carries 1 and 0 again.
        w->rb1->click();
        QVERIFY(!w->cbb2->isEnabled());
        QCOMPARE(w->cbb2->count(), 2); // the items stay
        QVERIFY(search(w));
        QVERIFY(reportRequests().last().target.endsWith("&sorttp=1&sortid=0&lang=ar"));

        // The rb3 and rb4 lists hold one entry each, so index 0 picks id 31 and then 41.
        w->rb3->click();
        w->cbb2->setCurrentIndex(0);
        QVERIFY(search(w));
        QVERIFY(reportRequests().last().target.endsWith("&sorttp=3&sortid=31&lang=ar"));
        w->rb4->click();
        w->cbb2->setCurrentIndex(0);
        QVERIFY(search(w));
        QVERIFY(reportRequests().last().target.endsWith("&sorttp=4&sortid=41&lang=ar"));
    }

    void ownChannelAndProgressBar()
    {
        TDailyBase* w = open(false);
        // A 400 ms delay keeps the report request pending long enough to check the state during
        // it.
        reportDelay = 400;
        reportBody = json({row()});
        QSignalSpy rendered(w, &TDailyBase::rendered);
        w->Btn3Click();
        QVERIFY(w->V2->isVisible());
        QVERIFY(w->V2->Marquee());
        // requestOutstanding() is true between sending and rendering.
        QVERIFY(w->requestOutstanding());
        // The main channel works meanwhile, untouched by the report request.
        bool handled = false;
        // A handler for the GET_PING tag on loginDB; the ping goes over the main channel and must
        // be handled while the report is still pending.
        Windows::loginDB()->on(QStringLiteral("GET_PING"), w, [&](const QString&) { handled = true; });
        Windows::loginDB()->GetData(QStringLiteral("getPing.php"), QStringLiteral("GET_PING"));
        QTRY_VERIFY(handled);
        // The ping was answered before the delayed report rendered.
        QCOMPARE(rendered.size(), 0);
        // Then the report renders and the busy state ends.
        QVERIFY(rendered.wait(5000));
        QVERIFY(!w->V2->isVisible());
        QVERIFY(!w->V2->Marquee());
        QCOMPARE(w->rowCount(), 1);
    }

    void secondShowingResetsDatesAndGrid()
    {
        TDailyBase* w = open(false);
        // The Jeddah branch and a 2020 first date are set before hiding.
        w->rb2->click();
        w->cbb2->setCurrentIndex(1);
        reportBody = json({row()});
        w->edt9->setDate(QDate(2020, 1, 1));
        QVERIFY(search(w));
        // btn11Click hides the window.
        w->btn11Click();
        QVERIFY(!w->isVisible());
        w->show();
        // Showing again clears the rows and sets the first date back to today, but keeps the scope
        // choice and its list.
        QCOMPARE(w->rowCount(), 0);
        QCOMPARE(w->edt9->date(), QDate::currentDate());
        QVERIFY(w->rb2->isChecked());
        QCOMPARE(w->cbb2->count(), 2);
    }

    // After another report was shown, the reopened window shows, keeps and
    // exports the same thing: nothing, until the next search.
    void previewGridAndExportAgreeAfterReopening()
    {
        TMain* m = Windows::main();
        m->show();
        Language::setArabic(false);
        // openReport places TDaily in the main window.
        QVERIFY(m->openReport(QStringLiteral("TDaily")));
        TDailyBase* w = window();
        // Waits for the scope lists, as open() does.
        QTRY_COMPARE(w->lv2->topLevelItemCount(), 2);
        reportBody = json({row(), row()});
        QVERIFY(search(w));
        QCOMPARE(w->frxprvw1->document()->pageCount(), 1);
        // Opening another report and then TDaily again must empty TDaily's grid, preview and last
        // document together.
        QVERIFY(m->openReport(QStringLiteral("TAbsence")));
        QVERIFY(m->openReport(QStringLiteral("TDaily")));
        QCOMPARE(w->rowCount(), 0);
        QVERIFY(!w->frxprvw1->document());
        QVERIFY(!w->lastDocument());
        bool asked = false;
        ReportExport::chooseSaveFile = [&](QWidget*, const QString&, const QString&) {
            asked = true;
            return QString();
        };
        env->messages.clear();
        // The PDF export refuses with the no-data message instead of exporting the earlier rows.
        w->sBitBtn2Click();
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("There is no data to export")});
        QVERIFY(!asked);
        // The next search fills all three again.
        QVERIFY(search(w));
        QCOMPARE(w->rowCount(), 2);
        QCOMPARE(w->frxprvw1->document(), w->lastDocument());
        QVERIFY(item(w, "as", 1));
        w->sBitBtn2Click();
        // With rows again the export gets as far as choosing a file.
        QVERIFY(asked);
    }

    void reportStepEmbedsTheWindow_data()
    {
        QTest::addColumn<QString>("cls");
        QTest::newRow("daily") << "TDaily";
        QTest::newRow("delay") << "TDelayCheckout";
        QTest::newRow("absence") << "TAbsence";
        QTest::newRow("incomplete") << "TNotComplite";
    }
    void reportStepEmbedsTheWindow()
    {
        QFETCH(QString, cls);
        TMain* m = Windows::main();
        m->show();
        // TDaily is opened first, so each other report opened after it replaces it.
        QVERIFY(m->openReport(QStringLiteral("TDaily")));
        QVERIFY(m->openReport(cls));
        QWidget* w = Windows::byName(cls);
        QCOMPARE(m->currentReport(), w);
        QVERIFY(w->isVisible());
        // The report sits inside the main window's pnl3.
        QCOMPARE(w->parentWidget(), m->pnl3);
        if (cls != QLatin1String("TDaily"))
            QVERIFY(!window()->isVisible());
        // Switching the language re-texts the embedded window at once.
        Language::switchTo(false);
        // The search button gets its English text right after the switch, and the layout turns
        // left to right.
        QCOMPARE(qobject_cast<TDailyBase*>(w)->Btn3->text(), QStringLiteral("Search"));
        QCOMPARE(w->layoutDirection(), Qt::LeftToRight);
    }

    void previewWindowShowsTheLastRendering()
    {
        TDailyBase* w = open(false);
        reportBody = json({row(), row()});
        QVERIFY(search(w));
        // btnBtnbtn15Click opens the preview window on the last rendered document.
        w->btnBtnbtn15Click();
        TFrmPreview* p = Windows::get<TFrmPreview>();
        QVERIFY(p->isVisible());
        QCOMPARE(p->document(), w->lastDocument());
        // Modal for the whole application and maximised, with English buttons and title since the
        // window is in English.
        QCOMPARE(p->windowModality(), Qt::ApplicationModal);
        QVERIFY(p->windowState() & Qt::WindowMaximized);
        QCOMPARE(p->btnPrint->text(), QStringLiteral("Print"));
        QCOMPARE(p->btnClose->text(), QStringLiteral("Close"));
        QCOMPARE(p->windowTitle(), QStringLiteral("Preview and print"));
        // Closing hides the preview window.
        p->btnCloseClick();
        QVERIFY(!p->isVisible());
    }

    void previewBarsFollowTheLanguage_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("Arabic") << true;
        QTest::newRow("English") << false;
    }
    void previewBarsFollowTheLanguage()
    {
        QFETCH(bool, arabic);
        TDailyBase* w = open(arabic);
        reportBody = json({row(), row()});
        QVERIFY(search(w));
        w->btnBtnbtn15Click();
        TFrmPreview* p = Windows::get<TFrmPreview>();
        // applyLanguage sets the preview's bars for the current language before the positions are
        // read.
        p->applyLanguage();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        // x() is a widget's left edge in the coordinates of the top window.
        auto x = [](QWidget* top, QWidget* child) { return child->mapTo(top, QPoint(0, 0)).x(); };
        // In Arabic the first page action stands at the right, the last at the left; English the other way.
        for (QWidget* top : {static_cast<QWidget*>(w), static_cast<QWidget*>(p)}) {
            QWidget* first = top->findChild<QWidget*>(QStringLiteral("previewFirst"));
            QWidget* last = top->findChild<QWidget*>(QStringLiteral("previewLast"));
            QWidget* zoom = top->findChild<QWidget*>(QStringLiteral("previewZoomIn"));
            QVERIFY(first && last && zoom);
            // In Arabic the first-page action is right of the last-page action and of zoom in; in
            // English left of both.
            QCOMPARE(x(top, first) > x(top, last), arabic);
            QCOMPARE(x(top, first) > x(top, zoom), arabic);
        }
        // The preview window's top bar: Close at the start edge, Print at the end.
        QCOMPARE(x(p, p->btnClose) > x(p, p->btnPrint), arabic);
        p->btnCloseClick();
    }

    void searchSitsByItsCriteria_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("Arabic") << true;
        QTest::newRow("English") << false;
    }
    void searchSitsByItsCriteria()
    {
        QFETCH(bool, arabic);
        TDailyBase* w = open(arabic);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // left and right are edges in window coordinates; right adds the width.
        auto left = [w](QWidget* c) { return c->mapTo(w, QPoint(0, 0)).x(); };
        auto right = [&](QWidget* c) { return left(c) + c->width(); };
        // The search button is next to the period and scope rows, not at the far edge of the window.
        const int gap = arabic ? qMin(left(w->edt1), left(w->cbb2)) - right(w->Btn3)
                               : left(w->Btn3) - qMax(right(w->edt1), right(w->cbb2));
        // The gap must be at least 0 and under 80 pixels.
        QVERIFY2(gap >= 0 && gap < 80, qPrintable(QString::number(gap)));
        // In the scope row each round indicator is clearly nearer its own caption than the next radio's.
        const int own = w->rb1->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w->rb1);
        QRadioButton* rb[4] = {w->rb1, w->rb2, w->rb3, w->rb4};
        for (int i = 0; i < 3; ++i) {
            // The space between neighbouring radios, measured in reading direction, must be at
            // least twice that, so each caption clearly belongs to its own radio.
            const int apart = arabic ? left(rb[i]) - right(rb[i + 1]) : left(rb[i + 1]) - right(rb[i]);
            QVERIFY2(apart >= 2 * own, qPrintable(QStringLiteral("%1 vs %2").arg(apart).arg(own)));
        }
    }

    void officeExports_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("Arabic") << true;
        QTest::newRow("English") << false;
    }
    void officeExports()
    {
        QFETCH(bool, arabic);
        TDailyBase* w = open(arabic);
        // An absent row and a plain row give the exports something to write.
        reportBody = json({row({{"P03", "CODE7"}}), row()});
        QVERIFY(search(w));
        QTemporaryDir dir;
        QString suggested, filter, opened;
        // The file dialog is replaced: it records the suggested name and filter and answers "out",
        // with no suffix.
        ReportExport::chooseSaveFile = [&](QWidget*, const QString& s, const QString& f) {
            suggested = s;
            filter = f;
            return dir.filePath(QStringLiteral("out"));
        };
        // openFile is replaced so no program opens; it records the path.
        ReportExport::openFile = [&](const QString& path) { opened = path; };
        w->btnBtnbtn17Click();
        // The export added .xlsx to the chosen name and wrote a non-empty file.
        QCOMPARE(opened, dir.filePath(QStringLiteral("out.xlsx")));
        QVERIFY(QFileInfo(opened).size() > 0);
        QVERIFY2(QFileInfo(suggested).fileName().startsWith(QLatin1String("daily_")), qPrintable(suggested));
        QVERIFY(suggested.endsWith(QLatin1String(".xlsx")));
        QVERIFY(filter.contains(QLatin1String("(*.xlsx)")));
        // The document export uses the same dialog and gets .docx.
        w->sBitBtn1Click();
        QCOMPARE(opened, dir.filePath(QStringLiteral("out.docx")));
        QVERIFY(filter.contains(QLatin1String("(*.docx)")));

        // A folder that does not exist: a message in the interface language, no file.
        ReportExport::chooseSaveFile = [&](QWidget*, const QString&, const QString&) {
            // A path inside a folder that does not exist.
            return dir.filePath(QStringLiteral("missing/out.xlsx"));
        };
        opened.clear();
        env->messages.clear();
        w->btnBtnbtn17Click();
        // Nothing opens, a message in the current language explains, and no file appears.
        QVERIFY(opened.isEmpty());
        QVERIFY(env->messages.last().contains(arabic ? QStringLiteral("تعذر حفظ الملف")
                                                     : QStringLiteral("could not be written")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/out.xlsx"))));
    }

    void arabicPdfKeepsItsText()
    {
        // The check runs pdftotext and pdffonts; the test is skipped when pdftotext is missing.
        if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext")))
            QSKIP("poppler-utils not installed");
        TDailyBase* w = open(true);
        const QStringList names = {QStringLiteral("محمد عبدالله"), QStringLiteral("فاطمة الزهراء"),
                                   QStringLiteral("خالد السالم"), QStringLiteral("نورة القحطاني")};
        // Five status cells cycle: a plain time, a vacation, a weekend, an absence and CODE1.
        const char* const codes[] = {"08:00:00", "CODE4", "CODE5", "CODE7", "CODE1"};
        QJsonArray rows;
        // 200 rows: names cycle by 4, P00 by 7 so all seven day names appear, codes by 5, and
        // numbers run from 5000 to 5199.
        for (int i = 0; i < 200; ++i)
            rows.append(row({{"P20", names[i % 4]},
                             {"P00", QString::number(i % 7)},
                             {"P03", QString::fromLatin1(codes[i % 5])},
                             {"P22", QStringLiteral("سنوية")},
                             {"P19", QString::number(5000 + i)}}));
        reportBody = json(rows);
        QVERIFY(search(w));
        QCOMPARE(w->rowCount(), 200);
        QTemporaryDir dir;
        QString opened;
        ReportExport::chooseSaveFile = [&](QWidget*, const QString&, const QString&) { return dir.filePath(QStringLiteral("daily")); };
        ReportExport::openFile = [&](const QString& path) { opened = path; };
        w->sBitBtn2Click();
        // The PDF export added .pdf to the chosen name.
        QCOMPARE(opened, dir.filePath(QStringLiteral("daily.pdf")));

        const QString fonts = run(QStringLiteral("/usr/bin/pdffonts"), {opened});
        // pdffonts prints two heading lines, then one line per font.
        const QStringList fontRows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fontRows.isEmpty());
        // Each font line must contain " yes " in one of pdffonts' columns.
        for (const QString& f : fontRows)
            QVERIFY2(f.contains(QLatin1String(" yes ")), qPrintable(f));

        // With "-" as output, pdftotext writes the text to standard output.
        const QString raw = run(QStringLiteral("/usr/bin/pdftotext"), {opened, QStringLiteral("-")});
        const QString text = run(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             // NFKC turns Arabic presentation forms back into letters; the
             // directional marks the extractor adds around runs are dropped.
             QStringLiteral("import sys,re,unicodedata;t=unicodedata.normalize('NFKC',sys.stdin.read());"
                            "sys.stdout.write(re.sub('[\\u200e\\u200f\\u202a-\\u202e\\u2066-\\u2069]','',t))")},
            raw.toUtf8());
        // The four names, the seven day names, the status and vacation words, the title words, the
        // company and 5199, the last row's number, which shows the final row reached the file.
        QStringList expected = names;
        expected << QStringLiteral("الاحد") << QStringLiteral("الاثنين") << QStringLiteral("الثلاثاء")
                 << QStringLiteral("الاربعاء") << QStringLiteral("الخميس") << QStringLiteral("الجمعة")
                 << QStringLiteral("السبت") << QStringLiteral("عطلة") << QStringLiteral("اسبوعية") << QStringLiteral("غياب")
                 << QStringLiteral("غير مكتملة") << QStringLiteral("سنوية") << QStringLiteral("أجازة")
                 << QStringLiteral("تقرير") << QStringLiteral("يومي") << QStringLiteral("شركة النور للتجارة")
                 << QStringLiteral("5199");
        for (const QString& s : expected)
            QVERIFY2(text.contains(s), qPrintable(s));
    }

    // Pictures of the window and the preview window for a visual check, made
    // only when ATT_SCREENS names a folder.
    void screenshots_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("ar") << true;
        QTest::newRow("en") << false;
    }
    void screenshots()
    {
        // Without ATT_SCREENS the test is skipped, so normal runs write no pictures.
        const QString folder = qEnvironmentVariable("ATT_SCREENS");
        if (folder.isEmpty())
            QSKIP("set ATT_SCREENS to a folder to write the pictures");
        QFETCH(bool, arabic);
        const QStringList ar = {QStringLiteral("محمد عبدالله"), QStringLiteral("فاطمة الزهراء"),
                                QStringLiteral("خالد السالم")};
        const QStringList en = {QStringLiteral("Mohammed Abdullah"), QStringLiteral("Fatima Alzahra"),
                                QStringLiteral("Khalid Alsalem")};
        QJsonArray rows;
        // Three employees over seven days, 1 to 7 March 2026.
        for (int e = 0; e < 3; ++e) {
            for (int d = 0; d < 7; ++d) {
                const int day = 1 + d;
                // (day + 6) % 7 gives 0 for 1 March, a Sunday, matching P00 "2" for Tuesday 3
                // March in row().
                QHash<QString, QJsonValue> f{{"P20", ar[e]}, {"P21", en[e]}, {"P19", QString::number(1001 + e)},
                                             {"P00", QString::number((day + 6) % 7)},
                                             {"P01", QDate(2026, 3, day).toString("yyyy-MM-dd")},
                                             {"P17", "07:58:00"}, {"P16", "12:00:00"}, {"P15", "13:00:00"},
                                             {"P14", "17:05:00"}};
                // The sixth day, 6 March, is a weekend for every employee, with zero times.
                if (d == 5) {
                    f.insert("P03", "CODE5");
                    for (const char* k : {"P17", "P16", "P15", "P14", "P02"})
                        f.insert(k, "00:00:00");
                } else if (e == 1 && d == 2) {
                    f.insert("P03", "CODE4");
                    f.insert("P22", arabic ? "سنوية" : "Annual");
                } else if (e == 2 && d == 3) {
                    f.insert("P03", "CODE7");
                } else if (e == 0 && d == 4) {
                    f.insert("P03", "CODE1");
                    f.insert("P14", "00:00:00");
                } else if (e == 2 && d == 1) {
                    f.insert("P07", "00:25:00");
                    f.insert("P17", "08:25:00");
                }
                rows.append(row(f));
            }
        }
        reportBody = json(rows);
        TDailyBase* w = open(arabic);
        w->edt9->setDate(QDate(2026, 3, 1));
        w->edt1->setDate(QDate(2026, 3, 7));
        QVERIFY(search(w));
        // The window is resized after rendering, and its preview fitted to the width, before the
        // picture is taken.
        w->resize(1366, 720);
        w->frxprvw1->view()->fitWidth();
        const QString tag = arabic ? QStringLiteral("ar") : QStringLiteral("en");
        QVERIFY(w->grab().save(folder + QStringLiteral("/daily_window_%1.png").arg(tag)));
        // The preview window is opened, fitted to one page, pictured and closed.
        w->btnBtnbtn15Click();
        TFrmPreview* p = Windows::get<TFrmPreview>();
        p->resize(1366, 900);
        p->frxprvw1->view()->fitPage();
        QVERIFY(p->grab().save(folder + QStringLiteral("/daily_preview_%1.png").arg(tag)));
        p->close();
    }
};

// QTEST_MAIN creates the application and runs each private slot; the .moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TstReportDaily)
#include "tst_report_daily.moc"
