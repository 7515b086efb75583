#pragma once
// What every record route answers to the same faults, written once: a write
// runs in one transaction, and a refusal found anywhere inside it rolls the
// whole transaction back and becomes the reply word, so a refused request
// leaves the store as it was.
//
//   Reply add(const Request& req, const Session& s) {
//       Fields f(req);
//       ...read and check the fields...
//       if (!f.ok()) return Reply::text(f.error());
//       return writeRecord(s, [&](store::Sql& sql) {
//           requireChoice(sql, "jobs", jobId);                 // error_data
//           refuseDuplicate(sql, "employees", "emp_no", no);   // error_duplicate
//           return std::to_string(insertedId);
//       });
//   }

#include "service/http/Api.h"

#include <string>
#include <vector>

namespace att::http {

// Thrown inside a write to refuse it with a reply word.
struct Refused {
    std::string word;
};

// A record of another table that names a record of this one: rows of `table`
// whose `column` equals this record's `ownColumn`.
struct Reference {
    std::string table;
    std::string column;
    std::string ownColumn = "id";
};

// Runs fn inside one write transaction; its result is the reply text. A
// Refused thrown inside rolls everything back and its word is the reply.
Reply writeRecord(const Session& s, const std::function<std::string(store::Sql&)>& fn);

// error_not_found unless table has a row with this id.
void requireRecord(store::Sql& sql, const std::string& table, int64_t id);
// error_data when id is not 0 and table has no row with it (a choice that
// names a record that does not exist). With required, 0 is refused too.
void requireChoice(store::Sql& sql, const std::string& table, int64_t id, bool required = false);
// error_duplicate when another row of table (not exceptId) holds value in column.
void refuseDuplicate(store::Sql& sql, const std::string& table, const std::string& column,
                     const std::string& value, int64_t exceptId = 0);
// error_in_use when any reference names the record id of table.
void refuseReferenced(store::Sql& sql, const std::string& table, int64_t id, const std::vector<Reference>& refs);
// error_not_found when the update changed no row; "ok" otherwise.
std::string updated(int64_t changedRows);

// The delete of one record named by "ids": error_data for a bad id,
// error_not_found, error_in_use, else the row is removed and the reply is "ok".
// extra runs in the same transaction before the row goes (further checks or
// rows that belong to the record).
Reply deleteRecord(const Request& req, const Session& s, const std::string& table,
                   const std::vector<Reference>& refs,
                   const std::function<void(store::Sql&, int64_t)>& extra = {});

} // namespace att::http
