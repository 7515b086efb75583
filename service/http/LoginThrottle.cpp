// Failed-login counting per user and source address (see LoginThrottle.h).

#include "service/http/LoginThrottle.h"

#include <algorithm>
#include <cctype>

namespace att::http {

LoginThrottle::LoginThrottle(int attempts, int64_t lockSeconds, int addressFactor)
    : attempts_(std::max(1, attempts)), lockSeconds_(std::max<int64_t>(0, lockSeconds)),
      addressFactor_(std::max(1, addressFactor))
{
}

std::string LoginThrottle::userKey(const std::string& db, const std::string& user, const std::string& address)
{
    // User names are compared without case, as the store finds them.
    std::string u = user;
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::tolower(c); });
    return db + '\n' + u + '\n' + address;
}

// An expired lock, or a count left from long ago, starts again.
bool LoginThrottle::locked(Entry& e, int limit, int64_t now)
{
    if (e.lockedUntil && e.lockedUntil <= now) {
        e.lockedUntil = 0;
        e.attempts = 0;
    }
    return e.lockedUntil > now || e.attempts >= limit;
}

bool LoginThrottle::admit(const std::string& db, const std::string& user, const std::string& address, int64_t now)
{
    std::lock_guard<std::mutex> g(m_);
    if (++admitted_ % 1024 == 0)
        purge(now);
    Entry& u = users_[userKey(db, user, address)];
    Entry& a = addresses_[address];
    const bool refused = locked(u, attempts_, now) || locked(a, attempts_ * addressFactor_, now);
    // Every attempt on the user counts, refused ones too (a refused one does not
    // move the lock's end); the address counts the passwords actually checked.
    ++u.attempts;
    if (!refused)
        ++a.attempts;
    u.lastSeen = a.lastSeen = now;
    return !refused;
}

void LoginThrottle::succeeded(const std::string& db, const std::string& user, const std::string& address)
{
    std::lock_guard<std::mutex> g(m_);
    users_.erase(userKey(db, user, address));
    auto it = addresses_.find(address);
    if (it != addresses_.end() && it->second.lockedUntil == 0)
        it->second.attempts = std::max(0, it->second.attempts - 1);
}

void LoginThrottle::failed(const std::string& db, const std::string& user, const std::string& address, int64_t now)
{
    std::lock_guard<std::mutex> g(m_);
    Entry& u = users_[userKey(db, user, address)];
    if (u.attempts >= attempts_ && u.lockedUntil <= now)
        u.lockedUntil = now + lockSeconds_;
    Entry& a = addresses_[address];
    if (a.attempts >= attempts_ * addressFactor_ && a.lockedUntil <= now)
        a.lockedUntil = now + lockSeconds_;
    u.lastSeen = a.lastSeen = now;
}

int LoginThrottle::count(const std::string& db, const std::string& user, const std::string& address)
{
    std::lock_guard<std::mutex> g(m_);
    auto it = users_.find(userKey(db, user, address));
    return it == users_.end() ? 0 : it->second.attempts;
}

// Entries without a lock that have been quiet for a while are forgotten, so
// guessed names do not grow the tables without end.
void LoginThrottle::purge(int64_t now)
{
    const int64_t quiet = std::max<int64_t>(lockSeconds_, 3600);
    for (auto* table : {&users_, &addresses_})
        for (auto it = table->begin(); it != table->end();)
            if (it->second.lockedUntil <= now && it->second.lastSeen + quiet < now)
                it = table->erase(it);
            else
                ++it;
}

} // namespace att::http
