// Spreadsheet and word-processor exports keep the printed layout: the page
// grid, and the XLSX, DOCX and XLS files read back by independent readers
// (python3-openpyxl, python3-docx, python3-xlrd).
#include "reportengine/Layout.h"
#include "reportengine/office/OfficeExport.h"
#include "reportengine/office/PageGrid.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace rpt;

namespace {

const QColor kAbsent(0xC0, 0x10, 0x20);
const QColor kYellow(0xFF, 0xF0, 0x80);

Template daily(bool arabic)
{
    Template t = Template::load(QStringLiteral(ATT_SOURCE_DIR "/client/reports/templates/daily_%1.json")
                                    .arg(QLatin1String(arabic ? "ar" : "en")));
    t.object("Title")->text = arabic ? QStringLiteral("تقرير / يومي") : QStringLiteral("daily / Report");
    t.object("Comp")->text = arabic ? QStringLiteral("شركة النور") : QStringLiteral("Acme Trading");
    t.object("Head")->text = QStringLiteral("Search period Of : 01/03/2026 To : 31/03/2026");
    t.object("A")->text = arabic ? QStringLiteral("رقم الموظف") : QStringLiteral("EMP NO.");
    t.object("D")->text = arabic ? QStringLiteral("الفترة الاولى") : QStringLiteral("First lip");
    return t;
}

// Record r: employee number, a mixed Arabic/Latin status on every third
// row printed in the absence colour on a yellow fill.
Document report(bool arabic, int rows)
{
    const Template t = daily(arabic);
    return layoutReport(t, rows, [arabic](const QString &n, int r, CellValue &v) {
        if (n == QLatin1String("as"))
            v.text = QStringLiteral("E%1").arg(r, 4, 10, QLatin1Char('0'));
        else if (n == QLatin1String("bs"))
            v.text = arabic ? QStringLiteral("محمد عبدالله") : QStringLiteral("Mohammed Abdullah");
        else if (n == QLatin1String("ls") && r % 3 == 0) {
            v.text = QStringLiteral("Holiday(") + QChar(0x2068) + QStringLiteral("عيد") + QChar(0x2069)
                + QStringLiteral(")");
            v.color = kAbsent;
            v.fill = kYellow;
        } else
            v.text = QStringLiteral("08:00:00");
        return true;
    });
}

// ATT_KEEP_EXPORTS=1 keeps the written files for a look (their folder is printed).
void keep(QTemporaryDir &dir)
{
    if (qEnvironmentVariableIsSet("ATT_KEEP_EXPORTS")) {
        dir.setAutoRemove(false);
        qInfo("exports kept in %s", qPrintable(dir.path()));
    }
}

QJsonObject readBack(const QString &kind, const QString &path)
{
    const QString python = qEnvironmentVariable("ATT_PYTHON", QStringLiteral("python3"));
    QProcess p;
    p.start(python, {QStringLiteral(ATT_SOURCE_DIR "/tests/reportengine/support/readback.py"), kind, path});
    if (!p.waitForFinished(120000))
        return {};
    const QByteArray err = p.readAllStandardError();
    if (!err.isEmpty())
        qWarning("%s", err.constData());
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The non-empty texts of one page's text items, sorted.
QStringList pageTexts(const Document &doc, int page)
{
    QStringList out;
    for (const Item *it = doc.begin(page); it != doc.end(page); ++it)
        if (doc.styles[it->style].kind == ObjectKind::Text && !it->text.isEmpty())
            out << it->text;
    out.sort();
    return out;
}

// Texts of the read-back cells in rows [from, to), sorted.
QStringList cellTexts(const QJsonArray &cells, int from, int to)
{
    QStringList out;
    for (const QJsonValue &v : cells) {
        const QJsonObject c = v.toObject();
        const int r = c.value("row").toInt();
        if (r >= from && r < to)
            out << c.value("text").toString();
    }
    out.sort();
    return out;
}

QJsonObject cellWithText(const QJsonArray &cells, const QString &text)
{
    for (const QJsonValue &v : cells)
        if (v.toObject().value("text").toString() == text)
            return v.toObject();
    return {};
}

// Compares sorted text lists and names what differs.
#define COMPARE_TEXTS(actual, expected)                                                              \
    do {                                                                                             \
        const QStringList a_ = (actual), e_ = (expected);                                            \
        QStringList only;                                                                            \
        for (const QString &t : a_)                                                                  \
            if (a_.count(t) != e_.count(t))                                                          \
                only << QStringLiteral("[%1: %2 vs %3]").arg(t).arg(a_.count(t)).arg(e_.count(t));   \
        for (const QString &t : e_)                                                                  \
            if (!a_.contains(t))                                                                     \
                only << QStringLiteral("[%1: 0 vs %2]").arg(t).arg(e_.count(t));                     \
        QVERIFY2(a_ == e_, qPrintable(only.join(QLatin1Char(' '))));                                 \
    } while (false)

QString hex(const QColor &c) { return c.name().mid(1).toUpper(); }

bool hasMerge(const QJsonArray &merges, int r0, int r1, int c0, int c1)
{
    for (const QJsonValue &m : merges) {
        const QJsonArray a = m.toArray();
        if (a[0].toInt() == r0 && a[1].toInt() == r1 && a[2].toInt() == c0 && a[3].toInt() == c1)
            return true;
    }
    return false;
}

// The merged range the group header "D" gets in a sheet of the document.
QVector<int> groupHeaderRange(const Document &doc)
{
    PageGridder g(doc);
    const PageGrid page = g.page(0);
    const QString want = doc.find(0, QStringLiteral("D")).first()->text;
    for (const GridCell &c : page.cells)
        if (c.text == want)
            return {c.row, c.row + c.rowSpan - 1, g.visualColumn(c), g.visualColumn(c) + c.colSpan - 1};
    return {};
}

} // namespace

// One object of a hand-made template band.
ReportObject object(const QString &name, ObjectKind kind, const QString &text, const QRectF &rect)
{
    ReportObject o;
    o.name = name;
    o.kind = kind;
    o.text = text;
    o.rect = rect;
    return o;
}

// A template of one title band of the given height holding the objects.
Template titleBand(double height, const QVector<ReportObject> &objects)
{
    Template t;
    Band b;
    b.kind = BandKind::ReportTitle;
    b.height = height;
    for (const ReportObject &o : objects)
        b.objects << o;
    t.bands << b;
    return t;
}

class TstOffice : public QObject {
    Q_OBJECT
private slots:
    void gridKeepsEveryTextAndMergesGroups()
    {
        const Document doc = report(false, 40);
        PageGridder g(doc);
        // Daily columns: 16 value columns inside the printable width; the two
        // halves of the title row add their edges.
        QVERIFY(g.columnCount() >= 16);
        double width = 0;
        for (double w : g.columnWidths())
            width += w;
        // The printable width, or the template's own when its columns run a little past it.
        QVERIFY(width >= doc.page.printableWidth() - 0.05 && width < doc.page.printableWidth() + 1);
        for (int p = 0; p < doc.pageCount(); ++p) {
            const PageGrid grid = g.page(p);
            double height = 0;
            for (double h : grid.rowHeights)
                height += h;
            QVERIFY(qAbs(height - doc.page.printableHeight()) < 0.2);
            QStringList texts;
            for (const GridCell &c : grid.cells)
                if (!c.text.isEmpty())
                    texts << c.text;
            texts.sort();
            COMPARE_TEXTS(texts, pageTexts(doc, p));
        }
        // "First lip" spans the two columns of its group, one row high; the
        // footer's page number and date share their full-width box half and half.
        const PageGrid first = g.page(0);
        bool group = false;
        int pageNo = -1, date = -1;
        for (const GridCell &c : first.cells) {
            if (c.text == QLatin1String("First lip"))
                group = c.colSpan == 2 && c.rowSpan == 1;
            if (c.text.startsWith(QLatin1String("1  /  ")))
                pageNo = c.col;
            if (c.text.contains(QLatin1String(" - ")) && c.text.contains(QLatin1Char(':')))
                date = c.col;
        }
        QVERIFY(group);
        QVERIFY(date == 0);
        QVERIFY(pageNo > date);
        // The title's text sits in its rounded box: one cell, framed on all sides.
        for (const GridCell &c : first.cells) {
            if (c.text == QLatin1String("daily / Report")) {
                const Frame &f = g.looks()[c.look].frame;
                QVERIFY(f.left && f.top && f.right && f.bottom);
            }
        }
    }

