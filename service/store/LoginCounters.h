#pragma once
// Failed-login counters and locks, kept in the catalog (table login_counters)
// so that every instance serving the store counts the same attempts. Each
// call reads and writes inside the caller's write transaction, which the
// backends serialise, so parallel guesses on several instances can never slip
// past the limit.

#include "service/store/Store.h"

#include <string>

namespace att::store::logins {

struct Limits {
    int attempts = 5;          // failures in a row per user and address before the lock
    int64_t lockSeconds = 300;
    int addressFactor = 20;    // the address as a whole may fail this many times as often
};

// Key of one user of one company seen from one address, and of an address.
std::string userKey(const std::string& db, const std::string& user, const std::string& address);
std::string addressKey(const std::string& address);

// Counts one attempt; false when it is refused without looking at the password.
bool admit(Sql& sql, const Limits& l, const std::string& userKey, const std::string& addressKey, int64_t now);
void succeeded(Sql& sql, const std::string& userKey, const std::string& addressKey);
void failed(Sql& sql, const Limits& l, const std::string& userKey, const std::string& addressKey, int64_t now);
int count(Sql& sql, const std::string& userKey);
// Forgets counters without a lock that have been quiet for `quiet` seconds.
void purge(Sql& sql, int64_t now, int64_t quiet);

} // namespace att::store::logins
