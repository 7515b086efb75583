// The terminal command: registers, lists and removes attendance terminals.

#include "service/ops/TerminalCommand.h"

#include "service/attendance/Time.h"
#include "service/store/Terminals.h"

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>

namespace att::ops {

namespace {

// Prints the three forms of the command to standard error and returns 2, the exit code for a bad
// command line, so every caller can simply return usage().
int usage()
{
    std::cerr << "usage: attendance-service terminal add --company DOMAIN --serial SN [--name TEXT] [STORE]\n"
                 "       attendance-service terminal list [--company DOMAIN] [STORE]\n"
                 "       attendance-service terminal remove --serial SN [STORE]\n"
                 "STORE: --data DIR (SQLite files, the default folder when omitted) or --store postgresql://...\n";
    return 2;
}

// Formats a last-contact time given in seconds as a UTC date and time; zero or a negative value
// means the terminal has never made contact and prints "never".
std::string when(int64_t t) { return t > 0 ? attendance::formatDateTime(t) + " UTC" : std::string("never"); }

} // namespace

int runTerminalCommand(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    const std::string verb = argv[1];
    std::string domain, serial, name, storeUrl, dataDir = store::defaultDataDir();
    bool named = false;
    // Every option takes a value, so an option in the last position, or any stray word, ends with
    // usage. A repeated option keeps its last value.
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            return usage();
        if (a == "--company")
            domain = argv[++i];
        else if (a == "--serial")
            serial = argv[++i];
        else if (a == "--name")
            name = argv[++i], named = true;
        else if (a == "--data")
            dataDir = argv[++i];
        else if (a == "--store")
            storeUrl = argv[++i];
        else
            return usage();
    }
    if (verb != "add" && verb != "list" && verb != "remove")
        return usage();
    if (!storeUrl.empty() && !store::isPostgresUrl(storeUrl)) {
        std::cerr << "terminal: --store wants postgresql://..." << std::endl;
        return 2;
    }
    // add needs both a company and a serial, remove needs a serial, and --name is accepted only
    // with add; list needs neither.
    if ((verb == "add" && (domain.empty() || serial.empty())) || (verb == "remove" && serial.empty()) ||
        (named && verb != "add"))
        return usage();
    if (!serial.empty() && !store::isValidTerminalSerial(serial)) {
        std::cerr << "terminal: a serial number is 1 to 32 letters, digits, '-' or '_'" << std::endl;
        return 2;
    }
    // The check counts bytes, not characters: the bound allows four bytes for each allowed
    // character, the most one UTF-8 character takes.
    if (name.size() > store::kTerminalNameChars * 4) {
        std::cerr << "terminal: the name is too long" << std::endl;
        return 2;
    }
    // Bytes below 0x20 and DEL are refused, while bytes from 0x80 up pass, so multi-byte
    // characters are kept. Reading through unsigned char keeps those high bytes from comparing as
    // negative.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) {
            std::cerr << "terminal: the name holds a control character" << std::endl;
            return 2;
        }
    try {
        // Anything thrown while opening or using the store is caught at the end and gives exit
        // code 1.
        auto st = storeUrl.empty() ? store::openSqliteStore(dataDir) : store::openPostgresStore(storeUrl);
        const std::string where = storeUrl.empty() ? dataDir : std::string("the PostgreSQL store");
        store::TerminalDirectory directory(*st);
        std::optional<store::Company> company;
        // When --company is given, the company must exist for every verb; for list and remove it
        // also narrows the work to that company's database.
        if (!domain.empty()) {
            company = st->findCompany(domain);
            if (!company) {
                std::cerr << "terminal: no company with the domain \"" << domain << "\" in " << where << std::endl;
                return 1;
            }
        }
        if (verb == "add") {
            // holders names the company databases that already hold the serial. Any holder, this
            // company included, refuses the add, which keeps each serial in a single company.
            if (!directory.holders(serial).empty()) {
                std::cerr << "terminal: the serial number " << serial << " is already registered" << std::endl;
                return 1;
            }
            // The registration time is whole seconds since the Unix epoch, taken from the system
            // clock.
            const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch()).count();
            const int64_t id = st->company(company->dbName)->write(
                [&](store::Sql& sql) { return store::insertTerminal(sql, serial, name, now); });
            std::cout << "terminal " << serial << " registered to " << company->domain << " (id " << id << ")"
                      << std::endl;
            return 0;
        }
        if (verb == "remove") {
            int removed = 0;
            // Deletes the serial from each database that holds it, or only from the given
            // company's database. removed counts the writes that return a non-zero result; if none
            // does, the command exits with 1.
            for (const std::string& db : directory.holders(serial)) {
                if (company && company->dbName != db)
                    continue;
                if (st->company(db)->write([&](store::Sql& sql) { return store::deleteTerminalBySerial(sql, serial); }))
                    ++removed;
            }
            if (!removed) {
                std::cerr << "terminal: no terminal with the serial number " << serial << std::endl;
                return 1;
            }
            std::cout << "terminal " << serial << " removed" << std::endl;
            return 0;
        }
        // list: one line a terminal, tab-separated.
        std::cout << "company\tserial\tname\tlast contact\tfrom\tstored\tnot stored\tlast problems\n";
        // Companies are listed in the order the store returns them. A company whose database
        // cannot be opened is skipped, so the rest of the listing still prints.
        for (const store::Company& c : st->companies()) {
            if (company && company->dbName != c.dbName)
                continue;
            auto db = st->company(c.dbName);
            if (!db)
                continue;
            for (const store::Terminal& t : db->read([](store::Sql& sql) { return store::listTerminals(sql); }))
                std::cout << c.domain << '\t' << t.serial << '\t' << t.name << '\t' << when(t.lastSeen) << '\t'
                          << t.lastAddress << '\t' << t.stored << '\t' << t.reported << '\t' << t.lastReport << '\n';
        }
        // The lines end in '\n' rather than endl, so this single flush writes them all out.
        std::cout.flush();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "terminal: " << e.what() << std::endl;
        return 1;
    }
}

} // namespace att::ops
