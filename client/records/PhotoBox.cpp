/*
 * Shows a picture fetched from an address in a fixed 95 by 110 label. A drawn placeholder appears
 * when there is none, with a small clear button in the corner. load turns the address into a URL
 * with photoUrl, then sends a GET through the login window's network manager; finished decodes and
 * shows the result. A generation counter shared by load, clearPicture and finished drops replies
 * overtaken by a newer load or a clear. Clicks emit clicked and fetch results emit loaded.
 */
#include "client/records/PhotoBox.h"

#include "client/app/AppArt.h"
#include "client/app/Windows.h"
#include "client/session/TLoginDB.h"

#include <QImage>
#include <QImageReader>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QUrlQuery>

namespace {
// At most 4 MiB is read from a reply; anything past that is not read.
constexpr qint64 kMaxPhotoBytes = 4 * 1024 * 1024;

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}
} // namespace

PhotoBox::PhotoBox(const QString& name, QWidget* parent) : QLabel(parent)
{
    setObjectName(name);
    setFixedSize(95, 110);
    setFrameShape(QFrame::StyledPanel);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    BtnClear = new QPushButton(this);
    BtnClear->setObjectName(QStringLiteral("BtnClear"));
    BtnClear->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    BtnClear->setFixedSize(20, 20);
    BtnClear->setFlat(true);
    BtnClear->hide();
    connect(BtnClear, &QPushButton::clicked, this, &PhotoBox::clearPicture);
    placeholder();
}

QUrl PhotoBox::photoUrl(const QString& address, const QString& baseUrl, const QString& sessionFields)
{
    if (address.trimmed().isEmpty())
        return QUrl();
    const QUrl base(baseUrl);
    QUrl a(address.trimmed(), QUrl::StrictMode);
    if (!a.isValid())
        return QUrl();
    if (a.scheme().isEmpty() && a.host().isEmpty())
        a = base.resolved(a);
    if (sameOrigin(a, base)) {
        // Our service serves the photo to a signed-in session only.
        QUrlQuery q(a);
        // A leading "&" is dropped, so "&db=x&user=y" parses as the pairs db and user. Each pair
        // is added after any query the address already has.
        for (const auto& kv : QUrlQuery(sessionFields.mid(sessionFields.startsWith(QLatin1Char('&')) ? 1 : 0))
                                  .queryItems(QUrl::FullyEncoded))
            q.addQueryItem(kv.first, kv.second);
        a.setQuery(q);
        return a;
    }
    // An address elsewhere is fetched without the session, and only over HTTPS (or loopback).
    return RequestChannel::isAcceptableBase(a) ? a : QUrl();
}

void PhotoBox::placeholder()
{
    hasPicture_ = false;
    // The pixmap is sized in device pixels and tagged with the ratio, so the drawing stays sharp
    // on high-density screens.
    QPixmap pm(size() * devicePixelRatioF());
    pm.setDevicePixelRatio(devicePixelRatioF());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0xd0, 0xd8));
    // Drawn in widget coordinates: a head circle 34% of the width across at 18% of the height, and
    // a body from 58% of the height.
    const QRectF r(0, 0, width(), height());
    const qreal head = r.width() * 0.34;
    p.drawEllipse(QRectF(r.center().x() - head / 2, r.height() * 0.18, head, head));
    p.drawRoundedRect(QRectF(r.width() * 0.18, r.height() * 0.58, r.width() * 0.64, r.height() * 0.34), 18, 18);
    p.end();
    setPixmap(pm);
}

void PhotoBox::clearPicture()
{
    // Bumping the generation makes finished drop any reply still pending for the previous address.
    ++generation_;
    placeholder();
    BtnClear->hide();
}

void PhotoBox::showPicture(const QImage& image)
{
    if (image.isNull()) {
        placeholder();
        return;
    }
    // Scaled to fit the box, keeping the image's aspect ratio.
    setPixmap(QPixmap::fromImage(image).scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    hasPicture_ = true;
    BtnClear->show();
    BtnClear->raise();
}

void PhotoBox::load(const QString& address)
{
    address_ = address;
    // The generation is captured before the request and compared again in finished.
    const int generation = ++generation_;
    placeholder();
    // The clear button shows for any non-empty address before the photo arrives.
    BtnClear->setVisible(!address.isEmpty());
    TLoginDB* db = Windows::loginDB();
    // With no address or no login window, the placeholder stays and no loaded signal is emitted.
    if (address.isEmpty() || !db)
        return;
    const QUrl url = photoUrl(address, db->channel()->baseUrl(), db->sessionFields());
    if (!url.isValid()) {
        // An address that yields no URL is reported as a failure at once, without a request.
        emit loaded(false);
        return;
    }
    QNetworkRequest req(url);
    // Qt's NoLessSafe policy follows redirects except from HTTPS to HTTP.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Uses the same transfer time-out as the request channel.
    req.setTransferTimeout(db->channel()->timeoutMs());
    QNetworkReply* reply = db->channel()->network()->get(req);
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] { finished(reply, generation); });
}

void PhotoBox::finished(QNetworkReply* reply, int generation)
{
    // deleteLater comes first, so the reply is freed on every return path, the stale one included.
    reply->deleteLater();
    if (generation != generation_)
        return; // another address was loaded meanwhile
    QImage image;
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray bytes = reply->read(kMaxPhotoBytes);
        image.loadFromData(bytes);
    }
    if (image.isNull()) {
        placeholder();
        emit loaded(false);
        return;
    }
    showPicture(image);
    emit loaded(true);
}

void PhotoBox::mousePressEvent(QMouseEvent* e)
{
    // Only the left button emits clicked, but every press still reaches QLabel.
    if (e->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(e);
}

void PhotoBox::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    // After each resize the clear button is put back in the top-left corner.
    BtnClear->move(2, 2);
}
