// One store suite, run on both backends: SQLite files in a temporary folder
// and a fresh database of the throwaway PostgreSQL cluster (ATT_TEST_PG_URL,
// started by scripts/test.sh). Each test runs once per backend (data rows
// "sqlite" and "postgresql"); without a PostgreSQL server the postgresql rows
// fail, they are never skipped.

#include "service/http/LoginThrottle.h"
#include "service/reports/ReportQueries.h"
#include "service/store/Accounts.h"
#include "service/store/Passwords.h"
#include "service/store/Store.h"
#include "tests/common/PgTestDb.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace att::store;

namespace {

// A store of the backend under test, and a way to open a second one on the same data.
struct Backend {
    // Either "sqlite" or "postgresql", copied from the current data row; prepare() and open() test
    // only for "postgresql", so any other text falls to SQLite.
    QString kind;
    // Made for every Backend, even on the postgresql row, and removed together with the Backend
    // when cleanup() resets it.
    QTemporaryDir dir;
    // Only the postgresql row creates a database here, in prepare().
    PgTestDb pg;
    // Filled only when prepare() fails, so the test slots can show it through QVERIFY2.
    QString error;

    // Has to run before open(): on the postgresql row it creates the database whose url open()
    // connects to. SQLite needs nothing, because the temporary folder already exists.
    bool prepare()
    {
        if (kind == "postgresql" && !pg.create()) {
            error = pg.error();
            return false;
        }
        return true;
    }
    // Each call opens a new Store on the same folder or url. Two calls therefore act like two
    // service instances sharing one storage, which reopenAndSecondInstance and loginCountersShared
    // rely on.
    std::unique_ptr<Store> open()
    {
        if (kind == "postgresql")
            return openPostgresStore(pg.url().toStdString());
        return openSqliteStore(dir.path().toStdString());
    }
};

// Reads count(*) of the named table inside a read transaction and dereferences scalar()'s optional
// directly, since count(*) always returns one row.
int64_t count(CompanyDb& db, const std::string& table)
{
    return db.read([&](Sql& sql) { return sql.scalar("SELECT count(*) FROM " + table)->integer(); });
}

} // namespace

// Each slot has a _data twin that calls backends(), so QtTest runs every test once per backend.
// The member be holds that row's backend until cleanup() drops it.
class TstStoreBackends : public QObject {
    Q_OBJECT

    std::unique_ptr<Backend> be;

    // A single "kind" column, read back by QFETCH in start().
    void backends()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }

    // The backend of the current row, ready for use.
    bool start()
    {
        // QFETCH needs the data column, so start() may only be called from a slot whose _data
        // function calls backends().
        QFETCH(QString, kind);
        // A new Backend per row gives each run its own folder and database, so companies from one
        // row never show up in another.
        be = std::make_unique<Backend>();
        be->kind = kind;
        return be->prepare();
    }