    void gridOfAnEmptyPage()
    {
        Template t = daily(true);
        const Document doc = layoutReport(t, 0, ValueCallback());
        QCOMPARE(doc.pageCount(), 1);
        PageGridder g(doc);
        const PageGrid grid = g.page(0);
        QVERIFY(!grid.cells.empty());
        QVERIFY(g.visualColumn(grid.cells.front()) >= 0);
    }

    void xlsx_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("Arabic") << true;
        QTest::newRow("English") << false;
    }
    void xlsx()
    {
        QFETCH(bool, arabic);
        const Document doc = report(arabic, 60);
        QVERIFY(doc.pageCount() >= 3);
        QTemporaryDir dir;
        keep(dir);
        const QString path = dir.filePath(arabic ? QStringLiteral("daily_ar.xlsx") : QStringLiteral("daily_en.xlsx"));
        QString error;
        QVERIFY2(exportXlsx(doc, path, OfficeOptions{QStringLiteral("daily"), QStringLiteral("Attendance")}, Progress(),
                            &error),
                 qPrintable(error));
        const QJsonObject x = readBack(QStringLiteral("xlsx"), path);
        QVERIFY(!x.isEmpty());
        QCOMPARE(x.value("rtl").toBool(), arabic);
        QVERIFY(x.value("landscape").toBool());
        QCOMPARE(x.value("paper").toInt(), 9);
        // Printed a little smaller than life, so that a spreadsheet program's
        // rounding of column widths cannot push the last column onto a sheet
        // of its own (seen at 96 %, fine at 94 %).
        QVERIFY2(x.value("scale").toInt() <= 92 && x.value("scale").toInt() >= 80,
                 qPrintable(QString::number(x.value("scale").toInt())));
        // A page break after every page but the last; the first page's cells
        // hold exactly the texts the PDF prints on page one.
        const QJsonArray breaks = x.value("breaks").toArray();
        QCOMPARE(breaks.size(), doc.pageCount() - 1);
        const QJsonArray cells = x.value("cells").toArray();
        COMPARE_TEXTS(cellTexts(cells, 0, breaks[0].toInt()), pageTexts(doc, 0));
        // Page header rows are repeated on the next page as printed.
        QVERIFY(cellTexts(cells, breaks[0].toInt(), breaks[1].toInt()).contains(doc.find(1, "A").first()->text));
        const QVector<int> d = groupHeaderRange(doc);
        QVERIFY(hasMerge(x.value("merges").toArray(), d[0], d[1], d[2], d[3]));
        // The status cell: mixed text kept with its isolates, its colour and fill.
        const QString status = doc.find(0, "ls").first()->text;
        const QJsonObject c = cellWithText(cells, status);
        QVERIFY(!c.isEmpty());
        QCOMPARE(c.value("colour").toString().right(6), hex(kAbsent));
        QCOMPARE(c.value("fill").toString().right(6), hex(kYellow));
        QVERIFY(cellWithText(cells, doc.find(0, "A").first()->text).value("bold").toBool());
    }

