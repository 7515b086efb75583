// The shared checks of typed values: the e-mail rule (users window and password reset) and
// the reading and writing of amounts (employees' salary total).
#include "client/net/Checks.h"

#include <QTest>

class TstChecks : public QObject {
    Q_OBJECT
private slots:
    void email_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("shortest") << "a@b.c" << true;
        QTest::newRow("ordinary") << "info@demo.example" << true;
        QTest::newRow("subdomain") << "x.y@mail.demo.example" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("full stop last") << "a@b." << false;
        QTest::newRow("full stop after at") << "a@.bc" << false;
        QTest::newRow("leading at") << "@b.c" << false;
        QTest::newRow("trailing at") << "ab.c@" << false;
        QTest::newRow("two ats") << "a@b@c.d" << false;
        QTest::newRow("blank inside") << "a b@c.d" << false;
        QTest::newRow("trailing blank") << "a@b.c " << false;
        QTest::newRow("tab") << "a\t@b.c" << false;
        QTest::newRow("bracket") << "a[1]@b.c" << false;
        QTest::newRow("parenthesis") << "a(x)@b.c" << false;
        QTest::newRow("colon") << "a:b@c.d" << false;
        QTest::newRow("umlaut lower") << QStringLiteral("mü@b.c") << false;
        QTest::newRow("umlaut upper") << QStringLiteral("MÜ@b.c") << false;
        QTest::newRow("sharp s") << QStringLiteral("straße@b.c") << false;
        QTest::newRow("no full stop after at") << "a.b@cd" << false;
        QTest::newRow("domain one char") << "a@b" << false;
        QTest::newRow("no at") << "ab.c" << false;
    }
    void email()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(Checks::emailAcceptable(text), ok);
    }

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
