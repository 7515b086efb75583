#pragma once
// PDF output, and the page painting that printing (reportengine/preview/Print.h)
// shares with it: both paint the document page by page through PageRenderer.
// Progress callbacks receive (pages done, page count) and may return false to stop.

#include "reportengine/Document.h"

#include <QPageLayout>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace rpt {

using Progress = std::function<bool(int done, int total)>;

struct PdfOptions {
    QString title;
    QString creator = QStringLiteral("Attendance");
    int resolution = 600; // dots per inch of the page coordinates
};

// Writes the document as PDF (fonts embedded, text searchable). Returns
// false with *error set when the file cannot be written or when stopped.
bool exportPdf(const Document &doc, const QString &path, const PdfOptions &options = PdfOptions(),
               const Progress &progress = Progress(), QString *error = nullptr);

// The paper of a page setup (the named size when it is one, so printers pick the right paper).
QPageLayout pageLayoutOf(const PageSetup &pg);

// Paints pages first..last on a paint device whose page is the full paper.
bool paintPages(const Document &doc, QPagedPaintDevice &device, QPainter &p, int first, int last,
                const Progress &progress);

} // namespace rpt
