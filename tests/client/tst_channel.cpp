// The request channel: encoding of paths and bodies as a real HTTP server receives them,
// replies handed over under the tag of their own request, and failures that reach no handler.
#include "support/ServedClient.h"

#include "client/session/RequestChannel.h"
#include "client/session/TLoginDB.h"

#include <QSignalSpy>
#include <QTest>

// Each test starts from a fresh ServedClient made in init: a loopback HTTP server whose respond
// callback scripts the replies and whose requests list records what arrived. Requests go through
// the login database's channel. Handlers registered with handle append what they get to handled,
// so a test checks both the bytes the server parsed and the tag and text each handler received.
class TstChannel : public QObject {
    Q_OBJECT

    struct Seen {
        QString tag, text;
    };

    // fx owns the server and the environment. server and env point into it: init sets them and
    // cleanup clears them after fx is destroyed.
    std::unique_ptr<ServedClient> fx;
    LoopbackHttp* server = nullptr;
    ClientEnv* env = nullptr;
    // Cleared in init so no row sees a reply left by the one before; entries follow the order in
    // which the handlers ran.
    QList<Seen> handled;

    TLoginDB* db() { return Windows::loginDB(); }

    // The lambda captures tag by value, so each entry names the registration that fired, whatever
    // tag the channel handles next.
    void handle(const QString& tag)
    {
        db()->on(tag, this, [this, tag](const QString& text) { handled.append({tag, text}); });
    }

    static QList<QPair<QString, QString>> decode(const QByteArray& form) { return LoopbackHttp::decodeForm(form); }

private slots:
    void init()
    {
        fx = std::make_unique<ServedClient>();
        env = &fx->env;
        server = fx->server.get();
        QVERIFY(fx->start());
        handled.clear();
    }
    void cleanup()
    {
        fx.reset();
        server = nullptr;
        env = nullptr;
    }

