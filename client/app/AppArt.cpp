/*
 * Draws every icon of the client from code rather than from image files. Each name maps to a
 * lambda that strokes its figure on a 24-unit grid with the Pen helpers. paintIcon scales the
 * painter so those 24 units fill the target square and sets a rounded pen in the given ink.
 * PaintedEngine wraps one name as a QIconEngine that paints either that line figure or a coloured
 * tile with the figure in white on it, at whatever size and pixel ratio Qt asks for. The
 * clock-and-calendar emblem is painted separately and is used for the application icon and for a
 * faded background with a caption.
 */
#include "client/app/AppArt.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>
#include <map>

namespace AppArt {
namespace {

// Stroke colour for ordinary icons; in the disabled mode kDisabledInk replaces both this and the
// tile colour.
const QColor kInk(0x33, 0x41, 0x55);
const QColor kDisabledInk(0x9A, 0xA5, 0xB4);

// Drawing helpers on the 24-unit grid. The painter is already scaled.
struct Pen {
    QPainter *p;
    void line(qreal x1, qreal y1, qreal x2, qreal y2) { p->drawLine(QPointF(x1, y1), QPointF(x2, y2)); }
    void rect(qreal x, qreal y, qreal w, qreal h, qreal r = 2) { p->drawRoundedRect(QRectF(x, y, w, h), r, r); }
    void circle(qreal cx, qreal cy, qreal r) { p->drawEllipse(QPointF(cx, cy), r, r); }
    // Draws a filled disc in the current pen colour; brush and pen are saved and restored, so
    // later strokes stay unfilled.
    void dot(qreal cx, qreal cy, qreal r = 1.1)
    {
        p->save();
        p->setBrush(p->pen().color());
        p->setPen(Qt::NoPen);
        p->drawEllipse(QPointF(cx, cy), r, r);
        p->restore();
    }
    // Joins the points with straight segments; closed adds the segment back to the first point.
    void poly(std::initializer_list<QPointF> pts, bool closed = false)
    {
        QPainterPath path;
        bool first = true;
        for (const QPointF &pt : pts) {
            if (first)
                path.moveTo(pt);
            else
                path.lineTo(pt);
            first = false;
        }
        if (closed)
            path.closeSubpath();
        p->drawPath(path);
    }
    // The two arm ends lie 3.2 units back from the tip along the direction and 3.2 units to either
    // side, which gives 45-degree arms: a tip at (22, 19) pointing along (1, 0) gets ends at
    // (18.8, 22.2) and (18.8, 15.8). The direction must not be zero.
    void arrowHead(qreal x, qreal y, qreal dx, qreal dy)
    {
        // an open chevron pointing along (dx, dy) with its tip at (x, y)
        const qreal len = qSqrt(dx * dx + dy * dy);
        const qreal ux = dx / len, uy = dy / len;
        const qreal s = 3.2;
        poly({QPointF(x - ux * s - uy * s, y - uy * s + ux * s), QPointF(x, y),
              QPointF(x - ux * s + uy * s, y - uy * s - ux * s)});
    }
    // Draws a face with two hands from the centre: one straight up to 0.55 of the radius, one
    // towards the lower right.
    void clock(qreal cx, qreal cy, qreal r)
    {
        circle(cx, cy, r);
        line(cx, cy, cx, cy - r * 0.55);
        line(cx, cy, cx + r * 0.45, cy + r * 0.3);
    }
    // The head has radius 3.5 times scale at the top, and the shoulders are one curve whose ends
    // lie 13 times scale apart.
    void person(qreal cx, qreal top, qreal scale = 1.0)
    {
        circle(cx, top + 3.5 * scale, 3.5 * scale);
        QPainterPath body;
        body.moveTo(cx - 6.5 * scale, top + 15.5 * scale);
        body.cubicTo(cx - 6.5 * scale, top + 10.5 * scale, cx + 6.5 * scale, top + 10.5 * scale,
                     cx + 6.5 * scale, top + 15.5 * scale);
        p->drawPath(body);
    }
    // Fixed at nearly the grid's full size, so the figures that use it put their marks inside the
    // box below the line at y = 10.
    void calendar()
    {
        rect(3, 5, 18, 16, 2.5);
        line(3, 10, 21, 10);
        line(8, 3, 8, 7);
        line(16, 3, 16, 7);
    }
    // Places ten points 36 degrees apart, starting straight up and alternating outer and inner
    // radius.
    void star(qreal cx, qreal cy, qreal ro, qreal ri)
    {
        QPainterPath path;
        for (int i = 0; i < 10; ++i) {
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            const qreal r = (i % 2) ? ri : ro;
            const QPointF pt(cx + r * qCos(a), cy + r * qSin(a));
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
        path.closeSubpath();
        p->drawPath(path);
    }
};

using Figure = std::function<void(Pen &)>;

// Built once, on first use; its keys are the only names that icon, tileIcon and paintIcon accept.
const std::map<QString, Figure> &figures()
{
    static const std::map<QString, Figure> table = {
        // menu bar
        {"file", [](Pen &g) {
             QPainterPath f;
             f.moveTo(3, 7.5);
             f.lineTo(3, 18.5);
             f.quadTo(3, 20, 4.5, 20);
             f.lineTo(19.5, 20);
             f.quadTo(21, 20, 21, 18.5);
             f.lineTo(21, 9.5);
             f.quadTo(21, 8, 19.5, 8);
             f.lineTo(12, 8);
             f.lineTo(10, 5);
             f.lineTo(4.5, 5);
             f.quadTo(3, 5, 3, 6.5);
             f.closeSubpath();
             g.p->drawPath(f);
         }},
        {"actions", [](Pen &g) {
             g.poly({QPointF(12, 5), QPointF(5.5, 5), QPointF(4, 6.5), QPointF(4, 18.5),
                     QPointF(5.5, 20), QPointF(17.5, 20), QPointF(19, 18.5), QPointF(19, 12)});
             g.poly({QPointF(17.5, 3.5), QPointF(20.5, 6.5), QPointF(12, 15), QPointF(8.5, 15.5),
                     QPointF(9, 12)},
                    true);
         }},
        {"reports", [](Pen &g) {
             g.poly({QPointF(4, 3.5), QPointF(4, 20), QPointF(20.5, 20)});
             g.rect(7.5, 12, 3, 5, 0.8);
             g.rect(12.5, 8, 3, 9, 0.8);
             g.rect(17.5, 5, 3, 12, 0.8);
         }},
        {"options", [](Pen &g) {
             g.circle(12, 12, 3);
             g.circle(12, 12, 6.8);
             // Eight teeth, one every 45 degrees, running from the ring's radius 6.8 out to 9.3.
             for (int i = 0; i < 8; ++i) {
                 const qreal a = i * M_PI / 4;
                 g.line(12 + 6.8 * qCos(a), 12 + 6.8 * qSin(a), 12 + 9.3 * qCos(a), 12 + 9.3 * qSin(a));
             }
         }},
        {"help", [](Pen &g) {
             g.circle(12, 12, 9);
             QPainterPath q;
             q.moveTo(9.2, 9.4);
             q.cubicTo(9.2, 6.2, 14.8, 6.2, 14.8, 9.4);
             q.cubicTo(14.8, 11.4, 12, 11.6, 12, 13.8);
             g.p->drawPath(q);
             g.dot(12, 17);
         }},
        // report bar and the reports menu
        {"detailed", [](Pen &g) {
             g.poly({QPointF(14, 3), QPointF(6.5, 3), QPointF(5, 4.5), QPointF(5, 19.5), QPointF(6.5, 21),
                     QPointF(17.5, 21), QPointF(19, 19.5), QPointF(19, 8), QPointF(14, 3)},
                    true);
             g.poly({QPointF(14, 3), QPointF(14, 8), QPointF(19, 8)});
             g.line(8.5, 12, 15.5, 12);
             g.line(8.5, 15, 15.5, 15);
             g.line(8.5, 18, 12.5, 18);
         }},
        {"daily", [](Pen &g) {
             g.calendar();
             g.rect(10, 13, 4, 4, 0.8);
         }},
        {"monthly", [](Pen &g) {
             g.calendar();
             for (int r = 0; r < 2; ++r)
                 for (int c = 0; c < 3; ++c)
                     g.dot(8 + c * 4, 14 + r * 3.6, 1.0);
         }},
        {"salaries", [](Pen &g) {
             g.rect(2.5, 6, 19, 12, 2);
             g.circle(12, 12, 3);
             g.dot(6, 12, 0.9);
             g.dot(18, 12, 0.9);
         }},
        {"delay", [](Pen &g) {
             g.clock(10.5, 12, 7.5);
             g.line(17, 19, 22, 19);
             g.arrowHead(22, 19, 1, 0);
         }},
        {"absence", [](Pen &g) {
             g.person(9, 4);
             g.line(16.5, 8, 21, 12.5);
             g.line(21, 8, 16.5, 12.5);
         }},
        {"incomplete", [](Pen &g) {
             // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock.
             // This solid arc runs from twelve round through nine and six to three, and the dashed
             // one below closes the last quarter back to twelve.
             g.p->drawArc(QRectF(3.5, 3.5, 17, 17), 90 * 16, 270 * 16);
             QPen dashed = g.p->pen();
             dashed.setDashPattern({1.0, 1.6});
             g.p->save();
             g.p->setPen(dashed);
             g.p->drawArc(QRectF(3.5, 3.5, 17, 17), 0, 90 * 16);
             g.p->restore();
             g.line(12, 12, 12, 7.5);
             g.line(12, 12, 15.5, 14);
         }},
        // File menu
        {"branches", [](Pen &g) {
             g.rect(4, 3.5, 10, 17, 1.2);
             g.poly({QPointF(14, 9), QPointF(20, 9), QPointF(20, 20.5)});
             g.line(2.5, 20.5, 21.5, 20.5);
             g.line(7, 7.5, 11, 7.5);
             g.line(7, 11, 11, 11);
             g.line(7, 14.5, 11, 14.5);
             g.line(17, 13, 17, 17);
         }},
        {"workgroups", [](Pen &g) {
             g.person(8.5, 4, 0.85);
             g.clock(17.5, 15.5, 4.5);
         }},
        {"sections", [](Pen &g) {
             g.rect(3.5, 3.5, 7, 7, 1.5);
             g.rect(13.5, 3.5, 7, 7, 1.5);
             g.rect(3.5, 13.5, 7, 7, 1.5);
             g.rect(13.5, 13.5, 7, 7, 1.5);
         }},
        {"jobs", [](Pen &g) {
             g.rect(3, 7.5, 18, 12.5, 2);
             g.poly({QPointF(9, 7.5), QPointF(9, 4.5), QPointF(15, 4.5), QPointF(15, 7.5)});
             g.line(3, 12.5, 21, 12.5);
             g.line(12, 11.5, 12, 14);
         }},
        {"vacationnames", [](Pen &g) {
             g.dot(5, 6.5);
             g.dot(5, 12);
             g.dot(5, 17.5);
             g.line(9, 6.5, 20, 6.5);
             g.line(9, 12, 20, 12);
             g.line(9, 17.5, 16, 17.5);
         }},
        {"employees", [](Pen &g) {
             g.rect(2.5, 5, 19, 14, 2);
             g.circle(8.5, 10.5, 2.2);
             QPainterPath body;
             body.moveTo(5, 16);
             body.cubicTo(5, 13, 12, 13, 12, 16);
             g.p->drawPath(body);
             g.line(14.5, 10, 18.5, 10);
             g.line(14.5, 14, 18.5, 14);
         }},
        {"holidays", [](Pen &g) {
             g.calendar();
             g.star(12, 15.5, 3.6, 1.6);
         }},
        {"logout", [](Pen &g) {
             g.poly({QPointF(13, 4), QPointF(5.5, 4), QPointF(4, 5.5), QPointF(4, 18.5), QPointF(5.5, 20),
                     QPointF(13, 20)});
             g.line(9.5, 12, 20.5, 12);
             g.arrowHead(20.5, 12, 1, 0);
         }},
        {"exit", [](Pen &g) {
             // Starts at 120 degrees and runs 300, which leaves a gap from 60 to 120 degrees
             // around twelve o'clock for the vertical stroke below.
             g.p->drawArc(QRectF(4, 4.5, 16, 16), 120 * 16, 300 * 16);
             g.line(12, 2.8, 12, 11);
         }},
        // Actions menu
        {"manual", [](Pen &g) {
             g.clock(10, 10, 6.5);
             g.poly({QPointF(19, 12.5), QPointF(21, 14.5), QPointF(14.5, 21), QPointF(12, 21.5), QPointF(12.5, 19)},
                    true);
         }},
        {"vacations", [](Pen &g) {
             g.rect(4, 8, 16, 12, 2);
             g.poly({QPointF(9, 8), QPointF(9, 5), QPointF(15, 5), QPointF(15, 8)});
             g.line(8, 8, 8, 20);
             g.line(16, 8, 16, 20);
         }},
        {"permissions", [](Pen &g) {
             g.circle(8, 15.5, 4);
             g.line(10.9, 12.6, 20, 3.5);
             g.line(16.5, 7, 19, 9.5);
             g.line(14, 9.5, 16, 11.5);
         }},
        {"salarymenu", [](Pen &g) {
             // Stacked coins: the top ellipse, then only the lower halves (start 180, span 180) of
             // two ellipses further down, joined by side strokes.
             g.p->drawEllipse(QRectF(4, 4, 16, 6));
             g.poly({QPointF(4, 7), QPointF(4, 11)});
             g.poly({QPointF(20, 7), QPointF(20, 11)});
             g.p->drawArc(QRectF(4, 8, 16, 6), 180 * 16, 180 * 16);
             g.poly({QPointF(4, 11), QPointF(4, 16)});
             g.poly({QPointF(20, 11), QPointF(20, 16)});
             g.p->drawArc(QRectF(4, 13, 16, 6), 180 * 16, 180 * 16);
         }},
        {"loan", [](Pen &g) {
             g.circle(9, 12, 6.5);
             g.line(9, 9, 9, 15);
             g.line(15.5, 12, 21.5, 12);
             g.arrowHead(21.5, 12, 1, 0);
         }},
        {"discount", [](Pen &g) {
             g.poly({QPointF(3.5, 4), QPointF(11.5, 4), QPointF(20.5, 13), QPointF(13, 20.5), QPointF(3.5, 11)},
                    true);
             g.dot(7.8, 8.2, 1.3);
             g.line(10.5, 14.5, 15.5, 9.5);
         }},
        {"rewards", [](Pen &g) { g.star(12, 12.5, 9, 4); }},
        // Options and Help menus, language
        {"company", [](Pen &g) {
             g.rect(5, 8, 14, 12.5, 1.2);
             g.line(2.5, 20.5, 21.5, 20.5);
             g.poly({QPointF(12, 8), QPointF(12, 3), QPointF(17, 4.2), QPointF(12, 5.4)});
             g.rect(10, 15, 4, 5.5, 0.5);
             g.line(8, 11.5, 9.5, 11.5);
             g.line(14.5, 11.5, 16, 11.5);
         }},
        {"users", [](Pen &g) {
             g.person(9, 4, 0.95);
             QPainterPath second;
             second.addEllipse(QPointF(17, 7.5), 2.8, 2.8);
             second.moveTo(16, 12.5);
             second.cubicTo(19.5, 12, 22, 14, 22, 18);
             g.p->drawPath(second);
         }},
        {"settings", [](Pen &g) {
             g.line(4, 6, 20, 6);
             g.line(4, 12, 20, 12);
             g.line(4, 18, 20, 18);
             g.p->save();
             // The white fill lets each knob hide the part of its line behind it; restore brings
             // back the empty brush.
             g.p->setBrush(Qt::white);
             g.circle(15, 6, 2.2);
             g.circle(8, 12, 2.2);
             g.circle(13, 18, 2.2);
             g.p->restore();
         }},
        {"about", [](Pen &g) {
             g.circle(12, 12, 9);
             g.line(12, 11, 12, 17);
             g.dot(12, 7.6);
         }},
        {"language", [](Pen &g) {
             g.circle(12, 12, 9);
             g.p->drawEllipse(QRectF(8, 3, 8, 18));
             g.line(3, 12, 21, 12);
             g.line(4.5, 7.5, 19.5, 7.5);
             g.line(4.5, 16.5, 19.5, 16.5);
         }},
    };
    return table;
}

// Only the report icons have their own tile colours; tileColour gives any other name a slate
// default.
const std::map<QString, QColor> &tileColours()
{
    static const std::map<QString, QColor> table = {
        {"detailed", QColor(0x25, 0x63, 0xEB)},  {"daily", QColor(0x02, 0x84, 0xC7)},
        {"monthly", QColor(0x7C, 0x3A, 0xED)},   {"salaries", QColor(0x05, 0x96, 0x69)},
        {"delay", QColor(0xEA, 0x58, 0x0C)},     {"absence", QColor(0xDC, 0x26, 0x26)},
        {"incomplete", QColor(0xB4, 0x53, 0x09)},
    };
    return table;
}

// The corner radius is 22 percent of the width and the figure sits 17 percent in from each side: a
// 48-pixel tile has corners of about 10.6 px and a figure about 31.7 px square.
void paintTile(QPainter *p, const QRectF &rect, const QString &name, QIcon::Mode mode)
{
    QColor base = tileColour(name);
    if (mode == QIcon::Disabled)
        base = kDisabledInk;
    const qreal r = rect.width() * 0.22;
    QLinearGradient grad(rect.topLeft(), rect.bottomLeft());
    grad.setColorAt(0, base.lighter(118));
    grad.setColorAt(1, base.darker(108));
    p->setPen(Qt::NoPen);
    p->setBrush(grad);
    p->drawRoundedRect(rect, r, r);
    const qreal inset = rect.width() * 0.17;
    paintIcon(p, rect.adjusted(inset, inset, -inset, -inset), name, Qt::white);
}

class PaintedEngine : public QIconEngine
{
public:
    PaintedEngine(QString name, bool tile) : m_name(std::move(name)), m_tile(tile) {}

