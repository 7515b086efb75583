// Online backup of the SQLite store into a tar archive, and its restore.

#include "service/ops/Backup.h"

#include "service/store/DataFolderLock.h"
#include "service/store/Schema.h"
#include "service/store/Store.h"

#include <archive.h>
#include <archive_entry.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace att::ops {

namespace {

using Error = std::runtime_error;

// Written as "format" in backup.json and compared on restore; an archive whose manifest carries
// any other value is refused as not a backup of this service.
const char* const kFormat = "attendance-service-backup";
// Restore refuses a manifest whose "version" is greater than this; a manifest without a version
// reads as 0 and is accepted.
constexpr int kFormatVersion = 1;

// Reads errno when called, so it must come straight after the failing system call, before anything
// else can change errno.
std::string sysError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

bool exists(const std::string& p)
{
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0;
}

bool isDir(const std::string& p)
{
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Company database names come from the catalog; only plain names make paths.
bool plainName(const std::string& s)
{
    // At most 64 characters of ASCII letters, digits and underscore, so a name can hold no '/' or
    // '.' and cannot leave the companies folder or form "..".
    if (s.empty() || s.size() > 64)
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

std::string folderOf(const std::string& file)
{
    // "/tmp/x.tar" gives "/tmp", "x.tar" gives "." and "/x.tar" gives "/", so the staging folder
    // and the part file always land on the same folder as FILE.
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : file.substr(0, slash);
}

std::string utcStamp(const char* fmt)
{
    // The 40 bytes fit both stamp formats used here with room to spare.
    char b[40];
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills a local tm, so the stamp is in UTC as its trailing Z says.
    gmtime_r(&t, &tm);
    std::strftime(b, sizeof b, fmt, &tm);
    return b;
}

void removeTree(const std::string& dir)
{
    // Best effort: errors from unlink and rmdir are ignored, and a folder that cannot be opened is
    // only tried with rmdir.
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n == "." || n == "..")
                continue;
            const std::string p = dir + "/" + n;
            // Subfolders are emptied depth-first, because rmdir only removes an empty folder.
            if (isDir(p))
                removeTree(p);
            else
                ::unlink(p.c_str());
        }
        ::closedir(d);
    }
    ::rmdir(dir.c_str());
}

// A staging folder removed on every way out unless released.
class Staging {
public:
    // mkdtemp replaces the six X's with a unique suffix and creates the folder mode 0700, so two
    // runs never share a staging folder.
    explicit Staging(const std::string& parent, const char* prefix)
    {
        std::string tmpl = parent + "/" + prefix + "XXXXXX";
        std::vector<char> b(tmpl.begin(), tmpl.end());
        b.push_back('\0');
        if (!::mkdtemp(b.data()))
            throw Error(sysError("cannot create a working folder in", parent));
        path_ = b.data();
    }
    // Runs on normal return as well as on a throw; whatever was renamed out of the folder
    // beforehand is no longer inside it and survives.
    ~Staging() { removeTree(path_); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Owns one SQLite connection, closed in the destructor; copying is deleted so the handle is closed
// exactly once.
class Db {
public:
    Db(const std::string& path, int flags)
    {
        // On failure db_ may still hold a handle carrying the error message; it is null only when
        // SQLite could not allocate one, hence "out of memory".
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw Error("cannot open " + path + ": " + msg);
        }
        // Waits up to 10 s for a lock held by the running service instead of failing at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db_, 10000);
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    sqlite3* get() const { return db_; }

    void exec(const std::string& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            // sqlite3_exec's own message is preferred; it is freed with sqlite3_free, as SQLite
            // allocated it.
            const std::string msg = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw Error(msg);
        }
    }
    // The first column of every row, as text.
    std::vector<std::string> column(const std::string& sql)
    {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw Error(sqlite3_errmsg(db_));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            // A NULL value comes back as an empty string, so the vector always has one element per
            // row.
            out.emplace_back(p ? p : "");
        }
        sqlite3_finalize(st);
        // Any ending other than SQLITE_DONE (an error partway) throws after the statement is
        // finalized, discarding the rows read so far.
        if (rc != SQLITE_DONE)
            throw Error(sqlite3_errmsg(db_));
        return out;
    }
    int userVersion()
    {
        const auto v = column("PRAGMA user_version");
        // An empty result reads as 0, the same value SQLite reports for a new database.
        return v.empty() ? 0 : std::atoi(v.front().c_str());
    }
    // quick_check answers "ok" for a sound file.
    void check(const std::string& name)
    {
        std::vector<std::string> r;
        try {
            r = column("PRAGMA quick_check");
        } catch (const std::exception& e) {
            throw Error(name + " is damaged: " + e.what());
        }
        // Anything other than the single row "ok" is a list of problems; only the first is
        // reported.
        if (r.size() != 1 || r.front() != "ok")
            throw Error(name + " is damaged: " + (r.empty() ? std::string("no answer") : r.front()));
    }

private:
    sqlite3* db_ = nullptr;
};

