#pragma once
// Queries of the attendance movements entered or looked at one employee at a
// time (the manual movements window). Times are stored as local
// "YYYY-MM-DD HH:MM:SS" texts; the same punch of an employee is kept once.

#include "service/store/Store.h"

#include <functional>
#include <optional>
#include <string>

namespace att::store::movements {

struct EmployeeBrief {
    int64_t id = 0;
    std::string number, nameAr, nameEn, group;   // group: the work group's Arabic name
};

// The employee with that number (the first when numbers repeat).
std::optional<EmployeeBrief> employeeByNumber(Sql& sql, const std::string& number);

// The employee's movements with from <= at < to (ISO texts), in time order:
// fn(id, at, source).
void eachOfEmployee(Sql& sql, int64_t empId, const std::string& from, const std::string& to,
                    const std::function<void(int64_t, const std::string&, const std::string&)>& fn);

// A manual movement entered by user at `now`; a punch already there stays as it is.
void addManual(Sql& sql, int64_t empId, const std::string& at, int64_t now, int64_t userId);
// Removes the movement when it is a manual one.
void removeManual(Sql& sql, int64_t id);
// The movement's source ("device", "manual", "import"), or nothing when it does not exist.
std::optional<std::string> sourceOf(Sql& sql, int64_t id);
void remove(Sql& sql, int64_t id);

} // namespace att::store::movements
