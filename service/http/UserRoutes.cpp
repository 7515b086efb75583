// Users of the company (P00..P11): the list without secrets, and inserts,
// updates and deletes under the rank rules written in the README:
//   - only an owner (0) or an administrator (1) writes users;
//   - an administrator neither makes an owner nor changes or deletes one;
//   - nobody raises their own rank, deletes or deactivates their own account;
//   - account 1 is never deleted, deactivated or demoted;
//   - the last active owner is never deleted, deactivated or demoted.
// A refused write answers "error_rights" and changes nothing.

#include "service/http/Fields.h"
#include "service/http/RecordWrites.h"
#include "service/http/Routes.h"
#include "service/store/Accounts.h"
#include "service/store/Passwords.h"

#include <ctime>

namespace att::http {

namespace {

constexpr int kOwner = 0;
constexpr int kAdmin = 1;
constexpr int64_t kFirstAccount = 1;

Reply list(const Session& s)
{
    // P02 (password) and P04 (token) always go out empty.
    return s.db->read([&](store::Sql& sql) {
        return jsonRows(sql, "SELECT id, username, '', role, '', full_name, photo, email, mobile, status, emp_id "
                             "FROM users ORDER BY id");
    });
}

struct UserValues {
    std::string username;
    std::string passwordHex; // empty: no password given
    int role = 2;
    std::string fullName, photo, email, mobile;
    int status = 0;
    int64_t empId = 0;
};

// The window sends the password as the hexadecimal text of its UTF-16 code
// units (upper-case, at least two digits each): 6 to 22 characters.
bool validPasswordHex(const std::string& hex)
{
    if (hex.size() < 12 || hex.size() > 88)
        return false;
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

UserValues readUser(Fields& f)
{
    UserValues u;
    u.username = f.text("P01", 22, Required);
    u.passwordHex = f.text("P02", 88, Present);
    if (!u.passwordHex.empty() && !validPasswordHex(u.passwordHex))
        f.fail(word::errorData);
    u.role = std::stoi("0" + f.oneOf("P03", {"0", "1", "2"}));
    f.text("P04", 255); // the token is never taken from a request
    u.fullName = f.text("P05", 50, Required);
    u.photo = f.text("P06", 1024, Present);
    u.email = f.text("P07", 75, Present);
    u.mobile = f.text("P08", 10, Present);
    u.status = std::stoi("0" + f.oneOf("P09", {"0", "1"}));
    u.empId = f.optionalId("P10");
    f.text("P11", 255);
    return u;
}

// The stored form of a password sent as hexadecimal text: the same digest
// the login sends (md5(md5(hex))), hashed as the login checks it.
std::string storedPassword(const std::string& hex)
{
    return store::hashPasswordDigest(store::md5Hex(store::md5Hex(hex)));
}

void refuseRights() { throw Refused{word::errorRights}; }

bool managesUsers(const Session& s) { return s.role == kOwner || s.role == kAdmin; }

bool otherActiveOwner(store::Sql& sql, int64_t id)
{
    return sql.scalar("SELECT 1 FROM users WHERE role = 0 AND status = 0 AND id <> ? LIMIT 1", {id}).has_value();
}

// What the caller may do to an existing user `old`; `next` is null for a delete.
void checkRights(store::Sql& sql, const Session& s, const store::User& old, const UserValues* next)
{
    if (!managesUsers(s))
        refuseRights();
    if (s.role == kAdmin && (old.role == kOwner || (next && next->role == kOwner)))
        refuseRights();
    const bool self = old.id == s.userId;
    const bool removed = !next;
    const bool deactivated = next && next->status != 0 && old.status == 0;
    const bool demoted = next && next->role > old.role;
    if (self && (removed || deactivated || (next && next->role < old.role)))
        refuseRights();
    if (old.id == kFirstAccount && (removed || deactivated || demoted))
        refuseRights();
    if (old.role == kOwner && old.status == 0 && (removed || deactivated || demoted) && !otherActiveOwner(sql, old.id))
        refuseRights();
}

Reply add(const Request& req, const Session& s)
{
    if (!managesUsers(s))
        return Reply::text(word::errorRights);
    Fields f(req);
    f.action("add");
    const UserValues u = readUser(f);
    if (!f.ok())
        return Reply::text(f.error());
    if (s.role == kAdmin && u.role == kOwner)
        return Reply::text(word::errorRights);
    const std::string hash = u.passwordHex.empty() ? std::string() : storedPassword(u.passwordHex);
    return writeRecord(s, [&](store::Sql& sql) {
        requireChoice(sql, "employees", u.empId);
        refuseDuplicate(sql, "users", "username", u.username);
        return sql
            .query("INSERT INTO users(username, pass_hash, role, full_name, photo, email, mobile, status, emp_id, "
                   "created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
                   {u.username, hash, u.role, u.fullName, u.photo, u.email, u.mobile, u.status, u.empId,
                    static_cast<int64_t>(std::time(nullptr))})
            .at(0)
            .text(0);
    });
}

Reply update(const Request& req, const Session& s)
{
    if (!managesUsers(s))
        return Reply::text(word::errorRights);
    Fields f(req);
    f.action("edit");
    const int64_t id = f.id("P00");
    const UserValues u = readUser(f);
    if (!f.ok())
        return Reply::text(f.error());
    // Hashing is slow on purpose: done before the write transaction is taken.
    const std::string hash = u.passwordHex.empty() ? std::string() : storedPassword(u.passwordHex);
    return writeRecord(s, [&](store::Sql& sql) {
        const auto old = store::userById(sql, id);
        if (!old)
            throw Refused{word::errorNotFound};
        checkRights(sql, s, *old, &u);
        requireChoice(sql, "employees", u.empId);
        refuseDuplicate(sql, "users", "username", u.username, id);
        sql.exec("UPDATE users SET username = ?, role = ?, full_name = ?, photo = ?, email = ?, mobile = ?, "
                 "status = ?, emp_id = ? WHERE id = ?",
                 {u.username, u.role, u.fullName, u.photo, u.email, u.mobile, u.status, u.empId, id});
        if (!hash.empty())
            sql.exec("UPDATE users SET pass_hash = ?, failed_logins = 0, locked_until = 0 WHERE id = ?", {hash, id});
        // A deactivated user loses every open session; so does a user whose
        // password someone else has changed.
        if (u.status != 0 || (!hash.empty() && id != s.userId))
            sql.exec("DELETE FROM sessions WHERE user_id = ?", {id});
        return word::ok;
    });
}

Reply remove(const Request& req, const Session& s)
{
    if (!managesUsers(s))
        return Reply::text(word::errorRights);
    return deleteRecord(req, s, "users", {}, [&](store::Sql& sql, int64_t id) {
        checkRights(sql, s, *store::userById(sql, id), nullptr);
        sql.exec("DELETE FROM sessions WHERE user_id = ?", {id});
    });
}

} // namespace

void registerUserRoutes(Router& r)
{
    r.getAuth("getAdmins.php", [](const Request&, const Session& s) { return list(s); });
    r.postAuth("addAdmins.php", add);
    r.postAuth("setAdmins.php", update);
    r.getAuth("delAdmins.php", remove);
}

} // namespace att::http
