// Reading the attendance lines terminals push: every field checked, line numbers kept for the
// report, blank lines and Windows line ends taken in stride, oversized posts refused whole.

#include "service/http/TerminalPush.h"

#include <QtTest>

using namespace att;

// Data-driven checks of http::readAttLog and the stamp and option helpers; every call uses the
// fixed clock that latest() returns.
class TstTerminalLines : public QObject {
    Q_OBJECT

    // 2026-03-01 12:00:00, the service's clock in these tests.
    static attendance::Seconds latest() { return attendance::daysFromCivil(2026, 3, 1) * attendance::kDay + 12 * 3600; }

private slots:
    void oneLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Every row holds one line, so each case either yields exactly one punch or exactly one
        // problem, never both.
        QTest::addColumn<QString>("pin");   // empty: the line is reported
        QTest::addColumn<QString>("at");

        QTest::newRow("usual") << QByteArray("101\t2026-02-28 07:58:12\t0\t1\t0\t0\t0") << "101" << "2026-02-28 07:58:12";
        QTest::newRow("PIN and time only") << QByteArray("7\t2026-02-28 07:58:12") << "7" << "2026-02-28 07:58:12";
        QTest::newRow("empty status and verify") << QByteArray("7\t2026-02-28 07:58:12\t\t") << "7" << "2026-02-28 07:58:12";
        // Twenty digits is the longest PIN taken; the 21-digit row further down is refused.
        QTest::newRow("twenty-digit PIN") << QByteArray("12345678901234567890\t2026-02-28 07:58:12\t1\t15")
                                          << "12345678901234567890" << "2026-02-28 07:58:12";
        QTest::newRow("work code letters") << QByteArray("7\t2026-02-28 07:58:12\t1\t1\tAB12") << "7" << "2026-02-28 07:58:12";
        // This row has the same timestamp as latest(), so a punch stamped with the service's own
        // clock is still taken.
        QTest::newRow("a day ahead at most") << QByteArray("7\t2026-03-01 12:00:00\t0\t1") << "7" << "2026-03-01 12:00:00";

