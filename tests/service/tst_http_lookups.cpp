// Branches, jobs, sections and vacation names over real HTTP: every reply and
// shape, exact round-trip of awkward values, and bad input that changes nothing.

#include "SvcFixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace svctest;

// One launched service and one login, both set in initTestCase, are shared by every slot.
class TstHttpLookups : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    Login session;

    // entity is the endpoint stem: "Jobs" gives getJobs.php followed by the session query.
    QByteArray list(const QString& entity) { return svc->get("get" + entity + ".php" + session.query()); }

    // Builds the same field layout as the holidays test: action, then P00 only for a non-null id,
    // then P01 upward for the values.
    static ServiceLauncher::Fields fields(const QString& action, const QString& id, const QStringList& values)
    {
        ServiceLauncher::Fields f{{"action", action}};
        if (!id.isNull())
            f.append({"P00", id});
        for (int i = 0; i < values.size(); ++i)
            f.append({QString("P%1").arg(i + 1, 2, 10, QChar('0')), values[i]});
        return f;
    }

    // Returns the row whose P00 equals id, or an empty object when none does.
    static QJsonObject findRow(const QJsonArray& rows, const QString& id)
    {
        for (const auto& v : rows)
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

    void insertUpdateDelete_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("changed");
        const QString fifty = QString(50, QChar(0x0628)); // fifty Arabic letters: the box's limit
        // The values carry quotes, &, +, %, a literal "%20" and "%41", and a backslash. Each must
        // be stored and returned exactly, not decoded a second time.
        QTest::newRow("branch") << "Branch"
                                << QStringList{"فرع \"الشمال\" & 'الجنوب'", "North + South 100%", "", "", ""}
                                << QStringList{fifty, "", "24.5", "46.1", "Asia/Riyadh"};
        QTest::newRow("job") << "Jobs" << QStringList{"مهندس مدني", "Civil & Structural"}
                             << QStringList{"مهندس+معماري", "a=b&c=d"};
        QTest::newRow("section") << "Section" << QStringList{"قسم الجودة", ""} << QStringList{"قسم %20", "%41 +"};
        QTest::newRow("vacation name") << "Vacation" << QStringList{"إجازة زواج", "Marriage leave"}
                                       << QStringList{"إجازة أمومة", "Maternity \\ leave"};
    }
    void insertUpdateDelete()
    {
        QFETCH(QString, entity);
        QFETCH(QStringList, added);
        QFETCH(QStringList, changed);
        const QString id = QString::fromUtf8(svc->post("add" + entity + ".php" + session.query(),
                                                       fields("add", QString(), added)));
        QVERIFY2(QRegularExpression("^[1-9][0-9]*$").match(id).hasMatch(), qPrintable(id));

        QJsonObject row = findRow(array(list(entity)), id);
        // A row holds P00 plus one member per value: 6 for a branch with five values and 3 for the
        // others, matching listShapes.
        QCOMPARE(row.size(), added.size() + 1);
        for (int i = 0; i < added.size(); ++i)
            QCOMPARE(row.value(QString("P%1").arg(i + 1, 2, 10, QChar('0'))).toString(), added[i]);

        // The update reuses the same numbering with P00 set to the new id, and must answer plain
        // "ok".
        QCOMPARE(QString::fromUtf8(svc->post("set" + entity + ".php" + session.query(), fields("edit", id, changed))),
                 QString("ok"));
        row = findRow(array(list(entity)), id);
        for (int i = 0; i < changed.size(); ++i)
            QCOMPARE(row.value(QString("P%1").arg(i + 1, 2, 10, QChar('0'))).toString(), changed[i]);

        QCOMPARE(QString::fromUtf8(svc->get("del" + entity + ".php" + session.query() + "&ids=" + id)), QString("ok"));
        // After the delete, the id must be gone from a fresh list.
        QVERIFY(findRow(array(list(entity)), id).isEmpty());
    }

    void listShapes_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<int>("members");
        QTest::newRow("branch") << "Branch" << 6;
        QTest::newRow("job") << "Jobs" << 3;
        QTest::newRow("section") << "Section" << 3;
        QTest::newRow("vacation name") << "Vacation" << 3;
    }
    void listShapes()
    {
        QFETCH(QString, entity);
        QFETCH(int, members);
        const QJsonArray rows = array(list(entity));
        QVERIFY(!rows.isEmpty());
        QSet<QString> ids;
        for (const auto& v : rows) {
            const QJsonObject o = v.toObject();
            QCOMPARE(o.size(), members);
            // Every member, the id included, must be a JSON string rather than a number.
            for (auto it = o.begin(); it != o.end(); ++it)
                QVERIFY2(it.value().isString(), qPrintable(it.key()));
            ids.insert(o.value("P00").toString());
        }
        // The set drops duplicates, so equal sizes prove that no two rows share an id.
        QCOMPARE(ids.size(), rows.size());
    }

    void allDataKinds()
    {
        // A branch is added first so that its id can be looked for in the combined list.
        const QString id = QString::fromUtf8(svc->post("addBranch.php" + session.query(),
                                                       fields("add", QString(), {"فرع أبها", "Abha", "", "", ""})));
        const QJsonArray rows = array(svc->get("getAllData.php" + session.query()));
        QMap<QString, int> perKind;
        bool newBranch = false, nightShift = false;
        for (const auto& v : rows) {
            const QJsonObject o = v.toObject();
            // Each combined row has four members, and P03 is its kind.
            QCOMPARE(o.size(), 4);
            perKind[o.value("P03").toString()]++;
            // The new branch is expected among kind "2" rows, and kind "4" must include a row
            // whose P02 is "Night shift".
            newBranch |= o.value("P03").toString() == "2" && o.value("P00").toString() == id;
            nightShift |= o.value("P03").toString() == "4" && o.value("P02").toString() == "Night shift";
        }
        // QMap keys come out sorted, so this checks that kinds 1 to 4 all occur and no other kind
        // does.
        QCOMPARE(perKind.keys(), (QStringList{"1", "2", "3", "4"}));
        QVERIFY(newBranch);
        QVERIFY(nightShift);
    }

    void badInputChangesNothing_data()
    {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");   // after the endpoint name and session query
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // tail fills the other four branch boxes, so only P01 decides the outcome.
        const QByteArray tail = "&P02=x&P03=&P04=&P05=";
        // No P01 at all is refused just like the empty P01 in the next row.
        QTest::newRow("no Arabic name") << "Branch" << "POST" << "add" << QByteArray("action=add&P02=x&P03=&P04=&P05=") << "error_data";
        QTest::newRow("empty Arabic name") << "Branch" << "POST" << "add" << QByteArray("action=add&P01=" + tail) << "error_data";
        // 51 letters, one over the box's limit, percent-encoded as UTF-8.
        QTest::newRow("name too long") << "Branch" << "POST" << "add"
                                       << QByteArray("action=add&P01=" + QUrl::toPercentEncoding(QString(51, QChar(0x0628))) + tail) << "error_data";
        // 51 Latin letters, one over the English box's limit.
        QTest::newRow("English too long") << "Jobs" << "POST" << "add"
                                          << QByteArray("action=add&P01=a&P02=" + QByteArray(51, 'e')) << "error_data";
        QTest::newRow("English missing") << "Jobs" << "POST" << "add" << QByteArray("action=add&P01=a") << "error_data";
        QTest::newRow("not UTF-8") << "Branch" << "POST" << "add" << QByteArray("action=add&P01=%FF%FE" + tail) << "error_data";
        QTest::newRow("broken escape") << "Section" << "POST" << "add" << QByteArray("action=add&P01=%G1&P02=") << "error_data";
        QTest::newRow("action of update on insert") << "Branch" << "POST" << "add" << QByteArray("action=edit&P01=a" + tail) << "error_action";
        QTest::newRow("unknown action") << "Jobs" << "POST" << "add" << QByteArray("action=drop&P01=a&P02=") << "error_action";
        // An update with no action field is refused as error_action, not as bad data.
        QTest::newRow("no action") << "Jobs" << "POST" << "set" << QByteArray("P00=1&P01=a&P02=") << "error_action";
        QTest::newRow("update of a missing record") << "Branch" << "POST" << "set" << QByteArray("action=edit&P00=999999&P01=a" + tail) << "error_not_found";
        // An id followed by extra words must be refused as bad data rather than matched.
        QTest::newRow("update with a word for id") << "Section" << "POST" << "set" << QByteArray("action=edit&P00=1%20OR%201=1&P01=a&P02=") << "error_data";
        QTest::newRow("update without id") << "Vacation" << "POST" << "set" << QByteArray("action=edit&P01=a&P02=") << "error_data";
        QTest::newRow("delete of a missing record") << "Jobs" << "GET" << "del&ids=999999" << QByteArray() << "error_not_found";
        QTest::newRow("delete with SQL for id") << "Jobs" << "GET" << "del&ids=1%20OR%201=1" << QByteArray() << "error_data";
        QTest::newRow("delete without id") << "Section" << "GET" << "del" << QByteArray() << "error_data";
        // Records with id 1 are expected to be in use by the seeded data, so deleting them gives
        // error_in_use.
        QTest::newRow("delete of a branch in use") << "Branch" << "GET" << "del&ids=1" << QByteArray() << "error_in_use";
        QTest::newRow("delete of a vacation name in use") << "Vacation" << "GET" << "del&ids=1" << QByteArray() << "error_in_use";
    }
    void badInputChangesNothing()
    {
        QFETCH(QString, entity);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const QByteArray before = list(entity);
        // Splits path like the holidays test: for Jobs, "del&ids=999999" becomes "delJobs.php" +
        // query + "&ids=999999".
        const QString verb = path.section('&', 0, 0);
        const QString extra = path.contains('&') ? "&" + path.section('&', 1) : QString();
        const QString target = verb + entity + ".php" + session.query() + extra;
        int status = 0;
        const QString reply = QString::fromUtf8(method == "POST" ? svc->post(target, body, &status) : svc->get(target, &status));
        QCOMPARE(reply, expected);
        // Refusals still arrive with status 200; the error is the body text.
        QCOMPARE(status, 200);
        // An unchanged list proves the refused request had no effect.
        QCOMPARE(list(entity), before);
    }

    // The service keeps answering after every kind of bad request.
    void stillServing() { QVERIFY(svc->get("getLocaldatetime.php").startsWith("{")); }

    // Stops the service after the last slot.
    void cleanupTestCase() { svc.reset(); }
};

QTEST_GUILESS_MAIN(TstHttpLookups)
#include "tst_http_lookups.moc"
