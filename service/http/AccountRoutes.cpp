// Account creation with an e-mail code, and password reset by code. These
// endpoints need no session; what proves the caller is the code that went to
// the owner's or the user's e-mail address.
//
//   POST Register.php?lang=..      action=reg, P01 domain .. P12 postal code
//        -> "error_data" | "error_domain" | "error_email" | "error_mobile" |
//           "error_mail" | the new company's identifier
//   GET  checkcodeR.php?lang=..&code=..&email=..   -> the identifier | "error_code"
//   GET  Resendcode.php?lang=..&id=<identifier>    -> "ok" | "not_found" | "error_wait" | "error_mail"
//   GET  restpassword.php?db=..&lang=..&email=..   -> {"P00": "ok_send" | "not_found" | "error_wait" | "error_mail"}
//   GET  checkcode.php?db=..&email=..&code=..      -> {"P00": "ok_send" | "error_code"}
//   GET  setpassword.php?db=..&email=..&code=..&pass=<hex text of the password>
//        -> {"P00": "ok_send" | "not_found" | "error_data"}

#include "service/http/Fields.h"
#include "service/http/Routes.h"
#include "service/mail/Mail.h"
#include "service/store/AccountCodes.h"
#include "service/store/Accounts.h"
#include "service/store/Passwords.h"

#include <cstdio>
#include <memory>

namespace att::http {

namespace {

namespace w {
const std::string errorDomain = "error_domain";
const std::string errorEmail = "error_email";
const std::string errorMobile = "error_mobile";
const std::string errorMail = "error_mail";
const std::string errorCode = "error_code";
const std::string errorWait = "error_wait";   // a new code was asked for too soon or too often
// Success word of all three reset endpoints, sent inside P00.
const std::string okSend = "ok_send";
} // namespace w

// The countries the registration window offers, by their two-letter codes.
const char* const kCountries[] = {"sa", "ae", "bh", "kw", "qa", "om", "eg", "ye", "jo",
                                  "ly", "dz", "sd", "tn", "iq", "ps", "ma", "lb"};

// State shared by all six handlers through one shared_ptr that each route captures: the context,
// the mail sender and the code rules, all set once in registerAccountRoutes before any route is
// added.
struct Accounts {
    ServiceContext& ctx;
    std::unique_ptr<mail::Sender> mailer;
    store::CodeRules rules;

    std::string lang(const Request& q) const
    {
        const std::string* l = q.queryParam("lang");
        return l && *l == "ar" ? "ar" : "en";
    }

    // Lifetime rounded up to whole minutes for the message: 90 seconds gives 2, 600 gives 10.
    int validMinutes() const { return static_cast<int>((rules.lifetime + 59) / 60); }

