// XLSX export through libxlsxwriter: the page grids one below the other on
// one sheet, each page followed by a page break.
#include "reportengine/office/OfficeExport.h"
#include "reportengine/office/PageGrid.h"
#include "reportengine/office/TargetFile.h"

#include <xlsxwriter.h>

namespace rpt {

namespace {

constexpr double kMmPerInch = 25.4;

// Uses the same width bands as the binary export: up to 1 px is thin, up to 2 px medium, anything
// wider thick.
uint8_t borderOf(double widthPx)
{
    if (widthPx <= 1.01)
        return LXW_BORDER_THIN;
    if (widthPx <= 2.01)
        return LXW_BORDER_MEDIUM;
    return LXW_BORDER_THICK;
}

// Alpha is dropped, leaving the 0xRRGGBB value the library takes.
lxw_color_t rgbOf(const QColor &c) { return lxw_color_t(c.rgb() & 0xFFFFFF); }

// Builds one format per look. Font and alignment are set only for text looks, the fill only when
// it is visible, and each border side only when that side is framed.
lxw_format *makeFormat(lxw_workbook *wb, const Document &doc, const CellLook &look)
{
    lxw_format *f = workbook_add_format(wb);
    if (look.text && look.style >= 0) {
        const ItemStyle &st = doc.styles[look.style];
        const QByteArray family = st.font.family.toUtf8();
        format_set_font_name(f, family.constData());
        format_set_font_size(f, st.font.pixelSize * 0.75); // pixels at 96 dpi to points
        if (st.font.bold)
            format_set_bold(f);
        if (st.font.italic)
            format_set_italic(f);
        format_set_font_color(f, rgbOf(st.font.color));
        format_set_align(f, st.hAlign == HAlign::Left ? LXW_ALIGN_LEFT
                            : st.hAlign == HAlign::Right ? LXW_ALIGN_RIGHT
                                                         : LXW_ALIGN_CENTER);
        format_set_align(f, st.vAlign == VAlign::Top ? LXW_ALIGN_VERTICAL_TOP
                            : st.vAlign == VAlign::Bottom ? LXW_ALIGN_VERTICAL_BOTTOM
                                                          : LXW_ALIGN_VERTICAL_CENTER);
        if (st.wordWrap)
            format_set_text_wrap(f);
        format_set_reading_order(f, st.rtl ? 2 : 1);
    }
    if (look.fill.isValid() && look.fill.alpha() > 0) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, rgbOf(look.fill));
    }
    const Frame &fr = look.frame;
    const uint8_t b = borderOf(fr.width);
    const lxw_color_t bc = rgbOf(fr.color);
    if (fr.left) {
        format_set_left(f, b);
        format_set_left_color(f, bc);
    }
    if (fr.right) {
        format_set_right(f, b);
        format_set_right_color(f, bc);
    }
    if (fr.top) {
        format_set_top(f, b);
        format_set_top_color(f, bc);
    }
    if (fr.bottom) {
        format_set_bottom(f, b);
        format_set_bottom_color(f, bc);
    }
    return f;
}

QString sheetName(const QString &title)
{
    // Sheet names: at most 31 characters, none of []:*?/\ .
    QString n = title;
    // Each forbidden character becomes a space before trimming, so "Q1/Q2" becomes "Q1 Q2" and "[
    // ]" ends up as "Report".
    for (QChar &c : n)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char(' ');
    n = n.trimmed().left(31);
    return n.isEmpty() ? QStringLiteral("Report") : n;
}

} // namespace

