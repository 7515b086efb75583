#pragma once
// Paints pages of a document with QPainter: the one drawing routine behind
// the preview, printing and PDF.

#include "reportengine/Document.h"

#include <QFont>
#include <QHash>

class QPainter;

namespace rpt {

// Font families the templates name and the families that stand in for them
// when they are not installed. Arial is replaced by a metric-compatible
// family, and Arabic text falls back to a face with Arabic letters.
QFont resolveFont(const FontSpec &spec);

class PageRenderer {
public:
    explicit PageRenderer(const Document &doc);

    // Paints page `index` so that it fills `target` (device coordinates of
    // the painter; the page keeps its proportions only if `target` does).
    // Paints no page background.
    void paint(QPainter &p, int index, const QRectF &target);

private:
    const QFont &font(int style, double pointSize);
    double fitFactor(int style, const QString &text, const QSizeF &sizeMm);

    const Document &m_doc;
    QHash<quint64, QFont> m_fonts;
    struct FitKey {
        int style, width, height;
        QString text;
        bool operator==(const FitKey &o) const
        {
            return style == o.style && width == o.width && height == o.height && text == o.text;
        }
        friend size_t qHash(const FitKey &k, size_t seed = 0) { return qHashMulti(seed, k.style, k.width, k.height, k.text); }
    };
    QHash<FitKey, double> m_fit;
};

} // namespace rpt