// One consistent copy of src in dst (a new file): the whole database in one
// backup step, so the copy is a single snapshot even while writers go on.
// The copy is a self-contained file (rollback journal, no -wal beside it).
void copyDatabase(const std::string& src, const std::string& dst)
{
    // Opened read-only, so the copy can never change the live file.
    Db from(src, SQLITE_OPEN_READONLY);
    Db to(dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Copies the "main" database of the source connection into the "main" database of the new
    // destination file.
    sqlite3_backup* b = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!b)
        throw Error("cannot copy " + src + ": " + sqlite3_errmsg(to.get()));
    int rc;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // -1 asks for all pages in one step, so the snapshot is taken under one read lock; while the
    // source is busy or locked the step is retried every 50 ms for up to 30 s, and after that rc
    // is still busy and the copy fails below.
    while ((rc = sqlite3_backup_step(b, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        if (std::chrono::steady_clock::now() > giveUp)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Finished before rc is judged, so the backup object is released on failure too.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw Error("cannot copy " + src + ": " + sqlite3_errstr(rc));
    // Leaves the copy in rollback-journal mode, so the single file is the whole database and
    // nothing needs to travel with it.
    to.exec("PRAGMA journal_mode=DELETE");
    // The copy is checked and the message names the source, so a damaged live database is reported
    // by its real path.
    to.check(src);
}

void addFile(archive* a, const std::string& name, const std::string& path)
{
    // The entry's size comes from stat; the staging file is not written again after this point, so
    // the data written below matches the header.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0)
        throw Error(sysError("cannot read", path));
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    // Every entry is 0600, whatever mode the staging file had.
    archive_entry_set_perm(e, 0600);
    archive_entry_set_size(e, st.st_size);
    archive_entry_set_mtime(e, st.st_mtime, 0);
    // libarchive needs the header before the entry's data; the entry is freed on both paths
    // because the archive keeps no reference to it.
    if (archive_write_header(a, e) != ARCHIVE_OK) {
        archive_entry_free(e);
        throw Error(std::string("cannot write the archive: ") + archive_error_string(a));
    }
    archive_entry_free(e);
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw Error(sysError("cannot read", path));
    // The file is streamed in 64 KiB chunks, so a large database is never held in memory.
    char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (archive_write_data(a, buf, n) < 0) {
            std::fclose(f);
            throw Error(std::string("cannot write the archive: ") + archive_error_string(a));
        }
    }
    std::fclose(f);
}

void writeText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed fclose counts too, as it can be the point where buffered data fails to reach the
    // file.
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0)
        throw Error(sysError("cannot write", path));
}

bool endsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

void fsyncPath(const std::string& path)
{
    // Syncing a folder makes a rename inside it durable; a folder that cannot be opened is skipped
    // silently.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Folder of the data folder's files when they must be given to its owner
// (restore run as root for a service that runs as its own user).
void giveToOwnerOf(const std::string& folder, const std::string& path)
{
    // Only root can give files away; any other user already owns what it creates.
    if (::geteuid() != 0)
        return;
    struct stat st{};
    // A folder owned by root needs nothing; otherwise each restored file gets the folder's uid and
    // gid so the service can open it.
    if (::stat(folder.c_str(), &st) == 0 && st.st_uid != 0)
        if (::chown(path.c_str(), st.st_uid, st.st_gid) != 0)
            throw Error(sysError("cannot give to the folder's owner", path));
}

} // namespace

