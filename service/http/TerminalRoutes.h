#pragma once
// Attendance terminals: the push protocol below /iclock/ (outside the API
// path, no session: a terminal is known by its serial number) and the owners'
// endpoints getTerminals.php, addTerminal.php and delTerminal.php.

#include "service/http/Api.h"

#include <string>

namespace att::http {

// Requests whose path starts with this go to the terminal routes, registered
// under the whole path ("/iclock/cdata"); API endpoints never start with "/".
inline const std::string terminalPrefix = "/iclock/";

void registerTerminalRoutes(Router& r);

} // namespace att::http
