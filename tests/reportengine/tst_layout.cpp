// Layout facts of the banded engine: pages, bands, page numbers, mirroring,
// variables and the value callback's colours.
#include "reportengine/Layout.h"
#include "reportengine/Template.h"

#include <QtTest>

using namespace rpt;

namespace {

// A template that fails to load ends the whole run through qFatal, because none of the tests can
// work without it.
Template loadDaily(const char *lang)
{
    QString error;
    Template t = Template::load(QStringLiteral(ATT_SOURCE_DIR "/client/reports/templates/daily_%1.json")
                                    .arg(QLatin1String(lang)),
                                &error);
    if (!error.isEmpty())
        qFatal("template: %s", qPrintable(error));
    return t;
}

// Gives every variable its name and record number.
bool echo(const QString &name, int record, CellValue &value)
{
    value.text = QStringLiteral("%1:%2").arg(name).arg(record);
    return true;
}

// Each record prints one "as" item, so the count of those items is the number of rows on the page.
int rowsOn(const Document &d, int page) { return d.find(page, QStringLiteral("as")).size(); }

} // namespace

class TstLayout : public QObject {
    Q_OBJECT
private slots:
    void pagesAndRows_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("firstPageRows");
        QTest::addColumn<int>("lastPageRows");
        // Page one: 190 mm less title 32, header 20, footer 9 = 129 mm: 12 rows.
        // Later pages: 190 less 20 and 9 = 161 mm: 16 rows.
        QTest::newRow("none") << 0 << 1 << 0 << 0;
        QTest::newRow("one") << 1 << 1 << 1 << 1;
        QTest::newRow("page one full") << 12 << 1 << 12 << 12;
        // With 13 records the 13th does not fit on page one and is alone on page two.
        QTest::newRow("one more") << 13 << 2 << 12 << 1;
        // 1000 records: 12 on page one leave 988; 61 full middle pages of 16 take 976, leaving 12
        // for page 63.
        QTest::newRow("thousand") << 1000 << 63 << 12 << 1000 - 12 - 61 * 16;
    }
    void pagesAndRows()
    {
        QFETCH(int, records);
        QFETCH(int, pages);
        QFETCH(int, firstPageRows);
        QFETCH(int, lastPageRows);
        Template t = loadDaily("en");
        const Document d = layoutReport(t, records, echo);
        QCOMPARE(d.pageCount(), pages);
        QCOMPARE(rowsOn(d, 0), firstPageRows);
        QCOMPARE(rowsOn(d, pages - 1), lastPageRows);
        // Every page between the first and the last must be full, with 16 rows each.
        for (int p = 1; p < pages - 1; ++p)
            QCOMPARE(rowsOn(d, p), 16);
        // Records are printed in order, each once.
        int expect = 0;
        // Walks the pages in order; the running counter checks that no record is skipped, repeated
        // or out of place.
        for (int p = 0; p < pages; ++p)
            for (const Item *it : d.find(p, QStringLiteral("as")))
                QCOMPARE(it->text, QStringLiteral("as:%1").arg(expect++));
        QCOMPARE(expect, records);
    }

    void bandsPerPage()
    {
        Template t = loadDaily("ar");
        const Document d = layoutReport(t, 100, echo);
        QVERIFY(d.pageCount() > 2);
        const QString total = QString::number(d.pageCount());
        for (int p = 0; p < d.pageCount(); ++p) {
            // The company and heading objects appear on page one only.
            QCOMPARE(d.find(p, QStringLiteral("Comp")).size(), p == 0 ? 1 : 0);
            QCOMPARE(d.find(p, QStringLiteral("Head")).size(), p == 0 ? 1 : 0);
            // D1 appears on every page, 7 mm into the header band. That band starts at the 10 mm
            // top margin, or below the 32 mm title on page one, so D1's top is at 49 mm there and
            // 17 mm on later pages.
            const auto header = d.find(p, QStringLiteral("D1"));
            QCOMPARE(header.size(), 1);
            // The header sits at the top of the page's band area.
            QCOMPARE(header.first()->rect.top(), (p == 0 ? 10.0 + 32 : 10.0) + 7);
            const auto pageNo = d.find(p, QStringLiteral("PageNo"));
            QCOMPARE(pageNo.size(), 1);
            // The total page count is only known once layout ends, and every page, including the
            // first, must already show it.
            QCOMPARE(pageNo.first()->text, QStringLiteral("%1  /  %2").arg(p + 1).arg(total));
            // 200 mm is the 10 mm top margin plus the 190 mm band area.
            QCOMPARE(pageNo.first()->rect.bottom(), 200.0); // footer at the bottom margin
        }
    }

    // Master rows are 10 mm high. 11 rows use 110 of page one's 129 mm, so a 9 mm summary fits
    // below them. 12 rows leave 9 mm, so a 10 mm summary moves to page two. With no rows, even a
    // 20 mm summary fits.
    void summaryMovesToNewPage_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<double>("summaryHeight");
        QTest::addColumn<int>("summaryPage");
        QTest::newRow("fits below the rows") << 11 << 9.0 << 0;
        QTest::newRow("does not fit") << 12 << 10.0 << 1;
        QTest::newRow("no records") << 0 << 20.0 << 0;
    }
    void summaryMovesToNewPage()
    {
        QFETCH(int, records);
        QFETCH(double, summaryHeight);
        QFETCH(int, summaryPage);
        Template t = loadDaily("en");
        Band s;
        s.kind = BandKind::Summary;
        s.height = summaryHeight;
        ReportObject o;
        o.name = QStringLiteral("Sum");
        o.text = QStringLiteral("Total [Page#]");
        o.rect = QRectF(0, 0, 100, summaryHeight);
        s.objects << o;
        t.bands.insert(3, s);
        const Document d = layoutReport(t, records, echo);
        QCOMPARE(d.pageCount(), summaryPage + 1);
        const auto sum = d.find(summaryPage, QStringLiteral("Sum"));
        QCOMPARE(sum.size(), 1);
        // [Page#] resolves to the page where the summary lands, so it reads "Total 2" after a
        // move.
        QCOMPARE(sum.first()->text, QStringLiteral("Total %1").arg(summaryPage + 1));
        // The summary must end above the 9 mm footer, at 191 mm at most, with a tolerance for
        // rounding.
        QVERIFY(sum.first()->rect.bottom() <= 200.0 - 9 + 1e-9);
        QCOMPARE(d.find(summaryPage, QStringLiteral("A")).size(), 1); // header on its page too
    }

    void rightToLeftMirrorsEnglish()
    {
        const Template ar = loadDaily("ar"), en = loadDaily("en");
        QVERIFY(ar.rtl);
        QVERIFY(!en.rtl);
        const double width = ar.page.printableWidth();
        const QStringList cells = {"as", "bs", "ns", "os", "ds1", "ds2", "es1", "es2", "fs", "gs", "hs",
                                   "is", "js", "ks", "ls", "ms", "A", "B", "D", "D1", "E2", "M"};
        for (const QString &c : cells) {
            const ReportObject *a = ar.object(c), *e = en.object(c);
            QVERIFY2(a && e, qPrintable(c));
            QCOMPARE(a->rect.width(), e->rect.width());
            // Mirroring places an Arabic cell's right edge as far from the right margin as the
            // English cell's left edge is from the left. With a width of 277 and an English cell
            // at x 10 that is 30 wide, the Arabic cell sits at x 237.
            QVERIFY2(qAbs(a->rect.x() + a->rect.width() + e->rect.x() - width) < 1e-6, qPrintable(c));
            // In the Arabic template only the text objects are marked right to left.
            QCOMPARE(a->rtl, a->kind == ObjectKind::Text);
        }
        // Reading order: the first column is at the right edge in Arabic.
        QVERIFY(ar.object("as")->rect.x() > ar.object("ms")->rect.x());
        QVERIFY(en.object("as")->rect.x() < en.object("ms")->rect.x());
        // Title and company swap sides.
        QCOMPARE(ar.object("Comp")->rect.x(), en.object("Title")->rect.x());
        QCOMPARE(ar.object("Title")->rect.x(), en.object("Comp")->rect.x());
    }

    void variablesIgnoreCase()
    {
        Template t;
        Band b;
        b.kind = BandKind::MasterData;
        b.height = 10;
        ReportObject o;
        o.name = QStringLiteral("x");
        // Names match without regard to case: [NaMe] reaches the callback as name, while [page#],
        // [DATE] and [time] are filled by the engine and never passed to the callback.
        o.text = QStringLiteral("<[NaMe]|[page#]|[DATE] [time]|[unknown]>");
        o.rect = QRectF(0, 0, 50, 10);
        b.objects << o;
        t.bands << b;
        QStringList asked;
        LayoutOptions opt;
        opt.now = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4));
        const Document d = layoutReport(
            t, 1,
            [&](const QString &name, int, CellValue &v) {
                asked << name;
                if (name != QLatin1String("name"))
                    return false;
                v.text = QStringLiteral("N");
                return true;
            },
            opt);
        // The callback is asked only for name and unknown; unknown returns false and prints as an
        // empty string.
        QCOMPARE(asked, (QStringList{"name", "unknown"}));
        // opt.now fixes the clock, so the date prints as 07/03/2026 and the time as 09:05:04.
        QCOMPARE(d.pageText(0), QStringLiteral("<N|1|07/03/2026 09:05:04|>"));
    }

    void callbackSetsColours()
    {
        Template t = loadDaily("en");
        // A copy of the template, used to show that layoutReport leaves its template unchanged.
        const Template before = t;
        const auto value = [&](const QString &name, int record, CellValue &v) {
            v.text = name;
            if (name == QLatin1String("ls")) {
                v.color = record == 1 ? QColor(Qt::red) : QColor(Qt::black);
                v.fill = record == 2 ? QColor(Qt::yellow) : QColor(Qt::white);
            }
            return true;
        };
        const Document d = layoutReport(t, 3, value);
        // The template is left as it was: a second rendering is the same.
        QCOMPARE(t.toJson(), before.toJson());
        const Document again = layoutReport(t, 3, value);
        QCOMPARE(again.pageText(0), d.pageText(0));
        QCOMPARE(again.styles.size(), d.styles.size());
        const auto ls = d.find(0, QStringLiteral("ls"));
        QCOMPARE(ls.size(), 3);
        // Record 0 of ls gets black, record 1 red, and record 2 black on a yellow fill, each read
        // through the item's style index.
        QCOMPARE(d.styles[ls[0]->style].font.color, QColor(Qt::black));
        QCOMPARE(d.styles[ls[1]->style].font.color, QColor(Qt::red));
        QCOMPARE(d.styles[ls[2]->style].font.color, QColor(Qt::black));
        QCOMPARE(d.styles[ls[2]->style].fill, QColor(Qt::yellow));
        // Colour overrides keep the template's font for ls: 12 px and bold.
        QCOMPARE(d.styles[ls[0]->style].font.pixelSize, 12);
        QVERIFY(d.styles[ls[0]->style].font.bold);
    }

    void templateJson()
    {
        const Template en = loadDaily("en");
        QString error;
        // A template written to JSON and read back must write the same JSON again.
        const Template again = Template::fromJson(en.toJson(), &error);
        QVERIFY(error.isEmpty());
        QCOMPARE(again.toJson(), en.toJson());
        QCOMPARE(again.bands.size(), 4);
        QCOMPARE(again.band(BandKind::MasterData)->height, 10.0);

        // Three inputs must fail: truncated JSON, an unknown band kind, and a fill that is not a
        // colour. Each must give an empty template and a non-empty error.
        const QByteArray bad[] = {"[", "{\"bands\":[{\"kind\":\"Nope\"}]}",
                                  "{\"bands\":[{\"kind\":\"Summary\",\"objects\":[{\"kind\":\"text\",\"fill\":\"zz\"}]}]}"};
        for (const QByteArray &json : bad) {
            error.clear();
            QVERIFY(Template::fromJson(json, &error).isEmpty());
            QVERIFY2(!error.isEmpty(), json.constData());
        }
    }
};

QTEST_MAIN(TstLayout)
#include "tst_layout.moc"
