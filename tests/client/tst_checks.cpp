// Amounts as the windows read and write them (the employees' salary total): a decimal comma
// or point, Latin digits, the shortest text with a point on the wire.
#include "client/net/Checks.h"

#include <QTest>

// readDecimal takes a single point or comma as the separator and only Latin digits. A group
// separator, a second separator, letters or an empty text make it fail. v starts at -1 and every
// failing row expects 0.0, so a failed read still writes 0.
class TstChecks : public QObject {
    Q_OBJECT
private slots:
    void decimals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "500" << true << 500.0;
        QTest::newRow("point") << "250.5" << true << 250.5;
        QTest::newRow("comma") << "250,5" << true << 250.5;
        QTest::newRow("three places") << "0.125" << true << 0.125;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("group separator") << "1,000.5" << false << 0.0;
        QTest::newRow("two points") << "1.0.5" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("arabic digits") << QStringLiteral("٥٠٠") << false << 0.0;
    }
    void decimals()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double v = -1;
        QCOMPARE(Checks::readDecimal(text, &v), ok);
        QCOMPARE(v, value);
    }

    // decimalText drops binary noise, so 0.1 + 0.2 gives "0.3", and writes whole numbers with no
    // fraction. wireDecimal turns "250,5" into "250.5" and returns text it cannot read unchanged.
    void shortestText()
    {
        QCOMPARE(Checks::decimalText(750.5), QStringLiteral("750.5"));
        QCOMPARE(Checks::decimalText(5000), QStringLiteral("5000"));
        QCOMPARE(Checks::decimalText(0.1 + 0.2), QStringLiteral("0.3"));
        QCOMPARE(Checks::decimalText(1234567.125), QStringLiteral("1234567.125"));
        QCOMPARE(Checks::wireDecimal("250,5"), QStringLiteral("250.5"));
        QCOMPARE(Checks::wireDecimal("abc"), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TstChecks)
#include "tst_checks.moc"
