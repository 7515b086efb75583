#pragma once
// The demo company: domain "demo", owner "admin" with the given password,
// a small realistic organisation (branches, sections, jobs, vacation names,
// three work groups, about fifty employees, holidays, vacations,
// permissions, loans, discounts, rewards, company data, settings).
//
// A month of attendance movements is added by
//   void att::reports::seedDemoMovements(att::store::CompanyDb& db);
// declared in service/reports/DemoMovements.h, when that header exists
// (the build defines ATT_HAVE_DEMO_MOVEMENTS then). It is called once, right
// after the company is created, and must add rows to `movements` only.

#include "service/store/Store.h"

#include <string>

namespace att::http {

inline const std::string kDemoDomain = "demo";
inline const std::string kDemoUser = "admin";

// Creates the demo company when no company has the domain "demo", and
// fills a demo company that has no users yet (a start that stopped half-way).
// Returns true when the records were written now.
bool seedDemoCompany(store::Store& store, const std::string& password, int64_t now);

} // namespace att::http
