#pragma once
// Printing a laid-out document: the same page painting as the PDF output.

#include "reportengine/Output.h"

class QPrinter;
class QWidget;

namespace rpt {

// Prints every page (or the printer's page range) on an already set up printer.
bool printDocument(const Document &doc, QPrinter &printer, const Progress &progress = Progress());

// Asks with the platform print dialog, then prints. Returns false when the
// user cancels.
bool printWithDialog(const Document &doc, QWidget *parent);

} // namespace rpt
