#pragma once
// The health check of load balancers and monitors: GET /health, outside the
// API path and without a session, answers "ok" (200) while the store answers
// a query, and "unavailable" (503) when it does not.

#include "service/http/Api.h"

#include <string>

namespace att::http {

inline const std::string healthPath = "/health";

Reply healthReply(store::Store& store);

} // namespace att::http
