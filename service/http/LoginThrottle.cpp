// Failed-login counting per user and source address (see LoginThrottle.h).

#include "service/http/LoginThrottle.h"

#include <algorithm>

namespace att::http {

namespace logins = store::logins;

LoginThrottle::LoginThrottle(std::shared_ptr<store::CompanyDb> shared, int attempts, int64_t lockSeconds,
                             int addressFactor)
    : db_(std::move(shared))
{
    limits_.attempts = std::max(1, attempts);
    limits_.lockSeconds = std::max<int64_t>(0, lockSeconds);
    limits_.addressFactor = std::max(1, addressFactor);
}

bool LoginThrottle::admit(const std::string& db, const std::string& user, const std::string& address, int64_t now)
{
    // Entries without a lock that have been quiet for a while are forgotten
    // now and then, so guessed names do not grow the table without end.
    const bool purge = ++admitted_ % 1024 == 0;
    return db_->write([&](store::Sql& sql) {
        if (purge)
            logins::purge(sql, now, std::max<int64_t>(limits_.lockSeconds, 3600));
        return logins::admit(sql, limits_, logins::userKey(db, user, address), logins::addressKey(address), now);
    });
}

void LoginThrottle::succeeded(const std::string& db, const std::string& user, const std::string& address)
{
    db_->write([&](store::Sql& sql) {
        logins::succeeded(sql, logins::userKey(db, user, address), logins::addressKey(address));
    });
}

void LoginThrottle::failed(const std::string& db, const std::string& user, const std::string& address, int64_t now)
{
    db_->write([&](store::Sql& sql) {
        logins::failed(sql, limits_, logins::userKey(db, user, address), logins::addressKey(address), now);
    });
}

int LoginThrottle::count(const std::string& db, const std::string& user, const std::string& address)
{
    return db_->read([&](store::Sql& sql) { return logins::count(sql, logins::userKey(db, user, address)); });
}

} // namespace att::http