    // Draws into the largest square centred in rect: a 32 by 24 rect gets a 24 px square starting
    // 4 px in from the left. The painter's state is saved, so the caller's pen, brush and hints
    // come back afterwards.
    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const int side = qMin(rect.width(), rect.height());
        const QRectF square(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0,
                            side, side);
        if (m_tile)
            paintTile(p, square, m_name, mode);
        else
            paintIcon(p, square, m_name, mode == QIcon::Disabled ? kDisabledInk : kInk);
        p->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Renders at physical size and marks the pixmap with the ratio: 16 by 16 at scale 2 gives a 32
    // by 32 pixmap that lays out as 16. A non-positive scale counts as 1, and an empty size gives
    // a null pixmap.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const qreal s = scale > 0 ? scale : 1.0;
        if (size.isEmpty())
            return QPixmap();
        QPixmap pm(QSize(qRound(size.width() * s), qRound(size.height() * s)));
        pm.fill(Qt::transparent);
        {
            // The painter lives in its own block, so it has finished with the pixmap before the
            // ratio is set and the pixmap returned.
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), pm.size()), mode, state);
        }
        pm.setDevicePixelRatio(s);
        return pm;
    }

    // Any size can be painted exactly, so the requested size is returned unchanged.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    // QIcon copies its engine through clone, so the copy must carry both the name and the tile
    // choice.
    QIconEngine *clone() const override { return new PaintedEngine(m_name, m_tile); }
    QString key() const override { return QStringLiteral("AppArt"); }
    QString iconName() override { return m_name; }
    // icon and tileIcon build an engine only for names found in the table.
    bool isNull() override { return false; }

