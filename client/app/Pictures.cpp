/*
 * Draws the shell's pictures in code. A shared gradient background and a clock-with-check sign are
 * combined into the product strip and into the full loading picture, and a timer moves three
 * blocks across a progress strip. product and loading each paint into a new pixmap of the size
 * asked for, and every offset and size is taken from that width and height. ProgressPicture keeps
 * a single phase counter: its timer advances it and paintEvent reads it.
 */
#include "client/app/Pictures.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

const QColor kDeep(0x0b, 0x3d, 0x5c);
const QColor kMid(0x14, 0x6c, 0x94);
const QColor kAccent(0x2e, 0xb8, 0x8a);

// A clock face with a check mark: the product sign.
void drawSign(QPainter& p, const QPointF& c, qreal r)
{
    // save/restore around the whole drawing stops the pen, brush and transform set here from
    // reaching the caller's painter, which goes on to draw text with it.
    p.save();
    p.setPen(QPen(Qt::white, r * 0.12));
    p.setBrush(kMid);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::white, r * 0.06, Qt::SolidLine, Qt::RoundCap));
    // Twelve hour marks, 30 degrees apart. Each one is the same short vertical stroke from 0.78r
    // to 0.9r above the centre, drawn after translating to the centre and rotating; the inner
    // save/restore undoes that transform before the next mark.
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 30);
        p.drawLine(QPointF(0, -r * 0.78), QPointF(0, -r * 0.9));
        p.restore();
    }
    p.setPen(QPen(kAccent, r * 0.16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tick;
    tick.moveTo(c + QPointF(-r * 0.42, r * 0.02));
    tick.lineTo(c + QPointF(-r * 0.1, r * 0.34));
    tick.lineTo(c + QPointF(r * 0.46, -r * 0.32));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    p.restore();
}

void drawBackground(QPainter& p, const QRect& r)
{
    // The gradient runs along the diagonal. fillRect covers the whole rect, so whatever the new
    // pixmap held before is never seen.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kDeep);
    g.setColorAt(1, kMid);
    p.fillRect(r, g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 18));
    // A faint circle with a radius of 0.7 of the height, centred near the top-right corner. Most
    // of it falls outside the rect, so only an arc shows.
    p.drawEllipse(QPointF(r.right() - r.height() * 0.2, r.top() + r.height() * 0.1), r.height() * 0.7,
                  r.height() * 0.7);
}

} // namespace

namespace Pictures {

QPixmap product(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackground(p, pm.rect());
    // For the 124-pixel strip the radius is about 37 and the sign is centred near y 50. The
    // caption takes the band from y 91 to 120 in 15-pixel text (124 / 8, never below 10).
    const qreal r = height * 0.3;
    drawSign(p, QPointF(width / 2.0, height * 0.4), r);
    QFont f(QStringLiteral("Noto Sans"));
    f.setPixelSize(qMax(10, height / 8));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, int(height * 0.74), width, int(height * 0.24)), Qt::AlignCenter,
               QStringLiteral("ATTENDANCE SYSTEM"));
    return pm;
}

QPixmap loading(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawBackground(p, pm.rect());
    drawSign(p, QPointF(width / 2.0, height * 0.36), height * 0.17);
    QFont f(QStringLiteral("Noto Sans"));
    f.setPixelSize(height / 12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, int(height * 0.58), width, height / 9), Qt::AlignCenter,
               QStringLiteral("نظام الحضور والانصراف"));
    f.setPixelSize(height / 20);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, int(height * 0.69), width, height / 12), Qt::AlignCenter,
               QStringLiteral("KAVRO SOFT ATTENDANCE"));
    return pm;
}

QLabel* productLabel(QWidget* parent, int width)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("sImage1"));
    l->setFixedHeight(124);
    l->setAlignment(Qt::AlignCenter);
    // The pixmap is as high as the label's fixed height, so nothing is cut off or padded
    // vertically.
    l->setPixmap(product(width, 124));
    return l;
}

} // namespace Pictures

ProgressPicture::ProgressPicture(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    setFixedSize(216, 20);
    timer_->setInterval(40);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Each 40 ms tick moves the phase 4 px, modulo the width plus 60. At 216 wide that modulus
        // is 276, which is a multiple of 4, so the sweep starts over exactly every 69 ticks, about
        // 2.8 s.
        phase_ = (phase_ + 4) % (width() + 60);
        update();
    });
}

void ProgressPicture::start() { timer_->start(); }
void ProgressPicture::stop() { timer_->stop(); }
bool ProgressPicture::running() const { return timer_->isActive(); }

void ProgressPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel pen on pixel centres, so the rounded frame is not
    // smeared over two pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QColor(255, 255, 255, 160));
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(r, 9, 9);
    // Clipping 2 px inside the frame keeps the moving blocks from painting over its border.
    p.setClipRect(rect().adjusted(2, 2, -2, -2));
    for (int k = 0; k < 3; ++k) {
        // The three blocks are 22 px apart and start 60 px left of the phase. At phase 0 all of
        // them are past the left edge; near 275 they have left the right edge.
        const qreal x = phase_ - 60 + k * 22;
        QLinearGradient g(x, 0, x + 18, 0);
        g.setColorAt(0, QColor(46, 184, 138, 60));
        g.setColorAt(1, QColor(46, 184, 138, 230));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(x, 4, 18, 12), 5, 5);
    }
}
