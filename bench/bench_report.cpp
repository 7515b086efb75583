// Daily report of 1,000 employees over 31 days (31,000 rows) through the
// daily report window itself: the reply is read into the result grid, laid
// out with the window's value rules and shown in its preview area, then
// written as PDF, XLSX and DOCX. Prints the reply-to-first-page time (and its
// layout part), each export's time, file size and the peak memory after it,
// and next to XLSX the time python3-openpyxl takes to write the same cells,
// merges and styles (bench/openpyxl_write.py), measured in the same run.
//
// Run: build/bench/bench_report [rows] [ar|en] [keep-folder] [compared-rows]
// (ATT_PYTHON names the Python with openpyxl; "none" skips the comparison.)
//
// The comparison with openpyxl writes the same pages with both writers. With
// [compared-rows] below [rows] it takes the pages that hold the first
// compared rows (a whole number of pages, from the same laid-out document),
// writes them with our export and with openpyxl, and prints the ratio for
// that same part; the full export's figures are printed as well.
#include "client/app/Language.h"
#include "client/reports/TDailyBase.h"
#include "reportengine/Layout.h"
#include "reportengine/Output.h"
#include "reportengine/office/OfficeExport.h"
#include "reportengine/office/PageGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double peakMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// A reply as the service sends it: one object per employee and day.
QString makeReply(int count)
{
    static const char* first[] = {"محمد", "أحمد", "سارة", "خالد", "فاطمة", "عمر", "ليلى", "يوسف"};
    static const char* last[] = {"عبدالله", "السالم", "الحربي", "القحطاني", "العتيبي"};
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        const int emp = i / 31, day = i % 31;
        const QString none = QStringLiteral("00:00:00");
        QString total = QStringLiteral("08:00:00");
        if (day % 7 == 5)
            total = QStringLiteral("CODE5");
        else if ((emp + day) % 29 == 0)
            total = QStringLiteral("CODE7");
        else if ((emp + day) % 37 == 0)
            total = QStringLiteral("CODE4");
        rows.append(QJsonObject{
            {"P00", QString::number((day + 4) % 7)},
            {"P01", QDate(2026, 1, 1 + day).toString(QStringLiteral("yyyy-MM-dd"))},
            {"P02", QStringLiteral("07:45:00")},
            {"P03", total},
            {"P04", emp % 3 ? none : QStringLiteral("00:30:00")},
            {"P05", QStringLiteral("00:15:00")},
            {"P06", none},
            {"P07", emp % 4 ? none : QStringLiteral("00:12:00")},
            {"P08", QStringLiteral("00:05:00")},
            {"P09", QStringLiteral("08:00:00")},
            {"P10", none}, {"P11", none}, {"P12", none}, {"P13", none},
            {"P14", QStringLiteral("16:01:00")},
            {"P15", QStringLiteral("12:30:00")},
            {"P16", QStringLiteral("12:00:00")},
            {"P17", QStringLiteral("08:02:00")},
            {"P18", QStringLiteral("Engineer")},
            {"P19", QString::number(1000 + emp)},
            {"P20", QString::fromUtf8(first[emp % 8]) + QLatin1Char(' ') + QString::fromUtf8(last[emp % 5])},
            {"P21", QStringLiteral("Employee %1").arg(emp)},
            {"P22", QStringLiteral("Annual")},
        });
    }
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// The sheet the XLSX export writes, as JSON for the openpyxl comparison:
// column widths, row heights, looks, cells with their merges, page breaks.
bool dumpSheet(const rpt::Document& doc, const QString& path)
{
    rpt::PageGridder g(doc);
    QJsonArray cols, rows, cells, breaks;
    for (int c = 0; c < g.columnCount(); ++c)
        cols.append(g.columnWidths()[doc.rtl ? g.columnCount() - 1 - c : c]);
    int row0 = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const rpt::PageGrid page = g.page(p);
        for (double h : page.rowHeights)
            rows.append(h);
        for (const rpt::GridCell& c : page.cells)
            cells.append(QJsonArray{row0 + c.row, g.visualColumn(c), c.rowSpan, c.colSpan, c.look, c.text});
        row0 += page.rowHeights.size();
        if (p + 1 < doc.pageCount())
            breaks.append(row0);
    }
    QJsonArray looks;
    for (const rpt::CellLook& l : g.looks()) {
        QJsonObject o;
        if (l.text && l.style >= 0) {
            const rpt::ItemStyle& st = doc.styles[l.style];
            o["font"] = st.font.family;
            o["size"] = st.font.pixelSize * 0.75;
            o["bold"] = st.font.bold;
            o["italic"] = st.font.italic;
            o["rtl"] = st.rtl;
            o["color"] = st.font.color.name().mid(1);
            o["h"] = st.hAlign == rpt::HAlign::Left ? "left" : st.hAlign == rpt::HAlign::Right ? "right" : "center";
            o["v"] = st.vAlign == rpt::VAlign::Top ? "top" : st.vAlign == rpt::VAlign::Bottom ? "bottom" : "center";
            o["wrap"] = st.wordWrap;
        }
        if (l.fill.isValid())
            o["fill"] = l.fill.name().mid(1);
        o["frame"] = QJsonArray{l.frame.left, l.frame.top, l.frame.right, l.frame.bottom};
        o["frameColor"] = l.frame.color.name().mid(1);
        o["frameWidth"] = l.frame.width;
        looks.append(o);
    }
    QJsonObject root{{"rtl", doc.rtl}, {"cols", cols}, {"rows", rows}, {"looks", looks},
                     {"cells", cells}, {"breaks", breaks}};
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) > 0;
}

