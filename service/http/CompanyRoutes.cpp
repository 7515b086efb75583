// The company's own data (P01..P18) and its settings (P01..P14).

#include "service/http/Fields.h"
#include "service/http/Routes.h"

namespace att::http {

namespace {

// Builds a field name with a zero-padded two-digit number, so 7 gives "P07" and 14 gives "P14";
// readRecord uses these names as the JSON keys.
std::string pName(int i)
{
    char b[16];
    snprintf(b, sizeof b, "P%02d", i);
    return b;
}

// Builds the lower-case column name in the same pattern, so 7 gives "p07"; the company and
// settings tables use these names for their columns.
std::string pColumn(int i)
{
    char b[16];
    snprintf(b, sizeof b, "p%02d", i);
    return b;
}

// Reads columns p01 to p<count> of row id 1 into a JSON object keyed P01 and so on. When that row
// does not exist yet, every key gets an empty text, so the client always receives all count keys.
Reply readRecord(const Session& s, const std::string& table, int count)
{
    std::string cols;
    // Builds the column list: a count of 3 gives "p01, p02, p03".
    for (int i = 1; i <= count; ++i)
        cols += (i > 1 ? ", " : "") + pColumn(i);
    nlohmann::json o = nlohmann::json::object();
    s.db->read([&](store::Sql& sql) {
        auto rows = sql.query("SELECT " + cols + " FROM " + table + " WHERE id = 1");
        for (int i = 1; i <= count; ++i)
            o[pName(i)] = rows.empty() ? std::string() : rows.front().text(static_cast<size_t>(i - 1));
    });
    return Reply::json(o);
}

// Writes values[i] to column p(i+1) of row id 1. The insert with ON CONFLICT DO NOTHING creates
// the row when it is missing, so the UPDATE that follows always finds a row to change.
void writeRecord(const Session& s, const std::string& table, const std::vector<std::string>& values)
{
    std::string set;
    store::Values params;
    for (size_t i = 0; i < values.size(); ++i) {
        // Two values give "p01 = ?, p02 = ?", and params holds them in the same order.
        set += (i ? ", " : "") + pColumn(static_cast<int>(i + 1)) + " = ?";
        params.emplace_back(values[i]);
    }
    s.db->write([&](store::Sql& sql) {
        sql.exec("INSERT INTO " + table + "(id) VALUES(1) ON CONFLICT DO NOTHING");
        sql.exec("UPDATE " + table + " SET " + set + " WHERE id = 1", params);
    });
}

Reply setCompany(const Request& req, const Session& s)
{
    Fields f(req);
    f.action("edit");
    std::vector<std::string> v;
    for (int i = 1; i <= 16; ++i)
        v.push_back(f.text(pName(i), 75, Present));     // the visible boxes
    v.push_back(f.text(pName(17), 255, Present));       // carried value
    v.push_back(f.text(pName(18), 1024, Present));      // logo address
    // Any failed field answers its error, and nothing is written.
    if (!f.ok())
        return Reply::text(f.error());
    writeRecord(s, "company", v);
    return Reply::text(word::ok);
}

Reply setSettings(const Request& req, const Session& s)
{
    Fields f(req);
    f.action("edit");
    std::vector<std::string> v;
    for (int i = 1; i <= 9; ++i)
        v.push_back(f.colour(pName(i)));
    for (int i = 10; i <= 13; ++i)
        v.push_back(f.decimal(pName(i), Present));
    // Only the values "", "0", "1" and "2" pass for P14.
    v.push_back(f.oneOf(pName(14), {"", "0", "1", "2"}));
    if (!f.ok())
        return Reply::text(f.error());
    writeRecord(s, "settings", v);
    return Reply::text(word::ok);
}

} // namespace

void registerCompanyRoutes(Router& r)
{
    // The counts 18 and 14 equal the number of values that setCompany and setSettings write.
    r.getAuth("getCompany.php", [](const Request&, const Session& s) { return readRecord(s, "company", 18); });
    r.postAuth("setCompany.php", setCompany);
    r.getAuth("getSettings.php", [](const Request&, const Session& s) { return readRecord(s, "settings", 14); });
    r.postAuth("setSettings.php", setSettings);
    registerCompanyLogoRoutes(r);
}

} // namespace att::http
