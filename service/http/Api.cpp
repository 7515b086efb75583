/*
 * Routes requests to registered handlers, checks the session for authenticated routes, and writes
 * replies as plain text or JSON. A route is stored by method and endpoint; an authenticated
 * handler is wrapped so that the query's db, user, papi and dev are checked against the company
 * database before it runs. Dispatch turns unknown endpoints, malformed input and thrown exceptions
 * into reply words. Query rows become JSON arrays of objects keyed "P00", "P01", and so on, with
 * every value written as a string. Other helpers decode form text, check UTF-8, and mask secrets
 * in requests before they are logged.
 */
#include "service/http/Api.h"

#include "service/store/Accounts.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <iostream>

namespace att::http {

static const std::string* findIn(const Pairs& p, const std::string& name)
{
    for (const auto& kv : p)
        if (kv.first == name)
            return &kv.second;
    return nullptr;
}

const std::string* Request::param(const std::string& name) const
{
    // A field sent both ways yields the form's value, and within each list the first pair with
    // that name wins.
    if (const auto* v = findIn(form, name))
        return v;
    return findIn(query, name);
}
const std::string* Request::queryParam(const std::string& name) const { return findIn(query, name); }
const std::string* Request::formParam(const std::string& name) const { return findIn(form, name); }

Reply Reply::text(std::string s)
{
    Reply r;
    r.body = std::move(s);
    return r;
}

Reply Reply::json(const nlohmann::json& j)
{
    // The dump has no indentation, and invalid UTF-8 in a string is replaced instead of throwing,
    // so building a reply cannot fail on bad text.
    return jsonText(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

Reply Reply::jsonText(std::string body)
{
    Reply r;
    r.body = std::move(body);
    r.contentType = "application/json; charset=utf-8";
    return r;
}

// Registering the same method and endpoint again replaces the earlier handler.
void Router::get(const std::string& endpoint, Handler h) { routes_[{"GET", endpoint}] = std::move(h); }
void Router::post(const std::string& endpoint, Handler h) { routes_[{"POST", endpoint}] = std::move(h); }
void Router::getAuth(const std::string& endpoint, SessionHandler h) { get(endpoint, withSession(std::move(h))); }
void Router::postAuth(const std::string& endpoint, SessionHandler h) { post(endpoint, withSession(std::move(h))); }

const Handler* Router::find(const std::string& method, const std::string& endpoint) const
{
    auto it = routes_.find({method, endpoint});
    return it == routes_.end() ? nullptr : &it->second;
}

static bool allDigits(const std::string& s)
{
    // Eighteen digits is at most 999999999999999999, which is below the int64 limit, so the later
    // std::stoll can neither overflow nor throw; a 19-digit id is refused.
    if (s.empty() || s.size() > 18)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

Handler Router::withSession(SessionHandler h)
{
    // The lambda keeps a pointer to the router's context, so the context must outlive every
    // handler built here.
    ServiceContext* ctx = &ctx_;
    return [ctx, h = std::move(h)](const Request& req) -> Reply {
        // db, user, papi and dev travel in the query; all four must fit together.
        const std::string* db = req.queryParam("db");
        const std::string* user = req.queryParam("user");
        const std::string* papi = req.queryParam("papi");
        const std::string* dev = req.queryParam("dev");
        if (!db || !user || !papi || !dev || !allDigits(*user))
            return Reply::text(word::notLogin);
        // The company must exist and be Verified, and its database must open; any failure gives
        // the same not_login reply.
        auto company = ctx->store.companyByDbName(*db);
        if (!company || company->state != store::CompanyState::Verified)
            return Reply::text(word::notLogin);
        auto cdb = ctx->store.company(company->dbName);
        if (!cdb)
            return Reply::text(word::notLogin);
        const int64_t userId = std::stoll(*user);
        const int64_t now = ctx->now();
        const int64_t timeout = ctx->config.sessionTimeout;
        // Role 2 is the fallback when the session is invalid or the user has no row.
        int role = 2;
        // The session check and the role lookup share one read; a write happens afterwards, and
        // only when the check asks for a refresh.
        const auto check = cdb->read([&](store::Sql& sql) {
            auto c = store::checkSession(sql, userId, *papi, *dev, now, timeout);
            if (c != store::SessionCheck::Invalid) {
                auto r = sql.scalar("SELECT role FROM users WHERE id = ?", {userId});
                role = r ? static_cast<int>(r->integer()) : 2;
            }
            return c;
        });
        if (check == store::SessionCheck::Invalid)
            return Reply::text(word::notLogin);
        if (check == store::SessionCheck::ValidNeedsRefresh)
            cdb->write([&](store::Sql& sql) { store::refreshSession(sql, *papi, now, timeout); });
        // The Session holds a shared pointer to the company database, which stays open while the
        // handler runs.
        Session s{*company, cdb, userId, role};
        return h(req, s);
    };
}

Reply Router::dispatch(const Request& req) const
{
    const Handler* h = find(req.method, req.endpoint);
    if (!h) {
        Reply r = Reply::text(word::errorEndpoint);
        r.status = 404;
        return r;
    }
    // This check comes after the route lookup, so an unknown endpoint gets 404 even when its input
    // is malformed, while malformed input sent to a known endpoint gets error_data with status
    // 200.
    if (req.malformed)
        return Reply::text(word::errorData);
    try {
        return (*h)(req);
    } catch (const store::StoreError& e) {
        std::cerr << "storage failure on " << req.endpoint << ": " << e.what() << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "failure on " << req.endpoint << ": " << e.what() << std::endl;
    }
    // The reply carries only the error word and 500; the details go only to stderr.
    Reply r = Reply::text(word::errorServer);
    r.status = 500;
    return r;
}

namespace {

// Bytes a JSON string cannot hold as they are: controls, '"' and '\'.
struct EscapeTable {
    // The table is indexed by an unsigned byte value. It is filled once when the static object is
    // built, before any reply is written.
    bool needs[256] = {};
    EscapeTable()
    {
        for (int c = 0; c < 0x20; ++c)
            needs[c] = true;
        needs[static_cast<unsigned char>('"')] = true;
        needs[static_cast<unsigned char>('\\')] = true;
    }
};
const EscapeTable escapes;

// True when any of the eight bytes may need escaping (it can say yes for a
// word that needs none; the bytes are then looked at one by one).
inline bool wordMayNeedEscape(uint64_t w)
{
    // Example: a byte 0x0A gives 0x0A-0x20=0xEA, and its complement 0xF5 also has the high bit, so
    // it is flagged. 'a' (0x61) gives 0x41, which has no high bit. 0xC3 gives 0xA3, but its
    // complement 0x3C clears the high bit, so UTF-8 bytes pass. A byte equal to '"' or '\\'
    // becomes 0 after the XOR, and subtracting 1 sets its high bit.
    constexpr uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
    const uint64_t quote = w ^ (ones * '"'), slash = w ^ (ones * '\\');
    const uint64_t below20 = (w - ones * 0x20) & ~w;
    const uint64_t isQuote = (quote - ones) & ~quote;
    const uint64_t isSlash = (slash - ones) & ~slash;
    return ((below20 | isQuote | isSlash) & high) != 0;
}

void appendEscaped(std::string& out, unsigned char c)
{
    static const char* hex = "0123456789abcdef";
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: {
        const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
        out.append(u, 6);
    }
    }
}

} // namespace

static void appendJsonText(std::string& out, std::string_view s)
{
    out += '"';
    const char* p = s.data();
    const char* const end = p + s.size();
    // Bytes that need no escape are never copied one by one; a whole run is appended just before
    // an escape and once at the end.
    const char* run = p; // start of the bytes not yet copied
    while (p < end) {
        // Eight bytes at a time while none of them needs escaping.
        if (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if (!wordMayNeedEscape(w)) {
                p += 8;
                continue;
            }
        }
        // A word that was flagged, and any tail of fewer than eight bytes, is scanned byte by byte
        // through the table, at most eight bytes per pass.
        const char* stop = std::min(p + 8, end);
        for (; p < stop; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (escapes.needs[c]) {
                out.append(run, static_cast<size_t>(p - run));
                appendEscaped(out, c);
                run = p + 1;
            }
        }
    }
    out.append(run, static_cast<size_t>(end - run));
    out += '"';
}

void appendJsonString(std::string& out, const std::string& s) { appendJsonText(out, s); }

namespace {

// ",\"P00\":" ... ",\"P99\":", written once.
struct RowKeys {
    // Each entry is seven characters plus a NUL; for example, entry 5 is `,"P05":`. Appending 7
    // bytes includes the comma, and starting at offset 1 with 6 bytes leaves it out.
    char text[100][8];
    RowKeys()
    {
        for (int i = 0; i < 100; ++i) {
            const char k[8] = {',', '"', 'P', static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10),
                               '"', ':', 0};
            std::memcpy(text[i], k, 8);
        }
    }
};
const RowKeys rowKeys;

void appendValue(std::string& out, const store::Value& v)
{
    switch (v.kind()) {
    case store::Value::Kind::Text: appendJsonString(out, v.textRef()); break;
    case store::Value::Kind::Integer: {
        char b[24];
        b[0] = '"';
        // The end limit keeps the last byte free for the closing quote, and 23 bytes is enough for
        // any int64 with its sign. Integers therefore go out as strings, such as "42", and Null
        // goes out as "".
        const auto r = std::to_chars(b + 1, b + sizeof b - 1, v.integer());
        *r.ptr = '"';
        out.append(b, static_cast<size_t>(r.ptr + 1 - b));
        break;
    }
    case store::Value::Kind::Null: out += "\"\""; break;
    default: appendJsonString(out, v.text());
    }
}

void appendRow(std::string& out, const store::Row& r)
{
    // Any row after the first is preceded by a comma. This depends on out holding just "[" before
    // the first row.
    out += out.size() > 1 ? ",{" : "{";
    for (size_t i = 0; i < r.size(); ++i) {
        // The first key goes without its comma.
        const char* key = rowKeys.text[i % 100];
        if (i)
            out.append(key, 7);
        else
            out.append(key + 1, 6);
        appendValue(out, r[i]);
    }
    out += '}';
}

} // namespace

Reply jsonRows(const store::Rows& rows)
{
    std::string out = "[";
    for (const auto& r : rows)
        appendRow(out, r);
    out += ']';
    return Reply::jsonText(std::move(out));
}

namespace {

// The rows' JSON written straight into one buffer: room is made once per
// value for its worst case, then bytes are copied in runs.
class RowWriter {
public:
    // The buffer's size is its capacity; len_ counts the bytes written, and finish trims the rest.
    explicit RowWriter(size_t guess) { buf_.resize(std::max<size_t>(guess, 256)); }

    void row(const std::string_view* cols, size_t n)
    {
        // Two bytes cover the comma and the opening brace.
        room(2);
        if (len_ > 1)
            put(',');
        put('{');
        for (size_t i = 0; i < n; ++i) {
            const std::string_view v = cols[i];
            room(8 + 2 + 6 * v.size() + 1);
            const char* key = rowKeys.text[i % 100];
            if (i)
                put(key, 7);
            else
                put(key + 1, 6);
            text(v);
        }
        room(1);
        put('}');
    }

    std::string finish()
    {
        room(1);
        put(']');
        // The buffer is moved out, so the writer must not be used after finish.
        buf_.resize(len_);
        return std::move(buf_);
    }

    // This must come before any row: once "[" is written len_ is 1, so the first row gets no
    // comma.
    void start()
    {
        room(1);
        put('[');
    }

private:
    void room(size_t n)
    {
        // Growth doubles the size, or grows to exactly what is needed when that is larger, so the
        // buffer is copied only a few times.
        if (len_ + n > buf_.size())
            buf_.resize(std::max(buf_.size() * 2, len_ + n));
    }
    // Neither put checks bounds; every call must follow a room() call that covers it.
    void put(char c) { buf_[len_++] = c; }
    void put(const char* p, size_t n)
    {
        std::memcpy(&buf_[len_], p, n);
        len_ += n;
    }
    // A JSON string; room for six bytes per input byte is already there.
    void text(std::string_view s)
    {
        put('"');
        const char* p = s.data();
        const char* const end = p + s.size();
        const char* run = p;
        while (p < end) {
            if (end - p >= 8) {
                uint64_t w;
                std::memcpy(&w, p, 8);
                if (!wordMayNeedEscape(w)) {
                    p += 8;
                    continue;
                }
            }
            const char* stop = std::min(p + 8, end);
            for (; p < stop; ++p) {
                const unsigned char c = static_cast<unsigned char>(*p);
                if (escapes.needs[c]) {
                    put(run, static_cast<size_t>(p - run));
                    escaped(c);
                    run = p + 1;
                }
            }
        }
        put(run, static_cast<size_t>(end - run));
        put('"');
    }
    void escaped(unsigned char c)
    {
        static const char* hex = "0123456789abcdef";
        switch (c) {
        case '"': put("\\\"", 2); break;
        case '\\': put("\\\\", 2); break;
        case '\n': put("\\n", 2); break;
        case '\r': put("\\r", 2); break;
        case '\t': put("\\t", 2); break;
        default: {
            const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            put(u, 6);
        }
        }
    }

    std::string buf_;
    size_t len_ = 0;
};

} // namespace

Reply jsonRows(store::Sql& sql, const std::string& select, const store::Values& params)
{
    // The last reply's size is a good guess of this one's: no copying while it grows.
    static thread_local size_t lastSize = 0;
    // Each thread keeps its own last size. A previous reply of 8000 bytes starts this buffer at
    // 9000 bytes; the first call starts at 256.
    RowWriter w(lastSize + lastSize / 8);
    w.start();
    sql.eachText(select, params, [&](const std::string_view* cols, size_t n) { w.row(cols, n); });
    std::string out = w.finish();
    lastSize = out.size();
    return Reply::jsonText(std::move(out));
}

bool isValidUtf8(const std::string& s)
{
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A NUL byte is refused even though UTF-8 allows it.
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
        else return false;
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values above U+10FFFF are refused; for example, C0 80
        // decodes to 0 in two bytes, which is overlong.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

size_t utf16Length(const std::string& s)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80)
            n += ((c & 0xF8) == 0xF0) ? 2 : 1;
    }
    return n;
}

