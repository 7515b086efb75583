#pragma once
// Failed logins, counted per user and source address. Checking the lock and
// counting the attempt are one step in one write transaction of the store's
// shared tables, so parallel guesses (on this instance or any other serving
// the same store) can never slip past the limit, and one address cannot lock
// a user out for everyone else.

#include "service/store/LoginCounters.h"
#include "service/store/Store.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace att::http {

class LoginThrottle {
public:
    // attempts: failures in a row (per user and address) before the lock;
    // the address as a whole may fail addressFactor times as often (over all
    // user names) before it is locked for everyone it tries.
    LoginThrottle(std::shared_ptr<store::CompanyDb> shared, int attempts, int64_t lockSeconds,
                  int addressFactor = 20);

    // Counts one attempt of user (of company db) from address. False when the
    // attempt is refused without looking at the password: the user or the
    // address is locked, or earlier attempts already reached the limit.
    bool admit(const std::string& db, const std::string& user, const std::string& address, int64_t now);
    // The password was right: the count of that user and address starts again.
    void succeeded(const std::string& db, const std::string& user, const std::string& address);
    // The password was wrong: a count at the limit starts the lock.
    void failed(const std::string& db, const std::string& user, const std::string& address, int64_t now);

    // Attempts counted for the user and address since the last success or lock end.
    int count(const std::string& db, const std::string& user, const std::string& address);

private:
    std::shared_ptr<store::CompanyDb> db_;
    store::logins::Limits limits_;
    std::atomic<unsigned> admitted_{0};
};

} // namespace att::http
