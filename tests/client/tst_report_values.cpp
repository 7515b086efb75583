// Printed values of the daily-type reports: weekday names and status rules.
#include "client/reports/DailyValues.h"

#include <QtTest>

using namespace DailyValues;

// Each *_data slot adds named columns and rows. QtTest then runs the slot of the same name once
// per row, and QFETCH reads that row's values by those column names.
class TstReportValues : public QObject {
    Q_OBJECT
private slots:
    void days_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<QString>("english");
        // Day numbers start at 0 for Sunday and run to 6 for Saturday. Each row checks the Arabic
        // name and the English name from the same number text.
        QTest::newRow("0") << "0" << "الاحد" << "Sunday";
        QTest::newRow("1") << "1" << "الاثنين" << "Monday";
        QTest::newRow("2") << "2" << "الثلاثاء" << "Tuesday";
        QTest::newRow("3") << "3" << "الاربعاء" << "Wednesday";
        QTest::newRow("4") << "4" << "الخميس" << "Thursday";
        QTest::newRow("5") << "5" << "الجمعة" << "Friday";
        QTest::newRow("6") << "6" << "السبت" << "Saturday";
        // Only the exact one-character texts 0 to 6 give names. The number 7, an empty text, a
        // leading space and a leading zero all give empty text in both languages.
        QTest::newRow("7") << "7" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("padded") << " 1" << "" << "";
        QTest::newRow("two digits") << "01" << "" << "";
    }
    void days()
    {
        QFETCH(QString, number);
        QFETCH(QString, arabic);
        QFETCH(QString, english);
        QCOMPARE(DayAr(number), arabic);
        QCOMPARE(DayEn(number), english);
    }

    void status_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("printed");
        QTest::addColumn<int>("colour");
        const QString d = QStringLiteral("X");
        // CODE1, CODE5 and CODE7 print a fixed word. CODE2, CODE3, CODE4 and CODE6 print their
        // word with the detail in brackets.
        QTest::newRow("CODE1 ar") << "CODE1" << true << "غير مكتملة" << int(StatusColour::Incomplete);
        QTest::newRow("CODE1 en") << "CODE1" << false << "Not complete" << int(StatusColour::Incomplete);
        // The expected text puts the detail X, wrapped by isolated(), inside the brackets, so a
        // bare X in the printed value fails the row.
        QTest::newRow("CODE2 ar") << "CODE2" << true << QString(QStringLiteral("(X)أذن")).replace(QStringLiteral("X"), isolated(QStringLiteral("X"))) << int(StatusColour::Permission);
        QTest::newRow("CODE2 en") << "CODE2" << false << QString(QStringLiteral("Apology(X)")).replace(QStringLiteral("X"), isolated(QStringLiteral("X"))) << int(StatusColour::Permission);
        QTest::newRow("CODE3 ar") << "CODE3" << true << QString(QStringLiteral("(X)ملاحظة")).replace(QStringLiteral("X"), isolated(QStringLiteral("X"))) << int(StatusColour::Permission);
        QTest::newRow("CODE3 en") << "CODE3" << false << QString(QStringLiteral("Note(X)")).replace(QStringLiteral("X"), isolated(QStringLiteral("X"))) << int(StatusColour::Permission);
        QTest::newRow("CODE4 ar") << "CODE4" << true << QString(QStringLiteral("(X)أجازة")).replace(QStringLiteral("X"), isolated(QStringLiteral("X"))) << int(StatusColour::Vacation);
        QTest::newRow("CODE4 en") << "CODE4" << false << QString(QStringLiteral("Vacation(X)")).replace(QStringLiteral("X"), isolated(QStringLiteral("X"))) << int(StatusColour::Vacation);
        QTest::newRow("CODE5 ar") << "CODE5" << true << "عطلة اسبوعية" << int(StatusColour::Black);
        QTest::newRow("CODE5 en") << "CODE5" << false << "Weekend" << int(StatusColour::Black);
        QTest::newRow("CODE6 ar") << "CODE6" << true << QString(QStringLiteral("(X)عطلة")).replace(QStringLiteral("X"), isolated(QStringLiteral("X"))) << int(StatusColour::Holiday);
        QTest::newRow("CODE6 en") << "CODE6" << false << QString(QStringLiteral("Holiday(X)")).replace(QStringLiteral("X"), isolated(QStringLiteral("X"))) << int(StatusColour::Holiday);
        QTest::newRow("CODE7 ar") << "CODE7" << true << "غياب" << int(StatusColour::Absence);
        QTest::newRow("CODE7 en") << "CODE7" << false << "Absent" << int(StatusColour::Absence);
        // Only the status word is printed. The text around the code, here "x " and " y", is not
        // kept.
        QTest::newRow("contained") << "x CODE7 y" << false << "Absent" << int(StatusColour::Absence);
        // A text with no code passes through unchanged and sets the colour to Black.
        QTest::newRow("time kept") << "00:00:00" << true << "00:00:00" << int(StatusColour::Black);
        QTest::newRow("empty") << "" << false << "" << int(StatusColour::Black);
        // Each rule sees what the earlier ones left: the first code is replaced,
        // so a later code in the same text is no longer there.
        QTest::newRow("two codes") << "CODE1CODE7" << false << "Not complete" << int(StatusColour::Incomplete);
        Q_UNUSED(d);
    }
    void status()
    {
        QFETCH(QString, total);
        QFETCH(bool, arabic);
        QFETCH(QString, printed);
        QFETCH(int, colour);
        // Starts on Holiday, so the rows expecting Black, such as the empty text, prove that the
        // colour is written even when no rule matched.
        StatusColour c = StatusColour::Holiday;
        QCOMPARE(applyStatusRules(total, QStringLiteral("X"), arabic, &c), printed);
        QCOMPARE(int(c), colour);
    }

    void detailCarryingACode()
    {
        // A permission whose name holds a later code is matched again by that
        // later rule, as the rules run over the text as it stands.
        StatusColour c;
        QCOMPARE(applyStatusRules(QStringLiteral("CODE2"), QStringLiteral("CODE7"), false, &c), QStringLiteral("Absent"));
        // The colour follows the last rule that matched: Absence here, not the Permission that
        // CODE2 alone gives.
        QCOMPARE(c, StatusColour::Absence);
    }

    void gridFields()
    {
        // Each grid column maps to a reply field named P plus two digits. The numbers do not
        // follow the column order, so each mapping is checked on its own.
        QCOMPARE(replyField(Actual), QStringLiteral("P02"));
        QCOMPARE(replyField(Leave2), QStringLiteral("P14"));
        QCOMPARE(replyField(Attend1), QStringLiteral("P17"));
        QCOMPARE(replyField(Date), QStringLiteral("P01"));
        QCOMPARE(replyField(WeekDay), QStringLiteral("P00"));
        QCOMPARE(replyField(Description), QStringLiteral("P22"));
        QCOMPARE(replyField(NameEn), QStringLiteral("P21"));
        QCOMPARE(gridCaption(NameAr), QStringLiteral("الاسم العربي"));
    }
};

QTEST_MAIN(TstReportValues)
#include "tst_report_values.moc"
