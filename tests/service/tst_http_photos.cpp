// Employee photos and the company logo over real HTTP: a PNG or JPEG upload is
// scaled down, stored, named in the employee's P23 (the company's P18) and
// served back; bodies that are no picture of the declared type, too large or
// for no employee are refused and change nothing.

#include "SvcFixture.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

using namespace svctest;

// The tests share one service, one login and one employee made in initTestCase; slots run in
// declaration order, so the expected v=1 and v=2 and the final deletion of the employee depend on
// that order.
class TstHttpPhotos : public QObject {
    Q_OBJECT

    std::unique_ptr<ServiceLauncher> svc;
    Login session;
    QString empId;

    // Encodes the image into memory; JPEG uses quality 90, and any other format uses the writer's
    // default (-1).
    static QByteArray encoded(const QImage& img, const char* format)
    {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, format, qstrcmp(format, "JPEG") == 0 ? 90 : -1);
        return out;
    }
    // Fills the image with transparent or blue, then paints the top-left quarter red; for 1200x800
    // that is the area 0..599 by 0..399.
    static QImage picture(int w, int h, bool alpha)
    {
        QImage img(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        img.fill(alpha ? Qt::transparent : Qt::blue);
        QPainter p(&img);
        p.fillRect(0, 0, w / 2, h / 2, Qt::red);
        return img;
    }

    // Bitwise CRC-32 with the reflected polynomial 0xEDB88320, starting from all ones and inverted
    // at the end, as PNG chunks require; 0u - (c & 1u) is all ones only when the low bit is set,
    // so the polynomial is XORed in only then.
    static quint32 crc32(const QByteArray& data)
    {
        quint32 c = 0xFFFFFFFFu;
        for (unsigned char b : data) {
            c ^= b;
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    }
    // Lays out a PNG chunk: the big-endian length of the data alone, then the type, the data, and
    // a CRC over the type plus the data.
    static QByteArray chunk(const QByteArray& type, const QByteArray& data)
    {
        QByteArray len(4, '\0'), crc(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), len.data());
        qToBigEndian<quint32>(crc32(type + data), crc.data());
        return len + type + data + crc;
    }
    // A PNG that claims 60000 x 60000 pixels: refused before any pixel is decoded.
    static QByteArray hugePngHeader()
    {
        // IHDR is 13 bytes: width, height, bit depth and colour type, with compression, filter and
        // interlace left at zero.
        QByteArray ihdr(13, '\0');
        qToBigEndian<quint32>(60000, ihdr.data());
        qToBigEndian<quint32>(60000, ihdr.data() + 4);
        ihdr[8] = 8; // bit depth
        ihdr[9] = 2; // RGB
        // qCompress prefixes a 4-byte length, and mid(4) strips it to leave the zlib stream that
        // IDAT holds; 64 bytes fall far short of the declared size, so only the header can lead to
        // the refusal.
        return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) +
               chunk("IEND", {});
    }

    // Sends the raw body with the given content type and the employee id in the query; status,
    // when given, receives the HTTP status.
    QString upload(const QByteArray& body, const QByteArray& type, const QString& id, int* status = nullptr)
    {
        return QString::fromUtf8(svc->postBody("setEmpPhoto.php" + session.query() + "&id=" + id, body, type, status));
    }
    // Reads P23 of the test's employee from getEmps; "(no employee)" distinguishes a missing
    // employee from an empty address.
    QString photoAddress()
    {
        for (const auto& v : array(svc->get("getEmps.php" + session.query())))
            if (v.toObject().value("P00").toString() == empId)
                return v.toObject().value("P23").toString();
        return "(no employee)";
    }
    // The picture served at a P23 address, resolved and completed with the session as the client does.
    QImage served(const QString& address, QByteArray* contentType = nullptr)
    {
        // The address already carries its "?", so the session query's leading "?" is dropped and
        // "&" used instead; QImage::fromData gives a null image for a body that is no picture,
        // such as an error word.
        const QByteArray body = svc->get(address + "&" + session.query().mid(1));
        if (contentType)
            *contentType = svc->lastContentType();
        return QImage::fromData(body);
    }

