/*
 * Builds the SQL scripts that create and upgrade the catalog database and each company database.
 * Each list is ordered so that the entry at index k moves a database from version k to k + 1. Each
 * list is built on the first call, kept in a function-local static, and returned by reference. The
 * first company script joins literal SQL with generated table definitions: the work_group_days
 * columns, the four dated entry tables and the single-row company and settings tables. Later
 * scripts alter or rebuild those tables. Version 7 comes from terminalsSchemaStep().
 */
#include "service/store/Schema.h"
#include "service/store/Terminals.h"

namespace att::store {

const std::vector<std::string>& catalogMigrations()
{
    // The static is built once, on the first call. An entry's position is its version, so a new
    // step can only be appended; inserting one earlier would shift the version of every step after
    // it.
    static const std::vector<std::string> m = {
        R"sql(
CREATE TABLE companies(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  domain TEXT NOT NULL,
  db_name TEXT NOT NULL UNIQUE,
  state TEXT NOT NULL CHECK(state IN ('verified','unverified','suspended')),
  email TEXT NOT NULL DEFAULT '',
  mobile TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX companies_domain ON companies(lower(domain));
CREATE INDEX companies_email ON companies(lower(email));
CREATE INDEX companies_mobile ON companies(mobile);
)sql",
        // Version 2: failed-login counters and locks, shared by everything
        // that serves the store (see LoginCounters.h).
        R"sql(
CREATE TABLE login_counters(
  key TEXT PRIMARY KEY,
  attempts INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0,
  last_seen INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX login_counters_seen ON login_counters(last_seen);
)sql",
    };
    // The reference stays valid for the rest of the program because it points at the
    // function-local static.
    return m;
}

// The order of this list is the wire order of one day's 18 values, and workDaysTable creates the
// columns in that same order.
const std::vector<std::string>& workDayColumns()
{
    // The lambda runs once to fill the static, so the names are built only on the first call.
    static const std::vector<std::string> c = [] {
        std::vector<std::string> v;
        // Four sessions of four columns each make 16 names. For example, p = 2 adds s2_start,
        // s2_end, s2_delay and s2_early.
        for (int p = 1; p <= 4; ++p) {
            const std::string s = "s" + std::to_string(p) + "_";
            v.push_back(s + "start");
            v.push_back(s + "end");
            v.push_back(s + "delay");
            v.push_back(s + "early");
        }
        // day_off and work_time come after all four sessions, bringing the total to 18.
        v.push_back("day_off");
        v.push_back("work_time");
        return v;
    }();
    return c;
}

// Each generated column line ends in a comma. That is valid SQL only because the PRIMARY KEY
// clause always comes after the columns. group_id cascades, so deleting a work group removes its
// day rows.
static std::string workDaysTable()
{
    std::string cols;
    for (const auto& c : workDayColumns())
        cols += "  " + c + " TEXT NOT NULL DEFAULT '',\n";
    // The adjacent literals merge into one literal. Adding it to cols works only because cols is a
    // std::string.
    return "CREATE TABLE work_group_days(\n"
           "  group_id INTEGER NOT NULL REFERENCES work_groups(id) ON DELETE CASCADE,\n"
           "  day INTEGER NOT NULL CHECK(day BETWEEN 1 AND 7),\n" +
           cols + "  PRIMARY KEY(group_id, day)\n);\n";
}

// Each column is written with a leading comma, so the result can follow the id column directly.
// For example, pColumns(1, 2) gives ",\n  p01 TEXT NOT NULL DEFAULT ''" followed by the same for
// p02.
static std::string pColumns(int first, int last)
{
    std::string s;
    for (int i = first; i <= last; ++i) {
        char b[8];
        // %02d zero-pads the number, so 3 becomes p03, matching the names used elsewhere. The
        // 8-byte buffer holds "p", two digits and the terminator.
        snprintf(b, sizeof b, "p%02d", i);
        s += std::string(",\n  ") + b + " TEXT NOT NULL DEFAULT ''";
    }
    return s;
}

// The four dated tables share this layout and differ only in name and value column. Each gets an
// index named <name>_emp on (emp_no, entry_date).
static std::string entryTable(const std::string& name, const std::string& valueCol)
{
    return "CREATE TABLE " + name + "(\n"
           "  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
           "  entry_date TEXT NOT NULL,\n"
           "  emp_no TEXT NOT NULL DEFAULT '',\n"
           "  emp_name TEXT NOT NULL DEFAULT '',\n"
           "  " + valueCol + " TEXT NOT NULL DEFAULT ''\n);\n"
           "CREATE INDEX " + name + "_emp ON " + name + "(emp_no, entry_date);\n";
}

const std::vector<std::string>& companyMigrations()
{
    static const std::vector<std::string> m = [] {
        // The pieces of version 1 are appended in order. work_groups must be created before
        // work_group_days, because the generated table refers to it.
        std::string v1 = R"sql(
CREATE TABLE users(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT NOT NULL UNIQUE,
  pass_hash TEXT NOT NULL DEFAULT '',
  role INTEGER NOT NULL DEFAULT 2,
  full_name TEXT NOT NULL DEFAULT '',
  photo TEXT NOT NULL DEFAULT '',
  email TEXT NOT NULL DEFAULT '',
  mobile TEXT NOT NULL DEFAULT '',
  status INTEGER NOT NULL DEFAULT 0,
  emp_id INTEGER NOT NULL DEFAULT 0,
  failed_logins INTEGER NOT NULL DEFAULT 0,
  locked_until INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE sessions(
  token_hash TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  dev TEXT NOT NULL DEFAULT '',
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL
);
CREATE INDEX sessions_user ON sessions(user_id);
CREATE TABLE branches(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name_ar TEXT NOT NULL, name_en TEXT NOT NULL DEFAULT '',
  p03 TEXT NOT NULL DEFAULT '', p04 TEXT NOT NULL DEFAULT '', p05 TEXT NOT NULL DEFAULT ''
);
CREATE TABLE jobs(id INTEGER PRIMARY KEY AUTOINCREMENT, name_ar TEXT NOT NULL, name_en TEXT NOT NULL DEFAULT '');
CREATE TABLE sections(id INTEGER PRIMARY KEY AUTOINCREMENT, name_ar TEXT NOT NULL, name_en TEXT NOT NULL DEFAULT '');
CREATE TABLE vacation_names(id INTEGER PRIMARY KEY AUTOINCREMENT, name_ar TEXT NOT NULL, name_en TEXT NOT NULL DEFAULT '');
CREATE TABLE work_groups(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name_ar TEXT NOT NULL, name_en TEXT NOT NULL DEFAULT '',
  next_day INTEGER NOT NULL DEFAULT 0
);
)sql";
        // This is inserted right after work_groups, which its foreign key names.
        v1 += workDaysTable();
        v1 += R"sql(
CREATE TABLE employees(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  emp_no TEXT NOT NULL,
  fp_code TEXT NOT NULL DEFAULT '',
  name_ar TEXT NOT NULL,
  name_en TEXT NOT NULL DEFAULT '',
  work_group_id INTEGER NOT NULL DEFAULT 0,
  job_id INTEGER NOT NULL DEFAULT 0,
  branch_id INTEGER NOT NULL DEFAULT 0,
  overtime INTEGER NOT NULL DEFAULT 0,
  overtime_holidays INTEGER NOT NULL DEFAULT 0,
  delay_from_overtime INTEGER NOT NULL DEFAULT 0,
  p11 TEXT NOT NULL DEFAULT '0',
  msg_in INTEGER NOT NULL DEFAULT 0,
  msg_out INTEGER NOT NULL DEFAULT 0,
  msg_delay INTEGER NOT NULL DEFAULT 0,
  msg_overtime INTEGER NOT NULL DEFAULT 0,
  msg_absence INTEGER NOT NULL DEFAULT 0,
  p17 TEXT NOT NULL DEFAULT '0',
  section_id INTEGER NOT NULL DEFAULT 0,
  no_group INTEGER NOT NULL DEFAULT 0,
  salary TEXT NOT NULL DEFAULT '0',
  allowances TEXT NOT NULL DEFAULT '0',
  total TEXT NOT NULL DEFAULT '0',
  photo TEXT NOT NULL DEFAULT ''
);
CREATE INDEX employees_fp ON employees(fp_code);
CREATE INDEX employees_no ON employees(emp_no);
CREATE INDEX employees_group ON employees(work_group_id);
CREATE INDEX employees_branch ON employees(branch_id);
CREATE INDEX employees_job ON employees(job_id);
CREATE INDEX employees_section ON employees(section_id);
CREATE TABLE holidays(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name_ar TEXT NOT NULL, name_en TEXT NOT NULL DEFAULT '',
  first_day TEXT NOT NULL, last_day TEXT NOT NULL
);
)sql";
        // permissions keeps a free-text description; loans, discounts and rewards keep an amount.
        v1 += entryTable("permissions", "description");
        v1 += entryTable("loans", "amount");
        v1 += entryTable("discounts", "amount");
        v1 += entryTable("rewards", "amount");
        v1 += R"sql(
CREATE TABLE emp_vacations(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  emp_name TEXT NOT NULL DEFAULT '',
  emp_id INTEGER NOT NULL,
  start_date TEXT NOT NULL,
  days INTEGER NOT NULL,
  type_name TEXT NOT NULL DEFAULT '',
  description TEXT NOT NULL DEFAULT '',
  type_id INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX emp_vacations_emp ON emp_vacations(emp_id, start_date);
CREATE TABLE movements(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  emp_id INTEGER NOT NULL,
  fp_code TEXT NOT NULL DEFAULT '',
  at TEXT NOT NULL,
  source TEXT NOT NULL DEFAULT 'device' CHECK(source IN ('device','manual','import')),
  created_at INTEGER NOT NULL DEFAULT 0,
  UNIQUE(emp_id, at)
);
CREATE INDEX movements_at ON movements(at);
)sql";
        // CHECK(id = 1) allows at most one row in each of company and settings. They have 18 and
        // 14 value columns.
        v1 += "CREATE TABLE company(id INTEGER PRIMARY KEY CHECK(id = 1)" + pColumns(1, 18) + ");\n";
        v1 += "CREATE TABLE settings(id INTEGER PRIMARY KEY CHECK(id = 1)" + pColumns(1, 14) + ");\n";
        // The single row is created here, so later writes can update id 1 instead of inserting it.
        v1 += "INSERT INTO company(id) VALUES(1);\nINSERT INTO settings(id) VALUES(1);\n";
        // Version 2: the one-time codes that verify an owner's e-mail and
        // allow a password reset (only a salted hash of each code is kept).
        const std::string v2 = R"sql(
CREATE TABLE account_codes(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  purpose TEXT NOT NULL CHECK(purpose IN ('verify','reset')),
  code_hash TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  tries INTEGER NOT NULL DEFAULT 0,
  confirmed INTEGER NOT NULL DEFAULT 0,
  used INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX account_codes_user ON account_codes(user_id, purpose, created_at);
)sql";
        // Version 3: the day each employee record was created (their first
        // day, with their first movement), stamped by the database so every
        // way of adding an employee gets it. Records that already exist get
        // the day of the upgrade: they existed by then.
        const std::string v3 = R"sql(
ALTER TABLE employees ADD COLUMN created_on TEXT NOT NULL DEFAULT '';
UPDATE employees SET created_on = date('now', 'localtime');
CREATE TRIGGER employees_created_on AFTER INSERT ON employees WHEN NEW.created_on = ''
BEGIN
  UPDATE employees SET created_on = date('now', 'localtime') WHERE id = NEW.id;
END;
)sql";
        // Version 4: employee photos, kept with the company's other records.
        const std::string v4 = R"sql(
CREATE TABLE IF NOT EXISTS employee_photos(
  emp_id INTEGER PRIMARY KEY,
  version INTEGER NOT NULL,
  content_type TEXT NOT NULL,
  data TEXT NOT NULL
);
)sql";
        // Version 5: dated entries keep their employee by identifier (the
        // number is only what the clerk typed), and a movement keeps the user
        // who entered it by hand.
        std::string v5;
        // For each entry table, the loop adds emp_id, fills it from the employee with the same
        // emp_no, and indexes it. emp_no is not unique, so MIN picks the lowest id: an entry typed
        // as '17' when employees 4 and 9 both have '17' gets 4. COALESCE stores 0 when nothing
        // matches.
        for (const char* t : {"permissions", "loans", "discounts", "rewards"}) {
            const std::string n = t;
            v5 += "ALTER TABLE " + n + " ADD COLUMN emp_id INTEGER NOT NULL DEFAULT 0;\n"
                  "UPDATE " + n + " SET emp_id = COALESCE((SELECT MIN(e.id) FROM employees e WHERE e.emp_no = " + n +
                  ".emp_no), 0);\n"
                  "CREATE INDEX " + n + "_emp_id ON " + n + "(emp_id, entry_date);\n";
        }
        // Movements that already exist get entered_by 0, the value for rows not entered by hand.
        v5 += "ALTER TABLE movements ADD COLUMN entered_by INTEGER NOT NULL DEFAULT 0;\n";
        // Version 6: the company's logo, uploaded like an employee photo; the
        // company record's P18 names the address it is served from.
        const std::string v6 = R"sql(