static int hexVal(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

static bool decodePart(const std::string& in, size_t b, size_t e, std::string& out)
{
    out.clear();
    for (size_t i = b; i < e; ++i) {
        const char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // An escape needs two more bytes before e, so a trailing "%4" fails.
            if (i + 2 >= e)
                return false;
            const int h = hexVal(in[i + 1]), l = hexVal(in[i + 2]);
            if (h < 0 || l < 0)
                return false;
            out += static_cast<char>(h * 16 + l);
            i += 2;
        } else {
            out += c;
        }
    }
    // The decoded bytes must form valid UTF-8; otherwise the part is refused.
    return isValidUtf8(out);
}

bool decodeForm(const std::string& text, Pairs& out)
{
    bool good = true;
    size_t pos = 0;
    // Using <= lets the last segment, even an empty one, be handled; pos then passes the end and
    // the loop stops.
    while (pos <= text.size()) {
        size_t amp = text.find('&', pos);
        if (amp == std::string::npos)
            amp = text.size();
        // Empty segments, as in "a=1&&b=2", are skipped.
        if (amp > pos) {
            const size_t eq = text.find('=', pos);
            // The key ends at the segment's first '='. With no '=', the value is empty; for
            // example, "flag" gives ("flag", "").
            const size_t keyEnd = (eq == std::string::npos || eq > amp) ? amp : eq;
            std::string k, v;
            const bool kOk = decodePart(text, pos, keyEnd, k);
            const bool vOk = keyEnd < amp ? decodePart(text, keyEnd + 1, amp, v) : true;
            // A pair that fails is dropped, the others are still appended after what out already
            // holds, and the result reports false. Duplicate names are all kept, in order.
            if (!kOk || !vOk)
                good = false;
            else
                out.emplace_back(std::move(k), std::move(v));
        }
        pos = amp + 1;
    }
    return good;
}

