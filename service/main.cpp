// attendance-service: the HTTP(S) service of the attendance client.
//
//   attendance-service [options]            serve api/ATT_API/
//   attendance-service import-movements ... import attendance movements
//   attendance-service backup|restore ...   copy the data folder to or from an archive
//   attendance-service terminal ...         register attendance terminals
//
// The import command lives in service/reports/ImportMovements.h as
//   int runImportMovements(int argc, char** argv);   // global namespace
// and receives the arguments from "import-movements" on (argv[0] is
// "import-movements"). The build defines ATT_HAVE_IMPORT_MOVEMENTS when that
// header exists.

#include "service/http/Api.h"
#include "service/http/DemoCompany.h"
#include "service/mail/Mail.h"
#include "service/ops/Backup.h"
#include "service/ops/TerminalCommand.h"
#include "service/store/Store.h"

#ifdef ATT_HAVE_IMPORT_MOVEMENTS
#include "service/reports/ImportMovements.h"
#endif

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Prints the command-line help; --help sends it to standard output, an unknown option to standard
// error.
void usage(std::ostream& out)
{
    out << "Usage: attendance-service [options]\n"
           "       attendance-service import-movements --company DOMAIN FILE [--data DIR | --store URL]\n"
           "       attendance-service backup --to FILE [--data DIR]\n"
           "       attendance-service restore --from FILE [--data DIR] [--force]\n"
           "       attendance-service terminal add --company DOMAIN --serial SN [--name TEXT] [--data DIR|--store URL]\n"
           "       attendance-service terminal list [--company DOMAIN] [--data DIR|--store URL]\n"
           "       attendance-service terminal remove --serial SN [--data DIR|--store URL]\n"
           "\n"
           "Serves the attendance client below http(s)://HOST:PORT/api/ATT_API/, attendance terminals\n"
           "below /iclock/ and load balancers' health checks at /health.\n"
           "\n"
           "  --listen HOST:PORT         address to listen on (default 127.0.0.1:8080; port 0 picks a free one)\n"
           "  --data DIR                 data folder (default $XDG_DATA_HOME/attendance-service,\n"
           "                             else ~/.local/share/attendance-service)\n"
           "  --store URL                keep the data in PostgreSQL (postgresql://USER@HOST:PORT/DB?sslmode=...)\n"
           "                             instead of SQLite files in the data folder; any number of instances\n"
           "                             may share one database (the password: a ~/.pgpass file or $PGPASSWORD)\n"
           "  --tls-cert FILE            serve HTTPS with this PEM certificate (needs --tls-key)\n"
           "  --tls-key FILE             private key of the certificate\n"
           "  --seed-demo                create the demo company (domain \"demo\") when missing\n"
           "  --demo-password-file FILE  password of the demo user \"admin\": the file's first line\n"
           "                             (else $ATT_DEMO_PASSWORD, else demo1234)\n"
           "  --demo-password TEXT       the same on the command line (other users can see it there)\n"
           "  --session-timeout SECONDS  idle time after which a token expires (default 28800)\n"
           "  --min-client-version V     older clients are told \"new_version\" (default 1.0.0)\n"
           "  --login-attempts N         failed logins in a row before a user is locked (default 5)\n"
           "  --login-lock SECONDS       how long the lock lasts (default 300)\n"
           "  --max-sessions N           live sessions per user; a new login ends the oldest (default 10)\n"
           "  --threads N                request threads (default 8)\n"
           "  --trusted-proxy ADDRESS    a load balancer or TLS proxy in front (IP address; may be repeated):\n"
           "                             from it, the client's address is the last X-Forwarded-For entry\n"
           "  --quiet                    no request log on standard error\n"
           "  --smtp-url URL             send e-mail codes through this SMTP server (smtp://host:587 or\n"
           "                             smtps://host:465; STARTTLS is required unless the host is loopback);\n"
           "                             without it each message is written into DIR/outbox\n"
           "  --smtp-user USER           SMTP login name\n"
           "  --smtp-password-file FILE  file holding the SMTP password (else $ATT_SMTP_PASSWORD)\n"
           "  --mail-from ADDRESS        sender of the e-mail codes (default no-reply@localhost)\n"
           "  --code-lifetime SECONDS    how long an e-mail code is valid (default 900)\n"
           "  --code-resend-wait SECONDS time before another code may be sent (default 60)\n"
           "  --help                     this text\n";
}

