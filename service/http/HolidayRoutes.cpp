// Public holidays (P00..P04): named spans of days. Dates travel as
// "DD/MM/YYYY" and are kept as ISO dates; a last day before the first is kept
// as sent (the evaluation reads the span between the two either way).

#include "service/http/Fields.h"
#include "service/http/RecordWrites.h"
#include "service/http/Routes.h"

namespace att::http {

namespace {

constexpr size_t kNameChars = 50;

// Ids and names are passed on as stored; both day columns go back in the client's "DD/MM/YYYY"
// form.
Reply list(const Session& s)
{
    store::Rows rows = s.db->read([](store::Sql& sql) {
        return sql.query("SELECT id, name_ar, name_en, first_day, last_day FROM holidays ORDER BY id");
    });
    store::Rows shown;
    shown.reserve(rows.size());
    for (const store::Row& r : rows)
        shown.emplace_back(store::Values{r[0], r[1], r[2], isoToClientDate(r.text(3)), isoToClientDate(r.text(4))});
    return jsonRows(shown);
}

struct Holiday {
    std::string ar, en, first, last;
};

// Both dates default to Required, so each day must be sent; nothing compares the first day with
// the last.
Holiday readHoliday(Fields& f)
{
    Holiday h;
    h.ar = f.text("P01", kNameChars, Required);
    h.en = f.text("P02", kNameChars, Present);
    h.first = f.date("P03");
    h.last = f.date("P04");
    return h;
}

Reply add(const Request& req, const Session& s)
{
    Fields f(req);
    // A wrong action is recorded, but all fields are still read; the client gets only the first
    // error.
    f.action("add");
    const Holiday h = readHoliday(f);
    if (!f.ok())
        return Reply::text(f.error());
    // writeRecord receives the inserted row's id as text.
    return writeRecord(s, [&](store::Sql& sql) {
        return sql
            .query("INSERT INTO holidays(name_ar, name_en, first_day, last_day) VALUES(?, ?, ?, ?) RETURNING id",
                   {h.ar, h.en, h.first, h.last})
            .at(0)
            .text(0);
    });
}

Reply update(const Request& req, const Session& s)
{
    Fields f(req);
    f.action("edit");
    // The id is read before the fields, so a bad P00 outranks any field error.
    const int64_t id = f.id("P00");
    const Holiday h = readHoliday(f);
    if (!f.ok())
        return Reply::text(f.error());
    return writeRecord(s, [&](store::Sql& sql) {
        return updated(sql.exec("UPDATE holidays SET name_ar = ?, name_en = ?, first_day = ?, last_day = ? WHERE id = ?",
                                {h.ar, h.en, h.first, h.last, id}));
    });
}

} // namespace

void registerHolidayRoutes(Router& r)
{
    r.getAuth("getHolidays.php", [](const Request&, const Session& s) { return list(s); });
    r.postAuth("addHolidays.php", add);
    r.postAuth("setHolidays.php", update);
    // Holidays list no referencing tables, so no delete is refused because of references.
    r.getAuth("delHolidays.php", [](const Request& q, const Session& s) { return deleteRecord(q, s, "holidays", {}); });
}

} // namespace att::http