    // One row per escaping rule. Unreserved characters pass as they are and reserved ones become
    // upper-case %XX. A space becomes "+". Non-ASCII text is escaped byte by byte as UTF-8. "~" is
    // escaped too, so "~/" gives "%7E%2F".
    void encoding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << "Abc-1.2_3*" << QByteArray("Abc-1.2_3*");
        QTest::newRow("amp plus percent") << "a&b+c%d=e" << QByteArray("a%26b%2Bc%25d%3De");
        QTest::newRow("space") << "a b" << QByteArray("a+b");
        QTest::newRow("arabic") << QStringLiteral("علي") << QByteArray("%D8%B9%D9%84%D9%8A");
        QTest::newRow("tilde slash") << "~/" << QByteArray("%7E%2F");
    }
    void encoding()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(RequestChannel::encode(value), encoded);
    }

    void trimming()
    {
        // Leading and trailing spaces, tabs, CR and LF go while inner characters stay; a reply of
        // spaces alone ends up empty.
        QCOMPARE(RequestChannel::trimReply(QStringLiteral("\r\n \t[{\"P00\":\"1\"}]\n\n  ")),
                 QStringLiteral("[{\"P00\":\"1\"}]"));
        QCOMPARE(RequestChannel::trimReply(QStringLiteral("  ")), QString());
    }

    // Accepted: http only to loopback (any 127.x.x.x, localhost or [::1]) and https to any host.
    // Refused: http to any other host (a private LAN address included), other schemes, and text
    // that is not an address.
    void baseAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("loopback v4") << "http://127.0.0.1:8080/api/ATT_API/" << true;
        QTest::newRow("loopback 127.x") << "http://127.1.2.3/api/ATT_API/" << true;
        QTest::newRow("localhost") << "http://localhost:9/api/ATT_API/" << true;
        QTest::newRow("loopback v6") << "http://[::1]:8080/api/ATT_API/" << true;
        QTest::newRow("https remote") << "https://att.example.com/api/ATT_API/" << true;
        QTest::newRow("http remote") << "http://att.example.com/api/ATT_API/" << false;
        QTest::newRow("http lan") << "http://192.168.1.5/api/ATT_API/" << false;
        QTest::newRow("ftp") << "ftp://127.0.0.1/api/ATT_API/" << false;
        QTest::newRow("garbage") << "not an address" << false;
    }
    void baseAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, accepted);
        RequestChannel c;
        const QString before = c.baseUrl();
        QCOMPARE(c.setBaseUrl(url), accepted);
        QCOMPARE(c.baseUrl(), accepted ? url : before);
    }

    void insertBodyAsReceived()
    {
        handle("INS_BRANCH");
        server->respond = [](const HttpRequest&) { return HttpResponse{200, "17"}; };
        db()->DataBase = "co_1";
        db()->UsID = "5";
        db()->UsToken = "t+k/=";
        // URICheck is built from DataBase, UsID and UsToken, so it must run after all three are
        // set; its query is then appended to the endpoint path.
        db()->buildURICheck();
        FormFields f;
        // Each value holds characters that would split or change a form field if sent bare: "&",
        // "=", "+", "%", spaces and Arabic text.
        f.add("P00", QStringLiteral("فرع & شركاه")).add("P01", "+966 50%").add("P02", "a=b");
        db()->PostData("addBranch.php" + db()->URICheck, "INS_BRANCH", "add", f);
        // QTRY_COMPARE runs the event loop until the reply has reached the handler or the wait
        // times out.
        QTRY_COMPARE(handled.size(), 1);
        QCOMPARE(handled[0].text, QStringLiteral("17"));

        const HttpRequest r = server->requests.value(0);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QVERIFY(r.body.startsWith("action=add&P00="));
        const auto fields = decode(r.body);
        QCOMPARE(fields.size(), 4);
        QCOMPARE(fields[0], qMakePair(QStringLiteral("action"), QStringLiteral("add")));
        QCOMPARE(fields[1], qMakePair(QStringLiteral("P00"), QStringLiteral("فرع & شركاه")));
        QCOMPARE(fields[2], qMakePair(QStringLiteral("P01"), QStringLiteral("+966 50%")));
        QCOMPARE(fields[3], qMakePair(QStringLiteral("P02"), QStringLiteral("a=b")));
        // The session query travels intact, the token's "+", "/" and "=" included.
        QVERIFY(r.target.startsWith("/api/ATT_API/addBranch.php?db=co_1&user=5&papi="));
        // The query after "?" decodes to db, user, papi and dev in that order, so index 2 is the
        // token and index 3 the fixed device field.
        const auto query = decode(r.target.mid(r.target.indexOf('?') + 1));
        QCOMPARE(query.value(2).second, QStringLiteral("t+k/="));
        QCOMPARE(query.value(3), qMakePair(QStringLiteral("dev"), QStringLiteral("comp")));
    }

    // The server holds back the GET reply while it answers the POST at once. handled must still
    // list GET_BRANCH first, with the read's text trimmed, and then the write with "42".
    void repliesKeepTheirTags()
    {
        handle("GET_BRANCH");
        handle("INS_BRANCH");
        // The read is slow and the write fast: each reply still meets its own tag, in order.
        server->respond = [](const HttpRequest& r) {
            if (r.method == "GET")
                return HttpResponse{200, "\n [{\"P00\":\"1\"}] \n", "text/plain", 150};
            return HttpResponse{200, "42"};
        };
        db()->GetData("getBranch.php?db=x", "GET_BRANCH");
        FormFields f;
        f.add("P00", "x");
        db()->PostData("addBranch.php?db=x", "INS_BRANCH", "add", f);
        // JsonTP already names the write while the read is still out; a reply routed by JsonTP
        // would land on INS_BRANCH, and the handled order below shows it does not.
        QCOMPARE(db()->JsonTP, QStringLiteral("INS_BRANCH"));
        QTRY_COMPARE(handled.size(), 2);
        QCOMPARE(handled[0].tag, QStringLiteral("GET_BRANCH"));
        QCOMPARE(handled[0].text, QStringLiteral("[{\"P00\":\"1\"}]"));
        QCOMPARE(handled[1].tag, QStringLiteral("INS_BRANCH"));
        QCOMPARE(handled[1].text, QStringLiteral("42"));
        QCOMPARE(server->requests.size(), 2);
        QCOMPARE(server->requests[0].method, QByteArray("GET"));
    }

    // In a silent row getBranch gets no answer at all, so only the channel timeout ends it and the
    // status goes unused. The other rows answer getBranch with their status and an HTML page.
    void failuresReachNoHandler_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("expected");
        QTest::newRow("500 en") << 500 << false << false << "The service answered with an error (HTTP 500)";
        QTest::newRow("404 ar") << 404 << false << true << QStringLiteral("ردت الخدمة بخطأ (HTTP 404)");
        QTest::newRow("timeout en") << 200 << true << false << "The service did not answer in time";
        QTest::newRow("timeout ar") << 200 << true << true << QStringLiteral("لم تستجب الخدمة في الوقت المحدد");
    }
    void failuresReachNoHandler()
    {
        QFETCH(int, status);
        QFETCH(bool, silent);
        QFETCH(bool, arabic);
        QFETCH(QString, expected);
        Language::setArabic(arabic);
        handle("GET_BRANCH");
        handle("GET_JOBS");
        // getJobs always gets 200 with "[]". The second request therefore succeeds in every row,
        // which shows that one failure does not stall the queue.
        server->respond = [status, silent](const HttpRequest& r) {
            HttpResponse resp{status, "<html>error page</html>", "text/html"};
            resp.noAnswer = silent && r.target.contains("getBranch");
            if (r.target.contains("getJobs"))
                resp = HttpResponse{200, "[]"};
            return resp;
        };
        db()->channel()->setTimeoutMs(300);
        // The spy must be attached before the request is queued; failed carries the failed
        // request's tag as its first argument.
        QSignalSpy failed(db()->channel(), &RequestChannel::failed);
        db()->GetData("getBranch.php", "GET_BRANCH");
        db()->GetData("getJobs.php", "GET_JOBS");
        // The failed request shows one message; the queue goes on with the next one.
        QTRY_COMPARE(handled.size(), 1);
        QCOMPARE(handled[0].tag, QStringLiteral("GET_JOBS"));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toString(), QStringLiteral("GET_BRANCH"));
        QCOMPARE(env->messages.texts(), QStringList{expected});
    }

    void transportFailure()
    {
        Language::setArabic(false);
        handle("GET_BRANCH");
        // The port is read before the server is destroyed, so the request goes to a loopback
        // address where the fixture no longer listens. The address passes setBaseUrl because it is
        // loopback http.
        const quint16 closedPort = server->port();
        fx->server.reset();
        server = nullptr;
        QVERIFY(db()->channel()->setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api/ATT_API/").arg(closedPort)));
        QSignalSpy failed(db()->channel(), &RequestChannel::failed);
        db()->GetData("getBranch.php", "GET_BRANCH");
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(handled.isEmpty());
        QCOMPARE(env->messages.entries.size(), 1);
        QVERIFY(env->messages.last().startsWith("Could not reach the service ("));
    }

    void htmlReplyIsReadAsText()
    {
        handle("SET_BRANCH");
        server->respond = [](const HttpRequest&) {
            // The reply's text sits inside markup between newlines and spaces; the handler must
            // get only the bare word.
            return HttpResponse{200, "<html><body><p>\n not_login \n</p></body></html>", "text/html"};
        };
        db()->GetData("setBranch.php", "SET_BRANCH");
        QTRY_COMPARE(handled.size(), 1);
        QCOMPARE(handled[0].text, QStringLiteral("not_login"));
    }
};

QTEST_MAIN(TstChannel)
#include "tst_channel.moc"
