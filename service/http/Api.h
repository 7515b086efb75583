#pragma once
// What every route file needs: the decoded request, the reply, the reply
// words, the service context and the router that routes register with.
//
// A route file declares one function, e.g.
//   void registerLookupRoutes(Router& r);
// adds it to the list in service/http/Routes.cpp, and registers endpoints:
//   r.getAuth("getBranch.php", [](const Request& q, const Session& s) { ... });
//   r.postAuth("addBranch.php", ...);         // POST with action, P-fields in the body
//   r.get("getLocaldatetime.php", ...);       // no session
// Endpoints are named as the client writes them after "api/ATT_API/", e.g.
// "reports/getDaily.php". getAuth/postAuth check db, user, papi and dev
// together and answer "not_login" before the handler runs.
// Field decoding and checking: service/http/Fields.h.

#include "service/store/Store.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace att::http {

// Reply words the client knows, and the error words of this service.
namespace word {
inline const std::string notLogin = "not_login";
inline const std::string notFound = "not_found";
inline const std::string notAvailable = "not_avable";
inline const std::string errorLogin = "error_login";
inline const std::string errorBanned = "error_bands";
inline const std::string newVersion = "new_version";
inline const std::string ok = "ok";
inline const std::string errorData = "error_data";          // missing, malformed or too long field
inline const std::string errorAction = "error_action";      // wrong or unknown action word
inline const std::string errorNotFound = "error_not_found"; // update/delete of a missing record
inline const std::string errorInUse = "error_in_use";       // delete of a record others refer to
inline const std::string errorExists = "error_exists";      // a unique value is taken
inline const std::string errorDuplicate = "error_duplicate"; // a record's unique number or code is taken
inline const std::string errorRights = "error_rights";      // the caller's rank may not do this write
inline const std::string errorDate = "error_date";          // a date field that is not a real date
inline const std::string errorEmployee = "error_employee";  // no employee with that number or id
inline const std::string errorEndpoint = "error_endpoint";  // no such endpoint
inline const std::string errorServer = "error_server";      // storage failure; nothing changed
} // namespace word

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct Request {
    std::string method;     // "GET" or "POST"
    std::string endpoint;   // the path after "api/ATT_API/"
    Pairs query;            // decoded query fields, in order
    Pairs form;             // decoded form body fields (POST), in order
    std::string remoteAddr;
    std::string body;        // the raw body as it arrived
    std::string contentType; // its Content-Type header ("" when missing)
    bool malformed = false; // a bad %-escape or a value that is not UTF-8

    // First value of the field: the form first, then the query.
    const std::string* param(const std::string& name) const;
    const std::string* queryParam(const std::string& name) const;
    const std::string* formParam(const std::string& name) const;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";

    static Reply text(std::string s);
    static Reply json(const nlohmann::json& j);
    // A body that already is JSON text.
    static Reply jsonText(std::string body);
};

struct Config {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string dataDir;
    std::string tlsCert;
    std::string tlsKey;
    bool seedDemo = false;
    std::string demoPassword = "demo1234";
    int64_t sessionTimeout = 8 * 3600;  // seconds of idleness before a token expires
    std::string minClientVersion = "1.0.0";
    int loginAttempts = 5;              // failed logins in a row before the lock
    int64_t loginLockSeconds = 300;
    int maxSessions = 10;               // live sessions per user; a new one ends the oldest
    bool quiet = false;                 // no request log
    int threads = 8;
    // Peers (IP addresses, as canonicalAddress() writes them) that end TLS or
    // balance load in front of the service: from them, the client's address
    // is the last X-Forwarded-For entry.
    std::vector<std::string> trustedProxies;
    // Mail of the e-mail codes: files in <dataDir>/outbox unless smtpUrl is set.
    std::string smtpUrl;
    std::string smtpUser;
    std::string smtpPassword;           // from a file or the environment only
    std::string mailFrom = "no-reply@localhost";
    int64_t codeLifetime = 15 * 60;     // seconds an e-mail code is valid
    int64_t codeResendWait = 60;        // seconds before another code may be sent
};

struct ServiceContext {
    store::Store& store;
    Config config;
    std::function<int64_t()> now; // unix seconds; replaceable in tests
};

// An authenticated request's company and user.
struct Session {
    store::Company company;
    std::shared_ptr<store::CompanyDb> db;
    int64_t userId = 0;
    int role = 2;
};

using Handler = std::function<Reply(const Request&)>;
using SessionHandler = std::function<Reply(const Request&, const Session&)>;

class Router {
public:
    explicit Router(ServiceContext& ctx) : ctx_(ctx) {}
    ServiceContext& context() const { return ctx_; }

    void get(const std::string& endpoint, Handler h);
    void post(const std::string& endpoint, Handler h);
    void getAuth(const std::string& endpoint, SessionHandler h);
    void postAuth(const std::string& endpoint, SessionHandler h);

    // The handler for a method and endpoint, or nullptr.
    const Handler* find(const std::string& method, const std::string& endpoint) const;
    // Runs the request through its handler; unknown endpoints, storage
    // failures and exceptions become error words.
    Reply dispatch(const Request& req) const;

private:
    Handler withSession(SessionHandler h);
    ServiceContext& ctx_;
    std::map<std::pair<std::string, std::string>, Handler> routes_;
};

// Every route group, in service/http/Routes.cpp.
void registerAllRoutes(Router& r);

// Appends s as a JSON string literal (quotes included) to out.
void appendJsonString(std::string& out, const std::string& s);
// A JSON array with one object per row: members "P00", "P01", ... holding the
// row's columns as text, in column order. Faster than building json values.
Reply jsonRows(const store::Rows& rows);
// The same, streaming from a query: the rows are never collected.
Reply jsonRows(store::Sql& sql, const std::string& select, const store::Values& params = {});

// Decodes application/x-www-form-urlencoded text ("a=1&b=%D8%A7+x").
// Returns false on a bad %-escape or a value that is not valid UTF-8.
bool decodeForm(const std::string& text, Pairs& out);
bool isValidUtf8(const std::string& s);
// Characters as the client's boxes count them (UTF-16 code units).
size_t utf16Length(const std::string& s);

// The query of a request for the log: secrets replaced by "***", control
// characters escaped.
std::string redactedQuery(const Pairs& query);
// A raw request target for the log: the path decoded, secrets replaced by
// "***" wherever a secret's name is followed by "=" (also when the "?" itself
// came percent-encoded), control characters escaped, long parts cut.
std::string redactedTarget(const std::string& target);
// The media type of a Content-Type value, lower case, without parameters
// ("Image/PNG; q=1" -> "image/png").
std::string mediaType(const std::string& contentType);

// An IPv4 or IPv6 address in its usual short form ("::ffff:10.0.0.1" stays
// as written, "0:0::1" becomes "::1"), or "" when text is not one.
std::string canonicalAddress(const std::string& text);
// The client's address: the peer's, or when the peer is a trusted proxy, the
// last address in forwardedFor (the one that proxy added).
std::string clientAddress(const std::string& peer, const std::string& forwardedFor,
                          const std::vector<std::string>& trustedProxies);

// Runs the HTTP(S) server until SIGINT/SIGTERM. Returns the exit code.
int runServer(ServiceContext& ctx);

} // namespace att::http
