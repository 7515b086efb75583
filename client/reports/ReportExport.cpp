// Export actions shared by the report windows.
#include "client/reports/ReportExport.h"

#include "client/app/Language.h"
#include "client/app/Messages.h"
#include "reportengine/Output.h"
#include "reportengine/office/OfficeExport.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QUrl>

// The default chooser is the platform save dialog with the suggested path and filter; an empty
// result means the user cancelled. Both function objects can be replaced.
std::function<QString(QWidget*, const QString&, const QString&)> ReportExport::chooseSaveFile =
    [](QWidget* parent, const QString& suggested, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, Language::pick(QStringLiteral("تصدير"), QStringLiteral("Export")),
                                            suggested, filter);
    };
// Hands the written file to the desktop's default handler for its type.
std::function<void(const QString&)> ReportExport::openFile = [](const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
};

bool ReportExport::hasData(int rows)
{
    // Zero or a negative count shows the "no data" message and returns false.
    if (rows > 0)
        return true;
    Messages::info(Language::pick(QStringLiteral("لا يوجد بيانات لتصديرها"), QStringLiteral("There is no data to export")));
    return false;
}

QString ReportExport::extension(Format format)
{
    // Pdf breaks out of the switch, so it and any value the switch does not list get ".pdf".
    switch (format) {
    case Xlsx: return QStringLiteral(".xlsx");
    case Docx: return QStringLiteral(".docx");
    case Xls: return QStringLiteral(".xls");
    case Pdf: break;
    }
    return QStringLiteral(".pdf");
}

QString ReportExport::filter(Format format)
{
    const bool ar = Language::isArabic();
    switch (format) {
    case Xlsx: return ar ? QStringLiteral("مصنف اكسل (*.xlsx)") : QStringLiteral("Excel workbook (*.xlsx)");
    case Docx: return ar ? QStringLiteral("مستند وورد (*.docx)") : QStringLiteral("Word document (*.docx)");
    case Xls: return ar ? QStringLiteral("مصنف اكسل 97-2003 (*.xls)") : QStringLiteral("Excel 97-2003 workbook (*.xls)");
    case Pdf: break;
    }
    return ar ? QStringLiteral("مستند PDF (*.pdf)") : QStringLiteral("PDF document (*.pdf)");
}

QString ReportExport::run(QWidget* parent, const rpt::Document& doc, Format format, const QString& title,
                          const QString& baseName, bool openAfter)
{
    // The documents folder is suggested, falling back to the home folder when it is unknown or
    // missing.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QString name = baseName;
    // Characters many file systems refuse become "-", so "Daily 01/03/2026" is suggested as "Daily
    // 01-03-2026".
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    const QString ext = extension(format);
    // Without a chooser the path stays empty and the export ends as if the user had cancelled.
    QString path = chooseSaveFile ? chooseSaveFile(parent, QDir(folder).filePath(name + ext), filter(format)) : QString();
    if (path.isEmpty())
        return QString();
    // Adds the extension when the dialog returned a name without it; the check ignores case, so
    // "report.PDF" is kept as it is.
    if (!path.endsWith(ext, Qt::CaseInsensitive))
        path += ext;

    // The maximum is the page count, but at least 1, so a document with no pages still gets a
    // normal bar instead of a busy indicator.
    QProgressDialog progress(Language::pick(QStringLiteral("جاري التصدير ..."), QStringLiteral("Exporting ...")),
                             Language::pick(QStringLiteral("الغاء"), QStringLiteral("Cancel")), 0, qMax(1, doc.pageCount()),
                             parent);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only when writing takes longer than half a second.
    progress.setMinimumDuration(500);
    progress.setLayoutDirection(Language::isArabic() ? Qt::RightToLeft : Qt::LeftToRight);
    // Moves the bar to the number of pages done, and returns false once Cancel has been pressed.
    const rpt::Progress step = [&progress](int done, int) {
        progress.setValue(done);
        return !progress.wasCanceled();
    };
    QString error;
    bool ok = false;
    switch (format) {
    case Pdf: {
        rpt::PdfOptions options;
        options.title = title;
        ok = rpt::exportPdf(doc, path, options, step, &error);
        break;
    }
    case Xlsx:
        ok = rpt::exportXlsx(doc, path, rpt::OfficeOptions{title, QStringLiteral("Attendance")}, step, &error);
        break;
    case Docx:
        ok = rpt::exportDocx(doc, path, rpt::OfficeOptions{title, QStringLiteral("Attendance")}, step, &error);
        break;
    case Xls:
        ok = rpt::exportXls(doc, path, rpt::OfficeOptions{title, QStringLiteral("Attendance")}, step, &error);
        break;
    }
    // The cancel state is read before reset() hides the dialog.
    const bool cancelled = progress.wasCanceled();
    progress.reset();
    if (!ok) {
        // A cancelled export shows no message; either way an empty path is returned.
        if (!cancelled)
            Messages::error(Language::pick(QStringLiteral("تعذر حفظ الملف %1\n%2"),
                                           QStringLiteral("The file %1 could not be written.\n%2"))
                                .arg(QDir::toNativeSeparators(path), error));
        return QString();
    }
    // The file is opened only after a successful write, and only when asked to and when an opener
    // is set.
    if (openAfter && openFile)
        openFile(path);
    return path;
}
