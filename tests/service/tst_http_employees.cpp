// Employee records over real HTTP: the list's shape, an exact round trip,
// unique numbers and device codes, choices that must exist, and deletes of
// employees whose movements, entries or vacations would be lost.

#include "SvcFixture.h"

#include "service/store/Store.h"

#include <QRegularExpression>
#include <QtTest>

using namespace svctest;

class TstHttpEmployees : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    Login session;
    QJsonArray allData;

    // The raw bytes are returned, so before and after comparisons are byte-exact.
    QByteArray list() { return svc->get("getEmps.php" + session.query()); }

    static QString p(int i) { return QString("P%1").arg(i, 2, 10, QChar('0')); }

    // The first record of a kind in the all-data reply ("1" job, "2" branch, "3" section, "4" work group).
    QString firstOf(const QString& kind) const
    {
        // P03 holds the kind and P00 the record id; an empty string when none matches, which
        // initTestCase rules out for all four kinds.
        for (const auto& v : allData)
            if (v.toObject().value("P03").toString() == kind)
                return v.toObject().value("P00").toString();
        return {};
    }

    // A complete employee as the window sends it, P01..P23.
    QStringList employee(const QString& number, const QString& code) const
    {
        // Index i is field P(i+1): number, device code, Arabic and English names, work group
        // (P05), job (P06), branch (P07), flags and "0" values, section (P18), the no-group flag
        // (P19), three amounts and an empty photo address (P23).
        return {number,         code,          "موظف & تجربة + 100%", "Test & Co + 100%", firstOf("4"),
                firstOf("1"),   firstOf("2"),  "true",                "false",           "true",
                "0",            "true",        "false",               "false",           "true",
                "true",         "0",           firstOf("3"),          "false",           "500",
                "250.5",        "750.5",       ""};
    }

    // P00 is sent only for a non-null id, so add passes a null QString; the P fields follow in
    // order.
    static ServiceLauncher::Fields fields(const QString& action, const QString& id, const QStringList& values)
    {
        ServiceLauncher::Fields f{{"action", action}};
        if (!id.isNull())
            f.append({"P00", id});
        for (int i = 0; i < values.size(); ++i)
            f.append({p(i + 1), values[i]});
        return f;
    }

    QString add(const QStringList& values)
    {
        return QString::fromUtf8(svc->post("addEmps.php" + session.query(), fields("add", QString(), values)));
    }
    QString set(const QString& id, const QStringList& values)
    {
        return QString::fromUtf8(svc->post("setEmps.php" + session.query(), fields("edit", id, values)));
    }
    // A delete is a GET with the ids query parameter.
    QString del(const QString& id) { return QString::fromUtf8(svc->get("delEmps.php" + session.query() + "&ids=" + id)); }

    static QJsonObject findRow(const QJsonArray& rows, const QString& id)
    {
        for (const auto& v : rows)
            if (v.toObject().value("P00").toString() == id)
                return v.toObject();
        // An empty object means the id is not listed, which the delete checks rely on.
        return {};
    }
    QJsonObject row(const QString& id) { return findRow(array(list()), id); }

    // A positive decimal with no leading zero; any error word the service replies fails it.
    static bool isId(const QString& s) { return QRegularExpression("^[1-9][0-9]*$").match(s).hasMatch(); }

    // Writes straight into the company's database, for records whose own routes live elsewhere.
    void storeExec(const std::string& sqlText, const att::store::Values& params)
    {
        // A second store handle on the running service's data directory writes into the session's
        // company database; the rows it inserts name the employee through tables that this test's
        // routes do not fill.
        auto st = att::store::openSqliteStore(svc->dataDir().toStdString());
        st->company(session.db.toStdString())->write([&](att::store::Sql& sql) { sql.exec(sqlText, params); });
    }