static bool isSecretName(const std::string& k)
{
    std::string lk;
    for (char c : k)
        lk += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    // The lowercasing is ASCII only. Matching is by substring, so "Password" and "barcode" both
    // count as secrets.
    return lk == "papi" || lk == "token" || lk.find("pass") != std::string::npos ||
           lk.find("code") != std::string::npos;
}

// Control characters as "\xNN" so that nothing logged can start a line or
// move the terminal; at most `max` bytes of the text are kept.
static std::string escapedForLog(const std::string& s, size_t max)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    const size_t n = std::min(s.size(), max);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The backslash is escaped too, so text that already contains "\x0a" cannot be read back
        // as an escape.
        if (c < 0x20 || c == 0x7f || c == '\\') {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (s.size() > max)
        out += "...";
    return out;
}

std::string redactedQuery(const Pairs& query)
{
    std::string out;
    for (const auto& [k, v] : query) {
        if (!out.empty())
            out += '&';
        // Each key and value is cut to 64 bytes, and a secret's value is replaced without being
        // looked at.
        out += escapedForLog(k, 64) + "=" + (isSecretName(k) ? std::string("***") : escapedForLog(v, 64));
    }
    return out;
}

// Every value whose name is a secret's ("...&papi=x", also inside a decoded
// path or another value) becomes "***".
static std::string maskedSecrets(const std::string& text)
{
    auto isKeyChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.' || c == '[' || c == ']';
    };
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t eq = text.find('=', i);
        if (eq == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        size_t k = eq;
        // The name is the run of key characters just before '=', and it never reaches back past
        // text already copied.
        while (k > i && isKeyChar(text[k - 1]))
            --k;
        out.append(text, i, eq + 1 - i);
        size_t e = eq + 1;
        // A value ends at '&', ';', '?', a space or another '='; for example, "a?papi=xyz&b=1"
        // becomes "a?papi=***&b=1".
        while (e < text.size() && text[e] != '&' && text[e] != ';' && text[e] != '?' && text[e] != ' ' &&
               text[e] != '=')
            ++e;
        // An empty value stays as it is, and the scan then continues just after that '='.
        if (isSecretName(text.substr(k, eq - k)) && e > eq + 1) {
            out += "***";
            i = e;
        } else {
            i = eq + 1;
        }
    }
    return out;
}

