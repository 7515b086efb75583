// Queries of the terminals table and the serial-to-company directory.

#include "service/store/Terminals.h"

#include <iostream>

namespace att::store {

// Accepts 1 to 32 characters of ASCII letters, digits, '-' and '_'. For example, "ABC-123" passes
// while "AB 1" and "" fail. find() and holders() check this before any database is touched or the
// serial is logged.
bool isValidTerminalSerial(const std::string& serial)
{
    if (serial.empty() || serial.size() > 32)
        return false;
    for (char c : serial) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                        c == '_';
        if (!ok)
            return false;
    }
    return true;
}

// Built once on first use; IF NOT EXISTS makes running it again on an existing table do nothing.
const std::string& terminalsSchemaStep()
{
    // Version 7: attendance terminals that push their punches, each known to
    // one company by its serial number, with what it last did.
    static const std::string step = R"sql(
CREATE TABLE IF NOT EXISTS terminals(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  serial TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL DEFAULT '',
  added_at INTEGER NOT NULL DEFAULT 0,
  last_seen INTEGER NOT NULL DEFAULT 0,
  last_address TEXT NOT NULL DEFAULT '',
  attlog_stamp TEXT NOT NULL DEFAULT '',
  stored INTEGER NOT NULL DEFAULT 0,
  reported INTEGER NOT NULL DEFAULT 0,
  last_report TEXT NOT NULL DEFAULT ''
);
)sql";
    return step;
}

namespace {

// The order here fixes the column indexes that toTerminal reads, so the two must change together.
const char* const kColumns =
    "id, serial, name, added_at, last_seen, last_address, attlog_stamp, stored, reported, last_report";

Terminal toTerminal(const Row& r)
{
    Terminal t;
    t.id = r.integer(0);
    t.serial = r.text(1);
    t.name = r.text(2);
    t.addedAt = r.integer(3);
    t.lastSeen = r.integer(4);
    t.lastAddress = r.text(5);
    t.stamp = r.text(6);
    t.stored = r.integer(7);
    t.reported = r.integer(8);
    t.lastReport = r.text(9);
    return t;
}

} // namespace

std::vector<Terminal> listTerminals(Sql& sql)
{
    std::vector<Terminal> out;
    sql.each(std::string("SELECT ") + kColumns + " FROM terminals ORDER BY id", {},
             [&](const Row& r) { out.push_back(toTerminal(r)); });
    return out;
}

// serial is UNIQUE, so at most one row comes back.
std::optional<Terminal> terminalBySerial(Sql& sql, const std::string& serial)
{
    std::optional<Terminal> out;
    sql.each(std::string("SELECT ") + kColumns + " FROM terminals WHERE serial = ?", {serial},
             [&](const Row& r) { out = toTerminal(r); });
    return out;
}

std::optional<Terminal> terminalById(Sql& sql, int64_t id)
{
    std::optional<Terminal> out;
    sql.each(std::string("SELECT ") + kColumns + " FROM terminals WHERE id = ?", {id},
             [&](const Row& r) { out = toTerminal(r); });
    return out;
}

// A serial that is already used breaks the UNIQUE constraint and throws StoreError. The RETURNING
// row carries the new id.
int64_t insertTerminal(Sql& sql, const std::string& serial, const std::string& name, int64_t now)
{
    return sql.query("INSERT INTO terminals(serial, name, added_at) VALUES(?, ?, ?) RETURNING id", {serial, name, now})
        .at(0)
        .integer(0);
}

// True only when a row was removed; an unknown id gives false.
bool deleteTerminal(Sql& sql, int64_t id) { return sql.exec("DELETE FROM terminals WHERE id = ?", {id}) > 0; }

bool deleteTerminalBySerial(Sql& sql, const std::string& serial)
{
    return sql.exec("DELETE FROM terminals WHERE serial = ?", {serial}) > 0;
}

void noteTerminalSeen(Sql& sql, const std::string& serial, const std::string& address, int64_t now)
{
    // An unknown serial changes nothing and reports nothing.
    sql.exec("UPDATE terminals SET last_seen = ?, last_address = ? WHERE serial = ?", {now, address, serial});
}

