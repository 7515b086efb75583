#pragma once
// Report templates: bands of objects placed in millimetres, read from the
// JSON files the programs ship as resources. A template is a plain value that
// the layout only reads; per-record colours come with the values.

#include <QColor>
#include <QRectF>
#include <QString>
#include <QVector>

namespace rpt {

enum class ObjectKind { Text, Rect, RoundRect, Line };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class BandKind { ReportTitle, PageHeader, MasterData, Summary, PageFooter };

// Frame lines drawn on the sides of an object; width in pixels at 96 dpi.
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    QColor color = Qt::black;
    double width = 1.0;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame &o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom
            && color == o.color && width == o.width;
    }
};

// Font of a text object; the size is in pixels at 96 dpi.
struct FontSpec {
    QString family = QStringLiteral("Arial");
    int pixelSize = 13;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;
    bool operator==(const FontSpec &o) const
    {
        return family == o.family && pixelSize == o.pixelSize && bold == o.bold
            && italic == o.italic && color == o.color;
    }
};

struct ReportObject {
    QString name;
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;            // millimetres, relative to the band's top-left corner
    QString text;           // literal text and [variable] expressions
    FontSpec font;
    QColor fill;            // invalid: no fill
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool rtl = false;       // reading direction of the text
    bool wordWrap = true;
    Frame frame;
    double radius = 2.0;    // rounded rectangles, millimetres
    QColor lineColor = Qt::black;  // lines and rectangle outlines
    double lineWidth = 1.0;        // pixels at 96 dpi
};

struct Band {
    BandKind kind = BandKind::MasterData;
    double height = 0;      // millimetres
    QVector<ReportObject> objects;
};

struct PageSetup {
    double width = 297, height = 210;  // A4 landscape
    double left = 10, top = 10, right = 10, bottom = 10;
    double printableWidth() const { return width - left - right; }
    double printableHeight() const { return height - top - bottom; }
};

class Template {
public:
    QString name;
    PageSetup page;
    bool rtl = false;
    QVector<Band> bands;

    // Reads the JSON form (see templates shipped with the report windows).
    // On failure returns an empty template and sets *error.
    static Template fromJson(const QByteArray &json, QString *error = nullptr);
    static Template load(const QString &path, QString *error = nullptr);
    QByteArray toJson() const;

    Band *band(BandKind kind);
    const Band *band(BandKind kind) const;
    // Case-insensitive lookup across all bands; nullptr when absent.
    ReportObject *object(const QString &name);
    const ReportObject *object(const QString &name) const;
    bool isEmpty() const { return bands.isEmpty(); }
};

QString bandKindName(BandKind kind);

} // namespace rpt