private:
    QString m_name;
    bool m_tile;
};

} // namespace

// The table is a std::map, so the names come out in QString's sorted order.
QStringList iconNames()
{
    QStringList names;
    for (const auto &entry : figures())
        names << entry.first;
    return names;
}

QColor tileColour(const QString &name)
{
    const auto it = tileColours().find(name);
    return it == tileColours().end() ? QColor(0x47, 0x55, 0x69) : it->second;
}

// An unknown name draws nothing. The painter is moved and scaled so grid unit 24 lands on the
// rect's far edges, and all of its state is restored at the end.
void paintIcon(QPainter *p, const QRectF &rect, const QString &name, const QColor &ink)
{
    const auto it = figures().find(name);
    if (it == figures().end())
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(rect.topLeft());
    p->scale(rect.width() / 24.0, rect.height() / 24.0);
    // Thin lines at small sizes blur; keep the stroke near 1.5 device px
    // at 16 px and let it grow gently with the size.
    const qreal unitsPerPx = 24.0 / qMax<qreal>(1.0, rect.width());
    // The width is in grid units, so device pixels are width divided by unitsPerPx: 24 px gives
    // 1.6 px, 48 px gives 3.2 px and 12 px gives 1.2 px. qMax above keeps a zero-width rect from
    // dividing by zero.
    const qreal width = qBound<qreal>(1.6, 1.5 * unitsPerPx, 2.4);
    QPen pen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    Pen g{p};
    it->second(g);
    p->restore();
}

