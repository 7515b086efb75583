// Daily report of 1,000 employees over 31 days (31,000 rows): layout time,
// time until the first page shows in the preview, PDF export time, file size
// and peak memory. Run: build/bench/bench_report [rows] [ar|en] [keep.pdf]
#include "reportengine/Layout.h"
#include "reportengine/Output.h"
#include "reportengine/PreviewPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

using namespace rpt;

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

struct Row {
    QString cells[23];
};

QVector<Row> makeRows(int count)
{
    static const char *first[] = {"محمد", "أحمد", "سارة", "خالد", "فاطمة", "عمر", "ليلى", "يوسف"};
    static const char *last[] = {"عبدالله", "السالم", "الحربي", "القحطاني", "العتيبي"};
    QVector<Row> rows(count);
    for (int i = 0; i < count; ++i) {
        const int emp = i / 31, day = i % 31;
        Row &r = rows[i];
        r.cells[0] = QStringLiteral("07:45:00");
        r.cells[1] = day % 7 == 5 ? QStringLiteral("CODE5") : QStringLiteral("08:00:00");
        r.cells[2] = emp % 3 ? QStringLiteral("00:00:00") : QStringLiteral("00:30:00");
        r.cells[3] = QStringLiteral("00:15:00");
        r.cells[4] = QStringLiteral("00:00:00");
        r.cells[5] = emp % 4 ? QStringLiteral("00:00:00") : QStringLiteral("00:12:00");
        r.cells[6] = QStringLiteral("00:05:00");
        r.cells[7] = QStringLiteral("08:00:00");
        for (int c = 8; c < 16; ++c)
            r.cells[c] = c % 2 ? QStringLiteral("08:02:00") : QStringLiteral("16:01:00");
        r.cells[16] = QDate(2026, 1, 1 + day).toString(QStringLiteral("yyyy-MM-dd"));
        r.cells[17] = QString::number((day + 4) % 7);
        r.cells[18] = QString();
        r.cells[19] = QStringLiteral("Engineer");
        r.cells[20] = QString::number(1000 + emp);
        r.cells[21] = QString::fromUtf8(first[emp % 8]) + QLatin1Char(' ') + QString::fromUtf8(last[emp % 5]);
        r.cells[22] = QStringLiteral("Employee %1").arg(emp);
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int count = argc > 1 ? atoi(argv[1]) : 31000;
    const bool arabic = !(argc > 2 && QByteArray(argv[2]) == "en");
    const QVector<Row> rows = makeRows(count);
    // The templates are read from the source tree next to this file.
    const QString sourceDir = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/..");
    Template t = Template::load(sourceDir + QStringLiteral("/client/reports/templates/daily_%1.json")
                                                .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en")));
    if (t.isEmpty()) {
        std::fprintf(stderr, "template not found\n");
        return 1;
    }
    static const char *daysAr[] = {"الاحد", "الاثنين", "الثلاثاء", "الاربعاء", "الخميس", "الجمعة", "السبت"};
    QVector<QString> days;
    for (const char *d : daysAr)
        days << QString::fromUtf8(d);
    const QString none = QStringLiteral("00:00:00");
    // A value handler of the daily report's shape: a lookup per variable.
    const ValueCallback value = [&](const QString &name, int rec, ReportObject &cur, QString &v) {
        const Row &r = rows[rec < 0 ? 0 : rec];
        static const QHash<QString, int> index = {{"os", 16}, {"bs", 21}, {"as", 20}, {"ds1", 15}, {"ds2", 14},
                                                 {"es1", 13}, {"es2", 12}, {"fs", 7}, {"gs", 6}, {"hs", 5},
                                                 {"is", 4}, {"js", 3}, {"ks", 2}, {"ls", 1}, {"ms", 0}};
        if (name == QLatin1String("ns")) {
            v = days.value(r.cells[17].toInt());
            return true;
        }
        const int i = index.value(name, -1);
        if (i < 0)
            return false;
        v = r.cells[i];
        if (i <= 6 && i != 1 && v == none)
            v.clear();
        if (name == QLatin1String("ls")) {
            cur.font.color = Qt::black;
            if (v.contains(QLatin1String("CODE5")))
                v = QStringLiteral("عطلة اسبوعية");
        }
        return true;
    };

    QElapsedTimer clock;
    clock.start();
    const double cpuStart = cpuSeconds();
    auto doc = std::make_shared<Document>(layoutReport(t, rows.size(), value));
    const qint64 layoutMs = clock.elapsed();

    PreviewPane pane;
    pane.resize(1280, 800);
    pane.show();
    pane.setDocument(doc);
    pane.view()->grab();
    const qint64 firstPageMs = clock.elapsed();
    const double firstPageCpu = cpuSeconds() - cpuStart;
    const long afterPreviewKb = peakKb();

    QTemporaryDir dir;
    const QString path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("daily.pdf"));
    QElapsedTimer pdfClock;
    pdfClock.start();
    const double pdfCpuStart = cpuSeconds();
    QString error;
    if (!exportPdf(*doc, path, PdfOptions(), Progress(), &error)) {
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 pdfMs = pdfClock.elapsed();
    const double pdfCpu = cpuSeconds() - pdfCpuStart;
    const double pagesPerSecond = doc->pageCount() * 1000.0 / qMax<qint64>(1, pdfMs);

    std::printf("rows                  %d (%s)\n", count, arabic ? "Arabic" : "English");
    std::printf("pages                 %d\n", doc->pageCount());
    std::printf("layout                %lld ms\n", static_cast<long long>(layoutMs));
    std::printf("first page in preview %lld ms wall, %.0f ms CPU (layout included; target < 1000)\n",
                static_cast<long long>(firstPageMs), firstPageCpu * 1000);
    std::printf("PDF export            %lld ms wall, %.0f pages/s; %.0f ms CPU, %.0f pages per CPU second "
                "(target >= 200)\n",
                static_cast<long long>(pdfMs), pagesPerSecond, pdfCpu * 1000, doc->pageCount() / qMax(1e-9, pdfCpu));
    std::printf("PDF size              %.1f MB\n", QFileInfo(path).size() / 1048576.0);
    std::printf("peak memory           %.1f MB after preview, %.1f MB after PDF\n", afterPreviewKb / 1024.0,
                peakKb() / 1024.0);
    return 0;
}
