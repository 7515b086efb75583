#include "service/http/Routes.h"

namespace att::http {

// The one list of route groups. Add a group with one line.
void registerAllRoutes(Router& r)
{
    registerSessionRoutes(r);
    registerLookupRoutes(r);
    registerCompanyRoutes(r);
}

} // namespace att::http
