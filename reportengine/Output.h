#pragma once
// Printing and PDF: both paint the document page by page through
// PageRenderer. Progress callbacks receive (pages done, page count) and may
// return false to stop.

#include "reportengine/Document.h"

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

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

// Prints every page (or the printer's page range) on an already set up printer.
bool printDocument(const Document &doc, QPrinter &printer, const Progress &progress = Progress());

// Asks with the platform print dialog, then prints. Returns false when the
// user cancels.
bool printWithDialog(const Document &doc, QWidget *parent);

} // namespace rpt
