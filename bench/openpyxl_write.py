#!/usr/bin/env python3
"""Writes the sheet bench_report dumped (cells, merges, fonts, fills, borders,
alignment, column widths, row heights, page breaks, direction) with openpyxl,
to compare with our XLSX export. Prints the seconds from the first cell to
the saved file: wall time, then the process's CPU time.

    openpyxl_write.py SHEET.json OUT.xlsx

Written the way openpyxl is fastest at it while keeping the same file:
- each distinct look becomes one NamedStyle, registered once; a cell takes
  it by name, so no style object is made per cell;
- like our export (and libxlsxwriter's merge_range), every cell of a merged
  range carries the range's look, the first one its text;
- the merged ranges are handed to the sheet as one list at the end:
  Worksheet.merge_cells checks each new range against every earlier one,
  which makes a 31,000-row report quadratic (it did not end in 30 minutes),
  and it also re-derives the borders of the range, which the looks already
  carry. The file holds the same <mergeCell> list either way.
(Write-only mode is not an option: it cannot write merged cells.)
"""
import json
import sys
import time

from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, NamedStyle, PatternFill, Side
from openpyxl.utils import get_column_letter
from openpyxl.worksheet.cell_range import CellRange
from openpyxl.worksheet.pagebreak import Break


def border_style(width):
    # The same steps as the XLSX export: up to 1 px thin, up to 2 px medium, else thick.
    return "thin" if width <= 1.01 else "medium" if width <= 2.01 else "thick"


def named_style(index, look):
    style = NamedStyle(name="look%d" % index)
    fr = look["frame"]
    side = Side(style=border_style(look.get("frameWidth", 1)), color="FF" + look["frameColor"])
    none = Side()
    style.border = Border(left=side if fr[0] else none, top=side if fr[1] else none,
                          right=side if fr[2] else none, bottom=side if fr[3] else none)
    if "font" in look:
        style.font = Font(name=look["font"], size=look["size"], bold=look["bold"],
                          italic=look.get("italic", False), color="FF" + look["color"])
        style.alignment = Alignment(horizontal=look["h"], vertical=look["v"], wrap_text=look["wrap"],
                                    readingOrder=2 if look.get("rtl") else 1)
    if "fill" in look:
        style.fill = PatternFill("solid", fgColor="FF" + look["fill"])
    return style


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        sheet = json.load(f)
    start, start_cpu = time.perf_counter(), time.process_time()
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
    names = []
    for i, look in enumerate(sheet["looks"]):
        style = named_style(i, look)
        wb.add_named_style(style)
        names.append(style.name)
    merged = []
    cell = ws.cell
    for r, c, rs, cs, look, text in sheet["cells"]:
        name = names[look]
        cell(row=r + 1, column=c + 1, value=text if text else None).style = name
        if rs > 1 or cs > 1:
            for rr in range(r + 1, r + rs + 1):
                for cc in range(c + 1, c + cs + 1):
                    if rr != r + 1 or cc != c + 1:
                        cell(row=rr, column=cc).style = name
            merged.append(CellRange(min_row=r + 1, min_col=c + 1, max_row=r + rs, max_col=c + cs))
    ws.merged_cells.ranges = merged
    for b in sheet["breaks"][:1023]:
        ws.row_breaks.append(Break(id=b))
    wb.save(sys.argv[2])
    print("%.3f %.3f" % (time.perf_counter() - start, time.process_time() - start_cpu))


if __name__ == "__main__":
    main()
