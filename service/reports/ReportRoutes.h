#pragma once
// The report endpoints under "reports/" and the employee picker list
// "getFEmps.php".

#include "service/attendance/Time.h"
#include "service/http/Api.h"
#include "service/reports/ReportBuilder.h"

#include <optional>
#include <string>

namespace att::reports {

// Longest period of a report over a scope, and of the detailed report of
// one employee (days, both ends included).
constexpr int kMaxScopeReportDays = 93;
constexpr int kMaxEmployeeReportDays = 366;

// Reply words of a bad report request.
namespace word {
inline const std::string errorDate = "error_date";
inline const std::string errorPeriod = "error_period";
inline const std::string errorPeriodLong = "error_period_long";
inline const std::string errorScope = "error_scope";
inline const std::string errorEmployee = "error_employee";
} // namespace word

struct ReportRequest {
    attendance::Day from = 0, to = 0;
    Scope scope;
    bool english = false; // lang=en: names in English where records have them
};

// Checks the query of a report request; returns the error word or nullopt.
std::optional<std::string> readReportRequest(const http::Request& q, ReportKind kind, ReportRequest& out);

// The service's local date-time (day * 86400 + seconds of the day).
attendance::Seconds localNow();

void registerReportRoutes(http::Router& r);

} // namespace att::reports
