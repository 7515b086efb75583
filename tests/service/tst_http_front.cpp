// The service front under load and abuse: idle and slow connections never
// hold back a new client, Range is ignored, bodies up to their limits are
// taken, and the request log shows no secret and no raw control character.

#include "RawHttp.h"
#include "SvcFixture.h"

#include <QtTest>

#include <atomic>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace svctest;

class TstHttpFront : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    Login session;

    QByteArray request(const QByteArray& method, const QByteArray& target, const QByteArray& body = {},
                       const QByteArray& extraHeaders = {})
    {
        QByteArray r = method + " /api/ATT_API/" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders;
        // A POST always carries a Content-Length, even "Content-Length: 0" for an empty body,
        // while a GET without a body sends none. The slow senders need their declared 200-byte
        // length so that the request stays incomplete.
        if (!body.isEmpty() || method == "POST")
            r += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        return r + "\r\n" + body;
    }

private slots:
    void initTestCase()
    {
        rlimit rl{};
        getrlimit(RLIMIT_NOFILE, &rl);
        // Raises the soft descriptor limit to 4096, capped by the hard limit, and never lowers it:
        // soft 1024 with hard 524288 gives 4096, hard 2048 gives 2048, and a soft 8192 stays 8192.
        rl.rlim_cur = std::max<rlim_t>(rl.rlim_cur, std::min<rlim_t>(rl.rlim_max, 4096));
        setrlimit(RLIMIT_NOFILE, &rl);
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {}});
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        session = login(*svc, "demo", "admin", "demo1234");
        // A token of exactly 64 characters counts as a successful login; otherwise the raw login
        // reply is printed.
        QVERIFY2(session.token.size() == 64, qPrintable(session.raw));
    }

    // 500 idle connections (half of them kept alive after a request) and 8
    // clients sending one byte a second: a new client is still answered at once.
    void idleAndSlowConnectionsDoNotStarveOthers()
    {
        rlimit rl{};
        getrlimit(RLIMIT_NOFILE, &rl);
        // The 500 idle sockets, 8 slow ones and the probing clients all use descriptors in this
        // process, so below 700 the test is skipped rather than failing on connect.
        if (rl.rlim_cur < 700)
            QSKIP("not enough descriptors for 500 connections");
        std::vector<int> idle;
        for (int i = 0; i < 500; ++i) {
            const int fd = rawhttp::connectTo(svc->port());
            QVERIFY(fd >= 0);
            idle.push_back(fd);
            // Even indexes (250 sockets) make one full request first and then sit idle as
            // kept-alive connections; odd indexes never send a byte.
            if (i % 2 == 0) {
                QVERIFY(rawhttp::sendAll(fd, request("GET", "getLocaldatetime.php")));
                QCOMPARE(rawhttp::statusOf(rawhttp::readReply(fd, 5000)), 200);
            }
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> slow;
        for (int i = 0; i < 8; ++i)
            slow.emplace_back([this, &stop] {
                const int fd = rawhttp::connectTo(svc->port());
                const QByteArray r = request("POST", "Login.php?db=x", QByteArray(200, 'a'));
                for (int k = 0; k < r.size() && !stop; ++k) {
                    if (!rawhttp::sendAll(fd, r.mid(k, 1)))
                        break;
                    for (int w = 0; w < 20 && !stop; ++w)
                        QThread::msleep(50);
                }
                ::close(fd);
            });
        QThread::msleep(1500); // every slow sender is well into its request
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            // Each of three rounds times a signed-in list call and then sends a bare raw request
            // with a 1000 ms wait. Either one held up behind the idle or slow sockets fails the
            // one-second bound.
            const QByteArray reply = svc->get("getBranch.php" + session.query());
            const qint64 ms = t.elapsed();
            QVERIFY2(reply.startsWith("["), reply.left(80).constData());
            QVERIFY2(ms < 1000, qPrintable(QString("a new client waited %1 ms").arg(ms)));
            const QByteArray raw = rawhttp::exchange(svc->port(), request("GET", "getLocaldatetime.php"), 1000);
            QCOMPARE(rawhttp::statusOf(raw), 200);
        }
        // stop must be set before the joins; otherwise each sender keeps trickling until its whole
        // request is sent.
        stop = true;
        for (auto& th : slow)
            th.join();
        // The idle keep-alive connections still work.
        for (int i = 0; i < 500; i += 50) {
            // Indexes 0, 50, …, 450 are all even, so each of the 10 sockets checked has already
            // served one request and must serve a second after idling through the test.
            QVERIFY(rawhttp::sendAll(idle[i], request("GET", "getLocaldatetime.php")));
            QCOMPARE(rawhttp::statusOf(rawhttp::readReply(idle[i], 5000)), 200);
        }
        for (int fd : idle)
            ::close(fd);
    }

    // Hundreds of ranges do not multiply a reply: Range is ignored.
    void manyRangesAreIgnored()
    {
        // query() yields a QString, so the path is turned into bytes for the raw request.
        const QByteArray path = ("getBranch.php" + session.query()).toUtf8();
        const QByteArray plain = rawhttp::exchange(svc->port(), request("GET", path));
        QCOMPARE(rawhttp::statusOf(plain), 200);
        // The header becomes "bytes=0-,0-1,0-2,…,0-599", which is 600 overlapping ranges that
        // would repeat the body many times if they were honoured.
        QByteArray ranges = "Range: bytes=0-";
        for (int i = 1; i < 600; ++i)
            ranges += ",0-" + QByteArray::number(i);
        const QByteArray ranged = rawhttp::exchange(svc->port(), request("GET", path, {}, ranges + "\r\n"));
        QCOMPARE(rawhttp::statusOf(ranged), 200);
        // An equal body and no multipart type together show that Range had no effect on the reply.
        QCOMPARE(rawhttp::bodyOf(ranged), rawhttp::bodyOf(plain));
        QVERIFY(!ranged.toLower().contains("multipart/byteranges"));
    }

    // Bodies up to 1 MiB (3 MiB for images, media types in any case) reach the
    // routes; larger ones are refused by the front with 413.
    void bodyLimits_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("refused");
        // mib is 1048576 bytes. Rows sit exactly at a limit and one byte over it, showing that
        // each limit is inclusive.
        const int mib = 1 << 20;
        QTest::newRow("form 9 KB") << QByteArray("application/x-www-form-urlencoded") << 9 * 1024 << false;
        QTest::newRow("form 1 MiB") << QByteArray("application/x-www-form-urlencoded") << mib << false;
        QTest::newRow("form over 1 MiB") << QByteArray("application/x-www-form-urlencoded") << mib + 1 << true;
        // Mixed case plus a charset parameter must still count as the form type and get the 1 MiB
        // limit.
        QTest::newRow("FORM upper case") << QByteArray("Application/X-WWW-Form-Urlencoded; charset=UTF-8") << mib
                                         << false;
        QTest::newRow("png 3 MiB") << QByteArray("image/png") << 3 * mib << false;
        QTest::newRow("PNG upper case") << QByteArray("IMAGE/PNG") << 2 * mib << false;
        QTest::newRow("jpeg over 3 MiB") << QByteArray("image/jpeg") << 3 * mib + 1 << true;
        // A type that is neither form nor image is held to the 1 MiB limit, so 2 MiB is refused.
        QTest::newRow("other 2 MiB") << QByteArray("application/octet-stream") << 2 * mib << true;
    }
    void bodyLimits()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(int, size);
        QFETCH(bool, refused);
        QByteArray body(size, 'a');
        // The body reads "x=aaa…", so a form parser sees one field x with a long value.
        body[0] = 'x';
        body[1] = '=';
        // The head is built by hand so that the row's Content-Type is sent. It declares the full
        // length up front.
        const QByteArray head = "POST /api/ATT_API/addBranch.php" + session.query().toUtf8() +
                                " HTTP/1.1\r\nContent-Type: " + contentType +
                                "\r\nContent-Length: " + QByteArray::number(size) + "\r\n\r\n";
        const int fd = rawhttp::connectTo(svc->port());
        QVERIFY(fd >= 0);
        QVERIFY(rawhttp::sendAll(fd, head));
        // A body over the limit is refused as soon as its length is known.
        if (!refused)
            QVERIFY(rawhttp::sendAll(fd, body));
        // In the refused case no body byte is ever sent, so the 413 can only come from the
        // declared length. The 20-second wait leaves room for a 3 MiB body to be read and handled.
        const QByteArray reply = rawhttp::readReply(fd, 20000);
        ::close(fd);
        if (refused)
            QCOMPARE(rawhttp::statusOf(reply), 413);
        else
            QVERIFY2(rawhttp::statusOf(reply) == 200, reply.left(200).constData());
    }

    // A company record with every box full of Arabic text (about 9 KB encoded) is saved.
    void fullCompanyRecordIsSaved()
    {
        ServiceLauncher::Fields f{{"action", "edit"}};
        // Three copies of the phrase are cut to exactly 75 characters, and the same text fills
        // each of the 16 boxes.
        const QString arabic75 = QString("شركة الأمل للمقاولات والتجارة ").repeated(3).left(75);
        for (int i = 1; i <= 16; ++i)
            f.append({QString("P%1").arg(i, 2, 10, QChar('0')), arabic75});
        f.append({"P17", QString("ملاحظة ").repeated(40).left(255)});
        f.append({"P18", "https://hope.example/" + QString("a").repeated(1000)});
        const QByteArray body = ServiceLauncher::formEncode(f);
        // Checks that form encoding really produced more than 9 KiB, so the save covers a body of
        // that size.
        QVERIFY2(body.size() > 9 * 1024, QByteArray::number(body.size()).constData());
        int status = 0;
        QCOMPARE(QString::fromUtf8(svc->post("setCompany.php" + session.query(), body, &status)), QString("ok"));
        QCOMPARE(status, 200);
        const QJsonObject c = object(svc->get("getCompany.php" + session.query()));
        // Only the last Arabic box is read back and compared.
        QCOMPARE(c.value("P16").toString(), arabic75);
    }

    // Secrets never reach the log, however the "?" arrives; control
    // characters are escaped so nothing can fake a log line.
    void logHidesSecretsAndEscapesControls_data()
    {
        QTest::addColumn<QByteArray>("target");
        // Each row hides the same marker value in a different way: plain, percent-encoded once or
        // twice, after a semicolon, or under an upper-case name.
        QTest::newRow("plain query") << QByteArray("getBranch.php?db=x&user=1&papi=SECRET1&dev=comp");
        QTest::newRow("encoded question mark") << QByteArray("getBranch.php%3Fdb=x&user=1&papi=SECRET1&dev=comp");
        QTest::newRow("encoded twice") << QByteArray("getBranch.php%253Fdb%253Dx%2526papi%253DSECRET1");
        QTest::newRow("encoded ampersand") << QByteArray("getBranch.php?db=x%26papi%3DSECRET1");
        QTest::newRow("password in path") << QByteArray("x.php;pass=SECRET1");
        QTest::newRow("upper-case name") << QByteArray("getBranch.php?PAPI=SECRET1");
        // %0A and %0D are an encoded line feed and carriage return, placed before text shaped like
        // the start of a log line.
        QTest::newRow("new line in path") << QByteArray("x%0A2026-01-01T00:00:00Z%20FAKE%0D.php?code=SECRET1");
    }
    void logHidesSecretsAndEscapesControls()
    {
        QFETCH(QByteArray, target);
        // Snapshot of the log; only text added after it is judged.
        const QString before = svc->log();
        const QByteArray reply = rawhttp::exchange(svc->port(), request("GET", target));
        // Any status is accepted, because this test is about the log, not the reply.
        QVERIFY(rawhttp::statusOf(reply) > 0);
        QString added;
        // Polls up to 50 times at 20 ms, about one second, because the log line may appear after
        // the reply has arrived.
        for (int i = 0; i < 50 && added.isEmpty(); ++i) {
            QTest::qWait(20);
            added = svc->log().mid(before.size());
        }
        QVERIFY2(!added.isEmpty(), "nothing logged");
        QVERIFY2(!added.contains("SECRET1"), qPrintable(added));
        // "\nFAKE" would mean the encoded newline started a forged line; any raw CR fails as well.
        QVERIFY2(!added.contains("\nFAKE") && !added.contains('\r'), qPrintable(added));
        // Exactly one newline means one request added exactly one log line.
        QCOMPARE(added.count('\n'), 1);
    }

    // Requests the front refuses answer with a status and close.
    void malformedRequests_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("status");
        // Expected statuses are: 400 for a request line without a version or a negative or doubled
        // length, 501 for a chunked body, 431 for a 20000-byte header, and 404 for a path outside
        // /api/ATT_API/.
        QTest::newRow("no version") << QByteArray("GET /api/ATT_API/x\r\n\r\n") << 400;
        QTest::newRow("bad length") << QByteArray("POST /api/ATT_API/x HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << 400;
        QTest::newRow("two lengths")
            << QByteArray("POST /api/ATT_API/x HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab") << 400;
        QTest::newRow("chunked") << QByteArray("POST /api/ATT_API/x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")
                                 << 501;
        QTest::newRow("huge header") << QByteArray("GET /api/ATT_API/x HTTP/1.1\r\nX: " + QByteArray(20000, 'a') +
                                                   "\r\n\r\n")
                                     << 431;
        QTest::newRow("outside the api") << QByteArray("GET /etc/passwd HTTP/1.1\r\n\r\n") << 404;
    }
    void malformedRequests()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, status);
        QCOMPARE(rawhttp::statusOf(rawhttp::exchange(svc->port(), raw, 5000)), status);
    }

    // "Expect: 100-continue" gets its interim answer, then the reply.
    void expectContinue()
    {
        const int fd = rawhttp::connectTo(svc->port());
        QVERIFY(fd >= 0);
        // Content-Length 5 matches the five bytes "a=b&c" that are sent only after the interim
        // line.
        QVERIFY(rawhttp::sendAll(fd, "POST /api/ATT_API/Login.php?db=x HTTP/1.1\r\nContent-Length: 5\r\n"
                                     "Expect: 100-continue\r\n\r\n"));
        // No body byte has been sent yet, so this read shows the front answers Expect before any
        // body arrives.
        const QByteArray interim = rawhttp::readReply(fd, 3000);
        QVERIFY2(interim.startsWith("HTTP/1.1 100"), interim.constData());
        QVERIFY(rawhttp::sendAll(fd, "a=b&c"));
        const QByteArray reply = rawhttp::readReply(fd, 5000);
        ::close(fd);
        QVERIFY2(reply.contains("HTTP/1.1 200"), reply.constData());
    }
};

QTEST_GUILESS_MAIN(TstHttpFront)
#include "tst_http_front.moc"
