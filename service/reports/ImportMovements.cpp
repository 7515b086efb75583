/*
 * Turns a text file of movements into rows of the movements table and runs the import-movements
 * command. importMovements first parses every line in memory and records the unreadable ones as
 * problems. Then, in a single write, it maps each device code to its employee, reports unknown or
 * shared codes, and inserts the rest in multi-row statements that skip rows the table already
 * holds. runImportMovements parses the command line, opens the store, the company's database and
 * the file or standard input, calls importMovements, and prints the problems and the totals.
 */
#include "service/reports/ImportMovements.h"

#include "service/attendance/Time.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <unordered_map>

namespace att::reports {

namespace {

// Strips blanks, line ends and single or double quotes from both ends, so quoted fields and CRLF
// lines read the same as plain ones; a string of nothing but these gives "".
std::string trim(const std::string& s)
{
    const char* ws = " \t\r\n\"'";
    const size_t a = s.find_first_not_of(ws);
    if (a == std::string::npos)
        return "";
    const size_t b = s.find_last_not_of(ws);
    return s.substr(a, b - a + 1);
}

// A readable line kept for the write phase; line is its 1-based number in the file, used when a
// problem is reported.
struct Parsed {
    int line;
    std::string code;
    std::string at;   // normalised "YYYY-MM-DD HH:MM:SS"
};

} // namespace

ImportResult importMovements(store::CompanyDb& db, std::istream& in, const std::string& source, int64_t now)
{
    ImportResult res;
    std::vector<Parsed> lines;
    std::string text;
    int lineNo = 0;
    // Set by the first non-blank line, whether it is readable or not; only that line can be taken
    // as a header.
    bool seenContent = false;
    while (std::getline(in, text)) {
        ++lineNo;
        if (lineNo == 1 && text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);   // byte order mark
        if (trim(text).empty())
            continue;
        // The code ends at the first comma, semicolon or tab, and the date and time end at the
        // next one; any further fields are ignored.
        const size_t sep = text.find_first_of(",;\t");
        if (sep == std::string::npos) {
            res.problems.push_back({lineNo, "cannot read the line (expected: device code, date and time)"});
            seenContent = true;
            continue;
        }
        const std::string code = trim(text.substr(0, sep));
        const size_t sep2 = text.find_first_of(",;\t", sep + 1);
        const std::string when = trim(text.substr(sep + 1, sep2 == std::string::npos ? std::string::npos : sep2 - sep - 1));
        const bool first = !seenContent;
        seenContent = true;
        // The first non-blank line counts as a header when its code starts with an ASCII letter:
        // OR-ing with 0x20 folds 'A' to 'Z' onto 'a' to 'z'. A first line whose code begins with a
        // letter is therefore never imported.
        if (first && !code.empty() && ((code[0] | 0x20) >= 'a' && (code[0] | 0x20) <= 'z'))
            continue;   // a header line
        attendance::Seconds at = 0;
        if (code.empty()) {
            res.problems.push_back({lineNo, "the device code is empty"});
            continue;
        }
        if (!attendance::parseDateTime(when, at)) {
            res.problems.push_back({lineNo, "cannot read the date and time \"" + when + "\""});
            continue;
        }
        // The time is stored in the form formatDateTime writes, whatever form parseDateTime
        // accepted from the file.
        lines.push_back({lineNo, code, attendance::formatDateTime(at)});
    }

    // The codes are read inside the same write as the inserts, so the lookup and the rows belong
    // to one transaction.
    db.write([&](store::Sql& sql) {
        std::unordered_map<std::string, int64_t> byCode;   // -1: shared by several employees
        sql.each("SELECT id, fp_code FROM employees WHERE fp_code <> ''", {}, [&](const store::Row& r) {
            // The second employee with the same code turns its entry into -1, and any later one
            // leaves it there.
            auto [it, added] = byCode.emplace(r.text(1), r.integer(0));
            if (!added)
                it->second = -1;
        });
        // Known lines go in by runs of up to 256 rows per statement (a round
        // trip per row is what made a month's import slow on a database
        // server). Run lengths are powers of two, so a connection prepares at
        // most nine statements; a row that is already there, or twice in the
        // run, is skipped by the key and counted as a duplicate.
        std::vector<const Parsed*> known;
        // ids[i] is the employee of known[i]; the two vectors are always filled together.
        std::vector<int64_t> ids;
        for (const Parsed& p : lines) {
            auto it = byCode.find(p.code);
            if (it == byCode.end()) {
                res.problems.push_back({p.line, "unknown device code " + p.code});
                continue;
            }
            if (it->second < 0) {
                res.problems.push_back({p.line, "device code " + p.code + " belongs to several employees"});
                continue;
            }
            known.push_back(&p);
            ids.push_back(it->second);
        }
        size_t done = 0;
        while (done < known.size()) {
            size_t run = 256;
            // The run is the largest power of two, at most 256, that does not exceed what is left:
            // 600 known lines go in as runs of 256, 256, 64, 16 and 8.
            while (run > known.size() - done)
                run /= 2;
            std::string q = "INSERT INTO movements(emp_id, fp_code, at, source, created_at) VALUES";
            store::Values params;
            params.reserve(run * 5);
            for (size_t i = 0; i < run; ++i) {
                // Each row adds five placeholders and five parameters, in the column order of the
                // statement.
                q += i ? ",(?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?)";
                const Parsed& p = *known[done + i];
                params.emplace_back(ids[done + i]);
                params.emplace_back(p.code);
                params.emplace_back(p.at);
                params.emplace_back(source);
                params.emplace_back(now);
            }
            // The statement text depends only on the run length. changed is the number of rows
            // actually inserted, and every row the conflict clause skipped counts as a duplicate.
            const int64_t changed = sql.exec(q + " ON CONFLICT DO NOTHING", params);
            res.imported += static_cast<int>(changed);
            res.duplicates += static_cast<int>(run) - static_cast<int>(changed);
            done += run;
        }
    });
    // Parse problems and code problems are gathered in two separate passes; the stable sort puts
    // them back in line order.
    std::stable_sort(res.problems.begin(), res.problems.end(),
                     [](const ImportProblem& a, const ImportProblem& b) { return a.line < b.line; });
    return res;
}

} // namespace att::reports

