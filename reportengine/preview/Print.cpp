// Printing through Qt's printer and print dialog (Qt Widgets and PrintSupport).
#include "reportengine/preview/Print.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace rpt {

// Returns false for an empty document, when the painter cannot start on the printer, or after
// aborting the job when paintPages fails. Otherwise it returns the result of ending the painter.
bool printDocument(const Document &doc, QPrinter &printer, const Progress &progress)
{
    if (doc.pageCount() == 0)
        return false;
    // Full-page mode puts the painter's origin at the paper corner rather than at the printable
    // area.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(doc.page));
    int first = 0, last = doc.pageCount() - 1;
    // Printer page numbers are 1-based, and fromPage 0 means no range was chosen. Example: a range
    // of 3–99 on 10 pages prints indexes 2 to 9.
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
    // qMax keeps the range at least 1–1 so the dialog stays valid for an empty document;
    // printDocument then returns false.
    printer.setFromTo(1, qMax(1, doc.pageCount()));
    QPrintDialog dlg(&printer, parent);
    dlg.setMinMax(1, qMax(1, doc.pageCount()));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    return printDocument(doc, printer);
}

} // namespace rpt
