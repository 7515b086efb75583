// Page-to-grid step shared by the XLSX, DOCX and XLS exports.
#include "reportengine/office/PageGrid.h"

#include <QRect>

#include <algorithm>

namespace rpt {

namespace {

// Edges closer than a tenth of a millimetre are one edge.
int snap(double mm) { return qRound(mm * 10.0); }

// Stores edges in tenths of a millimetre: 12.34 mm becomes 123.
void addEdge(QVector<int> &edges, double mm) { edges.append(snap(mm)); }

void sortUnique(QVector<int> &edges)
{
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
}

// Finds the first edge at or after the snapped value. An exact edge returns its own index, and a
// value between two edges rounds up to the next one. Example: edges {100, 250, 400} and 30.0 mm
// (key 300) give index 2. A value past the last edge clamps to the last index.
int indexOf(const QVector<int> &edges, double mm)
{
    const int key = snap(mm);
    auto it = std::lower_bound(edges.begin(), edges.end(), key);
    if (it == edges.end())
        return edges.size() - 1;
    return int(it - edges.begin());
}

bool isLine(const Item &it, const ItemStyle &st)
{
    return st.kind == ObjectKind::Line || snap(it.rect.width()) == 0 || snap(it.rect.height()) == 0;
}

// Looks with equal keys share one look index. The four frame flags pack into one character, '0'
// plus 0..15, which is unique even above '9'. The fill becomes "-" when it is invalid, so an
// invalid fill differs from every real colour.
QByteArray lookKey(const CellLook &l)
{
    QByteArray k;
    k.reserve(40);
    k.append(QByteArray::number(l.style)).append(l.text ? 'T' : 'F');
    k.append(char('0' + (l.frame.left | l.frame.top << 1 | l.frame.right << 2 | l.frame.bottom << 3)));
    k.append(QByteArray::number(l.frame.color.rgba())).append(':');
    k.append(QByteArray::number(l.frame.width)).append(':');
    k.append(l.fill.isValid() ? QByteArray::number(l.fill.rgba()) : QByteArray("-"));
    return k;
}

} // namespace

// Column edges come from the printable area's left and right margins plus every item's left and
// right edges on all pages. They are snapped and deduplicated, and the widths are the gaps between
// neighbours, converted back to millimetres.
PageGridder::PageGridder(const Document &doc) : m_doc(doc)
{
    // Columns are shared by every page so a sheet holding all pages keeps
    // one set of column widths.
    addEdge(m_colEdges, doc.page.left);
    addEdge(m_colEdges, doc.page.width - doc.page.right);
    QVector<int> seen(doc.styles.size(), 0);
    for (const Item &it : doc.items) {
        const ItemStyle &st = doc.styles[it.style];
        // A zero-width vertical line adds no edge of its own; page() later maps its x onto the
        // nearest existing edge.
        if (st.kind == ObjectKind::Line && snap(it.rect.width()) == 0)
            continue; // a vertical rule adds no column of its own
        m_colEdges.append(snap(it.rect.left()));
        m_colEdges.append(snap(it.rect.right()));
        // Deduplicating whenever the list passes 4096 entries keeps memory bounded for documents
        // with many items.
        if (m_colEdges.size() > 4096)
            sortUnique(m_colEdges);
    }
    sortUnique(m_colEdges);
    // Edges 150 and 600 give a width of 45.0 mm.
    for (int i = 1; i < m_colEdges.size(); ++i)
        m_colWidths.append((m_colEdges[i] - m_colEdges[i - 1]) / 10.0);
}

// Looks are only appended, so an index once returned stays valid for the gridder's lifetime. This
// lets exporters convert new looks in index order.
int PageGridder::lookOf(const CellLook &l)
{
    const QByteArray key = lookKey(l);
    auto it = m_lookIndex.constFind(key);
    if (it != m_lookIndex.constEnd())
        return it.value();
    m_looks.append(l);
    m_lookIndex.insert(key, m_looks.size() - 1);
    return m_looks.size() - 1;
}

// Gridding runs in fixed steps: row edges from this page's items, detection of container boxes,
// placement of objects as cells, rules turned into frame sides, then conversion with lookOf and a
// row-major sort.
PageGrid PageGridder::page(int index)
{
    PageGrid g;
    const Item *first = m_doc.begin(index), *last = m_doc.end(index);

    QVector<int> rowEdges;
    addEdge(rowEdges, m_doc.page.top);
    addEdge(rowEdges, m_doc.page.height - m_doc.page.bottom);
    for (const Item *it = first; it != last; ++it) {
        rowEdges.append(snap(it->rect.top()));
        // A horizontal zero-height line adds only its top edge, so it does not create a
        // zero-height row.
        if (!(m_doc.styles[it->style].kind == ObjectKind::Line && snap(it->rect.height()) == 0))
            rowEdges.append(snap(it->rect.bottom()));
    }
    sortUnique(rowEdges);
    for (int i = 1; i < rowEdges.size(); ++i)
        g.rowHeights.append((rowEdges[i] - rowEdges[i - 1]) / 10.0);

    const int rows = g.rowHeights.size(), cols = columnCount();
    // A page without rows or columns returns only its row heights and no cells.
    if (rows == 0 || cols == 0)
        return g;

    // Cells under construction, and which one covers each grid position.
    struct Building {
        int row, col, rowSpan, colSpan;
        CellLook look;
        QString text;
    };
    std::vector<Building> cells;
    // Holds the index in cells for each row-major position, or -1 where no cell covers it.
    std::vector<int> owner(size_t(rows) * cols, -1);
    auto at = [&](int r, int c) -> int & { return owner[size_t(r) * cols + c]; };

    struct Rule {
        bool horizontal;
        int edge, from, to; // edge index and the range of cells along it
        Frame frame;
    };
    std::vector<Rule> rules;

    // A box holding several objects (a salary block's captions and values)
    // would fold them all into one cell: it becomes the four rules of its
    // outline instead, and each object inside keeps a cell of its own. A box
    // holding one object (a title on its frame) stays one framed cell.
    auto snapped = [](const QRectF &r) {
        return QRect(QPoint(snap(r.left()), snap(r.top())), QPoint(snap(r.right()), snap(r.bottom())));
    };
    std::vector<const Item *> containers;
    // A box becomes a container when at least two other items lie strictly inside it after
    // snapping. Texts and lines are never containers. The inner scan stops once two are found.
    for (const Item *box = first; box != last; ++box) {
        const ItemStyle &bs = m_doc.styles[box->style];
        if (bs.kind == ObjectKind::Text || isLine(*box, bs))
            continue;
        const QRect outer = snapped(box->rect);
        int inside = 0;
        for (const Item *it = first; it != last && inside < 2; ++it) {
            if (it == box)
                continue;
            const QRect inner = snapped(it->rect);
            // An item with exactly the box's rectangle does not count, so a text placed on its own
            // frame keeps that box a single cell.
            inside += inner != outer && outer.contains(inner);
        }
        if (inside >= 2)
            containers.push_back(box);
    }

    for (const Item *it = first; it != last; ++it) {
        const ItemStyle &st = m_doc.styles[it->style];
        // A container adds four rules along its outline and no cell, leaving its interior free for
        // the objects inside.
        if (std::find(containers.begin(), containers.end(), it) != containers.end()) {
            Rule r;
            r.frame.color = st.lineColor;
            r.frame.width = st.lineWidth;
            const int r0 = indexOf(rowEdges, it->rect.top()), r1 = indexOf(rowEdges, it->rect.bottom());
            const int c0 = indexOf(m_colEdges, it->rect.left()), c1 = indexOf(m_colEdges, it->rect.right());
            r.horizontal = true;
            r.from = c0, r.to = c1;
            r.edge = r0, rules.push_back(r);
            r.edge = r1, rules.push_back(r);
            r.horizontal = false;
            r.from = r0, r.to = r1;
            r.edge = c0, rules.push_back(r);
            r.edge = c1, rules.push_back(r);
            continue;
        }
        if (isLine(*it, st) && st.kind != ObjectKind::Text) {
            Rule r;
            r.frame.color = st.lineColor;
            r.frame.width = st.lineWidth;
            // A zero-height line is horizontal, and so is any line at least as wide as it is high.
            // Example: a 20 × 0.5 mm Line item is horizontal.
            r.horizontal = snap(it->rect.height()) == 0 || it->rect.width() >= it->rect.height();
            if (r.horizontal) {
                // The rule sits on the edge at or just after the line's centre, so a thick line
                // snaps to one grid edge.
                r.edge = indexOf(rowEdges, it->rect.center().y());
                r.from = indexOf(m_colEdges, it->rect.left());
                r.to = indexOf(m_colEdges, it->rect.right());
            } else {
                r.edge = indexOf(m_colEdges, it->rect.center().x());
                r.from = indexOf(rowEdges, it->rect.top());
                r.to = indexOf(rowEdges, it->rect.bottom());
            }
            rules.push_back(r);
            continue;
        }
        const int r0 = indexOf(rowEdges, it->rect.top()), r1 = indexOf(rowEdges, it->rect.bottom());
        const int c0 = indexOf(m_colEdges, it->rect.left()), c1 = indexOf(m_colEdges, it->rect.right());
        // Skips objects that cover no whole row or column after snapping, and objects starting
        // outside the grid.
        if (r1 <= r0 || c1 <= c0 || r0 >= rows || c0 >= cols)
            continue;

        CellLook look;
        look.style = it->style;
        // A text takes its style's own frame and fill; a rectangle instead gets its outline on all
        // four sides.
        if (st.kind == ObjectKind::Text) {
            look.text = true;
            look.frame = st.frame;
            look.fill = st.fill;
        } else {
            // A rectangle: its outline on every side, its fill inside.
            look.frame.left = look.frame.top = look.frame.right = look.frame.bottom = true;
            look.frame.color = st.lineColor;
            look.frame.width = st.lineWidth;
            look.fill = st.fill;
        }

        int existing = -1;
        bool free = true;
        // Records the first occupied position found in case the object ends up being folded.
        for (int r = r0; r < r1 && free; ++r)
            for (int c = c0; c < c1; ++c)
                if (at(r, c) >= 0) {
                    free = false;
                    existing = at(r, c);
                    break;
                }
        // If every position is free, the object claims its whole rectangle as a new cell.
        if (free) {
            for (int r = r0; r < r1; ++r)
                for (int c = c0; c < c1; ++c)
                    at(r, c) = int(cells.size());
            cells.push_back({r0, c0, r1 - r0, c1 - c0, look, it->text});
            continue;
        }
        // Two texts on the same box aligned to opposite sides (a footer's
        // page number and date): each takes its half of the columns.
        {
            const int o = at(r0, c0);
            Building *b = o >= 0 ? &cells[size_t(o)] : nullptr;
            // Only an exact match of an existing text cell spanning two or more columns can be
            // split. Example: c0 = 0 and colSpan 5 give mid = 2. A Left-aligned newcomer takes
            // columns 0–1, and the Right-aligned cell moves to columns 2–4.
            if (b && look.text && b->look.text && b->row == r0 && b->col == c0 && b->rowSpan == r1 - r0
                && b->colSpan == c1 - c0 && b->colSpan >= 2) {
                const HAlign mine = st.hAlign, theirs = m_doc.styles[b->look.style].hAlign;
                if (mine != theirs && mine != HAlign::Center && theirs != HAlign::Center) {
                    const int mid = c0 + b->colSpan / 2;
                    const bool mineLeft = mine == HAlign::Left;
                    const int from = mineLeft ? c0 : mid, to = mineLeft ? mid : c1;
                    b->col = mineLeft ? mid : c0;
                    b->colSpan = mineLeft ? c1 - mid : mid - c0;
                    for (int r = r0; r < r1; ++r)
                        for (int c = from; c < to; ++c)
                            at(r, c) = int(cells.size());
                    cells.push_back({r0, from, r1 - r0, to - from, look, it->text});
                    continue;
                }
            }
        }
        // Partly over an earlier object (a caption across a box's top edge):
        // the free rows above or below it take the object.
        {
            auto rowFree = [&](int r) {
                for (int c = c0; c < c1; ++c)
                    if (at(r, c) >= 0)
                        return false;
                return true;
            };
            auto blockFree = [&](int a, int b) {
                for (int r = a; r < b; ++r)
                    if (!rowFree(r))
                        return false;
                return true;
            };
            // First drops occupied rows from the bottom. Example: an object on rows 3–6 with rows
            // 5–6 taken keeps rows 3–4, if those are wholly free. Failing that, it drops occupied
            // rows from the top instead.
            int top = r0, bottom = r1;
            while (bottom > r0 && !rowFree(bottom - 1))
                --bottom;
            if (bottom == r1 || !blockFree(r0, bottom)) {
                bottom = r1;
                while (top < r1 && !rowFree(top))
                    ++top;
                // Neither trimming left a wholly free block, so the object falls through to
                // folding.
                if (top == r0 || !blockFree(top, r1))
                    top = bottom = -1;
            }
            if (top >= 0 && bottom > top) {
                for (int r = top; r < bottom; ++r)
                    for (int c = c0; c < c1; ++c)
                        at(r, c) = int(cells.size());
                cells.push_back({top, c0, bottom - top, c1 - c0, look, it->text});
                continue;
            }
        }
        // Same place as an earlier object (a text on its box), or an overlap
        // with no free rows: fold it into the cell under its top-left corner.
        Building &b = cells[size_t(at(r0, c0) >= 0 ? at(r0, c0) : existing)];
        // A text landing on a shape takes over the cell's look, keeping the shape's outline and
        // fill where the text has none. Texts that meet in one cell are joined with a single
        // space.
        if (look.text) {
            if (!b.look.text) {
                const Frame outline = b.look.frame;
                const QColor fill = b.look.fill;
                b.look = look;
                if (!b.look.frame.any())
                    b.look.frame = outline;
                if (!b.look.fill.isValid())
                    b.look.fill = fill;
            }
            if (b.text.isEmpty())
                b.text = it->text;
            else if (!it->text.isEmpty())
                b.text += QLatin1Char(' ') + it->text;
        } else {
            // A shape over an existing cell only supplies a frame or fill that the cell lacks.
            if (!b.look.frame.any()) {
                b.look.frame = look.frame;
            }
            if (!b.look.fill.isValid())
                b.look.fill = look.fill;
        }
    }

    // Rules become frame sides of the cells along them: the cell that starts
    // at the rule, else the one that ends there; where no cell lies along a
    // stretch, an empty cell carries it. A merged cell across the rule takes
    // no side (its own edge is elsewhere).
    for (const Rule &rule : rules) {
        // Each grid position along the rule is handled on its own, so one rule can frame several
        // cells.
        for (int i = rule.from; i < rule.to; ++i) {
            if (rule.horizontal) {
                // An edge equal to rows is the grid's bottom boundary, which has no row below it.
                const int below = rule.edge < rows ? at(rule.edge, i) : -1;
                const int above = rule.edge > 0 ? at(rule.edge - 1, i) : -1;
                int target = -1;
                bool top = true;
                // A cell starting at the edge takes a top side, else one ending there takes a
                // bottom side. If both positions are empty, a new 1×1 empty cell carries the side.
                // A merged cell crossing the edge is skipped. The colour comes from the last rule
                // applied, and the width keeps the maximum.
                if (below >= 0 && cells[size_t(below)].row == rule.edge) {
                    target = below;
                } else if (above >= 0 && cells[size_t(above)].row + cells[size_t(above)].rowSpan == rule.edge) {
                    target = above, top = false;
                } else if (below < 0 && above < 0) {
                    // On the bottom boundary the new cell goes in the last row and takes its
                    // bottom side.
                    const int r = qMin(rule.edge, rows - 1);
                    at(r, i) = int(cells.size());
                    cells.push_back({r, i, 1, 1, CellLook(), QString()});
                    target = at(r, i);
                    top = rule.edge < rows;
                } else {
                    continue;
                }
                Frame &f = cells[size_t(target)].look.frame;
                (top ? f.top : f.bottom) = true;
                f.color = rule.frame.color;
                f.width = qMax(f.width, rule.frame.width);
            } else {
                // The same choice across columns: an edge equal to cols is the grid's right
                // boundary.
                const int right = rule.edge < cols ? at(i, rule.edge) : -1;
                const int left = rule.edge > 0 ? at(i, rule.edge - 1) : -1;
                int target = -1;
                bool leftSide = true;
                if (right >= 0 && cells[size_t(right)].col == rule.edge) {
                    target = right;
                } else if (left >= 0 && cells[size_t(left)].col + cells[size_t(left)].colSpan == rule.edge) {
                    target = left, leftSide = false;
                } else if (right < 0 && left < 0) {
                    const int c = qMin(rule.edge, cols - 1);
                    at(i, c) = int(cells.size());
                    cells.push_back({i, c, 1, 1, CellLook(), QString()});
                    target = at(i, c);
                    leftSide = rule.edge < cols;
                } else {
                    continue;
                }
                Frame &f = cells[size_t(target)].look.frame;
                (leftSide ? f.left : f.right) = true;
                f.color = rule.frame.color;
                f.width = qMax(f.width, rule.frame.width);
            }
        }
    }

    // Converts looks through lookOf and sorts cells by row, then column. The sort renumbers cells,
    // so exporters build their own owner grid from the results.
    g.cells.reserve(cells.size());
    for (const Building &b : cells)
        g.cells.push_back({b.row, b.col, b.rowSpan, b.colSpan, lookOf(b.look), b.text});
    std::sort(g.cells.begin(), g.cells.end(), [](const GridCell &a, const GridCell &b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return g;
}

} // namespace rpt
