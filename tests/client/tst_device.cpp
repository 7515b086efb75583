// Device identifiers on Linux, read from a prepared /sys tree: the first disk only, DMI
// serials, placeholders and unreadable values giving empty text.
#include "client/session/DeviceInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstDevice : public QObject {
    Q_OBJECT

    static void put(const QString& root, const QString& rel, const QByteArray& content)
    {
        // put makes any missing parent folders before writing, so a test can name a deep path
        // under the fake root in one call.
        const QString path = root + "/" + rel;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private slots:
    void disk_data()
    {
        QTest::addColumn<QStringList>("disks");   // "name=serial" ("name" alone: no serial file)
        QTest::addColumn<QString>("expected");
        // loop0 is skipped as not a physical disk, sda is the first real disk, and the newline
        // after its serial is dropped.
        QTest::newRow("first physical") << QStringList{"loop0=L", "sda=WD-123\n", "sdb=OTHER"} << "WD-123";
        // Spaces and the newline around the serial are trimmed, and zram0 is skipped.
        QTest::newRow("nvme") << QStringList{"nvme0n1=  S4EV  \n", "zram0=Z"} << "S4EV";
        // Only the first disk counts: sda has no serial file, so the result is empty instead of
        // sdb's serial.
        QTest::newRow("first has none") << QStringList{"sda", "sdb=OTHER"} << "";
        QTest::newRow("no disks") << QStringList{"loop1=L", "dm-0=D", "sr0=CD"} << "";
    }
    void disk()
    {
        QFETCH(QStringList, disks);
        QFETCH(QString, expected);
        QTemporaryDir root;
        for (const QString& d : disks) {
            // For an entry with no "=", section 0 is the whole string, so "sda" still gets its
            // device folder.
            const QString name = d.section('=', 0, 0);
            QDir().mkpath(root.path() + "/block/" + name + "/device");
            if (d.contains('='))
                put(root.path(), "block/" + name + "/device/serial", d.section('=', 1).toUtf8());
        }
        // The constructor argument stands in for the /sys root, and the block, serial and DMI
        // paths are looked up beneath it.
        QCOMPARE(SystemDeviceInfo(root.path()).diskSerial(), expected);
    }

    void bios_data()
    {
        QTest::addColumn<QByteArray>("board");
        QTest::addColumn<QByteArray>("product");
        QTest::addColumn<QString>("expected");
        QTest::newRow("board") << QByteArray("BRD-9\n") << QByteArray("PRD-1") << "BRD-9";
        // A placeholder board serial is passed over, so the product serial is used.
        QTest::newRow("placeholder board") << QByteArray("To be filled by O.E.M.") << QByteArray("PRD-1") << "PRD-1";
        QTest::newRow("both placeholders") << QByteArray("Default string") << QByteArray("None") << "";
        QTest::newRow("unreadable") << QByteArray() << QByteArray() << "";
    }
    void bios()
    {
        QFETCH(QByteArray, board);
        QFETCH(QByteArray, product);
        QFETCH(QString, expected);
        QTemporaryDir root;
        // An empty value means the file is never written, which the "unreadable" row relies on.
        if (!board.isEmpty())
            put(root.path(), "class/dmi/id/board_serial", board);
        if (!product.isEmpty())
            put(root.path(), "class/dmi/id/product_serial", product);
        QCOMPARE(SystemDeviceInfo(root.path()).biosSerial(), expected);
    }

    void platform()
    {
        // Built without a root, the info reads the real machine, so this slot only passes on a
        // Linux host.
        SystemDeviceInfo info;
        QCOMPARE(info.platformName(), QStringLiteral("Linux"));
        QVERIFY(!info.productName().isEmpty());
    }
};

QTEST_MAIN(TstDevice)
#include "tst_device.moc"
