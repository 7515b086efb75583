#pragma once
// The daily-type report windows: TDaily, TDelayCheckout, TAbsence and
// TNotComplite share this window (a PeriodScopeReport with the daily
// template, its 23-cell result grid and value rules) and differ only in their
// title, endpoint, scope-list tag and export file name (memberOf()).
//
// Embedded by the main window's report step: Windows::main()->openReport("TDaily").
#include "client/reports/DailyValues.h"
#include "client/reports/PeriodScopeReport.h"

class TDailyBase : public PeriodScopeReport {
    Q_OBJECT
public:
    struct Member {
        const char* className;
        const char* titleAr;
        const char* titleEn;
        const char* endpoint; // below the service base address, e.g. "reports/dailyReport.php"
        const char* scopeTag; // tag of the scope list request on the main channel
        const char* fileName; // start of the default export file name
    };
    static const Member& memberOf(const QString& className);

    TDailyBase(const Member& member, QWidget* parent);

    // The value of a [variable] of the template for grid row `record`.
    bool ReportGetValue(const QString& name, int record, rpt::CellValue& value) override;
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
