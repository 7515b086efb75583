/*
 * Reads and writes one company's users and session rows through an Sql handle the caller gives, so
 * several calls can share the caller's transaction. Both user lookups use the same column list and
 * mapper, so they return the same fields. Only tokenHash of a session token is stored.
 * createSession hands the plain token out once, and checkSession, refreshSession and endSession
 * hash the token again to find its row. Failed logins count up to a timed lock, and a success
 * clears both the count and the lock.
 */
#include "service/store/Accounts.h"

#include "service/store/Passwords.h"

#include <algorithm>

namespace att::store {

// The order here must match the indexes read in toUser, 0 to 11.
static const char* kUserCols =
    "id, username, pass_hash, role, full_name, photo, email, mobile, status, emp_id, failed_logins, locked_until";

static User toUser(const Row& r)
{
    User u;
    u.id = r.integer(0);
    u.username = r.text(1);
    u.passHash = r.text(2);
    u.role = static_cast<int>(r.integer(3));
    u.fullName = r.text(4);
    u.photo = r.text(5);
    u.email = r.text(6);
    u.mobile = r.text(7);
    u.status = static_cast<int>(r.integer(8));
    u.empId = r.integer(9);
    u.failedLogins = static_cast<int>(r.integer(10));
    u.lockedUntil = r.integer(11);
    return u;
}

std::optional<User> userByName(Sql& sql, const std::string& username)
{
    auto rows = sql.query(std::string("SELECT ") + kUserCols + " FROM users WHERE username = ?", {username});
    if (rows.empty())
        return std::nullopt;
    return toUser(rows.front());
}

std::optional<User> userById(Sql& sql, int64_t id)
{
    auto rows = sql.query(std::string("SELECT ") + kUserCols + " FROM users WHERE id = ?", {id});
    if (rows.empty())
        return std::nullopt;
    return toUser(rows.front());
}

int64_t createUser(Sql& sql, const User& u, const std::string& passDigest, int64_t now)
{
    // An empty passDigest stores an empty pass_hash instead of a hash. failed_logins and
    // locked_until take the column defaults.
    return sql.query("INSERT INTO users(username, pass_hash, role, full_name, photo, email, mobile, status, "
                     "emp_id, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                     {u.username, passDigest.empty() ? std::string() : hashPasswordDigest(passDigest), u.role,
                      u.fullName, u.photo, u.email, u.mobile, u.status, u.empId, now})
        .at(0)
        .integer(0);
}

void recordLoginFailure(Sql& sql, int64_t userId, int attempts, int64_t lockSeconds, int64_t now)
{
    // Counts the failure first, then locks once the count reaches attempts and resets it. With
    // attempts 3, the third failure sets locked_until = now + lockSeconds and failed_logins back
    // to 0. An attempts of 0 or less locks on every failure.
    sql.exec("UPDATE users SET failed_logins = failed_logins + 1 WHERE id = ?", {userId});
    sql.exec("UPDATE users SET locked_until = ?, failed_logins = 0 WHERE id = ? AND failed_logins >= ?",
             {now + lockSeconds, userId, std::max(1, attempts)});
}

void recordLoginSuccess(Sql& sql, int64_t userId)
{
    // Writes only when something is set, so a normal login changes no row.
    sql.exec("UPDATE users SET failed_logins = 0, locked_until = 0 WHERE id = ? AND (failed_logins <> 0 OR "
             "locked_until <> 0)",
             {userId});
}

std::string createSession(Sql& sql, int64_t userId, const std::string& dev, int64_t now, int64_t timeout)
{
    const std::string token = newToken();
    // seq orders the sessions of one second (writes of a company are serialised).
    sql.exec("INSERT INTO sessions(token_hash, user_id, dev, created_at, expires_at, seq) "
             "VALUES(?, ?, ?, ?, ?, (SELECT COALESCE(max(seq), 0) + 1 FROM sessions))",
             {tokenHash(token), userId, dev, now, now + timeout});
    return token;
}

void limitSessions(Sql& sql, int64_t userId, int keep)
{
    // A keep below 1 counts as 1, so the newest session always stays. created_at, then seq, orders
    // sessions made in the same second.
    sql.exec("DELETE FROM sessions WHERE user_id = ? AND token_hash NOT IN (SELECT token_hash FROM sessions "
             "WHERE user_id = ? ORDER BY created_at DESC, seq DESC LIMIT ?)",
             {userId, userId, std::max(1, keep)});
}

void endSession(Sql& sql, const std::string& token)
{
    sql.exec("DELETE FROM sessions WHERE token_hash = ?", {tokenHash(token)});
}

void replacePasswordHash(Sql& sql, int64_t userId, const std::string& oldHash, const std::string& newHash)
{
    // Changes no row if the hash is no longer oldHash.
    sql.exec("UPDATE users SET pass_hash = ? WHERE id = ? AND pass_hash = ?", {newHash, userId, oldHash});
}

SessionCheck checkSession(Sql& sql, int64_t userId, const std::string& token, const std::string& dev,
                          int64_t now, int64_t timeout)
{
    // Any token that is not 64 characters is refused before it is hashed.
    if (token.size() != 64)
        return SessionCheck::Invalid;
    // A wrong user or device, or a banned user, is treated like an unknown token.
    auto rows = sql.query("SELECT s.expires_at FROM sessions s JOIN users u ON u.id = s.user_id "
                          "WHERE s.token_hash = ? AND s.user_id = ? AND s.dev = ? AND u.status = 0",
                          {tokenHash(token), userId, dev});
    if (rows.empty())
        return SessionCheck::Invalid;
    const int64_t expires = rows.front().integer(0);
    if (expires <= now)
        return SessionCheck::Invalid;
    // Refresh only once the expiry has moved noticeably, so reads stay reads.
    const int64_t step = std::max<int64_t>(1, std::min<int64_t>(60, timeout / 10));
    return (now + timeout - expires >= step) ? SessionCheck::ValidNeedsRefresh : SessionCheck::Valid;
}

void refreshSession(Sql& sql, const std::string& token, int64_t now, int64_t timeout)
{
    // Changes nothing if the session has already expired.
    sql.exec("UPDATE sessions SET expires_at = ? WHERE token_hash = ? AND expires_at > ?",
             {now + timeout, tokenHash(token), now});
}

void purgeSessions(Sql& sql, int64_t now)
{
    // Removes the expired sessions of every user of the company.
    sql.exec("DELETE FROM sessions WHERE expires_at <= ?", {now});
}

} // namespace att::store
