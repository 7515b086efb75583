/*
 * Turns a picture file the user chose into something that can be sent. It refuses a file over four
 * times the limit before reading it, then decodes the bytes with QImageReader. PNG and JPEG keep
 * their own bytes; any other decoded format is re-encoded as PNG. The limit is then checked on the
 * bytes that would actually be sent. Every failure leaves a text in the current language in
 * `error` and `bytes` empty.
 */
#include "client/records/PictureFile.h"

#include "client/app/Language.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

PictureFile PictureFile::read(const QString& path)
{
    PictureFile out;
    const QString tooLarge = Language::pick(QString::fromUtf8("حجم الصورة أكبر من 2 ميجابايت"),
                                            QStringLiteral("The picture is larger than 2 MB"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.error = Language::pick(QString::fromUtf8("تعذر فتح الملف"), QStringLiteral("The file cannot be opened"));
        return out;
    }
    // A bitmap may shrink a lot as PNG, so a file somewhat over the limit is still read.
    if (file.size() > 4 * kMaxBytes) {
        out.error = tooLarge;
        return out;
    }
    QByteArray bytes = file.readAll();
    QBuffer buf(&bytes);
    QImageReader reader(&buf);
    // The format is taken from the file's header before decoding, and lowered so that "PNG" and
    // "JPEG" still match below.
    const QByteArray format = reader.format().toLower();
    out.image = reader.read();
    if (out.image.isNull()) {
        out.error = Language::pick(QString::fromUtf8("الملف ليس صورة"), QStringLiteral("The file is not a picture"));
        return out;
    }
    if (format == "png") {
        out.contentType = "image/png";
    } else if (format == "jpeg" || format == "jpg") {
        out.contentType = "image/jpeg";
    } else {
        // The original bytes are dropped and the buffer is reused for the PNG encoding, so the
        // size check below measures the PNG. For example, a 6 MB bitmap passes the first check and
        // is refused only if its PNG is over 2 MB.
        bytes.clear();
        QBuffer png(&bytes);
        png.open(QIODevice::WriteOnly);
        out.image.save(&png, "PNG");
        out.contentType = "image/png";
    }
    if (bytes.size() > kMaxBytes) {
        out.error = tooLarge;
        return out;
    }
    out.bytes = bytes;
    return out;
}

QString PictureFile::refusedText()
{
    return Language::pick(QString::fromUtf8("لم تقبل الخدمة الصورة: يجب أن تكون PNG أو JPEG لا يزيد حجمها عن 2 ميجابايت"),
                          QStringLiteral("The service did not accept the picture: it must be a PNG or JPEG of at most 2 MB"));
}

QString PictureFile::dialogFilter()
{
    return QStringLiteral("All (*.png *.jpg *.jpeg *.bmp *.ico);;Portable Network Graphics (*.png);;"
                          "JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;Bitmaps (*.bmp);;Icons (*.ico)");
}
