// Domain lookup and login: the password digest, the login body as a server receives it,
// the domain replies and the login replies with what each leaves on screen.
#include "support/ServedClient.h"

#include "client/app/TMain.h"
#include "client/session/DeviceInfo.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include <QUrl>

namespace {
// Fixed device answers so the login body is predictable. The empty disk serial exercises the case
// where no serial can be read.
struct FixedDevice : DeviceInfo {
    QString diskSerial() const override { return QString(); }
    QString biosSerial() const override { return QStringLiteral("BIOS-7"); }
    QString platformName() const override { return QStringLiteral("Linux"); }
    QString productName() const override { return QStringLiteral("Debian GNU/Linux 12"); }
};

// Lower-case hex of the MD5 of the given bytes, used to rebuild the expected password digest.
QString md5(const QByteArray& b)
{
    return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex());
}

// Splits a form or query string into name/value pairs in their original order, so tests can check
// both names and sequence.
QList<QPair<QString, QString>> decode(const QByteArray& form) { return LoopbackHttp::decodeForm(form); }
} // namespace

// The addresses the client asks the desktop to open (no browser starts in a test).
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the desktop, in the order requested.
    QList<QUrl> urls;
public slots:
    // Registered by its name "open" through setUrlHandler. Renaming the slot would leave the
    // handler unresolved.
    void open(const QUrl& url) { urls << url; }
};

// Each test starts a ServedClient whose loopback server records requests and answers with the
// current respond function. Tests fill in fields, press buttons and wait until the reply has been
// handled.
class TstLogin : public QObject {
    Q_OBJECT

    std::unique_ptr<ServedClient> fx;
    ClientEnv* env = nullptr;
    LoopbackHttp* server = nullptr;
    FixedDevice device;
    QStringList sentTags;

    TLoginDB* db() { return Windows::loginDB(); }
    TLoginUS* us() { return Windows::loginUS(); }

    void answer(const QByteArray& body)
    {
        // Every later request, whatever its target, gets status 200 with this body.
        server->respond = [body](const HttpRequest&) { return HttpResponse{200, body}; };
    }
    // First waits for the server to have received more than before requests. Waiting on the
    // request count alone could check the screen before the reply was processed.
    void waitForReply(int before)
    {
        QTRY_VERIFY(server->requests.size() > before);
        // The reply is handled when the channel is idle again.
        QTRY_COMPARE(db()->channel()->pending(), 0);
    }

private slots:
    void init()
    {
        fx = std::make_unique<ServedClient>();
        env = &fx->env;
        server = fx->server.get();
        // Installs the fixed device before the client starts. cleanup installs nullptr before the
        // fixture is destroyed.
        DeviceInfo::install(&device);
        QVERIFY(fx->start());
        sentTags.clear();
        // Tags of every request the domain window's channel sends, used to check which requests a
        // reply leads to.
        connect(db()->channel(), &RequestChannel::sent, this, [this](const QString& t) { sentTags << t; });
    }
    void cleanup()
    {
        DeviceInfo::install(nullptr);
        fx.reset();
        server = nullptr;
        env = nullptr;
    }

