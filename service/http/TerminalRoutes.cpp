// Attendance terminals: the push protocol below /iclock/ (announce, punches,
// polling) and the owners' list of their company's terminals.
//
// A terminal names nothing but its serial number; one that no company
// registered is refused (403) and logged. Punches go through the same import
// as the movement files: one transaction a post, a punch already stored is
// skipped, an unknown PIN is reported. The reply counts every line read,
// stored or reported, so the terminal does not send a line it cannot change
// again and again; what was wrong is kept with the terminal (getTerminals.php)
// and written to the log.

#include "service/http/Fields.h"
#include "service/http/RecordWrites.h"
#include "service/http/TerminalPush.h"
#include "service/http/TerminalRoutes.h"
#include "service/reports/ImportMovements.h"
#include "service/reports/ReportRoutes.h"
#include "service/store/Terminals.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <mutex>
#include <sstream>

namespace att::http {

namespace {

constexpr int kOwner = 0;
// A terminal polls every half minute; its last contact is written at most this often.
constexpr int64_t kSeenEverySeconds = 60;
// Refusals written to the log in one minute; more are counted in one line.
constexpr int kRefusalLinesPerMinute = 20;
// Problems of one post named in the log and kept with the terminal.
constexpr size_t kProblemsKept = 10;

Reply plain(int status, std::string body)
{
    Reply r = Reply::text(std::move(body));
    r.status = status;
    return r;
}

std::string shownSerial(const std::string* sn)
{
    if (!sn)
        return "(none)";
    return store::isValidTerminalSerial(*sn) ? *sn : std::string("(not a serial number)");
}

// Unknown terminals are logged, but a flood of them cannot fill the log.
void logRefusal(const Request& q, const std::string& why)
{
    static std::mutex m;
    static auto window = std::chrono::steady_clock::now();
    static int lines = 0, skipped = 0;
    std::lock_guard<std::mutex> g(m);
    const auto now = std::chrono::steady_clock::now();
    if (now - window >= std::chrono::minutes(1)) {
        if (skipped > 0)
            std::cerr << "terminal: " << skipped << " more refusals in the last minute were not logged" << std::endl;
        window = now;
        lines = skipped = 0;
    }
    if (lines >= kRefusalLinesPerMinute) {
        ++skipped;
        return;
    }
    ++lines;
    std::cerr << "terminal " << shownSerial(q.queryParam("SN")) << " from " << q.remoteAddr << " refused: " << why
              << std::endl;
}

class TerminalFront {
public:
    explicit TerminalFront(ServiceContext& ctx) : ctx_(ctx), directory_(ctx.store) {}
    store::TerminalDirectory& directory() { return directory_; }
    int64_t now() const { return ctx_.now(); }

    // GET /iclock/cdata: the announcement ("options=all") or a bare ping.
    Reply announce(const Request& q)
    {
        auto t = known(q);
        if (!t)
            return refused();
        seen(*t, q);
        if (q.queryParam("options"))
            return Reply::text(terminalOptions(t->terminal.serial, t->terminal.stamp));
        return Reply::text("OK");
    }

    // POST /iclock/cdata?table=ATTLOG: one punch a line.
    Reply push(const Request& q)
    {
        auto t = known(q);
        if (!t)
            return refused();
        const std::string* table = q.queryParam("table");
        const AttLogBatch batch = readAttLog(q.body, reports::localNow() + attendance::kDay);
        if (batch.tooLarge) {
            std::cerr << "terminal " << t->terminal.serial << ": a post of more than " << kMaxAttLogLines
                      << " lines refused; nothing stored" << std::endl;
            return plain(413, "too many lines");
        }
        if (!table || *table != "ATTLOG") {
            // Told to send attendance lines only; anything else is taken and dropped,
            // so the terminal does not keep sending it.
            seen(*t, q);
            return Reply::text("OK: " + std::to_string(batch.lines));
        }
        // The readable lines go to the movement import with their line numbers.
        std::string csv;
        int line = 1;
        for (const AttLogPunch& p : batch.punches) {
            csv.append(static_cast<size_t>(p.line - line), '\n');
            line = p.line;
            csv += p.pin;
            csv += ',';
            csv += p.at;
        }
        std::istringstream in(csv);
        const int64_t now = ctx_.now();
        const reports::ImportResult res = reports::importMovements(*t->db, in, "device", now);

        std::vector<AttLogProblem> problems = batch.problems;
        for (const auto& p : res.problems)
            problems.push_back({p.line, p.message});
        std::stable_sort(problems.begin(), problems.end(),
                         [](const AttLogProblem& a, const AttLogProblem& b) { return a.line < b.line; });
        std::string report;
        for (size_t i = 0; i < problems.size() && i < kProblemsKept; ++i)
            report += (i ? "; line " : "line ") + std::to_string(problems[i].line) + ": " + problems[i].message;
        if (problems.size() > kProblemsKept)
            report += "; and " + std::to_string(problems.size() - kProblemsKept) + " more";
        const std::string* stampParam = q.queryParam("Stamp");
        const std::string stamp = stampParam && isValidStamp(*stampParam) ? *stampParam : std::string();
        t->db->write([&](store::Sql& sql) {
            store::noteTerminalPost(sql, t->terminal.serial, stamp, res.imported,
                                    static_cast<int64_t>(problems.size()), report);
            store::noteTerminalSeen(sql, t->terminal.serial, q.remoteAddr, now);
        });
        if (!problems.empty())
            std::cerr << "terminal " << t->terminal.serial << " (" << t->company.domain << "): " << res.imported
                      << " stored, " << res.duplicates << " already stored, " << problems.size()
                      << " lines not stored: " << report << std::endl;
        return Reply::text("OK: " + std::to_string(batch.lines));
    }

