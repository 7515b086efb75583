#pragma once
// The client's own pictures, drawn with QPainter on a 24-unit grid so that
// they stay crisp at every size and device pixel ratio (the icon engine
// paints each requested pixmap afresh instead of scaling a bitmap).
//
//   AppArt::icon("daily")            line icon in the menu colour
//   AppArt::tileIcon("daily")        white line icon on its coloured tile
//                                    (the report bar's large buttons)
//   AppArt::paintEmblem(p, rect)     the product picture (about window,
//                                    window icon, content background)
//   AppArt::paintBackground(p, rect) the main window's content area

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QStringList>

class QPainter;

namespace AppArt {

// Every name icon() and tileIcon() know.
QStringList iconNames();

// A line icon; an unknown name gives a null icon.
QIcon icon(const QString &name);

// The report tile: rounded square in the report's colour, white figure.
QIcon tileIcon(const QString &name);
QColor tileColour(const QString &name);

void paintIcon(QPainter *p, const QRectF &rect, const QString &name, const QColor &ink);
void paintEmblem(QPainter *p, const QRectF &rect);
void paintBackground(QPainter *p, const QRectF &rect, const QString &caption);

// The emblem as a pixmap of `size` logical pixels at `dpr`.
QPixmap emblemPixmap(int size, qreal dpr = 1.0);
QIcon appIcon();

} // namespace AppArt
