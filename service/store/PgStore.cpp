// The server store: PostgreSQL through libpq, shared by any number of service
// instances.
//
// Tenants: one schema per company (named as the company's database name,
// "att_0001") and one role per company ("<prefix>_att_0001", no login) that
// may use that schema alone. Every transaction of a company sets the search
// path to its schema and SET LOCAL ROLE to its role, so a statement that names
// another company's table is refused by the server, not only by the code. The
// catalog (companies, login counters) lives in the schema "att_catalog",
// reached with the service's own role and never granted to a company role.
//
// Writes of one company are serialised across instances by a transaction-level
// advisory lock (as SQLite serialises writers of one file); reads run beside
// them on a repeatable-read snapshot.

#include "service/store/Catalog.h"
#include "service/store/PgSchema.h"
#include "service/store/Store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

namespace att::store {

namespace {

const char* const kCatalogSchema = "att_catalog";
// First key of the advisory locks taken by this service (the second is the company id; 0 the catalog).
const int kLockSpace = 0x4154;

int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

// "?" placeholders become "$1", "$2", ...; quoted texts and identifiers are left alone.
std::string numberPlaceholders(const std::string& sql, int& count)
{
    std::string out;
    out.reserve(sql.size() + 16);
    count = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            out += c;
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + std::to_string(++count);
        } else {
            out += c;
        }
    }
    return out;
}

