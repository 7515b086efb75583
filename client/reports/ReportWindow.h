#pragma once
// What every report window is made of, whatever its criteria:
//   - the title lbl36 above a criteria panel (pnlCriteria) with two rows the
//     window fills and the search button Btn3 right after them;
//   - FormShow each time the window is shown by the program;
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
// The daily-type windows and TMonthly (PeriodScopeReport), TDetailed and
// TSellarys are made of this part and their criteria (ReportCriteria.h).
#include "client/app/Language.h"
#include "client/reports/ReportExport.h"
#include "client/reports/ReportWords.h"
#include "reportengine/Document.h"
#include "reportengine/Layout.h"
#include "reportengine/preview/PreviewPane.h"
#include "reportengine/Template.h"

#include <QHash>
#include <QJsonArray>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QGridLayout;
class QJsonDocument;
class QHBoxLayout;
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
    // A header cell of the template: its texts in both languages.
    struct HeaderText {
        const char *cell, *arabic, *english;
    };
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
        std::vector<HeaderText> headers{}; // filled with the basic-fields colour at each search
        QStringList replyFields{};        // reply field of each grid sub-item; empty: "P00", "P01", ...
        QString wordCaption = QStringLiteral("Word تصدير"); // the Word button keeps it in both languages
    };

    ReportWindow(const Setup& setup, QWidget* parent);
    const Setup& setup() const { return setup_; }

    // --- handlers --------------------------------------------------------------------------
    // Each showing by the program: the window in the current language with no result.
    virtual void FormShow();
    // Search: checks the criteria and sends the request (search()).
    virtual void Btn3Click() = 0;
    // Reads a reply: the session's end, a refusal word, then readReply().
    void JsonInsert(const QString& text);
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
    QPushButton* Btn3;
    QTreeView* lv1;
    ResultGrid* grid;
    TVistaProBar* V2;
    rpt::PreviewPane* frxprvw1;
    QPushButton *btnBtnbtn15, *btnBtnbtn17, *sBitBtn1, *sBitBtn2, *btn11;
    QNetworkAccessManager* WB1;

    // Reply field of grid sub-item n: "P00" + n.
    static QString field(int n);
    // The header cells of the day columns the daily and detailed templates share.
    static const std::vector<HeaderText>& dayColumnHeaders();
    // The shipped template of a language, read once for all windows.
    static const rpt::Template& shippedTemplate(const QString& name, bool arabic);
    // "حدث خطأ ما " / "Something went wrong " followed by `why`.
    static QString somethingWrong(const QString& why);

signals:
    // A rendering finished (after each reply, also a failed one).
    void rendered();

protected:
    void showEvent(QShowEvent* e) override;
    // Criteria row 0 or 1 of the panel (the title stands above them, Btn3 beside them).
    QHBoxLayout* criteriaRow(int row) const { return rows_[row]; }
    // The texts of the current template for a search: title, company, the
    // head line (headText()) and the header cells of the setup with the
    // basic-fields fill. Also run before rendering again in another language.
    virtual void prepareTexts();
    // The line under the title that says what was asked for.
    virtual QString headText() const = 0;
    // prepareTexts(), then send(query).
    void search(const QString& query);
    // Sends the report request: base address, endpoint, the session's
    // URICheck, `query` ("&from=..."), then the interface language.
    void send(const QString& query);
    // Reads a parsed reply into the grid; the default takes a JSON array of row objects.
    virtual void readReply(const QJsonDocument& doc, QString* failure);
    // Adds the objects of `rows` to the grid (a row missing a field is
    // dropped and named in *failure).
    void appendRows(const QJsonArray& rows, QString* failure);
    void clearResult();
    // Writes `text` into the object `name` of the current template.
    void setText(const char* name, const QString& text);
    QString companyName() const;
    QColor settingColour(const QString& caption) const;
    virtual QString exportBaseName() const;

    // A printed value taken from a grid sub-item: how an empty or zero value
    // prints, and the settings caption of its font colour (none keeps the template's).
    struct ValueRule {
        int cell;
        enum Blank { AsIs, EmptyAtNone, ZeroWhenEmpty, ZeroAtNone } blank;
        const char* colour;
    };
    // Applies the rule of `name` to grid row `record`; false when no rule names it.
    bool applyRule(const QHash<QString, ValueRule>& rules, const QString& name, int record,
                   rpt::CellValue& out) const;
    // The day columns the daily and detailed templates share (the two
    // periods, the times, the status "ls"), read from grid sub-items numbered
    // as DailyValues::Cell: their values (the value cells print on white; the
    // status words and colour come from the day's code at each rendering, in
    // the current language). Their header cells: dayColumnHeaders().
    bool dayColumnValue(const QString& name, int record, rpt::CellValue& out) const;

private:
    void WB1DocumentComplete(QNetworkReply* reply);
    void setRunning(bool running);
    void exportAs(ReportExport::Format format);

    Setup setup_;
    QStringList fields_; // reply field of each grid sub-item
    QGridLayout* criteria_;
    QHBoxLayout* rows_[2];
    std::shared_ptr<const rpt::Document> document_;
    QPointer<QNetworkReply> pending_;
    QString lastRequest_;
};
