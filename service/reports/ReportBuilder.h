#pragma once
// The JSON replies of the report endpoints, written straight into one
// string from the evaluated days (no intermediate document).

#include "service/reports/ReportQueries.h"

#include <string>

namespace att::reports {

enum class ReportKind { Daily, DelayCheckout, Absence, Incomplete, Detailed, Monthly, Salary };

// Evaluates every employee of data over the calendar's period and writes the
// reply of the given kind.
std::string buildReport(ReportKind kind, const ReportData& data, const attendance::Calendar& cal);

} // namespace att::reports
