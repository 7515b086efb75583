#pragma once
// A plausible month of device movements for a company's employees: most days
// on time, some late arrivals, early exits, overtime, absences, forgotten
// leave punches and double punches, a few days worked on a day off or a
// holiday; every tenth employee (by number) is always on time.

#include "service/reports/ReportQueries.h"
#include "service/store/Store.h"

#include <string>

namespace att::reports {

// Lines "device code,YYYY-MM-DD HH:MM:SS" for the employees of data over the
// days [from, to]; the same seed gives the same lines.
std::string plausibleMovementsCsv(const ReportData& data, attendance::Day from, attendance::Day to,
                                  uint32_t seed);

// The demo company's month: the calendar month before the current one, fed
// through the same import as the devices' files.
void seedDemoMovements(store::CompanyDb& db);

} // namespace att::reports
