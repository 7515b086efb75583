// The service over HTTPS with a certificate and key from files.

#include "SvcFixture.h"

#include <QtTest>

using namespace svctest;

// Each test starts its own service; the certificate and key live in a temporary directory that is
// removed with the test object.
class TstHttpTls : public QObject {
    Q_OBJECT

    QTemporaryDir certDir;

    bool makeCertificate()
    {
        QProcess p;
        p.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                            "-keyout", certDir.filePath("key.pem"), "-out", certDir.filePath("cert.pem")});
        // If openssl cannot start, waitForFinished returns false, so a missing program also counts
        // as failure.
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips the whole class, so the tests never run without both files.
        if (!makeCertificate())
            QSKIP("openssl cannot make a test certificate here");
    }

    void servesHttps()
    {
        ServiceLauncher svc(ServiceLauncher::Options{
            true, {"--tls-cert", certDir.filePath("cert.pem"), "--tls-key", certDir.filePath("key.pem")}});
        QVERIFY2(svc.start(), qPrintable(svc.log()));
        // The launcher is expected to switch its base address to https when given the files.
        QVERIFY(svc.baseUrl().startsWith("https://127.0.0.1:"));
        QVERIFY(object(svc.get("getLocaldatetime.php")).contains("time"));
        const Login l = login(svc, "demo", "admin", "demo1234");
        QVERIFY2(l.token.size() == 64, qPrintable(l.raw));
        QVERIFY(svc.get("getBranch.php" + l.query()).startsWith("["));
    }

    void refusesCertificateWithoutKey()
    {
        ServiceLauncher svc(ServiceLauncher::Options{false, {"--tls-cert", certDir.filePath("cert.pem")}});
        // The start must fail within 5 seconds, and the log must name the rule that was broken.
        QVERIFY(!svc.start(5000));
        QVERIFY(svc.log().contains("--tls-cert and --tls-key go together"));
    }
};

QTEST_GUILESS_MAIN(TstHttpTls)
#include "tst_http_tls.moc"
