#!/usr/bin/env python3
"""Reads an exported report back with an independent reader and prints what
the tests compare, as JSON: for each cell its row, column, text, font colour
and fill; the merged ranges; the sheet's or table's direction; the rows where
pages start.

    readback.py xlsx|xls|docx FILE
"""
import json
import sys


def xlsx(path):
    import openpyxl
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    cells = []
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            fill = c.fill.fgColor.rgb if c.fill is not None and c.fill.fill_type == "solid" else None
            colour = c.font.color.rgb if c.font is not None and c.font.color is not None else None
            fill = fill if isinstance(fill, str) else None  # theme or indexed colours: not ours
            colour = colour if isinstance(colour, str) else None
            cells.append({"row": c.row - 1, "col": c.column - 1, "text": str(c.value),
                          "colour": colour, "fill": fill, "bold": bool(c.font.b)})
    merges = [[m.min_row - 1, m.max_row - 1, m.min_col - 1, m.max_col - 1] for m in ws.merged_cells.ranges]
    breaks = [b.id for b in ws.row_breaks.brk]
    return {"rtl": bool(ws.sheet_view.rightToLeft), "cells": cells, "merges": merges, "breaks": breaks,
            "landscape": ws.page_setup.orientation == "landscape", "paper": ws.page_setup.paperSize,
            "scale": int(ws.page_setup.scale or 100), "columns": ws.max_column}


def xls(path):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=True)
    sh = book.sheet_by_index(0)
    cells = []
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            v = sh.cell_value(r, c)
            if v == "":
                continue
            xf = book.xf_list[sh.cell_xf_index(r, c)]
            font = book.font_list[xf.font_index]
            rgb = book.colour_map.get(font.colour_index)
            fill = book.colour_map.get(xf.background.pattern_colour_index) if xf.background.fill_pattern else None
            cells.append({"row": r, "col": c, "text": v,
                          "colour": "%02X%02X%02X" % rgb if rgb else None,
                          "fill": "%02X%02X%02X" % fill if fill else None, "bold": font.bold == 1})
    merges = [[a, b - 1, c, d - 1] for a, b, c, d in sh.merged_cells]
    return {"rtl": bool(sh.columns_from_right_to_left), "cells": cells, "merges": merges,
            "breaks": [b[0] for b in sh.horizontal_page_breaks], "columns": sh.ncols}


def docx(path):
    import docx
    from docx.oxml.ns import qn
    d = docx.Document(path)
    tables = []
    for t in d.tables:
        tbl = t._tbl
        rtl = tbl.tblPr.find(qn("w:bidiVisual")) is not None
        cells, spans, vmerges = [], 0, 0
        for r, tr in enumerate(tbl.findall(qn("w:tr"))):
            col = 0
            for tc in tr.findall(qn("w:tc")):
                pr = tc.find(qn("w:tcPr"))
                span = 1
                g = pr.find(qn("w:gridSpan")) if pr is not None else None
                if g is not None:
                    span = int(g.get(qn("w:val")))
                    spans += 1
                vm = pr.find(qn("w:vMerge")) if pr is not None else None
                if vm is not None and vm.get(qn("w:val")) == "restart":
                    vmerges += 1
                text = "\n".join("".join(x.text or "" for x in p.iter(qn("w:t"))) for p in tc.findall(qn("w:p")))
                if text.strip("\n"):
                    # A run's own properties, else those its paragraph's style gives.
                    colour, rtl_run = None, False
                    for p in tc.findall(qn("w:p")):
                        para = docx.text.paragraph.Paragraph(p, None)
                        style = d.styles.element.get_by_id(p.style) if p.style else None
                        style_rpr = style.find(qn("w:rPr")) if style is not None else None
                        for run in para.runs:
                            c = run.font.color.rgb
                            if c is None and style_rpr is not None and style_rpr.find(qn("w:color")) is not None:
                                c = style_rpr.find(qn("w:color")).get(qn("w:val"))
                            colour = colour or (str(c) if c is not None else None)
                            rpr = run._r.rPr
                            rtl_run = rtl_run or (rpr is not None and rpr.find(qn("w:rtl")) is not None) or \
                                (style_rpr is not None and style_rpr.find(qn("w:rtl")) is not None)
                    shd = pr.find(qn("w:shd")) if pr is not None else None
                    cells.append({"row": r, "col": col, "text": text, "colour": colour,
                                  "fill": shd.get(qn("w:fill")) if shd is not None else None,
                                  "rtlRun": rtl_run})
                col += span
        tables.append({"rtl": rtl, "cells": cells, "spans": spans, "vmerges": vmerges,
                       "rows": len(tbl.findall(qn("w:tr")))})
    sect = d.sections[0]
    return {"tables": tables, "landscape": sect.orientation == 1,
            "width_mm": round(sect.page_width.mm), "height_mm": round(sect.page_height.mm)}


if __name__ == "__main__":
    kind, path = sys.argv[1], sys.argv[2]
    print(json.dumps({"xlsx": xlsx, "xls": xls, "docx": docx}[kind](path), ensure_ascii=False))
