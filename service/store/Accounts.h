#pragma once
// Users, logins and session tokens of one company, over a transaction.

#include "service/store/Store.h"

#include <optional>
#include <string>

namespace att::store {

struct User {
    int64_t id = 0;
    std::string username;
    std::string passHash;
    int role = 2;           // 0 owner, 1 administrator, 2 user
    std::string fullName;
    std::string photo;
    std::string email;
    std::string mobile;
    int status = 0;         // 0 active, anything else banned
    int64_t empId = 0;
    int failedLogins = 0;
    int64_t lockedUntil = 0;
};

std::optional<User> userByName(Sql& sql, const std::string& username);
std::optional<User> userById(Sql& sql, int64_t id);
// passDigest is the client digest (Passwords.h); it is hashed here.
int64_t createUser(Sql& sql, const User& u, const std::string& passDigest, int64_t now);

// Failed-login bookkeeping: after `attempts` failures in a row the user is
// locked for lockSeconds; a success clears the count.
void recordLoginFailure(Sql& sql, int64_t userId, int attempts, int64_t lockSeconds, int64_t now);
void recordLoginSuccess(Sql& sql, int64_t userId);

// A new token for the user on device kind dev; only its hash is stored.
std::string createSession(Sql& sql, int64_t userId, const std::string& dev, int64_t now, int64_t timeout);

// Keeps the user's `keep` newest sessions and ends the older ones.
void limitSessions(Sql& sql, int64_t userId, int keep);
// Ends the session of the token (logout).
void endSession(Sql& sql, const std::string& token);
// Replaces the stored hash, unless it changed since it was read as oldHash.
void replacePasswordHash(Sql& sql, int64_t userId, const std::string& oldHash, const std::string& newHash);

enum class SessionCheck { Valid, ValidNeedsRefresh, Invalid };
// The token must belong to userId, be for dev and not be expired; the user
// must still be active.
SessionCheck checkSession(Sql& sql, int64_t userId, const std::string& token, const std::string& dev,
                          int64_t now, int64_t timeout);
// Moves the expiry to now + timeout (sliding expiry).
void refreshSession(Sql& sql, const std::string& token, int64_t now, int64_t timeout);
// Removes expired tokens.
void purgeSessions(Sql& sql, int64_t now);

} // namespace att::store
