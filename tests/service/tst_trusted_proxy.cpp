// The service behind a load balancer or TLS proxy: from a trusted proxy the client's address is
// the last X-Forwarded-For entry, so the login lock holds one client without shutting out the
// others behind the same proxy and the log names the client; from any other peer the header is
// ignored. The address rules themselves are a table.

#include "RawHttp.h"
#include "SvcFixture.h"

#include "service/http/Api.h"

#include <QtTest>

using namespace svctest;

class TstTrustedProxy : public QObject {
    Q_OBJECT

    // A login through the proxy for the client `forwarded` ("" sends no header).
    static QString login(ServiceLauncher& svc, const QString& db, const QString& password, const QByteArray& forwarded)
    {
        const QByteArray body = ServiceLauncher::formEncode(loginFields("admin", ServiceLauncher::clientDigest(password)));
        QByteArray req = "POST /api/ATT_API/Login.php?db=" + db.toUtf8() +
                         " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\n";
        if (!forwarded.isEmpty())
            req += "X-Forwarded-For: " + forwarded + "\r\n";
        const QByteArray reply = rawhttp::exchange(svc.port(), req + "\r\n" + body);
        const QString text = QString::fromUtf8(rawhttp::bodyOf(reply));
        return text.startsWith('{') ? QString("signed in") : text;
    }
    static QString demoDb(ServiceLauncher& svc)
    {
        return object(svc.get("getDomains.php?getData=demo&dev=comp")).value("P00").toString();
    }

private slots:
    void clientAddress_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("forwarded");
        QTest::addColumn<QString>("client");
        QTest::newRow("proxy adds one") << "10.0.0.10" << "203.0.113.5" << "203.0.113.5";
        QTest::newRow("last entry wins") << "10.0.0.10" << "198.51.100.1, 203.0.113.5" << "203.0.113.5";
        QTest::newRow("spaces and tabs") << "10.0.0.10" << "1.2.3.4,\t 203.0.113.5 " << "203.0.113.5";
        QTest::newRow("IPv6 written long") << "10.0.0.10" << "2001:db8:0:0:0:0:0:1" << "2001:db8::1";
        QTest::newRow("not an address") << "10.0.0.10" << "203.0.113.5, evil" << "10.0.0.10";
        QTest::newRow("address with port") << "10.0.0.10" << "203.0.113.5:4711" << "10.0.0.10";
        QTest::newRow("empty last entry") << "10.0.0.10" << "203.0.113.5," << "10.0.0.10";
        QTest::newRow("control characters") << "10.0.0.10" << "203.0.113.5\x01" << "10.0.0.10";
        QTest::newRow("untrusted peer") << "10.0.0.99" << "203.0.113.5" << "10.0.0.99";
        QTest::newRow("no header") << "10.0.0.10" << "" << "10.0.0.10";
        QTest::newRow("trusted IPv6 peer") << "::1" << "203.0.113.7" << "203.0.113.7";
    }
    void clientAddress()
    {
        QFETCH(QString, peer);
        QFETCH(QString, forwarded);
        QFETCH(QString, client);
        const std::vector<std::string> trusted{att::http::canonicalAddress("10.0.0.10"),
                                               att::http::canonicalAddress("0:0:0:0:0:0:0:1")};
        QCOMPARE(QString::fromStdString(att::http::clientAddress(peer.toStdString(), forwarded.toStdString(), trusted)),
                 client);
    }

    // Behind a trusted proxy one client's wrong passwords lock that client only.
    void loginLockCountsTheForwardedClient()
    {
        ServiceLauncher::Options o;
        o.seedDemo = true;
        o.extraArgs = {"--trusted-proxy", "127.0.0.1", "--login-attempts", "2", "--login-lock", "300"};
        ServiceLauncher svc(o);
        QVERIFY2(svc.start(), qPrintable(svc.log()));
        const QString db = demoDb(svc);
        QCOMPARE(login(svc, db, "wrong", "203.0.113.5"), QString("error_login"));
        QCOMPARE(login(svc, db, "wrong", "198.51.100.9, 203.0.113.5"), QString("error_login"));
        // Locked for 203.0.113.5, whatever it writes before the proxy's entry.
        QCOMPARE(login(svc, db, "demo1234", "203.0.113.5"), QString("error_login"));
        QCOMPARE(login(svc, db, "demo1234", "203.0.113.6, 203.0.113.5"), QString("error_login"));
        // Another client behind the same proxy signs in.
        QCOMPARE(login(svc, db, "demo1234", "203.0.113.6"), QString("signed in"));
        // The log arrives through a pipe: read until the last line is there.
        QTRY_VERIFY_WITH_TIMEOUT(svc.log().contains(" 203.0.113.6 POST Login.php"), 5000);
        QVERIFY2(svc.log().contains(" 203.0.113.5 POST Login.php"), qPrintable(svc.log()));
    }

    // Without --trusted-proxy the header changes nothing: the peer is the client.
    void headerIgnoredFromUntrustedPeers()
    {
        ServiceLauncher::Options o;
        o.seedDemo = true;
        o.extraArgs = {"--login-attempts", "2", "--login-lock", "300"};
        ServiceLauncher svc(o);
        QVERIFY2(svc.start(), qPrintable(svc.log()));
        const QString db = demoDb(svc);
        QCOMPARE(login(svc, db, "wrong", "203.0.113.5"), QString("error_login"));
        QCOMPARE(login(svc, db, "wrong", "203.0.113.6"), QString("error_login"));
        // Both counted for 127.0.0.1: a fresh forwarded address does not escape the lock.
        QCOMPARE(login(svc, db, "demo1234", "203.0.113.7"), QString("error_login"));
        // Each line is written before its reply is sent; the pipe only has to be read.
        QTRY_VERIFY_WITH_TIMEOUT(svc.log().contains(" 127.0.0.1 POST Login.php"), 5000);
        QVERIFY2(!svc.log().contains("203.0.113."), qPrintable(svc.log()));
    }

    void badOptionRefused()
    {
        ServiceLauncher::Options o;
        o.extraArgs = {"--trusted-proxy", "proxy.example.com"};
        ServiceLauncher svc(o);
        QVERIFY(!svc.start(5000));
        QVERIFY2(svc.log().contains("--trusted-proxy wants an IP address"), qPrintable(svc.log()));
    }
};

QTEST_GUILESS_MAIN(TstTrustedProxy)
#include "tst_trusted_proxy.moc"