        QTest::newRow("no tab") << QByteArray("101 2026-02-28 07:58:12") << "" << "";
        QTest::newRow("comma") << QByteArray("101,2026-02-28 07:58:12") << "" << "";
        QTest::newRow("PIN letters") << QByteArray("1a1\t2026-02-28 07:58:12\t0\t1") << "" << "";
        QTest::newRow("PIN quote") << QByteArray("1'\t2026-02-28 07:58:12\t0\t1") << "" << "";
        QTest::newRow("PIN empty") << QByteArray("\t2026-02-28 07:58:12\t0\t1") << "" << "";
        // One digit past the twenty-digit row, which marks where the PIN length limit sits.
        QTest::newRow("PIN 21 digits") << QByteArray("123456789012345678901\t2026-02-28 07:58:12") << "" << "";
        QTest::newRow("PIN with space") << QByteArray(" 101\t2026-02-28 07:58:12") << "" << "";
        QTest::newRow("T separator") << QByteArray("101\t2026-02-28T07:58:12") << "" << "";
        QTest::newRow("no seconds") << QByteArray("101\t2026-02-28 07:58") << "" << "";
        QTest::newRow("February 30") << QByteArray("101\t2026-02-30 07:58:12") << "" << "";
        QTest::newRow("hour 24") << QByteArray("101\t2026-02-28 24:00:00") << "" << "";
        QTest::newRow("minute 60") << QByteArray("101\t2026-02-28 07:60:00") << "" << "";
        QTest::newRow("signs in the date") << QByteArray("101\t+026-02-28 07:58:12") << "" << "";
        QTest::newRow("before 2000") << QByteArray("101\t1999-12-31 23:59:59") << "" << "";
        // One day and one second past latest(), so this sits just beyond the furthest time ahead
        // that is taken.
        QTest::newRow("clock ahead") << QByteArray("101\t2026-03-02 12:00:01") << "" << "";
        QTest::newRow("status 256") << QByteArray("101\t2026-02-28 07:58:12\t256\t1") << "" << "";
        QTest::newRow("verify word") << QByteArray("101\t2026-02-28 07:58:12\t0\tFP") << "" << "";
        QTest::newRow("negative status") << QByteArray("101\t2026-02-28 07:58:12\t-1\t1") << "" << "";
        QTest::newRow("odd work code") << QByteArray("101\t2026-02-28 07:58:12\t0\t1\t0;DROP") << "" << "";
        QTest::newRow("control character") << QByteArray("101\t2026-02-28 07:58:12\t0\t1\t\x01") << "" << "";
        // Thirteen fields is refused, while the seven-field row "usual" is taken.
        QTest::newRow("thirteen fields") << QByteArray("101\t2026-02-28 07:58:12\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0") << "" << "";
    }
    void oneLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, pin);
        QFETCH(QString, at);
        // Because the body holds one line, the line count stays 1 whether that line becomes a
        // punch or a problem.
        const http::AttLogBatch b = http::readAttLog(line.toStdString(), latest());
        QCOMPARE(b.lines, 1);
        QVERIFY(!b.tooLarge);
        // An empty pin column marks a row whose line must be refused.
        if (pin.isEmpty()) {
            QCOMPARE(b.punches.size(), size_t(0));
            QCOMPARE(b.problems.size(), size_t(1));
            // Problems carry the line number so the report can point at the line without quoting
            // it.
            QCOMPARE(b.problems[0].line, 1);
            // The report never carries what the terminal sent.
            QVERIFY(!QString::fromStdString(b.problems[0].message).contains("101"));
        } else {
            QCOMPARE(b.problems.size(), size_t(0));
            QCOMPARE(b.punches.size(), size_t(1));
            QCOMPARE(QString::fromStdString(b.punches[0].pin), pin);
            QCOMPARE(QString::fromStdString(b.punches[0].at), at);
        }
    }

    void lineNumbersAndBlankLines()
    {
        // Line numbers count every line of the body, blank ones included: 1 empty, 2 punch, 3
        // spaces, 4 "bad", 5 punch; CR before LF is dropped.
        const std::string body = "\r\n101\t2026-02-28 07:58:12\t0\t1\r\n  \r\nbad\r\n102\t2026-02-28 08:01:00\t0\t1";
        const http::AttLogBatch b = http::readAttLog(body, latest());
        // Only the three non-blank lines are counted, yet punches and problems keep their
        // full-body numbers 2, 5 and 4.
        QCOMPARE(b.lines, 3);
        QCOMPARE(b.punches.size(), size_t(2));
        QCOMPARE(b.punches[0].line, 2);
        QCOMPARE(b.punches[1].line, 5);
        QCOMPARE(QString::fromStdString(b.punches[1].pin), QString("102"));
        QCOMPARE(b.problems.size(), size_t(1));
        QCOMPARE(b.problems[0].line, 4);
        // An empty body yields no lines at all, rather than one empty line.
        QCOMPARE(http::readAttLog("", latest()).lines, 0);
    }

    void oversizedPostIsRefusedWhole()
    {
        std::string body;
        // Exactly kMaxAttLogLines lines sit at the limit and are still read.
        for (size_t i = 0; i < http::kMaxAttLogLines; ++i)
            body += "101\t2026-02-28 07:58:12\t0\t1\n";
        QVERIFY(!http::readAttLog(body, latest()).tooLarge);
        // One more line takes the post over the limit, and the whole post is then refused.
        body += "101\t2026-02-28 07:58:13\t0\t1\n";
        const http::AttLogBatch b = http::readAttLog(body, latest());
        QVERIFY(b.tooLarge);
        // Refusal is all or nothing: not even the lines within the limit become punches.
        QVERIFY(b.punches.empty());
    }

    void stampsAndOptions()
    {
        // A stamp must be one to twenty digits; empty, 21 digits and letters are all refused.
        QVERIFY(http::isValidStamp("0"));
        QVERIFY(http::isValidStamp("12345678901234567890"));
        QVERIFY(!http::isValidStamp(""));
        QVERIFY(!http::isValidStamp("123456789012345678901"));
        QVERIFY(!http::isValidStamp("12a"));
        const QString first = QString::fromStdString(http::terminalOptions("SN1", ""));
        QVERIFY(first.startsWith("GET OPTION FROM: SN1\n"));
        // An empty stamp is sent to the terminal as None, while a stored stamp such as 42 is sent
        // as it is.
        QVERIFY(first.contains("\nATTLOGStamp=None\n"));
        QVERIFY(QString::fromStdString(http::terminalOptions("SN1", "42")).contains("\nATTLOGStamp=42\n"));
    }
};

QTEST_GUILESS_MAIN(TstTerminalLines)
#include "tst_terminal_lines.moc"
