// Local settings across runs: first run, language, remember-me, the password kept in the
// credential store only (never in the settings file), and the update site.
#include "support/ClientEnv.h"

#include "client/app/LocalSettings.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

class TstSettings : public QObject {
    Q_OBJECT

    // Shows the loading window and runs the settings step.
    static void start()
    {
        TFrmLoading* l = Windows::loading();
        l->show();
        // Polls, with the default QTRY timeout, until the loading window clears Showww.
        QTRY_VERIFY(!l->Showww);
    }
    // Closes the loading window (end of run) and waits until the settings are stored.
    static void finish()
    {
        TFrmLoading* l = Windows::loading();
        // The spy is attached before close() so the signal cannot be missed, and exactly one store
        // is expected per close.
        QSignalSpy stored(l, &TFrmLoading::settingsStored);
        l->close();
        QTRY_COMPARE(stored.size(), 1);
    }
    static QByteArray settingsFile()
    {
        QSettings s = ClientEnv::settings();
        // sync() flushes pending values, so the file on disk matches what was set.
        s.sync();
        QFile f(s.fileName());
        // A file that cannot be opened gives an empty array, which rememberRoundTrip counts as a
        // failure.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void firstRun()
    {
        ClientEnv env;
        // A fresh environment starts with no keys at all.
        QVERIFY(ClientEnv::settings().allKeys().isEmpty());
        start();
        // With nothing stored, the defaults are Arabic, remember-me off, and empty user and domain
        // fields.
        QVERIFY(Language::isArabic());
        QVERIFY(!Windows::loginUS()->ck1->isChecked());
        QVERIFY(Windows::loginUS()->EDUser->text().isEmpty());
        QVERIFY(Windows::loginDB()->EDDomain->text().isEmpty());
        // About half a second later the domain window replaces the loading window.
        QVERIFY(Windows::loginDB()->isHidden());
        // Waits up to 3000 ms for the domain window to appear.
        QTRY_VERIFY_WITH_TIMEOUT(Windows::loginDB()->isVisible(), 3000);
        QVERIFY(!Windows::loading()->isVisible());
    }

    void language_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("arabic");
        // "1" and an empty value mean Arabic. "2" and any other text mean English.
        QTest::newRow("1") << "1" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("other") << "en" << false;
    }
    void language()
    {
        QFETCH(QString, stored);
        QFETCH(bool, arabic);
        ClientEnv env;
        ClientEnv::settings().setValue("Lang", stored);
        start();
        QCOMPARE(Language::isArabic(), arabic);
        QCOMPARE(Windows::loginDB()->sLabel1->text(), arabic ? QStringLiteral("تسجيل دخول") : QStringLiteral("Login"));
        // The language written at the end is the one in force then.
        Language::switchTo(!arabic);
        finish();
        // The stored value is the opposite of the starting language, because the language was
        // switched before finish().
        QCOMPARE(ClientEnv::settings().value("Lang").toString(), arabic ? QStringLiteral("2") : QStringLiteral("1"));
    }

