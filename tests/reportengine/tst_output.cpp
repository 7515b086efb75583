// Outputs of a laid-out document: the preview paints only the pages in
// view and navigates; PDF embeds its fonts and keeps its text.
#include "reportengine/Layout.h"
#include "reportengine/Output.h"
#include "reportengine/preview/Print.h"
#include "reportengine/preview/PreviewPane.h"

#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace rpt;

namespace {

// Loads the daily report template for the given language code from the source tree's client report
// templates.
Template daily(const char *lang)
{
    return Template::load(
        QStringLiteral(ATT_SOURCE_DIR "/client/reports/templates/daily_%1.json").arg(QLatin1String(lang)));
}

// Runs a program to completion and returns only its standard output; a start failure or a run past
// 60 seconds yields an empty string, so any later contains() check on the result fails.
QString run(const QString &program, const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(program, args);
    if (!input.isEmpty())
        p.write(input);
    // Closing the write channel sends end of input, which the Python filter needs before it stops
    // reading standard input.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TstOutput : public QObject {
    Q_OBJECT
private slots:
    void previewPaintsOnlyPagesInView()
    {
        Template t = daily("en");
        // Lays out 16000 rows whose every cell reads as its name followed by the row number, so
        // the document runs to many hundreds of pages.
        auto doc = std::make_shared<Document>(layoutReport(t, 16000, [](const QString &n, int r, CellValue &v) {
            v.text = n + QString::number(r);
            return true;
        }));
        QVERIFY(doc->pageCount() > 900);
        PreviewPane pane;
        pane.resize(900, 700);
        pane.show();
        PreviewView *view = pane.view();
        view->setDocument(doc);
        // grab() forces a synchronous paint, which updates lastPaintedRange() as a pair of first
        // and last zero-based page indices.
        view->grab();
        QCOMPARE(view->lastPaintedRange().first, 0);
        QVERIFY(view->lastPaintedRange().second <= 2);
        // The page label is one-based, so page index 0 shows as "1 / N".
        QCOMPARE(pane.pageText(), QStringLiteral("1 / %1").arg(doc->pageCount()));

        view->nextPage();
        QCOMPARE(view->currentPage(), 1);
        view->lastPage();
        QCOMPARE(view->currentPage(), doc->pageCount() - 1);
        view->grab();
        QCOMPARE(view->lastPaintedRange().second, doc->pageCount() - 1);
        // Near the end only the last few pages may be painted, not every page before them.
        QVERIFY(view->lastPaintedRange().first >= doc->pageCount() - 3);

        view->firstPage();
        // Each PageDown advances one whole page, so two presses from the first page land on index
        // 2.
        QTest::keyClick(view, Qt::Key_PageDown);
        QTest::keyClick(view, Qt::Key_PageDown);
        QCOMPARE(view->currentPage(), 2);
        QTest::keyClick(view, Qt::Key_PageUp);
        QCOMPARE(view->currentPage(), 1);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view->currentPage(), doc->pageCount() - 1);
        QCOMPARE(pane.pageText(), QStringLiteral("%1 / %1").arg(doc->pageCount()));
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view->currentPage(), 0);

        // A Down arrow scrolls within the page rather than jumping a page, so only the scroll bar
        // value is expected to grow.
        const int before = view->verticalScrollBar()->value();
        QTest::keyClick(view, Qt::Key_Down);
        QVERIFY(view->verticalScrollBar()->value() > before);

