#pragma once
// What every query module sees of the store, whatever the backend: values,
// rows, statements inside one transaction (Sql), a company's database with its
// read/write transactions (CompanyDb) and the guard backends use to end a
// transaction on every path.
//
// The SQL written against Sql sticks to the common dialect of SQLite and
// PostgreSQL: "?" parameters, TEXT and INTEGER columns, "RETURNING id",
// "ON CONFLICT ... DO NOTHING/UPDATE", standard functions only (lower, min,
// max, count, sum, COALESCE, CASE); no rowid, no date() or printf(), no
// comparison of a TEXT column with a number. Booleans are selected as
// "CASE WHEN ... THEN 1 ELSE 0 END".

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

// Ends a transaction on every path: commit() ends it well, leaving the scope
// without commit() (a return or an exception) rolls it back. Conn provides
// begin(bool write), commit() and rollback() (rollback never throws).
template <class Conn>
class Transaction {
public:
    Transaction(Conn& c, bool write) : c_(c) { c_.begin(write); }
    ~Transaction()
    {
        if (!done_)
            c_.rollback();
    }
    void commit()
    {
        c_.commit();
        done_ = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Conn& c_;
    bool done_ = false;
};

} // namespace att::store
