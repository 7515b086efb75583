// Public holidays over real HTTP: list shape and date form, an exact round
// trip, a last day before the first kept as sent, and bad input that changes
// nothing.

#include "SvcFixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace svctest;

// One launched service and one login, both set in initTestCase, are shared by every slot.
class TstHttpHolidays : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    Login session;

    // The raw bytes of the list reply, compared byte for byte in badInputChangesNothing.
    QByteArray list() { return svc->get("getHolidays.php" + session.query()); }
    // Puts action first, then P00 only for a non-null id, then P01, P02, … for the values in
    // order. An empty but non-null id would still be sent as P00.
    static ServiceLauncher::Fields fields(const QString& action, const QString& id, const QStringList& values)
    {
        ServiceLauncher::Fields f{{"action", action}};
        if (!id.isNull())
            f.append({"P00", id});
        for (int i = 0; i < values.size(); ++i)
            f.append({QString("P%1").arg(i + 1, 2, 10, QChar('0')), values[i]});
        return f;
    }
    QJsonObject row(const QString& id)
    {
        for (const auto& v : array(list()))
            if (v.toObject().value("P00").toString() == id)
                return v.toObject();
        return {};
    }

private slots:
    void initTestCase()
    {
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {}});
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        session = login(*svc, "demo", "admin", "demo1234");
        QVERIFY2(session.token.size() == 64, qPrintable(session.raw));
    }

    void listShape()
    {
        const QJsonArray rows = array(list());
        // The seeded data holds five holidays, each with five members.
        QCOMPARE(rows.size(), 5);
        // Dates travel as dd/mm/yyyy, with two-digit day and month and a four-digit year.
        const QRegularExpression date("^\\d\\d/\\d\\d/\\d{4}$");
        for (const auto& v : rows) {
            const QJsonObject o = v.toObject();
            QCOMPARE(o.size(), 5);
            QVERIFY(date.match(o.value("P03").toString()).hasMatch());
            QVERIFY(date.match(o.value("P04").toString()).hasMatch());
        }
    }

    void insertUpdateDelete_data()
    {
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("changed");
        // The first row sends &, + and % in the Arabic name and an empty English name, all of
        // which must come back unchanged. The second sends a last day before the first and expects
        // it kept as sent, neither swapped nor refused.
        QTest::newRow("one day, then a span") << QStringList{"عيد & يوم + 100%", "", "01/10/2026", "01/10/2026"}
                                              << QStringList{"عيد", "Feast & Day", "01/10/2026", "04/10/2026"};
        QTest::newRow("last day before the first is kept")
            << QStringList{"عطلة", "Holiday", "09/03/2026", "07/03/2026"}
            << QStringList{"عطلة", "Holiday", "31/12/2026", "01/01/2026"};
    }
    void insertUpdateDelete()
    {
        QFETCH(QStringList, added);
        QFETCH(QStringList, changed);
        const QString id = QString::fromUtf8(svc->post("addHolidays.php" + session.query(), fields("add", QString(), added)));
        // A new id is a positive decimal number without a leading zero.
        QVERIFY2(QRegularExpression("^[1-9][0-9]*$").match(id).hasMatch(), qPrintable(id));
        QJsonObject r = row(id);
        // i stays below 9, so "P0%1" names P01 to P04.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(r.value(QString("P0%1").arg(i + 1)).toString(), added[i]);
        QCOMPARE(QString::fromUtf8(svc->post("setHolidays.php" + session.query(), fields("edit", id, changed))),
                 QString("ok"));
        r = row(id);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(r.value(QString("P0%1").arg(i + 1)).toString(), changed[i]);
        QCOMPARE(QString::fromUtf8(svc->get("delHolidays.php" + session.query() + "&ids=" + id)), QString("ok"));
        QVERIFY(row(id).isEmpty());
    }

    void badInputChangesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // An impossible day, words in place of a date, and month 13 in the last date give
        // error_date. A missing date or an empty Arabic name gives error_data. A wrong action
        // gives error_action, and an unknown id gives error_not_found.
        QTest::newRow("no such day") << "addHolidays.php" << QByteArray("action=add&P01=a&P02=&P03=31/02/2026&P04=01/03/2026") << "error_date";
        QTest::newRow("words for a date") << "addHolidays.php" << QByteArray("action=add&P01=a&P02=&P03=today&P04=01/03/2026") << "error_date";
        QTest::newRow("month 13") << "setHolidays.php" << QByteArray("action=edit&P00=1&P01=a&P02=&P03=01/03/2026&P04=01/13/2026") << "error_date";
        QTest::newRow("missing date") << "addHolidays.php" << QByteArray("action=add&P01=a&P02=&P03=01/03/2026") << "error_data";
        QTest::newRow("empty Arabic name") << "addHolidays.php" << QByteArray("action=add&P01=&P02=&P03=01/03/2026&P04=01/03/2026") << "error_data";
        QTest::newRow("wrong action") << "addHolidays.php" << QByteArray("action=edit&P01=a&P02=&P03=01/03/2026&P04=01/03/2026") << "error_action";
        QTest::newRow("update of a missing holiday") << "setHolidays.php" << QByteArray("action=edit&P00=999999&P01=a&P02=&P03=01/03/2026&P04=01/03/2026") << "error_not_found";
        QTest::newRow("delete of a missing holiday") << "delHolidays.php&ids=999999" << QByteArray() << "error_not_found";
        QTest::newRow("delete without id") << "delHolidays.php" << QByteArray() << "error_data";
    }
    void badInputChangesNothing()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const QByteArray before = list();
        // A target may carry "&ids=…" after the endpoint, and it is split so the session query
        // goes between them: "delHolidays.php&ids=999999" becomes "delHolidays.php" + query +
        // "&ids=999999".
        const QString endpoint = target.section('&', 0, 0);
        const QString extra = target.contains('&') ? "&" + target.section('&', 1) : QString();
        const QString path = endpoint + session.query() + extra;
        // A null body selects GET, so the rows with QByteArray() call the delete endpoint.
        QCOMPARE(QString::fromUtf8(body.isNull() ? svc->get(path) : svc->post(path, body)), expected);
        // The list must be byte-identical afterwards, proving the refused request left nothing
        // behind.
        QCOMPARE(list(), before);
    }

    // Stops the service after the last slot.
    void cleanupTestCase() { svc.reset(); }
};

QTEST_GUILESS_MAIN(TstHttpHolidays)
#include "tst_http_holidays.moc"