    void docx_data() { xlsx_data(); }
    void docx()
    {
        QFETCH(bool, arabic);
        const Document doc = report(arabic, 60);
        QTemporaryDir dir;
        keep(dir);
        const QString path = dir.filePath(arabic ? QStringLiteral("daily_ar.docx") : QStringLiteral("daily_en.docx"));
        QString error;
        QVERIFY2(exportDocx(doc, path, OfficeOptions(), Progress(), &error), qPrintable(error));
        const QJsonObject x = readBack(QStringLiteral("docx"), path);
        const QJsonArray tables = x.value("tables").toArray();
        QCOMPARE(tables.size(), doc.pageCount());
        QVERIFY(x.value("landscape").toBool());
        QCOMPARE(x.value("width_mm").toInt(), 297);
        QCOMPARE(x.value("height_mm").toInt(), 210);
        const QJsonObject first = tables[0].toObject();
        QCOMPARE(first.value("rtl").toBool(), arabic);
        QVERIFY(first.value("spans").toInt() > 0);    // gridSpan
        const QJsonArray cells = first.value("cells").toArray();
        COMPARE_TEXTS(cellTexts(cells, 0, 1 << 20), pageTexts(doc, 0));
        const QJsonObject c = cellWithText(cells, doc.find(0, "ls").first()->text);
        QCOMPARE(c.value("colour").toString(), hex(kAbsent));
        QCOMPARE(c.value("fill").toString(), hex(kYellow));
        QCOMPARE(cellWithText(cells, doc.find(0, "bs").first()->text).value("rtlRun").toBool(), arabic);
    }

