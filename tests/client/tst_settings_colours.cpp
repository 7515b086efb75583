// Colour texts of the company settings: writing, reading and defaults.
#include "client/records/TSettingColours.h"

#include <QtTest>

class TestSettingsColours : public QObject
{
    Q_OBJECT
private slots:
    void toText_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("text");
        // The text is # plus six upper-case hex digits in red, green, blue order, whatever spec
        // the colour was made in.
        QTest::newRow("pure red") << QColor(Qt::red) << "#FF0000";
        QTest::newRow("leading zeros") << QColor(1, 2, 3) << "#010203";
        QTest::newRow("upper case") << QColor(0xab, 0xcd, 0xef) << "#ABCDEF";
        QTest::newRow("named colour becomes rgb") << QColor(Qt::darkGreen) << "#008000";
        QTest::newRow("hsv colour becomes rgb") << QColor::fromHsv(240, 255, 255) << "#0000FF";
    }
    void toText()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, text);
        QCOMPARE(SettingColours::toText(colour), text);
    }

    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("with hash") << "#0000FF" << true << QColor(0, 0, 255);
        // The hash is optional and case does not matter. Empty text, short text or non-hex digits
        // give no value.
        QTest::newRow("without hash") << "0000FF" << true << QColor(0, 0, 255);
        QTest::newRow("lower case") << "#ccffeb" << true << QColor(0xCC, 0xFF, 0xEB);
        QTest::newRow("red green blue order") << "#123456" << true << QColor(0x12, 0x34, 0x56);
        QTest::newRow("empty") << "" << false << QColor();
        QTest::newRow("short") << "#FFF" << false << QColor();
        QTest::newRow("not hex") << "#GG0000" << false << QColor();
        // A leading sign is rejected even though the remaining five characters are hex.
        QTest::newRow("sign inside") << "+F0000" << false << QColor();
    }
    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QColor, colour);
        const auto parsed = SettingColours::fromText(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, colour);
    }

    void roundTrip()
    {
        // v runs 0, 17, …, 255, which gives sixteen colours with every channel in range.
        for (int v = 0; v < 256; v += 17) {
            const QColor c(v, 255 - v, (v * 7) % 256);
            // Each colour written by toText parses back to itself.
            QCOMPARE(*SettingColours::fromText(SettingColours::toText(c)), c);
        }
    }

    void defaults_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("fallback");
        QTest::newRow("P01 basic fields") << 0 << QColor(0xCC, 0xFF, 0xEB);
        QTest::newRow("P02 incomplete") << 1 << QColor(0x80, 0x80, 0x80);
        QTest::newRow("P03 overtime") << 2 << QColor(0x00, 0x80, 0x00);
        QTest::newRow("P04 delay") << 3 << QColor(0xFF, 0x00, 0x00);
        QTest::newRow("P05 vacation") << 4 << QColor(0x00, 0x00, 0xFF);
        QTest::newRow("P06 absence") << 5 << QColor(0xFF, 0x00, 0x00);
        QTest::newRow("P07 manual") << 6 << QColor(0x80, 0x80, 0x00);
        QTest::newRow("P08 permission") << 7 << QColor(0x00, 0x80, 0x00);
        QTest::newRow("P09 holiday") << 8 << QColor(0x00, 0x00, 0xFF);
    }
    void defaults()
    {
        QFETCH(int, index);
        QFETCH(QColor, fallback);
        // An empty stored text gives the slot's fallback, and a valid text overrides it.
        QCOMPARE(SettingColours::storedColour(index, QString()), fallback);
        QCOMPARE(SettingColours::storedColour(index, "#010203"), QColor(1, 2, 3));
        // The field name is P plus index + 1 in two digits: index 0 gives P01 and index 8 gives
        // P09.
        QCOMPARE(QString::fromLatin1(SettingColours::slot(index).field), QStringLiteral("P%1").arg(index + 1, 2, 10, QLatin1Char('0')));
    }

    void initialBasicFieldsColour()
    {
        // Slot 0's initial colour differs from the CCFFEB fallback that is used when its stored
        // text is empty.
        QCOMPARE(SettingColours::slot(0).initial, QColor(0xE2, 0xEC, 0xF7));
    }
};

QTEST_GUILESS_MAIN(TestSettingsColours)
#include "tst_settings_colours.moc"