CREATE TABLE IF NOT EXISTS company_logo(
  id INTEGER PRIMARY KEY CHECK(id = 1),
  version INTEGER NOT NULL,
  content_type TEXT NOT NULL,
  data TEXT NOT NULL
);
)sql";
        // Version 7: attendance terminals (service/store/Terminals.cpp).
        // Version 8: sessions carry their order of creation (the same on every
        // backend), and the records that name an employee by identifier refer
        // to it with a foreign key (SQLite adds one only by building the table
        // again; rows of employees that no longer exist could not be reached
        // and are not carried over).
        const std::string v8 = R"sql(
ALTER TABLE sessions ADD COLUMN seq INTEGER NOT NULL DEFAULT 0;
UPDATE sessions SET seq = rowid;
CREATE TABLE movements_v8(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  emp_id INTEGER NOT NULL REFERENCES employees(id),
  fp_code TEXT NOT NULL DEFAULT '',
  at TEXT NOT NULL,
  source TEXT NOT NULL DEFAULT 'device' CHECK(source IN ('device','manual','import')),
  created_at INTEGER NOT NULL DEFAULT 0,
  entered_by INTEGER NOT NULL DEFAULT 0,
  UNIQUE(emp_id, at)
);
INSERT INTO movements_v8(id, emp_id, fp_code, at, source, created_at, entered_by)
  SELECT id, emp_id, fp_code, at, source, created_at, entered_by FROM movements
  WHERE emp_id IN (SELECT id FROM employees);