private slots:
    void initTestCase()
    {
        svc = std::make_unique<ServiceLauncher>(ServiceLauncher::Options{true, {}});
        QVERIFY2(svc->start(), qPrintable(svc->log()));
        session = login(*svc, "demo", "admin", "demo1234");
        QVERIFY2(session.token.size() == 64, qPrintable(session.raw));
        // An employee of its own, without movements, so that it can be deleted at the end.
        const QJsonArray all = array(svc->get("getAllData.php" + session.query()));
        // Returns P00 of the first getAllData row whose P03 equals kind, or an empty string when
        // none does.
        auto first = [&](const QString& kind) {
            for (const auto& v : all)
                if (v.toObject().value("P03").toString() == kind)
                    return v.toObject().value("P00").toString();
            return QString();
        };
        ServiceLauncher::Fields f{{"action", "add"}};
        // The 23 values become P01..P23, the last one empty, so the employee starts without a
        // photo, as the check below confirms.
        const QStringList values{"880001", "88001", "صورة", "Photo", first("4"), first("1"), first("2"), "false",
                                 "false", "false", "0", "false", "false", "false", "false", "false", "0",
                                 first("3"), "false", "1000", "0", "1000", ""};
        for (int i = 0; i < values.size(); ++i)
            f.append({QString("P%1").arg(i + 1, 2, 10, QChar('0')), values[i]});
        // addEmps replies with the new id, so a number above zero means success.
        empId = QString::fromUtf8(svc->post("addEmps.php" + session.query(), f));
        QVERIFY2(empId.toLongLong() > 0, qPrintable(empId));
        QCOMPARE(photoAddress(), QString());
    }

    void pngScaledStoredAndServed()
    {
        // 1200x800 is scaled to fit 512: the height is 800*512/1200 = 341.33, taken as 341; the
        // photo is served as JPEG, so the alpha is flattened.
        const QString reply = upload(encoded(picture(1200, 800, true), "PNG"), "image/png", empId);
        QCOMPARE(reply, "getEmpPhoto.php?id=" + empId + "&v=1");
        QCOMPARE(photoAddress(), reply);
        QByteArray type;
        const QImage img = served(reply, &type);
        QCOMPARE(type, QByteArray("image/jpeg"));
        QCOMPARE(img.size(), QSize(512, 341));
        // The transparent part is white, the painted part red.
        QVERIFY(qRed(img.pixel(400, 300)) > 240 && qGreen(img.pixel(400, 300)) > 240);
        QVERIFY(qRed(img.pixel(20, 20)) > 200 && qGreen(img.pixel(20, 20)) < 60);
    }

    void jpegReplacesAndKeepsSmallSize()
    {
        // A parameter after the semicolon of the content type is accepted; 300x200 fits within 512
        // and keeps its size, while the version rises to 2.
        const QString reply = upload(encoded(picture(300, 200, false), "JPEG"), "image/jpeg; charset=binary", empId);
        QCOMPARE(reply, "getEmpPhoto.php?id=" + empId + "&v=2");
        QCOMPARE(photoAddress(), reply);
        QCOMPARE(served(reply).size(), QSize(300, 200));
        // 900x3000 is limited by its height: 900*512/3000 = 153.6, so widths 150..156 allow for
        // rounding.
        const QImage tall = QImage(served(upload(encoded(picture(900, 3000, false), "JPEG"), "image/jpeg", empId)));
        QCOMPARE(tall.height(), 512);
        QVERIFY(tall.width() >= 150 && tall.width() <= 156);
    }

    void refusedUploadsChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("id");   // "" the test's employee
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("status");
        const QByteArray png = encoded(picture(64, 64, false), "PNG");
        const QByteArray jpeg = encoded(picture(64, 64, false), "JPEG");
        // A status of 200 means the reply body must equal the expected word; only the 413 row
        // leaves the body unchecked.
        QTest::newRow("text said to be a PNG") << QByteArray("hello, not a picture") << QByteArray("image/png") << "" << "error_data" << 200;
        QTest::newRow("PNG said to be a JPEG") << png << QByteArray("image/jpeg") << "" << "error_data" << 200;
        QTest::newRow("JPEG said to be a PNG") << jpeg << QByteArray("image/png") << "" << "error_data" << 200;
        QTest::newRow("cut-off PNG") << png.left(png.size() / 2) << QByteArray("image/png") << "" << "error_data" << 200;
        QTest::newRow("cut-off JPEG") << jpeg.left(jpeg.size() / 3) << QByteArray("image/jpeg") << "" << "error_data" << 200;
        QTest::newRow("picture of another kind") << encoded(picture(64, 64, false), "BMP") << QByteArray("image/bmp") << "" << "error_data" << 200;
        QTest::newRow("PNG sent as a form") << png << QByteArray("application/x-www-form-urlencoded") << "" << "error_data" << 200;
        QTest::newRow("empty body") << QByteArray() << QByteArray("image/png") << "" << "error_data" << 200;
        QTest::newRow("a PNG of 60000 x 60000") << hugePngHeader() << QByteArray("image/png") << "" << "error_data" << 200;
        // A small PNG plus 2 MiB reaches the upload handler and is refused as data, while the 3
        // MiB body is stopped before it with HTTP 413.
        QTest::newRow("over 2 MiB") << png + QByteArray(2 * 1024 * 1024, '\0') << QByteArray("image/png") << "" << "error_data" << 200;
        QTest::newRow("over 3 MiB") << png + QByteArray(3 * 1024 * 1024, '\0') << QByteArray("image/png") << "" << "" << 413;
        QTest::newRow("no such employee") << png << QByteArray("image/png") << "999999" << "error_not_found" << 200;
        // "x" is not a number and is refused as bad data, not as a missing employee.
        QTest::newRow("no employee id") << png << QByteArray("image/png") << "x" << "error_data" << 200;
    }
    void refusedUploadsChangeNothing()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QFETCH(int, status);
        // Both the address and the served picture are taken before the upload, so a refused body
        // that overwrote the stored file under the same address would still be caught.
        const QString before = photoAddress();
        const QImage shown = served(before);
        int got = 0;
        // An empty id column stands for the test's employee.
        const QString reply = upload(body, type, id.isEmpty() ? empId : id, &got);
        QCOMPARE(got, status);
        if (status == 200)
            QCOMPARE(reply, expected);
        QCOMPARE(photoAddress(), before);
        QCOMPARE(served(before), shown);
    }

    // A body other than a picture stays limited to 1 MiB.
    void largeFormRefused()
    {
        // 1100 KiB of form data exceeds the 1 MiB limit, so the request is refused with HTTP 413.
        int status = 0;
        svc->post("setEmps.php" + session.query(), QByteArray("action=edit&P01=") + QByteArray(1100 * 1024, 'a'), &status);
        QCOMPARE(status, 413);
    }

    void sessionChecked()
    {
        const QString address = photoAddress();
        // Without the session's query the photo is refused, as it is with a made-up 64-character
        // token, and an upload without a session leaves the address unchanged.
        QCOMPARE(svc->get(address), QByteArray("not_login"));
        QCOMPARE(svc->get(address + "&db=" + session.db + "&user=" + session.user + "&papi=" + QString(64, 'b') + "&dev=comp"),
                 QByteArray("not_login"));
        QCOMPARE(svc->postBody("setEmpPhoto.php?id=" + empId, encoded(picture(8, 8, false), "PNG"), "image/png"),
                 QByteArray("not_login"));
        QCOMPARE(photoAddress(), address);
    }

    void photoGoesWithItsEmployee()
    {
        const QString address = photoAddress();
        // This deletes the test's employee, so it must follow every test that uses empId;
        // afterwards the old address gives error_not_found even with a valid session.
        QCOMPARE(svc->get("delEmps.php" + session.query() + "&ids=" + empId), QByteArray("ok"));
        QCOMPARE(svc->get(address + "&" + session.query().mid(1)), QByteArray("error_not_found"));
    }

    // The logo is kept like a photo: the upload names it in the company's P18, a later company save that
    // sends that address back keeps it, and a refused upload leaves the logo there was.
    void companyLogoStoredNamedAndServed()
    {
        // The company's logo address is read from P18 of getCompany.
        auto logoAddress = [&] { return object(svc->get("getCompany.php" + session.query())).value("P18").toString(); };
        const QString before = logoAddress();
        const QString first = QString::fromUtf8(svc->postBody("setCompanyLogo.php" + session.query(),
                                                              encoded(picture(800, 400, false), "PNG"), "image/png"));
        // 800x400 scaled to fit 512 keeps its 2:1 shape as 512x256.
        QVERIFY2(first.startsWith("getCompanyLogo.php?v="), qPrintable(first));
        QVERIFY(first != before);
        QCOMPARE(logoAddress(), first);
        QCOMPARE(served(first).size(), QSize(512, 256));

        const QString second = QString::fromUtf8(svc->postBody("setCompanyLogo.php" + session.query(),
                                                               encoded(picture(100, 50, false), "JPEG"), "image/jpeg"));
        // section('=', 1) takes the version after "v=", which each accepted upload raises by one.
        QCOMPARE(second.section('=', 1).toInt(), first.section('=', 1).toInt() + 1);
        QCOMPARE(served(second).size(), QSize(100, 50));

        // A refused logo upload leaves the second address and its picture in place.
        QCOMPARE(svc->postBody("setCompanyLogo.php" + session.query(), "not a picture", "image/png"),
                 QByteArray("error_data"));
        QCOMPARE(logoAddress(), second);
        QCOMPARE(served(second).size(), QSize(100, 50));
        // Both serving and uploading the logo need the session's query.
        QCOMPARE(svc->get(second), QByteArray("not_login"));
        QCOMPARE(svc->postBody("setCompanyLogo.php", encoded(picture(8, 8, false), "PNG"), "image/png"),
                 QByteArray("not_login"));
    }

    void cleanupTestCase() { svc.reset(); }
};

QTEST_GUILESS_MAIN(TstHttpPhotos)
#include "tst_http_photos.moc"
