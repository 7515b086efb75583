#include "reportengine/PageRenderer.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <vector>
#include <QPaintDevice>
#include <QPainter>
#include <QTextOption>

namespace rpt {

namespace {

constexpr double kMmPerPx = 25.4 / 96.0; // template pixels are 96 dpi pixels
constexpr double kGapXPx = 2.0, kGapYPx = 1.0;

QStringList fallbackFamilies(const QString &family)
{
    // Arial and Helvetica are named by the templates; Liberation Sans has the
    // same metrics. Arabic letters come from Noto (Sans, then Naskh).
    static const QStringList arabic = {QStringLiteral("Noto Sans Arabic"),
                                       QStringLiteral("Noto Naskh Arabic"),
                                       QStringLiteral("DejaVu Sans")};
    QStringList out;
    const bool arialLike = family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0
        || family.compare(QLatin1String("Helvetica"), Qt::CaseInsensitive) == 0;
    if (!arialLike && QFontDatabase::hasFamily(family))
        out << family;
    else if (arialLike && QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")))
        out << QStringLiteral("Liberation Sans");
    else if (QFontDatabase::hasFamily(family))
        out << family;
    for (const QString &f : arabic)
        if (QFontDatabase::hasFamily(f))
            out << f;
    if (out.isEmpty())
        out << family;
    return out;
}

// A frame side: a line at `at` across from `from` to `to`.
struct Segment {
    double at, from, to;
};

struct FrameSet {
    std::vector<Segment> horizontal, vertical;
};

// Sorts the sides and joins those on one line that touch or overlap.
std::vector<Segment> merged(std::vector<Segment> v)
{
    constexpr double eps = 0.01;
    auto line = [](const Segment &s) { return qRound64(s.at * 100); }; // 1/100 device pixel
    std::sort(v.begin(), v.end(), [&](const Segment &a, const Segment &b) {
        return line(a) != line(b) ? line(a) < line(b) : a.from < b.from;
    });
    std::vector<Segment> out;
    for (const Segment &s : v) {
        if (!out.empty() && line(out.back()) == line(s) && s.from <= out.back().to + eps)
            out.back().to = qMax(out.back().to, s.to);
        else
            out.push_back(s);
    }
    return out;
}

} // namespace

QFont resolveFont(const FontSpec &spec)
{
    static QHash<QString, QStringList> cache;
    auto it = cache.find(spec.family);
    if (it == cache.end())
        it = cache.insert(spec.family, fallbackFamilies(spec.family));
    QFont f;
    f.setFamilies(*it);
    f.setPixelSize(qMax(1, spec.pixelSize));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    // Unhinted outlines scale evenly, so a page wraps its text alike at every
    // zoom, on paper and in PDF.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

PageRenderer::PageRenderer(const Document &doc) : m_doc(doc) {}

const QFont &PageRenderer::font(int style, double pointSize)
{
    const quint64 key = (quint64(style) << 32) | quint32(qRound(pointSize * 64));
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        QFont f = resolveFont(m_doc.styles[style].font);
        f.setPointSizeF(pointSize);
        f.setKerning(true);
        it = m_fonts.insert(key, f);
    }
    return *it;
}

double PageRenderer::fitFactor(int style, const QString &text, const QSizeF &sizeMm)
{
    // Text that does not fit its cell would spill over the neighbours (and
    // an Arabic word cannot be broken inside): it is printed smaller, down to
    // 60 %, until its longest word fits the width and its wrapped lines the
    // height.
    const FitKey key{style, qRound(sizeMm.width() * 100), qRound(sizeMm.height() * 100), text};
    auto it = m_fit.constFind(key);
    if (it != m_fit.constEnd())
        return *it;
    const double width = sizeMm.width() / kMmPerPx - 2 * kGapXPx - 1;
    const double height = sizeMm.height() / kMmPerPx - 2 * kGapYPx;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    double f = 1.0;
    for (; f > 0.6; f -= 0.05) {
        QFont font = resolveFont(m_doc.styles[style].font);
        font.setPixelSize(qMax(1, int(m_doc.styles[style].font.pixelSize * f)));
        const QFontMetricsF fm(font);
        double widest = 0;
        for (const QString &word : words)
            widest = qMax(widest, fm.horizontalAdvance(word));
        if (widest > width)
            continue;
        if (fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height() <= height + 0.5)
            break;
    }
    f = qMax(0.6, f);
    m_fit.insert(key, f);
    return f;
}

void PageRenderer::paint(QPainter &p, int index, const QRectF &target)
{
    if (index < 0 || index >= m_doc.pageCount())
        return;
    const double sx = target.width() / m_doc.page.width;
    const double sy = target.height() / m_doc.page.height;
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96.0;
    const double pxToDev = kMmPerPx * sy;     // one template pixel in device pixels
    const double devToPt = 72.0 / dpi;        // device pixels to points
    auto map = [&](const QRectF &r) {
        return QRectF(target.x() + r.x() * sx, target.y() + r.y() * sy, r.width() * sx, r.height() * sy);
    };

    // Frame sides are collected per pen and drawn at the end of the page,
    // shared and touching sides merged into single lines: a grid of cells
    // becomes a few long lines instead of four strokes per cell.
    QMap<QPair<QRgb, double>, FrameSet> frames;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const Item *it = m_doc.begin(index); it != m_doc.end(index); ++it) {
        const ItemStyle &st = m_doc.styles[it->style];
        const QRectF r = map(it->rect);
        switch (st.kind) {
        case ObjectKind::Text:
            if (st.fill.isValid())
                p.fillRect(r, st.fill);
            break;
        case ObjectKind::Rect:
        case ObjectKind::RoundRect: {
            QPen pen(st.lineColor, qMax(1.0, st.lineWidth * pxToDev));
            p.setPen(st.lineWidth > 0 ? pen : QPen(Qt::NoPen));
            p.setBrush(st.fill.isValid() ? QBrush(st.fill) : QBrush(Qt::NoBrush));
            if (st.kind == ObjectKind::RoundRect) {
                p.setRenderHint(QPainter::Antialiasing, true);
                p.drawRoundedRect(r, st.radius * sx, st.radius * sy);
                p.setRenderHint(QPainter::Antialiasing, false);
            } else {
                p.drawRect(r);
            }
            p.setBrush(Qt::NoBrush);
            break;
        }
        case ObjectKind::Line: {
            QPen pen(st.lineColor, qMax(1.0, std::round(st.lineWidth * pxToDev)));
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        }
        if (st.frame.any()) {
            // Whole device pixels keep thin rules even on screen.
            FrameSet &set = frames[qMakePair(st.frame.color.rgba(), qMax(1.0, std::round(st.frame.width * pxToDev)))];
            if (st.frame.top)
                set.horizontal.push_back({r.top(), r.left(), r.right()});
            if (st.frame.bottom)
                set.horizontal.push_back({r.bottom(), r.left(), r.right()});
            if (st.frame.left)
                set.vertical.push_back({r.left(), r.top(), r.bottom()});
            if (st.frame.right)
                set.vertical.push_back({r.right(), r.top(), r.bottom()});
        }
        if (st.kind == ObjectKind::Text && !it->text.isEmpty()) {
            const double fit = st.wordWrap ? fitFactor(it->style, it->text, it->rect.size()) : 1.0;
            p.setFont(font(it->style, st.font.pixelSize * fit * pxToDev * devToPt));
            p.setPen(st.font.color);
            Qt::Alignment a;
            a |= st.hAlign == HAlign::Left ? Qt::AlignLeft
                : st.hAlign == HAlign::Right ? Qt::AlignRight : Qt::AlignHCenter;
            a |= st.vAlign == VAlign::Top ? Qt::AlignTop
                : st.vAlign == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
            QTextOption opt(a | Qt::AlignAbsolute);
            opt.setTextDirection(st.rtl ? Qt::RightToLeft : Qt::LeftToRight);
            opt.setWrapMode(st.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
            const QRectF tr = r.adjusted(kGapXPx * pxToDev, kGapYPx * pxToDev,
                                         -kGapXPx * pxToDev, -kGapYPx * pxToDev);
            p.drawText(tr, it->text, opt);
        }
    }
    for (auto f = frames.begin(); f != frames.end(); ++f) {
        QPen pen(QColor::fromRgba(f.key().first), f.key().second);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        QVector<QLineF> lines;
        for (const Segment &s : merged(f->horizontal))
            lines.append(QLineF(s.from, s.at, s.to, s.at));
        for (const Segment &s : merged(f->vertical))
            lines.append(QLineF(s.at, s.from, s.at, s.to));
        p.drawLines(lines);
    }
    p.restore();
}

} // namespace rpt
