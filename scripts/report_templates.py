#!/usr/bin/env python3
"""Writes the report templates of the detailed, monthly and salary windows
(client/reports/templates/*_ar.json, *_en.json) in the JSON form the report
engine reads. Arabic templates place columns from the right edge, English
ones from the left. Run again after changing a layout here:

    python3 scripts/report_templates.py
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "client", "reports", "templates")
WIDTH = 277.0
MAROON, BLACK, GREY, NAVY, WHITE = "#800000", "#000000", "#808080", "#000080", "#ffffff"


def text(name, x, y, w, h, txt="", px=12, bold=False, color=BLACK, align="center", valign="center",
         frame=None, fill=None, wrap=None, rtl=None):
    o = {"name": name, "kind": "text", "x": round(x, 2), "y": round(y, 2), "w": round(w, 2), "h": round(h, 2),
         "text": txt, "font": {"family": "Arial", "px": px, "color": color}, "align": align, "valign": valign}
    if bold:
        o["font"]["bold"] = True
    if frame:
        o["frame"] = {"sides": "LTRB", "color": frame, "width": 1}
    if fill:
        o["fill"] = fill
    if wrap is not None:
        o["wrap"] = wrap
    if rtl is not None:
        o["rtl"] = rtl
    return o


def box(name, x, y, w, h, round_=False, fill=None):
    o = {"name": name, "kind": "roundrect" if round_ else "rect", "x": round(x, 2), "y": round(y, 2),
         "w": round(w, 2), "h": round(h, 2), "lineColor": BLACK, "lineWidth": 1}
    if round_:
        o["radius"] = 3
    if fill:
        o["fill"] = fill
    return o


def place(arabic, offset, width):
    """x of a column `offset` mm into the reading order."""
    return WIDTH - offset - width if arabic else offset


def title_band(arabic, height=32, box_h=14, head_y=16, title_px=24, head_px=24):
    comp_x, title_x = (0, 140) if arabic else (140, 0)
    return {"kind": "ReportTitle", "height": height, "objects": [
        box("Shape1", 0, 0, 137, box_h, True), box("Shape2", 140, 0, 137, box_h, True),
        text("Comp", comp_x, 0, 137, box_h, px=title_px, wrap=False),
        text("Title", title_x, 0, 137, box_h, px=title_px, wrap=False),
        text("Head", 0, head_y, WIDTH, 8, px=head_px, color=MAROON, frame=GREY, wrap=False),
    ]}


def footer(numbers_left=False):
    return {"kind": "PageFooter", "height": 9, "objects": [
        {"name": "Line1", "kind": "line", "x": 0, "y": 0, "w": WIDTH, "h": 0, "lineColor": BLACK, "lineWidth": 2},
        text("PageNo", 0, 1, WIDTH, 8, "[Page#]  /  [TotalPages#]", px=16, align="left" if numbers_left else "right",
             wrap=False, rtl=False),
        text("Stamp", 0, 1, WIDTH, 8, "[Date] - [Time]", px=16, align="right" if numbers_left else "left",
             wrap=False, rtl=False),
    ]}


def template(name, arabic, bands):
    return {"name": name, "rtl": arabic, "page": {"width": 297, "height": 210, "margins": [10, 10, 10, 10]},
            "bands": bands}


def monthly(arabic):
    cols = [("as", "A", 15), ("bs", "B", 37)] + [
        (v, h, 15) for v, h in [("ds1", "D1"), ("ds2", "D2"), ("es1", "E1"), ("es2", "E2"), ("fs", "F"),
                                ("gs", "G"), ("hs", "H"), ("is", "I"), ("js", "J"), ("ks", "K"), ("ls", "L"),
                                ("ms", "M"), ("NS", "N"), ("OS", "O"), ("ps", "P")]]
    header, data, off = [], [], 0.0
    for value, head, w in cols:
        x = place(arabic, off, w)
        header.append(text(head, x, 0, w, 13, px=12 if arabic else 11, bold=True, color=MAROON, frame=GREY))
        if arabic:
            px = 11 if value in ("as", "bs", "ds1", "ds2", "es1", "es2", "NS", "OS", "ps") else 12
        else:
            px = 9 if value in ("as", "bs", "ds1") else 11
        data.append(text(value, x, 0, w, 10, "[%s]" % value.lower(), px=px, bold=True, frame=GREY, fill=WHITE))
        off += w
    title = title_band(arabic) if arabic else title_band(arabic, title_px=21, head_px=19)
    return template("monthly_" + ("ar" if arabic else "en"), arabic, [
        title, {"kind": "PageHeader", "height": 13, "objects": header},
        {"kind": "MasterData", "height": 10, "objects": data}, footer(numbers_left=not arabic)])


SALARY_LINES = {
    "C": (30, 20, 10, [("c1", " : التأخير", "Delays : "), ("c2", " : الإستئذان", "Permissions : "),
                       ("c3", " : الغياب", "Absences : "), ("c4", " : الغير مكتملة", "Incomplete : "),
                       ("c5", " : الإجازات", "Vacations : "), ("c6", " : العطل", "Holidays : ")]),
    "D": (40, 20, 20, [("d1", " : الدخول المبكر", "Early entry : "), ("d2", " : التأخير", "Delay : "),
                       ("d3", " : الخروج المبكر", "Early exit : "), ("d4", " : المسموح به", "Allowed : "),
                       ("d5", " : الإضافي", "Additional : ")]),
    "E": (40, 20, 20, [("e1", " : كامل الدوام", "Full time : "), ("e2", " : إجمالي الدوام", "Total time : "),
                       ("e3", " : الوقت الفعلي", "Actual time : ")]),
}


def salary(arabic):
    heads = [("A", 20), ("B", 37), ("C", 30), ("D", 40), ("E", 40), ("F", 80), ("G", 30)]
    header, data, off = [], [], 0.0
    for head, w in heads:
        x = place(arabic, off, w)
        header.append(text(head, x, 0, w, 13, px=12, bold=True, color=MAROON, frame=GREY))
        if head in ("A", "B", "G"):
            data.append(box("Box" + head, x, 0, w, 36))
            if head != "G":
                data.append(text(head.lower() + "s", x, 0, w, 36, "[%ss]" % head.lower(), px=12, bold=True))
        elif head in SALARY_LINES:
            data.append(box("Box" + head, x, 0, w, 36))
            _, cw, vw, lines = SALARY_LINES[head]
            lines_block(data, arabic, x, w, cw, vw, lines)
        else:  # F: two boxes of 40 mm, salary figures first in reading order
            first, second = (x + 40, x) if arabic else (x, x + 40)
            data.append(box("BoxF1", first, 0, 40, 36))
            data.append(box("BoxF2", second, 0, 40, 36))
            lines_block(data, arabic, first, 40, 17, 23,
                        [("f1", " : الأساسي", "Basic : "), ("f2", " : البدلات", "Allowances : "),
                         ("f3", " : السلف", "Advances : "), ("f4", " : الخصومات", "Deductions : "),
                         ("f5", " : الحوافز", "Rewards : ")])
            lines_block(data, arabic, second, 40, 17, 23,
                        [("h1", " : التأخير", "Delay : "), ("h2", " : الغياب", "Absence : "),
                         ("h3", " : الإضافي", "Additional : ")], lines_max=3)
            data.append(text("DueCaption", second, 18, 40, 6, "المستحق للدفع" if arabic else "Due for payment",
                             px=15, bold=True))
            data.append(text("h4", second, 28, 40, 6, "[h4]", px=16, bold=True))
        off += w
    return template("salary_" + ("ar" if arabic else "en"), arabic, [
        title_band(arabic), {"kind": "PageHeader", "height": 13, "objects": header},
        {"kind": "MasterData", "height": 36, "objects": data}, footer()])


def lines_block(data, arabic, x, w, cw, vw, lines, lines_max=6):
    """Caption and value pairs, 6 mm per line; the caption first in reading order."""
    for i, (var, ar, en) in enumerate(lines[:lines_max]):
        y = i * 6
        if arabic:
            data.append(text("cap_" + var, x + w - cw, y, cw, 6, ar, px=12, bold=True, align="right", wrap=False))
            data.append(text(var, x + w - cw - vw, y, vw, 6, "[%s]" % var, px=12, bold=True, align="right",
                             wrap=False))
        else:
            # English captions are longer: a smaller face and two more millimetres.
            cwe = min(cw + 2, w - 8)
            data.append(text("cap_" + var, x, y, cwe, 6, en, px=10, bold=True, align="left", wrap=False))
            data.append(text(var, x + cwe, y, w - cwe, 6, "[%s]" % var, px=12, bold=True, align="left", wrap=False))


DETAILED_COLS = [("as", "A", 17), ("bs", "B", 20.2)] + [
    (v, h, 20) for v, h in [("ds1", "D1"), ("ds2", "D2"), ("es1", "E1"), ("es2", "E2"), ("fs", "F"), ("gs", "G"),
                            ("hs", "H"), ("is", "I"), ("js", "J"), ("ks", "K"), ("ls", "L"), ("ms", "M")]]


def detailed(arabic):
    title = title_band(arabic, height=25, box_h=10, head_y=12.8)
    header = []
    blocks = [("رقم الموظف", "Employee NO.", "AB"), ("اسم الموظف", "Employee Name", "AC"),
              ("الادارة / الفرع", "Department / Branch", "AD")]
    xs = [186.2, 94, 1.2] if arabic else [1.2, 94, 186.2]
    for (ar, en, var), x in zip(blocks, xs):
        header.append(box("Blk" + var, x, 4, 90, 12, True))
        header.append(text("Cap" + var, x + 20, 1.5, 50, 5, ar if arabic else en, px=16, bold=True, fill=WHITE))
        header.append(text(var, x + 1.5, 7.5, 87, 8, "", px=19))
    data, off, xs_of = [], 0.0, {}
    for value, head, w in DETAILED_COLS:
        x = place(arabic, off, w)
        xs_of[value] = (x, w)
        header.append(text(head, x, 24, w, 7, px=12, bold=True, color=MAROON, frame=GREY))
        px = 11 if value in ("as", "bs") else 12
        data.append(text(value, x, 0, w, 6, "[%s]" % value, px=px, bold=True, frame=GREY, fill=WHITE))
        off += w
    # Group headers over their two columns, meeting the column headers' top.
    for group, a, b in (("D", "ds1", "ds2"), ("E", "es1", "es2")):
        x = min(xs_of[a][0], xs_of[b][0])
        header.append(text(group, x, 18, 40, 6, px=12, bold=True, color=MAROON, frame=GREY))
    # Totals footer: six captions with a value beside each; the first line also
    # holds the period's time totals under their columns.
    summary = []
    captions = [("الاجماليات : ", "Totals : ", "TOT08"), ("الغياب / يوم : ", "Absence / day :", "TOT09"),
                ("الغير مكتملة / يوم : ", "Not complete / day : ", "TOT10"),
                ("الإجازات / يوم : ", "Vacations / day : ", "TOT11"), ("العطل / يوم : ", "Holidays / day : ", "TOT12"),
                ("الأذونات / يوم : ", "Apologies / day : ", "TOT13")]
    for i, (ar, en, var) in enumerate(captions):
        y = 2 + 9 * i
        if arabic:
            summary.append(text("TotCap%d" % (i + 1), 160, y, 117, 9, ar, px=16, bold=True, color=NAVY, frame=GREY,
                                align="right"))
            vx = 140
        else:
            summary.append(text("TotCap%d" % (i + 1), 0, y, 117, 9, en + "  ", px=16, bold=True, color=NAVY,
                                frame=GREY, align="right"))
            vx = 117
        summary.append(text(var, vx, y, 20, 9, "[%s]" % var, px=13, bold=True, color=MAROON if i == 0 else BLACK,
                            frame=GREY))
    for var, col in (("TOT07", "gs"), ("TOT06", "hs"), ("TOT05", "is"), ("TOT04", "js"), ("TOT03", "ks"),
                     ("TOT02", "ls"), ("TOT01", "ms")):
        x, w = xs_of[col]
        summary.append(text(var, x, 2, w, 9, "[%s]" % var, px=13, bold=True, color=MAROON, frame=GREY))
    return template("detailed_" + ("ar" if arabic else "en"), arabic, [
        title, {"kind": "PageHeader", "height": 31, "objects": header},
        {"kind": "MasterData", "height": 6, "objects": data},
        {"kind": "Summary", "height": 56, "objects": summary}, footer()])


def main():
    for make in (monthly, salary, detailed):
        for arabic in (True, False):
            t = make(arabic)
            with open(os.path.join(OUT, t["name"] + ".json"), "w", encoding="utf-8") as f:
                json.dump(t, f, ensure_ascii=False, indent=1)
                f.write("\n")


if __name__ == "__main__":
    main()