DROP TABLE movements;
ALTER TABLE movements_v8 RENAME TO movements;
CREATE INDEX movements_at ON movements(at, emp_id);
CREATE TABLE emp_vacations_v8(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  emp_name TEXT NOT NULL DEFAULT '',
  emp_id INTEGER NOT NULL REFERENCES employees(id),
  start_date TEXT NOT NULL,
  days INTEGER NOT NULL,
  type_name TEXT NOT NULL DEFAULT '',
  description TEXT NOT NULL DEFAULT '',
  type_id INTEGER NOT NULL DEFAULT 0
);
INSERT INTO emp_vacations_v8 SELECT * FROM emp_vacations WHERE emp_id IN (SELECT id FROM employees);
DROP TABLE emp_vacations;
ALTER TABLE emp_vacations_v8 RENAME TO emp_vacations;
CREATE INDEX emp_vacations_emp ON emp_vacations(emp_id, start_date);
CREATE TABLE employee_photos_v8(
  emp_id INTEGER PRIMARY KEY REFERENCES employees(id) ON DELETE CASCADE,
  version INTEGER NOT NULL,
  content_type TEXT NOT NULL,
  data TEXT NOT NULL
);
INSERT INTO employee_photos_v8 SELECT * FROM employee_photos WHERE emp_id IN (SELECT id FROM employees);
DROP TABLE employee_photos;
ALTER TABLE employee_photos_v8 RENAME TO employee_photos;
)sql";
        // The sixth element, terminalsSchemaStep(), is step 7, so a fully upgraded company
        // database is at version 8. Version 8 numbers existing sessions by rowid, then rebuilds
        // three tables to add foreign keys: it copies only rows whose emp_id names an existing
        // employee, drops the old table and renames the new one. Dropping a table drops its
        // indexes, so movements_at (now on at and emp_id) and emp_vacations_emp are created again.
        // The v1 to v6 strings are captured by value into the returned vector.
        return std::vector<std::string>{v1, v2, v3, v4, v5, v6, terminalsSchemaStep(), v8};
    }();
    // As with the catalog list, callers share this one vector for the life of the program.
    return m;
}

} // namespace att::store