BackupSummary backupSqlite(const std::string& dataDir, const std::string& file)
{
    // companies and bytes start at 0 and note empty; note collects the companies left out.
    BackupSummary sum;
    const std::string catalog = dataDir + "/catalog.db";
    if (!exists(catalog))
        throw Error("no catalog.db in " + dataDir + " (is it the service's data folder?)");
    // Shared, like the service: a restore cannot replace the files meanwhile.
    auto lock = store::DataFolderLock::tryTake(dataDir, store::DataFolderLock::Mode::Shared);
    // tryTake returns nothing when another holder keeps the lock exclusively, which is what
    // restore takes.
    if (!lock)
        throw Error(dataDir + " is being restored");

    // Staging beside FILE keeps the copies on FILE's filesystem.
    const std::string outDir = folderOf(file);
    Staging stage(outDir, ".att-backup-");
    const std::string sdir = stage.path();
    if (::mkdir((sdir + "/companies").c_str(), 0700) != 0)
        throw Error(sysError("cannot create", sdir + "/companies"));

    // The catalog first: a company created afterwards is simply not in this
    // backup; one removed meanwhile (an unfinished registration) leaves it.
    copyDatabase(catalog, sdir + "/catalog.db");
    // One {"db", "schema"} object per company that made it into the archive.
    nlohmann::json companies = nlohmann::json::array();
    std::vector<std::string> names;
    {
        // The copy is opened, not the live catalog: the company list matches the snapshot, and
        // rows can be deleted without touching the service's data.
        Db cat(sdir + "/catalog.db", SQLITE_OPEN_READWRITE);
        for (const auto& name : cat.column("SELECT db_name FROM companies ORDER BY id")) {
            const std::string src = dataDir + "/companies/" + name + ".db";
            // A company whose name is not plain or whose file is missing is dropped from the
            // copied catalog, because restore refuses a catalog naming a company database the
            // archive lacks.
            if (!plainName(name) || !exists(src)) {
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(cat.get(), "DELETE FROM companies WHERE db_name = ?", -1, &st, nullptr);
                sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                const int rc = sqlite3_step(st);
                sqlite3_finalize(st);
                if (rc != SQLITE_DONE)
                    throw Error(sqlite3_errmsg(cat.get()));
                sum.note += "left out \"" + name + "\" (no database file); ";
                continue;
            }
            // Each company is its own snapshot, taken after the catalog's, so different databases
            // can reflect slightly different moments.
            copyDatabase(src, sdir + "/companies/" + name + ".db");
            names.push_back(name);
        }
        // Each copy is reopened read-only to record its user_version, which restore compares
        // against what this program supports.
        for (const auto& name : names) {
            Db c(sdir + "/companies/" + name + ".db", SQLITE_OPEN_READONLY);
            companies.push_back({{"db", name}, {"schema", c.userVersion()}});
        }
        // Written while cat is open so the catalog's own user_version goes in; the block's end
        // closes the catalog copy before it is archived.
        const nlohmann::json manifest = {
            {"format", kFormat},
            {"version", kFormatVersion},
            {"created", utcStamp("%Y-%m-%dT%H:%M:%SZ")},
            {"catalog_schema", cat.userVersion()},
            {"companies", companies},
        };
        writeText(sdir + "/backup.json", manifest.dump(2) + "\n");
    }
    // Counts only the companies actually copied, not every catalog row.
    sum.companies = static_cast<int>(names.size());

    // The archive is written beside FILE and renamed over it when complete.
    std::string partName = file + ".partXXXXXX";
    std::vector<char> pb(partName.begin(), partName.end());
    pb.push_back('\0');
    // mkstemp creates a unique part file beside FILE; the rename at the end needs both names on
    // one filesystem to replace FILE in one step.
    const int fd = ::mkstemp(pb.data());
    if (fd < 0)
        throw Error(sysError("cannot create", file));
    ::fchmod(fd, 0600);
    const std::string part = pb.data();
    archive* a = archive_write_new();
    try {
        // Plain tar (pax) unless the suffix picks gzip, xz, zstd or bzip2; e.g. "b.tar.zst" is
        // zstd-compressed, and "b.tar" is not compressed.
        archive_write_set_format_pax_restricted(a);
        if (endsWith(file, ".gz") || endsWith(file, ".tgz"))
            archive_write_add_filter_gzip(a);
        else if (endsWith(file, ".xz"))
            archive_write_add_filter_xz(a);
        else if (endsWith(file, ".zst"))
            archive_write_add_filter_zstd(a);
        else if (endsWith(file, ".bz2"))
            archive_write_add_filter_bzip2(a);
        // libarchive writes through the part file's descriptor; closing the archive does not close
        // fd, which is closed below.
        if (archive_write_open_fd(a, fd) != ARCHIVE_OK)
            throw Error(std::string("cannot write the archive: ") + archive_error_string(a));
        // backup.json goes first, then the catalog, then the companies in catalog id order.
        addFile(a, "backup.json", sdir + "/backup.json");
        addFile(a, "catalog.db", sdir + "/catalog.db");
        for (const auto& name : names)
            addFile(a, "companies/" + name + ".db", sdir + "/companies/" + name + ".db");
        // Closing flushes the compressor and the tar end blocks; a failure here still means an
        // incomplete archive.
        if (archive_write_close(a) != ARCHIVE_OK)
            throw Error(std::string("cannot write the archive: ") + archive_error_string(a));
        archive_write_free(a);
        // Cleared so the catch block does not free the archive a second time.
        a = nullptr;
        // Data reaches the disk before the rename, so FILE never names an archive with missing
        // data.
        if (::fsync(fd) != 0)
            throw Error(sysError("cannot write", part));
        struct stat st{};
        ::fstat(fd, &st);
        sum.bytes = st.st_size;
        ::close(fd);
        if (::rename(part.c_str(), file.c_str()) != 0)
            throw Error(sysError("cannot rename the archive to", file));
        // Syncs the folder so the rename itself survives a crash.
        fsyncPath(outDir);
    } catch (...) {
        // On any failure the part file is deleted, so FILE is either the old file or the complete
        // new archive.
        if (a)
            archive_write_free(a);
        ::close(fd);
        ::unlink(part.c_str());
        throw;
    }
    return sum;
}

