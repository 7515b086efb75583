// PDF output through QPdfWriter (Qt Gui only).
#include "reportengine/Output.h"

#include "reportengine/PageRenderer.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace rpt {

// Turns the millimetre page into a QPageLayout with zero margins. A page wider than tall is
// described as its portrait paper turned to landscape, because QPageSize sizes are portrait: 297 x
// 210 becomes 210 x 297, which fuzzy-matches A4, printed in landscape.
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

bool paintPages(const Document &doc, QPagedPaintDevice &device, QPainter &p, int first, int last,
                const Progress &progress)
{
    PageRenderer renderer(doc);
    // The target is the whole device page in device pixels, so PageRenderer scales each page to
    // fill the paper.
    const QRectF target(0, 0, device.width(), device.height());
    const int total = last - first + 1;
    for (int i = first; i <= last; ++i) {
        // The device already has its first page open, so a new page is started only before the
        // second and later pages; if newPage fails, painting stops with false.
        if (i > first && !device.newPage())
            return false;
        renderer.paint(p, i, target);
        // Progress counts from `first`: first = 3, last = 5 reports 1/3, 2/3, 3/3. A false answer
        // stops the loop.
        if (progress && !progress(i - first + 1, total))
            return false;
    }
    return true;
}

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
        // paintPages needs first <= last, so a document without pages skips it.
        if (doc.pageCount() > 0)
            ok = paintPages(doc, writer, p, 0, doc.pageCount() - 1, progress);
        p.end();
    }
    file.close();
    if (!ok) {
        // A stopped or failed export leaves no partial file behind.
        file.remove();
        return fail(QStringLiteral("export stopped"));
    }
    // Write errors may only show once the file is closed, so they are checked after close().
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return true;
}

} // namespace rpt
