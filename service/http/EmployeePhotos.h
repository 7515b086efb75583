#pragma once
// Employee photos: upload (setEmpPhoto.php, raw PNG/JPEG body) and serving
// (getEmpPhoto.php), and the removal of a photo with its employee.

#include "service/http/Api.h"

namespace att::http {

void registerEmployeePhotoRoutes(Router& r);
// Inside the delete of an employee: its photo goes with it.
void deleteEmployeePhoto(store::Sql& sql, int64_t employeeId);

} // namespace att::http
