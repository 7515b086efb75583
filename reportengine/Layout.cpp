/*
 * Turns a Template and a record count into a Document. Layouter compiles each object's text once
 * into literal and variable segments. run() then stacks bands down the page: the title on the
 * first page only, the header on each page, and the data band once per record. A page break comes
 * before any band that does not fit above the footer, then the summary follows, and the footer
 * sits at a fixed place at each page's bottom. Variables come from the built-ins or the caller's
 * callback, which can also change an item's colours. Equal looks share one style entry, and the
 * page total is written in after the last page.
 */
#include "reportengine/Layout.h"

#include <QHash>
#include <unordered_map>

namespace rpt {

// Copies every look field, so two items with the same look compare equal whatever their object's
// name, position or text.
ItemStyle ItemStyle::of(const ReportObject &o)
{
    ItemStyle s;
    s.kind = o.kind;
    s.font = o.font;
    s.fill = o.fill;
    s.hAlign = o.hAlign;
    s.vAlign = o.vAlign;
    s.rtl = o.rtl;
    s.wordWrap = o.wordWrap;
    s.frame = o.frame;
    s.radius = o.radius;
    s.lineColor = o.lineColor;
    s.lineWidth = o.lineWidth;
    return s;
}

bool ItemStyle::operator==(const ItemStyle &o) const
{
    return kind == o.kind && font == o.font && fill == o.fill && hAlign == o.hAlign
        && vAlign == o.vAlign && rtl == o.rtl && wordWrap == o.wordWrap && frame == o.frame
        && radius == o.radius && lineColor == o.lineColor && lineWidth == o.lineWidth;
}

// A linear scan over the page's items that compares object names without regard to case; pageIndex
// must name an existing page.
QVector<const Item *> Document::find(int pageIndex, const QString &objectName) const
{
    QVector<const Item *> out;
    for (const Item *it = begin(pageIndex); it != end(pageIndex); ++it)
        if (objectNames[it->object].compare(objectName, Qt::CaseInsensitive) == 0)
            out.append(it);
    return out;
}

QString Document::pageText(int pageIndex) const
{
    QStringList lines;
    for (const Item *it = begin(pageIndex); it != end(pageIndex); ++it)
        if (styles[it->style].kind == ObjectKind::Text)
            lines.append(it->text);
    return lines.join(QLatin1Char('\n'));
}

namespace {

// run() replaces each occurrence of this mark in the items listed in m_deferred once the page
// count is known.
const QChar kTotalMark(0xE000); // stands for the page count until it is known

enum class Builtin { None, Page, TotalPages, Date, Time };

struct Segment {
    QString text;      // literal text, or the variable name in lower case
    bool variable = false;
    Builtin builtin = Builtin::None;
};

struct Compiled {
    QVector<Segment> segments;
    bool literalOnly = true;
};

// Example: "Page [Page#] of [TotalPages#]" gives "Page ", page#, " of ", totalpages#. A "[" with
// no later "]" stays literal. Names are trimmed and lower-cased, so "[ DATE ]" is the date
// built-in. Text without brackets becomes at most one literal segment, which evaluate() returns as
// it is; empty text has no segments.
Compiled compile(const QString &text)
{
    Compiled c;
    int pos = 0;
    QString literal;
    while (pos < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), pos);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        if (open < 0 || close < 0) {
            literal += text.mid(pos);
            break;
        }
        literal += text.mid(pos, open - pos);
        if (!literal.isEmpty())
            c.segments.append({literal, false, Builtin::None});
        literal.clear();
        Segment s;
        s.text = text.mid(open + 1, close - open - 1).trimmed().toLower();
        s.variable = true;
        if (s.text == QLatin1String("page#"))
            s.builtin = Builtin::Page;
        else if (s.text == QLatin1String("totalpages#"))
            s.builtin = Builtin::TotalPages;
        else if (s.text == QLatin1String("date"))
            s.builtin = Builtin::Date;
        else if (s.text == QLatin1String("time"))
            s.builtin = Builtin::Time;
        c.segments.append(s);
        c.literalOnly = false;
        pos = close + 1;
    }
    if (!literal.isEmpty())
        c.segments.append({literal, false, Builtin::None});
    return c;
}

