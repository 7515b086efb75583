#pragma once
// The report windows that summarise a period per employee (TMonthly: one
// line per employee; TSellarys: one block per employee for a month, with the
// salary figures) and the detailed report of one employee (TDetailed: one
// line per day and a totals footer). Each is a ReportWindow with its
// criteria; the service computes every figure, the windows print them.
//
// Opened by the main window's report step: Windows::main()->openReport("TMonthly").
#include "client/reports/PeriodScopeReport.h"

class QComboBox;
class QLabel;

class TMonthly : public PeriodScopeReport {
    Q_OBJECT
public:
    explicit TMonthly(QWidget* parent = nullptr);
    bool ReportGetValue(const QString& name, int record, rpt::CellValue& value) override;
};

class TSellarys : public ReportWindow {
    Q_OBJECT
public:
    explicit TSellarys(QWidget* parent = nullptr);
    void FormShow() override;
    void Btn3Click() override;
    void applyLanguage() override;
    bool ReportGetValue(const QString& name, int record, rpt::CellValue& value) override;

    // The month's first and last day as "YYYY-MM-DD" (month 1..12), with the
    // Gregorian leap-year rule (divisible by 4, not by 100 unless by 400).
    static void period(int year, int month, QString* from, QString* to);

    ScopeCriteria* scope;
    QLabel *lbl2, *lbl3;
    QComboBox *ED01, *ED02; // month, year

protected:
    QString headText() const override;
    QString exportBaseName() const override;
};

class TDetailed : public ReportWindow {
    Q_OBJECT
public:
    explicit TDetailed(QWidget* parent = nullptr);
    void FormShow() override;
    void Btn3Click() override;
    void applyLanguage() override;
    bool ReportGetValue(const QString& name, int record, rpt::CellValue& value) override;
    // The stored period totals TOT01 .. TOT13 (index 0 .. 12).
    QString total(int i) const { return totals_[i]; }

    EmployeeCriteria* employee;
    PeriodCriteria* period;

protected:
    void prepareTexts() override;
    QString headText() const override;
    QString exportBaseName() const override;
    // The reply is an object: the day rows under "items", the period totals under "total".
    void readReply(const QJsonDocument& doc, QString* failure) override;

private:
    QString totals_[13];
};
