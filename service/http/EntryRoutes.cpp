// Dated employee entries (permissions, loans, discounts, rewards) and
// employee vacations. The clerk names the employee by number (entries) or
// identifier (vacations) and sends a displayed name along; the service keeps
// the employee, and a vacation's type, by identifier, so renaming or
// renumbering an employee leaves the entries with their employee.

#include "service/http/Fields.h"
#include "service/http/Routes.h"
#include "service/store/Entries.h"

namespace att::http {

namespace {

namespace entries = store::entries;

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

// The list: the employee's current number (the typed one when the employee
// is gone), the name as sent.
Reply listEntries(const EntryKind& k, const Session& s)
{
    return s.db->read([&](store::Sql& sql) { return jsonRows(sql, entries::listQuery(k.table, k.money)); });
}

using Entry = entries::Entry;

Entry readEntry(const EntryKind& k, Fields& f)
{
    Entry e;
    e.date = f.day("P01");
    e.number = f.text("P02", kNumberChars, Present);
    e.name = f.text("P03", kNameChars, Present);
    e.value = k.money ? f.amount("P04") : f.text("P04", kDescriptionChars, Required);
    return e;
}

Reply addEntry(const EntryKind& k, const Request& req, const Session& s)
{
    Fields f(req);
    f.action("add");
    Entry e = readEntry(k, f);
    if (!f.ok())
        return Reply::text(f.error());
    return Reply::text(s.db->write([&](store::Sql& sql) -> std::string {
        e.empId = entries::employeeByNumber(sql, e.number);
        if (!e.empId)
            return word::errorEmployee;
        return std::to_string(entries::add(sql, k.table, k.money, e));
    }));
}

Reply updateEntry(const EntryKind& k, const Request& req, const Session& s)
{
    Fields f(req);
    f.action("edit");
    const int64_t id = f.id("P00");
    Entry e = readEntry(k, f);
    if (!f.ok())
        return Reply::text(f.error());
    return Reply::text(s.db->write([&](store::Sql& sql) -> std::string {
        if (!entries::exists(sql, k.table, id))
            return word::errorNotFound;
        e.empId = entries::employeeByNumber(sql, e.number);
        if (!e.empId)
            return word::errorEmployee;
        entries::update(sql, k.table, k.money, id, e);
        return word::ok;
    }));
}

Reply removeFrom(const std::string& table, const Request& req, const Session& s)
{
    Fields f(req);
    const int64_t id = f.id("ids");
    if (!f.ok())
        return Reply::text(f.error());
    const int64_t gone = s.db->write([&](store::Sql& sql) { return entries::remove(sql, table, id); });
    return Reply::text(gone ? word::ok : word::errorNotFound);
}

// Vacations: P00 id, P01 employee name as sent, P02 employee id, P03 start
// date, P04 days, P05 type name as sent, P06 description, P07 type id.
Reply listVacations(const Session& s)
{
    return s.db->read([&](store::Sql& sql) { return jsonRows(sql, entries::vacationListQuery()); });
}

using VacationEntry = entries::Vacation;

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
    if (!entries::employeeExists(sql, v.empId))
        return word::errorEmployee;
    if (!entries::vacationNameExists(sql, v.typeId))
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
        return std::to_string(entries::addVacation(sql, v));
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
        if (!entries::exists(sql, "emp_vacations", id))
            return word::errorNotFound;
        const std::string bad = checkVacationRefs(sql, v);
        if (!bad.empty())
            return bad;
        entries::updateVacation(sql, id, v);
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
