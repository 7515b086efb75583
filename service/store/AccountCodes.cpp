// One-time e-mail codes and the password change they allow.

#include "service/store/AccountCodes.h"

#include "service/store/Passwords.h"

#include <sodium.h>

namespace att::store {

namespace {

// Any purpose other than Verify is stored as "reset".
const char* purposeName(CodePurpose p) { return p == CodePurpose::Verify ? "verify" : "reset"; }

// Gives n random bytes as 2n hex characters. sodium_bin2hex writes a terminator, so the buffer
// gets one extra byte that resize then drops.
std::string randomHex(size_t n)
{
    if (sodium_init() < 0)
        throw StoreError("libsodium unavailable");
    std::string b(n, '\0');
    randombytes_buf(b.data(), n);
    std::string hex(n * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(b.data()), n);
    hex.resize(n * 2);
    return hex;
}

// Stored form is salt, '$', hash. Hex salts contain no '$', so the first '$' always splits them
// again.
std::string hashWithSalt(const std::string& salt, const std::string& code)
{
    return salt + "$" + tokenHash(salt + ":" + code);
}

bool sameHash(const std::string& stored, const std::string& code)
{
    const size_t d = stored.find('$');
    if (d == std::string::npos)
        return false;
    const std::string want = hashWithSalt(stored.substr(0, d), code);
    // sodium_memcmp compares a fixed length, so lengths are checked first; the byte comparison
    // itself takes constant time.
    return want.size() == stored.size() && sodium_memcmp(want.data(), stored.data(), want.size()) == 0;
}

// Only A–Z are changed; every other byte, including non-ASCII, is kept as is.
std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

} // namespace

std::string newCodeDigits()
{
    if (sodium_init() < 0)
        throw StoreError("libsodium unavailable");
    // Uniform from 0 to 99999; "%05u" pads to five digits (42 gives "00042"), and b fits them with
    // the terminator.
    const uint32_t n = randombytes_uniform(100000);
    char b[8];
    snprintf(b, sizeof b, "%05u", n);
    return b;
}

IssueResult issueCode(Sql& sql, int64_t userId, CodePurpose p, const std::string& code, const CodeRules& rules,
                      int64_t now, int64_t* codeId)
{
    auto last = sql.scalar("SELECT max(created_at) FROM account_codes WHERE user_id = ? AND purpose = ?",
                           {userId, purposeName(p)});
    // max() is NULL for a user with no rows. With resendWait 60 and the last code at 1000, now
    // 1050 is refused, but now 1060 is allowed.
    if (last && !last->isNull() && last->integer() > now - rules.resendWait)
        return IssueResult::TooSoon;
    // Spent and replaced rows count too, so marking codes used never frees a send. With
    // sendsPerHour 5 the sixth within 3600 seconds is refused.
    auto sent = sql.scalar("SELECT count(*) FROM account_codes WHERE user_id = ? AND purpose = ? AND created_at > ?",
                           {userId, purposeName(p), now - 3600});
    if (sent && sent->integer() >= rules.sendsPerHour)
        return IssueResult::TooMany;
    // Older codes stop counting once a new one is out; their rows stay for the throttle.
    sql.exec("UPDATE account_codes SET used = 1 WHERE user_id = ? AND purpose = ? AND used = 0",
             {userId, purposeName(p)});
    // Rows older than a day serve no rule any more.
    sql.exec("DELETE FROM account_codes WHERE user_id = ? AND created_at < ?", {userId, now - 86400});
    // Every code gets a new 16-byte salt; .at(0) throws if no id is returned.
    const int64_t id =
        sql.query("INSERT INTO account_codes(user_id, purpose, code_hash, created_at, expires_at) "
                  "VALUES(?, ?, ?, ?, ?) RETURNING id",
                  {userId, purposeName(p), hashWithSalt(randomHex(16), code), now, now + rules.lifetime})
            .at(0)
            .integer(0);
    if (codeId)
        *codeId = id;
    return IssueResult::Issued;
}

void withdrawCode(Sql& sql, int64_t codeId)
{
    // The row is gone, so it no longer counts for the throttle, but the codes it replaced stay
    // spent.
    sql.exec("DELETE FROM account_codes WHERE id = ?", {codeId});
}

CodeCheck checkCode(Sql& sql, int64_t userId, CodePurpose p, const std::string& code, CodeUse use,
                    const CodeRules& rules, int64_t now)
{
    // Only the newest unspent code of that user and purpose is ever compared.
    auto rows = sql.query("SELECT id, code_hash, expires_at, tries, confirmed FROM account_codes "
                          "WHERE user_id = ? AND purpose = ? AND used = 0 ORDER BY id DESC LIMIT 1",
                          {userId, purposeName(p)});
    if (rows.empty())
        return CodeCheck::None;
    const Row& r = rows.front();
    const int64_t id = r.integer(0);
    // Expired or out-of-tries codes give None without counting another try.
    if (r.integer(2) <= now || r.integer(3) >= rules.maxTries)
        return CodeCheck::None;
    if (use == CodeUse::SpendConfirmed && r.integer(4) == 0)
        return CodeCheck::None;
    // A code of the wrong length also counts as a wrong try.
    if (code.size() != 5 || !sameHash(r.text(1), code)) {
        sql.exec("UPDATE account_codes SET tries = tries + 1 WHERE id = ?", {id});
        return CodeCheck::Wrong;
    }
    // Confirm leaves used at 0 so the same code stays current for the SpendConfirmed step.
    if (use == CodeUse::Confirm)
        sql.exec("UPDATE account_codes SET confirmed = 1 WHERE id = ?", {id});
    else
        sql.exec("UPDATE account_codes SET used = 1 WHERE id = ?", {id});
    return CodeCheck::Ok;
}

std::vector<int64_t> activeUsersByEmail(Sql& sql, const std::string& email)
{
    std::vector<int64_t> out;
    // Can return several users; banned users and empty addresses never match.
    for (const Row& r : sql.query("SELECT id FROM users WHERE status = 0 AND email <> '' AND lower(email) = ? "
                                  "ORDER BY id",
                                  {lowerAscii(email)}))
        out.push_back(r.integer(0));
    return out;
}

void setPasswordEndingSessions(Sql& sql, int64_t userId, const std::string& passDigest)
{
    // The digest is hashed before storing, and deleting the sessions logs the user out on every
    // device.
    sql.exec("UPDATE users SET pass_hash = ?, failed_logins = 0, locked_until = 0 WHERE id = ?",
             {hashPasswordDigest(passDigest), userId});
    sql.exec("DELETE FROM sessions WHERE user_id = ?", {userId});
}

} // namespace att::store
