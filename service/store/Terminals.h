#pragma once
// Attendance terminals registered to a company: the queries of the
// `terminals` table (schema version 7) and the directory that finds the
// company of a terminal from its serial number alone.
//
// A terminal pushes its punches naming nothing but its serial number, so
// the service must find the company that registered it. Each company keeps
// its terminals in its own database; TerminalDirectory keeps an index from
// serial to company built by reading every company's table, reads it again
// when an unknown serial arrives (at most once per rescan interval), and
// confirms every hit in the company's own table, so a terminal removed
// through any instance is refused at once by every instance.

#include "service/store/Store.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace att::store {

struct Terminal {
    int64_t id = 0;
    std::string serial;
    std::string name;
    int64_t addedAt = 0;         // unix seconds
    int64_t lastSeen = 0;        // unix seconds of its last request; 0: never
    std::string lastAddress;     // the address it last came from
    std::string stamp;           // the ATTLOG stamp of its last accepted post ("" none)
    int64_t stored = 0;          // punches stored from it
    int64_t reported = 0;        // lines it sent that were not stored (unknown code, unreadable)
    std::string lastReport;      // what was wrong with its last post that had problems
};

// At most this many characters of a terminal's name.
constexpr size_t kTerminalNameChars = 50;

// A serial number as terminals print it: 1 to 32 ASCII letters, digits,
// '-' and '_'. Anything else is never looked up.
bool isValidTerminalSerial(const std::string& serial);

// The schema step that adds the terminals table (company version 7).
const std::string& terminalsSchemaStep();

std::vector<Terminal> listTerminals(Sql& sql);
std::optional<Terminal> terminalBySerial(Sql& sql, const std::string& serial);
std::optional<Terminal> terminalById(Sql& sql, int64_t id);
// The new terminal's id. The caller has checked that no company holds the serial.
int64_t insertTerminal(Sql& sql, const std::string& serial, const std::string& name, int64_t now);
// False when there was no such terminal.
bool deleteTerminal(Sql& sql, int64_t id);
bool deleteTerminalBySerial(Sql& sql, const std::string& serial);
// Its last request: when and from where.
void noteTerminalSeen(Sql& sql, const std::string& serial, const std::string& address, int64_t now);
// One accepted post: the stamp it carried (empty: keep the last one), what
// was stored and reported, and the text of its problems (empty: keep the
// last report).
void noteTerminalPost(Sql& sql, const std::string& serial, const std::string& stamp, int64_t stored,
                      int64_t reported, const std::string& report);

class TerminalDirectory {
public:
    explicit TerminalDirectory(Store& store,
                               std::chrono::milliseconds rescanInterval = std::chrono::milliseconds(1000));

    struct Found {
        Company company;
        std::shared_ptr<CompanyDb> db;
        Terminal terminal;
    };
    // The verified company that registered serial, with the terminal's row;
    // nullopt when none did, when two companies did (logged), or when the
    // serial is not valid.
    std::optional<Found> find(const std::string& serial);

    // Every company (database name) whose table holds serial, read now.
    std::vector<std::string> holders(const std::string& serial);

    // Keeps the directory in step with a change made through this process.
    void remember(const std::string& serial, const std::string& dbName);
    void forget(const std::string& serial);

private:
    // Every company's terminals: serial -> db name, "" for a serial several hold.
    std::map<std::string, std::string> scan();

    Store& store_;
    std::chrono::milliseconds interval_;
    std::mutex m_;
    std::map<std::string, std::string> bySerial_;   // serial -> db name; "" when several companies hold it
    std::chrono::steady_clock::time_point lastScan_{};
    bool scanned_ = false;
};

} // namespace att::store
