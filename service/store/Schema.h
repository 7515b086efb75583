#pragma once
// Tables of one company's database (version 7). Column values travel as the
// client sends them unless noted; identifiers are INTEGER; dates are stored
// as ISO "YYYY-MM-DD" and shown to the client as "DD/MM/YYYY"; flags the
// client sends as "true"/"false" are INTEGER 1/0.
//
//   users(id, username UNIQUE, pass_hash [Argon2id string of the login
//         digest], role [0 owner, 1 admin, 2 user], full_name, photo, email,
//         mobile, status [0 active, 1 inactive/banned], emp_id [0 none],
//         failed_logins, locked_until [unix s], created_at)
//   sessions(token_hash TEXT PK [BLAKE2b hex of the token], user_id, dev,
//         created_at, expires_at [unix s], seq [order of creation; version 8])
//   branches(id, name_ar, name_en, p03, p04, p05)
//   jobs(id, name_ar, name_en)     sections(id, name_ar, name_en)
//   vacation_names(id, name_ar, name_en)
//   work_groups(id, name_ar, name_en, next_day [Q29: 1 ends next day])
//   work_group_days(group_id, day [1 Saturday .. 7 Friday],
//         s1_start, s1_end, s1_delay, s1_early, s2_..., s3_..., s4_... [HH:MM:SS],
//         day_off ["1"/"0"/""], work_time [text]) PK(group_id, day)
//         -- the 18 values of one day in wire order; day d holds wire values
//            (d-1)*18 .. (d-1)*18+17, i.e. P03.. for Saturday.
//   employees(id, emp_no P01, fp_code P02 [device code], name_ar P03,
//         name_en P04, work_group_id P05, job_id P06, branch_id P07,
//         overtime P08, overtime_holidays P09, delay_from_overtime P10,
//         p11, msg_in P12, msg_out P13, msg_delay P14, msg_overtime P15,
//         msg_absence P16, p17, section_id P18 [0 none], no_group P19,
//         salary P20, allowances P21, total P22 [texts], photo P23,
//         created_on [ISO local date the record was created; version 3])
//   holidays(id, name_ar, name_en, first_day, last_day [ISO])
//   permissions(id, entry_date [ISO], emp_no, emp_name, description,
//         emp_id [version 5: the employee; emp_no is the number as it was typed])
//   loans / discounts / rewards(id, entry_date [ISO], emp_no, emp_name,
//         amount [decimal text with a point], emp_id [version 5])
//   emp_vacations(id, emp_name, emp_id, start_date [ISO], days INTEGER,
//         type_name, description, type_id)
//   company(id = 1, p01 .. p18)    settings(id = 1, p01 .. p14)
//   movements(id, emp_id, fp_code, at ["YYYY-MM-DD HH:MM:SS" local time],
//         source ['device' | 'manual' | 'import'], created_at,
//         entered_by [version 5: the user who entered a manual movement, else 0])
//         UNIQUE(emp_id, at): the same punch is kept once.
//   account_codes(id, user_id, purpose ['verify' | 'reset'], code_hash
//         [salt$BLAKE2b hex], created_at, expires_at [unix s], tries [wrong
//         entries], confirmed [1: entered right, reset may follow], used
//         [1: spent or replaced])                         -- version 2
//   employee_photos(emp_id PK, version [counts uploads; in P23's address],
//         content_type, data [base64 of the stored picture])           -- version 4
//   company_logo(id = 1, version [counts uploads; in P18's address],
//         content_type, data [base64])                                 -- version 6
//   terminals(id, serial UNIQUE [the terminal's serial number], name,
//         added_at, last_seen [unix s], last_address, attlog_stamp [Stamp of
//         its last accepted post], stored, reported [punches stored, lines
//         not stored], last_report)  -- version 7, service/store/Terminals.h

// The catalog (catalog.db; schema att_catalog on PostgreSQL):
//   companies(id, domain [unique without ASCII case], db_name, state, email,
//         mobile, created_at)
//   login_counters(key ["u\n<db>\n<user>\n<address>" | "a\n<address>"],
//         attempts, locked_until, last_seen [unix s])             -- version 2
//
// Foreign keys (version 8 here; from the start on PostgreSQL): movements,
// emp_vacations and employee_photos (cascading) to employees; sessions and
// account_codes (cascading) to users; work_group_days (cascading) to
// work_groups. Columns where 0 means "none" (work_group_id, job_id,
// branch_id, section_id, users.emp_id, the entries' emp_id) have none.
// PostgreSQL keeps the same tables per company schema (PgSchema.cpp, its own
// versions).

#include <string>
#include <vector>

namespace att::store {

// Migration k (0-based) brings a company database from version k to k + 1.
const std::vector<std::string>& companyMigrations();
const std::vector<std::string>& catalogMigrations();

// The 18 value columns of a work_group_days row in wire order.
const std::vector<std::string>& workDayColumns();

} // namespace att::store