private slots:
    void initTestCase()
    {
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {}});
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        session = login(*svc, "demo", "admin", "demo1234");
        QVERIFY2(session.token.size() == 64, qPrintable(session.raw));
        // firstOf reads these records; the check makes sure employee() can name an existing record
        // of each kind.
        allData = array(svc->get("getAllData.php" + session.query()));
        QVERIFY(!firstOf("1").isEmpty() && !firstOf("2").isEmpty() && !firstOf("3").isEmpty() &&
                !firstOf("4").isEmpty());
    }

    void listShape()
    {
        const QJsonArray rows = array(list());
        // The demo company holds 50 employees, each with 24 string fields P00 to P23, the listed
        // ones being "true" or "false" flags, and with no repeated id.
        QCOMPARE(rows.size(), 50);
        QSet<QString> ids;
        for (const auto& v : rows) {
            const QJsonObject o = v.toObject();
            QCOMPARE(o.size(), 24);
            for (int i = 0; i <= 23; ++i)
                QVERIFY2(o.value(p(i)).isString(), qPrintable(p(i)));
            for (int i : {8, 9, 10, 12, 13, 14, 15, 16, 19})
                QVERIFY(o.value(p(i)).toString() == "true" || o.value(p(i)).toString() == "false");
            ids.insert(o.value("P00").toString());
        }
        QCOMPARE(ids.size(), rows.size());
    }

    void insertUpdateDelete()
    {
        const QStringList added = employee("990001", "99001");
        const QString id = add(added);
        QVERIFY2(isId(id), qPrintable(id));
        QJsonObject r = row(id);
        // The list gives back all 23 values exactly as sent, including the empty P23.
        for (int i = 1; i <= 23; ++i)
            QCOMPARE(r.value(p(i)).toString(), added[i - 1]);

        QStringList changed = employee("990002", "99002");
        changed[2] = "اسم + آخر & 50%";
        // An empty English name is accepted, and with P19 true the work group (P05) and section
        // (P18) may both be empty.
        changed[3] = "";
        changed[7] = "false";
        changed[17] = "";     // no section
        changed[18] = "true"; // no work group needed
        changed[4] = "";
        // A comma in the salary is accepted, and the list returns "1500,250" exactly as sent.
        changed[19] = "1500,250";
        QCOMPARE(set(id, changed), QString("ok"));
        r = row(id);
        for (int i = 1; i <= 23; ++i)
            QCOMPARE(r.value(p(i)).toString(), changed[i - 1]);

        QCOMPARE(del(id), QString("ok"));
        QVERIFY(row(id).isEmpty());
    }

    // The photo address is the service's own; a save cannot set it.
    void photoAddressNotTakenFromSave()
    {
        QStringList values = employee("990010", "99010");
        // Even with an outside address sent in P23, the list shows P23 empty after both the add
        // and the update.
        values[22] = "http://elsewhere.example/x.png";
        const QString id = add(values);
        QVERIFY2(isId(id), qPrintable(id));
        QCOMPARE(row(id).value("P23").toString(), QString());
        QCOMPARE(set(id, values), QString("ok"));
        QCOMPARE(row(id).value("P23").toString(), QString());
        QCOMPARE(del(id), QString("ok"));
    }

    void refusedWritesChangeNothing_data()
    {
        QTest::addColumn<QString>("op");  // add, set
        QTest::addColumn<int>("field");   // 1-based P-field to change, 0 none
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Numbers 1001 and 1002 and device codes 101 and 102 belong to demo employees.
        QTest::newRow("taken number") << "add" << 1 << "1001" << "error_duplicate";
        QTest::newRow("taken device code") << "add" << 2 << "101" << "error_duplicate";
        QTest::newRow("update to a taken number") << "set" << 1 << "1002" << "error_duplicate";
        QTest::newRow("update to a taken code") << "set" << 2 << "102" << "error_duplicate";
        QTest::newRow("job that does not exist") << "add" << 6 << "999999" << "error_data";
        QTest::newRow("no job") << "add" << 6 << "" << "error_data";
        QTest::newRow("branch that does not exist") << "set" << 7 << "999999" << "error_data";
        // A branch of "0" is refused, while acceptedEdges stores a section of "0" as no section.
        QTest::newRow("no branch") << "add" << 7 << "0" << "error_data";
        QTest::newRow("no work group without the no-group option") << "add" << 5 << "" << "error_data";
        QTest::newRow("work group that does not exist") << "add" << 5 << "999999" << "error_data";
        QTest::newRow("section that does not exist") << "add" << 18 << "999999" << "error_data";
        QTest::newRow("number with letters") << "add" << 1 << "12a" << "error_data";
        QTest::newRow("number with Arabic-Indic digits") << "add" << 1 << "١٢٣" << "error_data";
        QTest::newRow("number too long") << "add" << 1 << QString(21, '1') << "error_data";
        QTest::newRow("empty number") << "add" << 1 << "" << "error_data";
        QTest::newRow("empty device code") << "add" << 2 << "" << "error_data";
        QTest::newRow("empty Arabic name") << "add" << 3 << "" << "error_data";
        QTest::newRow("name too long") << "set" << 3 << QString(51, QChar(0x0628)) << "error_data";
        QTest::newRow("flag that is no flag") << "add" << 8 << "yes" << "error_data";
        // A space inside the number is refused, unlike the comma accepted in insertUpdateDelete.
        QTest::newRow("salary that is no number") << "add" << 20 << "1 500" << "error_data";
        // Field 0 changes nothing; the update goes to id 999999, which does not exist.
        QTest::newRow("update of a missing employee") << "set" << 0 << "" << "error_not_found";
    }
    void refusedWritesChangeNothing()
    {
        QFETCH(QString, op);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Each row adds its own employee so an update has a real target; the values sent use
        // another number and code, so only the changed field can clash.
        const QString own = add(employee("990020", "99020"));
        QVERIFY2(isId(own), qPrintable(own));
        QStringList values = employee("990021", "99021");
        if (field)
            values[field - 1] = value;
        // The snapshot is taken after own was added, so a refused write must leave the list
        // byte-identical to this.
        const QByteArray before = list();
        // An update targets own when a field is changed, and the missing id 999999 otherwise.
        const QString reply = op == "add" ? add(values) : set(field ? own : "999999", values);
        QCOMPARE(reply, expected);
        QCOMPARE(list(), before);
        QCOMPARE(del(own), QString("ok"));
    }

    // Keeping its own number and code is no duplicate; the no-group option lets the work group go.
    void acceptedEdges()
    {
        QStringList values = employee("990030", "99030");
        values[4] = "";
        values[18] = "true";
        // A section of "0" is stored and listed as empty, as the P18 check shows; the update with
        // the same values shows that keeping its own number and code is not a duplicate.
        values[17] = "0";
        const QString id = add(values);
        QVERIFY2(isId(id), qPrintable(id));
        QCOMPARE(row(id).value("P05").toString(), QString());
        QCOMPARE(row(id).value("P18").toString(), QString());
        QCOMPARE(set(id, values), QString("ok"));
        QCOMPARE(del(id), QString("ok"));
    }

    void wrongActionAndIds_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("insert with the update word") << "addEmps.php" << QByteArray("action=edit&P01=1") << "error_action";
        QTest::newRow("update without action") << "setEmps.php" << QByteArray("P00=1&P01=1") << "error_action";
        // The body decodes to P00 = "1 OR 1=1", which must be refused as bad data.
        QTest::newRow("update with SQL for id") << "setEmps.php" << QByteArray("action=edit&P00=1%20OR%201=1") << "error_data";
        QTest::newRow("delete of a missing employee") << "delEmps.php&ids=999999" << QByteArray() << "error_not_found";
        // A null body means a GET; QByteArray() is null, while the literal bodies above are not.
        QTest::newRow("delete without id") << "delEmps.php" << QByteArray() << "error_data";
        QTest::newRow("delete with SQL for id") << "delEmps.php&ids=1%20OR%201=1" << QByteArray() << "error_data";
    }
    void wrongActionAndIds()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        const QByteArray before = list();
        // The text before the first '&' is the endpoint, and the rest goes after the session
        // query, e.g. "delEmps.php&ids=999999" becomes "delEmps.php" + query + "&ids=999999".
        const QString endpoint = target.section('&', 0, 0);
        const QString extra = target.contains('&') ? "&" + target.section('&', 1) : QString();
        const QString path = endpoint + session.query() + extra;
        const QString reply = QString::fromUtf8(body.isNull() ? svc->get(path) : svc->post(path, body));
        QCOMPARE(reply, expected);
        QCOMPARE(list(), before);
    }

    // An employee is not deleted while anything names it; the refusal loses nothing.
    void inUseRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("movements") << "movement";
        QTest::newRow("vacation") << "vacation";
        QTest::newRow("loan entry") << "loan";
        QTest::newRow("permission entry") << "permission";
        QTest::newRow("linked user") << "user";
    }
    void inUseRefused()
    {
        QFETCH(QString, kind);
        // The static counter lives across data rows, so each row gets a new number (990401,
        // 990402, …), used as both number and device code.
        static int serial = 0;
        const QString number = QString::number(990400 + ++serial);
        const QString id = add(employee(number, number));
        QVERIFY2(isId(id), qPrintable(id));
        const int64_t eid = id.toLongLong();
        const std::string no = number.toStdString();
        // Movements, vacations and users name the employee by id, while loans and permissions name
        // them by the number as text.
        if (kind == "movement")
            storeExec("INSERT INTO movements(emp_id, fp_code, at, source) VALUES(?, ?, '2026-01-05 08:00:00', 'manual')",
                      {eid, no});
        else if (kind == "vacation")
            storeExec("INSERT INTO emp_vacations(emp_id, start_date, days) VALUES(?, '2026-01-05', 2)", {eid});
        else if (kind == "loan")
            storeExec("INSERT INTO loans(entry_date, emp_no, amount) VALUES('2026-01-05', ?, '100')", {no});
        else if (kind == "permission")
            storeExec("INSERT INTO permissions(entry_date, emp_no, description) VALUES('2026-01-05', ?, 'x')", {no});
        else
            storeExec("INSERT INTO users(username, emp_id) VALUES(?, ?)", {"linked" + no, eid});
        // The employee must stay: the delete is refused and the list is byte-identical.
        const QByteArray before = list();
        QCOMPARE(del(id), QString("error_in_use"));
        QCOMPARE(list(), before);
    }

    // Renumbering keeps the dated entries with their employee.
    void renumberKeepsEntries()
    {
        const QString id = add(employee("990050", "99050"));
        QVERIFY2(isId(id), qPrintable(id));
        // The reward names the employee only by number 990050.
        storeExec("INSERT INTO rewards(entry_date, emp_no, amount) VALUES('2026-01-05', '990050', '100')", {});
        QCOMPARE(set(id, employee("990051", "99050")), QString("ok"));
        // Still refused after renumbering, and the reward is then deleted under 990051, so the
        // update must have moved the reward to the new number.
        QCOMPARE(del(id), QString("error_in_use"));
        storeExec("DELETE FROM rewards WHERE emp_no = '990051'", {});
        QCOMPARE(del(id), QString("ok"));
    }

    void demoEmployeeWithMovementsKept()
    {
        const QJsonArray rows = array(list());
        // The first listed demo employee is expected to have movements, so the delete is refused
        // and the count is unchanged.
        const QString first = rows.first().toObject().value("P00").toString();
        QCOMPARE(del(first), QString("error_in_use"));
        QCOMPARE(array(list()).size(), rows.size());
    }

    void sessionChecked()
    {
        // A forged token of 64 'a' characters is refused on both the list and the delete.
        for (const QString& path : {"getEmps.php", "delEmps.php"})
            QCOMPARE(svc->get(path + "?db=" + session.db + "&user=" + session.user + "&papi=" + QString(64, 'a') +
                              "&dev=comp&ids=1"),
                     QByteArray("not_login"));
        // A post carrying only db and no session fields is refused too.
        QCOMPARE(svc->post("addEmps.php?db=" + session.db, fields("add", QString(), employee("990060", "99060"))),
                 QByteArray("not_login"));
    }

    void cleanupTestCase() { svc.reset(); }
};

QTEST_GUILESS_MAIN(TstHttpEmployees)
#include "tst_http_employees.moc"