        view->fitPage();
        // The landscape page is 210 mm tall; mm times dpi over 25.4 gives pixels, scaled by zoom.
        // At 96 dpi and zoom 1 that is about 794 px.
        const double pageHeight = 210.0 * view->logicalDpiY() / 25.4 * view->zoom();
        QVERIFY(pageHeight <= view->viewport()->height());
        view->fitWidth();
        // The page is 297 mm wide; fitWidth must fit the viewport and leave less than 40 px
        // unused.
        const double pageWidth = 297.0 * view->logicalDpiX() / 25.4 * view->zoom();
        QVERIFY(pageWidth <= view->viewport()->width());
        QVERIFY(pageWidth > view->viewport()->width() - 40);
        const double z = view->zoom();
        // Zooming in switches the mode to Custom, and one Minus must undo one Plus exactly.
        QTest::keyClick(view, Qt::Key_Plus);
        QVERIFY(view->zoom() > z);
        QCOMPARE(view->zoomMode(), PreviewView::ZoomMode::Custom);
        QTest::keyClick(view, Qt::Key_Minus);
        QVERIFY(qAbs(view->zoom() - z) < 1e-9);
    }

    void pdfKeepsTextAndEmbedsFonts()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext")) || !QFile::exists(QStringLiteral("/usr/bin/pdffonts")))
            QSKIP("poppler-utils not installed");
        Template t = daily("ar");
        // The Arabic title holds a slash, and the company name stays Latin, so the PDF needs both
        // scripts.
        t.object("Title")->text = QStringLiteral("تقرير / يومي");
        t.object("Comp")->text = QStringLiteral("Acme Trading");
        const QStringList names = {QStringLiteral("محمد عبدالله"), QStringLiteral("سارة خالد")};
        // Forty rows: "bs" alternates the two names by row parity, "as" gives zero-padded codes
        // (row 39 becomes "E0039"), and every other cell holds a fixed time.
        const Document doc = layoutReport(t, 40, [&](const QString &n, int r, CellValue &v) {
            if (n == QLatin1String("bs"))
                v.text = names[r % 2];
            else if (n == QLatin1String("as"))
                v.text = QStringLiteral("E%1").arg(r, 4, 10, QLatin1Char('0'));
            else
                v.text = QStringLiteral("08:30:00");
            return true;
        });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        int last = 0;
        QString error;
        // The progress callback records the last done count and returns true only while total
        // matches the page count, so the final count must equal the page count.
        QVERIFY2(exportPdf(doc, path, PdfOptions(), [&](int done, int total) {
                     last = done;
                     return total == doc.pageCount();
                 }, &error), qPrintable(error));
        QCOMPARE(last, doc.pageCount());

        const QString fonts = run(QStringLiteral("/usr/bin/pdffonts"), {path});
        // mid(2) drops the two header lines of the pdffonts table. Every font row must contain "
        // yes " and must not be Type 3.
        const QStringList rows = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(!rows.isEmpty());
        for (const QString &row : rows)
            QVERIFY2(row.contains(QLatin1String(" yes ")) && !row.contains(QLatin1String("Type 3")), qPrintable(row));
        QVERIFY(fonts.contains(QLatin1String("LiberationSans")));
        QVERIFY(fonts.contains(QLatin1String("Arabic")));

        const QString raw = run(QStringLiteral("/usr/bin/pdftotext"), {path, QStringLiteral("-")});
        // NFKC normalisation folds Arabic presentation forms that pdftotext may emit back to base
        // letters before the substring checks.
        const QString text = run(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-c"),
                                  QStringLiteral("import sys,unicodedata;sys.stdout.write(unicodedata.normalize('NFKC',sys.stdin.read()))")},
                                 raw.toUtf8());
        for (const QString &s : names + QStringList{QStringLiteral("تقرير"), QStringLiteral("Acme Trading"),
                                                   QStringLiteral("E0039"), QStringLiteral("08:30:00")})
            QVERIFY2(text.contains(s), qPrintable(s));
        // The page footer may come out with single or doubled spaces around the slash.
        QVERIFY(text.contains(QStringLiteral("1  /  %1").arg(doc.pageCount()))
                || text.contains(QStringLiteral("1 / %1").arg(doc.pageCount())));
        const QString info = run(QStringLiteral("/usr/bin/pdfinfo"), {path});
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(doc.pageCount()))));
        // Landscape A4 in points is 841.89 by 595.276, which the tool may also print as 842 by
        // 595.
        QVERIFY(info.contains(QLatin1String("841.89 x 595.276")) || info.contains(QLatin1String("842 x 595")));
    }

    void printingHonoursThePageRange_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pages");
        // A from value of 0 sets no range, so all four pages print. Pages 4 to 9 of a four-page
        // document print only page 4.
        QTest::newRow("all") << 0 << 0 << 4;
        QTest::newRow("two to three") << 2 << 3 << 2;
        QTest::newRow("beyond the end") << 4 << 9 << 1;
    }
    void printingHonoursThePageRange()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/pdfinfo")))
            QSKIP("poppler-utils not installed");
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pages);
        Template t = daily("en");
        // This row count is chosen to fill exactly four pages, which the next line checks.
        const Document doc = layoutReport(t, 12 + 16 * 3, ValueCallback());
        QCOMPARE(doc.pageCount(), 4);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
        // Only a positive from value switches the printer to a page range.
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        QVERIFY(printDocument(doc, printer));
        const QString info = run(QStringLiteral("/usr/bin/pdfinfo"), {printer.outputFileName()});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+(841.89|842) x 595"))), qPrintable(info));
    }

    void pdfToUnwritablePathFails()
    {
        Template t = daily("en");
        const Document doc = layoutReport(t, 1, ValueCallback());
        QString error;
        // The target directory does not exist, so the export must fail and report a non-empty
        // error message, even with no progress callback.
        QVERIFY(!exportPdf(doc, QStringLiteral("/nonexistent-dir/x.pdf"), PdfOptions(), Progress(), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TstOutput)
#include "tst_output.moc"