int restoreSqlite(const std::string& file, const std::string& dataDir, bool force, std::string& movedAside)
{
    // Cleared first, so on every return or throw it is "" unless a folder was really moved aside.
    movedAside.clear();
    if (!exists(file))
        throw Error("no such file: " + file);
    // A missing data folder is created (0700) so there is something to lock.
    if (!isDir(dataDir) && ::mkdir(dataDir.c_str(), 0700) != 0)
        throw Error(sysError("cannot create", dataDir));
    // Exclusive: the service and backups take the lock shared, so this fails while either holds
    // the folder.
    auto lock = store::DataFolderLock::tryTake(dataDir, store::DataFolderLock::Mode::Exclusive);
    if (!lock)
        throw Error(dataDir + " is in use (a running service or command holds it); stop the service first");
    // Checked under the lock, so the answer cannot change before the swap.
    const bool hasData = exists(dataDir + "/catalog.db");
    if (hasData && !force)
        throw Error(dataDir + " already holds a catalog; add --force to replace it "
                              "(its databases are then moved into " + dataDir + "/replaced-<time>/)");

    // Everything is read and checked in a folder beside the data before any
    // file of the data folder changes.
    Staging stage(dataDir, ".restore-");
    const std::string sdir = stage.path();
    if (::mkdir((sdir + "/companies").c_str(), 0700) != 0)
        throw Error(sysError("cannot create", sdir + "/companies"));

    // Every name extracted; later used to require the catalog, find each company's file and reject
    // extras.
    std::set<std::string> seen;
    std::string manifestText;
    archive* a = archive_read_new();
    // Any compression libarchive can detect is accepted, whatever the file's suffix.
    archive_read_support_filter_all(a);
    archive_read_support_format_tar(a);
    try {
        if (archive_read_open_filename(a, file.c_str(), 1 << 16) != ARCHIVE_OK)
            throw Error(file + " is not a backup archive: " + archive_error_string(a));
        archive_entry* e = nullptr;
        int rc;
        while ((rc = archive_read_next_header(a, &e)) == ARCHIVE_OK) {
            const std::string name = archive_entry_pathname(e) ? archive_entry_pathname(e) : "";
            // Only the names a backup writes, as regular files: nothing in the
            // archive can choose a path or a link.
            bool known = name == "backup.json" || name == "catalog.db";
            // "companies/" is 10 characters and ".db" 3, so for "companies/acme.db" (17) the name
            // is substr(10, 4) = "acme".
            if (!known && name.rfind("companies/", 0) == 0 && endsWith(name, ".db"))
                known = plainName(name.substr(10, name.size() - 13));
            // Folders, links and every other file type are refused, along with any unlisted name.
            if (!known || archive_entry_filetype(e) != AE_IFREG)
                throw Error(file + " holds an unexpected entry: " + name.substr(0, 100));
            // A name seen twice is refused rather than letting the second copy win.
            if (!seen.insert(name).second)
                throw Error(file + " holds " + name + " twice");
            const std::string out = sdir + "/" + name;
            // O_EXCL refuses to write over anything already in the staging folder.
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
                throw Error(sysError("cannot create", out));
            const int drc = archive_read_data_into_fd(a, fd);
            // Synced before judging the copy, so the file is on disk before it can be moved into
            // the data folder.
            const bool synced = ::fsync(fd) == 0;
            ::close(fd);
            if (drc != ARCHIVE_OK || !synced)
                throw Error("cannot read " + name + " from " + file + ": " +
                            (drc != ARCHIVE_OK ? archive_error_string(a) : std::strerror(errno)));
        }
        // The loop stops at end of archive or at an error; only the end is accepted.
        if (rc != ARCHIVE_EOF)
            throw Error(file + " is damaged: " + archive_error_string(a));
        // Freed and cleared on success so the catch does not free it twice.
        archive_read_free(a);
        a = nullptr;
    } catch (...) {
        if (a)
            archive_read_free(a);
        throw;
    }

    // What the archive says it is, then what its databases are.
    nlohmann::json manifest;
    try {
        FILE* f = std::fopen((sdir + "/backup.json").c_str(), "rb");
        if (!f)
            throw Error("no backup.json");
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            manifestText.append(buf, n);
        std::fclose(f);
        // Any failure opening, reading or parsing becomes the single "no readable backup.json"
        // error.
        manifest = nlohmann::json::parse(manifestText);
    } catch (const std::exception&) {
        throw Error(file + " is not a backup of this service (no readable backup.json)");
    }
    // value() yields the given default when the key is missing, so a manifest without "format"
    // fails this test.
    if (!manifest.is_object() || manifest.value("format", "") != kFormat)
        throw Error(file + " is not a backup of this service");
    if (manifest.value("version", 0) > kFormatVersion)
        throw Error(file + " was written by a newer service");
    if (!seen.count("catalog.db"))
        throw Error(file + " holds no catalog.db");

    std::vector<std::string> names;
    {
        Db cat(sdir + "/catalog.db", SQLITE_OPEN_READONLY);
        cat.check("catalog.db");
        // The catalog's user_version is compared with the number of catalog migrations this
        // program has, so a catalog migrated further is refused.
        if (cat.userVersion() > static_cast<int>(store::catalogMigrations().size()))
            throw Error("the catalog in " + file + " is newer than this service");
        // The names are read from the restored catalog, not from backup.json.
        names = cat.column("SELECT db_name FROM companies ORDER BY id");
    }
    std::set<std::string> named;
    for (const auto& name : names) {
        const std::string entry = "companies/" + name + ".db";
        // Every company the catalog names must have come with its own file, else the restored
        // service would lack that database.
        if (!plainName(name) || !seen.count(entry))
            throw Error(file + " lacks the database of company \"" + name.substr(0, 64) + "\"");
        named.insert(entry);
        Db c(sdir + "/" + entry, SQLITE_OPEN_READONLY);
        c.check(entry);
        // Each company database is checked for damage and refused if its schema is newer than this
        // program's.
        if (c.userVersion() > store::companySchemaVersion())
            throw Error(entry + " in " + file + " is newer than this service");
    }
    // The reverse check: a company file the catalog does not name is refused rather than left
    // unused.
    for (const auto& entry : seen)
        if (entry.rfind("companies/", 0) == 0 && !named.count(entry))
            throw Error(file + " holds " + entry + ", which its catalog does not name");

    // The current databases go aside (never deleted), then the new ones move in.
    const std::string companiesDir = dataDir + "/companies";
    // A companies folder without a catalog is also moved, so the rename of the new folder below
    // finds its place free.
    if (hasData || isDir(companiesDir)) {
        // The stamp has one-second resolution; if the folder already exists mkdir fails and
        // nothing has been moved yet.
        const std::string aside = dataDir + "/replaced-" + utcStamp("%Y%m%dT%H%M%SZ");
        if (::mkdir(aside.c_str(), 0700) != 0)
            throw Error(sysError("cannot create", aside));
        // The WAL, shared-memory and journal files move with the catalog, so none of them is left
        // beside the new catalog.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            const std::string from = dataDir + "/catalog.db" + suffix;
            if (exists(from) && ::rename(from.c_str(), (aside + "/catalog.db" + suffix).c_str()) != 0)
                throw Error(sysError("cannot move aside", from));
        }
        if (isDir(companiesDir) && ::rename(companiesDir.c_str(), (aside + "/companies").c_str()) != 0)
            throw Error(sysError("cannot move aside", companiesDir));
        movedAside = aside;
    }
    // Ownership is set while the files are still in staging, before they become visible in the
    // data folder.
    for (const auto& entry : named)
        giveToOwnerOf(dataDir, sdir + "/" + entry);
    giveToOwnerOf(dataDir, sdir + "/companies");
    giveToOwnerOf(dataDir, sdir + "/catalog.db");
    // The companies folder moves in before the catalog, so a catalog in place always has its
    // companies beside it.
    if (::rename((sdir + "/companies").c_str(), companiesDir.c_str()) != 0)
        throw Error(sysError("cannot move into place", companiesDir));
    if (::rename((sdir + "/catalog.db").c_str(), (dataDir + "/catalog.db").c_str()) != 0)
        throw Error(sysError("cannot move into place", dataDir + "/catalog.db"));
    // Makes the renames durable; the Staging destructor then removes what is left (backup.json and
    // the empty folder).
    fsyncPath(dataDir);
    // The number of company databases restored, the catalog not counted.
    return static_cast<int>(names.size());
}

