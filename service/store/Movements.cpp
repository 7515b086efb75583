// Movements of one employee (see Movements.h).

#include "service/store/Movements.h"

namespace att::store::movements {

// An empty number gives nullopt without a query. The LEFT JOIN keeps employees without a work
// group, whose group is then "".
std::optional<EmployeeBrief> employeeByNumber(Sql& sql, const std::string& number)
{
    if (number.empty())
        return std::nullopt;
    const Rows rows = sql.query("SELECT e.id, e.emp_no, e.name_ar, e.name_en, COALESCE(g.name_ar, '') "
                                "FROM employees e LEFT JOIN work_groups g ON g.id = e.work_group_id "
                                "WHERE e.emp_no = ? ORDER BY e.id LIMIT 1",
                                {number});
    if (rows.empty())
        return std::nullopt;
    return EmployeeBrief{rows[0].integer(0), rows[0].text(1), rows[0].text(2), rows[0].text(3), rows[0].text(4)};
}

void eachOfEmployee(Sql& sql, int64_t empId, const std::string& from, const std::string& to,
                    const std::function<void(int64_t, const std::string&, const std::string&)>& fn)
{
    // from and to are compared as text, which orders like time because the stored texts have a
    // fixed width; ties on at are ordered by id.
    sql.each("SELECT id, at, source FROM movements WHERE emp_id = ? AND at >= ? AND at < ? ORDER BY at, id",
             {empId, from, to}, [&](const Row& r) { fn(r.integer(0), r.text(1), r.text(2)); });
}

void addManual(Sql& sql, int64_t empId, const std::string& at, int64_t now, int64_t userId)
{
    // The employee's fp_code is copied by a subquery in the same statement. ON CONFLICT DO NOTHING
    // leaves an existing punch, and its source, unchanged.
    sql.exec("INSERT INTO movements(emp_id, fp_code, at, source, created_at, entered_by) "
             "VALUES(?, (SELECT fp_code FROM employees WHERE id = ?), ?, 'manual', ?, ?) ON CONFLICT DO NOTHING",
             {empId, empId, at, now, userId});
}

void removeManual(Sql& sql, int64_t id)
{
    // The source filter makes this a no-op for device and import movements.
    sql.exec("DELETE FROM movements WHERE id = ? AND source = 'manual'", {id});
}

std::optional<std::string> sourceOf(Sql& sql, int64_t id)
{
    // No row gives nullopt; otherwise the source is returned as text.
    const auto v = sql.scalar("SELECT source FROM movements WHERE id = ?", {id});
    if (!v)
        return std::nullopt;
    return v->text();
}

void remove(Sql& sql, int64_t id)
{
    // Deletes whatever the source; callers can check sourceOf first.
    sql.exec("DELETE FROM movements WHERE id = ?", {id});
}

} // namespace att::store::movements
