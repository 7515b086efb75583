#pragma once
// Route groups of the service's own records. Other parts of the service
// declare their group in their own header and are added to the one list in
// service/http/Routes.cpp.

#include "service/http/Api.h"

namespace att::http {

// getDomains.php, Login.php, getLocaldatetime.php
void registerSessionRoutes(Router& r);
// Branch, Jobs, Section, Vacation: get/add/set/del; getAllData.php
void registerLookupRoutes(Router& r);
// getCompany/setCompany, getSettings/setSettings, and the logo
void registerCompanyRoutes(Router& r);
// setCompanyLogo.php (raw PNG/JPEG body), getCompanyLogo.php
void registerCompanyLogoRoutes(Router& r);
// Register.php, checkcodeR.php, Resendcode.php, restpassword.php, checkcode.php, setpassword.php
void registerAccountRoutes(Router& r);
// Emps (employees and their photos): get/add/set/del, setEmpPhoto, getEmpPhoto
void registerEmployeeRoutes(Router& r);
// Admins (users): get/add/set/del under the rank rules
void registerUserRoutes(Router& r);
// Holidays: get/add/set/del
void registerHolidayRoutes(Router& r);
// WorkGroup: get/add/set/del with the weekly schedule
void registerWorkGroupRoutes(Router& r);
// ApoEmps, Loan, Discount, Rewards, VacEmps: get/add/set/del
void registerEntryRoutes(Router& r);
// getManualMoves.php, setManualMoves.php, delManualMove.php
void registerManualMoveRoutes(Router& r);

} // namespace att::http
