#!/usr/bin/env python3
"""Writes the sheet bench_report dumped (cells, merges, fonts, fills, borders,
alignment, column widths, row heights, page breaks, direction) with openpyxl,
to compare with our XLSX export. Prints the seconds from the first cell to
the saved file.

    openpyxl_write.py SHEET.json OUT.xlsx
"""
import json
import sys
import time

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.utils import get_column_letter
from openpyxl.worksheet.pagebreak import Break


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        sheet = json.load(f)
    start = time.perf_counter()
    wb = Workbook()
    ws = wb.active
    ws.sheet_view.rightToLeft = sheet["rtl"]
    ws.sheet_view.showGridLines = False
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = 9
    for i, w in enumerate(sheet["cols"]):
        ws.column_dimensions[get_column_letter(i + 1)].width = max(0.0, (w / 25.4 * 96 - 5) / 7)
    for i, h in enumerate(sheet["rows"]):
        ws.row_dimensions[i + 1].height = h / 25.4 * 72
    styles = []
    for look in sheet["looks"]:
        side = Side(style="thin", color=look["frameColor"])
        none = Side()
        fr = look["frame"]
        border = Border(left=side if fr[0] else none, top=side if fr[1] else none,
                        right=side if fr[2] else none, bottom=side if fr[3] else none)
        font = Font(name=look["font"], size=look["size"], bold=look["bold"], color=look["color"]) \
            if "font" in look else None
        align = Alignment(horizontal=look["h"], vertical=look["v"], wrap_text=look["wrap"]) \
            if "font" in look else None
        fill = PatternFill("solid", fgColor=look["fill"]) if "fill" in look else None
        styles.append((font, fill, border, align))
    for r, c, rs, cs, look, text in sheet["cells"]:
        font, fill, border, align = styles[look]
        cell = ws.cell(row=r + 1, column=c + 1, value=text if text else None)
        if font is not None:
            cell.font = font
            cell.alignment = align
        if fill is not None:
            cell.fill = fill
        cell.border = border
        if rs > 1 or cs > 1:
            ws.merge_cells(start_row=r + 1, start_column=c + 1, end_row=r + rs, end_column=c + cs)
    for b in sheet["breaks"][:1023]:
        ws.row_breaks.append(Break(id=b))
    wb.save(sys.argv[2])
    print("%.3f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main()
