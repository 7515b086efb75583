#pragma once
// Attendance movements from the devices' export files.
//
//   attendance-service import-movements --company DOMAIN FILE [--data DIR]
//
// FILE holds one movement a line: the device code (the employee's
// fingerprint code) and the local date and time, "101,2026-03-01 07:58:12".
// See docs/attendance-rules.md, section 12, for what is accepted.

#include "service/store/Store.h"

#include <istream>
#include <string>
#include <vector>

namespace att::reports {

struct ImportProblem {
    int line = 0;
    std::string message;
};

struct ImportResult {
    int imported = 0;     // new movements stored
    int duplicates = 0;   // already stored, or repeated in the file
    std::vector<ImportProblem> problems;   // lines not imported, by line number
};

// Reads every line of in and stores the movements in one transaction of db.
// source is the stored origin of the rows ("import", "device" or "manual").
// Throws store::StoreError when the storage fails (nothing is stored then).
ImportResult importMovements(store::CompanyDb& db, std::istream& in, const std::string& source, int64_t now);

} // namespace att::reports

// The command; argv[0] is "import-movements". Exit code 0 when every line
// was imported or was a duplicate, 1 when some lines were reported (the
// others are imported), 2 when nothing could be imported.
int runImportMovements(int argc, char** argv);
