#pragma once
// One-time codes sent by e-mail: the owner's address check after a company
// registers, and the proof of an address before a password reset.
//
// Rules: five random digits; only a salted hash is stored; a code lives
// `lifetime` seconds; a new code replaces the older ones of the same user and
// purpose; `maxTries` wrong entries spend it; a code can be asked for at most
// once per `resendWait` seconds and `sendsPerHour` times an hour per user and
// purpose. A reset code is first confirmed (checkcode) and then spent when the
// new password is set.

#include "service/store/Store.h"

#include <string>
#include <vector>

namespace att::store {

struct CodeRules {
    int64_t lifetime = 15 * 60;
    int maxTries = 5;
    int64_t resendWait = 60;
    int sendsPerHour = 5;
};

enum class CodePurpose { Verify, Reset };

// Five decimal digits from the system's random source.
std::string newCodeDigits();

enum class IssueResult { Issued, TooSoon, TooMany };
// Stores code (hashed) as the user's current code of that purpose when the
// throttle allows; *codeId receives its row for withdrawCode.
IssueResult issueCode(Sql& sql, int64_t userId, CodePurpose p, const std::string& code, const CodeRules& rules,
                      int64_t now, int64_t* codeId);
// Removes a code whose message could not be delivered.
void withdrawCode(Sql& sql, int64_t codeId);

enum class CodeCheck { Ok, Wrong, None };
enum class CodeUse {
    Spend,          // right code: spent (verification)
    Confirm,        // right code: marked confirmed, still usable until it expires (reset, step 1)
    SpendConfirmed  // only a confirmed code counts; right code: spent (reset, step 2)
};
// Compares code with the user's current code of purpose p. Wrong counts a try;
// None means no live code (none, expired, spent, out of tries, not confirmed).
CodeCheck checkCode(Sql& sql, int64_t userId, CodePurpose p, const std::string& code, CodeUse use,
                    const CodeRules& rules, int64_t now);

// Active users of the company whose e-mail equals email (ASCII case ignored).
std::vector<int64_t> activeUsersByEmail(Sql& sql, const std::string& email);
// The login's digest becomes the password; the login lock is cleared and every
// open session of the user ends.
void setPasswordEndingSessions(Sql& sql, int64_t userId, const std::string& passDigest);

} // namespace att::store
