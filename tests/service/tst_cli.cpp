// The command line of the real attendance-service executable: the help text,
// refused options, and a clean stop on SIGINT / SIGTERM.

#include "tests/common/ServiceLauncher.h"

#include <QDir>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>

namespace {

// Upper bound for the service to end, either by itself or after a signal. A hung process then
// fails the test instead of blocking the run.
constexpr int kWaitMs = 10000;

// Outcome of one runToEnd call. The defaults (not finished, exit code -1, CrashExit) are what the
// caller sees when the process never started, so the check on finished fails for that row.
struct Run {
    bool finished = false;
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out, err;
};

// Runs the service with args and waits (bounded) for it to end by itself.
Run runToEnd(const QStringList& args)
{
    Run r;
    QProcess p;
    p.start(ServiceLauncher::executable(), args);
    // If the executable does not start within 5 s, the defaults are returned and the caller
    // reports "did not end by itself".
    if (!p.waitForStarted(5000))
        return r;
    r.finished = p.waitForFinished(kWaitMs);
    // A process still running after kWaitMs is killed so it cannot outlive the test. finished
    // stays false, and the exit code and status read next then come from the kill.
    if (!r.finished) {
        p.kill();
        p.waitForFinished(3000);
    }
    r.exitCode = p.exitCode();
    r.status = p.exitStatus();
    // Output is read only after the process has ended, so stdout and stderr are taken whole in one
    // read each.
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TstCli : public QObject {
    Q_OBJECT

private slots:
    // Checks for the built executable once before any row runs. A missing build then gives one
    // clear message instead of every row failing to start.
    void initTestCase() { QVERIFY2(QFile::exists(ServiceLauncher::executable()), "service executable missing"); }

    void help_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("long") << "--help";
        QTest::newRow("short") << "-h";
    }

    void help()
    {
        QFETCH(QString, option);
        QTemporaryDir tmp;
        const QString data = tmp.path() + "/data";
        // The data folder sits inside a fresh temporary directory and does not exist yet, so the
        // later check that it is still absent shows that help was printed before any data was
        // opened.
        const Run r = runToEnd({"--data", data, option, "--listen", "127.0.0.1:0"});
        QVERIFY2(r.finished, "did not end by itself");
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith("Usage: attendance-service"), qPrintable(r.out));
        // Each documented option, and the import-movements command, must appear somewhere in the
        // usage text. A missing one is reported by its own name.
        for (const char* o : {"--listen HOST:PORT", "--data DIR", "--tls-cert FILE", "--tls-key FILE", "--seed-demo",
                              "--demo-password", "--session-timeout", "--min-client-version",
                              "--login-attempts", "--login-lock", "--threads", "--quiet", "--help",
                              "import-movements"})
            QVERIFY2(r.out.contains(QLatin1String(o)), o);
        QVERIFY2(!r.out.contains("listening on"), qPrintable(r.out));   // it does not serve
        QVERIFY(!QDir(data).exists());                                    // nor open the data folder
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown long option") << QStringList{"--bogus"} << "unknown option --bogus";
        QTest::newRow("unknown short option") << QStringList{"-x"} << "unknown option -x";
        QTest::newRow("stray argument") << QStringList{"serve"} << "unknown option serve";
        // An unknown option placed after valid ones shows that every argument is checked, not just
        // the first.
        QTest::newRow("after valid options") << QStringList{"--quiet", "--threads", "2", "--no-such"}
                                             << "unknown option --no-such";
        QTest::newRow("value missing") << QStringList{"--data"} << "--data needs a value";
        QTest::newRow("bad number") << QStringList{"--threads", "0"} << "bad value for --threads";
        QTest::newRow("bad listen address") << QStringList{"--listen", "8080"} << "--listen wants HOST:PORT";
    }

    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir tmp;
        const QString data = tmp.path() + "/data";
        // The base arguments are valid on their own and the row's arguments are appended last, so
        // any refusal comes from the row alone.
        const Run r = runToEnd(QStringList{"--data", data, "--listen", "127.0.0.1:0"} + args);
        QVERIFY2(r.finished, "did not end by itself");
        QCOMPARE(r.status, QProcess::NormalExit);
        // The exit must be normal (not a crash) yet non-zero. stderr is printed if the check
        // fails.
        QVERIFY2(r.exitCode != 0, qPrintable(r.err));
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(!r.out.contains("listening on"), qPrintable(r.out));
        // Refusal must happen before the data folder is created.
        QVERIFY(!QDir(data).exists());
    }

    void stopsCleanlyOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("idleConnection");   // a keep-alive connection left open
        QTest::addColumn<bool>("answerFirst");      // one request answered before the signal
        QTest::newRow("SIGINT") << int(SIGINT) << false << true;
        QTest::newRow("SIGINT, idle keep-alive connection") << int(SIGINT) << true << true;
        QTest::newRow("SIGTERM") << int(SIGTERM) << false << true;
        QTest::newRow("SIGTERM as soon as it says it listens") << int(SIGTERM) << false << false;
    }

    void stopsCleanlyOnSignal()
    {
        QFETCH(int, signal);
        QFETCH(bool, idleConnection);
        QFETCH(bool, answerFirst);
        // Starts the service without demo data and with --quiet; start waits up to kWaitMs for it
        // to listen, and port() is then read from the launcher.
        ServiceLauncher svc({/*seedDemo*/ false, {"--quiet"}});
        QVERIFY2(svc.start(kWaitMs), qPrintable(svc.log()));
        const int port = svc.port();

        // One answered request: the service is serving when the signal comes.
        QTcpSocket sock;
        if (answerFirst) {
            sock.connectToHost("127.0.0.1", quint16(port));
            QVERIFY(sock.waitForConnected(5000));
            // The path need not exist: any reply that opens with an HTTP/1.1 status line shows
            // that the service answered a request.
            sock.write("GET /api/ATT_API/nothing.php HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            QByteArray reply;
            QDeadlineTimer replyDeadline(5000);
            // Reads until the header terminator arrives, the 5 s deadline passes, or 200 ms go by
            // with no new data, whichever comes first.
            while (!reply.contains("\r\n\r\n") && !replyDeadline.hasExpired() && sock.waitForReadyRead(200))
                reply += sock.readAll();
            QVERIFY2(reply.startsWith("HTTP/1.1 "), reply.constData());
            // Without idleConnection the socket is aborted so that no connection stays open. With
            // it, the HTTP/1.1 connection stays open while the signal is sent, and the service
            // must still stop within kWaitMs.
            if (!idleConnection)
                sock.abort();
        }

        // In the last row answerFirst is false, so the signal arrives straight after start returns
        // and no request has been served.
        QVERIFY(svc.signal(signal));
        QProcess& p = *svc.process();
        QElapsedTimer took;
        took.start();
        const bool ended = p.waitForFinished(kWaitMs);   // the launcher ends it otherwise
        QVERIFY2(ended, "still running after the signal");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // The stop message in the log, together with exit code 0, shows that the orderly shutdown
        // path ran.
        QVERIFY(svc.log().contains("attendance-service stopped"));
        // Printed for information only; the elapsed time is not asserted.
        qDebug("stopped %lld ms after the signal", static_cast<long long>(took.elapsed()));
    }
};

QTEST_GUILESS_MAIN(TstCli)
#include "tst_cli.moc"
