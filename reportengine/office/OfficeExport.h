#pragma once
// Spreadsheet and word-processor files of a laid-out document, made from the
// page grids (PageGrid.h) so they keep the printed layout: XLSX (one sheet,
// the pages one below the other with a page break after each), DOCX (one
// table per page, a page break between them) and the Excel 97-2003 workbook
// (.xls). Right-to-left documents give right-to-left sheets and tables.
//
// Each writer writes to a temporary file beside the target and moves it into
// place only when complete, so a failed or stopped export leaves no file
// behind (and an existing file untouched). Progress receives (pages done,
// page count) and may return false to stop.

#include "reportengine/Document.h"
#include "reportengine/Output.h"

#include <QString>

namespace rpt {

struct OfficeOptions {
    QString title;                                  // document title / sheet name
    QString creator = QStringLiteral("Attendance");
};

bool exportXlsx(const Document &doc, const QString &path, const OfficeOptions &options = OfficeOptions(),
                const Progress &progress = Progress(), QString *error = nullptr);
bool exportDocx(const Document &doc, const QString &path, const OfficeOptions &options = OfficeOptions(),
                const Progress &progress = Progress(), QString *error = nullptr);
// At most 65,536 rows (the format's limit): a longer document fails with an error.
bool exportXls(const Document &doc, const QString &path, const OfficeOptions &options = OfficeOptions(),
               const Progress &progress = Progress(), QString *error = nullptr);

} // namespace rpt
