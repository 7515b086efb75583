// Report windows asked for a period and a scope.
#include "client/reports/PeriodScopeReport.h"

#include "client/session/RequestChannel.h"

PeriodScopeReport::PeriodScopeReport(const Setup& setup, const QString& scopeTag, QWidget* parent)
    : ReportWindow(setup, parent)
{
    // The period takes criteria row 0 and the scope takes row 1.
    period = new PeriodCriteria(this, criteriaRow(0));
    scope = new ScopeCriteria(this, criteriaRow(1), scopeTag);
    // The helpers' widgets are exposed under the window's own member names.
    LB1 = scope->LB1;
    LB2 = scope->LB2;
    lbl1 = period->lbl1;
    lbl2 = period->lbl2;
    lbl3 = period->lbl3;
    cbb2 = scope->cbb2;
    edt9 = period->edt9;
    edt1 = period->edt1;
    rb1 = scope->rb1;
    rb2 = scope->rb2;
    rb3 = scope->rb3;
    rb4 = scope->rb4;
    lv2 = scope->lv2;
    lv3 = scope->lv3;
    lv4 = scope->lv4;
    lv6 = scope->lv6;
    // Runs after every alias is set, and passes through this class's override to both helpers.
    applyLanguage();
}

void PeriodScopeReport::applyLanguage()
{
    ReportWindow::applyLanguage();
    period->applyLanguage();
    scope->applyLanguage();
}

void PeriodScopeReport::FormShow()
{
    ReportWindow::FormShow();
    // Every show resets the period and asks again for the scope lists.
    period->reset();
    scope->request();
}

void PeriodScopeReport::Btn3Click()
{
    // A failed period check or no scope choice sends nothing. Only the scope id is URL-encoded.
    if (!period->check())
        return;
    QString type, id;
    if (!scope->chosen(&type, &id))
        return;
    search(QStringLiteral("&from=") + period->from() + QStringLiteral("&to=") + period->to()
           + QStringLiteral("&sorttp=") + type + QStringLiteral("&sortid=") + RequestChannel::enc(id));
}

QString PeriodScopeReport::headText() const { return period->headText() + scope->headText(); }

QString PeriodScopeReport::exportBaseName() const
{
    // Gives setup's file name, then the from and to texts, joined by underscores.
    return QStringLiteral("%1_%2_%3").arg(QString::fromLatin1(setup().fileName), period->from(), period->to());
}
