// Failed-login counters in the catalog (see LoginCounters.h).

#include "service/store/LoginCounters.h"

#include <algorithm>
#include <cctype>

namespace att::store::logins {

namespace {

// In-memory copy of one login_counters row; all fields stay 0 when no row exists for the key.
struct Entry {
    int64_t attempts = 0;
    int64_t lockedUntil = 0;
    int64_t lastSeen = 0;
};

// The key is unique (put relies on ON CONFLICT(key)), so the loop body runs at most once; a
// missing key gives the zero Entry.
Entry get(Sql& sql, const std::string& key)
{
    Entry e;
    for (const auto& r : sql.query("SELECT attempts, locked_until, last_seen FROM login_counters WHERE key = ?", {key})) {
        e.attempts = r.integer(0);
        e.lockedUntil = r.integer(1);
        e.lastSeen = r.integer(2);
    }
    return e;
}

// Upserts the whole row, so the caller's Entry replaces every stored field.
void put(Sql& sql, const std::string& key, const Entry& e)
{
    sql.exec("INSERT INTO login_counters(key, attempts, locked_until, last_seen) VALUES(?, ?, ?, ?) "
             "ON CONFLICT(key) DO UPDATE SET attempts = excluded.attempts, locked_until = excluded.locked_until, "
             "last_seen = excluded.last_seen",
             {key, e.attempts, e.lockedUntil, e.lastSeen});
}

// An expired lock starts the count again.
bool locked(Entry& e, int64_t limit, int64_t now)
{
    // An expired lock (nonzero and not after now) clears both the lock and the count, and admit
    // saves that reset.
    if (e.lockedUntil && e.lockedUntil <= now) {
        e.lockedUntil = 0;
        e.attempts = 0;
    }
    // A count already at the limit refuses even before failed() sets a lock; with limit 5 and
    // attempts 5, the next try is refused.
    return e.lockedUntil > now || e.attempts >= limit;
}

} // namespace

// A newline joins the parts, and the leading "u" keeps user keys apart from the "a" keys of
// addresses. The cast to unsigned char keeps tolower defined for bytes above 0x7F.
std::string userKey(const std::string& db, const std::string& user, const std::string& address)
{
    // User names are compared without case, as the store finds them.
    std::string u = user;
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::tolower(c); });
    return "u\n" + db + '\n' + u + '\n' + address;
}

std::string addressKey(const std::string& address) { return "a\n" + address; }

bool admit(Sql& sql, const Limits& l, const std::string& uKey, const std::string& aKey, int64_t now)
{
    Entry u = get(sql, uKey), a = get(sql, aKey);
    // With the defaults this is 5 × 20 = 100 checked passwords per address.
    const int64_t addressLimit = static_cast<int64_t>(l.attempts) * l.addressFactor;
    // Both checks run, through the short-circuit only when the user is not locked; locked() may
    // reset u or a, and those resets are saved below.
    const bool refused = locked(u, l.attempts, now) || locked(a, addressLimit, now);
    // Every attempt on the user counts, refused ones too (a refused one does not
    // move the lock's end); the address counts the passwords actually checked.
    ++u.attempts;
    if (!refused)
        ++a.attempts;
    u.lastSeen = a.lastSeen = now;
    // Trace with the defaults: u.attempts 4 and no lock is admitted and saved as 5; failed() then
    // locks until now + 300, and the next admit is refused and counts 6.
    put(sql, uKey, u);
    put(sql, aKey, a);
    return !refused;
}

void succeeded(Sql& sql, const std::string& uKey, const std::string& aKey)
{
    // A success forgets the user's counter completely.
    sql.exec("DELETE FROM login_counters WHERE key = ?", {uKey});
    // The address count drops by one (never below 0), and only while the address row has no lock
    // recorded.
    sql.exec("UPDATE login_counters SET attempts = CASE WHEN attempts > 0 THEN attempts - 1 ELSE 0 END "
             "WHERE key = ? AND locked_until = 0",
             {aKey});
}

void failed(Sql& sql, const Limits& l, const std::string& uKey, const std::string& aKey, int64_t now)
{
    Entry u = get(sql, uKey), a = get(sql, aKey);
    // failed() does not count, since admit already did; it only sets a lock once the count has
    // reached the limit, and never moves the end of a lock still running.
    if (u.attempts >= l.attempts && u.lockedUntil <= now)
        u.lockedUntil = now + l.lockSeconds;
    if (a.attempts >= static_cast<int64_t>(l.attempts) * l.addressFactor && a.lockedUntil <= now)
        a.lockedUntil = now + l.lockSeconds;
    u.lastSeen = a.lastSeen = now;
    put(sql, uKey, u);
    put(sql, aKey, a);
}

// A missing key counts 0; the stored 64-bit count is narrowed to int.
int count(Sql& sql, const std::string& uKey)
{
    return static_cast<int>(get(sql, uKey).attempts);
}

void purge(Sql& sql, int64_t now, int64_t quiet)
{
    // Rows with a lock still running, or seen within the last quiet seconds, are kept.
    sql.exec("DELETE FROM login_counters WHERE locked_until <= ? AND last_seen < ?", {now, now - quiet});
}

} // namespace att::store::logins