void noteTerminalPost(Sql& sql, const std::string& serial, const std::string& stamp, int64_t stored,
                      int64_t reported, const std::string& report)
{
    // An empty stamp or report keeps the stored one, and the counts add up; for example, stored 5
    // plus 3 gives 8. Each text is bound twice because each "?" takes its own parameter.
    sql.exec("UPDATE terminals SET attlog_stamp = CASE WHEN ? = '' THEN attlog_stamp ELSE ? END, "
             "stored = stored + ?, reported = reported + ?, "
             "last_report = CASE WHEN ? = '' THEN last_report ELSE ? END WHERE serial = ?",
             {stamp, stamp, stored, reported, report, report, serial});
}

TerminalDirectory::TerminalDirectory(Store& store, std::chrono::milliseconds rescanInterval)
    : store_(store), interval_(rescanInterval)
{
}

// Builds serial → dbName across every company, each read in its own transaction. A serial found in
// two companies maps to "": "X1" in att_0001 and att_0002 gives "". Companies without a database
// handle are skipped.
std::map<std::string, std::string> TerminalDirectory::scan()
{
    std::map<std::string, std::string> found;
    for (const Company& c : store_.companies()) {
        auto db = store_.company(c.dbName);
        if (!db)
            continue;
        db->read([&](Sql& sql) {
            sql.each("SELECT serial FROM terminals", {}, [&](const Row& r) {
                auto [it, added] = found.emplace(r.text(0), c.dbName);
                if (!added && it->second != c.dbName)
                    it->second.clear();   // held by several companies: refused until one lets go
            });
        });
    }
    return found;
}

// Lists every company holding the serial by asking each one directly; nothing is cached, and an
// invalid serial gives an empty list.
std::vector<std::string> TerminalDirectory::holders(const std::string& serial)
{
    std::vector<std::string> out;
    if (!isValidTerminalSerial(serial))
        return out;
    for (const Company& c : store_.companies()) {
        auto db = store_.company(c.dbName);
        if (db && db->read([&](Sql& sql) { return terminalBySerial(sql, serial).has_value(); }))
            out.push_back(c.dbName);
    }
    return out;
}

void TerminalDirectory::remember(const std::string& serial, const std::string& dbName)
{
    std::lock_guard<std::mutex> g(m_);
    bySerial_[serial] = dbName;
}

void TerminalDirectory::forget(const std::string& serial)
{
    std::lock_guard<std::mutex> g(m_);
    bySerial_.erase(serial);
}

// The first lookup of a serial that is unknown or held by several companies always scans. After
// that, it scans at most once per interval: with a 30 s interval, a miss at 0 s scans, and another
// miss at 10 s returns nullopt without scanning. The scan's result replaces the whole index,
// including entries added by remember().
std::optional<TerminalDirectory::Found> TerminalDirectory::find(const std::string& serial)
{
    if (!isValidTerminalSerial(serial))
        return std::nullopt;
    std::string dbName;
    {
        std::unique_lock<std::mutex> g(m_);
        auto it = bySerial_.find(serial);
        // An unknown serial may have been registered through another process
        // (and one several companies held may have been let go by one): the
        // tables are read again, but not more often than the interval, so
        // a stream of unknown serials cannot keep every database busy. The
        // reading runs unlocked; known terminals are served meanwhile.
        const auto now = std::chrono::steady_clock::now();
        const bool unresolved = it == bySerial_.end() || it->second.empty();
        if (unresolved && (!scanned_ || now - lastScan_ >= interval_)) {
            scanned_ = true;
            lastScan_ = now;
            g.unlock();
            auto found = scan();
            g.lock();
            bySerial_ = std::move(found);
            it = bySerial_.find(serial);
        }
        if (it == bySerial_.end())
            return std::nullopt;
        if (it->second.empty()) {
            // This is written on every lookup of such a serial, since its entry stays empty until
            // a scan finds one holder.
            std::cerr << "terminal " << serial << " is registered to several companies; its posts are refused"
                      << std::endl;
            return std::nullopt;
        }
        dbName = it->second;
    }
    // Runs without m_. The company must still be in the catalog and still hold the terminal,
    // because the index may be older than either.
    auto company = store_.companyByDbName(dbName);
    auto db = company ? store_.company(dbName) : nullptr;
    std::optional<Terminal> terminal;
    if (db)
        terminal = db->read([&](Sql& sql) { return terminalBySerial(sql, serial); });
    if (!terminal) {
        // Removed or moved since the index was read: the next request looks again.
        forget(serial);
        return std::nullopt;
    }
    // A company that is not verified keeps its index entry, so its terminals are refused without
    // another scan.
    if (company->state != CompanyState::Verified)
        return std::nullopt;
    return Found{*company, db, *terminal};
}

} // namespace att::store
