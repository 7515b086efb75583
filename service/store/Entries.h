#pragma once
// Queries of the dated employee entries (permissions, loans, discounts,
// rewards: one table each) and of the employee vacations. Table names come
// from the service's fixed list of entry kinds, never from a request.

#include "service/store/Store.h"

#include <string>

namespace att::store::entries {

// A stored ISO date column as the client shows it, "DD/MM/YYYY".
std::string shownDate(const std::string& column);

// The list of one entry table: id, shown date, the employee's current number
// (the typed one when the employee is gone), the name as sent, the value.
std::string listQuery(const std::string& table, bool money);

struct Entry {
    std::string date, number, name, value;
    int64_t empId = 0;
};

// The employee with that number (the first one when numbers repeat), or 0.
int64_t employeeByNumber(Sql& sql, const std::string& number);
bool exists(Sql& sql, const std::string& table, int64_t id);
// Returns the new identifier.
int64_t add(Sql& sql, const std::string& table, bool money, const Entry& e);
void update(Sql& sql, const std::string& table, bool money, int64_t id, const Entry& e);
// The number of rows removed (0 or 1).
int64_t remove(Sql& sql, const std::string& table, int64_t id);

// Vacations: id, employee name as sent, employee id, shown start date, days,
// type name as sent, description, type id.
std::string vacationListQuery();

struct Vacation {
    std::string empName, start, typeName, description;
    int64_t empId = 0, typeId = 0, days = 0;
};

bool employeeExists(Sql& sql, int64_t id);
bool vacationNameExists(Sql& sql, int64_t id);
int64_t addVacation(Sql& sql, const Vacation& v);
void updateVacation(Sql& sql, int64_t id, const Vacation& v);

} // namespace att::store::entries