    void rememberRoundTrip_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("storeAvailable");
        QTest::newRow("remember, store") << true << true;
        QTest::newRow("remember, no store") << true << false;
        QTest::newRow("forget") << false << true;
    }
    void rememberRoundTrip()
    {
        QFETCH(bool, remember);
        QFETCH(bool, storeAvailable);
        // The Arabic letters check that the password keeps non-Latin characters through the store
        // and back.
        const QString secret = QStringLiteral("S3cr#t-كلمة");
        {
            ClientEnv env(storeAvailable);
            start();
            TLoginUS* us = Windows::loginUS();
            us->ck1->setChecked(remember);
            us->EDUser->setText("admin");
            us->EDPass->setText(secret);
            finish();
            QSettings s = ClientEnv::settings();
            QCOMPARE(s.value("chk1").toString(), remember ? QStringLiteral("1") : QStringLiteral("0"));
            QCOMPARE(s.value("username").toString(), remember ? QStringLiteral("admin") : QString());
            QVERIFY(!s.contains("password"));
            const QByteArray file = settingsFile();
            QVERIFY(!file.isEmpty());
            // Checks both the full UTF-8 bytes and the ASCII start, so the password appears in the
            // file neither whole nor by its Latin part.
            QVERIFY(!file.contains(secret.toUtf8()));
            QVERIFY(!file.contains("S3cr"));
            // The store holds the password only when remember-me is on and a store exists.
            // Otherwise the password is kept nowhere.
            QCOMPARE(env.store.hasPassword, remember && storeAvailable);
            if (env.store.hasPassword)
                QCOMPARE(env.store.password, secret);
            // The login window says so when no store is there.
            QCOMPARE(us->lblNoStore->isHidden(), storeAvailable);

            // Next run, same store.
            Windows::destroyAll();
            Windows::createAll();
            start();
            us = Windows::loginUS();
            QCOMPARE(us->ck1->isChecked(), remember);
            QCOMPARE(us->EDUser->text(), remember ? QStringLiteral("admin") : QString());
            // The password box is filled only from the store, so without one it stays empty even
            // when remember-me was on.
            QCOMPARE(us->EDPass->text(), remember && storeAvailable ? secret : QString());
            // Unticking remember-me forgets both the user name and the stored password.
            us->ck1->setChecked(false);
            finish();
            QCOMPARE(ClientEnv::settings().value("username").toString(), QString());
            QVERIFY(!env.store.hasPassword);
        }
    }

    void oldClearPasswordIsRemoved()
    {
        ClientEnv env;
        QSettings s = ClientEnv::settings();
        s.setValue("chk1", "1");
        s.setValue("username", "u");
        // Sets a clear-text password key beside a remembered user name.
        s.setValue("password", "plain");
        s.sync();
        start();
        // A clear-text value is never read into the box.
        QVERIFY(Windows::loginUS()->EDPass->text().isEmpty());
        finish();
        // finish() deletes the key rather than leaving it in the file.
        QVERIFY(!ClientEnv::settings().contains("password"));
    }

    void updateSite_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("site");
        // The site is built from the service URL. The scheme, host and port are kept, with a port
        // only where the service gives one, and the path is dropped.
        QTest::newRow("local service") << "" << "http://127.0.0.1:8080/api/ATT_API/" << "http://127.0.0.1:8080/";
        QTest::newRow("remote, its own port") << "" << "https://att.example.com:8443/api/ATT_API/"
                                              << "https://att.example.com:8443/";
        QTest::newRow("remote, default port") << "" << "https://att.example.com/api/ATT_API/"
                                              << "https://att.example.com/";
        // IPv6 hosts keep their brackets.
        QTest::newRow("v6 loopback") << "" << "http://[::1]:9000/api/ATT_API/" << "http://[::1]:9000/";
        // User info, query and fragment are dropped as well.
        QTest::newRow("no user or query") << "" << "https://u:p@att.example.com/api/ATT_API/?x=1#y"
                                          << "https://att.example.com/";
        // A stored UpdateSite is returned as it is, without the trailing slash that the derived
        // sites carry.
        QTest::newRow("the setting wins") << "https://updates.example/att" << "http://127.0.0.1:8080/api/ATT_API/"
                                          << "https://updates.example/att";
    }
    void updateSite()
    {
        QFETCH(QString, stored);
        QFETCH(QString, service);
        QFETCH(QString, site);
        ClientEnv env;
        // An empty row value means the key is not written at all.
        if (!stored.isEmpty())
            ClientEnv::settings().setValue("UpdateSite", stored);
        QCOMPARE(LocalSettings::updateSite(service), site);
    }

    void rememberedDomainIsLookedUp()
    {
        ClientEnv env;
        QSettings s = ClientEnv::settings();
        s.setValue("Domain", "acme");
        s.setValue("Data", "co_acme");
        s.sync();
        QStringList sent;
        // Records each request text that the channel sends.
        connect(Windows::loginDB()->channel(), &RequestChannel::sent, this, [&sent](const QString& t) { sent << t; });
        // Nothing listens on this port: the lookup fails after the loading window waited for it.
        QVERIFY(Windows::loginDB()->channel()->setBaseUrl("http://127.0.0.1:9/api/ATT_API/"));
        start();
        // The remembered domain and data name are loaded into the window before any reply.
        QCOMPARE(Windows::loginDB()->EDDomain->text(), QStringLiteral("acme"));
        QCOMPARE(Windows::loginDB()->DataBase, QStringLiteral("co_acme"));
        // Exactly one GET_DOMAIN request goes out for the remembered domain.
        QTRY_COMPARE(sent, QStringList{"GET_DOMAIN"});
        // The failed lookup adds exactly one message.
        QTRY_COMPARE(env.messages.entries.size(), 1);
        // Then the domain window is offered instead of the borderless loading window.
        QVERIFY(!Windows::loading()->isVisible());
        QVERIFY(Windows::loginDB()->isVisible());
    }
};

QTEST_MAIN(TstSettings)
#include "tst_settings.moc"
