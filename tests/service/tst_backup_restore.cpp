// Backup and restore of the data folder with the real executable: a backup
// taken while two companies are being written restores to a consistent
// state holding every write acknowledged before it began; restore refuses a
// folder in use, a folder with data unless forced, and archives that are not
// backups. Also the load balancers' health check, outside the API path.

#include "SvcFixture.h"

#include "service/http/Health.h"
#include "service/store/Accounts.h"
#include "service/store/Passwords.h"
#include "service/store/Store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QtTest>

using namespace svctest;

namespace {

// One minute, the bound for each child command and for the loop that writes while the backup runs.
constexpr int kWaitMs = 60000;

// exitCode stays -1 when the process did not finish or did not exit normally.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// Puts the subcommand first, before its options.
QStringList commandArgs(const QString& command, const QStringList& rest) { return QStringList{command} + rest; }

// Waits up to 5 seconds for the start and kWaitMs for the finish. On a timeout it kills the child
// and waits briefly, so no process is left, and reports "did not finish" with exitCode -1.
Run runCommand(const QStringList& args)
{
    Run r;
    QProcess p;
    p.start(ServiceLauncher::executable(), args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(kWaitMs)) {
        p.kill();
        p.waitForFinished(3000);
        r.err = "did not finish";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A request outside the API path; status receives the HTTP code.
QByteArray fetch(const QByteArray& method, const QUrl& url, int* status)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    // The transfer timeout and the single-shot timer both bound the wait at 10 seconds, so a
    // silent server cannot hang the test.
    req.setTransferTimeout(10000);
    QNetworkReply* reply = method == "POST" ? nam.post(req, QByteArray("x")) : nam.get(req);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // A reply that has already finished skips the loop, since finished will not be emitted again.
    if (!reply->isFinished())
        loop.exec();
    *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    // The reply is aborted before it is deleted, so it is torn down even if still running.
    reply->abort();
    delete reply;
    return body;
}

// The numbers of the jobs named "w<n>" of a company.
QSet<int> writtenJobs(ServiceLauncher& svc, const Login& l)
{
    // A job named "w12" gives 12. Names that don't start with w are ignored, and the set holds
    // each number once.
    QSet<int> out;
    for (const auto& v : array(svc.get("getJobs.php" + l.query()))) {
        const QString name = v.toObject().value("P01").toString();
        if (name.startsWith('w'))
            out.insert(name.mid(1).toInt());
    }
    return out;
}

// A store that no longer answers, for the failing health check.
class SilentStore : public att::store::Store {
public:
    // Every lookup is empty, creating a company throws StoreError and answers() returns false;
    // healthReply must turn this case into 503.
    std::optional<att::store::Company> findCompany(const std::string&) override { return std::nullopt; }
    std::optional<att::store::Company> companyByDbName(const std::string&) override { return std::nullopt; }
    std::vector<att::store::Company> companies() override { return {}; }
    att::store::Company createCompany(const std::string&, att::store::CompanyState, const std::string&,
                                      const std::string&) override
    {
        throw att::store::StoreError("silent");
    }
    void setCompanyState(const std::string&, att::store::CompanyState) override {}
    void removeCompany(const std::string&) override {}
    std::shared_ptr<att::store::CompanyDb> company(const std::string&) override { return nullptr; }
    bool answers() override { return false; }
    std::shared_ptr<att::store::CompanyDb> shared() override { return nullptr; }
    std::string backend() const override { return "silent"; }
};

} // namespace

// Slots run in declaration order. backupWhileWriting makes archive and the counters the restore
// tests read, and restoreOverDataNeedsForce reuses the folder that restoreRoundTrip fills.
class TstBackupRestore : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    QTemporaryDir work;
    QString archive;
    Login demo, acme;
    QVector<int> ackedBeforeBackup{0, 0}; // per company: writes acknowledged before the backup began
    QVector<int> acked{0, 0};             // per company: every acknowledged write

