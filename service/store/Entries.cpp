// Dated entries and vacations (see Entries.h).

#include "service/store/Entries.h"

namespace att::store::entries {

namespace {

// Money tables keep the value in amount and the others in description; add, update and listQuery
// all pick the column here, so they agree.
std::string valueColumn(bool money) { return money ? "amount" : "description"; }

} // namespace

// Builds SQL text from fixed positions of an ISO "YYYY-MM-DD" value: characters 9 and 10 are the
// day, 6 and 7 the month, 1 to 4 the year. The column text is pasted in as it is, so a qualified
// name such as "t.entry_date" works.
std::string shownDate(const std::string& column)
{
    return "substr(" + column + ", 9, 2) || '/' || substr(" + column + ", 6, 2) || '/' || substr(" + column + ", 1, 4)";
}

// The LEFT JOIN keeps entries whose employee row is gone; COALESCE then falls back to the number
// stored with the entry.
std::string listQuery(const std::string& table, bool money)
{
    return "SELECT t.id, " + shownDate("t.entry_date") + ", COALESCE(e.emp_no, t.emp_no), t.emp_name, t." +
           valueColumn(money) + " FROM " + table + " t LEFT JOIN employees e ON e.id = t.emp_id ORDER BY t.id";
}

// An empty number returns 0 without a query; 0 also means no employee has that number.
int64_t employeeByNumber(Sql& sql, const std::string& number)
{
    if (number.empty())
        return 0;
    const auto id = sql.scalar("SELECT id FROM employees WHERE emp_no = ? ORDER BY id LIMIT 1", {number});
    return id ? id->integer() : 0;
}

bool exists(Sql& sql, const std::string& table, int64_t id)
{
    return sql.scalar("SELECT 1 FROM " + table + " WHERE id = ?", {id}).has_value();
}

// The parameters follow the column list in order, with the value last; the new id is read from the
// single RETURNING row.
int64_t add(Sql& sql, const std::string& table, bool money, const Entry& e)
{
    return sql.query("INSERT INTO " + table + "(entry_date, emp_id, emp_no, emp_name, " + valueColumn(money) +
                         ") VALUES(?, ?, ?, ?, ?) RETURNING id",
                     {e.date, e.empId, e.number, e.name, e.value})
        .at(0)
        .integer(0);
}

void update(Sql& sql, const std::string& table, bool money, int64_t id, const Entry& e)
{
    sql.exec("UPDATE " + table + " SET entry_date = ?, emp_id = ?, emp_no = ?, emp_name = ?, " + valueColumn(money) +
                 " = ? WHERE id = ?",
             {e.date, e.empId, e.number, e.name, e.value, id});
}

// Returns exec's affected-row count, so 0 means no row had that id.
int64_t remove(Sql& sql, const std::string& table, int64_t id)
{
    return sql.exec("DELETE FROM " + table + " WHERE id = ?", {id});
}

std::string vacationListQuery()
{
    return "SELECT id, emp_name, emp_id, " + shownDate("start_date") +
           ", days, type_name, description, type_id FROM emp_vacations ORDER BY id";
}

bool employeeExists(Sql& sql, int64_t id)
{
    // An id of 0 is false at once, without a query.
    return id && sql.scalar("SELECT 1 FROM employees WHERE id = ?", {id}).has_value();
}

bool vacationNameExists(Sql& sql, int64_t id)
{
    return id && sql.scalar("SELECT 1 FROM vacation_names WHERE id = ?", {id}).has_value();
}

// The parameter order matches the column list exactly; type_id goes last, after description.
int64_t addVacation(Sql& sql, const Vacation& v)
{
    return sql.query("INSERT INTO emp_vacations(emp_name, emp_id, start_date, days, type_name, description, "
                     "type_id) VALUES(?, ?, ?, ?, ?, ?, ?) RETURNING id",
                     {v.empName, v.empId, v.start, v.days, v.typeName, v.description, v.typeId})
        .at(0)
        .integer(0);
}

void updateVacation(Sql& sql, int64_t id, const Vacation& v)
{
    sql.exec("UPDATE emp_vacations SET emp_name = ?, emp_id = ?, start_date = ?, days = ?, type_name = ?, "
             "description = ?, type_id = ? WHERE id = ?",
             {v.empName, v.empId, v.start, v.days, v.typeName, v.description, v.typeId, id});
}

} // namespace att::store::entries