    // GET /iclock/getrequest: the service never queues commands for terminals.
    Reply poll(const Request& q)
    {
        auto t = known(q);
        if (!t)
            return refused();
        seen(*t, q);
        return Reply::text("OK");
    }

private:
    std::optional<store::TerminalDirectory::Found> known(const Request& q)
    {
        const std::string* sn = q.queryParam("SN");
        std::optional<store::TerminalDirectory::Found> t;
        if (sn)
            t = directory_.find(*sn);
        if (!t)
            logRefusal(q, sn && store::isValidTerminalSerial(*sn) ? "no company registered this serial number"
                                                                   : "no valid serial number");
        return t;
    }

    static Reply refused() { return plain(403, "unknown terminal"); }

    void seen(const store::TerminalDirectory::Found& t, const Request& q)
    {
        const int64_t now = ctx_.now();
        if (now - t.terminal.lastSeen < kSeenEverySeconds && t.terminal.lastAddress == q.remoteAddr)
            return;
        t.db->write([&](store::Sql& sql) { store::noteTerminalSeen(sql, t.terminal.serial, q.remoteAddr, now); });
    }

    ServiceContext& ctx_;
    store::TerminalDirectory directory_;
};

// "YYYY-MM-DD HH:MM:SS" in UTC, or "" for 0.
std::string utcText(int64_t t)
{
    if (t <= 0)
        return {};
    return attendance::formatDateTime(t);   // unix seconds count days and seconds the same way
}

Reply list(const Session& s)
{
    if (s.role != kOwner)
        return Reply::text(word::errorRights);
    const auto terminals = s.db->read([](store::Sql& sql) { return store::listTerminals(sql); });
    store::Rows rows;
    rows.reserve(terminals.size());
    for (const store::Terminal& t : terminals)
        rows.emplace_back(store::Values{t.id, t.serial, t.name, utcText(t.addedAt), utcText(t.lastSeen),
                                        t.lastAddress, t.stored, t.reported, t.lastReport});
    return jsonRows(rows);
}

Reply add(TerminalFront& front, const Request& req, const Session& s)
{
    if (s.role != kOwner)
        return Reply::text(word::errorRights);
    Fields f(req);
    f.action("add");
    const std::string serial = f.text("P01", 32, Required);
    const std::string name = f.text("P02", store::kTerminalNameChars);
    if (f.ok() && !store::isValidTerminalSerial(serial))
        f.fail(word::errorData);
    if (!f.ok())
        return Reply::text(f.error());
    // A serial names one terminal of one company.
    if (!front.directory().holders(serial).empty())
        return Reply::text(word::errorDuplicate);
    Reply r = writeRecord(s, [&](store::Sql& sql) {
        if (store::terminalBySerial(sql, serial))
            throw Refused{word::errorDuplicate};
        return std::to_string(store::insertTerminal(sql, serial, name, front.now()));
    });
    if (r.body != word::errorDuplicate)
        front.directory().remember(serial, s.company.dbName);
    return r;
}

Reply remove(TerminalFront& front, const Request& req, const Session& s)
{
    if (s.role != kOwner)
        return Reply::text(word::errorRights);
    Fields f(req);
    const int64_t id = f.id("ids");
    if (!f.ok())
        return Reply::text(f.error());
    std::string serial;
    Reply r = writeRecord(s, [&](store::Sql& sql) {
        const auto t = store::terminalById(sql, id);
        if (!t || !store::deleteTerminal(sql, id))
            throw Refused{word::errorNotFound};
        serial = t->serial;
        return word::ok;
    });
    if (!serial.empty() && r.body == word::ok)
        front.directory().forget(serial);
    return r;
}

} // namespace

void registerTerminalRoutes(Router& r)
{
    auto front = std::make_shared<TerminalFront>(r.context());
    r.get(terminalPrefix + "cdata", [front](const Request& q) { return front->announce(q); });
    r.post(terminalPrefix + "cdata", [front](const Request& q) { return front->push(q); });
    r.get(terminalPrefix + "getrequest", [front](const Request& q) { return front->poll(q); });
    // Results of commands; none are ever sent, so there is nothing to read.
    r.post(terminalPrefix + "devicecmd", [front](const Request& q) { return front->poll(q); });

    r.getAuth("getTerminals.php", [](const Request&, const Session& s) { return list(s); });
    r.postAuth("addTerminal.php", [front](const Request& q, const Session& s) { return add(*front, q, s); });
    r.getAuth("delTerminal.php", [front](const Request& q, const Session& s) { return remove(*front, q, s); });
}

} // namespace att::http
