#include "service/http/Routes.h"
#include "service/http/TerminalRoutes.h"
#include "service/reports/ReportRoutes.h"

namespace att::http {

// The one list of route groups. Add a group with one line.
void registerAllRoutes(Router& r)
{
    registerSessionRoutes(r);
    registerLookupRoutes(r);
    registerCompanyRoutes(r);
    registerAccountRoutes(r);
    registerEmployeeRoutes(r);
    registerUserRoutes(r);
    registerHolidayRoutes(r);
    registerWorkGroupRoutes(r);
    registerEntryRoutes(r);
    registerManualMoveRoutes(r);
    reports::registerReportRoutes(r);
    registerTerminalRoutes(r);
}

} // namespace att::http
