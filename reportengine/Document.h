#pragma once
// A laid-out report: pages of positioned items. Every output (preview,
// printing, PDF, the office exports) reads this one structure.
//
// Items keep only their text, their rectangle and an index into a table of
// distinct styles, so a report of tens of thousands of rows stays small.

#include "reportengine/Template.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <vector>

namespace rpt {

// The look of an item: everything of a template object except its name,
// position and text, as it was when the item was laid out.
struct ItemStyle {
    ObjectKind kind = ObjectKind::Text;
    FontSpec font;
    QColor fill;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool rtl = false;
    bool wordWrap = true;
    Frame frame;
    double radius = 0;
    QColor lineColor;
    double lineWidth = 1;

    static ItemStyle of(const ReportObject &o);
    bool operator==(const ItemStyle &o) const;
};

struct Item {
    QRectF rect;   // millimetres from the page's top-left corner
    int style = 0; // index into Document::styles
    int object = 0; // index into Document::objectNames
    QString text;  // resolved text (text items)
};

struct Page {
    int first = 0; // index of the page's first item
    int count = 0;
};

class Document {
public:
    PageSetup page;
    bool rtl = false; // the template reads right to left (sheets and tables follow)
    QVector<ItemStyle> styles;
    QVector<QString> objectNames;
    std::vector<Item> items;
    QVector<Page> pages;
    QDateTime created;

    int pageCount() const { return pages.size(); }
    bool isEmpty() const { return pages.isEmpty(); }
    const Item *begin(int pageIndex) const { return items.data() + pages[pageIndex].first; }
    const Item *end(int pageIndex) const { return begin(pageIndex) + pages[pageIndex].count; }
    // Items of one page whose template object has the given name (any case).
    QVector<const Item *> find(int pageIndex, const QString &objectName) const;
    // All text of a page in item order, one item per line (tests, search).
    QString pageText(int pageIndex) const;
};

} // namespace rpt
