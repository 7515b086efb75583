#pragma once
// What every report window is made of, whatever its criteria:
//   - the title lbl36 above a criteria panel (pnlCriteria) the window fills;
//   - the report request on the window's own channel WB1 (never the main
//     channel's queue), with the progress bar V2 running while it is out,
//     a reply acted on only when it answers the latest search;
//   - reply reading into the hidden result grid lv1 (rows of "P00".."Pnn");
//   - value binding: the template of the current language laid out into the
//     preview area frxprvw1 with the window's ReportGetValue, which returns
//     each value with its colours (the template and the grid are never
//     changed by a rendering);
//   - the bottom buttons: preview and print, the Excel, Word and PDF exports
//     (ReportExport) and close.
// The daily-type windows (TDailyBase), TDetailed, TMonthly and TSellarys are
// made of this part and their criteria (ReportCriteria.h).
#include "client/app/Language.h"
#include "client/reports/ReportExport.h"
#include "client/reports/ReportWords.h"
#include "reportengine/Document.h"
#include "reportengine/Layout.h"
#include "reportengine/PreviewPane.h"
#include "reportengine/Template.h"

#include <QJsonArray>
#include <QPointer>
#include <QWidget>
#include <memory>

class QGridLayout;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTreeView;
class ResultGrid;
class TVistaProBar;

class ReportWindow : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    struct Setup {
        const char* className;
        QString titleAr, titleEn;
        QString endpoint;       // below the service base address, e.g. "reports/monthlyReport.php"
        QString templateName;   // shipped template pair "<name>_ar" / "<name>_en"
        QStringList gridCaptions;
        const char* fileName;   // start of the default export file name
        ReportExport::Format excel = ReportExport::Xlsx;
        bool openExcel = true;  // open the Excel file after writing it
        int maxDays = ReportWords::kMaxScopeDays; // the longest period the endpoint takes
    };

    ReportWindow(const Setup& setup, QWidget* parent);
    const Setup& setup() const { return setup_; }

    // --- handlers --------------------------------------------------------------------------
    void btn11Click() { close(); }
    void btnBtnbtn15Click(); // preview and print
    void btnBtnbtn17Click() { exportAs(setup_.excel); }
    void sBitBtn1Click() { exportAs(ReportExport::Docx); }
    void sBitBtn2Click() { exportAs(ReportExport::Pdf); }
    void applyLanguage() override;

    // The printed value of a [variable] for grid row `record` (-1 outside the rows).
    virtual bool ReportGetValue(const QString& name, int record, rpt::CellValue& value) = 0;
    // Lays the grid out with the current language's template into the preview area.
    void render();

    // --- state ---------------------------------------------------------------------------------
    rpt::Template Report;   // Arabic
    rpt::Template ReportEn; // English
    rpt::Template& currentTemplate() { return Language::isArabic() ? Report : ReportEn; }
    std::shared_ptr<const rpt::Document> lastDocument() const { return document_; }
    QString lastRequest() const { return lastRequest_; }
    bool requestOutstanding() const { return !pending_.isNull(); }
    QString cell(int row, int cell) const;
    int rowCount() const;

    // --- components ----------------------------------------------------------------------------
    QLabel* lbl36;
    QWidget* pnlCriteria;
    QTreeView* lv1;
    ResultGrid* grid;
    TVistaProBar* V2;
    rpt::PreviewPane* frxprvw1;
    QPushButton *btnBtnbtn15, *btnBtnbtn17, *sBitBtn1, *sBitBtn2, *btn11;
    QNetworkAccessManager* WB1;

    // Reply field of grid sub-item n: "P00" + n.
    static QString field(int n);
    // The shipped template of a language, read once for all windows.
    static const rpt::Template& shippedTemplate(const QString& name, bool arabic);
    // "حدث خطأ ما " / "Something went wrong " followed by `why`.
    static QString somethingWrong(const QString& why);

signals:
    // A rendering finished (after each reply, also a failed one).
    void rendered();

protected:
    // The criteria panel's grid: row 0 holds the title; windows add below it.
    QGridLayout* criteria() const { return criteria_; }
    // Sends the report request: base address, endpoint, the session's
    // URICheck, `query` ("&from=..."), then the interface language.
    void send(const QString& query);
    // Reads a reply; the default takes a JSON array of row objects.
    virtual void JsonInsert(const QString& text);
    // Adds the objects of `rows` to the grid (a row missing a field is
    // dropped and named in *failure).
    void appendRows(const QJsonArray& rows, QString* failure);
    void clearResult();
    // Writes `text` into the object `name` of the current template.
    void setText(const char* name, const QString& text);
    // Header cells: their texts in the current language and the basic-fields fill.
    struct HeaderText {
        const char *cell, *arabic, *english;
    };
    void setHeaders(const HeaderText* headers, int count);
    QString companyName() const;
    QColor settingColour(const QString& caption) const;
    virtual QString exportBaseName() const;

private:
    void WB1DocumentComplete(QNetworkReply* reply);
    void setRunning(bool running);
    void exportAs(ReportExport::Format format);

    Setup setup_;
    QGridLayout* criteria_;
    std::shared_ptr<const rpt::Document> document_;
    QPointer<QNetworkReply> pending_;
    QString lastRequest_;
};
