// The named lists: branches, jobs, sections and vacation names, and the
// all-data list that the employee and report windows read.

#include "service/http/Fields.h"
#include "service/http/RecordWrites.h"
#include "service/http/Routes.h"

namespace att::http {

namespace {

struct LookupKind {
    std::string entity;   // as in the paths: "get" + entity + ".php"
    std::string table;
    bool branchValues;    // P03..P05 carried as text
    // Records elsewhere that name this one; a delete of a named record is refused.
    std::vector<Reference> referencedBy;
};

// A function-local static lives until program exit, which keeps the pointers captured by the route
// lambdas valid.
const std::vector<LookupKind>& kinds()
{
    static const std::vector<LookupKind> k = {
        {"Branch", "branches", true, {{"employees", "branch_id"}}},
        {"Jobs", "jobs", false, {{"employees", "job_id"}}},
        {"Section", "sections", false, {{"employees", "section_id"}}},
        {"Vacation", "vacation_names", false, {{"emp_vacations", "type_id"}}},
    };
    return k;
}

constexpr size_t kNameChars = 50;     // the client's name boxes
constexpr size_t kCarriedChars = 255; // branch values the client only carries

Reply list(const LookupKind& k, const Session& s)
{
    // Table and column names come only from the fixed kinds() list, never from the request, before
    // they are joined into the SQL text.
    const std::string cols = k.branchValues ? "id, name_ar, name_en, p03, p04, p05" : "id, name_ar, name_en";
    return s.db->read([&](store::Sql& sql) { return jsonRows(sql, "SELECT " + cols + " FROM " + k.table + " ORDER BY id"); });
}

struct LookupValues {
    std::string ar, en, p03, p04, p05;
};

LookupValues readValues(const LookupKind& k, Fields& f)
{
    LookupValues v;
    v.ar = f.text("P01", kNameChars, Required);
    v.en = f.text("P02", kNameChars, Present);
    // Only the branch kind reads P03..P05; each must be sent but may be empty.
    if (k.branchValues) {
        v.p03 = f.text("P03", kCarriedChars, Present);
        v.p04 = f.text("P04", kCarriedChars, Present);
        v.p05 = f.text("P05", kCarriedChars, Present);
    }
    return v;
}

Reply add(const LookupKind& k, const Request& req, const Session& s)
{
    Fields f(req);
    f.action("add");
    const LookupValues v = readValues(k, f);
    if (!f.ok())
        return Reply::text(f.error());
    return writeRecord(s, [&](store::Sql& sql) {
        // The branch insert names its table directly, because branchValues is set for that kind
        // alone.
        const store::Rows r =
            k.branchValues
                ? sql.query("INSERT INTO branches(name_ar, name_en, p03, p04, p05) VALUES(?, ?, ?, ?, ?) RETURNING id",
                            {v.ar, v.en, v.p03, v.p04, v.p05})
                : sql.query("INSERT INTO " + k.table + "(name_ar, name_en) VALUES(?, ?) RETURNING id", {v.ar, v.en});
        return r.at(0).text(0);
    });
}

Reply update(const LookupKind& k, const Request& req, const Session& s)
{
    Fields f(req);
    f.action("edit");
    // P00 must be a positive id; if it fails as well as a field, only the first error is kept.
    const int64_t id = f.id("P00");
    const LookupValues v = readValues(k, f);
    if (!f.ok())
        return Reply::text(f.error());
    return writeRecord(s, [&](store::Sql& sql) {
        if (k.branchValues)
            return updated(sql.exec("UPDATE branches SET name_ar = ?, name_en = ?, p03 = ?, p04 = ?, p05 = ? WHERE id = ?",
                                    {v.ar, v.en, v.p03, v.p04, v.p05, id}));
        return updated(sql.exec("UPDATE " + k.table + " SET name_ar = ?, name_en = ? WHERE id = ?", {v.ar, v.en, id}));
    });
}

Reply allData(const Session& s)
{
    nlohmann::json arr = nlohmann::json::array();
    s.db->read([&](store::Sql& sql) {
        // P03 tags each row with its source: '1' jobs, '2' branches, '3' sections, '4'
        // work_groups. ORDER BY 4, 1 sorts by that tag and then by id, so all jobs come first.
        sql.each("SELECT id, name_ar, name_en, '1' FROM jobs "
                 "UNION ALL SELECT id, name_ar, name_en, '2' FROM branches "
                 "UNION ALL SELECT id, name_ar, name_en, '3' FROM sections "
                 "UNION ALL SELECT id, name_ar, name_en, '4' FROM work_groups ORDER BY 4, 1",
                 {}, [&](const store::Row& r) {
                     // Each row becomes an object keyed P00..P03.
                     arr.push_back({{"P00", r.text(0)}, {"P01", r.text(1)}, {"P02", r.text(2)}, {"P03", r.text(3)}});
                 });
    });
    return Reply::json(arr);
}

} // namespace

void registerLookupRoutes(Router& r)
{
    for (const LookupKind& k : kinds()) {
        // Each lambda captures a pointer into the static list, so the handlers copy no LookupKind.
        const LookupKind* kp = &k;
        r.getAuth("get" + k.entity + ".php", [kp](const Request&, const Session& s) { return list(*kp, s); });
        r.postAuth("add" + k.entity + ".php", [kp](const Request& q, const Session& s) { return add(*kp, q, s); });
        r.postAuth("set" + k.entity + ".php", [kp](const Request& q, const Session& s) { return update(*kp, q, s); });
        // A delete is refused while a row in a referencedBy table still names the record, for
        // example an employee's branch_id.
        r.getAuth("del" + k.entity + ".php",
                  [kp](const Request& q, const Session& s) { return deleteRecord(q, s, kp->table, kp->referencedBy); });
    }
    // Registered once, outside the loop; it also lists work_groups, which has no routes in this
    // file.
    r.getAuth("getAllData.php", [](const Request&, const Session& s) { return allData(s); });
}

} // namespace att::http
