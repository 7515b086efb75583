// The shared answers of record writes: one transaction, refusals as words.

#include "service/http/RecordWrites.h"

#include "service/http/Fields.h"

namespace att::http {

// Only Refused is caught; any other exception leaves this function unchanged.
Reply writeRecord(const Session& s, const std::function<std::string(store::Sql&)>& fn)
{
    try {
        return Reply::text(s.db->write([&](store::Sql& sql) { return fn(sql); }));
    } catch (const Refused& r) {
        return Reply::text(r.word);
    }
}

void requireRecord(store::Sql& sql, const std::string& table, int64_t id)
{
    if (!sql.scalar("SELECT 1 FROM " + table + " WHERE id = ?", {id}))
        throw Refused{word::errorNotFound};
}

void requireChoice(store::Sql& sql, const std::string& table, int64_t id, bool required)
{
    // Without required, 0 means no choice and passes; a negative id is always error_data.
    if (id == 0 && !required)
        return;
    if (id <= 0 || !sql.scalar("SELECT 1 FROM " + table + " WHERE id = ?", {id}))
        throw Refused{word::errorData};
}

void refuseDuplicate(store::Sql& sql, const std::string& table, const std::string& column,
                     const std::string& value, int64_t exceptId)
{
    // Passing the record's own id on an update lets it keep its value; with the default 0, a row
    // holding the value with any id other than 0 counts.
    if (sql.scalar("SELECT 1 FROM " + table + " WHERE " + column + " = ? AND id <> ? LIMIT 1", {value, exceptId}))
        throw Refused{word::errorDuplicate};
}

void refuseReferenced(store::Sql& sql, const std::string& table, int64_t id, const std::vector<Reference>& refs)
{
    for (const Reference& r : refs) {
        // When ownColumn is not id, this record's value of that column is looked up by id within
        // the same query, so references by a column such as a number match too.
        const std::string own = r.ownColumn == "id" ? std::string("?")
                                                    : "(SELECT " + r.ownColumn + " FROM " + table + " WHERE id = ?)";
        if (sql.scalar("SELECT 1 FROM " + r.table + " WHERE " + r.column + " = " + own + " LIMIT 1", {id}))
            throw Refused{word::errorInUse};
    }
}

std::string updated(int64_t changedRows)
{
    if (!changedRows)
        throw Refused{word::errorNotFound};
    return word::ok;
}

Reply deleteRecord(const Request& req, const Session& s, const std::string& table,
                   const std::vector<Reference>& refs, const std::function<void(store::Sql&, int64_t)>& extra)
{
    Fields f(req);
    const int64_t id = f.id("ids");
    if (!f.ok())
        return Reply::text(f.error());
    return writeRecord(s, [&](store::Sql& sql) {
        // The order is existence, then references, then extra, then the delete, so extra sees the
        // row still present, and a Refused from it keeps the row.
        requireRecord(sql, table, id);
        refuseReferenced(sql, table, id, refs);
        if (extra)
            extra(sql, id);
        sql.exec("DELETE FROM " + table + " WHERE id = ?", {id});
        return word::ok;
    });
}

} // namespace att::http
