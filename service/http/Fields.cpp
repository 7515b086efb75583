/*
 * Turns one request's named parameters into checked, typed values. Each reader takes the raw text
 * (form fields for POST, the query string otherwise) and checks its shape. On a problem it records
 * an error word through fail() and returns an empty string or zero. Only the first failure is
 * kept, so a handler can call every reader in turn and test ok() once. The date helpers convert
 * between the client's day-first form and ISO dates using the attendance calendar functions.
 */
#include "service/http/Fields.h"

#include "service/attendance/Time.h"

#include <cstdio>
#include <cstdlib>

namespace att::http {

// Only a reference is kept, so the Request must outlive this object.
Fields::Fields(const Request& req) : req_(req) {}

void Fields::fail(const std::string& word)
{
    // Later failures leave the stored word alone, so error() names the earliest problem in call
    // order.
    if (error_.empty())
        error_ = word;
}

const std::string* Fields::raw(const std::string& name)
{
    // POST reads form fields and every other method reads the query string; action() alone always
    // reads the form.
    return req_.method == "POST" ? req_.formParam(name) : req_.queryParam(name);
}

const std::string* Fields::filled(const std::string& name, Presence p)
{
    const std::string* v = raw(name);
    if (v && !v->empty())
        return v;
    // Optional never fails here and Present fails only when the field is missing, so a sent empty
    // value returns nullptr silently. Required fails in both cases.
    if (p == Required || (p == Present && !v))
        fail(word::errorData);
    return nullptr;
}

void Fields::action(const std::string& word)
{
    const std::string* a = req_.formParam("action");
    if (!a || *a != word)
        fail(word::errorAction);
}

std::string Fields::text(const std::string& name, size_t maxChars, Presence p)
{
    const std::string* v = raw(name);
    if (!v) {
        // A missing field fails unless it is Optional; a sent empty field passes for Optional and
        // Present.
        if (p != Optional)
            fail(word::errorData);
        return {};
    }
    // Over-length or invalid UTF-8 fails even for an optional field; the length is measured by
    // utf16Length, not in bytes.
    if ((p == Required && v->empty()) || utf16Length(*v) > maxChars || !isValidUtf8(*v)) {
        fail(word::errorData);
        return {};
    }
    return *v;
}

static bool digitsOnly(const std::string& s, size_t maxLen)
{
    // Empty text is rejected here, so callers that allow an empty value must test for it first.
    if (s.empty() || s.size() > maxLen)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string Fields::digits(const std::string& name, size_t maxLen, Presence p)
{
    const std::string* v = filled(name, p);
    if (!v)
        return {};
    if (!digitsOnly(*v, maxLen)) {
        fail(word::errorData);
        return {};
    }
    return *v;
}

int64_t Fields::id(const std::string& name)
{
    const std::string* v = raw(name);
    // At most 18 digits keeps the value below the int64 limit, so strtoll cannot overflow; a
    // missing or empty field fails.
    if (!v || !digitsOnly(*v, 18)) {
        fail(word::errorData);
        return 0;
    }
    const int64_t n = std::strtoll(v->c_str(), nullptr, 10);
    // Only zeros can reach this test; the value is still returned, but the error is recorded.
    if (n <= 0)
        fail(word::errorData);
    return n;
}

int64_t Fields::optionalId(const std::string& name)
{
    const std::string* v = raw(name);
    // A missing or empty field gives 0 without failing; "0" passes the digit check and also gives
    // 0.
    if (!v || v->empty())
        return 0;
    if (!digitsOnly(*v, 18)) {
        fail(word::errorData);
        return 0;
    }
    return std::strtoll(v->c_str(), nullptr, 10);
}

bool Fields::flag(const std::string& name)
{
    const std::string* v = raw(name);
    if (!v || v->empty())
        return false;
    if (*v == "true" || *v == "1")
        return true;
    if (*v == "false" || *v == "0")
        return false;
    // Any other text, such as "yes", fails.
    fail(word::errorData);
    return false;
}

// A real calendar date in the years the client may send.
static bool realDate(int y, int m, int d)
{
    return y >= 1900 && y <= 2999 && attendance::validCivil(y, m, d);
}

std::string clientToIsoDate(const std::string& t)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // Slash form, 8..10 characters: "5/3/2024" reads d=5, m=3, y=2024 and becomes "2024-03-05". A
    // count of 3 means nothing followed the year, and the last slash must sit exactly 5 from the
    // end, which forces a four-digit year.
    if (t.size() >= 8 && t.size() <= 10 && t.find('/') != std::string::npos) {
        if (sscanf(t.c_str(), "%2d/%2d/%4d%c", &d, &m, &y, &tail) != 3)
            return {};
        if (t.size() - t.rfind('/') != 5)
            return {};
    } else if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        if (sscanf(t.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
            return {};
    } else {
        return {};
    }
    // sscanf accepts signs and spaces inside numbers, so this scan rejects every character but
    // digits, '/' and '-'.
    for (char c : t)
        if (!(c == '/' || c == '-' || (c >= '0' && c <= '9')))
            return {};
    if (!realDate(y, m, d))
        return {};
    return attendance::isoDate(attendance::daysFromCivil(y, m, d));
}

std::string isoToClientDate(const std::string& iso)
{
    // Only the dash positions are checked: "2024-03-05" gives "05/03/2024".
    if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-')
        return iso;
    return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

std::string Fields::date(const std::string& name, Presence p)
{
    const std::string* v = filled(name, p);
    if (!v)
        return {};
    std::string iso = clientToIsoDate(*v);
    // A sent but unreal date fails with errorDate; a missing one has already failed in filled()
    // with errorData.
    if (iso.empty())
        fail(word::errorDate);
    return iso;
}

std::string Fields::decimal(const std::string& name, Presence p)
{
    const std::string* v = filled(name, p);
    if (!v)
        return {};
    // digit records that a digit was seen. A second separator, any other character, or a '-' that
    // is not first clears it and stops the scan, so the input fails. "-3" and "250,5" pass and are
    // returned unchanged, comma included.
    bool digit = false, sep = false;
    for (size_t i = 0; i < v->size(); ++i) {
        const char c = (*v)[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if ((c == '.' || c == ',') && !sep)
            sep = true;
        else if (!(c == '-' && i == 0)) {
            digit = false;
            break;
        }
    }
    if (!digit || v->size() > 20) {
        fail(word::errorData);
        return {};
    }
    return *v;
}

std::string Fields::time(const std::string& name, bool allowDuration, Presence p)
{
    const std::string* v = filled(name, p);
    if (!v)
        return {};
    int h = 0, m = 0, s = 0;
    char tail = 0;
    const size_t colon = v->find(':');
    // The first colon must be at least two characters in and exactly six from the end, so hours
    // take 2..4 digits. For example "123:30:00" passes only with allowDuration, because h > 23.
    if (v->size() < 8 || v->size() > 10 || colon < 2 || v->size() - colon != 6 ||
        sscanf(v->c_str(), "%4d:%2d:%2d%c", &h, &m, &s, &tail) != 3 || h < 0 || m < 0 || m > 59 || s < 0 ||
        s > 59 || (!allowDuration && h > 23)) {
        fail(word::errorData);
        return {};
    }
    // Rejects signs or spaces that %d accepts, so "+1:00:00" fails although sscanf reads it.
    for (char c : *v)
        if (!(c == ':' || (c >= '0' && c <= '9'))) {
            fail(word::errorData);
            return {};
        }
    return *v;
}

std::string Fields::day(const std::string& name)
{
    const std::string* v = raw(name);
    // Unlike date(), a missing field also fails with errorDate.
    const std::string iso = v ? clientToIsoDate(*v) : std::string();
    if (iso.empty())
        fail(word::errorDate);
    return iso;
}

std::string Fields::clock(const std::string& name)
{
    const std::string* v = raw(name);
    if (!v) {
        fail(word::errorData);
        return {};
    }
    // An empty value is accepted and becomes midnight.
    if (v->empty())
        return "00:00:00";
    const std::string& t = *v;
    // two(i, max) checks that both characters at i and i+1 are digits and their value is at most
    // max. The length test runs first, so the indexes stay in range.
    auto two = [&](size_t i, int max) {
        return t[i] >= '0' && t[i] <= '9' && t[i + 1] >= '0' && t[i + 1] <= '9' &&
               (t[i] - '0') * 10 + (t[i + 1] - '0') <= max;
    };
    if (t.size() != 8 || t[2] != ':' || t[5] != ':' || !two(0, 23) || !two(3, 59) || !two(6, 59)) {
        fail(word::errorData);
        return {};
    }
    return t;
}

std::string Fields::amount(const std::string& name)
{
    const std::string* v = filled(name, Required);
    if (!v)
        return {};
    std::string out;
    size_t digits = 0, decimals = 0;
    bool sep = false;
    for (char c : *v) {
        if (c >= '0' && c <= '9') {
            // Counts whole digits before the separator and decimals after it; the separator is
            // written as a point, so "12,5" gives "12.5".
            ++(sep ? decimals : digits);
            out += c;
        } else if ((c == '.' || c == ',') && !sep) {
            sep = true;
            out += '.';
        } else {
            fail(word::errorData);
            return {};
        }
    }
    // "12." fails because it has a separator with no decimals; 16 whole digits or four decimals
    // also fail.
    if (digits == 0 || digits > 15 || (sep && (decimals == 0 || decimals > 3))) {
        fail(word::errorData);
        return {};
    }
    return out;
}

int64_t Fields::wholeNumber(const std::string& name, int64_t min, int64_t max)
{
    const std::string* v = raw(name);
    // Nine digits at most keeps the value well inside int64 before the min..max test; an
    // out-of-range value is still returned, with the error recorded.
    if (!v || !digitsOnly(*v, 9)) {
        fail(word::errorData);
        return 0;
    }
    const int64_t n = std::strtoll(v->c_str(), nullptr, 10);
    if (n < min || n > max)
        fail(word::errorData);
    return n;
}

std::string Fields::colour(const std::string& name)
{
    const std::string* v = raw(name);
    if (!v) {
        fail(word::errorData);
        return {};
    }
    if (v->empty())
        return {};
    // The '#' is optional, yet the value is returned as sent, with or without it.
    const std::string hex = (*v)[0] == '#' ? v->substr(1) : *v;
    bool good = hex.size() == 6;
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            good = false;
    if (!good) {
        fail(word::errorData);
        return {};
    }
    return *v;
}

std::string Fields::oneOf(const std::string& name, const std::vector<std::string>& words)
{
    const std::string* v = raw(name);
    if (!v) {
        fail(word::errorData);
        return {};
    }
    // An empty value passes only when "" is among the words.
    const std::string value = *v;
    for (const auto& w : words)
        if (w == value)
            return value;
    fail(word::errorData);
    return {};
}

} // namespace att::http
