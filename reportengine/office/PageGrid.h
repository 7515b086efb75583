#pragma once
// Turns the positioned items of laid-out pages into a grid of cells, the one
// step behind the spreadsheet and word-processor exports.
//
// The distinct left and right edges of all objects of the document (and the
// printable area's edges) become the columns, the distinct top and bottom
// edges of one page's objects the rows of that page, so every page keeps its
// printed proportions. An object covering several columns or rows becomes one
// merged cell. A rectangle gives its outline to the cell it covers (and its
// fill), a rule gives a frame side to the cells it runs along. An object that
// only partly overlaps an earlier one is folded into the cell under its
// top-left corner (text appended) rather than breaking the grid.
//
// Columns are numbered left to right as on paper; `visualColumn` gives the
// column as a right-to-left sheet or table counts them.

#include "reportengine/Document.h"

#include <QHash>
#include <QVector>
#include <vector>

namespace rpt {

// Everything about a cell's look: the item's style (font, alignment,
// direction, wrapping) with the frame sides and fill the cell ends up with.
struct CellLook {
    int style = -1;   // index into Document::styles; -1: an empty framed cell
    bool text = false; // the look of a text cell (font and alignment apply)
    Frame frame;
    QColor fill;      // invalid: none
};

struct GridCell {
    int row = 0, col = 0;           // row within the page, column left to right
    int rowSpan = 1, colSpan = 1;
    int look = 0;                   // index into PageGridder::looks()
    QString text;
};

struct PageGrid {
    QVector<double> rowHeights;     // millimetres, top to bottom
    std::vector<GridCell> cells;    // by row, then by column
};

class PageGridder {
public:
    explicit PageGridder(const Document &doc);

    int columnCount() const { return m_colWidths.size(); }
    const QVector<double> &columnWidths() const { return m_colWidths; } // millimetres
    const QVector<CellLook> &looks() const { return m_looks; }
    const Document &document() const { return m_doc; }

    // The grid of page `index`; new looks are added to looks().
    PageGrid page(int index);

    // Column of a cell as counted from the sheet's first column: from the
    // left on a left-to-right sheet, from the right on a right-to-left one.
    int visualColumn(const GridCell &c) const
    {
        return m_doc.rtl ? columnCount() - c.col - c.colSpan : c.col;
    }

private:
    int lookOf(const CellLook &l);

    const Document &m_doc;
    QVector<int> m_colEdges;        // tenths of millimetres
    QVector<double> m_colWidths;
    QVector<CellLook> m_looks;
    QHash<QByteArray, int> m_lookIndex;
};

} // namespace rpt