    void xls_data() { xlsx_data(); }
    void xls()
    {
        QFETCH(bool, arabic);
        const Document doc = report(arabic, 60);
        QTemporaryDir dir;
        keep(dir);
        const QString path = dir.filePath(arabic ? QStringLiteral("daily_ar.xls") : QStringLiteral("daily_en.xls"));
        QString error;
        QVERIFY2(exportXls(doc, path, OfficeOptions{QStringLiteral("detailed"), QStringLiteral("Attendance")},
                           Progress(), &error),
                 qPrintable(error));
        const QJsonObject x = readBack(QStringLiteral("xls"), path);
        QVERIFY(!x.isEmpty());
        QCOMPARE(x.value("rtl").toBool(), arabic);
        const QJsonArray breaks = x.value("breaks").toArray();
        QCOMPARE(breaks.size(), doc.pageCount() - 1);
        const QJsonArray cells = x.value("cells").toArray();
        COMPARE_TEXTS(cellTexts(cells, 0, breaks[0].toInt()), pageTexts(doc, 0));
        const QVector<int> d = groupHeaderRange(doc);
        QVERIFY(hasMerge(x.value("merges").toArray(), d[0], d[1], d[2], d[3]));
        const QJsonObject c = cellWithText(cells, doc.find(0, "ls").first()->text);
        QCOMPARE(c.value("colour").toString(), hex(kAbsent));
        QCOMPARE(c.value("fill").toString(), hex(kYellow));
        QVERIFY(cellWithText(cells, doc.find(0, "A").first()->text).value("bold").toBool());
    }

    void verticalMerges()
    {
        // A cell two rows high beside two cells one row high, in every format.
        Template t;
        t.rtl = true;
        Band b;
        b.kind = BandKind::MasterData;
        b.height = 20;
        auto add = [&b](const char *name, QRectF r) {
            ReportObject o;
            o.name = QLatin1String(name);
            o.text = QStringLiteral("[%1]").arg(QLatin1String(name));
            o.rect = r;
            o.frame.left = o.frame.right = o.frame.top = o.frame.bottom = true;
            b.objects << o;
        };
        add("tall", QRectF(0, 0, 40, 20));
        add("upper", QRectF(40, 0, 60, 10));
        add("lower", QRectF(40, 10, 60, 10));
        t.bands << b;
        const Document doc = layoutReport(t, 2, [](const QString &n, int r, CellValue &v) {
            v.text = n + QString::number(r);
            return true;
        });
        PageGridder g(doc);
        const PageGrid grid = g.page(0);
        int tallRow = -1, tallCol = -1;
        for (const GridCell &c : grid.cells) {
            if (c.text == QLatin1String("tall0")) {
                QCOMPARE(c.rowSpan, 2);
                tallRow = c.row;
                tallCol = g.visualColumn(c);
            }
        }
        QVERIFY(tallRow >= 0);
        QCOMPARE(tallCol, g.columnCount() - 1); // right to left: the leftmost column is the last
        QTemporaryDir dir;
        QString error;
        QVERIFY2(exportXlsx(doc, dir.filePath("v.xlsx"), OfficeOptions(), Progress(), &error), qPrintable(error));
        QVERIFY(hasMerge(readBack("xlsx", dir.filePath("v.xlsx")).value("merges").toArray(), tallRow, tallRow + 1,
                         tallCol, tallCol));
        QVERIFY2(exportXls(doc, dir.filePath("v.xls"), OfficeOptions(), Progress(), &error), qPrintable(error));
        QVERIFY(hasMerge(readBack("xls", dir.filePath("v.xls")).value("merges").toArray(), tallRow, tallRow + 1,
                         tallCol, tallCol));
        QVERIFY2(exportDocx(doc, dir.filePath("v.docx"), OfficeOptions(), Progress(), &error), qPrintable(error));
        const QJsonObject table = readBack("docx", dir.filePath("v.docx")).value("tables").toArray()[0].toObject();
        QCOMPARE(table.value("vmerges").toInt(), 2);
        QVERIFY(table.value("rtl").toBool());
    }

    void captionAcrossABoxEdgeKeepsItsOwnCell()
    {
        // A caption laid across the top edge of a framed box (the detailed
        // report's employee block) takes the free rows above the box; the
        // value inside the box shares the box's cell.
        const Template t = titleBand(
            20, {object(QStringLiteral("box"), ObjectKind::RoundRect, QString(), QRectF(0, 4, 90, 12)),
                 object(QStringLiteral("caption"), ObjectKind::Text, QStringLiteral("Employee NO."),
                        QRectF(20, 1.5, 50, 5)),
                 object(QStringLiteral("value"), ObjectKind::Text, QStringLiteral("1001"), QRectF(1.5, 7.5, 87, 8))});
        const Document doc = layoutReport(t, 0, ValueCallback());
        PageGridder g(doc);
        const PageGrid grid = g.page(0);
        int captions = 0, values = 0;
        for (const GridCell &c : grid.cells) {
            captions += c.text == QLatin1String("Employee NO.");
            values += c.text == QLatin1String("1001");
        }
        QCOMPARE(captions, 1);
        QCOMPARE(values, 1);
    }

