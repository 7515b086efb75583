#pragma once
// The push protocol of fingerprint terminals, as pure functions: reading the
// attendance lines a terminal posts, and the options it is told when it
// announces itself. The routes that use them are in TerminalRoutes.cpp.
//
//   GET  /iclock/cdata?SN=<serial>&options=all...   -> the options below
//   POST /iclock/cdata?SN=<serial>&table=ATTLOG&Stamp=<n>
//        body: "PIN\tYYYY-MM-DD HH:MM:SS\tstatus\tverify..." one punch a line
//                                                    -> "OK: <lines read>"
//   GET  /iclock/getrequest?SN=<serial>              -> "OK" (nothing queued)

#include "service/attendance/Time.h"

#include <string>
#include <string_view>
#include <vector>

namespace att::http {

// Bounds of one post; a larger one is refused whole (413) and nothing is stored.
constexpr size_t kMaxAttLogLines = 20000;
// Digits of a PIN: the employee's device code box takes as many.
constexpr size_t kMaxPinDigits = 20;

struct AttLogPunch {
    int line = 0;        // 1-based line of the body
    std::string pin;     // digits only
    std::string at;      // "YYYY-MM-DD HH:MM:SS"
};

struct AttLogProblem {
    int line = 0;
    std::string message; // never repeats the raw line
};

struct AttLogBatch {
    int lines = 0;                      // lines that were not blank
    std::vector<AttLogPunch> punches;   // lines that can be stored
    std::vector<AttLogProblem> problems;
    bool tooLarge = false;              // more than kMaxAttLogLines lines
};

// Reads an ATTLOG body. Each line must hold a PIN of 1 to kMaxPinDigits
// digits, a real date-time written exactly "YYYY-MM-DD HH:MM:SS" from the
// year 2000 and not after `latest` (a terminal whose clock ran ahead would
// otherwise fill days to come), and optionally the status and verify codes
// (0 to 255) and at most eight further short fields of letters and digits,
// all separated by tabs. Other lines become problems.
AttLogBatch readAttLog(std::string_view body, attendance::Seconds latest);

// The text a terminal is sent when it announces itself: where to resume
// (the stamp of its last accepted post, "None" for everything), to push
// only attendance lines, at once, and how often to poll.
std::string terminalOptions(const std::string& serial, const std::string& attlogStamp);

// A Stamp value as terminals send it: 1 to 20 digits.
bool isValidStamp(const std::string& stamp);

} // namespace att::http