// The first `pages` pages of `doc` as a document of their own.
rpt::Document firstPages(const rpt::Document& doc, int pages)
{
    rpt::Document part;
    part.page = doc.page;
    part.rtl = doc.rtl;
    part.styles = doc.styles;
    part.objectNames = doc.objectNames;
    part.created = doc.created;
    part.pages = doc.pages.mid(0, pages);
    const rpt::Page& last = part.pages.last();
    part.items.assign(doc.items.begin(), doc.items.begin() + last.first + last.count);
    return part;
}

// How many pages it takes to hold the first `rows` report rows (one "as" item a row).
int pagesHolding(const rpt::Document& doc, int rows, int* held)
{
    *held = 0;
    int p = 0;
    while (p < doc.pageCount() && *held < rows)
        *held += doc.find(p++, QStringLiteral("as")).size();
    return p;
}

double childPeakMb()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? atoi(argv[1]) : 31000;
    const bool arabic = !(argc > 2 && QByteArray(argv[2]) == "en");
    Language::setArabic(arabic);
    const QString reply = makeReply(count);

    TDaily window;
    window.resize(1366, 768);
    window.show();
    const double beforeMb = peakMb();

    // Reply to first page: read into the grid, laid out, shown.
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = cpuSeconds();
    window.JsonInsert(reply);
    window.frxprvw1->view()->grab();
    const qint64 firstPageMs = clock.elapsed();
    const double firstPageCpu = cpuSeconds() - cpu0;
    const double afterPreviewMb = peakMb();

    // Parts: reading the JSON text alone, and the layout alone.
    clock.restart();
    const QJsonDocument parsed = QJsonDocument::fromJson(reply.toUtf8());
    const qint64 parseMs = clock.elapsed();
    qint64 layoutMs = -1;
    for (int i = 0; i < 3; ++i) { // best of three: the machine may be shared
        clock.restart();
        window.render();
        layoutMs = layoutMs < 0 ? clock.elapsed() : qMin(layoutMs, clock.elapsed());
    }
    const auto doc = window.lastDocument();

    QTemporaryDir dir;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.path();
    const QString path = folder + QStringLiteral("/daily.pdf");
    clock.restart();
    const double cpu1 = cpuSeconds();
    QString error;
    if (!rpt::exportPdf(*doc, path, rpt::PdfOptions(), rpt::Progress(), &error)) {
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 pdfMs = clock.elapsed();
    const double pdfCpu = cpuSeconds() - cpu1;
    const double afterPdfMb = peakMb();

    const QString xlsx = folder + QStringLiteral("/daily.xlsx");
    clock.restart();
    const double cpu2 = cpuSeconds();
    if (!rpt::exportXlsx(*doc, xlsx, rpt::OfficeOptions(), rpt::Progress(), &error)) {
        std::fprintf(stderr, "XLSX failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 xlsxMs = clock.elapsed();
    const double xlsxCpu = cpuSeconds() - cpu2;
    const double afterXlsxMb = peakMb();

    const QString docx = folder + QStringLiteral("/daily.docx");
    clock.restart();
    const double cpu3 = cpuSeconds();
    if (!rpt::exportDocx(*doc, docx, rpt::OfficeOptions(), rpt::Progress(), &error)) {
        std::fprintf(stderr, "DOCX failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 docxMs = clock.elapsed();
    const double docxCpu = cpuSeconds() - cpu3;
    const double afterDocxMb = peakMb();

    // The same sheet written by openpyxl, in a child process (its memory is its own).
    const int compared = argc > 4 ? qBound(1, atoi(argv[4]), window.rowCount()) : window.rowCount();
    int comparedRows = window.rowCount();
    const int comparedPages = compared < window.rowCount() ? pagesHolding(*doc, compared, &comparedRows)
                                                           : doc->pageCount();
    const rpt::Document part = comparedPages < doc->pageCount() ? firstPages(*doc, comparedPages) : rpt::Document();
    const rpt::Document& same = comparedPages < doc->pageCount() ? part : *doc;
    qint64 oursMs = xlsxMs;
    double oursCpu = xlsxCpu;
    if (&same != doc.get()) {
        clock.restart();
        const double cpu4 = cpuSeconds();
        if (!rpt::exportXlsx(same, folder + QStringLiteral("/part.xlsx"), rpt::OfficeOptions(), rpt::Progress(), &error)) {
            std::fprintf(stderr, "XLSX of the compared pages failed: %s\n", qPrintable(error));
            return 1;
        }
        oursMs = clock.elapsed();
        oursCpu = cpuSeconds() - cpu4;
    }
    QString openpyxl = QStringLiteral("skipped");
    const QString python = qEnvironmentVariable("ATT_PYTHON", QStringLiteral("/usr/bin/python3"));
    if (python != QLatin1String("none")) {
        const QString json = folder + QStringLiteral("/sheet.json");
        if (dumpSheet(same, json)) {
            QProcess p;
            p.start(python, {QStringLiteral(ATT_SOURCE_DIR "/bench/openpyxl_write.py"), json,
                             folder + QStringLiteral("/openpyxl.xlsx")});
            if (p.waitForFinished(1800000) && p.exitCode() == 0) {
                // Wall times follow the machine's load; CPU times are the fairer figure on a shared machine.
                const QStringList t = QString::fromUtf8(p.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
                const double wall = t.value(0).toDouble() * 1000, cpu = t.value(1).toDouble() * 1000;
                openpyxl = QStringLiteral("%1 ms wall, %2 ms CPU, peak memory %3 MB; ours %4 ms wall, %5 ms CPU: "
                                          "ours is %6 times faster in CPU time (%7 in wall time)")
                               .arg(qRound(wall))
                               .arg(qRound(cpu))
                               .arg(childPeakMb(), 0, 'f', 1)
                               .arg(oursMs)
                               .arg(qRound(oursCpu * 1000))
                               .arg(cpu / qMax(1.0, oursCpu * 1000), 0, 'f', 1)
                               .arg(wall / qMax<qint64>(1, oursMs), 0, 'f', 1);
            } else {
                p.kill();
                p.waitForFinished(5000);
                openpyxl = QStringLiteral("did not finish: ") + QString::fromUtf8(p.readAllStandardError()).left(200);
            }
            QFile::remove(json);
        }
    }

    std::printf("rows                   %d (%s template)\n", window.rowCount(), arabic ? "Arabic" : "English");
    std::printf("pages                  %d\n", doc->pageCount());
    std::printf("reply to first page    %lld ms wall, %.0f ms CPU (target < 1000)\n",
                static_cast<long long>(firstPageMs), firstPageCpu * 1000);
    std::printf("  of which JSON parse  %lld ms (%d objects)\n", static_cast<long long>(parseMs),
                int(parsed.array().size()));
    std::printf("  of which layout      %lld ms (best of three)\n", static_cast<long long>(layoutMs));
    std::printf("PDF export             %lld ms wall = %.0f pages/s; %.0f ms CPU = %.0f pages/CPU-s (target >= 200)\n",
                static_cast<long long>(pdfMs), doc->pageCount() * 1000.0 / qMax<qint64>(1, pdfMs), pdfCpu * 1000,
                doc->pageCount() / qMax(1e-9, pdfCpu));
    std::printf("PDF size               %.1f MB\n", QFileInfo(path).size() / 1048576.0);
    std::printf("XLSX export            %lld ms wall, %.0f ms CPU; %.1f MB\n", static_cast<long long>(xlsxMs),
                xlsxCpu * 1000, QFileInfo(xlsx).size() / 1048576.0);
    std::printf("  openpyxl, same cells %s (target >= 5)\n", qPrintable(openpyxl));
    std::printf("    compared on        %s: %d rows, %d of %d pages\n",
                comparedPages < doc->pageCount() ? "the first pages" : "the whole report", comparedRows,
                comparedPages, doc->pageCount());
    std::printf("DOCX export            %lld ms wall, %.0f ms CPU; %.1f MB\n", static_cast<long long>(docxMs),
                docxCpu * 1000, QFileInfo(docx).size() / 1048576.0);
    std::printf("peak memory            %.1f MB before the reply (the bench's own reply text included), "
                "%.1f MB after the preview, %.1f MB after the PDF, %.1f MB after the XLSX, %.1f MB after the DOCX "
                "(target < 400)\n",
                beforeMb, afterPreviewMb, afterPdfMb, afterXlsxMb, afterDocxMb);
    return 0;
}