int runImportMovements(int argc, char** argv)
{
    using namespace att;
    std::string domain, file, dataDir = store::defaultDataDir(), storeUrl;
    // Returns 2, so return usage() gives the exit code for a bad command line.
    auto usage = [] {
        std::cerr << "Usage: attendance-service import-movements --company DOMAIN FILE [--data DIR | --store URL]\n"
                     "FILE: one movement a line, \"device code,YYYY-MM-DD HH:MM:SS\" (\"-\" reads standard input)\n";
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // --company and --data take the next argument. --store is taken only when a postgresql URL
        // follows it.
        if ((a == "--company" || a == "--data") && i + 1 < argc) {
            (a == "--company" ? domain : dataDir) = argv[++i];
        } else if (a == "--store" && i + 1 < argc && store::isPostgresUrl(argv[i + 1])) {
            storeUrl = argv[++i];
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            std::cerr << "import-movements: unknown option " << a << "\n";
            return usage();
        } else if (file.empty()) {
            file = a;
        } else {
            return usage();
        }
    }
    if (domain.empty() || file.empty())
        return usage();

    try {
        auto st = storeUrl.empty() ? store::openSqliteStore(dataDir) : store::openPostgresStore(storeUrl);
        auto company = st->findCompany(domain);
        if (!company) {
            std::cerr << "import-movements: no company with the domain \"" << domain << "\" in "
                      << (storeUrl.empty() ? dataDir : std::string("the PostgreSQL store")) << "\n";
            return 2;
        }
        auto db = st->company(company->dbName);
        if (!db) {
            std::cerr << "import-movements: the database of \"" << domain << "\" cannot be opened\n";
            return 2;
        }
        std::ifstream f;
        if (file != "-") {
            // The file is opened in binary mode; the CR of CRLF lines is removed later by trim.
            f.open(file, std::ios::binary);
            if (!f) {
                std::cerr << "import-movements: cannot read " << file << "\n";
                return 2;
            }
        }
        const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        const reports::ImportResult r =
            reports::importMovements(*db, file == "-" ? std::cin : f, "import", now);
        for (const auto& p : r.problems)
            std::cerr << "line " << p.line << ": " << p.message << "\n";
        std::cout << "imported " << r.imported << " movements, skipped " << r.duplicates << " duplicates, "
                  << r.problems.size() << " lines not imported\n";
        // Exit 1 means some lines were not imported; duplicates alone still give 0.
        return r.problems.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "import-movements: nothing imported: " << e.what() << "\n";
        return 2;
    }
}
