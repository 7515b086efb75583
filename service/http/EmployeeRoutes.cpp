// Employees: the list, insert, update and delete of the employee records
// (P00..P23). Numbers and device codes are unique within the company, the
// choices must name existing records, and an employee with movements,
// entries or vacations is never deleted.

#include "service/http/Routes.h"

#include "service/http/EmployeePhotos.h"
#include "service/http/Fields.h"
#include "service/http/RecordWrites.h"

namespace att::http {

namespace {

// The digit limit for P01 (employee number) and P02 (device code).
constexpr size_t kNumberDigits = 20; // employee number and device code boxes
constexpr size_t kNameChars = 50;
// The length limit for the P11 and P17 text fields.
constexpr size_t kReservedChars = 20;

// Everything that names an employee: a delete is refused while any exists,
// so that no movement, entry or vacation silently loses its employee.
const std::vector<Reference>& employeeReferences()
{
    // Movements, vacations and users name the employee by emp_id; the four dated entry tables name
    // the employee by emp_no.
    static const std::vector<Reference> r = {
        {"movements", "emp_id"},           {"emp_vacations", "emp_id"},
        {"permissions", "emp_no", "emp_no"}, {"loans", "emp_no", "emp_no"},
        {"discounts", "emp_no", "emp_no"},   {"rewards", "emp_no", "emp_no"},
        {"users", "emp_id"},
    };
    return r;
}

// The dated entries carry the employee number; a renumbered employee keeps them.
const char* const kEntryTables[] = {"permissions", "loans", "discounts", "rewards"};

std::string flagSql(const char* column)
{
    // Any nonzero value reads as 'true', so 2 gives 'true' and 0 gives 'false'.
    return std::string("CASE WHEN ") + column + " <> 0 THEN 'true' ELSE 'false' END";
}

// An identifier column whose 0 means "none": sent as an empty text.
std::string choiceSql(const char* column)
{
    // 7 gives '7', and 0 gives ''.
    return std::string("CASE WHEN ") + column + " = 0 THEN '' ELSE CAST(" + column + " AS TEXT) END";
}

Reply list(const Session& s)
{
    // Built once; the column order matches the fields P00 to P23 that readEmployee reads. p11 and
    // p17 are sent as stored, photo comes last as P23, and rows are ordered by id.
    static const std::string select =
        "SELECT id, emp_no, fp_code, name_ar, name_en, " + choiceSql("work_group_id") + ", " + choiceSql("job_id") +
        ", " + choiceSql("branch_id") + ", " + flagSql("overtime") + ", " + flagSql("overtime_holidays") + ", " +
        flagSql("delay_from_overtime") + ", p11, " + flagSql("msg_in") + ", " + flagSql("msg_out") + ", " +
        flagSql("msg_delay") + ", " + flagSql("msg_overtime") + ", " + flagSql("msg_absence") + ", p17, " +
        choiceSql("section_id") + ", " + flagSql("no_group") +
        ", salary, allowances, total, photo FROM employees ORDER BY id";
    return s.db->read([&](store::Sql& sql) { return jsonRows(sql, select); });
}

// One parsed employee request. A value of 0 in group, job, branch or section means none.
struct Employee {
    std::string number, code, nameAr, nameEn;
    int64_t group = 0, job = 0, branch = 0, section = 0;
    bool overtime = false, overtimeHolidays = false, delayFromOvertime = false;
    std::string p11, p17;
    bool msgIn = false, msgOut = false, msgDelay = false, msgOvertime = false, msgAbsence = false;
    bool noGroup = false;
    std::string salary, allowances, total;
};

// A bad field is recorded in f rather than stopping the read, so callers check f.ok() after it
// returns.
Employee readEmployee(Fields& f)
{
    Employee e;
    e.number = f.digits("P01", kNumberDigits);
    e.code = f.digits("P02", kNumberDigits);
    e.nameAr = f.text("P03", kNameChars, Required);
    e.nameEn = f.text("P04", kNameChars, Present);
    e.group = f.optionalId("P05");
    e.job = f.optionalId("P06");
    e.branch = f.optionalId("P07");
    e.overtime = f.flag("P08");
    e.overtimeHolidays = f.flag("P09");
    e.delayFromOvertime = f.flag("P10");
    e.p11 = f.text("P11", kReservedChars);
    e.msgIn = f.flag("P12");
    e.msgOut = f.flag("P13");
    e.msgDelay = f.flag("P14");
    e.msgOvertime = f.flag("P15");
    e.msgAbsence = f.flag("P16");
    e.p17 = f.text("P17", kReservedChars);
    e.section = f.optionalId("P18");
    e.noGroup = f.flag("P19");
    e.salary = f.decimal("P20", Present);
    e.allowances = f.decimal("P21", Present);
    e.total = f.decimal("P22", Present);
    // P23 (the photo address) is the service's own: it changes only through
    // setEmpPhoto.php, so a window that still holds an older address cannot
    // undo an upload by saving.
    f.text("P23", 1024);
    // Blank texts become "0", so an empty salary is stored as "0".
    for (std::string* v : {&e.p11, &e.p17, &e.salary, &e.allowances, &e.total})
        if (v->empty())
            *v = "0";
    return e;
}

// Checks that need the store; a refusal rolls the write back.
void checkEmployee(store::Sql& sql, const Employee& e, int64_t exceptId)
{
    // Runs inside the write. add passes exceptId 0, while update passes the record's own id, so an
    // employee keeping its own number or code is not counted against itself.
    requireChoice(sql, "work_groups", e.group, !e.noGroup);
    requireChoice(sql, "jobs", e.job, true);
    requireChoice(sql, "branches", e.branch, true);
    requireChoice(sql, "sections", e.section);
    refuseDuplicate(sql, "employees", "emp_no", e.number, exceptId);
    refuseDuplicate(sql, "employees", "fp_code", e.code, exceptId);
}

store::Values values(const Employee& e)
{
    // 22 values in kColumns order. update appends the id for its WHERE clause.
    return {e.number,       e.code,     e.nameAr,     e.nameEn,       e.group,
            e.job,          e.branch,   e.overtime,   e.overtimeHolidays, e.delayFromOvertime,
            e.p11,          e.msgIn,    e.msgOut,     e.msgDelay,     e.msgOvertime,
            e.msgAbsence,   e.p17,      e.section,    e.noGroup,      e.salary,
            e.allowances,   e.total};
}

// One name for each of the 22 placeholders in add, in the order used by values().
const char* const kColumns = "emp_no, fp_code, name_ar, name_en, work_group_id, job_id, branch_id, overtime, "
                             "overtime_holidays, delay_from_overtime, p11, msg_in, msg_out, msg_delay, "
                             "msg_overtime, msg_absence, p17, section_id, no_group, salary, allowances, total";

Reply add(const Request& req, const Session& s)
{
    Fields f(req);
    f.action("add");
    const Employee e = readEmployee(f);
    if (!f.ok())
        return Reply::text(f.error());
    // Answers the new id as text, taken from RETURNING.
    return writeRecord(s, [&](store::Sql& sql) {
        checkEmployee(sql, e, 0);
        return sql
            .query(std::string("INSERT INTO employees(") + kColumns +
                       ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                   values(e))
            .at(0)
            .text(0);
    });
}

Reply update(const Request& req, const Session& s)
{
    Fields f(req);
    f.action("edit");
    // P00 is the record to change; a bad id is recorded in f like any other field.
    const int64_t id = f.id("P00");
    const Employee e = readEmployee(f);
    if (!f.ok())
        return Reply::text(f.error());
    return writeRecord(s, [&](store::Sql& sql) {
        const auto oldNumber = sql.scalar("SELECT emp_no FROM employees WHERE id = ?", {id});
        // An unknown id abandons the write and answers errorNotFound.
        if (!oldNumber)
            throw Refused{word::errorNotFound};
        checkEmployee(sql, e, id);
        // When the number changes, the dated entries that carry the old number move to the new one
        // within the same write. Renumbering 1005 to 2005 rewrites every permission, loan,
        // discount and reward with emp_no 1005. checkEmployee has already refused a new number
        // that belongs to another employee.
        if (oldNumber->text() != e.number)
            for (const char* t : kEntryTables)
                sql.exec(std::string("UPDATE ") + t + " SET emp_no = ? WHERE emp_no = ?", {e.number, oldNumber->text()});
        store::Values v = values(e);
        v.emplace_back(id);
        return updated(sql.exec("UPDATE employees SET emp_no = ?, fp_code = ?, name_ar = ?, name_en = ?, "
                                "work_group_id = ?, job_id = ?, branch_id = ?, overtime = ?, overtime_holidays = ?, "
                                "delay_from_overtime = ?, p11 = ?, msg_in = ?, msg_out = ?, msg_delay = ?, "
                                "msg_overtime = ?, msg_absence = ?, p17 = ?, section_id = ?, no_group = ?, "
                                "salary = ?, allowances = ?, total = ? WHERE id = ?",
                                v));
    });
}

} // namespace

void registerEmployeeRoutes(Router& r)
{
    r.getAuth("getEmps.php", [](const Request&, const Session& s) { return list(s); });
    r.postAuth("addEmps.php", add);
    r.postAuth("setEmps.php", update);
    r.getAuth("delEmps.php", [](const Request& q, const Session& s) {
        // Delete goes through a GET. deleteRecord receives employeeReferences and
        // deleteEmployeePhoto, so the photo row is removed together with the employee.
        return deleteRecord(q, s, "employees", employeeReferences(), deleteEmployeePhoto);
    });
    registerEmployeePhotoRoutes(r);
}

} // namespace att::http
