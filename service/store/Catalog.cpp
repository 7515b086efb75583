// Catalog queries shared by the backends (see Catalog.h).

#include "service/store/Catalog.h"

#include "service/store/Passwords.h"

#include <cstdio>

namespace att::store::catalog {

namespace {

// The column order here is the index order toCompany reads, from 0 (id) to 6 (created_at); the
// trailing space lets a WHERE or ORDER clause be appended directly.
const char* const kColumns = "SELECT id, domain, db_name, state, email, mobile, created_at FROM companies ";

// Maps one row selected with kColumns to a Company; the state is stored as text and turned back
// into a CompanyState by companyStateFromName.
Company toCompany(const Row& r)
{
    Company c;
    c.id = r.integer(0);
    c.domain = r.text(1);
    c.dbName = r.text(2);
    c.state = companyStateFromName(r.text(3));
    c.email = r.text(4);
    c.mobile = r.text(5);
    c.createdAt = r.integer(6);
    return c;
}

// Only the first row counts: an empty result gives nullopt, and any further rows are ignored, so
// the where clause must make the wanted row first.
std::optional<Company> one(Sql& sql, const std::string& where, const Values& params)
{
    auto rows = sql.query(kColumns + where, params);
    if (rows.empty())
        return std::nullopt;
    return toCompany(rows.front());
}

} // namespace

// Only the bytes A to Z change, so the bytes of multibyte UTF-8 characters pass through untouched;
// for example "Acme.COM" becomes "acme.com".
std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The domain and email are matched without ASCII case, the mobile exactly as typed. A domain match
// sorts ahead of any email or mobile match, then the lowest id wins, so a key that is one
// company's domain and another's email finds the domain's owner. An empty key returns nothing
// without a query.
std::optional<Company> findCompany(Sql& sql, const std::string& key)
{
    if (key.empty())
        return std::nullopt;
    const std::string low = lowerAscii(key);
    return one(sql,
               "WHERE lower(domain) = ? OR (email <> '' AND lower(email) = ?) OR (mobile <> '' AND mobile = ?) "
               "ORDER BY CASE WHEN lower(domain) = ? THEN 0 ELSE 1 END, id LIMIT 1",
               {low, low, key, low});
}

std::optional<Company> companyByDbName(Sql& sql, const std::string& dbName)
{
    return one(sql, "WHERE db_name = ?", {dbName});
}

std::vector<Company> companies(Sql& sql)
{
    std::vector<Company> out;
    sql.each(std::string(kColumns) + "ORDER BY id", {}, [&](const Row& r) { out.push_back(toCompany(r)); });
    return out;
}

std::string addCompany(Sql& sql, const std::string& domain, CompanyState state, const std::string& email,
                       const std::string& mobile, int64_t now)
{
    // Both sides are lowered, so "Acme.com" conflicts with an existing "acme.com"; the throw comes
    // before anything is inserted.
    if (sql.scalar("SELECT 1 FROM companies WHERE lower(domain) = ?", {lowerAscii(domain)}))
        throw StoreError("domain exists");
    // The database name follows from the identifier; a unique placeholder holds its place meanwhile.
    const int64_t id = sql.query("INSERT INTO companies(domain, db_name, state, email, mobile, created_at) "
                                 "VALUES(?, ?, ?, ?, ?, ?) RETURNING id",
                                 {domain, "new:" + newToken().substr(0, 16), companyStateName(state), email, mobile,
                                  now})
                           .at(0)
                           .integer(0);
    // 32 bytes fit "att_" plus any 64-bit number; %04 pads to at least four digits, so id 7 gives
    // "att_0007" and id 12345 gives "att_12345".
    char b[32];
    snprintf(b, sizeof b, "att_%04lld", static_cast<long long>(id));
    // Replaces the placeholder with the final name, which is then returned as a std::string.
    sql.exec("UPDATE companies SET db_name = ? WHERE id = ?", {std::string(b), id});
    return b;
}

// Matches by db_name; when no row matches, nothing changes and nothing is reported.
void setCompanyState(Sql& sql, const std::string& dbName, CompanyState state)
{
    sql.exec("UPDATE companies SET state = ? WHERE db_name = ?", {companyStateName(state), dbName});
}

void removeCompany(Sql& sql, const std::string& dbName)
{
    sql.exec("DELETE FROM companies WHERE db_name = ?", {dbName});
}

} // namespace att::store::catalog