    void boxHoldingSeveralObjectsKeepsEachInItsOwnCell()
    {
        // A salary block: one framed box with captions and values inside.
        // Each keeps a cell of its own; the box's outline becomes the sides
        // of the cells along its edges, and a rule inside the box does not
        // draw on a merged cell that lies across it.
        const QStringList texts = {QStringLiteral("Delays :"), QStringLiteral("v1"), QStringLiteral("Absences :"),
                                   QStringLiteral("v2")};
        QVector<ReportObject> objects{object(QStringLiteral("box"), ObjectKind::Rect, QString(), QRectF(0, 0, 80, 24))};
        for (int i = 0; i < texts.size(); ++i)
            objects << object(QStringLiteral("t%1").arg(i), ObjectKind::Text, texts[i],
                              QRectF(i % 2 ? 40 : 2, 2 + (i / 2) * 8, 36, 6));
        objects << object(QStringLiteral("due"), ObjectKind::Text, QStringLiteral("Due"), QRectF(2, 18, 76, 5))
                << object(QStringLiteral("rule"), ObjectKind::Line, QString(), QRectF(39, 1, 0, 22));
        const Template t = titleBand(30, objects);
        const Document doc = layoutReport(t, 0, ValueCallback());
        PageGridder g(doc);
        const PageGrid grid = g.page(0);
        auto rowY = [&](int r) {
            double y = doc.page.top;
            for (int k = 0; k < r; ++k)
                y += grid.rowHeights[k];
            return y;
        };
        auto colX = [&](int c) {
            double x = doc.page.left;
            for (int k = 0; k < c; ++k)
                x += g.columnWidths()[k];
            return x;
        };
        // Is a line drawn along y (millimetres from the paper's top) over column c?
        auto drawnAt = [&](double y, int c) {
            for (const GridCell &cell : grid.cells) {
                if (c < cell.col || c >= cell.col + cell.colSpan)
                    continue;
                const Frame &f = g.looks()[cell.look].frame;
                if ((f.top && qAbs(rowY(cell.row) - y) < 0.05)
                    || (f.bottom && qAbs(rowY(cell.row + cell.rowSpan) - y) < 0.05))
                    return true;
            }
            return false;
        };
        QStringList seen;
        for (const GridCell &c : grid.cells) {
            if (!c.text.isEmpty())
                seen << c.text;
            const Frame &f = g.looks()[c.look].frame;
            if (c.text == QLatin1String("Due"))
                QVERIFY2(!f.left && !f.right, "a rule across a merged cell drew on it");
        }
        seen.sort();
        QStringList expected = texts;
        expected << QStringLiteral("Due");
        expected.sort();
        QCOMPARE(seen, expected);
        // The box's top and bottom edges are drawn along its whole width.
        const QRectF boxRect = doc.find(0, "box").first()->rect;
        const double top = boxRect.top(), bottom = boxRect.bottom();
        int columns = 0;
        for (int c = 0; c < g.columnCount(); ++c) {
            if (colX(c) < boxRect.left() - 0.05 || colX(c) >= boxRect.right() - 0.05)
                continue;
            ++columns;
            QVERIFY2(drawnAt(top, c), qPrintable(QString("top edge missing over column %1").arg(c)));
            QVERIFY2(drawnAt(bottom, c), qPrintable(QString("bottom edge missing over column %1").arg(c)));
        }
        QVERIFY(columns >= 2);
    }

    void stoppedOrFailedExportLeavesNoFile_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("xlsx") << 0;
        QTest::newRow("docx") << 1;
        QTest::newRow("xls") << 2;
    }
    void stoppedOrFailedExportLeavesNoFile()
    {
        QFETCH(int, format);
        const Document doc = report(true, 80);
        auto write = [&](const QString &path, const Progress &progress, QString *error) {
            switch (format) {
            case 0: return exportXlsx(doc, path, OfficeOptions(), progress, error);
            case 1: return exportDocx(doc, path, OfficeOptions(), progress, error);
            default: return exportXls(doc, path, OfficeOptions(), progress, error);
            }
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.file"));
        // An existing file stays as it was when the export is stopped.
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        QString error;
        int calls = 0;
        QVERIFY(!write(path, [&](int done, int total) {
            ++calls;
            return done < total / 2;
        }, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(calls >= 1);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.file")});
        // A folder that does not exist: an error, nothing written.
        error.clear();
        QVERIFY(!write(dir.filePath(QStringLiteral("missing/out.file")), Progress(), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TstOffice)
#include "tst_office.moc"
