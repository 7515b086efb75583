#pragma once
// Backup and restore of the embedded (SQLite) store.
//
// A backup is one tar archive (compressed when FILE ends in .gz/.tgz, .xz,
// .zst or .bz2) holding
//   backup.json            what it holds: format, time, schema versions, companies
//   catalog.db             the catalog of companies
//   companies/<db>.db      each company's database the catalog names
// Each database is copied with SQLite's online backup API in one step, which
// reads one consistent snapshot while the service goes on writing (WAL).
// The archive appears under FILE only once it is complete.
//
// Restore reads such an archive into a data folder. It takes the folder's
// lock exclusively, so it refuses while a service (or any command) uses the
// folder; it refuses a folder that already holds a catalog unless forced, and
// then moves the current databases aside into <data>/replaced-<UTC time>/.
// Every database is checked (integrity, schema not newer than this program)
// before anything in the folder changes.

#include <string>

namespace att::ops {

struct BackupSummary {
    int companies = 0;
    long long bytes = 0;       // size of the archive
    std::string note;          // companies left out, etc.
};

// Throws std::runtime_error with a message for the operator.
BackupSummary backupSqlite(const std::string& dataDir, const std::string& file);
// movedAside receives the folder the old databases went to ("" when none).
int restoreSqlite(const std::string& file, const std::string& dataDir, bool force, std::string& movedAside);

// The commands: argv[0] is "backup" / "restore". Exit codes: 0 done,
// 1 failed, 2 bad command line.
int runBackupCommand(int argc, char** argv);
int runRestoreCommand(int argc, char** argv);

} // namespace att::ops
