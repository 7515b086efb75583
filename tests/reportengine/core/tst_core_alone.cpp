// The report core and the office exports work in a program that has no Qt
// Widgets at all (linked with att_reportcore and att_reportoffice only, run
// under QGuiApplication): layout, PDF, XLSX, DOCX and XLS.
#include "reportengine/Layout.h"
#include "reportengine/Output.h"
#include "reportengine/Template.h"
#include "reportengine/office/OfficeExport.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace rpt;

class TstCoreAlone : public QObject {
    Q_OBJECT
private slots:
    // Fails if anything in the process made a widgets application or loaded the widgets library.
    void noWidgetsInTheProcess()
    {
        // The application object must be a QGuiApplication but not a QApplication.
        QVERIFY(qobject_cast<QGuiApplication*>(QCoreApplication::instance()));
        QVERIFY(!QCoreApplication::instance()->inherits("QApplication"));
        // On Linux, /proc/self/maps lists every mapped file of the process, so the check below
        // fails if any linked library loaded Qt Widgets.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("libQt6Widgets"));
    }

    // Runs the layout and all four exports once for the Arabic template and once for the English
    // one.
    void layoutAndEveryFile_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::newRow("ar") << "ar";
        QTest::newRow("en") << "en";
    }
    void layoutAndEveryFile()
    {
        QFETCH(QString, lang);
        QString error;
        const Template t =
            Template::load(QStringLiteral(ATT_SOURCE_DIR "/client/reports/templates/daily_%1.json").arg(lang), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Every variable prints as its name and record number; for example, record 0 of as gives
        // "as 0", which the find below checks.
        const Document doc = layoutReport(t, 40, [](const QString& name, int record, CellValue& value) {
            value.text = QStringLiteral("%1 %2").arg(name).arg(record);
            return true;
        });
        QCOMPARE(doc.rtl, lang == QLatin1String("ar"));
        // With 40 records the report must span several pages, so each export also handles page
        // breaks.
        QVERIFY(doc.pageCount() > 1);
        QCOMPARE(doc.find(0, QStringLiteral("as")).first()->text, QStringLiteral("as 0"));

        QTemporaryDir dir;
        const OfficeOptions options{QStringLiteral("daily"), QStringLiteral("Attendance")};
        QVERIFY2(exportPdf(doc, dir.filePath("r.pdf"), PdfOptions(), Progress(), &error), qPrintable(error));
        QVERIFY2(exportXlsx(doc, dir.filePath("r.xlsx"), options, Progress(), &error), qPrintable(error));
        QVERIFY2(exportDocx(doc, dir.filePath("r.docx"), options, Progress(), &error), qPrintable(error));
        QVERIFY2(exportXls(doc, dir.filePath("r.xls"), options, Progress(), &error), qPrintable(error));
        // Each file must be larger than 1000 bytes, a floor that a file written but left empty
        // cannot pass.
        for (const char* f : {"r.pdf", "r.xlsx", "r.docx", "r.xls"})
            QVERIFY2(QFileInfo(dir.filePath(QLatin1String(f))).size() > 1000, f);
    }
};

QTEST_MAIN(TstCoreAlone)
#include "tst_core_alone.moc"
