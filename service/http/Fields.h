#pragma once
// Reading and checking the fields of one request. Each reader records the
// first problem; the handler asks ok() once before touching the store:
//
//   Fields f(req);
//   f.action("add");
//   auto ar = f.text("P01", 50, Required);
//   auto en = f.text("P02", 50);
//   if (!f.ok()) return Reply::text(f.error());

#include "service/http/Api.h"

#include <optional>
#include <string>

namespace att::http {

// Optional: may be missing (reads as ""). Present: must be sent, may be
// empty. Required: must be sent and not empty.
enum Presence { Optional = 0, Present = 1, Required = 2 };

class Fields {
public:
    explicit Fields(const Request& req);

    // The form's "action" must equal the word (error_action otherwise).
    void action(const std::string& word);
    // A text of at most maxChars characters.
    std::string text(const std::string& name, size_t maxChars, Presence p = Optional);
    // Latin digits only, at most maxLen of them (an employee number, a device code).
    std::string digits(const std::string& name, size_t maxLen, Presence p = Required);
    // A positive record identifier (digits only).
    int64_t id(const std::string& name);
    // An identifier that may be empty or "0" (meaning none); gives 0 then.
    int64_t optionalId(const std::string& name);
    // "true" / "false" (also "1" / "0"); missing reads as false.
    bool flag(const std::string& name);
    // "DD/MM/YYYY" (also "D/M/YYYY" and "YYYY-MM-DD"); gives "YYYY-MM-DD".
    // A missing date is error_data, one that is not a real date error_date.
    std::string date(const std::string& name, Presence p = Required);
    // A decimal number text such as "1500", "250.5", "-3" (at most 20 characters).
    std::string decimal(const std::string& name, Presence p = Optional);
    // A 24-hour time or duration "HH:MM:SS" (hours may exceed 23 when allowDuration).
    std::string time(const std::string& name, bool allowDuration, Presence p = Optional);
    // A date as date() reads it, but a missing or unreal one fails with
    // error_date: the clerk typed a day that does not exist.
    std::string day(const std::string& name);
    // A clock value "HH:MM:SS" (hours 00..23, two digits each) or empty; must
    // be sent. Empty gives "00:00:00", the value of an empty time box.
    std::string clock(const std::string& name);
    // A sum of money: digits with at most one decimal separator, point or
    // comma, and up to three decimals; no sign, no grouping. Gives the value
    // with a point ("12,5" -> "12.5"). Must be sent and not empty.
    std::string amount(const std::string& name);
    // A whole number min..max written in digits only; must be sent.
    int64_t wholeNumber(const std::string& name, int64_t min, int64_t max);
    // "#RRGGBB" or "RRGGBB" or empty; must be sent.
    std::string colour(const std::string& name);
    // One of the given words (empty allowed when listed); must be sent.
    std::string oneOf(const std::string& name, const std::vector<std::string>& words);

    void fail(const std::string& word);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    const std::string* raw(const std::string& name);
    // The value when sent and not empty; nullptr otherwise, after failing
    // when p asks for the field.
    const std::string* filled(const std::string& name, Presence p);
    const Request& req_;
    std::string error_;
};

// "YYYY-MM-DD" -> "DD/MM/YYYY" (other texts unchanged).
std::string isoToClientDate(const std::string& iso);
// "DD/MM/YYYY" or "YYYY-MM-DD" -> "YYYY-MM-DD", or "" when not a real date.
std::string clientToIsoDate(const std::string& text);

} // namespace att::http