// Parses s as a whole base-10 number within [lo, hi]; "12x", "" and out-of-range values fail, and
// out keeps its old value on failure.
bool toInt(const char* s, long long lo, long long hi, long long& out)
{
    char* end = nullptr;
    // errno is cleared first, so only an overflow reported by this strtoll call is seen.
    errno = 0;
    const long long v = std::strtoll(s, &end, 10);
    if (errno || !end || *end || end == s || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Subcommands are recognised only as the first argument and run before any service option is
    // parsed; each receives argv shifted by one, so its argv[0] is its own name.
    if (argc > 1 && std::strcmp(argv[1], "import-movements") == 0) {
#ifdef ATT_HAVE_IMPORT_MOVEMENTS
        return runImportMovements(argc - 1, argv + 1);
#else
        // Code 2 marks command-line problems throughout main; code 1 marks failures after the
        // command line was accepted.
        std::cerr << "attendance-service: import-movements is not part of this build" << std::endl;
        return 2;
#endif
    }

    // Backup and restore of the data folder (service/ops/Backup.h says what an archive holds).
    if (argc > 1 && std::strcmp(argv[1], "backup") == 0)
        return att::ops::runBackupCommand(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "restore") == 0)
        return att::ops::runRestoreCommand(argc - 1, argv + 1);
    // Attendance terminals that push their punches (service/ops/TerminalCommand.h).
    if (argc > 1 && std::strcmp(argv[1], "terminal") == 0)
        return att::ops::runTerminalCommand(argc - 1, argv + 1);

    att::http::Config cfg;
    // The default data folder is set before the loop, so --data replaces it, and the outbox lives
    // under whichever folder wins.
    cfg.dataDir = att::store::defaultDataDir();
    std::string smtpPasswordFile;
    std::string storeUrl;   // empty: SQLite files in the data folder
    // The demo password stays out of the process list: a file or the environment.
    if (const char* env = std::getenv("ATT_DEMO_PASSWORD"); env && *env)
        cfg.demoPassword = env;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the current option and moves i past it; a missing value ends
        // the process with code 2.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "attendance-service: " << name << " needs a value" << std::endl;
                std::exit(2);
            }
            return argv[++i];
        };
        // A value that is not a whole number within [lo, hi] also ends the process with code 2.
        auto number = [&](const char* name, long long lo, long long hi) -> long long {
            long long v = 0;
            if (!toInt(value(name), lo, hi, v)) {
                std::cerr << "attendance-service: bad value for " << name << std::endl;
                std::exit(2);
            }
            return v;
        };
        // Help ends the run at once with code 0; options after it are not read.
        if (a == "--help" || a == "-h") {
            usage(std::cout);
            return 0;
        } else if (a == "--listen") {
            const std::string hp = value("--listen");
            // The last colon separates the port, so "[::1]:8080" gives host "[::1]" and port 8080;
            // an empty host such as ":8080", a missing colon or a port outside 0..65535 is
            // refused.
            const size_t colon = hp.rfind(':');
            long long port = 0;
            if (colon == std::string::npos || colon == 0 || !toInt(hp.c_str() + colon + 1, 0, 65535, port)) {
                std::cerr << "attendance-service: --listen wants HOST:PORT" << std::endl;
                return 2;
            }
            cfg.host = hp.substr(0, colon);
            // Brackets around an IPv6 host are dropped, so "[::1]" becomes "::1"; "[]" is left as
            // it is.
            if (cfg.host.size() > 2 && cfg.host.front() == '[' && cfg.host.back() == ']')
                cfg.host = cfg.host.substr(1, cfg.host.size() - 2);
            cfg.port = static_cast<int>(port);
        } else if (a == "--data") {
            cfg.dataDir = value("--data");
        } else if (a == "--store") {
            storeUrl = value("--store");
            // The scheme is checked here, so a wrong URL fails before any store is opened.
            if (!att::store::isPostgresUrl(storeUrl)) {
                std::cerr << "attendance-service: --store wants postgresql://..." << std::endl;
                return 2;
            }
        } else if (a == "--tls-cert") {
            cfg.tlsCert = value("--tls-cert");
        } else if (a == "--tls-key") {
            cfg.tlsKey = value("--tls-key");
        } else if (a == "--seed-demo") {
            cfg.seedDemo = true;
        } else if (a == "--demo-password") {
            cfg.demoPassword = value("--demo-password");
        } else if (a == "--demo-password-file") {
            const char* path = value("--demo-password-file");
            std::ifstream in(path);
            std::string line;
            // A missing or unreadable file stops startup with code 2 rather than falling back to
            // another password.
            if (!in || !std::getline(in, line)) {
                std::cerr << "attendance-service: cannot read the demo password from " << path << std::endl;
                return 2;
            }
            // One trailing '\r' is removed, so a file saved with CRLF line ends gives the same
            // password.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty()) {
                std::cerr << "attendance-service: the demo password file " << path << " is empty" << std::endl;
                return 2;
            }
            cfg.demoPassword = line;
        } else if (a == "--session-timeout") {
            // From one second up to 366 days, which is 31,622,400 seconds.
            cfg.sessionTimeout = number("--session-timeout", 1, 366LL * 24 * 3600);
        } else if (a == "--min-client-version") {
            cfg.minClientVersion = value("--min-client-version");
        } else if (a == "--login-attempts") {
            cfg.loginAttempts = static_cast<int>(number("--login-attempts", 1, 1000));
        } else if (a == "--login-lock") {
            // Zero is allowed; the most is 7 days, 604,800 seconds.
            cfg.loginLockSeconds = number("--login-lock", 0, 7LL * 24 * 3600);
        } else if (a == "--max-sessions") {
            cfg.maxSessions = static_cast<int>(number("--max-sessions", 1, 1000));
        } else if (a == "--threads") {
            cfg.threads = static_cast<int>(number("--threads", 1, 256));
        } else if (a == "--trusted-proxy") {
            // The address is kept in canonicalAddress's form; an empty result means the value was
            // not an IP address. Each use adds one more address.
            const std::string address = att::http::canonicalAddress(value("--trusted-proxy"));
            if (address.empty()) {
                std::cerr << "attendance-service: --trusted-proxy wants an IP address" << std::endl;
                return 2;
            }
            cfg.trustedProxies.push_back(address);
        } else if (a == "--quiet") {
            cfg.quiet = true;
        } else if (a == "--smtp-url") {
            cfg.smtpUrl = value("--smtp-url");
        } else if (a == "--smtp-user") {
            cfg.smtpUser = value("--smtp-user");
        } else if (a == "--smtp-password-file") {
            smtpPasswordFile = value("--smtp-password-file");
        } else if (a == "--mail-from") {
            cfg.mailFrom = value("--mail-from");
        } else if (a == "--code-lifetime") {
            // From one second up to one day, 86,400 seconds.
            cfg.codeLifetime = number("--code-lifetime", 1, 24 * 3600);
        } else if (a == "--code-resend-wait") {
            // Zero is allowed; the most is one hour.
            cfg.codeResendWait = number("--code-resend-wait", 0, 3600);
        } else {
            // Anything else, positional arguments included, stops with the help on standard error
            // and code 2.
            std::cerr << "attendance-service: unknown option " << a << "\n\n";
            usage(std::cerr);
            return 2;
        }
    }

    // The SMTP password never travels on the command line, where every user of the machine could read it.
    if (!smtpPasswordFile.empty()) {
        // The file's first line is the password, with any trailing CR and LF removed; a file
        // without even one line is an error.
        std::ifstream in(smtpPasswordFile);
        if (!in || !std::getline(in, cfg.smtpPassword)) {
            std::cerr << "attendance-service: cannot read the SMTP password from " << smtpPasswordFile << std::endl;
            return 2;
        }
        while (!cfg.smtpPassword.empty() && (cfg.smtpPassword.back() == '\r' || cfg.smtpPassword.back() == '\n'))
            cfg.smtpPassword.pop_back();
    } else if (const char* env = std::getenv("ATT_SMTP_PASSWORD")) {
        // Used only when no password file was given; a variable that is set but empty gives an
        // empty password.
        cfg.smtpPassword = env;
    }
    // Checked after the loop because mailFrom starts from a default that --mail-from may replace;
    // the default no-reply@localhost passes.
    if (!att::mail::isPlainAddress(cfg.mailFrom)) {
        std::cerr << "attendance-service: --mail-from wants a plain address" << std::endl;
        return 2;
    }
    // rfind from position 0 can only match at the start, so this is a prefix test for the two
    // schemes.
    if (!cfg.smtpUrl.empty() && cfg.smtpUrl.rfind("smtp://", 0) != 0 && cfg.smtpUrl.rfind("smtps://", 0) != 0) {
        std::cerr << "attendance-service: --smtp-url wants smtp:// or smtps://" << std::endl;
        return 2;
    }

    // The store is owned here and lives until main returns, after runServer has finished.
    std::unique_ptr<att::store::Store> store;
    try {
        // Without --store the data are SQLite files in the data folder; with it they go to
        // PostgreSQL, while the data folder still holds files such as the outbox.
        store = storeUrl.empty() ? att::store::openSqliteStore(cfg.dataDir) : att::store::openPostgresStore(storeUrl);
    } catch (const std::exception& e) {
        if (storeUrl.empty())
            std::cerr << "attendance-service: cannot open the data folder " << cfg.dataDir << ": " << e.what()
                      << std::endl;
        else
            std::cerr << "attendance-service: cannot open the PostgreSQL store: " << e.what() << std::endl;
        // A store that cannot be opened ends the run with code 1, after the message that names the
        // folder or PostgreSQL.
        return 1;
    }
    // Current Unix time in whole seconds; handed to the demo seeding and to the service context as
    // its clock.
    auto now = [] {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
    };
    if (cfg.seedDemo) {
        try {
            // The "created" line is printed only when seedDemoCompany returns true; an exception
            // from it stops startup with code 1.
            if (att::http::seedDemoCompany(*store, cfg.demoPassword, now()))
                std::cerr << "attendance-service: demo company \"demo\" created" << std::endl;
        } catch (const std::exception& e) {
            std::cerr << "attendance-service: cannot create the demo company: " << e.what() << std::endl;
            return 1;
        }
    }
    if (storeUrl.empty())
        std::cerr << "attendance-service: data in " << cfg.dataDir << std::endl;
    else
        std::cerr << "attendance-service: data in PostgreSQL (files such as the outbox in " << cfg.dataDir << ")"
                  << std::endl;
    // Without an SMTP URL, messages are written as files, and this line tells the operator where
    // to read the codes.
    if (cfg.smtpUrl.empty())
        std::cerr << "attendance-service: e-mail codes are written to " << cfg.dataDir << "/outbox" << std::endl;
    att::http::ServiceContext ctx{*store, cfg, now};
    // runServer's return value becomes the exit code of the process.
    return att::http::runServer(ctx);
}