std::string quoteIdent(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// Type identifiers of the built-in types (pg_type.h).
enum : Oid { kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701, kNumeric = 1700 };

class PgResult {
public:
    explicit PgResult(PGresult* r) : r_(r) {}
    ~PgResult() { PQclear(r_); }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PGresult* get() const { return r_; }

private:
    PGresult* r_;
};

class PgConnection : public Sql {
public:
    explicit PgConnection(const std::string& url)
    {
        c_ = PQconnectdb(url.c_str());
        if (!c_ || PQstatus(c_) != CONNECTION_OK) {
            std::string msg = c_ ? PQerrorMessage(c_) : "out of memory";
            PQfinish(c_);
            c_ = nullptr;
            while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' '))
                msg.pop_back();
            throw StoreError("cannot connect to PostgreSQL: " + msg);
        }
        // Notices (for example "relation already exists, skipping") are not errors.
        PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
        // Local dates stamped by the database follow the service's time zone.
        std::string setup = "SET client_encoding = 'UTF8'; SET standard_conforming_strings = on;";
        if (const char* tz = std::getenv("TZ"); tz && *tz && std::strchr(tz, '\'') == nullptr)
            setup += std::string(" SET TIME ZONE '") + (tz[0] == ':' ? tz + 1 : tz) + "';";
        run(setup);
    }
    ~PgConnection() override { PQfinish(c_); }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    bool healthy() const { return PQstatus(c_) == CONNECTION_OK; }

    // Statements without parameters (several may be separated by ";").
    void run(const std::string& script)
    {
        PgResult r(PQexec(c_, script.c_str()));
        check(r.get(), script);
    }

    Rows query(const std::string& sql, const Values& params) override
    {
        Rows rows;
        each(sql, params, [&](const Row& r) { rows.push_back(r); });
        return rows;
    }

    int64_t exec(const std::string& sql, const Values& params) override
    {
        PgResult r(execute(sql, params));
        const char* n = PQcmdTuples(r.get());
        return n && *n ? std::strtoll(n, nullptr, 10) : 0;
    }

    void each(const std::string& sql, const Values& params, const std::function<void(const Row&)>& fn) override
    {
        PgResult res(execute(sql, params));
        PGresult* r = res.get();
        const int rows = PQntuples(r), cols = PQnfields(r);
        std::vector<Oid> types(static_cast<size_t>(cols));
        for (int j = 0; j < cols; ++j)
            types[static_cast<size_t>(j)] = PQftype(r, j);
        for (int i = 0; i < rows; ++i) {
            Values v;
            v.reserve(static_cast<size_t>(cols));
            for (int j = 0; j < cols; ++j)
                v.push_back(value(r, i, j, types[static_cast<size_t>(j)]));
            fn(Row(std::move(v)));
        }
    }

    void eachText(const std::string& sql, const Values& params, const TextRow& fn) override
    {
        PgResult res(execute(sql, params));
        PGresult* r = res.get();
        const int rows = PQntuples(r), cols = PQnfields(r);
        std::vector<Oid> types(static_cast<size_t>(cols));
        bool plain = true;   // every column's text is already as Value::text() writes it
        for (int j = 0; j < cols; ++j) {
            types[static_cast<size_t>(j)] = PQftype(r, j);
            const Oid t = types[static_cast<size_t>(j)];
            if (t == kBool || t == kFloat4 || t == kFloat8 || t == kNumeric)
                plain = false;
        }
        std::vector<std::string_view> views(static_cast<size_t>(cols));
        std::vector<std::string> texts(static_cast<size_t>(cols));
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < cols; ++j) {
                const size_t k = static_cast<size_t>(j);
                if (PQgetisnull(r, i, j)) {
                    views[k] = std::string_view();
                } else if (plain || !(types[k] == kBool || types[k] == kFloat4 || types[k] == kFloat8 ||
                                      types[k] == kNumeric)) {
                    views[k] = std::string_view(PQgetvalue(r, i, j), static_cast<size_t>(PQgetlength(r, i, j)));
                } else {
                    texts[k] = value(r, i, j, types[k]).text();
                    views[k] = texts[k];
                }
            }
            fn(views.data(), views.size());
        }
    }

    // Transactions (Transaction<PgConnection>). The prefix (search path, role,
    // lock) goes with BEGIN in one round trip.
    void setPrefix(std::string p) { prefix_ = std::move(p); }
    void begin(bool write)
    {
        run(std::string(write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY") + ";" + prefix_);
    }
    void commit() { run("COMMIT"); }
    void rollback()
    {
        PGresult* r = PQexec(c_, "ROLLBACK");
        PQclear(r);
    }

private:
    PGresult* execute(const std::string& sql, const Values& params)
    {
        auto it = prepared_.find(sql);
        if (it == prepared_.end()) {
            int count = 0;
            const std::string text = numberPlaceholders(sql, count);
            const std::string name = "s" + std::to_string(prepared_.size() + 1);
            PgResult r(PQprepare(c_, name.c_str(), text.c_str(), 0, nullptr));
            check(r.get(), sql);
            it = prepared_.emplace(sql, Prepared{name, count}).first;
        }
        if (static_cast<int>(params.size()) != it->second.params)
            throw StoreError("wrong number of parameters");
        std::vector<std::string> texts(params.size());
        std::vector<const char*> ptrs(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            if (params[i].isNull()) {
                ptrs[i] = nullptr;
            } else {
                texts[i] = params[i].text();
                ptrs[i] = texts[i].c_str();
            }
        }
        PGresult* r = PQexecPrepared(c_, it->second.name.c_str(), static_cast<int>(params.size()), ptrs.data(),
                                     nullptr, nullptr, 0);
        try {
            check(r, sql);
        } catch (...) {
            PQclear(r);
            throw;
        }
        return r;
    }

    static Value value(PGresult* r, int i, int j, Oid type)
    {
        if (PQgetisnull(r, i, j))
            return Value();
        const char* s = PQgetvalue(r, i, j);
        switch (type) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid: return Value(static_cast<int64_t>(std::strtoll(s, nullptr, 10)));
        case kBool: return Value(static_cast<int64_t>(s[0] == 't' ? 1 : 0));
        case kFloat4:
        case kFloat8: return Value(std::strtod(s, nullptr));
        case kNumeric:
            // A sum of integers is numeric here and an integer on SQLite.
            if (!std::strpbrk(s, ".eEN"))
                return Value(static_cast<int64_t>(std::strtoll(s, nullptr, 10)));
            return Value(std::strtod(s, nullptr));
        default: return Value(std::string(s, static_cast<size_t>(PQgetlength(r, i, j))));
        }
    }

    void check(PGresult* r, const std::string& sql)
    {
        const auto st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY)
            return;
        std::string msg = r ? PQresultErrorMessage(r) : PQerrorMessage(c_);
        while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' '))
            msg.pop_back();
        throw StoreError(msg + " in: " + sql.substr(0, 120));
    }

    struct Prepared {
        std::string name;
        int params = 0;
    };
    PGconn* c_ = nullptr;
    std::unordered_map<std::string, Prepared> prepared_;
    std::string prefix_;
};

// Connections to the server, shared by the catalog and every company.
class PgPool {
public:
    PgPool(std::string url, size_t max) : url_(std::move(url)), max_(max) {}

