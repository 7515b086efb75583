#pragma once
// Storage of the attendance service.
//
// Shape
//   Store      the catalog of companies (domain, tenant database name, state,
//              e-mail, mobile) and the door to each company's own database.
//   CompanyDb  one company's database. All access goes through read() and
//              write(): each runs the given function inside ONE transaction on
//              a connection of its own (write: exclusive, committed when the
//              function returns, rolled back when it throws; read: a
//              consistent snapshot).
//   Sql        what the function receives: prepared statements only, with
//              positional "?" parameters bound from Values. query() returns
//              the rows, exec() returns the number of changed rows. New
//              identifiers come from "INSERT ... RETURNING id".
//
// Backends: SQLite (SqliteStore.cpp, the default: one file per company and a
// catalog file) and PostgreSQL (PgStore.cpp: one schema per company, reached
// through a role of its own, and a catalog schema). Each implements only
// these classes plus its own versioned migrations (Schema.cpp, PgSchema.cpp);
// the SQL written against Sql sticks to the common dialect described in
// service/store/Sql.h.
//
// Where to put queries
//   Query modules under service/store/, one per record area (Accounts.h:
//   users, sessions; AccountCodes.h; LoginCounters.h: failed logins shared by
//   every instance; ...), plus service/reports/ReportQueries.cpp. Routes call
//   them with the Sql of a CompanyDb::read/write; they do not touch the
//   backend. The tables and their columns are listed in service/store/Schema.h.
//
// Example
//   auto db = store.company("att_0001");
//   int64_t id = db->write([&](Sql& sql) {
//     return sql.query("INSERT INTO branches(name_ar, name_en) VALUES(?, ?) RETURNING id",
//                      {Value("فرع"), Value("Branch")}).at(0).integer(0);
//   });

#include "service/store/Sql.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace att::store {

enum class CompanyState { Verified, Unverified, Suspended };
std::string companyStateName(CompanyState s);
CompanyState companyStateFromName(const std::string& s);

struct Company {
    int64_t id = 0;
    std::string domain;
    std::string dbName;   // tenant database name; the client sends it back as "db="
    CompanyState state = CompanyState::Unverified;
    std::string email;
    std::string mobile;
    int64_t createdAt = 0; // unix seconds
};

class Store {
public:
    virtual ~Store() = default;

    // The company whose domain, e-mail or mobile equals key exactly
    // (domain and e-mail compared without regard to ASCII case).
    virtual std::optional<Company> findCompany(const std::string& key) = 0;
    virtual std::optional<Company> companyByDbName(const std::string& dbName) = 0;
    virtual std::vector<Company> companies() = 0;
    // Creates the catalog entry and the company's empty database (schema
    // applied, company and settings rows present). Throws StoreError when the
    // domain is taken.
    virtual Company createCompany(const std::string& domain, CompanyState state,
                                  const std::string& email, const std::string& mobile) = 0;
    virtual void setCompanyState(const std::string& dbName, CompanyState state) = 0;
    // Takes a company out of the catalog and deletes its database: undoes a
    // registration that could not be finished. Callers drop their CompanyDb
    // handles of it first.
    virtual void removeCompany(const std::string& dbName) = 0;
    // The database of a catalogued company; nullptr when dbName is unknown.
    // Handles are shared and live as long as the Store.
    virtual std::shared_ptr<CompanyDb> company(const std::string& dbName) = 0;
    // True while the store answers a small query on its catalog (the health
    // check); never throws.
    virtual bool answers()
    {
        try {
            const auto catalog = shared();
            return catalog && catalog->read([](Sql& sql) { return sql.scalar("SELECT count(*) FROM companies").has_value(); });
        } catch (const std::exception&) {
            return false;
        }
    }
    // State that every instance serving this store must see alike (failed-login
    // counters and locks): tables of the catalog, reached like a company's.
    virtual std::shared_ptr<CompanyDb> shared() = 0;
    // "sqlite" or "postgresql".
    virtual std::string backend() const = 0;
};

// The embedded default: dataDir/catalog.db and dataDir/companies/<db>.db,
// WAL journal, full sync. Creates the folder when missing. Throws StoreError.
std::unique_ptr<Store> openSqliteStore(const std::string& dataDir);

// The server store: spec is a libpq connection URL ("postgresql://user@host/db"
// or "postgres://..."). Creates the catalog schema when missing and brings it
// and every company schema to the current version. Throws StoreError.
std::unique_ptr<Store> openPostgresStore(const std::string& url);

// True when spec names a PostgreSQL server rather than a data folder.
bool isPostgresUrl(const std::string& spec);

// The data folder used when none is given: $XDG_DATA_HOME/attendance-service,
// else $HOME/.local/share/attendance-service, else ./attendance-data.
std::string defaultDataDir();

// Schema version that openSqliteStore brings every company database to.
int companySchemaVersion();

} // namespace att::store