class Layouter {
public:
    // Objects are keyed by address, so the template must stay alive and unmoved while the Layouter
    // runs. Each object gets its own name slot even when names repeat. The date and time strings
    // are formatted once for the whole report.
    Layouter(const Template &tpl, const ValueCallback &value, const LayoutOptions &options)
        : m_tpl(tpl), m_value(value)
    {
        m_date = options.now.toString(options.dateFormat);
        m_time = options.now.toString(options.timeFormat);
        m_doc.page = tpl.page;
        m_doc.rtl = tpl.rtl;
        m_doc.created = options.now;
        for (const Band &b : tpl.bands) {
            for (const ReportObject &o : b.objects) {
                ObjectState st;
                st.compiled = compile(o.text);
                st.nameIndex = m_doc.objectNames.size();
                m_doc.objectNames.append(o.name);
                m_state.emplace(&o, st);
            }
        }
    }

    Document run(int records)
    {
        const Band *title = m_tpl.band(BandKind::ReportTitle);
        const Band *header = m_tpl.band(BandKind::PageHeader);
        const Band *data = m_tpl.band(BandKind::MasterData);
        const Band *summary = m_tpl.band(BandKind::Summary);
        const Band *footer = m_tpl.band(BandKind::PageFooter);
        const PageSetup &pg = m_tpl.page;
        // This is the lowest point a band may reach: the bottom margin plus the footer's height,
        // measured up from the page's bottom edge.
        m_bottom = pg.height - pg.bottom - (footer ? footer->height : 0);

        startPage(title, header);
        if (data) {
            // The break comes before the band is placed, so each data band sits whole on one page.
            for (int r = 0; r < records; ++r) {
                if (!fits(data->height)) {
                    finishPage(footer);
                    startPage(nullptr, header);
                }
                emitBand(*data, r);
            }
        }
        if (summary) {
            if (!fits(summary->height)) {
                finishPage(footer);
                startPage(nullptr, header);
            }
            emitBand(*summary, -1);
        }
        finishPage(footer);

        // evaluate() recorded the items holding [TotalPages#] by index, so they are patched here
        // once the last page exists.
        const QString total = QString::number(m_doc.pages.size());
        for (size_t i : m_deferred)
            m_doc.items[i].text.replace(kTotalMark, total);
        return std::move(m_doc);
    }

private:
    struct ObjectState {
        Compiled compiled;
        int nameIndex = 0;
        int styleIndex = -1; // style of the last printed item
        ItemStyle style;     // and the look it was made from
    };

    // The 1e-6 allowance stops rounding from pushing off a band that ends exactly on the limit.
    // Example: limit 280, m_y 275 and height 6 give 281, which means a new page unless m_y is
    // still at the page's first band position.
    bool fits(double height) const
    {
        // A band taller than an empty page is placed anyway rather than
        // starting page after page.
        return m_y + height <= m_bottom + 1e-6 || m_y <= m_pageTop + 1e-6;
    }

    // The page is appended before any band is emitted, so a [Page#] in the title or header already
    // sees its own number. m_pageTop marks where the first data or summary band goes.
    void startPage(const Band *title, const Band *header)
    {
        Page p;
        p.first = int(m_doc.items.size());
        m_doc.pages.append(p);
        m_y = m_tpl.page.top;
        if (title)
            emitBand(*title, -1);
        if (header)
            emitBand(*header, -1);
        m_pageTop = m_y;
    }

    void finishPage(const Band *footer)
    {
        if (footer) {
            // The footer goes to a fixed place at the bottom, whatever height the page's content
            // reached.
            m_y = m_tpl.page.height - m_tpl.page.bottom - footer->height;
            emitBand(*footer, -1);
        }
        Page &p = m_doc.pages.last();
        p.count = int(m_doc.items.size()) - p.first;
    }

