// The embedded store: one SQLite file for the catalog and one per company.
//
// Each file has a small pool of connections; a connection serves one
// transaction at a time and keeps its prepared statements. Writers of one
// company are serialised by a mutex (SQLite allows one writer anyway), and
// readers run beside them on snapshots thanks to WAL.

#include "service/store/Catalog.h"
#include "service/store/DataFolderLock.h"
#include "service/store/Schema.h"
#include "service/store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace att::store {

namespace {

// Current wall-clock time as whole Unix seconds; createCompany passes it to the catalog as the
// company's creation time.
int64_t nowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

// One open connection with its statement cache.
class Connection : public Sql {
public:
    // Opens or creates the file in read-write mode. NOMUTEX leaves the connection without SQLite's
    // own locking, so only one thread may use it at a time; the pool ensures this by handing each
    // connection to one transaction only.
    explicit Connection(const std::string& path)
    {
        const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                       nullptr);
        // sqlite3_open_v2 can return a handle even when it fails, so the handle is closed here
        // before throwing, and the destructor never runs for a constructor that threw.
        if (rc != SQLITE_OK) {
            std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw StoreError("cannot open " + path + ": " + msg);
        }
        sqlite3_extended_result_codes(db_, 1);
        // A lock held by another connection or process is retried for up to 10 seconds before a
        // statement fails as busy. foreign_keys applies per connection, so it has to be set on
        // every open, not once per file.
        sqlite3_busy_timeout(db_, 10000);
        execScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    }
    // Cached statements are finalized before the handle is closed, because SQLite does not fully
    // close a handle that still has open statements.
    ~Connection() override
    {
        for (auto& [sql, st] : cache_)
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void execScript(const std::string& script)
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "unknown error";
            sqlite3_free(err);
            throw StoreError(msg);
        }
    }

    Rows query(const std::string& sql, const Values& params) override
    {
        Rows rows;
        each(sql, params, [&](const Row& r) { rows.push_back(r); });
        return rows;
    }

    // Rows, including those from RETURNING, are stepped through and dropped so the statement runs
    // to completion. The count is SQLite's count of rows changed by the most recent INSERT, UPDATE
    // or DELETE.
    int64_t exec(const std::string& sql, const Values& params) override
    {
        each(sql, params, [](const Row&) {});
        return sqlite3_changes64(db_);
    }

    void each(const std::string& sql, const Values& params,
              const std::function<void(const Row&)>& fn) override
    {
        // The statement comes from the cache and is shared by later calls with the same SQL text.
        // The Reset guard resets it and clears its bindings on every exit, including a throw from
        // step or from fn, so it can be reused.
        sqlite3_stmt* st = prepare(sql);
        struct Reset {
            sqlite3_stmt* s;
            ~Reset() { sqlite3_reset(s); sqlite3_clear_bindings(s); }
        } reset{st};
        bind(st, params);
        const int n = sqlite3_column_count(st);
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                throw StoreError(std::string(sqlite3_errmsg(db_)) + " in: " + sql.substr(0, 80));
            Values v;
            v.reserve(n);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: v.emplace_back(static_cast<int64_t>(sqlite3_column_int64(st, i))); break;
                case SQLITE_FLOAT: v.emplace_back(sqlite3_column_double(st, i)); break;
                case SQLITE_NULL: v.emplace_back(); break;
                // Covers TEXT and BLOB. The text is fetched before its byte count, the order in
                // which SQLite reports the length of the converted text, and the explicit length
                // keeps embedded NUL bytes.
                default: {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    v.emplace_back(std::string(p ? p : "", sqlite3_column_bytes(st, i)));
                }
                }
            }
            // Each row is built and handed over before the next step; query() copies it, while
            // exec() and callers of each() keep nothing.
            fn(Row(std::move(v)));
        }
    }

    void eachText(const std::string& sql, const Values& params, const TextRow& fn) override
    {
        sqlite3_stmt* st = prepare(sql);
        struct Reset {
            sqlite3_stmt* s;
            ~Reset() { sqlite3_reset(s); sqlite3_clear_bindings(s); }
        } reset{st};
        bind(st, params);
        const int n = sqlite3_column_count(st);
        std::vector<std::string_view> cols(static_cast<size_t>(n));
        // One 32-byte buffer per column, reused for every row. A 64-bit integer needs at most 20
        // characters and a %.15g real fewer than 32. Views point into these buffers or into
        // SQLite's memory, which the next step may change, so texts are valid only during fn.
        std::vector<std::array<char, 32>> numbers(static_cast<size_t>(n)); // numbers written out
        for (;;) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE)
                break;
            if (rc != SQLITE_ROW)
                throw StoreError(std::string(sqlite3_errmsg(db_)) + " in: " + sql.substr(0, 80));
            for (int i = 0; i < n; ++i) {
                char* b = numbers[static_cast<size_t>(i)].data();
                // One call per column; the connection has no mutex (NOMUTEX), so
                // the column's value may be read directly.
                sqlite3_value* v = sqlite3_column_value(st, i);
                switch (sqlite3_value_type(v)) {
                case SQLITE_INTEGER: {
                    const auto r = std::to_chars(b, b + 32, static_cast<int64_t>(sqlite3_value_int64(v)));
                    cols[static_cast<size_t>(i)] = std::string_view(b, static_cast<size_t>(r.ptr - b));
                    break;
                }
                case SQLITE_FLOAT: {
                    // As Value::text() writes a real.
                    const int len = snprintf(b, 32, "%.15g", sqlite3_value_double(v));
                    // snprintf returns the length it wanted, or a negative value on error;
                    // clamping to 0..31 keeps the view inside the buffer. For example, 0.1 gives
                    // "0.1" and len 3.
                    cols[static_cast<size_t>(i)] = std::string_view(b, static_cast<size_t>(std::clamp(len, 0, 31)));
                    break;
                }
                // NULL comes out as an empty view, the same as an empty text, matching the "" that
                // Value::text() gives for NULL.
                case SQLITE_NULL: cols[static_cast<size_t>(i)] = std::string_view(); break;
                default: {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                    cols[static_cast<size_t>(i)] =
                        p ? std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))) : std::string_view();
                }
                }
            }
            fn(cols.data(), cols.size());
        }
    }

    // The schema version stored in the file header; a new file reads 0.
    int userVersion()
    {
        auto v = scalar("PRAGMA user_version");
        return v ? static_cast<int>(v->integer()) : 0;
    }

    // migrations[v] takes a file from version v to v+1, and each step runs in its own write
    // transaction. For example, with 7 migrations and a file at 5, steps [5] and [6] run, then the
    // loop sees 7 and returns. BEGIN IMMEDIATE takes the write lock before the version is read, so
    // two processes cannot apply the same step twice.
    void migrate(const std::vector<std::string>& migrations)
    {
        for (;;) {
            Transaction<Connection> tx(*this, true);
            const int v = userVersion();
            if (v >= static_cast<int>(migrations.size())) {
                tx.commit();
                // A file at 9 with 7 migrations is left untouched; the empty transaction was
                // committed above and the error is thrown afterwards.
                if (v > static_cast<int>(migrations.size()))
                    throw StoreError("database is newer than this service (schema version " +
                                     std::to_string(v) + ")");
                return;
            }
            execScript(migrations[v]);
            execScript("PRAGMA user_version=" + std::to_string(v + 1));
            tx.commit();
        }
    }

    // A write begins IMMEDIATE, taking the write lock at the start, so a busy file fails at begin
    // rather than midway. A read begins deferred, and its WAL snapshot starts at the first
    // statement.
    void begin(bool write) { execScript(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
    // A failing COMMIT throws, so Transaction never sets done_ and its destructor rolls back.
    void commit() { execScript("COMMIT"); }
    // The result is ignored so rollback can run from destructors without throwing.
    void rollback() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

private:
    // Statements are cached per connection, keyed by exact SQL text, and kept until the connection
    // closes. Only the first statement in sql is compiled, because the tail is not used. SQL that
    // is empty or only whitespace or comments yields no statement.
    sqlite3_stmt* prepare(const std::string& sql)
    {
        auto it = cache_.find(sql);
        if (it != cache_.end())
            return it->second;
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &st, &tail) != SQLITE_OK)
            throw StoreError(std::string(sqlite3_errmsg(db_)) + " in: " + sql.substr(0, 120));
        if (!st)
            throw StoreError("empty statement");
        cache_.emplace(sql, st);
        return st;
    }

    void bind(sqlite3_stmt* st, const Values& params)
    {
        // The count must match the "?" markers exactly, so a missing or extra parameter fails
        // before anything runs.
        if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(st))
            throw StoreError("wrong number of parameters");
        for (size_t i = 0; i < params.size(); ++i) {
            const int k = static_cast<int>(i) + 1;
            const Value& p = params[i];
            int rc = SQLITE_OK;
            switch (p.kind()) {
            case Value::Kind::Null: rc = sqlite3_bind_null(st, k); break;
            case Value::Kind::Integer: rc = sqlite3_bind_int64(st, k, p.integer()); break;
            case Value::Kind::Real: rc = sqlite3_bind_double(st, k, p.real()); break;
            case Value::Kind::Text: {
                const std::string s = p.text();
                // SQLITE_TRANSIENT makes SQLite copy the text, because s is destroyed when this
                // case ends.
                rc = sqlite3_bind_text64(st, k, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
            if (rc != SQLITE_OK)
                throw StoreError(sqlite3_errmsg(db_));
        }
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

// Connections of one file, reused across requests.
class Pool {
public:
    explicit Pool(std::string path) : path_(std::move(path)) {}

    // A new connection is opened outside the lock, so a slow open does not hold up other threads
    // returning connections.
    std::unique_ptr<Connection> take()
    {
        {
            std::lock_guard<std::mutex> g(m_);
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return c;
            }
        }
        return std::make_unique<Connection>(path_);
    }
    void give(std::unique_ptr<Connection> c)
    {
        std::lock_guard<std::mutex> g(m_);
        // At most 16 idle connections are kept. A connection returned beyond that is destroyed,
        // closing its handle.
        if (idle_.size() < 16)
            idle_.push_back(std::move(c));
    }

    // For writes, writeMutex_ is held for the whole transaction, so writers in this process queue
    // here. Writers in other processes are kept apart by BEGIN IMMEDIATE and the busy timeout.
    template <class F>
    void run(bool write, F&& fn)
    {
        std::unique_lock<std::mutex> wl(writeMutex_, std::defer_lock);
        if (write)
            wl.lock();
        auto c = take();
        // Declared first, so the transaction has ended (committed or rolled
        // back) before the connection goes back to the pool.
        struct GiveBack {
            Pool& pool;
            std::unique_ptr<Connection>& conn;
            ~GiveBack() { pool.give(std::move(conn)); }
        } back{*this, c};
        // Locals are destroyed in reverse order: tx first (rolling back if commit was not
        // reached), then back returns the connection, and the write mutex is released last. If fn
        // throws, the rollback happens, the connection goes back to the pool and the exception
        // propagates.
        Transaction<Connection> tx(*c, write);
        fn(*c);
        tx.commit();
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::mutex m_;
    std::mutex writeMutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

class SqliteCompanyDb : public CompanyDb {
public:
    // The file is brought to the current schema on one connection, which then goes to the pool to
    // serve the first request.
    SqliteCompanyDb(std::string name, const std::string& path,
                    const std::vector<std::string>& migrations = companyMigrations())
        : name_(std::move(name)), pool_(path)
    {
        auto c = pool_.take();
        c->migrate(migrations);
        pool_.give(std::move(c));
    }
    const std::string& dbName() const override { return name_; }

protected:
    void runWrite(const std::function<void(Sql&)>& fn) override { pool_.run(true, fn); }
    void runRead(const std::function<void(Sql&)>& fn) override { pool_.run(false, fn); }

private:
    std::string name_;
    Pool pool_;
};

// New folders are readable by the owner only; a folder that already exists counts as success.
bool makeDir(const std::string& p)
{
    if (mkdir(p.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    return false;
}

// Creates every prefix that ends before a '/', then the whole path. For example, "/a/b" creates
// "/a" and then "/a/b". Starting at 1 skips the root of an absolute path.
bool makeDirs(const std::string& p)
{
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/') {
            if (!makeDir(p.substr(0, i)))
                return false;
        }
    }
    return true;
}

class SqliteStore : public Store {
public:
    // The order matters: folders, then the shared folder lock, then the catalog, then every
    // company. Each company opened here is migrated and stays in open_.
    explicit SqliteStore(const std::string& dir) : dir_(dir)
    {
        if (!makeDirs(dir_) || !makeDirs(dir_ + "/companies"))
            throw StoreError("cannot create data folder " + dir_ + ": " + std::strerror(errno));
        // Held for the store's life: a restore never swaps files under it.
        lock_ = DataFolderLock::tryTake(dir_, DataFolderLock::Mode::Shared);
        if (!lock_)
            throw StoreError("the data folder is being restored");
        catalog_ = std::make_shared<SqliteCompanyDb>("catalog", dir_ + "/catalog.db", catalogMigrations());
        // Bring every known company to the current schema at start.
        for (const auto& c : companies())
            company(c.dbName);
    }

    // An empty key never matches, even a company whose e-mail or mobile is empty.
    std::optional<Company> findCompany(const std::string& key) override
    {
        if (key.empty())
            return std::nullopt;
        return catalog_->read([&](Sql& sql) { return catalog::findCompany(sql, key); });
    }

    // Only companies that are found are cached; an unknown dbName queries the catalog every time.
    // The catalog read runs without m_, so two threads may fetch and store the same entry.
    std::optional<Company> companyByDbName(const std::string& dbName) override
    {
        {
            std::lock_guard<std::mutex> g(m_);
            auto it = byDb_.find(dbName);
            if (it != byDb_.end())
                return it->second;
        }
        auto c = catalog_->read([&](Sql& sql) { return catalog::companyByDbName(sql, dbName); });
        if (c) {
            std::lock_guard<std::mutex> g(m_);
            byDb_[dbName] = *c;
        }
        return c;
    }

    std::vector<Company> companies() override
    {
        return catalog_->read([&](Sql& sql) { return catalog::companies(sql); });
    }

    Company createCompany(const std::string& domain, CompanyState state, const std::string& email,
                          const std::string& mobile) override
    {
        // The company file is created inside the catalog's write transaction. If creating it or
        // its schema throws, the catalog row is rolled back; a domain that is already taken makes
        // addCompany throw before any file exists.
        const std::string dbName = catalog_->write([&](Sql& sql) {
            const std::string name = catalog::addCompany(sql, domain, state, email, mobile, nowSeconds());
            // The company's file exists, with its schema, before the catalog names it.
            SqliteCompanyDb probe(name, dir_ + "/companies/" + name + ".db");
            return name;
        });
        return *companyByDbName(dbName);
    }

    void setCompanyState(const std::string& dbName, CompanyState state) override
    {
        catalog_->write([&](Sql& sql) { catalog::setCompanyState(sql, dbName, state); });
        std::lock_guard<std::mutex> g(m_);
        // The cached entry is dropped so the next lookup reads the new state.
        byDb_.erase(dbName);
    }

    void removeCompany(const std::string& dbName) override
    {
        catalog_->write([&](Sql& sql) { catalog::removeCompany(sql, dbName); });
        {
            std::lock_guard<std::mutex> g(m_);
            byDb_.erase(dbName);
            // Once the handle is dropped from open_, company() no longer finds it. Errors from
            // std::remove, such as a missing file, are ignored.
            open_.erase(dbName);
        }
        // dbName came from the catalog; the file goes once nobody names it.
        const std::string path = dir_ + "/companies/" + dbName + ".db";
        for (const char* suffix : {"", "-wal", "-shm"})
            std::remove((path + suffix).c_str());
    }

    // Uses double-checked opening: a fast lookup under m_, a catalog check, then openMutex_ so
    // that only one thread constructs and migrates a file, and a second lookup in case another
    // thread opened it meanwhile. Construction runs without m_, so lookups of open companies go
    // on.
    std::shared_ptr<CompanyDb> company(const std::string& dbName) override
    {
        {
            std::lock_guard<std::mutex> g(m_);
            auto it = open_.find(dbName);
            if (it != open_.end())
                return it->second;
        }
        if (!companyByDbName(dbName))
            return nullptr;
        // dbName comes from the catalog, never from a request, before it names a file.
        std::lock_guard<std::mutex> g(openMutex_);
        {
            std::lock_guard<std::mutex> g2(m_);
            auto it = open_.find(dbName);
            if (it != open_.end())
                return it->second;
        }
        auto db = std::make_shared<SqliteCompanyDb>(dbName, dir_ + "/companies/" + dbName + ".db");
        std::lock_guard<std::mutex> g2(m_);
        open_[dbName] = db;
        return db;
    }

    // The catalog database itself serves as the shared database, so the tables Store::shared()
    // describes are in catalog.db.
    std::shared_ptr<CompanyDb> shared() override { return catalog_; }
    std::string backend() const override { return "sqlite"; }

private:
    std::string dir_;
    std::unique_ptr<DataFolderLock> lock_;
    std::shared_ptr<SqliteCompanyDb> catalog_;
    std::mutex m_;          // guards byDb_ and open_
    std::mutex openMutex_;  // one company file opened at a time
    std::map<std::string, Company> byDb_;
    std::map<std::string, std::shared_ptr<CompanyDb>> open_;
};

} // namespace

std::string defaultDataDir()
{
    // An empty variable is treated like an unset one.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg)
        return std::string(xdg) + "/attendance-service";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share/attendance-service";
    return "attendance-data";
}

// One migration per version, so after migrate() a file's user_version equals this count.
int companySchemaVersion() { return static_cast<int>(companyMigrations().size()); }

std::unique_ptr<Store> openSqliteStore(const std::string& dataDir)
{
    return std::make_unique<SqliteStore>(dataDir);
}

bool isPostgresUrl(const std::string& spec)
{
    return spec.rfind("postgresql://", 0) == 0 || spec.rfind("postgres://", 0) == 0;
}

} // namespace att::store