// Works in units u, each a 24th of the largest centred square, so the emblem keeps its shape at
// any size. It draws a rounded gradient square, a white clock face with twelve ticks, check-mark
// hands and two calendar rings along the top edge.
void paintEmblem(QPainter *p, const QRectF &rect)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(rect.width(), rect.height());
    const QRectF sq(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const qreal u = side / 24.0;

    QLinearGradient grad(sq.topLeft(), sq.bottomRight());
    grad.setColorAt(0, QColor(0x0E, 0x94, 0x88));
    grad.setColorAt(1, QColor(0x1E, 0x3A, 0x8A));
    p->setPen(Qt::NoPen);
    p->setBrush(grad);
    p->drawRoundedRect(sq, 5.2 * u, 5.2 * u);

    // clock face
    const QPointF c(sq.x() + 12 * u, sq.y() + 12.6 * u);
    p->setBrush(Qt::white);
    p->drawEllipse(c, 7.6 * u, 7.6 * u);
    p->setPen(QPen(QColor(0x1E, 0x3A, 0x8A), 0.55 * u, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        const qreal a = i * M_PI / 6;
        // Ticks at the quarter hours start nearer the centre, at 5.6 units rather than 6.2, so
        // they are longer; all of them end at 6.8.
        const qreal r1 = (i % 3 == 0) ? 5.6 : 6.2;
        p->drawLine(QPointF(c.x() + r1 * u * qCos(a), c.y() + r1 * u * qSin(a)),
                    QPointF(c.x() + 6.8 * u * qCos(a), c.y() + 6.8 * u * qSin(a)));
    }
    // hands: a check mark shape, the day being on time
    p->setPen(QPen(QColor(0x0E, 0x94, 0x88), 1.3 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath hands;
    hands.moveTo(c.x() - 3.0 * u, c.y() + 0.2 * u);
    hands.lineTo(c.x() - 0.6 * u, c.y() + 2.6 * u);
    hands.lineTo(c.x() + 3.8 * u, c.y() - 3.4 * u);
    p->drawPath(hands);
    // calendar rings on top
    p->setPen(QPen(Qt::white, 1.2 * u, Qt::SolidLine, Qt::RoundCap));
    p->drawLine(QPointF(sq.x() + 8 * u, sq.y() + 2.6 * u), QPointF(sq.x() + 8 * u, sq.y() + 4.6 * u));
    p->drawLine(QPointF(sq.x() + 16 * u, sq.y() + 2.6 * u), QPointF(sq.x() + 16 * u, sq.y() + 4.6 * u));
    p->restore();
}

void paintBackground(QPainter *p, const QRectF &rect, const QString &caption)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QLinearGradient grad(rect.topLeft(), rect.bottomLeft());
    grad.setColorAt(0, QColor(0xF8, 0xFA, 0xFC));
    grad.setColorAt(1, QColor(0xE2, 0xE8, 0xF0));
    p->fillRect(rect, grad);
    // The emblem side is 32 percent of the smaller dimension, held between 80 and 220: a 1000 by
    // 600 background gives 192.
    const qreal side = qBound<qreal>(80, qMin(rect.width(), rect.height()) * 0.32, 220);
    // The emblem's top is 0.62 of a side above the centre, so it sits slightly high and leaves
    // room for the caption beneath.
    const QRectF em(rect.center().x() - side / 2, rect.center().y() - side * 0.62, side, side);
    // The emblem is drawn at 22 percent opacity and the caption at 55 percent, so both stay faint
    // behind content.
    p->setOpacity(0.22);
    paintEmblem(p, em);
    p->setOpacity(0.55);
    if (!caption.isEmpty()) {
        QFont f = p->font();
        // Caption height is 13 percent of the emblem side and never under 14 px: a 192 emblem
        // gives 24 px.
        f.setPixelSize(qMax(14, int(side * 0.13)));
        f.setBold(true);
        p->setFont(f);
        p->setPen(QColor(0x47, 0x55, 0x69));
        p->drawText(QRectF(rect.left(), em.bottom() + side * 0.08, rect.width(), side * 0.3),
                    Qt::AlignHCenter | Qt::AlignTop, caption);
    }
    p->restore();
}

QPixmap emblemPixmap(int size, qreal dpr)
{
    // Physical pixels are the logical size times the ratio; setting the ratio afterwards makes the
    // pixmap lay out at the logical size.
    QPixmap pm(qRound(size * dpr), qRound(size * dpr));
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        paintEmblem(&p, QRectF(0, 0, pm.width(), pm.height()));
    }
    pm.setDevicePixelRatio(dpr);
    return pm;
}

// An unknown name gives a null QIcon, which callers can test with isNull.
QIcon icon(const QString &name)
{
    if (figures().find(name) == figures().end())
        return QIcon();
    return QIcon(new PaintedEngine(name, false));
}

QIcon tileIcon(const QString &name)
{
    if (figures().find(name) == figures().end())
        return QIcon();
    return QIcon(new PaintedEngine(name, true));
}

QIcon appIcon()
{
    QIcon ic;
    // One pixmap for each common size, so QIcon can pick the closest one instead of scaling a
    // single image.
    for (int s : {16, 24, 32, 48, 64, 128, 256})
        ic.addPixmap(emblemPixmap(s));
    return ic;
}

} // namespace AppArt
