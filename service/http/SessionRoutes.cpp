// Domain lookup, login, logout and the service clock.

#include "service/http/Fields.h"
#include "service/http/LoginThrottle.h"
#include "service/http/Routes.h"
#include "service/store/Accounts.h"
#include "service/store/Passwords.h"

#include <ctime>
#include <memory>
#include <sstream>

namespace att::http {

namespace {

std::vector<long> versionParts(const std::string& v)
{
    std::vector<long> out;
    std::stringstream ss(v);
    std::string part;
    while (std::getline(ss, part, '.'))
        out.push_back(std::strtol(part.c_str(), nullptr, 10));
    return out;
}

} // namespace

// True when version a is older than b ("1.0.9" < "1.0.10").
bool versionBelow(const std::string& a, const std::string& b)
{
    auto x = versionParts(a), y = versionParts(b);
    const size_t n = std::max(x.size(), y.size());
    x.resize(n, 0);
    y.resize(n, 0);
    return x < y;
}

static Reply getDomains(ServiceContext& ctx, const Request& req)
{
    const std::string* key = req.queryParam("getData");
    if (!key || key->empty() || utf16Length(*key) > 75)
        return Reply::text(word::notFound);
    auto c = ctx.store.findCompany(*key);
    if (!c)
        return Reply::text(word::notFound);
    if (c->state == store::CompanyState::Suspended)
        return Reply::text(word::notAvailable);
    nlohmann::json j;
    if (c->state == store::CompanyState::Verified) {
        j = {{"P00", c->dbName}, {"P01", "1"}, {"P02", ""}, {"P03", c->domain},
             {"P04", ""},        {"P05", ""},  {"P06", ""}, {"P07", "LOGIN"}};
    } else {
        // Awaiting verification: the account's identifier and where its code went.
        j = {{"P00", std::to_string(c->id)}, {"P01", "0"}, {"P02", c->email}, {"P03", c->domain},
             {"P04", c->mobile},             {"P05", ""},  {"P06", ""},       {"P07", "VERIFY"}};
    }
    return Reply::json(j);
}

// A hash to check against when the user does not exist, made with the same
// settings as new hashes, so that unknown and known user names take the same time.
static const std::string& dummyHash()
{
    static const std::string h = store::hashPasswordDigest(store::md5Hex("no such user"));
    return h;
}

static Reply login(ServiceContext& ctx, LoginThrottle& throttle, const Request& req)
{
    const Config& cfg = ctx.config;
    const std::string* action = req.formParam("action");
    if (!action || *action != "login")
        return Reply::text(word::errorAction);
    const std::string* version = req.formParam("P07");
    if (versionBelow(version ? *version : std::string("0"), cfg.minClientVersion))
        return Reply::text(word::newVersion);

    const std::string* db = req.queryParam("db");
    const std::string* user = req.formParam("user");
    const std::string* pass = req.formParam("pass");
    const std::string* dev = req.formParam("P06");
    if (!db || !user || !pass || user->empty() || utf16Length(*user) > 22 || pass->size() > 128)
        return Reply::text(word::errorLogin);
    auto company = ctx.store.companyByDbName(*db);
    if (!company || company->state != store::CompanyState::Verified)
        return Reply::text(word::errorLogin);
    auto cdb = ctx.store.company(company->dbName);
    if (!cdb)
        return Reply::text(word::errorLogin);

    const int64_t now = ctx.now();
    // Lock check and count in one step, before anything is looked at.
    const bool admitted = throttle.admit(company->dbName, *user, req.remoteAddr, now);
    auto u = cdb->read([&](store::Sql& sql) { return store::userByName(sql, *user); });
    // Exactly one password check on every path (unknown, locked, wrong, right),
    // so the time of a refusal tells nothing.
    const bool right = store::verifyPasswordDigest(u ? u->passHash : dummyHash(), *pass) && u;
    if (!admitted) {
        // The same work in the store as for a wrong password (a lock already
        // running is not moved), so the time of a refusal does not tell a
        // locked user from a wrong password.
        throttle.failed(company->dbName, *user, req.remoteAddr, now);
        return Reply::text(word::errorLogin);
    }
    if (!right) {
        throttle.failed(company->dbName, *user, req.remoteAddr, now);
        return Reply::text(word::errorLogin);
    }
    throttle.succeeded(company->dbName, *user, req.remoteAddr);
    if (u->status != 0)
        return Reply::text(word::errorBanned);

    // A hash made with older settings is replaced now that the password is known right.
    std::string upgraded;
    if (store::passwordHashNeedsUpgrade(u->passHash))
        upgraded = store::hashPasswordDigest(*pass);

    const std::string devKind = (dev && !dev->empty() && dev->size() <= 20) ? *dev : std::string("comp");
    const std::string token = cdb->write([&](store::Sql& sql) {
        store::recordLoginSuccess(sql, u->id);
        if (!upgraded.empty())
            store::replacePasswordHash(sql, u->id, u->passHash, upgraded);
        store::purgeSessions(sql, now);
        std::string t = store::createSession(sql, u->id, devKind, now, cfg.sessionTimeout);
        store::limitSessions(sql, u->id, cfg.maxSessions);
        return t;
    });
    nlohmann::json j = {{"P00", std::to_string(u->id)},
                        {"P01", u->username},
                        {"P02", ""},
                        {"P03", std::to_string(u->role)},
                        {"P04", token},
                        {"P05", u->fullName},
                        {"P06", u->photo},
                        {"P07", u->email},
                        {"P08", u->mobile},
                        {"P09", std::to_string(u->status)},
                        {"P10", std::to_string(u->empId)}};
    return Reply::json(j);
}

// Ends the token the request came with.
static Reply logout(const Request& req, const Session& s)
{
    const std::string* papi = req.queryParam("papi");
    s.db->write([&](store::Sql& sql) { store::endSession(sql, *papi); });
    return Reply::text(word::ok);
}

static Reply localDateTime()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char time[16], date[16];
    std::strftime(time, sizeof time, "%H:%M:%S", &tm);
    std::strftime(date, sizeof date, "%d/%m/%Y", &tm);
    return Reply::json({{"time", time}, {"date", date}});
}

void registerSessionRoutes(Router& r)
{
    ServiceContext* ctx = &r.context();
    auto throttle = std::make_shared<LoginThrottle>(ctx->store.shared(), ctx->config.loginAttempts, ctx->config.loginLockSeconds);
    dummyHash(); // made now, so the first unknown name is not slower than the rest
    r.get("getDomains.php", [ctx](const Request& q) { return getDomains(*ctx, q); });
    r.post("Login.php", [ctx, throttle](const Request& q) { return login(*ctx, *throttle, q); });
    r.getAuth("Logout.php", logout);
    r.get("getLocaldatetime.php", [](const Request&) { return localDateTime(); });
}

} // namespace att::http
