#pragma once
// A picture file the user chose, made ready to send to the service: the
// service keeps PNG and JPEG of at most 2 MB, so other kinds (bitmaps, icons)
// travel as PNG, and what cannot be sent is said in the current language
// before anything goes out. Shared by the employee photo and the company logo.

#include <QByteArray>
#include <QImage>
#include <QString>

struct PictureFile {
    QImage image;            // as read, for showing at once
    QByteArray bytes;        // the body to send
    QByteArray contentType;  // "image/png" or "image/jpeg"
    QString error;           // empty when it can be sent

    bool ok() const { return error.isEmpty(); }

    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;

    static PictureFile read(const QString& path);
    // What the service's "error_data" to a picture means.
    static QString refusedText();
    // The filter of the picture-file dialogs.
    static QString dialogFilter();
};
