// Reading the lines terminals push, field by field, and the options they are sent.

#include "service/http/TerminalPush.h"

namespace att::http {

namespace {

// Accepts only ASCII digits, so a sign, space or empty text fails, as does anything longer than
// maxLen.
bool allDigits(std::string_view s, size_t maxLen)
{
    if (s.empty() || s.size() > maxLen)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool smallCode(std::string_view s)
{
    if (!allDigits(s, 3))
        return false;
    // At most three digits, so stoi cannot overflow. For example "300" passes allDigits but fails
    // here, while "255" passes.
    return std::stoi(std::string(s)) <= 255;
}

bool shortWord(std::string_view s)
{
    // An empty field passes, so an extra field may be left empty.
    if (s.size() > 32)
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// Exactly "YYYY-MM-DD HH:MM:SS".
bool readStamp(std::string_view t, attendance::Seconds& at)
{
    // Checks the fixed layout first; parseDateTime then decides whether the digits name a real
    // date and time.
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (t[i] < '0' || t[i] > '9')
            return false;
    return attendance::parseDateTime(t, at);
}

// An empty line counts as blank.
bool blank(std::string_view s)
{
    for (char c : s)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

} // namespace

AttLogBatch readAttLog(std::string_view body, attendance::Seconds latest)
{
    // Midnight at the start of 2000 on the Seconds scale; it is computed once and shared by all
    // calls.
    static const attendance::Seconds earliest = attendance::daysFromCivil(2000, 1, 1) * attendance::kDay;
    AttLogBatch out;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < body.size()) {
        size_t end = body.find('\n', pos);
        // A last line with no newline runs to the end of the body; pos then passes body.size(),
        // which ends the loop.
        if (end == std::string_view::npos)
            end = body.size();
        std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        // Blank lines still advance lineNo, so numbers match the body, but they do not add to
        // out.lines.
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (blank(line))
            continue;
        // Once the count reaches kMaxAttLogLines + 1, everything read is dropped. The caller then
        // sees only lines and tooLarge.
        if (++out.lines > static_cast<int>(kMaxAttLogLines)) {
            out.tooLarge = true;
            out.punches.clear();
            out.problems.clear();
            return out;
        }
        std::vector<std::string_view> fields;
        size_t a = 0;
        // Splitting stops at 13 fields, so a line full of tabs never builds a long vector. The
        // 13th field makes the line a problem.
        for (;;) {
            const size_t b = line.find('\t', a);
            fields.push_back(line.substr(a, b == std::string_view::npos ? std::string_view::npos : b - a));
            if (b == std::string_view::npos || fields.size() > 12)
                break;
            a = b + 1;
        }
        attendance::Seconds at = 0;
        std::string problem;
        // The first failing check gives the problem, so a line reports one fault only.
        if (fields.size() < 2 || fields.size() > 12)
            problem = "cannot read the line (expected: PIN, date and time, status, verify, separated by tabs)";
        else if (!allDigits(fields[0], kMaxPinDigits))
            problem = "the PIN is not 1 to " + std::to_string(kMaxPinDigits) + " digits";
        else if (!readStamp(fields[1], at))
            problem = "the date and time is not a real \"YYYY-MM-DD HH:MM:SS\"";
        else if (at < earliest)
            problem = "the date is before 2000 (is the terminal's clock set?)";
        else if (at > latest)
            problem = "the date and time is ahead of the service's clock (is the terminal's clock set?)";
        else if ((fields.size() > 2 && !fields[2].empty() && !smallCode(fields[2])) ||
                 (fields.size() > 3 && !fields[3].empty() && !smallCode(fields[3])))
            problem = "the status or verify code is not a number from 0 to 255";
        else
            for (size_t i = 4; i < fields.size() && problem.empty(); ++i)
                if (!shortWord(fields[i]))
                    problem = "field " + std::to_string(i + 1) + " is not a short code of letters and digits";
        if (!problem.empty()) {
            out.problems.push_back({lineNo, problem});
            continue;
        }
        // The time is stored as formatDateTime writes the parsed value, not as the raw field.
        out.punches.push_back({lineNo, std::string(fields[0]), attendance::formatDateTime(at)});
    }
    return out;
}

// An empty stamp is sent as "None" instead of a blank value.
std::string terminalOptions(const std::string& serial, const std::string& attlogStamp)
{
    // OPERLOGStamp=9999 and a TransFlag naming only AttLog keep the terminal
    // from sending its operation log and pictures, which the service does not keep.
    return "GET OPTION FROM: " + serial + "\n"
           "ATTLOGStamp=" + (attlogStamp.empty() ? std::string("None") : attlogStamp) + "\n"
           "OPERLOGStamp=9999\n"
           "ATTPHOTOStamp=None\n"
           "ErrorDelay=60\n"
           "Delay=30\n"
           "TransTimes=00:00;14:05\n"
           "TransInterval=1\n"
           "TransFlag=TransData AttLog\n"
           "Realtime=1\n"
           "Encrypt=None\n";
}

// Reuses allDigits, so an empty stamp or one with a sign is refused.
bool isValidStamp(const std::string& stamp) { return allDigits(stamp, 20); }

} // namespace att::http