namespace {

struct CommandLine {
    std::string file, dataDir;
    bool force = false;
};

// Parses "--to/--from FILE [--data DIR] [--force]"; false after a message.
bool parse(int argc, char** argv, const char* fileOption, bool allowForce, CommandLine& cl)
{
    // Starts from the default folder; a later --data replaces it.
    cl.dataDir = store::defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue = a == fileOption || a == "--data";
        // An option that needs a value but ends the line is reported instead of reading past argv.
        if (takesValue && i + 1 >= argc) {
            std::cerr << argv[0] << ": " << a << " needs a value" << std::endl;
            return false;
        }
        if (a == fileOption)
            cl.file = argv[++i];
        else if (a == "--data")
            cl.dataDir = argv[++i];
        else if (allowForce && a == "--force")
            cl.force = true;
        else {
            std::cerr << argv[0] << ": unknown option " << a << std::endl;
            return false;
        }
    }
    // The file option is required; --data is not.
    if (cl.file.empty()) {
        std::cerr << argv[0] << ": " << fileOption << " FILE is required" << std::endl;
        return false;
    }
    return true;
}

} // namespace

int runBackupCommand(int argc, char** argv)
{
    CommandLine cl;
    // 2 for a bad command line, after parse has already printed the specific problem.
    if (!parse(argc, argv, "--to", false, cl)) {
        std::cerr << "usage: attendance-service backup --to FILE [--data DIR]" << std::endl;
        return 2;
    }
    try {
        const BackupSummary s = backupSqlite(cl.dataDir, cl.file);
        std::cout << "backup: the catalog and " << s.companies << " company database(s) of " << cl.dataDir
                  << " written to " << cl.file << " (" << s.bytes << " bytes)" << std::endl;
        // Left-out companies are not a failure: the exit code stays 0, and the note goes to
        // stderr.
        if (!s.note.empty())
            std::cerr << "backup: " << s.note << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "backup: " << e.what() << std::endl;
        return 1;
    }
}

int runRestoreCommand(int argc, char** argv)
{
    CommandLine cl;
    if (!parse(argc, argv, "--from", true, cl)) {
        std::cerr << "usage: attendance-service restore --from FILE [--data DIR] [--force]" << std::endl;
        return 2;
    }
    try {
        std::string aside;
        const int n = restoreSqlite(cl.file, cl.dataDir, cl.force, aside);
        // The aside folder is printed first so the operator learns where the old databases are
        // kept.
        if (!aside.empty())
            std::cout << "restore: the previous databases were moved to " << aside << std::endl;
        std::cout << "restore: the catalog and " << n << " company database(s) from " << cl.file
                  << " are now in " << cl.dataDir << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "restore: " << e.what() << std::endl;
        return 1;
    }
}

} // namespace att::ops