    // Sends the code; a failure is logged (without the code) and reported.
    bool deliver(mail::CodePurpose p, const std::string& lang, const std::string& code, const std::string& domain,
                 const std::string& to)
    {
        // Only the domain and the sender's error text are logged.
        std::string error;
        if (mailer->send(mail::codeMessage(p, lang, code, domain, to, ctx.config.mailFrom, validMinutes()), error))
            return true;
        std::fprintf(stderr, "attendance-service: mail for %s could not be delivered: %s\n", domain.c_str(),
                     error.c_str());
        return false;
    }
};

// Letters, digits and hyphens only, 2 to 50 characters: "my-co" passes, "my.co" fails.
bool isDomainName(const std::string& s)
{
    if (s.size() < 2 || s.size() > 50)
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

// Digits, with one optional leading plus: "+966500" passes, "96+6" fails.
bool isMobile(const std::string& s)
{
    if (s.size() < 3 || s.size() > 20)
        return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (!((s[i] >= '0' && s[i] <= '9') || (i == 0 && s[i] == '+')))
            return false;
    return s != "+";
}

// Exactly five ASCII digits, kept as text so leading zeros count.
bool isCode(const std::string& s)
{
    if (s.size() != 5)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The hexadecimal text the reset window sends for a password of 6 to 22
// characters (each UTF-16 unit as two to four upper-case digits).
bool isPasswordHex(const std::string& s)
{
    // 12 to 88 digits covers 6 characters at two digits each up to 22 at four; lower-case hex is
    // refused.
    if (s.size() < 12 || s.size() > 88)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

std::string lowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The field's text when present and its length (as the client counts) is in range.
const std::string* field(const Request& q, const char* name, size_t minLen, size_t maxLen)
{
    const std::string* v = q.formParam(name);
    if (!v)
        return nullptr;
    const size_t n = utf16Length(*v);
    if (n < minLen || n > maxLen)
        return nullptr;
    for (unsigned char c : *v)
        if (c < 0x20)
            return nullptr;
    return v;
}

int64_t ownerId(store::Sql& sql)
{
    // The owner is the lowest id with role 0; with none, 0 is returned and callers pass 0 as the
    // user id.
    auto v = sql.scalar("SELECT id FROM users WHERE role = 0 ORDER BY id LIMIT 1");
    return v ? v->integer() : 0;
}

// What a registration collides with among the catalogued companies, or "".
std::string collision(const std::vector<store::Company>& all, int64_t self, const std::string& domain,
                      const std::string& email, const std::string& mobile)
{
    // Domains and e-mails compare case-insensitively, mobiles as exact text. The first other
    // company that clashes decides, with domain checked before e-mail and e-mail before mobile.
    const std::string d = lowerAscii(domain), e = lowerAscii(email);
    for (const auto& c : all) {
        // Skipping self lets the check run again after the new company exists.
        if (c.id == self)
            continue;
        // A domain equal to another company's mobile would take over that company's lookup.
        if (lowerAscii(c.domain) == d || c.mobile == domain)
            return w::errorDomain;
        if (lowerAscii(c.email) == e)
            return w::errorEmail;
        if (c.mobile == mobile || lowerAscii(c.domain) == lowerAscii(mobile))
            return w::errorMobile;
    }
    return {};
}

// An unverified registration whose code nobody asked for in a day no longer holds its
// domain, e-mail and mobile: it is removed when a new registration wants one of them.
void dropStaleRegistrations(Accounts& a, const std::string& domain, const std::string& email,
                            const std::string& mobile, int64_t now)
{
    const int64_t day = 24 * 3600;
    const std::string d = lowerAscii(domain), e = lowerAscii(email);
    for (const auto& c : a.ctx.store.companies()) {
        // Candidates are unverified companies created at least a day ago that share a domain,
        // e-mail or mobile with the new registration, including domain and mobile crossed.
        if (c.state != store::CompanyState::Unverified || c.createdAt > now - day)
            continue;
        if (lowerAscii(c.domain) != d && lowerAscii(c.email) != e && c.mobile != mobile && c.mobile != domain &&
            lowerAscii(c.domain) != lowerAscii(mobile))
            continue;
        bool stale = false;
        // A company whose database cannot be opened is kept; otherwise it goes only when it has no
        // code or its newest code is at least a day old.
        if (auto db = a.ctx.store.company(c.dbName)) {
            stale = db->read([&](store::Sql& sql) {
                auto last = sql.scalar("SELECT max(created_at) FROM account_codes");
                return !last || last->isNull() || last->integer() <= now - day;
            });
        }
        if (stale) {
            std::fprintf(stderr, "attendance-service: unverified registration of %s removed after a day\n",
                         c.domain.c_str());
            a.ctx.store.removeCompany(c.dbName);
        }
    }
}

Reply registerCompany(Accounts& a, const Request& q)
{
    const std::string* action = q.formParam("action");
    // Each length range is enforced by field; a missing or out-of-range value is null and fails ok
    // below.
    const std::string* domain = field(q, "P01", 2, 50);
    const std::string* first = field(q, "P02", 2, 50);
    const std::string* last = field(q, "P03", 3, 50);
    const std::string* country = field(q, "P04", 2, 2);
    const std::string* mobile = field(q, "P05", 3, 20);
    const std::string* email = field(q, "P06", 5, 100);
    const std::string* user = field(q, "P07", 5, 22);
    const std::string* pass = field(q, "P08", 2, 22); // the login box takes 22
    const std::string* name = field(q, "P09", 5, 75);
    const std::string* address = field(q, "P10", 6, 75);
    const std::string* city = field(q, "P11", 2, 75);
    const std::string* postal = field(q, "P12", 3, 20);
    bool ok = !q.malformed && action && *action == "reg" && domain && first && last && country && mobile && email &&
              user && pass && name && address && city && postal && isDomainName(*domain) && isMobile(*mobile) &&
              mail::isPlainAddress(*email);
    if (ok) {
        ok = false;
        // The country must equal one of the listed codes.
        for (const char* c : kCountries)
            ok = ok || *country == c;
    }
    if (!ok)
        return Reply::text(word::errorData);

    // Stale registrations go before the collision check, so an abandoned one does not block this
    // registration.
    dropStaleRegistrations(a, *domain, *email, *mobile, a.ctx.now());
    std::string clash = collision(a.ctx.store.companies(), 0, *domain, *email, *mobile);
    if (!clash.empty())
        return Reply::text(clash);
    store::Company c;
    try {
        // Throws when another registration took the domain between the check and the insert.
        c = a.ctx.store.createCompany(*domain, store::CompanyState::Unverified, *email, *mobile);
    } catch (const store::StoreError&) {
        // Taken in the meantime; any other storage failure is the server's.
        auto taken = a.ctx.store.findCompany(*domain);
        // Only an existing company with the same domain turns the failure into error_domain;
        // anything else propagates.
        if (taken && lowerAscii(taken->domain) == lowerAscii(*domain))
            return Reply::text(w::errorDomain);
        throw;
    }
    // Two registrations racing for one e-mail or mobile: the later one withdraws.
    clash = collision(a.ctx.store.companies(), c.id, *domain, *email, *mobile);
    if (!clash.empty()) {
        a.ctx.store.removeCompany(c.dbName);
        return Reply::text(clash);
    }

    const std::string code = store::newCodeDigits();
    const int64_t now = a.ctx.now();
    try {
        auto db = a.ctx.store.company(c.dbName);
        if (!db)
            throw store::StoreError("new company has no database");
        // The owner, the company texts, the starting settings and the first code are written in
        // one write call.
        db->write([&](store::Sql& sql) {
            store::User owner;
            owner.username = *user;
            owner.role = 0;
            owner.fullName = *first + " " + *last;
            owner.email = *email;
            owner.mobile = *mobile;
            store::createUser(sql, owner, store::clientPasswordDigest(*pass), now);
            sql.exec("UPDATE company SET p01 = ?, p02 = ?, p03 = ?, p04 = ?, p07 = ?, p08 = ?, p12 = ?, p16 = ? "
                     "WHERE id = 1",
                     {*name, *name, *city, *city, *address, *address, *email, *mobile});
            sql.exec("UPDATE settings SET p10 = '1.000', p11 = '1.000', p12 = '1.500', p13 = '1.000', p14 = '0' "
                     "WHERE id = 1");
            // No code id is kept: when delivery fails the whole company is removed, code included.
            store::issueCode(sql, ownerId(sql), store::CodePurpose::Verify, code, a.rules, now, nullptr);
        });
    } catch (...) {
        // Any failure while filling the new database removes the company before rethrowing, so no
        // half-built company remains.
        a.ctx.store.removeCompany(c.dbName);
        throw;
    }
    if (!a.deliver(mail::CodePurpose::Verify, a.lang(q), code, c.domain, *email)) {
        // No company is left behind whose owner never got the code.
        a.ctx.store.removeCompany(c.dbName);
        return Reply::text(w::errorMail);
    }
    // The reply is the company id, which Resendcode.php takes as id=.
    return Reply::text(std::to_string(c.id));
}

// Returns the first unverified company in the order companies() lists them.
std::optional<store::Company> unverifiedBy(Accounts& a, const std::function<bool(const store::Company&)>& match)
{
    for (const auto& c : a.ctx.store.companies())
        if (c.state == store::CompanyState::Unverified && match(c))
            return c;
    return std::nullopt;
}

Reply checkRegistrationCode(Accounts& a, const Request& q)
{
    const std::string* code = q.queryParam("code");
    const std::string* email = q.queryParam("email");
    // Every failure answers error_code, whichever check failed.
    if (!code || !email || !isCode(*code) || email->empty())
        return Reply::text(w::errorCode);
    const std::string e = lowerAscii(*email);
    // Only unverified companies are searched, so a verified company's registration code is not
    // checked again.
    auto c = unverifiedBy(a, [&](const store::Company& x) { return lowerAscii(x.email) == e; });
    if (!c)
        return Reply::text(w::errorCode);
    auto db = a.ctx.store.company(c->dbName);
    if (!db)
        return Reply::text(w::errorCode);
    const int64_t now = a.ctx.now();
    const store::CodeCheck r = db->write([&](store::Sql& sql) {
        // With Spend, an accepted code is used up; the company turns Verified only after Ok.
        return store::checkCode(sql, ownerId(sql), store::CodePurpose::Verify, *code, store::CodeUse::Spend,
                                a.rules, now);
    });
    if (r != store::CodeCheck::Ok)
        return Reply::text(w::errorCode);
    a.ctx.store.setCompanyState(c->dbName, store::CompanyState::Verified);
    return Reply::text(std::to_string(c->id));
}

Reply resendRegistrationCode(Accounts& a, const Request& q)
{
    const std::string* id = q.queryParam("id");
    // At most 18 digits keeps the value below the int64 maximum, so stoll cannot overflow.
    if (!id || id->empty() || id->size() > 18 || id->find_first_not_of("0123456789") != std::string::npos)
        return Reply::text(word::notFound);
    const int64_t wanted = std::stoll(*id);
    auto c = unverifiedBy(a, [&](const store::Company& x) { return x.id == wanted; });
    if (!c)
        return Reply::text(word::notFound);
    auto db = a.ctx.store.company(c->dbName);
    if (!db)
        return Reply::text(word::notFound);
    const std::string code = store::newCodeDigits();
    const int64_t now = a.ctx.now();
    int64_t codeId = 0;
    const store::IssueResult r = db->write([&](store::Sql& sql) {
        return store::issueCode(sql, ownerId(sql), store::CodePurpose::Verify, code, a.rules, now, &codeId);
    });
    // Any result other than Issued, such as a request inside the resend wait, answers error_wait.
    if (r != store::IssueResult::Issued)
        return Reply::text(w::errorWait);
    if (!a.deliver(mail::CodePurpose::Verify, a.lang(q), code, c->domain, c->email)) {
        // The code just issued, found by codeId, is withdrawn when its mail did not go out.
        db->write([&](store::Sql& sql) { store::withdrawCode(sql, codeId); });
        return Reply::text(w::errorMail);
    }
    return Reply::text(word::ok);
}

// Wraps a word as the JSON object {"P00": word}.
Reply outcome(const std::string& w) { return Reply::json({{"P00", w}}); }

// The verified company of "db=" and its one active user with the e-mail address of "email=".
struct ResetTarget {
    store::Company company;
    std::shared_ptr<store::CompanyDb> db;
    int64_t userId = 0;
};

std::optional<ResetTarget> resetTarget(Accounts& a, const Request& q)
{
    const std::string* dbName = q.queryParam("db");
    const std::string* email = q.queryParam("email");
    // Over 100 characters is refused, the length limit registration applies to e-mails.
    if (!dbName || !email || email->empty() || email->size() > 100)
        return std::nullopt;
    auto c = a.ctx.store.companyByDbName(*dbName);
    // Unverified or unknown companies give no target, so the callers answer not_found or
    // error_code.
    if (!c || c->state != store::CompanyState::Verified)
        return std::nullopt;
    auto db = a.ctx.store.company(c->dbName);
    if (!db)
        return std::nullopt;
    auto ids = db->read([&](store::Sql& sql) { return store::activeUsersByEmail(sql, *email); });
    // An address shared by several users names none of them.
    if (ids.size() != 1)
        return std::nullopt;
    return ResetTarget{*c, db, ids.front()};
}

Reply askResetCode(Accounts& a, const Request& q)
{
    auto t = resetTarget(a, q);
    if (!t)
        return outcome(word::notFound);
    const std::string code = store::newCodeDigits();
    const int64_t now = a.ctx.now();
    int64_t codeId = 0;
    const store::IssueResult r = t->db->write([&](store::Sql& sql) {
        return store::issueCode(sql, t->userId, store::CodePurpose::Reset, code, a.rules, now, &codeId);
    });
    if (r != store::IssueResult::Issued)
        return outcome(w::errorWait);
    // The mail goes to the address as given in the query; resetTarget has already ensured it is
    // present.
    if (!a.deliver(mail::CodePurpose::Reset, a.lang(q), code, t->company.domain, *q.queryParam("email"))) {
        t->db->write([&](store::Sql& sql) { store::withdrawCode(sql, codeId); });
        return outcome(w::errorMail);
    }
    return outcome(w::okSend);
}

Reply confirmResetCode(Accounts& a, const Request& q)
{
    const std::string* code = q.queryParam("code");
    // An invalid code skips the lookup altogether.
    auto t = code && isCode(*code) ? resetTarget(a, q) : std::nullopt;
    if (!t)
        return outcome(w::errorCode);
    const int64_t now = a.ctx.now();
    const store::CodeCheck r = t->db->write([&](store::Sql& sql) {
        // Checked with Confirm here, while setResetPassword checks the same code with
        // SpendConfirmed.
        return store::checkCode(sql, t->userId, store::CodePurpose::Reset, *code, store::CodeUse::Confirm, a.rules,
                                now);
    });
    return outcome(r == store::CodeCheck::Ok ? w::okSend : w::errorCode);
}

Reply setResetPassword(Accounts& a, const Request& q)
{
    const std::string* code = q.queryParam("code");
    const std::string* pass = q.queryParam("pass");
    // A malformed password answers error_data before any lookup; a bad code or target answers
    // not_found, not error_code.
    if (!pass || !isPasswordHex(*pass))
        return outcome(word::errorData);
    auto t = code && isCode(*code) ? resetTarget(a, q) : std::nullopt;
    if (!t)
        return outcome(word::notFound);
    // The login sends md5hex(md5hex(hex text)); the stored hash is of that digest.
    const std::string digest = store::md5Hex(store::md5Hex(*pass));
    const int64_t now = a.ctx.now();
    // The code check and the password change run in one write; when the check fails nothing
    // changes.
    const bool done = t->db->write([&](store::Sql& sql) {
        if (store::checkCode(sql, t->userId, store::CodePurpose::Reset, *code, store::CodeUse::SpendConfirmed,
                             a.rules, now) != store::CodeCheck::Ok)
            return false;
        store::setPasswordEndingSessions(sql, t->userId, digest);
        return true;
    });
    return outcome(done ? w::okSend : word::notFound);
}

} // namespace

void registerAccountRoutes(Router& r)
{
    ServiceContext& ctx = r.context();
    // One Accounts shared by the six lambdas, living as long as the routes hold them.
    auto a = std::make_shared<Accounts>(Accounts{ctx, nullptr, {}});
    mail::Settings ms;
    // Messages the sender keeps on disk go under the data directory's outbox.
    ms.outboxDir = ctx.config.dataDir + "/outbox";
    ms.smtpUrl = ctx.config.smtpUrl;
    ms.smtpUser = ctx.config.smtpUser;
    ms.smtpPassword = ctx.config.smtpPassword;
    ms.from = ctx.config.mailFrom;
    a->mailer = mail::makeSender(ms);
    // Code lifetime and resend wait come from the configuration and apply to every issueCode and
    // checkCode.
    a->rules.lifetime = ctx.config.codeLifetime;
    a->rules.resendWait = ctx.config.codeResendWait;
    r.post("Register.php", [a](const Request& q) { return registerCompany(*a, q); });
    r.get("checkcodeR.php", [a](const Request& q) { return checkRegistrationCode(*a, q); });
    r.get("Resendcode.php", [a](const Request& q) { return resendRegistrationCode(*a, q); });
    r.get("restpassword.php", [a](const Request& q) { return askResetCode(*a, q); });
    r.get("checkcode.php", [a](const Request& q) { return confirmResetCode(*a, q); });
    r.get("setpassword.php", [a](const Request& q) { return setResetPassword(*a, q); });
}

} // namespace att::http