    // work is a temporary directory, so every archive and restored folder is removed with the test
    // object.
    QString fresh(const QString& name) const { return work.path() + "/" + name; }

private slots:
    void initTestCase()
    {
        QVERIFY(QFile::exists(ServiceLauncher::executable()));
        QVERIFY(work.isValid());
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {"--threads", "4"}});
        {
            // acme is created verified, with an owner, before the service starts. The block closes
            // the store before the service opens the folder.
            auto store = att::store::openSqliteStore(svc->dataDir().toStdString());
            auto c = store->createCompany("acme", att::store::CompanyState::Verified, "acme@example.com", "");
            store->company(c.dbName)->write([](att::store::Sql& sql) {
                att::store::User u;
                u.username = "owner";
                u.role = 0;
                att::store::createUser(sql, u, att::store::clientPasswordDigest("Secret#1"), 0);
            });
        }
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        // These two sessions supply the two companies that are written during the backup.
        demo = login(*svc, "demo", "admin", "demo1234");
        acme = login(*svc, "acme", "owner", "Secret#1");
        QVERIFY2(!demo.token.isEmpty(), qPrintable(demo.raw));
        QVERIFY2(!acme.token.isEmpty(), qPrintable(acme.raw));
    }

    void healthAnswersOutsideTheApi_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Only GET on exactly /health answers ok, a query string included. POST, another name or
        // the path under the API get 404 and error_endpoint.
        QTest::newRow("GET /health") << QByteArray("GET") << "/health" << 200 << QByteArray("ok");
        QTest::newRow("with a query") << QByteArray("GET") << "/health?probe=1" << 200 << QByteArray("ok");
        QTest::newRow("POST") << QByteArray("POST") << "/health" << 404 << QByteArray("error_endpoint");
        QTest::newRow("other name") << QByteArray("GET") << "/healthz" << 404 << QByteArray("error_endpoint");
        QTest::newRow("inside the API") << QByteArray("GET") << "/api/ATT_API/health" << 404
                                        << QByteArray("error_endpoint");
    }
    void healthAnswersOutsideTheApi()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        int got = 0;
        const QByteArray answer =
            fetch(method, QUrl(QString("http://127.0.0.1:%1%2").arg(svc->port()).arg(path)), &got);
        QCOMPARE(got, status);
        QCOMPARE(answer, body);
    }

    void healthChecksThatPassAreNotLogged()
    {
        int status = 0;
        for (int i = 0; i < 3; ++i)
            fetch("GET", QUrl(QString("http://127.0.0.1:%1/health").arg(svc->port())), &status);
        svc->get("getLocaldatetime.php"); // a logged request after them, so the log has caught up
        QTRY_VERIFY_WITH_TIMEOUT(svc->log().contains("getLocaldatetime.php"), 5000);
        // The space-bounded " GET /health " must be absent, so none of the three checks was
        // logged.
        QVERIFY(!svc->log().contains(" GET /health "));
    }

    void healthFailsWhenTheStoreDoesNotAnswer()
    {
        SilentStore silent;
        // Calls healthReply directly on the silent store, with no server involved.
        const att::http::Reply r = att::http::healthReply(silent);
        QCOMPARE(r.status, 503);
        QCOMPARE(QString::fromStdString(r.body), QString("unavailable"));
    }

    // Two companies are written one job at a time while the backup runs.
    void backupWhileWriting()
    {
        archive = fresh("backup.tar");
        const Login* who[2] = {&demo, &acme};
        // Each job is named w plus the company's count of acknowledged writes, so names run w0, w1
        // and on without gaps. The count grows only when the reply parses as a number.
        auto writeOne = [&](int c) {
            const Login& l = *who[c];
            const QByteArray id = svc->post("addJobs.php" + l.query(),
                                             ServiceLauncher::Fields{{"action", "add"},
                                                                     {"P01", QString("w%1").arg(acked[c])},
                                                                     {"P02", "job"}});
            bool isNumber = false;
            id.toLongLong(&isNumber);
            if (isNumber)
                ++acked[c];
            return isNumber;
        };
        // 40 writes, alternating, give 20 per company before the backup.
        for (int i = 0; i < 40; ++i)
            QVERIFY(writeOne(i % 2));

        // The snapshot is taken before the process starts, so every write it counts was
        // acknowledged before the backup began.
        ackedBeforeBackup = acked;
        QProcess backup;
        backup.start(ServiceLauncher::executable(),
                     commandArgs("backup", {"--to", archive, "--data", svc->dataDir()}));
        QVERIFY(backup.waitForStarted(5000));
        QElapsedTimer t;
        t.start();
        int during = 0;
        // Writes alternate between the companies while the backup runs; waitForFinished(1) polls
        // for 1 ms each round.
        while (backup.state() != QProcess::NotRunning && t.elapsed() < kWaitMs) {
            QVERIFY(writeOne(during % 2));
            ++during;
            backup.waitForFinished(1);
        }
        // Covers the loop ending on the time limit while the backup still runs.
        QVERIFY(backup.state() == QProcess::NotRunning || backup.waitForFinished(kWaitMs));
        qInfo("%d writes acknowledged while the backup ran", during);
        const QString err = QString::fromUtf8(backup.readAllStandardError());
        QVERIFY2(backup.exitStatus() == QProcess::NormalExit && backup.exitCode() == 0, qPrintable(err));
        // The summary must count both company databases.
        QVERIFY(QString::fromUtf8(backup.readAllStandardOutput()).contains("2 company database(s)"));
        // 20 more writes after the backup, so acked exceeds what the archive can hold.
        for (int i = 0; i < 20; ++i)
            QVERIFY(writeOne(i % 2));
        QVERIFY(QFileInfo(archive).size() > 0);
        // Neither group nor others may read the archive, and nothing but the archive remains in
        // the work folder.
        QCOMPARE(QFileInfo(archive).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFileDevice::Permissions());
        // Nothing half-written is left beside it.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"backup.tar"});
    }

    void restoreRefusesAFolderInUse()
    {
        // Even with --force, restoring over the running service's folder fails with exit code 1.
        const Run r = runCommand(commandArgs("restore", {"--from", archive, "--data", svc->dataDir(), "--force"}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("in use"), qPrintable(r.err));
        // The live data is left alone: demo still lists every acknowledged job.
        QCOMPARE(writtenJobs(*svc, demo).size(), acked[0]);
    }

    // The restored folder holds a prefix of each company's writes that
    // covers everything acknowledged before the backup began.
    void restoreRoundTrip()
    {
        const QString target = fresh("restored");
        const Run r = runCommand(commandArgs("restore", {"--from", archive, "--data", target}));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // A restore into a new folder leaves no replaced-* or .restore-* directory.
        QVERIFY(!QDir(target).entryList({"replaced-*", ".restore-*"}, QDir::Dirs | QDir::Hidden).size());

        ServiceLauncher copy(ServiceLauncher::Options{false, {}, {}, target});
        QVERIFY2(copy.start(), qPrintable(copy.log()));
        const Login l[2] = {login(copy, "demo", "admin", "demo1234"), login(copy, "acme", "owner", "Secret#1")};
        for (int c = 0; c < 2; ++c) {
            QVERIFY2(!l[c].token.isEmpty(), qPrintable(l[c].raw));
            const QSet<int> got = writtenJobs(copy, l[c]);
            // The count must lie between the writes acknowledged before the backup and all
            // acknowledged writes, and w0 up to count-1 must all be present. With 20 before and 35
            // in all, 28 jobs must be exactly w0 to w27.
            QVERIFY2(got.size() >= ackedBeforeBackup[c] && got.size() <= acked[c],
                     qPrintable(QString("%1 jobs, %2 before, %3 in all").arg(got.size()).arg(ackedBeforeBackup[c]).arg(acked[c])));
            for (int i = 0; i < got.size(); ++i)
                QVERIFY2(got.contains(i), qPrintable(QString("w%1 missing").arg(i)));
        }
        // The service on the restored folder passes its health check.
        int status = 0;
        QCOMPARE(fetch("GET", QUrl(QString("http://127.0.0.1:%1/health").arg(copy.port())), &status),
                 QByteArray("ok"));
    }

    void restoreOverDataNeedsForce()
    {
        // The folder that restoreRoundTrip filled; copy went out of scope at the end of that test.
        const QString target = fresh("restored");
        Run r = runCommand(commandArgs("restore", {"--from", archive, "--data", target}));
        QCOMPARE(r.exitCode, 1);
        // Without --force, existing data gives exit code 1 and an error naming the option.
        QVERIFY2(r.err.contains("--force"), qPrintable(r.err));
        r = runCommand(commandArgs("restore", {"--from", archive, "--data", target, "--force"}));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // With --force the old contents move into exactly one replaced-* folder, keeping their
        // catalog.db, and the restored catalog.db takes their place.
        const QStringList aside = QDir(target).entryList({"replaced-*"}, QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        QVERIFY(QFile::exists(target + "/" + aside.front() + "/catalog.db"));
        QVERIFY(QFile::exists(target + "/catalog.db"));
    }

    void compressedArchive()
    {
        const QString gz = fresh("backup.tar.gz");
        // The .gz ending asks for a compressed archive.
        Run r = runCommand(commandArgs("backup", {"--to", gz, "--data", svc->dataDir()}));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QFile f(gz);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first two bytes must be the gzip signature.
        QCOMPARE(f.read(2), QByteArray("\x1f\x8b"));
        r = runCommand(commandArgs("restore", {"--from", gz, "--data", fresh("from-gz")}));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        // Restoring the compressed archive yields a folder with companies.
        QVERIFY(QFile::exists(fresh("from-gz") + "/companies"));
    }

    void backupNeedsACatalog()
    {
        // The folder "empty" was never created, so the backup exits with 1 and writes no archive.
        const Run r = runCommand(commandArgs("backup", {"--to", fresh("none.tar"), "--data", fresh("empty")}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!QFile::exists(fresh("none.tar")));
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        // Usage errors exit with 2, while the failures in the other tests exit with 1.
        QTest::newRow("backup without --to") << QStringList{"backup"};
        QTest::newRow("restore without --from") << QStringList{"restore", "--force"};
        QTest::newRow("backup --force") << QStringList{"backup", "--to", "x.tar", "--force"};
        QTest::newRow("--data without value") << QStringList{"restore", "--from", "x.tar", "--data"};
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QCOMPARE(runCommand(args).exitCode, 2);
    }

    // Archives that are not backups of this service change nothing.
    void restoreRefusesOtherArchives_data()
    {
        QTest::addColumn<QString>("script"); // python3 writing the archive to sys.argv[1]
        QTest::addColumn<QString>("message");
        // head opens the tar named by the first argument and defines add(name, bytes, kind, link)
        // for files or links. manifest adds the backup.json that names the format.
        const QString head = "import io,sys,tarfile\n"
                             "t=tarfile.open(sys.argv[1],'w')\n"
                             "def add(n,b,kind=tarfile.REGTYPE,link=''):\n"
                             "  i=tarfile.TarInfo(n); i.size=len(b); i.type=kind; i.linkname=link\n"
                             "  t.addfile(i,io.BytesIO(b) if kind==tarfile.REGTYPE else None)\n";
        const QString manifest = "add('backup.json',b'{\"format\":\"attendance-service-backup\",\"version\":1}')\n";
        // Entries that escape the target, absolute paths and symlinks are all unexpected entries.
        // The later rows lack the manifest or the catalog, hold a damaged catalog, or are not a
        // tar at all.
        QTest::newRow("path outside") << head + manifest + "add('../escape.db',b'x')\nt.close()\n" << "unexpected entry";
        QTest::newRow("absolute path") << head + manifest + "add('/tmp/escape.db',b'x')\nt.close()\n" << "unexpected entry";
        QTest::newRow("link") << head + manifest + "add('catalog.db',b'',tarfile.SYMTYPE,'/etc/passwd')\nt.close()\n"
                              << "unexpected entry";
        QTest::newRow("no manifest") << head + "add('catalog.db',b'x')\nt.close()\n" << "not a backup";
        QTest::newRow("no catalog") << head + manifest + "t.close()\n" << "no catalog.db";
        // catalog.db starts with the SQLite header and continues with junk bytes.
        QTest::newRow("damaged catalog") << head + manifest + "add('catalog.db',b'SQLite format 3\\0' + b'x'*100)\nt.close()\n"
                                         << "catalog.db is damaged";
        QTest::newRow("not an archive") << "import sys\nopen(sys.argv[1],'wb').write(b'hello'*100)\n" << "not a backup";
    }
    void restoreRefusesOtherArchives()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        const QString bad = fresh("bad.tar");
        // Each row starts with no archive and no target left over from the row before.
        QFile::remove(bad);
        QProcess py;
        // ATT_PYTHON can name another interpreter.
        py.start(qEnvironmentVariable("ATT_PYTHON", "python3"), {"-c", script, bad});
        QVERIFY(py.waitForFinished(20000));
        QVERIFY2(py.exitCode() == 0, py.readAllStandardError().constData());
        const QString target = fresh("bad-target");
        QDir(target).removeRecursively();
        const Run r = runCommand(commandArgs("restore", {"--from", bad, "--data", target}));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(target + "/catalog.db"));
        // '../escape.db' taken relative to work/bad-target would land here, in the work folder.
        QVERIFY(!QFile::exists(work.path() + "/escape.db"));
        // No hidden .restore-* staging folder is left behind.
        QCOMPARE(QDir(target).entryList({".restore-*"}, QDir::Dirs | QDir::Hidden).size(), 0);
    }

    // svc is released here, inside the test run.
    void cleanupTestCase() { svc.reset(); }
};

QTEST_GUILESS_MAIN(TstBackupRestore)
#include "tst_backup_restore.moc"
