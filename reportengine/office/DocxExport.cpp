// DOCX export: WordprocessingML written here, packed with libzip. Each page
// is one fixed-layout table holding its grid (merged cells as gridSpan and
// vMerge), followed by a page break.
#include "reportengine/office/OfficeExport.h"
#include "reportengine/office/PageGrid.h"
#include "reportengine/office/TargetFile.h"

#include <QHash>
#include <QTemporaryFile>
#include <zip.h>

namespace rpt {

namespace {

constexpr double kTwipsPerMm = 1440.0 / 25.4;

// Rounds to whole twips, since OOXML lengths here are integers: 210 mm × 56.6929 = 11905.5, which
// qRound makes 11906.
int twips(double mm) { return qRound(mm * kTwipsPerMm); }

// Works on the UTF-8 bytes: every byte of a multi-byte character is 0x80 or above, so it passes
// unchanged. Of the control bytes only tab is kept, so a newline or carriage return is silently
// dropped. Callers that need line breaks split the text first. The apostrophe is left as is, which
// is valid in element text and in double-quoted attributes.
void appendEscaped(QByteArray &out, const QString &text)
{
    const QByteArray u = text.toUtf8();
    for (char ch : u) {
        switch (ch) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '"': out.append("&quot;"); break;
        default:
            // Control characters are not allowed in XML 1.0.
            if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t')
                out.append(ch);
        }
    }
}

// QColor::name gives "#rrggbb"; dropping the '#' and upper-casing gives the form WordprocessingML
// colour attributes take, e.g. "FF8000". Alpha is ignored.
QByteArray hex(const QColor &c) { return c.name(QColor::HexRgb).mid(1).toUpper().toLatin1(); }

// What one look writes. The paragraph and run properties live once in
// styles.xml as a paragraph style; a cell names it. The frame is kept apart
// so that a table can carry its most common frame as its own borders and
// the cells with that frame write none.
struct LookXml {
    // Each non-empty side holds only the attribute tail of a border element, from w:val through
    // "/>", so a writer forms the element by prefixing "<w:top ", "<w:insideH " and so on.
    QByteArray sides[4];   // top, left, bottom, right in the table's terms; empty: no line
    // Set only when all four sides are non-empty. Since lookXml gives every side the same string,
    // the sides of a full frame are then also equal.
    bool fullFrame = false; // all four sides, with one line
    QByteArray rest;       // inside <w:tcPr> after the borders: fill, vertical alignment, wrapping
    QByteArray style;      // paragraph style id
};

// The paragraph styles of a document, one per distinct paragraph look.
class ParagraphStyles {
public:
    // Deduplicates on the exact pPr plus rPr bytes. A new combination gets the next number and its
    // style element is appended to m_xml at once, so styles.xml lists styles in order of first use
    // and each id is defined exactly once.
    QByteArray idFor(const QByteArray &pPr, const QByteArray &rPr)
    {
        const QByteArray key = pPr + rPr;
        auto it = m_ids.constFind(key);
        if (it != m_ids.constEnd())
            return *it;
        // Ids count from one in creation order: the third distinct look becomes "R3", with the
        // display name "Report R3".
        const QByteArray id = "R" + QByteArray::number(m_ids.size() + 1);
        m_ids.insert(key, id);
        m_xml += "<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"" + id + "\"><w:name w:val=\"Report "
            + id + "\"/><w:basedOn w:val=\"Normal\"/><w:qFormat/>" + pPr + rPr + "</w:style>";
        return id;
    }
    // A fragment only: exportDocx inserts it between kStyles and the closing </w:styles>.
    const QByteArray &xml() const { return m_xml; }

private:
    // Key is the concatenated pPr and rPr; value is the style id.
    QHash<QByteArray, QByteArray> m_ids;
    QByteArray m_xml;
};

// A one-point paragraph: empty cells and the page breaks.
const char kGapStyle[] = "Gap";

// Builds the frame, then the fill, then either the gap style or a registered paragraph style. A
// look with no text, or one with a negative style index, gets no run formatting: it is centred
// vertically and uses the one-point Gap style. This keeps an empty cell from being taller than its
// row.
LookXml lookXml(const Document &doc, const CellLook &look, ParagraphStyles &styles)
{
    LookXml x;
    const Frame &f = look.frame;
    if (f.any()) {
        // w:sz counts eighths of a point. The frame width is multiplied by 6, rounded and held at
        // a minimum of 2: a width of 0.5 gives 3, and 0.1 gives qRound(0.6) = 1, which is raised
        // to 2.
        const QByteArray border = "w:val=\"single\" w:sz=\"" + QByteArray::number(qMax(2, qRound(f.width * 6)))
            + "\" w:color=\"" + hex(f.color) + "\"/>";
        // In a right-to-left table "left" is the leading side, the right one on paper.
        const bool leftSide = doc.rtl ? f.right : f.left;
        const bool rightSide = doc.rtl ? f.left : f.right;
        // Order matches kSideNames and the sides array: top, leading, bottom, trailing.
        const bool on[4] = {f.top, leftSide, f.bottom, rightSide};
        // Starts true, and any side that is off clears it. A look with no frame at all skips this
        // block, so fullFrame stays false.
        x.fullFrame = true;
        for (int i = 0; i < 4; ++i) {
            if (on[i])
                x.sides[i] = border;
            else
                x.fullFrame = false;
        }
    }
    // A white fill is the paper's own colour: nothing to write.
    if (look.fill.isValid() && look.fill.alpha() > 0 && look.fill.rgb() != qRgb(255, 255, 255))
        x.rest += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + hex(look.fill) + "\"/>";
    // Returns before the style is looked up, so doc.styles is only indexed for text looks with a
    // non-negative style.
    if (!look.text || look.style < 0) {
        x.rest += "<w:vAlign w:val=\"center\"/>";
        x.style = kGapStyle;
        return x;
    }
    // Precondition: look.style is a valid index into doc.styles.
    const ItemStyle &st = doc.styles[look.style];
    if (!st.wordWrap)
        x.rest += "<w:noWrap/>";
    // Any value other than Top or Bottom is written as center.
    x.rest += st.vAlign == VAlign::Top      ? "<w:vAlign w:val=\"top\"/>"
              : st.vAlign == VAlign::Bottom ? "<w:vAlign w:val=\"bottom\"/>"
                                            : "<w:vAlign w:val=\"center\"/>";
    // Paragraph alignment: in a right-to-left paragraph "left" is the leading edge.
    HAlign h = st.hAlign;
    // In a w:bidi paragraph, "left" and "right" are swapped relative to the page. So a visual Left
    // is written as "right" and a visual Right as "left"; Center stays as it is.
    if (st.rtl && h != HAlign::Center)
        h = h == HAlign::Left ? HAlign::Right : HAlign::Left;
    QByteArray pPr = "<w:pPr>";
    if (st.rtl)
        pPr += "<w:bidi/>";
    // Zero spacing before and after, so the exact row height holds only the text line.
    pPr += "<w:spacing w:before=\"0\" w:after=\"0\"/><w:jc w:val=\"";
    pPr += h == HAlign::Left ? "left" : h == HAlign::Right ? "right" : "center";
    pPr += "\"/></w:pPr>";

    const QByteArray family = st.font.family.toUtf8();
    // w:sz takes half points. A pixel size of 12 gives qRound(18) = 18, i.e. 9 pt. The minimum is
    // 2.
    const QByteArray size = QByteArray::number(qMax(2, qRound(st.font.pixelSize * 1.5))); // half points
    // The same family goes in the ascii, hAnsi and complex-script slots, so Arabic or Hebrew text
    // uses the report font too, not a fallback.
    QByteArray rPr = "<w:rPr><w:rFonts w:ascii=\"" + family + "\" w:hAnsi=\"" + family + "\" w:cs=\"" + family + "\"/>";
    // The Cs variants apply bold and italic to complex-script runs as well.
    if (st.font.bold)
        rPr += "<w:b/><w:bCs/>";
    if (st.font.italic)
        rPr += "<w:i/><w:iCs/>";
    rPr += "<w:color w:val=\"" + hex(st.font.color) + "\"/><w:sz w:val=\"" + size + "\"/><w:szCs w:val=\"" + size
        + "\"/>";
    if (st.rtl)
        rPr += "<w:rtl/>";
    rPr += "</w:rPr>";
    // Looks with identical paragraph and run formatting share one style id, even if their fills or
    // frames differ.
    x.style = styles.idFor(pPr, rPr);
    return x;
}

// The borders of a table whose most common cell frame is `common` (a full
// frame of one line), and the cell borders of a look in such a table.
const char *const kSideNames[4] = {"top", "left", "bottom", "right"};

// Precondition: common is a full frame of one line, so sides[0] stands for all four sides. That
// line is applied to the outer edges and to insideH and insideV, which puts the grid line between
// every pair of cells.
QByteArray tableBorders(const LookXml &common)
{
    QByteArray x = "<w:tblBorders>";
    for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
        x += QByteArray("<w:") + side + " " + common.sides[0];
    return x + "</w:tblBorders>";
}

// Returns nothing in two cases. When the look's frame equals the table's common line, the table
// already draws it. When the look has no lines and the table has none, there is nothing to
// override. Otherwise each present side is written. Under a common table border, each absent side
// is written as nil so the table's grid does not show there.
QByteArray cellBorders(const LookXml &look, const LookXml *common)
{
    bool any = false;
    for (const QByteArray &side : look.sides)
        any = any || !side.isEmpty();
    // All four sides must equal the common line, not only the top one.
    if (common && look.fullFrame && look.sides[0] == common->sides[0] && look.sides[1] == common->sides[0]
        && look.sides[2] == common->sides[0] && look.sides[3] == common->sides[0])
        return {};   // the table's own
    // Without table borders, absent sides need no nil and are simply omitted.
    if (!any && !common)
        return {};
    QByteArray x = "<w:tcBorders>";
    for (int i = 0; i < 4; ++i) {
        if (!look.sides[i].isEmpty())
            x += QByteArray("<w:") + kSideNames[i] + " " + look.sides[i];
        else if (common)
            x += QByteArray("<w:") + kSideNames[i] + " w:val=\"nil\"/>";
    }
    return x + "</w:tcBorders>";
}

// The Default entries cover the .rels and plain XML parts. The three overrides name exactly the
// parts that exportDocx adds under those paths.
const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "</Types>";

// Package relationships: the main document and the core properties.
const char kRootRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "</Relationships>";

// The document's only relationship is to styles.xml; no other part (numbering, fonts, settings) is
// written.
const char kDocumentRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/>"
    "</Relationships>";

// Deliberately left unclosed: exportDocx appends the generated paragraph styles and "</w:styles>".
// Defaults are Arial at 20 half points (10 pt) with single line spacing. The table default removes
// indent and cell margins. Gap has an exact line of 20 twips, i.e. one point.
const char kStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>"
    "<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr></w:rPrDefault>"
    "<w:pPrDefault><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
    "</w:pPr></w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
    "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
    "<w:left w:w=\"0\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"0\" w:type=\"dxa\"/>"
    "</w:tblCellMar></w:tblPr></w:style>"
    "<w:style w:type=\"paragraph\" w:customStyle=\"1\" w:styleId=\"Gap\"><w:name w:val=\"Report gap\"/>"
    "<w:basedOn w:val=\"Normal\"/><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
    "w:lineRule=\"exact\"/></w:pPr></w:style>";

// A paragraph of one point that ends a page (or the document, or fills an
// empty cell).
const char kBreak[] = "<w:p><w:pPr><w:pStyle w:val=\"Gap\"/></w:pPr><w:r><w:br w:type=\"page\"/></w:r></w:p>";
// An empty Gap paragraph. It goes after the last table and fills empty cells, since a table cell
// must hold at least one paragraph.
const char kEnd[] = "<w:p><w:pPr><w:pStyle w:val=\"Gap\"/></w:pPr></w:p>";

// The title and creator are escaped, so markup characters in them are safe in the XML. Control
// characters in them are dropped.
QByteArray coreXml(const OfficeOptions &o)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<cp:coreProperties "
                   "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                   "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>";
    appendEscaped(x, o.title);
    x += "</dc:title><dc:creator>";
    appendEscaped(x, o.creator);
    x += "</dc:creator></cp:coreProperties>";
    return x;
}

