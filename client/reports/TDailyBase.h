#pragma once
// The daily-type report windows: TDaily, TDelayCheckout, TAbsence and
// TNotComplite share this window and differ only in their title, endpoint
// and scope-list tag (the Member record).
//
// The scope lists (branches, sections, work groups) come through the main
// channel under the window's own tag. The report itself is asked through the
// window's own channel WB1 (a network access manager of the window, on the
// main channel's base address), so it never waits for or disturbs the main
// channel's queue. Its reply fills the hidden result grid lv1 (a view of the
// model ResultGrid, 23 sub-items per row) and is rendered with the template
// of the current language into the preview area frxprvw1.
//
// Embedded by the main window's report step: Windows::main()->openReport("TDaily").
#include "client/app/Language.h"
#include "client/reports/DailyValues.h"
#include "reportengine/Document.h"
#include "reportengine/Layout.h"
#include "reportengine/PreviewPane.h"
#include "reportengine/Template.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QRadioButton;
class QTreeView;
class QTreeWidget;
class ResultGrid;
class TDateBox;
class TVistaProBar;

class TDailyBase : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    struct Member {
        const char* className;
        QString titleAr, titleEn;
        QString endpoint;  // below the service base address, e.g. "reports/dailyReport.php"
        QString scopeTag;  // tag of the scope list request on the main channel
        const char* fileName; // start of the default export file name
    };

    explicit TDailyBase(const Member& member, QWidget* parent = nullptr);
    const Member& member() const { return member_; }
    static const Member& memberOf(const QString& className);

    // --- handlers --------------------------------------------------------------------------
    void FormShow();
    void rb1Click();
    void rb2Click() { fillScope(lv2); }
    void rb3Click() { fillScope(lv6); }
    void rb4Click() { fillScope(lv4); }
    void Btn3Click();
    void JsonInsert(const QString& text);
    void btn11Click() { close(); }
    void btnBtnbtn15Click(); // preview and print
    void btnBtnbtn17Click(); // Excel
    void sBitBtn1Click();    // Word
    void sBitBtn2Click();    // PDF
    void applyLanguage() override;

    // The value of a [variable] of the template for grid row `record`.
    bool ReportGetValue(const QString& name, int record, rpt::CellValue& value);
    // Lays the grid out with the current language's template into the preview area.
    void render();

    // --- state ---------------------------------------------------------------------------------
    rpt::Template Report;   // Arabic
    rpt::Template ReportEn; // English
    rpt::Template& currentTemplate() { return Language::isArabic() ? Report : ReportEn; }
    std::shared_ptr<const rpt::Document> lastDocument() const { return document_; }
    QString lastRequest() const { return lastRequest_; }
    bool requestOutstanding() const { return !pending_.isNull(); }
    // Grid sub-item `cell` of row `row`.
    QString cell(int row, int cell) const;
    int rowCount() const;

    // --- components ----------------------------------------------------------------------------
    QLabel* lbl36;
    QLabel *LB1, *LB2, *lbl1, *lbl2, *lbl3;
    QComboBox* cbb2;
    TDateBox *edt9, *edt1;
    QPushButton* Btn3;
    QRadioButton *rb1, *rb2, *rb3, *rb4;
    QTreeView* lv1;
    ResultGrid* grid;
    QTreeWidget *lv2, *lv3, *lv4, *lv6;
    TVistaProBar* V2;
    rpt::PreviewPane* frxprvw1;
    QPushButton *btnBtnbtn15, *btnBtnbtn17, *sBitBtn1, *sBitBtn2, *btn11;
    QNetworkAccessManager* WB1;

signals:
    // A rendering finished (after each reply, also a failed one).
    void rendered();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    void scopeListReply(const QString& text);
    void fillScope(QTreeWidget* list);
    void prepareTexts();
    void WB1DocumentComplete(QNetworkReply* reply);
    void setRunning(bool running);
    void clearResult();
    bool exportGuard();
    void exportAs(int format);
    QColor settingColour(const QString& caption) const;

    Member member_;
    std::shared_ptr<const rpt::Document> document_;
    QPointer<QNetworkReply> pending_;
    QString lastRequest_;
};

// The four members of the pattern.
class TDaily : public TDailyBase {
    Q_OBJECT
public:
    explicit TDaily(QWidget* parent = nullptr);
};

class TDelayCheckout : public TDailyBase {
    Q_OBJECT
public:
    explicit TDelayCheckout(QWidget* parent = nullptr);
};

class TAbsence : public TDailyBase {
    Q_OBJECT
public:
    explicit TAbsence(QWidget* parent = nullptr);
};

class TNotComplite : public TDailyBase {
    Q_OBJECT
public:
    explicit TNotComplite(QWidget* parent = nullptr);
};
