#include "reportengine/PageRenderer.h"

#include <QFontDatabase>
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
            QPen pen(st.lineColor, qMax(1.0, st.lineWidth * pxToDev));
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        }
        if (st.frame.any()) {
            QPen pen(st.frame.color, qMax(1.0, st.frame.width * pxToDev));
            pen.setCapStyle(Qt::SquareCap);
            p.setPen(pen);
            if (st.frame.top)
                p.drawLine(r.topLeft(), r.topRight());
            if (st.frame.bottom)
                p.drawLine(r.bottomLeft(), r.bottomRight());
            if (st.frame.left)
                p.drawLine(r.topLeft(), r.bottomLeft());
            if (st.frame.right)
                p.drawLine(r.topRight(), r.bottomRight());
        }
        if (st.kind == ObjectKind::Text && !it->text.isEmpty()) {
            p.setFont(font(it->style, st.font.pixelSize * pxToDev * devToPt));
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
    p.restore();
}

} // namespace rpt
