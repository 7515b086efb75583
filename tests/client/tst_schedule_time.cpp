// The schedule dialog's arithmetic: a time text in seconds and a day's
// working time from its four periods, as one table of cases.
#include "client/schedules/ScheduleTime.h"

#include <QtTest>

class TestScheduleTime : public QObject
{
    Q_OBJECT

    // Sixteen field texts with the given periods (start, end pairs); the
    // allowances are set to show that they never count.
    static QStringList day(const QList<QPair<QString, QString>>& periods)
    {
        QStringList t;
        for (int p = 0; p < 4; ++p) {
            // Periods that are not given are filled with 00:00:00 pairs, so every list has four
            // periods.
            const auto pr = p < periods.size() ? periods[p] : qMakePair(QStringLiteral("00:00:00"), QStringLiteral("00:00:00"));
            // Each period takes four texts in order: start, end and two allowances. This makes the
            // sixteen fields that allTime reads.
            t << pr.first << pr.second << "00:15:00" << "00:10:00";
        }
        return t;
    }

private slots:
    void tmspan_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");
        // Empty, dashed and zero texts all give 356400, which is above any time of day. 24:00:00
        // below gives a full day of 86400.
        QTest::newRow("empty") << "" << qint64(356400);
        QTest::newRow("three dashes") << "---" << qint64(356400);
        QTest::newRow("two dashes") << "--" << qint64(356400);
        QTest::newRow("zero") << "00:00:00" << qint64(356400);
        QTest::newRow("midnight at the end") << "24:00:00" << qint64(86400);
        // 8 × 3600 + 30 × 60 + 10 = 30610.
        QTest::newRow("morning") << "08:30:10" << qint64(30610);
        QTest::newRow("last second") << "23:59:59" << qint64(86399);
    }
    void tmspan()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QCOMPARE(ScheduleTime::TMSPAN(text), seconds);
    }

    void allTime_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("work");
        using P = QPair<QString, QString>;
        QTest::newRow("day") << day({P("08:00:00", "16:00:00")}) << "08:00:00";
        // 08:30 to 17:00 is 8 h 30 min, and the extra quarter hour makes 08:45:00.
        QTest::newRow("quarter hours") << day({P("08:30:00", "17:15:00")}) << "08:45:00";
        // An end before the start wraps past midnight: 22:00 to 24:00 plus 00:00 to 06:00 is 8
        // hours.
        QTest::newRow("night") << day({P("22:00:00", "06:00:00")}) << "08:00:00";
        // An end of 00:00:00 counts as midnight at the end of the day, giving 16:00 to 24:00.
        QTest::newRow("until midnight") << day({P("16:00:00", "00:00:00")}) << "08:00:00";
        QTest::newRow("from midnight") << day({P("00:00:00", "08:00:00")}) << "08:00:00";
        // Equal start and end give no time, not a full day.
        QTest::newRow("end equals start") << day({P("08:00:00", "08:00:00")}) << "00:00:00";
        // The end is 5 seconds before the start, so the period wraps to 24 hours less 5 seconds.
        QTest::newRow("five seconds short of a day") << day({P("08:30:10", "08:30:05")}) << "23:59:55";
        QTest::newRow("split") << day({P("08:00:00", "12:00:00"), P("13:00:00", "17:30:00")}) << "08:30:00";
        // Each period is 23 hours, and the sum of 92 is not folded at 24, so the hours field may
        // go past 24.
        QTest::newRow("four crossing periods")
            << day({P("07:00:00", "06:00:00"), P("07:00:00", "06:00:00"), P("07:00:00", "06:00:00"),
                    P("07:00:00", "06:00:00")})
            << "92:00:00";
        // All sixteen texts are zero, so the four periods and their allowances all add nothing.
        QTest::newRow("all zero") << QStringList(16, "00:00:00") << "00:00:00";
        // For 17:10:05 − 08:45:50, 5 − 50 borrows a minute to give 15 s, 9 − 45 borrows an hour to
        // give 24 min, and 16 − 8 leaves 8 h.
        QTest::newRow("borrow of minutes and seconds") << day({P("08:45:50", "17:10:05")}) << "08:24:15";
        // Three half-hour periods sum to 90 minutes, which carry into 01:30:00.
        QTest::newRow("minutes summed over periods")
            << day({P("08:40:00", "09:10:00"), P("10:40:00", "11:10:00"), P("12:40:00", "13:10:00")}) << "01:30:00";
    }
    void allTime()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, work);
        QCOMPARE(ScheduleTime::allTime(fields), work);
    }

    void shownTime_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("time") << "07:05:09" << "07:05:09";
        // An empty text, a missing seconds part, a word and a three-digit hour all fall back to
        // 00:00:00.
        QTest::newRow("empty") << "" << "00:00:00";
        QTest::newRow("no seconds") << "07:05" << "00:00:00";
        // 24:00:00 is shown as 00:00:00 here, although TMSPAN reads it as a full day.
        QTest::newRow("hour 24") << "24:00:00" << "00:00:00";
        QTest::newRow("word") << "abc" << "00:00:00";
        QTest::newRow("duration") << "123:00:00" << "00:00:00";
    }
    void shownTime()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(ScheduleTime::shownTime(stored), shown);
    }
};

QTEST_GUILESS_MAIN(TestScheduleTime)
#include "tst_schedule_time.moc"