private slots:
    // Runs after every data row. Stores opened in a slot are locals and have already closed by
    // then, before the folder and database go away.
    void cleanup() { be.reset(); }

    void valuesRoundTrip_data() { backends(); }
    void valuesRoundTrip()
    {
        // The message is the PostgreSQL error text kept by prepare(), so a row that cannot get its
        // database fails with the reason.
        QVERIFY2(start(), qPrintable(be->error));
        auto store = be->open();
        // createCompany returns the catalog entry, and company() turns its dbName into a handle on
        // that company's own database.
        auto db = store->company(store->createCompany("one", CompanyState::Verified, "", "").dbName);
        QVERIFY(db);
        // Holds an ampersand, plus, percent, both kinds of quotes and a question mark, all bound
        // as a parameter. It must come back unchanged on both backends, and the ? inside the value
        // must not be taken for a placeholder.
        const std::string arabic = "فرع & + % 'quoted' \"double\" ?";
        // write() returns what the lambda returns, here the id from RETURNING.
        const int64_t id = db->write([&](Sql& sql) {
            // int64_t(1) << 40 is 1099511627776, which does not fit in 32 bits; the value must
            // keep all its digits.
            return sql.query("INSERT INTO branches(name_ar, name_en, p03) VALUES(?, ?, ?) RETURNING id",
                             {arabic, "", Value(int64_t(1) << 40)})
                .at(0)
                .integer(0);
        });
        QVERIFY(id > 0);
        db->read([&](Sql& sql) {
            // count(*) OVER () appends the number of matching rows to each row, so with the single
            // match it is 1.
            const Rows rows = sql.query("SELECT id, name_ar, name_en, p03, count(*) OVER () FROM branches WHERE id = ?",
                                        {id});
            QCOMPARE(rows.size(), size_t(1));
            // The id must come back as an Integer Value on both backends, not as text.
            QCOMPARE(rows[0][0].kind(), Value::Kind::Integer);
            QCOMPARE(rows[0].text(1), arabic);
            QCOMPARE(rows[0].text(2), std::string());
            // An aggregate over no rows still gives one row, and its NULL is seen by isNull rather
            // than returned as empty text.
            QVERIFY(sql.query("SELECT max(name_en) FROM branches WHERE id < 0").at(0).isNull(0));
            // text() of an integer column gives its decimal digits, "1099511627776".
            QCOMPARE(rows[0].text(3), std::to_string(int64_t(1) << 40));
            QCOMPARE(rows[0].integer(4), int64_t(1));
            // Sums of integers are integers on both; a text is compared as text.
            QCOMPARE(sql.scalar("SELECT sum(id) FROM branches")->kind(), Value::Kind::Integer);
            // A row found gives a filled optional; this also checks that a bound 64-bit value
            // matches the stored one in WHERE.
            QVERIFY(sql.scalar("SELECT 1 FROM branches WHERE p03 = ?", {int64_t(1) << 40}).has_value());
            // No matching row gives an empty optional, not an error.
            QVERIFY(!sql.scalar("SELECT 1 FROM branches WHERE id = ?", {id + 1}).has_value());
            // eachText writes numbers as Value::text() does.
            std::vector<std::string> texts;
            // Each row arrives as n string views, 3 here, and each is copied into a std::string
            // inside the callback.
            sql.eachText("SELECT id, name_ar, 2.5 FROM branches", {}, [&](const std::string_view* c, size_t n) {
                for (size_t i = 0; i < n; ++i)
                    texts.emplace_back(c[i]);
            });
            // With a single branch in the table, the output is the id's digits, the bound text and
            // the literal written as "2.5".
            QCOMPARE(texts, (std::vector<std::string>{std::to_string(id), arabic, "2.5"}));
        });
    }

    void failedWriteRollsBack_data() { backends(); }
    void failedWriteRollsBack()
    {
        QVERIFY2(start(), qPrintable(be->error));
        auto store = be->open();
        auto db = store->company(store->createCompany("one", CompanyState::Verified, "", "").dbName);
        // An exception that is not a store error leaves write() as it was thrown, and the insert
        // made before it is rolled back.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, db->write([](Sql& sql) {
            sql.exec("INSERT INTO jobs(name_ar) VALUES('first')");
            throw std::runtime_error("stop");
        }));
        // A constraint failure comes out as StoreError, and the first insert of the same
        // transaction is undone with it.
        QVERIFY_THROWS_EXCEPTION(StoreError, db->write([](Sql& sql) {
            sql.exec("INSERT INTO sections(name_ar) VALUES('kept only with the next')");
            sql.exec("INSERT INTO sections(name_ar) VALUES(NULL)"); // NOT NULL fails
        }));
        QCOMPARE(count(*db, "jobs") + count(*db, "sections"), int64_t(0));
        // The connections are still good after the failures.
        db->write([](Sql& sql) { sql.exec("INSERT INTO jobs(name_ar) VALUES('after')"); });
        // A count of one shows a commit works again after two rollbacks.
        QCOMPARE(count(*db, "jobs"), int64_t(1));
    }

    void catalogRules_data() { backends(); }
    void catalogRules()
    {
        QVERIFY2(start(), qPrintable(be->error));
        auto store = be->open();
        // Domain, email and phone are all used as lookup keys below.
        const Company c = store->createCompany("Alpha", CompanyState::Unverified, "Info@Alpha.example", "0501112222");
        // Domains are unique regardless of case, so "ALPHA" is refused and no second entry is
        // recorded.
        QVERIFY_THROWS_EXCEPTION(StoreError, store->createCompany("ALPHA", CompanyState::Verified, "", ""));
        QCOMPARE(store->companies().size(), size_t(1));
        // findCompany matches the domain or email in any case, and the phone exactly.
        QCOMPARE(store->findCompany("alpha")->dbName, c.dbName);
        QCOMPARE(store->findCompany("info@alpha.example")->dbName, c.dbName);
        QCOMPARE(store->findCompany("0501112222")->dbName, c.dbName);
        QVERIFY(!store->findCompany(""));
        // company() gives null for names that are not company databases: a path out of the data
        // folder and the catalog's own name.
        QVERIFY(!store->company("../../etc/passwd"));
        QVERIFY(!store->company("att_catalog"));
        // Suspending only changes the state in the catalog; companyByDbName reads it back.
        store->setCompanyState(c.dbName, CompanyState::Suspended);
        QVERIFY(store->companyByDbName(c.dbName)->state == CompanyState::Suspended);
        // Taken out again: gone with its data, and the domain is free.
        store->company(c.dbName)->write([](Sql& sql) { sql.exec("INSERT INTO jobs(name_ar) VALUES('x')"); });
        store->removeCompany(c.dbName);
        QVERIFY(!store->company(c.dbName));
        const Company again = store->createCompany("alpha", CompanyState::Verified, "", "");
        QCOMPARE(count(*store->company(again.dbName), "jobs"), int64_t(0));
        // The store still answers after a company was removed and created again.
        QVERIFY(store->answers());
    }

    // Reopened, the data and the schema version are there; a second store on
    // the same data (another instance) sees what the first wrote.
    void reopenAndSecondInstance_data() { backends(); }
    void reopenAndSecondInstance()
    {
        QVERIFY2(start(), qPrintable(be->error));
        std::string name;
        {
            // This first store closes at the end of the block, so the next open reads only what
            // was persisted.
            auto store = be->open();
            name = store->createCompany("one", CompanyState::Verified, "a@b.c", "050").dbName;
            store->company(name)->write([](Sql& sql) { sql.exec("INSERT INTO jobs(name_ar) VALUES('x')"); });
        }
        auto first = be->open();
        auto second = be->open();
        QCOMPARE(count(*first->company(name), "jobs"), int64_t(1));
        // Written through second and counted through first: 2 shows that first sees a row
        // committed by the other instance.
        second->company(name)->write([](Sql& sql) { sql.exec("INSERT INTO jobs(name_ar) VALUES('y')"); });
        QCOMPARE(count(*first->company(name), "jobs"), int64_t(2));
        // A company created by second is found by first, both by dbName and by its domain in
        // another case.
        const std::string other = second->createCompany("two", CompanyState::Verified, "", "").dbName;
        QVERIFY(first->company(other));
        QCOMPARE(first->findCompany("TWO")->dbName, other);
    }

    // A company's transaction cannot reach another company's tables, not even by naming them.
    void tenantsApart_data() { backends(); }
    void tenantsApart()
    {
        QVERIFY2(start(), qPrintable(be->error));
        auto store = be->open();
        auto a = store->company(store->createCompany("a", CompanyState::Verified, "", "").dbName);
        const std::string b = store->createCompany("b", CompanyState::Verified, "", "").dbName;
        store->company(b)->write([](Sql& sql) { sql.exec("INSERT INTO jobs(name_ar) VALUES('secret')"); });
        // Naming b's table with its database name (b + ".jobs") must fail inside a's transaction
        // rather than read b's row.
        QVERIFY_THROWS_EXCEPTION(StoreError, a->read([&](Sql& sql) {
            return sql.scalar("SELECT count(*) FROM " + b + ".jobs");
        }));
        // The catalog's tables are out of reach of a company transaction too.
        QVERIFY_THROWS_EXCEPTION(StoreError, a->read([&](Sql& sql) {
            return sql.scalar("SELECT count(*) FROM att_catalog.companies");
        }));
        QCOMPARE(count(*a, "jobs"), int64_t(0));
    }

    // Records that refer to an employee keep it: a movement of an unknown
    // employee is refused by the database.
    void foreignKeys_data() { backends(); }
    void foreignKeys()
    {
        QVERIFY2(start(), qPrintable(be->error));
        auto store = be->open();
        auto db = store->company(store->createCompany("a", CompanyState::Verified, "", "").dbName);
        const int64_t emp = db->write([](Sql& sql) {
            // The returned id is the employee that the movements below refer to.
            return sql.query("INSERT INTO employees(emp_no, name_ar) VALUES('1', 'x') RETURNING id").at(0).integer(0);
        });
        db->write([&](Sql& sql) { sql.exec("INSERT INTO movements(emp_id, at) VALUES(?, '2026-01-01 08:00:00')", {emp}); });
        // emp + 100 names no employee, so the foreign key refuses the row.
        QVERIFY_THROWS_EXCEPTION(StoreError, db->write([&](Sql& sql) {
            sql.exec("INSERT INTO movements(emp_id, at) VALUES(?, '2026-01-01 08:00:00')", {emp + 100});
        }));
        // The employee still has a movement, so deleting it is refused.
        QVERIFY_THROWS_EXCEPTION(StoreError, db->write([&](Sql& sql) {
            sql.exec("DELETE FROM employees WHERE id = ?", {emp});
        }));
        QCOMPARE(count(*db, "movements"), int64_t(1));
    }

    void sessionsAndLocks_data() { backends(); }
    void sessionsAndLocks()
    {
        QVERIFY2(start(), qPrintable(be->error));
        auto store = be->open();
        auto db = store->company(store->createCompany("one", CompanyState::Verified, "", "").dbName);
        db->write([](Sql& sql) {
            User u;
            u.username = "u";
            const int64_t id = createUser(sql, u, clientPasswordDigest("p"), 0);
            // With arguments 2, 60 and time 1000, the first failure leaves the user unlocked and
            // the second sets lockedUntil to 1000 + 60 = 1060.
            recordLoginFailure(sql, id, 2, 60, 1000);
            QCOMPARE(userById(sql, id)->lockedUntil, int64_t(0));
            recordLoginFailure(sql, id, 2, 60, 1000);
            QCOMPARE(userById(sql, id)->lockedUntil, int64_t(1060));
            recordLoginSuccess(sql, id);
            QCOMPARE(userById(sql, id)->lockedUntil, int64_t(0));
            // Asking for "U" finds the user "u", so user names are matched without regard to case.
            QCOMPARE(userByName(sql, "U")->id, id);
            const std::string token = createSession(sql, id, "comp", 1000, 100);
            // Created at 1000 and checked with 100: still valid at 1050, invalid at 1100. The
            // token is also bound to its user id, so id + 1 fails.
            QVERIFY(checkSession(sql, id, token, "comp", 1050, 100) != SessionCheck::Invalid);
            QVERIFY(checkSession(sql, id, token, "comp", 1100, 100) == SessionCheck::Invalid);
            QVERIFY(checkSession(sql, id + 1, token, "comp", 1050, 100) == SessionCheck::Invalid);
            // Three logins in one second, two kept: the oldest goes.
            const std::string t1 = createSession(sql, id, "comp", 2000, 100);
            const std::string t2 = createSession(sql, id, "comp", 2000, 100);
            const std::string t3 = createSession(sql, id, "comp", 2000, 100);
            // All three carry time 2000, so keeping two can only go by order of creation: t1 is
            // dropped, t2 and t3 stay.
            limitSessions(sql, id, 2);
            QVERIFY(checkSession(sql, id, t1, "comp", 2001, 100) == SessionCheck::Invalid);
            QVERIFY(checkSession(sql, id, t2, "comp", 2001, 100) != SessionCheck::Invalid);
            QVERIFY(checkSession(sql, id, t3, "comp", 2001, 100) != SessionCheck::Invalid);
        });
    }

    // Failed logins counted in the store: of many parallel attempts (on two
    // stores, as two instances would) only the allowed number get through.
    void loginCountersShared_data() { backends(); }
    void loginCountersShared()
    {
        QVERIFY2(start(), qPrintable(be->error));
        auto s1 = be->open();
        auto s2 = be->open();
        // Two throttles on two stores share their counters through shared(). With 5 and 60, the
        // checks below show five admits at time 1000, a refusal at 1059 and an admit again at
        // 1061.
        att::http::LoginThrottle t1(s1->shared(), 5, 60), t2(s2->shared(), 5, 60);
        std::atomic<int> admitted{0};
        std::vector<std::thread> pool;
        // Twenty threads alternate between t1 and t2, all on the same domain, user and address at
        // time 1000.
        for (int i = 0; i < 20; ++i)
            pool.emplace_back([&, i] {
                auto& t = i % 2 ? t1 : t2;
                // "Owner", "owner" and "OWNER" count as one key.
                if (t.admit("db", "Owner", "10.0.0.1", 1000)) {
                    // Exactly five of the twenty racing threads may get here, so admit must not
                    // let parallel callers past the limit, even across the two stores.
                    ++admitted;
                    t.failed("db", "owner", "10.0.0.1", 1000);
                }
            });
        for (auto& th : pool)
            th.join();
        QCOMPARE(admitted.load(), 5);
        // The count is 20 although failed() ran only five times, so every admit() call is counted,
        // refused ones included.
        QCOMPARE(t1.count("db", "OWNER", "10.0.0.1"), 20);
        QVERIFY(!t2.admit("db", "owner", "10.0.0.1", 1059));
        // Another address has its own count.
        QVERIFY(t1.admit("db", "owner", "10.0.0.2", 1000));
        QVERIFY(t2.admit("db", "owner", "10.0.0.1", 1061));
        // Success reported through t1 clears the counter that t2 reads.
        t1.succeeded("db", "owner", "10.0.0.1");
        QCOMPARE(t2.count("db", "owner", "10.0.0.1"), 0);
    }

    // The report reads the movements of the whole scope in order, around the
    // period, and the first movement ever bounds an employee's first day.
    void reportMovements_data() { backends(); }
    void reportMovements()
    {
        QVERIFY2(start(), qPrintable(be->error));
        auto store = be->open();
        auto db = store->company(store->createCompany("one", CompanyState::Verified, "", "").dbName);
        int64_t a = 0, b = 0;
        db->write([&](Sql& sql) {
            // a gets number '2' and b gets '1', so ordering by number puts b first even though a
            // was inserted first.
            a = sql.query("INSERT INTO employees(emp_no, name_ar, created_on) VALUES('2', 'a', '2026-03-01') RETURNING id")
                    .at(0).integer(0);
            b = sql.query("INSERT INTO employees(emp_no, name_ar, created_on) VALUES('1', 'b', '2026-03-01') RETURNING id")
                    .at(0).integer(0);
            // Inserted out of time order. The period is 2026-03-10, and a also has movements on
            // the evening before, early on the 12th, on the 13th and on 2026-02-01.
            for (const char* at : {"2026-03-10 17:00:00", "2026-03-10 08:00:00", "2026-02-01 08:00:00", "2026-03-09 23:59:00",
                                   "2026-03-12 01:00:00", "2026-03-13 08:00:00"})
                sql.exec("INSERT INTO movements(emp_id, at) VALUES(?, ?)", {a, at});
            sql.exec("INSERT INTO movements(emp_id, at) VALUES(?, '2026-03-10 09:00:00')", {b});
        });
        att::reports::ReportData data;
        // from is 2026-03-10 as a day number, and the period passed is from to from + 1.
        const att::attendance::Day from = att::attendance::daysFromCivil(2026, 3, 10);
        db->read([&](Sql& sql) {
            QCOMPARE(att::reports::loadReportData(sql, att::reports::Scope{}, from, from + 1, false, data),
                     att::reports::LoadResult::Ok);
        });
        QCOMPARE(data.employees.size(), size_t(2));
        QCOMPARE(data.employees[0].id, b);   // by number
        QCOMPARE(data.employees[1].id, a);
        std::vector<std::string> seen;
        for (auto s : data.employees[1].eval.movements)
            seen.push_back(att::attendance::formatDateTime(s));
        // a's loaded movements run from 23:59 on the 9th to 01:00 on the 12th, in time order. The
        // ones on 2026-02-01 and on the 13th fall outside what is read.
        QCOMPARE(seen, (std::vector<std::string>{"2026-03-09 23:59:00", "2026-03-10 08:00:00", "2026-03-10 17:00:00",
                                                 "2026-03-12 01:00:00"}));
        QCOMPARE(data.employees[0].eval.movements.size(), size_t(1));
        // a's first movement (2026-02-01) comes before its created_on, and that date is its first
        // day. b's only movement is on the 10th, so its first day stays at created_on, 2026-03-01.
        QCOMPARE(att::attendance::isoDate(data.employees[1].eval.firstDay), std::string("2026-02-01"));
        QCOMPARE(att::attendance::isoDate(data.employees[0].eval.firstDay), std::string("2026-03-01"));
        // On PostgreSQL the time and day texts compare byte by byte, whatever
        // the database's language collation.
        if (be->kind == QLatin1String("postgresql")) {
            db->read([&](Sql& sql) {
                // coalesce turns a column with no collation into '', which then fails the "C"
                // check.
                const Rows cols = sql.query(
                    "SELECT table_name, column_name, coalesce(collation_name, '') FROM information_schema.columns "
                    "WHERE table_schema = current_schema() AND column_name IN "
                    "('at', 'entry_date', 'first_day', 'last_day', 'start_date') ORDER BY 1, 2");
                // Eight columns in the company schema carry these names, and each must have
                // collation "C".
                QCOMPARE(cols.size(), size_t(8));
                for (const auto& c : cols)
                    QVERIFY2(c.text(2) == "C", qPrintable(QString::fromStdString(c.text(0) + "." + c.text(1))));
            });
        }
    }
};

QTEST_GUILESS_MAIN(TstStoreBackends)
#include "tst_store_backends.moc"