    void emitBand(const Band &band, int record)
    {
        const double x0 = m_tpl.page.left;
        for (const ReportObject &o : band.objects) {
            ObjectState &st = m_state.at(&o);
            Item item;
            // Object rectangles are relative to their band; this shifts them by the left margin
            // and the band's current top.
            item.rect = o.rect.translated(x0, m_y);
            item.object = st.nameIndex;
            // Each item starts from the template's colours, the value callback may replace them
            // while the text is evaluated, and the style is chosen from the result.
            QColor color = o.font.color, fill = o.fill;
            if (o.kind == ObjectKind::Text)
                item.text = evaluate(st.compiled, record, color, fill);
            item.style = styleIndex(st, o, color, fill);
            m_doc.items.push_back(std::move(item));
        }
        m_y += band.height;
    }

    QString evaluate(const Compiled &c, int record, QColor &color, QColor &fill)
    {
        if (c.literalOnly)
            return c.segments.isEmpty() ? QString() : c.segments.first().text;
        QString out;
        for (const Segment &s : c.segments) {
            if (!s.variable) {
                out += s.text;
                continue;
            }
            switch (s.builtin) {
            case Builtin::Page:
                // startPage() has already appended the current page, so the count is that page's
                // 1-based number.
                out += QString::number(m_doc.pages.size());
                break;
            case Builtin::TotalPages:
                out += kTotalMark;
                // The item being evaluated is pushed right after this, so the current size is the
                // index it will get.
                m_deferred.push_back(m_doc.items.size());
                break;
            case Builtin::Date:
                out += m_date;
                break;
            case Builtin::Time:
                out += m_time;
                break;
            case Builtin::None: {
                CellValue v;
                // A variable the callback does not supply adds nothing and leaves the colours
                // alone; with several variables, a later colour overrides an earlier one.
                if (m_value && m_value(s.text, record, v)) {
                    if (v.color.isValid())
                        color = v.color;
                    if (v.fill.isValid())
                        fill = v.fill;
                    if (c.segments.size() == 1)
                        return v.text; // keeps the caller's string shared
                    out += v.text;
                }
                break;
            }
            }
        }
        return out;
    }

    int styleIndex(ObjectState &st, const ReportObject &o, const QColor &color, const QColor &fill)
    {
        // Only the font colour and the fill change while a report is laid
        // out; compare those first to reuse the object's last style.
        if (st.styleIndex >= 0 && st.style.font.color == color && st.style.fill == fill)
            return st.styleIndex;
        st.style = ItemStyle::of(o);
        st.style.font.color = color;
        st.style.fill = fill;
        // On a miss, the object's full look is rebuilt with the new colours and matched against
        // all styles, so alternating row colours reuse two entries instead of adding one per row.
        for (int i = 0; i < m_doc.styles.size(); ++i) {
            if (m_doc.styles[i] == st.style) {
                st.styleIndex = i;
                return i;
            }
        }
        m_doc.styles.append(st.style);
        st.styleIndex = m_doc.styles.size() - 1;
        return st.styleIndex;
    }

    const Template &m_tpl;
    const ValueCallback &m_value;
    Document m_doc;
    std::unordered_map<const ReportObject *, ObjectState> m_state;
    std::vector<size_t> m_deferred;
    QString m_date, m_time;
    double m_y = 0, m_bottom = 0, m_pageTop = 0;
};

} // namespace

Document layoutReport(const Template &tpl, int recordCount, const ValueCallback &value,
                      const LayoutOptions &options)
{
    Layouter l(tpl, value, options);
    // A negative count lays out no data bands; the report still gets one page with whichever of
    // its title, header, summary and footer exist.
    return l.run(qMax(0, recordCount));
}

} // namespace rpt