static std::string percentDecodedLenient(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // An incomplete or non-hex escape such as "%zz" is kept literally, never refused.
        if (s[i] == '%' && i + 2 < s.size() && hexVal(s[i + 1]) >= 0 && hexVal(s[i + 2]) >= 0) {
            out += static_cast<char>(hexVal(s[i + 1]) * 16 + hexVal(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string redactedTarget(const std::string& target)
{
    const size_t qm = target.find('?');
    std::string path = target.substr(0, qm);
    // An encoded "?" (even encoded twice) must not hide a query from the masking.
    for (int round = 0; round < 4; ++round) {
        std::string d = percentDecodedLenient(path);
        if (d == path)
            break;
        path = std::move(d);
    }
    std::string out = escapedForLog(path, 256);
    if (qm != std::string::npos) {
        Pairs q;
        // Whether decoding succeeded is ignored, so pairs that fail to decode are simply left out
        // of the log.
        decodeForm(target.substr(qm + 1), q);
        const std::string rq = redactedQuery(q);
        if (!rq.empty())
            out += "?" + rq;
    }
    // The masking runs over the whole string, so a secret that only appeared once the path was
    // decoded, as in "/x%3Fpapi%3Dabc", ends up as "/x?papi=***".
    return maskedSecrets(out);
}

std::string mediaType(const std::string& contentType)
{
    // Only spaces and tabs are trimmed, and the lowercasing is ASCII only; a value with no ';' is
    // used whole.
    std::string t = contentType.substr(0, contentType.find(';'));
    size_t b = 0, e = t.size();
    while (b < e && (t[b] == ' ' || t[b] == '\t'))
        ++b;
    while (e > b && (t[e - 1] == ' ' || t[e - 1] == '\t'))
        --e;
    t = t.substr(b, e - b);
    for (char& c : t)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return t;
}

} // namespace att::http
