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
// Every backend (SQLite here, one file per company; a server database later)
// implements only these three classes plus its own schema migrations. The SQL
// written against Sql sticks to the common dialect: "?" parameters, TEXT and
// INTEGER columns, "RETURNING id", "ON CONFLICT DO NOTHING", no backend
// functions.
//
// Where to put queries
//   Helpers shared by several endpoints live in service/store/Accounts.h
//   (users, sessions, logins) and service/store/Passwords.h (digests, tokens).
//   Other parts of the service write their own query files next to their code
//   (for example service/reports/ReportQueries.cpp) using CompanyDb::read/write
//   and Sql; they do not touch the backend. The tables and their columns are
//   listed in service/store/Schema.h.
//
// Example
//   auto db = store.company("att_0001");
//   int64_t id = db->write([&](Sql& sql) {
//     return sql.query("INSERT INTO branches(name_ar, name_en) VALUES(?, ?) RETURNING id",
//                      {Value("فرع"), Value("Branch")}).at(0).integer(0);
//   });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace att::store {

// One bound parameter or one column value: NULL, integer, real or text.
class Value {
public:
    enum class Kind { Null, Integer, Real, Text };
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : kind_(Kind::Integer), i_(v) {}
    Value(int64_t v) : kind_(Kind::Integer), i_(v) {}
    Value(double v) : kind_(Kind::Real), d_(v) {}
    Value(std::string v) : kind_(Kind::Text), s_(std::move(v)) {}
    Value(const char* v) : kind_(Kind::Text), s_(v) {}

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null; }
    int64_t integer() const;      // text is parsed; NULL gives 0
    double real() const;          // text is parsed; NULL gives 0
    std::string text() const;     // integers and reals are written out; NULL gives ""
    // The stored text of a text value, without a copy ("" for other kinds).
    const std::string& textRef() const { return s_; }

private:
    Kind kind_ = Kind::Null;
    int64_t i_ = 0;
    double d_ = 0;
    std::string s_;
};

using Values = std::vector<Value>;

// One result row; columns in the order of the SELECT list.
class Row {
public:
    explicit Row(Values v) : cols_(std::move(v)) {}
    size_t size() const { return cols_.size(); }
    const Value& operator[](size_t i) const { return cols_.at(i); }
    int64_t integer(size_t i) const { return cols_.at(i).integer(); }
    double real(size_t i) const { return cols_.at(i).real(); }
    std::string text(size_t i) const { return cols_.at(i).text(); }
    bool isNull(size_t i) const { return cols_.at(i).isNull(); }

private:
    Values cols_;
};

using Rows = std::vector<Row>;

// Raised for any storage failure (constraint, I/O, corrupt file). The
// transaction in progress is rolled back before it propagates.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Statements inside one transaction.
class Sql {
public:
    virtual ~Sql() = default;
    virtual Rows query(const std::string& sql, const Values& params = {}) = 0;
    virtual int64_t exec(const std::string& sql, const Values& params = {}) = 0;
    // First column of the first row, or nullopt when there is no row.
    std::optional<Value> scalar(const std::string& sql, const Values& params = {});
    // Calls fn for each row without collecting them.
    virtual void each(const std::string& sql, const Values& params,
                      const std::function<void(const Row&)>& fn) = 0;
    // Calls fn for each row with its columns as text, exactly as Value::text()
    // writes them, without building values (for replies of many rows); the
    // texts are valid only during the call.
    using TextRow = std::function<void(const std::string_view* cols, size_t count)>;
    virtual void eachText(const std::string& sql, const Values& params, const TextRow& fn);
};

class CompanyDb {
public:
    virtual ~CompanyDb() = default;
    virtual const std::string& dbName() const = 0;

    template <class F>
    auto write(F&& fn) { return run(true, std::forward<F>(fn)); }
    template <class F>
    auto read(F&& fn) { return run(false, std::forward<F>(fn)); }

protected:
    virtual void runWrite(const std::function<void(Sql&)>& fn) = 0;
    virtual void runRead(const std::function<void(Sql&)>& fn) = 0;

private:
    template <class F>
    auto run(bool isWrite, F&& fn) -> decltype(fn(std::declval<Sql&>()))
    {
        using R = decltype(fn(std::declval<Sql&>()));
        auto go = [&](const std::function<void(Sql&)>& body) { isWrite ? runWrite(body) : runRead(body); };
        if constexpr (std::is_void_v<R>) {
            go([&](Sql& s) { fn(s); });
        } else {
            std::optional<R> out;
            go([&](Sql& s) { out.emplace(fn(s)); });
            return std::move(*out);
        }
    }
};

enum class CompanyState { Verified, Unverified, Suspended };
std::string companyStateName(CompanyState s);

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
    // True while the store answers a small query (the health check); never throws.
    virtual bool answers() = 0;
};

// The embedded default: dataDir/catalog.db and dataDir/companies/<db>.db,
// WAL journal, full sync. Creates the folder when missing. Throws StoreError.
std::unique_ptr<Store> openSqliteStore(const std::string& dataDir);

// The data folder used when none is given: $XDG_DATA_HOME/attendance-service,
// else $HOME/.local/share/attendance-service, else ./attendance-data.
std::string defaultDataDir();

// Schema version that openSqliteStore brings every company database to.
int companySchemaVersion();

} // namespace att::store
