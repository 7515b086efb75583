// The status-bar clock's conversions and its midnight roll-over.
#include "client/app/TMainClock.h"

#include <QtTest>

// Data-driven tests: each *_data slot builds a table, and the slot of the same name without _data
// runs once per row, reading the row's columns with QFETCH.
class TestMainClock : public QObject
{
    Q_OBJECT
private slots:
    void secToTime_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        QTest::newRow("one hour one minute one second") << qint64(3661) << "01:01:01";
        QTest::newRow("last second of the day") << qint64(86399) << "23:59:59";
        // Hours do not wrap at 24: 360000 / 3600 = 100, so the hour field grows to three digits.
        QTest::newRow("three-digit hours") << qint64(360000) << "100:00:00";
        // A negative count gives the same text as its magnitude, so -3661 shows as 01:01:01.
        QTest::newRow("sign dropped") << qint64(-3661) << "01:01:01";
    }
    void secToTime()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(MainClock::SecToTime(seconds), text);
    }

    void tmspan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("round trip") << "01:01:01" << qint64(3661);
        QTest::newRow("empty counts as midnight") << "" << qint64(0);
        QTest::newRow("before midnight") << "23:59:59" << qint64(86399);
        // The pairs are read by position and the trailing text is ignored: 12*3600 + 34*60 + 56 =
        // 45296.
        QTest::newRow("read by position") << "12:34:56 extra" << qint64(12 * 3600 + 34 * 60 + 56);
        // An unreadable pair counts as zero while the others still count, so only the minutes
        // remain: 5 * 60 = 300.
        QTest::newRow("unreadable pairs count zero") << "ab:05:xx" << qint64(300);
    }
    void tmspan()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QCOMPARE(MainClock::TMSPAN(text), seconds);
    }

    void roundTripEveryMinute()
    {
        // A step of 61 seconds changes both the seconds and the minutes on every step. It covers
        // the day in 1417 values and checks that turning seconds into text and back loses nothing.
        for (qint64 s = 0; s < 86400; s += 61)
            QCOMPARE(MainClock::TMSPAN(MainClock::SecToTime(s)), s);
    }

    void nextSecond_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("next");
        QTest::newRow("plain") << "10:15:59" << "10:16:00";
        QTest::newRow("hour change") << "09:59:59" << "10:00:00";
        // The day wraps, so the second after 23:59:59 is 00:00:00 and not 24:00:00.
        QTest::newRow("midnight") << "23:59:59" << "00:00:00";
    }
    void nextSecond()
    {
        QFETCH(QString, now);
        QFETCH(QString, next);
        QCOMPARE(MainClock::nextSecond(now), next);
    }

    void asksServer_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("ask");
        // The placeholder --- (no time received yet) and exactly midnight ask the server; the
        // running times in these rows do not.
        QTest::newRow("no time yet") << "---" << true;
        QTest::newRow("midnight") << "00:00:00" << true;
        QTest::newRow("running") << "00:00:01" << false;
        QTest::newRow("evening") << "23:59:59" << false;
    }
    void asksServer()
    {
        QFETCH(QString, panel);
        QFETCH(bool, ask);
        QCOMPARE(MainClock::needsServerTime(panel), ask);
    }
};

QTEST_GUILESS_MAIN(TestMainClock)
#include "tst_main_clock.moc"