    // StringToHex gives the hex text of the password, e.g. "abc" gives "616263". An empty password
    // gives an empty string.
    void digest_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("hex");
        QTest::newRow("abc") << "abc" << "616263";
        QTest::newRow("arabic") << QStringLiteral("اب1") << "62762831";
        QTest::newRow("empty") << "" << "";
    }
    void digest()
    {
        QFETCH(QString, password);
        QFETCH(QString, hex);
        QCOMPARE(TLoginDB::StringToHex(password), hex);
        // passwordDigest hashes the hex text with MD5, then hashes that 32-character hex result
        // again. For "abc": md5("616263"), then md5 of that text.
        QCOMPARE(TLoginDB::passwordDigest(password), md5(md5(hex.toLatin1()).toLatin1()));
    }
    void digestOfAbcIsFixed()
    {
        // md5("616263") = 0e04049912772820000827e2da893ae2, digested once more.
        QCOMPARE(TLoginDB::StrToMd5("616263"), QStringLiteral("0e04049912772820000827e2da893ae2"));
        // The final two-pass digest of "abc", pinned so any change in the hashing steps shows up.
        QCOMPARE(TLoginDB::passwordDigest("abc"), QStringLiteral("a4453cfe9a59bcd6b88208a9234047fa"));
    }

    // The lookup is a GET to getDomains.php that carries the domain in getData and ends with
    // &dev=comp. A domain with Arabic, '+' and '@' decodes back unchanged, so it is encoded and
    // not sent raw.
    void domainLookupRequest()
    {
        answer("not_found");
        db()->EDDomain->setText(QStringLiteral("شركة+1@x.com"));
        db()->btn1Click();
        waitForReply(0);
        const QByteArray t = server->requests[0].target;
        QVERIFY(t.startsWith("/api/ATT_API/getDomains.php?getData="));
        QVERIFY(t.endsWith("&dev=comp"));
        const auto q = decode(t.mid(t.indexOf('?') + 1));
        QCOMPARE(q.value(0).second, QStringLiteral("شركة+1@x.com"));
    }

    // not_found and not_avable are refusals with their own messages. A JSON object whose P07 is
    // LOGIN opens the user login window. An HTML page or an object without P07 gives the general
    // error.
    void domainReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("loginShown");
        QTest::newRow("not_found") << QByteArray("not_found") << QStringLiteral("يبدو لنا ان اسم النطاق غير صحيح") << false;
        QTest::newRow("not_avable") << QByteArray("not_avable")
                                    << QStringLiteral("حسابك معلق سيتم تفعيله قريباً بعد مراجعة المشرفين للحساب") << false;
        QTest::newRow("LOGIN") << QByteArray("{\"P00\":\"co_7\",\"P01\":\"1\",\"P07\":\"LOGIN\"}") << QString() << true;
        QTest::newRow("html page") << QByteArray("<b>Fatal error</b>") << QStringLiteral("Something went wrong") << false;
        QTest::newRow("no P07") << QByteArray("{\"P00\":\"co_7\"}") << QStringLiteral("Something went wrong") << false;
    }
    // On LOGIN, P00 becomes DataBase and the settings keep the typed domain, that database and
    // Lang "2" while English is active. Any other reply leaves the domain window showing.
    void domainReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(bool, loginShown);
        // English interface: the two lookup messages stay Arabic.
        Language::switchTo(false);
        answer(reply);
        db()->EDDomain->setText("acme");
        db()->show();
        db()->btn1Click();
        waitForReply(0);
        if (message.isEmpty())
            QVERIFY(env->messages.entries.isEmpty());
        else
            QVERIFY2(env->messages.last().startsWith(message), qPrintable(env->messages.last()));
        QCOMPARE(us()->isVisible(), loginShown);
        QCOMPARE(db()->isVisible(), !loginShown);
        if (loginShown) {
            QCOMPARE(db()->DataBase, QStringLiteral("co_7"));
            QSettings s = ClientEnv::settings();
            QCOMPARE(s.value("Domain").toString(), QStringLiteral("acme"));
            QCOMPARE(s.value("Data").toString(), QStringLiteral("co_7"));
            QCOMPARE(s.value("Lang").toString(), QStringLiteral("2"));
        }
    }

    // A failed lookup started while the loading window shows gives one message. It hides the
    // loading window and shows the domain window with the typed domain still in it.
    void failedAutomaticLookupOffersDomainWindow_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("not_found") << QByteArray("not_found");
        QTest::newRow("not_avable") << QByteArray("not_avable");
        QTest::newRow("bad reply") << QByteArray("oops");
    }
    void failedAutomaticLookupOffersDomainWindow()
    {
        QFETCH(QByteArray, reply);
        answer(reply);
        Windows::loading()->show();
        db()->EDDomain->setText("acme");
        db()->btn1Click();
        waitForReply(0);
        QCOMPARE(env->messages.entries.size(), 1);
        QVERIFY(!Windows::loading()->isVisible());
        QVERIFY(db()->isVisible());
        QCOMPARE(db()->EDDomain->text(), QStringLiteral("acme"));
    }

    // A REG reply stores P00, P02 and P04 as the account id, email and mobile and leaves DataBase
    // empty. The domain window stays up and the login window is not shown.
    void domainUnverified()
    {
        answer("{\"P00\":\"44\",\"P01\":\"0\",\"P02\":\"a@b.c\",\"P04\":\"0555\",\"P07\":\"REG\"}");
        Windows::loading()->show();
        db()->EDDomain->setText("acme");
        db()->btn1Click();
        waitForReply(0);
        QCOMPARE(db()->ACId, QStringLiteral("44"));
        QCOMPARE(db()->ACEmail, QStringLiteral("a@b.c"));
        QCOMPARE(db()->ACMobile, QStringLiteral("0555"));
        QVERIFY(db()->DataBase.isEmpty());
        QVERIFY(!Windows::loading()->isVisible());
        QVERIFY(db()->isVisible());
        QVERIFY(!us()->isVisible());
    }

    // The login is a POST to Login.php with the database in the query, where its space becomes
    // '+'. The form has eleven fields in a fixed order, and the user name keeps its '&' after
    // decoding.
    void loginBody()
    {
        answer("error_login");
        db()->DataBase = "co 7";
        us()->EDUser->setText(QStringLiteral("مدير&1"));
        us()->EDPass->setText("abc");
        us()->btn1Click();
        waitForReply(0);
        const HttpRequest r = server->requests[0];
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.target, QByteArray("/api/ATT_API/Login.php?db=co+7"));
        QVERIFY(r.body.startsWith("action=login&user="));
        const auto f = decode(r.body);
        const QStringList names{"action", "user", "pass", "P00", "P01", "P02", "P03", "P04", "P05", "P06", "P07"};
        QCOMPARE(f.size(), names.size());
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(f[i].first, names[i]);
        QCOMPARE(f[1].second, QStringLiteral("مدير&1"));
        QCOMPARE(f[2].second, TLoginDB::passwordDigest("abc"));
        QCOMPARE(f[3].second, QString()); // no readable disk serial: sent empty
        QCOMPARE(f[4].second, QStringLiteral("Linux"));
        QCOMPARE(f[5].second, QStringLiteral("Debian GNU/Linux 12"));
        QCOMPARE(f[6].second, QStringLiteral("false"));
        QCOMPARE(f[7].second, QStringLiteral("BIOS-7"));
        QCOMPARE(f[8].second, QStringLiteral("true"));
        QCOMPARE(f[9].second, QStringLiteral("comp"));
        QCOMPARE(f[10].second, QStringLiteral("1.0.0"));
    }

    // Refusal words get their own message in each language. A JSON reply missing required members,
    // or text that is not JSON, gets the general error.
    void loginReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("message");
        QTest::newRow("error_login ar") << QByteArray("error_login") << true
                                        << QStringLiteral("يرجى التحقق من اسم المستخدم / كلمة المرور");
        QTest::newRow("error_login en") << QByteArray("error_login") << false
                                        << QStringLiteral("Please check your Username / Password");
        QTest::newRow("error_bands ar") << QByteArray("error_bands") << true
                                        << QStringLiteral("حسابك محظور من قبل المشرف يرجى التواصل مع الإدارة");
        QTest::newRow("error_bands en") << QByteArray("error_bands") << false
                                        << QStringLiteral("Your account has been banned by the administrator. Please contact the administration");
        QTest::newRow("missing member") << QByteArray("{\"P00\":\"1\",\"P03\":\"admin\"}") << false
                                        << QStringLiteral("Something went wrong");
        QTest::newRow("not json") << QByteArray("Warning: mysql") << true << QStringLiteral("حدث خطأ ما");
    }
    // Every failing reply shows one message and leaves the login window up and the main window
    // hidden. URICheck stays empty, and no request other than GET_LOGIN is sent.
    void loginReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, arabic);
        QFETCH(QString, message);
        Language::setArabic(arabic);
        answer(reply);
        us()->show();
        us()->btn1Click();
        waitForReply(0);
        QCOMPARE(env->messages.entries.size(), 1);
        QVERIFY2(env->messages.last().startsWith(message), qPrintable(env->messages.last()));
        QVERIFY(us()->isVisible());
        QVERIFY(!Windows::main()->isVisible());
        QVERIFY(db()->URICheck.isEmpty());
        QCOMPARE(sentTags, QStringList{"GET_LOGIN"});
    }

    // button is the index of the answer given: 0 for No, 1 for Yes, matching the order of the
    // captions checked below.
    void newVersion_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("updateSite"); // the setting; empty: not set
        QTest::addColumn<QString>("opened");     // SERVICE: the site of the service
        QTest::newRow("ar no") << true << 0 << "" << "";
        QTest::newRow("en yes") << false << 1 << "" << "SERVICE";
        QTest::newRow("en yes, own site") << false << 1 << "https://updates.example/att" << "https://updates.example/att";
    }
    void newVersion()
    {
        QFETCH(bool, arabic);
        QFETCH(int, button);
        QFETCH(QString, updateSite);
        QFETCH(QString, opened);
        if (!updateSite.isEmpty())
            ClientEnv::settings().setValue("UpdateSite", updateSite);
        // SERVICE is swapped for the loopback address with the server's port, the site opened when
        // no UpdateSite is set.
        opened.replace("SERVICE", QStringLiteral("http://127.0.0.1:%1/").arg(server->port()));
        OpenedUrls desktop;
        // http and https URLs go to desktop.open, so no browser starts. The scope guard
        // unregisters them even when a failed check returns from the test early.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &desktop, "open");
        auto unset = qScopeGuard([] {
            for (const char* scheme : {"http", "https"})
                QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        });
        Windows::loading()->show();
        QTRY_VERIFY(!Windows::loading()->Showww);
        Language::setArabic(arabic);
        answer("new_version");
        // The recorder answers the next confirmation with this button index.
        env->messages.answers = {button};
        // settingsStored marks the end of the run, whichever button was chosen.
        QSignalSpy stored(Windows::loading(), &TFrmLoading::settingsStored);
        us()->btn1Click();
        waitForReply(0);
        QCOMPARE(env->messages.entries.size(), 1);
        const MessageRecorder::Entry e = env->messages.entries[0];
        QCOMPARE(e.kind, MessageSink::Kind::Confirmation);
        QCOMPARE(e.text, arabic ? QStringLiteral("هناك نسخة جديدة. قم بالتحديث للاستفادة من الميزات الجديدة")
                                : QStringLiteral("There is a new version. Update to take advantage of new features"));
        const QStringList captions = arabic ? QStringList{QStringLiteral("لا"), QStringLiteral("نعم")}
                                            : QStringList{"&No", "&Yes"};
        QCOMPARE(e.captions, captions);
        // Either way the run ends: the loading window closes and stores the settings.
        QTRY_COMPARE(stored.size(), 1);
        QVERIFY(!Windows::loading()->isVisible());
        // "Yes" opens the update site: the setting, else the site of the service itself.
        QCOMPARE(desktop.urls, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
    }

    // A successful reply fills the user fields from P00 and P03 to P10, and the number 12 in P10
    // arrives as "12". The token is percent-encoded into URICheck ("tok/+=" becomes tok%2F%2B%3D).
    // The main window opens and a GET_COMPANYZ request follows with that suffix.
    void loginSuccess()
    {
        server->respond = [](const HttpRequest& r) {
            if (r.target.contains("Login.php"))
                return HttpResponse{200, "{\"P00\":\"9\",\"P01\":\"x\",\"P02\":\"y\",\"P03\":\"admin\","
                                         "\"P04\":\"tok/+=\",\"P05\":\"Ali\",\"P06\":\"img.png\","
                                         "\"P07\":\"a@b.c\",\"P08\":\"+96650\",\"P09\":\"0\",\"P10\":12}"};
            // Any request other than the login gets an empty object.
            return HttpResponse{200, "{}"};
        };
        db()->DataBase = "co_7";
        us()->show();
        us()->btn1Click();
        QTRY_VERIFY(sentTags.contains("GET_COMPANYZ"));
        QCOMPARE(db()->UsID, QStringLiteral("9"));
        QCOMPARE(db()->UsRole, QStringLiteral("admin"));
        QCOMPARE(db()->UsToken, QStringLiteral("tok/+="));
        QCOMPARE(db()->UsFullname, QStringLiteral("Ali"));
        QCOMPARE(db()->UsImg, QStringLiteral("img.png"));
        QCOMPARE(db()->UsEmail, QStringLiteral("a@b.c"));
        QCOMPARE(db()->UsPhone, QStringLiteral("+96650"));
        QCOMPARE(db()->UsBanstate, QStringLiteral("0"));
        QCOMPARE(db()->UsEmpId, QStringLiteral("12"));
        QCOMPARE(db()->URICheck, QStringLiteral("?db=co_7&user=9&papi=tok%2F%2B%3D&dev=comp"));
        QVERIFY(!us()->isVisible());
        QVERIFY(Windows::main()->isVisible());
        // The second request must be getCompany.php carrying the whole new session suffix.
        QTRY_COMPARE(server->requests.size(), 2);
        QCOMPARE(server->requests[1].target,
                 QByteArray("/api/ATT_API/getCompany.php?db=co_7&user=9&papi=tok%2F%2B%3D&dev=comp"));

        // A second login replaces the session suffix.
        server->respond = [](const HttpRequest& r) {
            if (r.target.contains("Login.php"))
                return HttpResponse{200, "{\"P00\":\"9\",\"P03\":\"admin\",\"P04\":\"new\",\"P05\":\"\","
                                         "\"P06\":\"\",\"P07\":\"\",\"P08\":\"\",\"P09\":\"0\",\"P10\":\"\"}"};
            return HttpResponse{200, "{}"};
        };
        us()->btn1Click();
        // Only the token changed, so the rebuilt suffix differs just in papi.
        QTRY_COMPARE(db()->URICheck, QStringLiteral("?db=co_7&user=9&papi=new&dev=comp"));
    }

    // The link on the login window goes back to the domain window and hides the login window.
    void linksSwitchWindows()
    {
        us()->show();
        us()->sLabel3Click();
        QVERIFY(db()->isVisible());
        QVERIFY(!us()->isVisible());
    }

    // "Register new account" and "forgot password" say so while their windows
    // are not part of this version; once a window is registered it opens instead.
    void missingAccountWindowsSaySo_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("said");
        QTest::newRow("ar") << true << "هذه النافذة غير متاحة بعد في هذا الاصدار";
        QTest::newRow("en") << false << "This window is not available yet in this version";
    }
    // Each half runs only while Windows::byName finds no window of that name. Messages are cleared
    // first so only the new one is compared, and the current window stays visible.
    void missingAccountWindowsSaySo()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, said);
        Language::setArabic(arabic);
        if (!Windows::byName(QStringLiteral("TFRegister"))) {
            env->messages.clear();
            db()->show();
            db()->sBitBtn1->click();
            QCOMPARE(env->messages.texts(), QStringList{said});
            QVERIFY(db()->isVisible());
        }
        if (!Windows::byName(QStringLiteral("TResetPass"))) {
            env->messages.clear();
            us()->show();
            us()->sLabel2Click();
            QCOMPARE(env->messages.texts(), QStringList{said});
            QVERIFY(us()->isVisible());
        }
    }

    // The cancel button ends the run: the domain window is not shown and the loading window stores
    // the settings once.
    void closingLoginEndsTheRun()
    {
        Windows::loading()->show();
        us()->show();
        QSignalSpy stored(Windows::loading(), &TFrmLoading::settingsStored);
        us()->btn2Click();
        QVERIFY(!db()->isVisible());
        QTRY_COMPARE(stored.size(), 1);
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