// Returns false on any failure; the caller then discards the archive. malloc gets at least one
// byte, so empty data still gives a non-null buffer.
bool addBuffer(zip_t *z, const char *name, const QByteArray &data)
{
    // libzip reads the buffer at zip_close: hand it a copy it frees itself.
    void *copy = malloc(size_t(qMax<qsizetype>(1, data.size())));
    if (!copy)
        return false;
    memcpy(copy, data.constData(), size_t(data.size()));
    // freep = 1: from here on the source owns the copy and frees it, whether it is freed on error
    // or consumed at zip_close.
    zip_source_t *s = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
    // The source was not created, so the copy is still this function's to free.
    if (!s) {
        free(copy);
        return false;
    }
    // ZIP_FL_OVERWRITE replaces an entry of the same name; ENC_UTF_8 marks the entry name as
    // UTF-8.
    if (zip_file_add(z, name, s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // On a failed add the source stays with the caller, and freeing it also frees the copy.
        zip_source_free(s);
        return false;
    }
    return true;
}

} // namespace

// Checks the target folder, then streams document.xml into a temporary file page by page. It then
// builds the ZIP with the small fixed parts from memory and the body read from that file. The file
// only replaces the target at commit. Every failure returns through failWith before commit.
bool exportDocx(const Document &doc, const QString &path, const OfficeOptions &options,
                const Progress &progress, QString *error)
{
    // Per OfficeExport.h, the archive is built at a temporary location beside the target, and path
    // is only touched by commit at the end.
    TargetFile target(path);
    if (!target.ok())
        return failWith(error, QStringLiteral("cannot write in the folder of %1").arg(path));

    // The body can be far larger than the finished file: it goes to a
    // temporary file that libzip compresses at the end.
    QTemporaryFile body;
    if (!body.open())
        return failWith(error, QStringLiteral("cannot create a temporary file"));

    // One gridder serves all pages. Its columns are fixed for the document, and its looks list
    // grows as pages are gridded.
    PageGridder gridder(doc);
    const int cols = gridder.columnCount();
    QVector<int> colTwips(cols);
    int tableWidth = 0;
    for (int c = 0; c < cols; ++c) {
        // Columns in the table's own order (from the right in a right-to-left table).
        colTwips[c] = twips(gridder.columnWidths()[doc.rtl ? cols - 1 - c : c]);
        tableWidth += colTwips[c];
    }
    // The table head and tail are split so that each page's tblBorders can go between them. This
    // keeps the schema's order in tblPr: bidiVisual, tblW, tblInd, tblBorders, tblLayout,
    // tblCellMar, tblLook.
    QByteArray tblHead = "<w:tbl><w:tblPr>";
    if (doc.rtl)
        tblHead += "<w:bidiVisual/>";
    tblHead += "<w:tblW w:w=\"" + QByteArray::number(tableWidth) + "\" w:type=\"dxa\"/><w:tblInd w:w=\"0\" w:type=\"dxa\"/>";
    // A fixed layout makes Word use the gridCol widths as given, instead of resizing columns to
    // their content.
    QByteArray tblTail = "<w:tblLayout w:type=\"fixed\"/>"
                         "<w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"0\" w:type=\"dxa\"/>"
                         "<w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"0\" w:type=\"dxa\"/></w:tblCellMar>"
                         "<w:tblLook w:val=\"0000\"/></w:tblPr><w:tblGrid>";
    for (int w : colTwips)
        tblTail += "<w:gridCol w:w=\"" + QByteArray::number(w) + "\"/>";
    tblTail += "</w:tblGrid>";

    QByteArray out;
    // Reserved to the same 1 MiB at which each page's output is flushed to the body file.
    out.reserve(1 << 20);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";

    // The styles, the converted looks and the two scratch containers persist across pages; owner
    // and frameUse are reset for each page.
    ParagraphStyles styles;
    QVector<LookXml> looks;
    const int pages = doc.pageCount();
    std::vector<int> owner;
    QHash<QByteArray, int> frameUse;
    for (int p = 0; p < pages; ++p) {
        const PageGrid g = gridder.page(p);
        // page() may append new looks to gridder.looks(). Only the new tail is converted, in the
        // same index order, so c.look indexes both lists.
        while (looks.size() < gridder.looks().size())
            looks.append(lookXml(doc, gridder.looks()[looks.size()], styles));
        const int rows = g.rowHeights.size();
        // The owner grid holds the index in g.cells that covers each position in table column
        // order, or -1 for none.
        owner.assign(size_t(rows) * size_t(cols), -1);
        // The page's most common full frame of one line becomes the table's
        // borders; cells with it write none.
        frameUse.clear();
        const LookXml *common = nullptr;
        int commonUse = 0;
        // Counts looks whose four sides carry one identical line. Since use must be strictly
        // greater, on a tie the line that reached the top count first wins. Example: A reaches 3
        // uses before B does, so A stays common.
        for (size_t i = 0; i < g.cells.size(); ++i) {
            const GridCell &c = g.cells[i];
            const int vc = gridder.visualColumn(c);
            for (int r = c.row; r < c.row + c.rowSpan; ++r)
                for (int k = vc; k < vc + c.colSpan; ++k)
                    owner[size_t(r) * cols + k] = int(i);
            const LookXml &lx = looks[c.look];
            if (lx.fullFrame && lx.sides[0] == lx.sides[1] && lx.sides[0] == lx.sides[2]
                && lx.sides[0] == lx.sides[3]) {
                // Counted by border string, so looks that differ only in fill or style pool their
                // uses. Only common->sides[0] is read later.
                const int use = ++frameUse[lx.sides[0]];
                if (use > commonUse)
                    commonUse = use, common = &lx;
            }
        }
        out += tblHead;
        if (common)
            out += tableBorders(*common);
        out += tblTail;
        // Under table borders, an empty cell needs all four sides set to nil to hide the grid;
        // without table borders this is empty.
        const QByteArray noLines = cellBorders(LookXml(), common);
        for (int r = 0; r < rows; ++r) {
            // An exact height plus cantSplit keeps every row at its laid-out height and on one
            // page.
            out += "<w:tr><w:trPr><w:cantSplit/><w:trHeight w:val=\"" + QByteArray::number(twips(g.rowHeights[r]))
                + "\" w:hRule=\"exact\"/></w:trPr>";
            int k = 0;
            while (k < cols) {
                const int o = owner[size_t(r) * cols + k];
                // Consecutive empty positions become one cell with a gridSpan and summed widths.
                // Example: if columns 2–4 are empty, one cell spans 3 columns, and k jumps to 5.
                if (o < 0) {
                    // A stretch of empty positions becomes one empty cell.
                    int end = k, width = 0;
                    while (end < cols && owner[size_t(r) * cols + end] < 0)
                        width += colTwips[end++];
                    out += "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(width) + "\" w:type=\"dxa\"/>";
                    if (end - k > 1)
                        out += "<w:gridSpan w:val=\"" + QByteArray::number(end - k) + "\"/>";
                    out += noLines;
                    out += "</w:tcPr>";
                    out += kEnd;
                    out += "</w:tc>";
                    k = end;
                    continue;
                }
                // k only lands on a cell's leftmost table column, because it advances by colSpan.
                // The cell is written once per row it covers.
                const GridCell &c = g.cells[size_t(o)];
                const LookXml &lx = looks[c.look];
                int width = 0;
                for (int j = k; j < k + c.colSpan; ++j)
                    width += colTwips[j];
                out += "<w:tc><w:tcPr><w:tcW w:w=\"" + QByteArray::number(width) + "\" w:type=\"dxa\"/>";
                if (c.colSpan > 1)
                    out += "<w:gridSpan w:val=\"" + QByteArray::number(c.colSpan) + "\"/>";
                const bool startRow = r == c.row;
                // Rows after the first of a vertical merge write a continuation cell with a bare
                // vMerge. Because startRow is false there, they get an empty paragraph and no
                // text.
                if (c.rowSpan > 1)
                    out += startRow ? "<w:vMerge w:val=\"restart\"/>" : "<w:vMerge/>";
                out += cellBorders(lx, common);
                out += lx.rest;
                // Every cell gets a paragraph in its look's style, even when it has no text, since
                // a cell may not be empty.
                out += "</w:tcPr><w:p><w:pPr><w:pStyle w:val=\"";
                out += lx.style;
                out += "\"/></w:pPr>";
                if (startRow && !c.text.isEmpty()) {
                    // Newlines become w:br inside one run. Without this split, appendEscaped would
                    // drop the '\n' bytes and join the lines.
                    const QStringList lines = c.text.split(QLatin1Char('\n'));
                    out += "<w:r>";
                    for (int li = 0; li < lines.size(); ++li) {
                        if (li > 0)
                            out += "<w:br/>";
                        // Preserve keeps leading, trailing and repeated spaces, which XML would
                        // otherwise collapse.
                        out += "<w:t xml:space=\"preserve\">";
                        appendEscaped(out, lines[li]);
                        out += "</w:t>";
                    }
                    out += "</w:r>";
                }
                out += "</w:p></w:tc>";
                k += c.colSpan;
            }
            out += "</w:tr>";
        }
        out += "</w:tbl>";
        // A page break goes only between pages, so the last table ends with kEnd and no blank page
        // follows.
        out += p + 1 < pages ? kBreak : kEnd;
        // Checked once per page, so the buffer can grow past 1 MiB by up to one page's XML before
        // it is flushed.
        if (out.size() > (1 << 20)) {
            if (body.write(out) != out.size())
                return failWith(error, body.errorString());
            out.clear();
        }
        // Reports progress after each finished page. A false return stops before commit, so no
        // document replaces the target.
        if (progress && !progress(p + 1, pages))
            return failWith(error, QStringLiteral("export stopped"));
    }
    // With no pages, the body still gets a paragraph before sectPr.
    if (pages == 0)
        out += kEnd;

    // A4 (or the document's paper); the bottom margin leaves room for the
    // one-point paragraph that carries the page break after a full table.
    const bool landscape = doc.page.width > doc.page.height;
    // Page size and margins come from doc.page in millimetres; w:orient is added whenever the
    // width exceeds the height.
    out += "<w:sectPr>";
    out += "<w:pgSz w:w=\"" + QByteArray::number(twips(doc.page.width)) + "\" w:h=\""
        + QByteArray::number(twips(doc.page.height)) + "\"" + (landscape ? " w:orient=\"landscape\"" : "") + "/>";
    // A bottom margin of 15 mm is written as 14 mm, i.e. 794 twips. A margin under 1 mm clamps to
    // 0.
    out += "<w:pgMar w:top=\"" + QByteArray::number(twips(doc.page.top)) + "\" w:right=\""
        + QByteArray::number(twips(doc.page.right)) + "\" w:bottom=\""
        + QByteArray::number(qMax(0, twips(doc.page.bottom - 1.0))) + "\" w:left=\""
        + QByteArray::number(twips(doc.page.left)) + "\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/>";
    // Marks the section right to left for right-to-left documents.
    if (doc.rtl)
        out += "<w:bidi/>";
    out += "</w:sectPr></w:body></w:document>";
    // Flushed so that libzip, reading the file by name, sees all of it.
    if (body.write(out) != out.size() || !body.flush())
        return failWith(error, body.errorString());
    out.clear();
    // Releases the buffer before compression, which can be large for long reports.
    out.squeeze();

    int zerr = 0;
    // The archive is written at TargetFile's temporary location; ZIP_TRUNCATE empties anything
    // already there.
    zip_t *z = zip_open(target.tempLocal().constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!z)
        return failWith(error, QStringLiteral("cannot create the document file"));
    // The && chain stops at the first failed part.
    bool ok = addBuffer(z, "[Content_Types].xml", QByteArray(kContentTypes))
        && addBuffer(z, "_rels/.rels", QByteArray(kRootRels))
        && addBuffer(z, "docProps/core.xml", coreXml(options))
        && addBuffer(z, "word/_rels/document.xml.rels", QByteArray(kDocumentRels))
        && addBuffer(z, "word/styles.xml", QByteArray(kStyles) + styles.xml() + "</w:styles>");
    if (ok) {
        // Converted to the local 8-bit encoding because libzip opens the file by name.
        const QByteArray bodyName = QFile::encodeName(body.fileName());
        // Start 0 and length -1 take the whole file. libzip reads it at zip_close, which runs
        // while body, and so the file, still exists.
        zip_source_t *s = zip_source_file(z, bodyName.constData(), 0, -1);
        zip_int64_t idx = s ? zip_file_add(z, "word/document.xml", s, ZIP_FL_OVERWRITE) : -1;
        // An add that fails leaves the source with the caller, so it must be freed here.
        if (s && idx < 0)
            zip_source_free(s);
        ok = idx >= 0;
        // Deflate at level 1, the fastest level.
        if (ok) // speed matters more than the last per cent of size for large reports
            zip_set_file_compression(z, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
    }
    if (!ok) {
        // Drops the archive without writing anything.
        zip_discard(z);
        return failWith(error, QStringLiteral("cannot assemble the document file"));
    }
    // The ZIP is actually compressed and written here. After a failed close z stays valid, so its
    // message is read before it is discarded.
    if (zip_close(z) != 0) {
        const QString e = QString::fromUtf8(zip_strerror(z));
        zip_discard(z);
        return failWith(error, e);
    }
    // Moves the finished file over path and reports any error from doing so.
    return target.commit(error);
}

} // namespace rpt
