#pragma once
// The export actions every report window shares: the guard against an empty
// result, the save dialog with a default name and the format's filter, the
// file written with a progress bar that can be cancelled (a cancelled or
// failed export leaves no file behind), the file opened with the system's
// handler afterwards and a message in the interface language when writing
// fails.
#include "reportengine/Document.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

class ReportExport {
public:
    enum Format { Pdf, Xlsx, Docx, Xls };

    // "There is no data to export" when `rows` is 0; true when there is data.
    static bool hasData(int rows);

    // Asks for the file (suggesting `baseName` plus the format's extension in
    // the user's documents folder), writes `doc` and opens it when
    // `openAfter`. Returns the written path, or an empty text when the user
    // cancelled or writing failed (the failure already told).
    static QString run(QWidget* parent, const rpt::Document& doc, Format format, const QString& title,
                       const QString& baseName, bool openAfter = true);

    static QString extension(Format format);
    static QString filter(Format format);

    // Choosing the file and opening it afterwards (tests replace these).
    static std::function<QString(QWidget* parent, const QString& suggested, const QString& filter)> chooseSaveFile;
    static std::function<void(const QString& path)> openFile;
};
