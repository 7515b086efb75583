#pragma once
// A scripted service for the main-window and record-window tests: a loopback HTTP server
// that answers every endpoint with a fixed body ("not_found" when none is set), and a
// signed-in session record (db "demo", user "1", token "tok").
#include "support/ClientEnv.h"
#include "support/LoopbackHttp.h"

#include "client/app/Windows.h"
#include "client/session/TLoginDB.h"

#include <QHash>
#include <QObject>
#include <QTest>

#include <memory>

struct FakeService {
    LoopbackHttp server;
    QHash<QString, QByteArray> replies; // endpoint -> reply body

    bool start()
    {
        if (!server.start())
            return false;
        server.respond = [this](const HttpRequest& r) {
            HttpResponse resp{200, replies.value(endpoint(r), "not_found")};
            if (endpoint(r).endsWith(QLatin1String(".png")))
                resp.contentType = "image/png";
            return resp;
        };
        TLoginDB* db = Windows::loginDB();
        if (!db->channel()->setBaseUrl(server.baseUrl()))
            return false;
        db->DataBase = QStringLiteral("demo");
        db->UsID = QStringLiteral("1");
        db->UsToken = QStringLiteral("tok");
        db->buildURICheck();
        return true;
    }

    // "getCompany.php" of "/api/ATT_API/getCompany.php?db=...".
    static QString endpoint(const HttpRequest& r)
    {
        QString t = QString::fromLatin1(r.target);
        t = t.mid(t.indexOf(QLatin1String("ATT_API/")) + 8);
        const int q = t.indexOf(QLatin1Char('?'));
        return q < 0 ? t : t.left(q);
    }
    QStringList endpoints() const
    {
        QStringList out;
        for (const HttpRequest& r : server.requests)
            out << endpoint(r);
        return out;
    }
    const HttpRequest* last(const QString& ep) const
    {
        for (int i = int(server.requests.size()) - 1; i >= 0; --i)
            if (endpoint(server.requests.at(i)) == ep)
                return &server.requests.at(i);
        return nullptr;
    }
    // Waits until every request sent so far has been answered and handled.
    static bool settle()
    {
        RequestChannel* ch = Windows::loginDB()->channel();
        if (!QTest::qWaitFor([ch] { return ch->pending() == 0; }, 5000))
            return false;
        QCoreApplication::processEvents();
        return QTest::qWaitFor([ch] { return ch->pending() == 0; }, 5000);
    }
};

// One test's world: every window created (ClientEnv) and the scripted service signed in.
struct MainFixture {
    ClientEnv env;
    FakeService fake;
};

// Base of the main-window and record-window tests: every test function gets a fresh
// MainFixture (made in init, dropped in cleanup, both run by QtTest for the derived class).
// A test class derives from it and adds its test functions as private slots.
class FakeServiceTest : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<MainFixture> fx;
    FakeService* fake = nullptr;
    ClientEnv* env = nullptr;

    TLoginDB* db() { return Windows::loginDB(); }
    QStringList endpoints() const { return fake->endpoints(); }
    void settle() { QVERIFY(FakeService::settle()); }

private slots:
    void init()
    {
        fx = std::make_unique<MainFixture>();
        env = &fx->env;
        fake = &fx->fake;
        QVERIFY(fake->start());
    }
    void cleanup() { fx.reset(); }
};