bool exportXlsx(const Document &doc, const QString &path, const OfficeOptions &options,
                const Progress &progress, QString *error)
{
    // Everything is written to the temporary file beside path; the real file changes only at
    // commit(), after workbook_close succeeds.
    TargetFile target(path);
    if (!target.ok())
        return failWith(error, QStringLiteral("cannot write in the folder of %1").arg(path));

    const QByteArray tempName = target.tempLocal();
    lxw_workbook_options wopt{};
    wopt.constant_memory = LXW_FALSE; // merged ranges need the whole sheet in memory
    // ZIP64 is switched on only for documents with more than 2,000,000 items.
    wopt.use_zip64 = doc.items.size() > 2000000 ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *wb = workbook_new_opt(tempName.constData(), &wopt);
    if (!wb)
        return failWith(error, QStringLiteral("cannot start the workbook"));

    const QByteArray name = sheetName(options.title).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.constData());
    if (!ws) {
        lxw_workbook_free(wb);
        return failWith(error, QStringLiteral("cannot add the sheet"));
    }
    // These byte arrays back the property pointers and stay alive until the function returns.
    QByteArray title = options.title.toUtf8(), creator = options.creator.toUtf8();
    lxw_doc_properties props{};
    props.title = title.data();
    props.author = creator.data();
    workbook_set_properties(wb, &props);

    if (doc.rtl)
        worksheet_right_to_left(ws);
    worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    worksheet_set_paper(ws, 9); // A4
    if (doc.page.width > doc.page.height)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    worksheet_set_margins(ws, doc.page.left / kMmPerInch, doc.page.right / kMmPerInch,
                          doc.page.top / kMmPerInch, doc.page.bottom / kMmPerInch);

    PageGridder gridder(doc);
    const QVector<double> &widths = gridder.columnWidths();
    // The grid is as wide as the printable width, and spreadsheet programs
    // round column widths through their own character units: printed at
    // 100 % the last column may fall onto a page of its own. A few per cent
    // smaller keeps each report page on one sheet of paper (a fit-to-width
    // setting would drop the page breaks).
    double gridWidth = 0;
    for (double w : widths)
        gridWidth += w;
    const double printable = doc.page.width - doc.page.left - doc.page.right;
    // The scale is the printable width over 108 % of the grid width, clamped to 10..92. A
    // printable width of 190 mm and a grid of 190 mm give int(100 / 1.08) = 92. No scale is set
    // when the grid has no width.
    if (gridWidth > 0)
        worksheet_set_print_scale(ws, uint16_t(qBound(10, int(100.0 * printable / (gridWidth * 1.08)), 92)));
    for (int c = 0; c < widths.size(); ++c) {
        // Right-to-left sheets mirror the columns, in the same way as visualColumn.
        const int col = doc.rtl ? widths.size() - 1 - c : c;
        // Pixels at 96 dpi keep the millimetres when printed at 100 %.
        worksheet_set_column_pixels(ws, lxw_col_t(col), lxw_col_t(col),
                                    qMax(1, qRound(widths[c] / kMmPerInch * 96.0)), nullptr);
    }

    QVector<lxw_format *> formats;
    std::vector<lxw_row_t> breaks;
    lxw_row_t row0 = 0;
    QByteArray utf8;
    const int pages = doc.pageCount();
    for (int p = 0; p < pages; ++p) {
        const PageGrid g = gridder.page(p);
        // The check runs before any row of this page is written.
        if (row0 + lxw_row_t(g.rowHeights.size()) > LXW_ROW_MAX) {
            lxw_workbook_free(wb);
            return failWith(error, QStringLiteral("the report has more rows than a sheet holds"));
        }
        for (int r = 0; r < g.rowHeights.size(); ++r)
            worksheet_set_row(ws, row0 + r, g.rowHeights[r] / kMmPerInch * 72.0, nullptr);
        // page() may add looks, so formats for the new ones are made before its cells use them,
        // keeping formats[c.look] in range.
        while (formats.size() < gridder.looks().size())
            formats.append(makeFormat(wb, doc, gridder.looks()[formats.size()]));
        for (const GridCell &c : g.cells) {
            lxw_format *f = formats[c.look];
            const lxw_row_t r = row0 + lxw_row_t(c.row);
            const lxw_col_t col = lxw_col_t(gridder.visualColumn(c));
            utf8 = c.text.toUtf8();
            // A merged range writes its text, which may be empty, and the format over the whole
            // area. A single cell is written as a string, or as a blank carrying only the format.
            if (c.rowSpan > 1 || c.colSpan > 1)
                worksheet_merge_range(ws, r, col, r + c.rowSpan - 1, col + c.colSpan - 1, utf8.constData(), f);
            else if (!c.text.isEmpty())
                worksheet_write_string(ws, r, col, utf8.constData(), f);
            else
                worksheet_write_blank(ws, r, col, f);
        }
        row0 += lxw_row_t(g.rowHeights.size());
        if (p + 1 < pages && breaks.size() < 1023) // a sheet holds at most 1,023 manual breaks
            breaks.push_back(row0);
        if (progress && !progress(p + 1, pages)) {
            lxw_workbook_free(wb);
            return failWith(error, QStringLiteral("export stopped"));
        }
    }
    if (!breaks.empty()) {
        // The library reads the break list up to a 0 entry. That terminator is why the list stops
        // at 1,023 real breaks.
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(ws, breaks.data());
    }
    // On an error here, target's destructor deletes the temporary file and path is untouched.
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR)
        return failWith(error, QString::fromUtf8(lxw_strerror(e)));
    // Only now is path replaced by the finished workbook.
    return target.commit(error);
}

} // namespace rpt
