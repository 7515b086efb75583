#include "reportengine/Output.h"

#include "reportengine/PageRenderer.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace rpt {

namespace {

QPageLayout pageLayoutOf(const PageSetup &pg)
{
    const bool landscape = pg.width > pg.height;
    const QSizeF portrait = landscape ? QSizeF(pg.height, pg.width) : QSizeF(pg.width, pg.height);
    QPageSize size(portrait, QPageSize::Millimeter);
    // Use the named size when it is one (A4), so printers pick the right paper.
    const QPageSize::PageSizeId id = QPageSize::id(portrait, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom)
        size = QPageSize(id);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Paints pages first..last on a paint device whose page is the full paper.
bool paintPages(const Document &doc, QPagedPaintDevice &device, QPainter &p, int first, int last,
                const Progress &progress)
{
    PageRenderer renderer(doc);
    const QRectF target(0, 0, device.width(), device.height());
    const int total = last - first + 1;
    for (int i = first; i <= last; ++i) {
        if (i > first && !device.newPage())
            return false;
        renderer.paint(p, i, target);
        if (progress && !progress(i - first + 1, total))
            return false;
    }
    return true;
}

} // namespace

bool exportPdf(const Document &doc, const QString &path, const PdfOptions &options,
               const Progress &progress, QString *error)
{
    auto fail = [&](const QString &e) {
        if (error)
            *error = e;
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(file.errorString());
    bool ok = true;
    {
        QPdfWriter writer(&file);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_6);
        writer.setResolution(options.resolution);
        writer.setPageLayout(pageLayoutOf(doc.page));
        writer.setTitle(options.title);
        writer.setCreator(options.creator);
        QPainter p;
        if (!p.begin(&writer))
            return fail(QStringLiteral("cannot start the PDF writer"));
        if (doc.pageCount() > 0)
            ok = paintPages(doc, writer, p, 0, doc.pageCount() - 1, progress);
        p.end();
    }
    file.close();
    if (!ok) {
        file.remove();
        return fail(QStringLiteral("export stopped"));
    }
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return true;
}

bool printDocument(const Document &doc, QPrinter &printer, const Progress &progress)
{
    if (doc.pageCount() == 0)
        return false;
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc.page));
    int first = 0, last = doc.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = qBound(0, printer.fromPage() - 1, last);
        last = qBound(first, printer.toPage() - 1, last);
    }
    QPainter p;
    if (!p.begin(&printer))
        return false;
    if (!paintPages(doc, printer, p, first, last, progress)) {
        printer.abort();
        return false;
    }
    return p.end();
}

bool printWithDialog(const Document &doc, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayoutOf(doc.page));
    printer.setFromTo(1, qMax(1, doc.pageCount()));
    QPrintDialog dlg(&printer, parent);
    dlg.setMinMax(1, qMax(1, doc.pageCount()));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    return printDocument(doc, printer);
}

} // namespace rpt
