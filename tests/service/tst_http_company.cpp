// Company data and settings over real HTTP.

#include "SvcFixture.h"

#include "service/store/Accounts.h"
#include "service/store/Passwords.h"
#include "service/store/Store.h"

#include <QtTest>

using namespace svctest;

namespace {

// Zero-padded field name: p(3) gives "P03" and p(14) gives "P14".
QString p(int i) { return QString("P%1").arg(i, 2, 10, QChar('0')); }

// The action comes first, so list index i lands at position i + 1; badSettingsChangeNothing relies
// on this, where f[n] is field Pn.
ServiceLauncher::Fields record(const QStringList& values)
{
    ServiceLauncher::Fields f{{"action", "edit"}};
    for (int i = 0; i < values.size(); ++i)
        f.append({p(i + 1), values[i]});
    return f;
}

// Reads P01 to Pcount in order; a missing key reads as an empty string.
QStringList valuesOf(const QJsonObject& o, int count)
{
    QStringList v;
    for (int i = 1; i <= count; ++i)
        v << o.value(p(i)).toString();
    return v;
}

} // namespace

class TstHttpCompany : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    Login session;

    // Quotes, ampersands, plus signs, percent signs and query-string URLs check that form encoding
    // and storage give the values back unchanged.
    const QStringList company{"شركة \"الأمل\" & أبناؤه", "Hope & Sons + Co.", "جدة", "Jeddah", "الروضة", "Al-Rawdah",
                              "شارع الأمير سلطان", "Prince Sultan St. 100%", "مقاولات", "Contracting",
                              "https://hope.example/?a=1&b=2", "info@hope.example", "4030001234", "+966 12 000 0000",
                              "+966 12 000 0001", "+966500000000", "carried", "https://hope.example/logo.png"};
    // P01 to P09 are colours (P02 has no '#' and is still expected back verbatim), P10 to P13 are
    // rates and hours in mixed decimal forms, and P14 is the choice "2".
    const QStringList settings{"#FF0000", "0000FF", "#808080", "#008000", "#0000FF", "#FF0000", "#808000", "#008000",
                               "#0000FF", "1.000", "1.5", "2.250", "3", "2"};

private slots:
    void initTestCase()
    {
        svc = std::make_unique<ServiceLauncher>();
        {
            // The company and its user are created straight in the store inside this block, so the
            // store handle is released before the service starts.
            auto store = att::store::openSqliteStore(svc->dataDir().toStdString());
            auto c = store->createCompany("fresh", att::store::CompanyState::Verified, "", "");
            store->company(c.dbName)->write([](att::store::Sql& sql) {
                att::store::User u;
                u.username = "boss";
                u.role = 0;
                // The user is stored with the client's digest of the password, the same password
                // login sends below.
                att::store::createUser(sql, u, att::store::clientPasswordDigest("كلمة سر"), 0);
            });
        }
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        session = login(*svc, "fresh", "boss", "كلمة سر");
        // A token of 64 characters means the login worked; otherwise the raw reply is printed.
        QVERIFY2(session.token.size() == 64, qPrintable(session.raw));
    }

    // A new company starts with empty colours and an empty company record.
    void newCompanyShapes()
    {
        const QJsonObject s = object(svc->get("getSettings.php" + session.query()));
        // Exactly 14 settings keys, each an empty string, while the 18 company keys only need to
        // be strings.
        QCOMPARE(s.size(), 14);
        for (int i = 1; i <= 14; ++i)
            QCOMPARE(s.value(p(i)).toString(), QString());
        const QJsonObject c = object(svc->get("getCompany.php" + session.query()));
        QCOMPARE(c.size(), 18);
        for (int i = 1; i <= 18; ++i)
            QVERIFY(c.value(p(i)).isString());
    }

    void companyRoundTrip()
    {
        QCOMPARE(QString::fromUtf8(svc->post("setCompany.php" + session.query(), record(company))), QString("ok"));
        QCOMPARE(valuesOf(object(svc->get("getCompany.php" + session.query())), 18), company);
    }

    void settingsRoundTrip()
    {
        QCOMPARE(QString::fromUtf8(svc->post("setSettings.php" + session.query(), record(settings))), QString("ok"));
        QCOMPARE(valuesOf(object(svc->get("getSettings.php" + session.query())), 14), settings);
        QStringList none = settings;
        // Index 13 is P14.
        none[13] = ""; // no radio button ticked
        QCOMPARE(QString::fromUtf8(svc->post("setSettings.php" + session.query(), record(none))), QString("ok"));
        QCOMPARE(valuesOf(object(svc->get("getSettings.php" + session.query())), 14), none);
        // Saves the full settings again, so the tests that follow start from the known valid set
        // and compare against it.
        QCOMPARE(QString::fromUtf8(svc->post("setSettings.php" + session.query(), record(settings))), QString("ok"));
    }

    void badSettingsChangeNothing_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("colour with a non-hex digit") << 1 << "#GG0000";
        QTest::newRow("colour too short") << 4 << "#FFF";
        QTest::newRow("rate that is a word") << 10 << "abc";
        QTest::newRow("incomplete-movement choice 3") << 14 << "3";
        QTest::newRow("field left out") << 5 << QString();
    }
    void badSettingsChangeNothing()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        const QByteArray before = svc->get("getSettings.php" + session.query());
        // Every "#008000" (P04 and P08) becomes "#123456", so a refused post that still wrote part
        // of the record would make the reply differ from before; then f[field] is Pfield, or that
        // field is removed.
        auto f = record(QStringList(settings).replaceInStrings("#008000", "#123456"));
        if (value.isNull())
            f.removeAt(field);
        else
            f[field].second = value;
        QCOMPARE(QString::fromUtf8(svc->post("setSettings.php" + session.query(), f)), QString("error_data"));
        QCOMPARE(svc->get("getSettings.php" + session.query()), before);
    }

    void badCompanyChangesNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // 76 Arabic letters, one over the 75 the row name gives.
        QTest::newRow("name over 75 characters") << "edit" << 1 << QString(76, QChar(0x0634)) << "error_data";
        QTest::newRow("insert action") << "add" << 2 << "x" << "error_action";
        QTest::newRow("field left out") << "edit" << 12 << QString() << "error_data";
    }
    void badCompanyChangesNothing()
    {
        QFETCH(QString, action);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const QByteArray before = svc->get("getCompany.php" + session.query());
        QStringList changed = company;
        // A new name makes any accepted write show in the reply; f[0] is the action, which each
        // row replaces with its own word.
        changed[0] = "اسم آخر";
        auto f = record(changed);
        f[0].second = action;
        if (value.isNull())
            f.removeAt(field);
        else
            f[field].second = value;
        QCOMPARE(QString::fromUtf8(svc->post("setCompany.php" + session.query(), f)), expected);
        QCOMPARE(svc->get("getCompany.php" + session.query()), before);
    }

    // Destroying the launcher stops the service.
    void cleanupTestCase() { svc.reset(); }
};

QTEST_GUILESS_MAIN(TstHttpCompany)
#include "tst_http_company.moc"
