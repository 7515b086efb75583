#pragma once
// The report windows asked for a period and a scope: the four daily-type
// windows (TDailyBase) and the monthly report (TMonthly). On top of the
// shared report window they have the period row (edt9 .. edt1) and the scope
// row (rb1 .. rb4, cbb2, lists lv2 lv3 lv4 lv6), the same showing (both days
// today, the scope lists asked again), search and head line, and an export
// file name made of the window's name and the period.
#include "client/reports/ReportCriteria.h"
#include "client/reports/ReportWindow.h"

class PeriodScopeReport : public ReportWindow {
    Q_OBJECT
public:
    // `scopeTag`: the tag of the scope list request on the main channel.
    PeriodScopeReport(const Setup& setup, const QString& scopeTag, QWidget* parent);

    void FormShow() override;
    // Checks the period and the scope, then sends "&from=", "&to=", "&sorttp=", "&sortid=".
    void Btn3Click() override;
    void applyLanguage() override;

    PeriodCriteria* period;
    ScopeCriteria* scope;
    // The criteria's components under their names on the window.
    QLabel *LB1, *LB2, *lbl1, *lbl2, *lbl3;
    QComboBox* cbb2;
    TDateBox *edt9, *edt1;
    QRadioButton *rb1, *rb2, *rb3, *rb4;
    QTreeWidget *lv2, *lv3, *lv4, *lv6;

protected:
    QString headText() const override;
    QString exportBaseName() const override;
};
