// Dated employee entries (permissions, loans, discounts, rewards) and
// employee vacations. The clerk names the employee by number (entries) or
// identifier (vacations) and sends a displayed name along; the service keeps
// the employee, and a vacation's type, by identifier, so renaming or
// renumbering an employee leaves the entries with their employee.

#include "service/http/Fields.h"
#include "service/http/Routes.h"

namespace att::http {

namespace {

struct EntryKind {
    std::string entity;   // as in the paths: "get" + entity + ".php"
    std::string table;
    bool money;           // P04 is an amount; otherwise a description
};

const std::vector<EntryKind>& entryKinds()
{
    static const std::vector<EntryKind> k = {
        {"ApoEmps", "permissions", false},
        {"Loan", "loans", true},
        {"Discount", "discounts", true},
        {"Rewards", "rewards", true},
    };
    return k;
}

constexpr size_t kNameChars = 100;        // a displayed employee or type name
constexpr size_t kDescriptionChars = 20;  // the permission description box
constexpr size_t kVacationDescChars = 50;
constexpr size_t kNumberChars = 20;
constexpr int64_t kMaxVacationDays = 366;

// A stored ISO date as the client shows it, "DD/MM/YYYY" (as in the reports).
std::string shownDate(const std::string& column)
{
    return "substr(" + column + ", 9, 2) || '/' || substr(" + column + ", 6, 2) || '/' || substr(" + column + ", 1, 4)";
}

// The list: the employee's current number (the typed one when the employee
// is gone), the name as sent.
Reply listEntries(const EntryKind& k, const Session& s)
{
    const std::string value = k.money ? "t.amount" : "t.description";
    return s.db->read([&](store::Sql& sql) {
        return jsonRows(sql, "SELECT t.id, " + shownDate("t.entry_date") + ", COALESCE(e.emp_no, t.emp_no), t.emp_name, " + value +
                                 " FROM " + k.table + " t LEFT JOIN employees e ON e.id = t.emp_id ORDER BY t.id");
    });
}

struct Entry {
    std::string date, number, name, value;
};

Entry readEntry(const EntryKind& k, Fields& f)
{
    Entry e;
    e.date = f.day("P01");
    e.number = f.text("P02", kNumberChars, Present);
    e.name = f.text("P03", kNameChars, Present);
    e.value = k.money ? f.amount("P04") : f.text("P04", kDescriptionChars, Required);
    return e;
}

// The employee with that number (the first one when numbers repeat), or 0.
int64_t employeeByNumber(store::Sql& sql, const std::string& number)
{
    if (number.empty())
        return 0;
    const auto id = sql.scalar("SELECT id FROM employees WHERE emp_no = ? ORDER BY id LIMIT 1", {number});
    return id ? id->integer() : 0;
}

std::string valueColumn(const EntryKind& k) { return k.money ? "amount" : "description"; }

Reply addEntry(const EntryKind& k, const Request& req, const Session& s)
{
    Fields f(req);
    f.action("add");
    const Entry e = readEntry(k, f);
    if (!f.ok())
        return Reply::text(f.error());
    return Reply::text(s.db->write([&](store::Sql& sql) -> std::string {
        const int64_t emp = employeeByNumber(sql, e.number);
        if (!emp)
            return word::errorEmployee;
        return sql.query("INSERT INTO " + k.table + "(entry_date, emp_id, emp_no, emp_name, " + valueColumn(k) +
                             ") VALUES(?, ?, ?, ?, ?) RETURNING id",
                         {e.date, emp, e.number, e.name, e.value})
            .at(0)
            .text(0);
    }));
}

Reply updateEntry(const EntryKind& k, const Request& req, const Session& s)
{
    Fields f(req);
    f.action("edit");
    const int64_t id = f.id("P00");
    const Entry e = readEntry(k, f);
    if (!f.ok())
        return Reply::text(f.error());
    return Reply::text(s.db->write([&](store::Sql& sql) -> std::string {
        if (!sql.scalar("SELECT 1 FROM " + k.table + " WHERE id = ?", {id}))
            return word::errorNotFound;
        const int64_t emp = employeeByNumber(sql, e.number);
        if (!emp)
            return word::errorEmployee;
        sql.exec("UPDATE " + k.table + " SET entry_date = ?, emp_id = ?, emp_no = ?, emp_name = ?, " +
                     valueColumn(k) + " = ? WHERE id = ?",
                 {e.date, emp, e.number, e.name, e.value, id});
        return word::ok;
    }));
}

Reply removeFrom(const std::string& table, const Request& req, const Session& s)
{
    Fields f(req);
    const int64_t id = f.id("ids");
    if (!f.ok())
        return Reply::text(f.error());
    const int64_t gone = s.db->write([&](store::Sql& sql) { return sql.exec("DELETE FROM " + table + " WHERE id = ?", {id}); });
    return Reply::text(gone ? word::ok : word::errorNotFound);
}

// Vacations: P00 id, P01 employee name as sent, P02 employee id, P03 start
// date, P04 days, P05 type name as sent, P06 description, P07 type id.
Reply listVacations(const Session& s)
{
    return s.db->read([&](store::Sql& sql) {
        return jsonRows(sql, "SELECT id, emp_name, emp_id, " + shownDate("start_date") +
                                 ", days, type_name, description, type_id FROM emp_vacations ORDER BY id");
    });
}

struct VacationEntry {
    std::string empName, start, typeName, description;
    int64_t empId = 0, typeId = 0, days = 0;
};

VacationEntry readVacation(Fields& f)
{
    VacationEntry v;
    v.empName = f.text("P01", kNameChars, Present);
    v.empId = f.optionalId("P02");
    v.start = f.day("P03");
    v.days = f.wholeNumber("P04", 0, kMaxVacationDays);
    v.typeName = f.text("P05", kNameChars, Present);
    v.description = f.text("P06", kVacationDescChars, Present);
    v.typeId = f.optionalId("P07");
    return v;
}

// The employee and the type must exist; the word of the first that does not.
std::string checkVacationRefs(store::Sql& sql, const VacationEntry& v)
{
    if (!v.empId || !sql.scalar("SELECT 1 FROM employees WHERE id = ?", {v.empId}))
        return word::errorEmployee;
    if (!v.typeId || !sql.scalar("SELECT 1 FROM vacation_names WHERE id = ?", {v.typeId}))
        return word::errorData;
    return {};
}

Reply addVacation(const Request& req, const Session& s)
{
    Fields f(req);
    f.action("add");
    const VacationEntry v = readVacation(f);
    if (!f.ok())
        return Reply::text(f.error());
    return Reply::text(s.db->write([&](store::Sql& sql) -> std::string {
        const std::string bad = checkVacationRefs(sql, v);
        if (!bad.empty())
            return bad;
        return sql.query("INSERT INTO emp_vacations(emp_name, emp_id, start_date, days, type_name, description, "
                         "type_id) VALUES(?, ?, ?, ?, ?, ?, ?) RETURNING id",
                         {v.empName, v.empId, v.start, v.days, v.typeName, v.description, v.typeId})
            .at(0)
            .text(0);
    }));
}

Reply updateVacation(const Request& req, const Session& s)
{
    Fields f(req);
    f.action("edit");
    const int64_t id = f.id("P00");
    const VacationEntry v = readVacation(f);
    if (!f.ok())
        return Reply::text(f.error());
    return Reply::text(s.db->write([&](store::Sql& sql) -> std::string {
        if (!sql.scalar("SELECT 1 FROM emp_vacations WHERE id = ?", {id}))
            return word::errorNotFound;
        const std::string bad = checkVacationRefs(sql, v);
        if (!bad.empty())
            return bad;
        sql.exec("UPDATE emp_vacations SET emp_name = ?, emp_id = ?, start_date = ?, days = ?, type_name = ?, "
                 "description = ?, type_id = ? WHERE id = ?",
                 {v.empName, v.empId, v.start, v.days, v.typeName, v.description, v.typeId, id});
        return word::ok;
    }));
}

} // namespace

void registerEntryRoutes(Router& r)
{
    for (const EntryKind& k : entryKinds()) {
        const EntryKind* kp = &k;
        r.getAuth("get" + k.entity + ".php", [kp](const Request&, const Session& s) { return listEntries(*kp, s); });
        r.postAuth("add" + k.entity + ".php", [kp](const Request& q, const Session& s) { return addEntry(*kp, q, s); });
        r.postAuth("set" + k.entity + ".php",
                   [kp](const Request& q, const Session& s) { return updateEntry(*kp, q, s); });
        r.getAuth("del" + k.entity + ".php",
                  [kp](const Request& q, const Session& s) { return removeFrom(kp->table, q, s); });
    }
    r.getAuth("getVacEmps.php", [](const Request&, const Session& s) { return listVacations(s); });
    r.postAuth("addVacEmps.php", addVacation);
    r.postAuth("setVacEmps.php", updateVacation);
    r.getAuth("delVacEmps.php", [](const Request& q, const Session& s) { return removeFrom("emp_vacations", q, s); });
}

} // namespace att::http