    std::unique_ptr<PgConnection> take()
    {
        std::unique_lock<std::mutex> g(m_);
        for (;;) {
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return c;
            }
            if (open_ < max_) {
                ++open_;
                g.unlock();
                try {
                    return std::make_unique<PgConnection>(url_);
                } catch (...) {
                    g.lock();
                    --open_;
                    throw;
                }
            }
            freed_.wait(g);
        }
    }

    // A connection taken from the pool for a scope and given back at its end.
    class Lease {
    public:
        explicit Lease(PgPool& pool) : pool_(pool), c_(pool.take()) {}
        ~Lease() { pool_.give(std::move(c_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        PgConnection& operator*() const { return *c_; }
        PgConnection* operator->() const { return c_.get(); }

    private:
        PgPool& pool_;
        std::unique_ptr<PgConnection> c_;
    };
    Lease lease() { return Lease(*this); }

    void give(std::unique_ptr<PgConnection> c)
    {
        std::lock_guard<std::mutex> g(m_);
        if (c && c->healthy())
            idle_.push_back(std::move(c));
        else
            --open_;
        freed_.notify_one();
    }

    // Runs fn inside one transaction that starts with prefix.
    template <class F>
    void run(bool write, const std::string& prefix, F&& fn)
    {
        auto c = lease();
        c->setPrefix(prefix);
        Transaction<PgConnection> tx(*c, write);
        fn(*c);
        tx.commit();
    }

    const std::string& url() const { return url_; }

private:
    std::string url_;
    size_t max_;
    std::mutex m_;
    std::condition_variable freed_;
    size_t open_ = 0;
    std::vector<std::unique_ptr<PgConnection>> idle_;
};

// Makes the company's role when missing (a database restored from a dump
// into another database or server finds none) and gives it its schema, and
// only that. Every statement is safe to run again.
std::string tenantRoleSql(const std::string& schemaName, const std::string& roleName)
{
    const std::string schema = quoteIdent(schemaName), role = quoteIdent(roleName);
    std::string literal;   // the role's name as a text literal
    for (char ch : roleName)
        literal += ch == '\'' ? std::string("''") : std::string(1, ch);
    return "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '" + literal + "') THEN "
           "CREATE ROLE " + role + " NOLOGIN; END IF; END $$;"
           "GRANT " + role + " TO CURRENT_USER;"
           "GRANT USAGE ON SCHEMA " + schema + " TO " + role + ";"
           "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + schema + " TO " + role + ";"
           "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA " + schema + " TO " + role + ";"
           "ALTER DEFAULT PRIVILEGES IN SCHEMA " + schema + " GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " +
           role + ";"
           "ALTER DEFAULT PRIVILEGES IN SCHEMA " + schema + " GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO " + role + ";";
}

// Brings one schema to the last of its migrations; the version is kept in the
// schema itself. Two instances starting at once wait for each other.
void migrateSchema(PgConnection& c, const std::string& schema, const std::vector<std::string>& migrations,
                   int64_t lockKey, const std::string& role = {})
{
    c.setPrefix("SELECT pg_advisory_xact_lock(" + std::to_string(kLockSpace) + ", " + std::to_string(lockKey) +
                "); CREATE SCHEMA IF NOT EXISTS " + quoteIdent(schema) + "; SET LOCAL search_path TO " +
                quoteIdent(schema) + "; CREATE TABLE IF NOT EXISTS schema_version(version BIGINT NOT NULL);");
    Transaction<PgConnection> tx(c, true);
    auto v = c.scalar("SELECT version FROM schema_version");
    if (!v)
        c.exec("INSERT INTO schema_version(version) VALUES(0)", {});
    int version = v ? static_cast<int>(v->integer()) : 0;
    if (version > static_cast<int>(migrations.size()))
        throw StoreError("schema " + schema + " is newer than this service (version " + std::to_string(version) + ")");
    for (; version < static_cast<int>(migrations.size()); ++version)
        c.run(migrations[static_cast<size_t>(version)]);
    c.exec("UPDATE schema_version SET version = ?", {static_cast<int64_t>(version)});
    if (!role.empty())
        c.run(tenantRoleSql(schema, role));
    tx.commit();
}

class PgCompanyDb : public CompanyDb {
public:
    PgCompanyDb(PgPool& pool, std::string name, std::string role, int64_t id)
        : pool_(pool), name_(std::move(name))
    {
        const std::string path = "SET LOCAL search_path TO " + quoteIdent(name_) + ";";
        readPrefix_ = path + (role.empty() ? "" : " SET LOCAL ROLE " + quoteIdent(role) + ";");
        writePrefix_ = readPrefix_ + " SELECT pg_advisory_xact_lock(" + std::to_string(kLockSpace) + ", " +
                       std::to_string(id) + ");";
    }
    const std::string& dbName() const override { return name_; }

protected:
    void runWrite(const std::function<void(Sql&)>& fn) override { pool_.run(true, writePrefix_, fn); }
    void runRead(const std::function<void(Sql&)>& fn) override { pool_.run(false, readPrefix_, fn); }

private:
    PgPool& pool_;
    std::string name_;
    std::string readPrefix_, writePrefix_;
};

class PgStore : public Store {
public:
    explicit PgStore(const std::string& url) : pool_(url, 24)
    {
        auto c = pool_.lease();
        migrateSchema(*c, kCatalogSchema, pgCatalogMigrations(), 0);
        // Company roles are named after the database, so that several
        // databases of one server keep theirs apart.
        c->setPrefix("");
        {
            Transaction<PgConnection> tx(*c, false);
            rolePrefix_ = "t" + c->scalar("SELECT oid FROM pg_database WHERE datname = current_database()")->text();
            tx.commit();
        }
        catalog_ = std::make_shared<PgCompanyDb>(pool_, kCatalogSchema, "", 0);
        for (const auto& co : companies())
            migrateSchema(*c, co.dbName, pgCompanyMigrations(), co.id, roleOf(co.dbName));
    }

    std::optional<Company> findCompany(const std::string& key) override
    {
        if (key.empty())
            return std::nullopt;
        return catalog_->read([&](Sql& sql) { return catalog::findCompany(sql, key); });
    }

    // Not cached: another instance may change a company's state at any time.
    std::optional<Company> companyByDbName(const std::string& dbName) override
    {
        return catalog_->read([&](Sql& sql) { return catalog::companyByDbName(sql, dbName); });
    }

    std::vector<Company> companies() override
    {
        return catalog_->read([&](Sql& sql) { return catalog::companies(sql); });
    }

    Company createCompany(const std::string& domain, CompanyState state, const std::string& email,
                          const std::string& mobile) override
    {
        // The catalog entry, the schema, its tables and its role in one transaction.
        std::string name;
        auto c = pool_.lease();
        c->setPrefix("SET LOCAL search_path TO " + quoteIdent(kCatalogSchema) + "; SELECT pg_advisory_xact_lock(" +
                     std::to_string(kLockSpace) + ", 0);");
        Transaction<PgConnection> tx(*c, true);
        name = catalog::addCompany(*c, domain, state, email, mobile, nowSeconds());
        const std::string schema = quoteIdent(name);
        c->run("CREATE SCHEMA " + schema + "; SET LOCAL search_path TO " + schema +
               "; CREATE TABLE schema_version(version BIGINT NOT NULL); INSERT INTO schema_version VALUES(0);");
        const auto& m = pgCompanyMigrations();
        for (const auto& step : m)
            c->run(step);
        c->run("UPDATE schema_version SET version = " + std::to_string(m.size()) + ";" + tenantRoleSql(name, roleOf(name)));
        tx.commit();
        return *companyByDbName(name);
    }

    void setCompanyState(const std::string& dbName, CompanyState state) override
    {
        catalog_->write([&](Sql& sql) { catalog::setCompanyState(sql, dbName, state); });
    }

    void removeCompany(const std::string& dbName) override
    {
        auto co = companyByDbName(dbName);
        if (!co)
            return;
        {
            std::lock_guard<std::mutex> g(m_);
            open_.erase(dbName);
        }
        auto c = pool_.lease();
        c->setPrefix("SET LOCAL search_path TO " + quoteIdent(kCatalogSchema) + "; SELECT pg_advisory_xact_lock(" +
                     std::to_string(kLockSpace) + ", 0);");
        Transaction<PgConnection> tx(*c, true);
        catalog::removeCompany(*c, dbName);
        // dbName came from the catalog.
        const std::string role = quoteIdent(roleOf(dbName));
        // The role goes too, unless something elsewhere on the server (a
        // restored copy of this database) still names it.
        c->run("DROP SCHEMA IF EXISTS " + quoteIdent(dbName) + " CASCADE; DROP OWNED BY " + role + ";"
               "DO $$ BEGIN EXECUTE 'DROP ROLE " + role + "'; EXCEPTION WHEN dependent_objects_still_exist THEN NULL; END $$;");
        tx.commit();
    }

    std::shared_ptr<CompanyDb> company(const std::string& dbName) override
    {
        {
            std::lock_guard<std::mutex> g(m_);
            auto it = open_.find(dbName);
            if (it != open_.end())
                return it->second;
        }
        auto co = companyByDbName(dbName);
        if (!co)
            return nullptr;
        {
            // Made by another instance after this one started: bring it up to date.
            auto c = pool_.lease();
            migrateSchema(*c, co->dbName, pgCompanyMigrations(), co->id, roleOf(co->dbName));
        }
        auto db = std::make_shared<PgCompanyDb>(pool_, co->dbName, roleOf(co->dbName), co->id);
        std::lock_guard<std::mutex> g(m_);
        return open_.emplace(dbName, db).first->second;
    }

    std::shared_ptr<CompanyDb> shared() override { return catalog_; }
    std::string backend() const override { return "postgresql"; }

private:
    std::string roleOf(const std::string& dbName) const { return rolePrefix_ + "_" + dbName; }

    PgPool pool_;
    std::string rolePrefix_;
    std::shared_ptr<PgCompanyDb> catalog_;
    std::mutex m_;
    std::map<std::string, std::shared_ptr<CompanyDb>> open_;
};

} // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url)
{
    return std::make_unique<PgStore>(url);
}

} // namespace att::store
