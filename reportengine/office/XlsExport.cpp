// Excel 97-2003 workbook (BIFF8 in a compound file), written here because no
// library at hand writes it. Only what a laid-out report needs: fonts, a
// colour palette, cell formats (alignment, borders, fills), shared strings,
// merged cells, column widths, row heights, page breaks, A4 print setup and
// the sheet's right-to-left flag.
#include "reportengine/office/OfficeExport.h"
#include "reportengine/office/PageGrid.h"
#include "reportengine/office/TargetFile.h"

#include <QHash>
#include <QSaveFile>
#include <array>
#include <cstring>

namespace rpt {

namespace {

// Millimetres are turned into inches for margins, twips and pixels. The row and column limits are
// those of an Excel 97-2003 sheet and are checked before anything is written.
constexpr double kMmPerInch = 25.4;
constexpr int kMaxRows = 65536;
constexpr int kMaxCols = 256;

// Little-endian record buffer.
class Bytes {
public:
    QByteArray data;
    void u8(int v) { data.append(char(v & 0xFF)); }
    // Values are appended lowest byte first, and u8 keeps only the low 8 bits, so u16(0x1234)
    // appends 0x34 then 0x12.
    void u16(int v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(quint32 v)
    {
        u16(int(v & 0xFFFF));
        u16(int(v >> 16));
    }
    void f64(double v)
    {
        // Copies the bit pattern of the double and writes it as two little-endian 32-bit halves,
        // low half first.
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        u32(quint32(bits & 0xFFFFFFFFu));
        u32(quint32(bits >> 32));
    }
    // Writes UTF-16 code units with no length and no terminator; callers add those themselves.
    void utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    int size() const { return int(data.size()); }
};

class Stream {
public:
    Bytes b;
    // Each record is its id, then the body length in 16 bits, then the body. The SST split and the
    // 4,000-character cut keep bodies within that length.
    void record(int id, const QByteArray &body)
    {
        b.u16(id);
        b.u16(int(body.size()));
        b.data.append(body);
    }
    // Offset of the next record, used to find where the sheet starts and where its offset must be
    // patched in.
    int pos() const { return b.size(); }
};

// The colours a workbook uses, in the custom palette (indices 8..63).
class Palette {
public:
    // Alpha is dropped, so colours differing only in transparency share one entry. The first 56
    // distinct colours get 8, 9, … 63 in order of first request. Once the palette is full, a
    // colour maps to the nearest stored one by squared RGB distance: (250,0,0) goes to a stored
    // (255,0,0) at 25 rather than (0,0,0) at 62,500.
    int index(const QColor &c)
    {
        const QRgb rgb = c.rgb() & 0xFFFFFF;
        auto it = m_index.constFind(rgb);
        if (it != m_index.constEnd())
            return it.value();
        if (m_colours.size() < 56) {
            m_colours.append(rgb);
            m_index.insert(rgb, 8 + m_colours.size() - 1);
            return 8 + m_colours.size() - 1;
        }
        // Full: the nearest colour already there.
        int best = 8;
        // -1 marks "no candidate yet", so the first stored colour always wins the first
        // comparison.
        long bestD = -1;
        for (int i = 0; i < m_colours.size(); ++i) {
            const long dr = qRed(m_colours[i]) - qRed(rgb), dg = qGreen(m_colours[i]) - qGreen(rgb),
                       db = qBlue(m_colours[i]) - qBlue(rgb);
            const long d = dr * dr + dg * dg + db * db;
            if (bestD < 0 || d < bestD) {
                bestD = d;
                best = 8 + i;
            }
        }
        return best;
    }
    // The count comes first, then exactly 56 entries of red, green, blue and a zero byte; slots
    // never requested are written white.
    QByteArray record() const
    {
        Bytes b;
        b.u16(56);
        for (int i = 0; i < 56; ++i) {
            const QRgb c = i < m_colours.size() ? m_colours[i] : 0xFFFFFF;
            b.u8(qRed(c));
            b.u8(qGreen(c));
            b.u8(qBlue(c));
            b.u8(0);
        }
        return b.data;
    }

private:
    QVector<QRgb> m_colours;
    QHash<QRgb, int> m_index;
};

// The height is in twentieths of a point, so 10 pt becomes 200. The name is cut to 255 characters
// because its length is a single byte.
QByteArray fontRecord(double points, bool bold, bool italic, int colour, const QString &family)
{
    Bytes b;
    b.u16(qRound(points * 20));
    b.u16((italic ? 0x0002 : 0) | (bold ? 0x0001 : 0)); // bold repeated in the flags for old readers
    b.u16(colour);
    b.u16(bold ? 700 : 400);
    b.u16(0); // no super/subscript
    b.u8(0);  // no underline
    b.u8(0);  // family
    b.u8(0);  // character set
    b.u8(0);
    const QString name = family.left(255);
    b.u8(int(name.size()));
    b.u8(1); // UTF-16
    b.utf16(name);
    return b.data;
}

// Pixel widths map to thin up to 1 px, medium up to 2 px and thick above that. The 0.01 slack
// keeps a width computed as 1.0000001 in the thin band.
int borderStyle(double widthPx) { return widthPx <= 1.01 ? 1 : widthPx <= 2.01 ? 2 : 5; } // thin, medium, thick

// A cell format: font index, alignment, borders and fill.
QByteArray xfRecord(bool style, int font, int hAlign, int vAlign, bool wrap, int readingOrder, const Frame &f,
                    int borderColour, int fillColour)
{
    Bytes b;
    b.u16(font);
    b.u16(0); // General number format
    b.u16(style ? 0xFFF5 : 0x0001); // style XF (parent 0xFFF) / locked cell XF with parent 0
    // Horizontal alignment takes bits 0–2, wrap bit 3 and vertical alignment the bits from 4. A
    // centred, middle, wrapped cell gives 2 | 8 | 1<<4 = 0x1A.
    b.u8(hAlign | (wrap ? 0x08 : 0) | (vAlign << 4));
    b.u8(0); // no rotation
    // Reading order goes in the top two bits: xfFor passes 1 for left-to-right styles, 2 for
    // right-to-left ones and 0 for cells without text.
    b.u8(readingOrder << 6);
    b.u8(style ? 0 : 0xF8); // cell XF: its own font, alignment, border, pattern, protection
    const int bs = borderStyle(f.width);
    // All drawn sides share one line style, 4 bits per side from left to bottom. Left and right
    // colours follow in 7-bit fields at bits 16 and 23, and top and bottom colours go in the next
    // word. A side that is off gets style 0 and colour 0.
    const quint32 lines = quint32(f.left ? bs : 0) | quint32(f.right ? bs : 0) << 4 | quint32(f.top ? bs : 0) << 8
        | quint32(f.bottom ? bs : 0) << 12 | quint32(f.left ? borderColour : 0) << 16
        | quint32(f.right ? borderColour : 0) << 23;
    b.u32(lines);
    const quint32 more = quint32(f.top ? borderColour : 0) | quint32(f.bottom ? borderColour : 0) << 7
        | quint32(fillColour >= 0 ? 1 : 0) << 26;
    b.u32(more);
    // Holds two 7-bit colour indices for the pattern. With a fill, the fill colour comes first;
    // without one, 64 and 65 are written.
    b.u16(fillColour >= 0 ? (fillColour | 64 << 7) : (64 | 65 << 7));
    return b.data;
}

// The layout is a one-byte character count, a flag byte of 1 for UTF-16, then the characters. The
// only caller passes the sheet name, at most 31 characters.
QByteArray shortString(const QString &s)
{
    Bytes b;
    b.u8(int(s.size()));
    b.u8(1);
    b.utf16(s);
    return b.data;
}

// The compound file holding one stream named "Workbook" of at least 4,096
// bytes (so it lives in regular sectors, not the mini stream).
QByteArray compoundFile(QByteArray workbook)
{
    // The stream is padded to whole 512-byte sectors, at least eight of them. The file is laid out
    // as header, workbook sectors 0..n-1, FAT sectors, DIFAT sectors, then one directory sector
    // holding four 128-byte entries.
    const quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFat = 0xFFFFFFFD, kDif = 0xFFFFFFFC;
    // The unpadded size is kept for the directory entry, which reports it raised to 4,096 when
    // shorter.
    const quint32 streamSize = quint32(workbook.size());
    if (workbook.size() < 4096)
        workbook.append(QByteArray(4096 - workbook.size(), '\0'));
    if (workbook.size() % 512)
        workbook.append(QByteArray(512 - workbook.size() % 512, '\0'));
    const quint32 n = quint32(workbook.size() / 512);
    // FAT sectors (128 entries each), DIFAT sectors beyond the header's 109.
    quint32 fat = 1, dif = 0;
    // The FAT must also describe its own sectors, the DIFAT and the directory, so its size grows
    // until it covers n + fat + dif + 1 entries. With n = 20,000 the first pass gives 157 FAT
    // sectors, which need one DIFAT sector. That makes ceil(20,159 / 128) = 158, and the next pass
    // settles at 158 FAT and 1 DIFAT.
    for (;;) {
        dif = fat > 109 ? (fat - 109 + 126) / 127 : 0;
        const quint32 need = (n + fat + dif + 1 + 127) / 128;
        if (need <= fat)
            break;
        fat = need;
    }
    // FAT sectors follow the workbook, then the DIFAT, and the directory is the last sector.
    const quint32 fatStart = n, difStart = n + fat, dirSector = n + fat + dif;

    Bytes h;
    h.data.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.data.append(QByteArray(16, '\0'));
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    h.u16(9); // 512-byte sectors
    h.u16(6); // 64-byte mini sectors
    h.data.append(QByteArray(6, '\0'));
    h.u32(0);            // directory sectors (version 3: 0)
    h.u32(fat);
    h.u32(dirSector);
    h.u32(0);            // transactions
    h.u32(4096);         // mini stream cut-off
    h.u32(kEnd);         // no mini FAT
    h.u32(0);
    h.u32(dif ? difStart : kEnd);
    h.u32(dif);
    // The header lists at most the first 109 FAT sectors; any further ones are listed in DIFAT
    // sectors.
    for (quint32 i = 0; i < 109; ++i)
        h.u32(i < fat ? fatStart + i : kFree);

    Bytes fatBytes;
    // The workbook is a single chain in which each sector points to the next and the last ends it.
    for (quint32 i = 0; i < n; ++i)
        fatBytes.u32(i + 1 < n ? i + 1 : kEnd);
    for (quint32 i = 0; i < fat; ++i)
        fatBytes.u32(kFat);
    for (quint32 i = 0; i < dif; ++i)
        fatBytes.u32(kDif);
    fatBytes.u32(kEnd); // the directory
    // Entries beyond those used, up to the end of the last FAT sector, are marked free.
    while (fatBytes.size() < int(fat) * 512)
        fatBytes.u32(kFree);

    Bytes difBytes;
    for (quint32 d = 0; d < dif; ++d) {
        // Each DIFAT sector lists 127 further FAT sectors and ends with the number of the next
        // DIFAT sector, or the end mark.
        for (quint32 j = 0; j < 127; ++j) {
            const quint32 k = 109 + d * 127 + j;
            difBytes.u32(k < fat ? fatStart + k : kFree);
        }
        difBytes.u32(d + 1 < dif ? difStart + d + 1 : kEnd);
    }

    // Writes one 128-byte entry. It holds the UTF-16 name with its terminator, padded to 64 bytes,
    // then the name's byte length including the terminator. Next come the type and colour, no
    // siblings, the child, and finally the start sector and size.
    auto entry = [](Bytes &b, const QString &name, int type, quint32 child, quint32 start, quint32 size) {
        const int at = b.size();
        b.utf16(name);
        b.u16(0);
        while (b.size() < at + 64)
            b.u8(0);
        b.u16(name.isEmpty() ? 0 : int(name.size() + 1) * 2);
        b.u8(type);
        b.u8(1); // black
        b.u32(0xFFFFFFFF);
        b.u32(0xFFFFFFFF);
        b.u32(child);
        b.data.append(QByteArray(16 + 4 + 16, '\0')); // class id, state, times
        b.u32(start);
        b.u32(size);
        b.u32(0);
    };
    Bytes dir;
    // The root's only child is the Workbook entry at index 1, and it has no mini stream. The two
    // empty entries fill the directory sector to 512 bytes.
    entry(dir, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(dir, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, streamSize < 4096 ? 4096 : streamSize);
    entry(dir, QString(), 0, 0xFFFFFFFF, 0, 0);
    entry(dir, QString(), 0, 0xFFFFFFFF, 0, 0);

    QByteArray out = h.data;
    out.append(workbook);
    out.append(fatBytes.data);
    out.append(difBytes.data);
    out.append(dir.data);
    return out;
}

} // namespace

bool exportXls(const Document &doc, const QString &path, const OfficeOptions &options,
               const Progress &progress, QString *error)
{
    // The column count is fixed for the whole sheet, so a report too wide fails before any page is
    // gridded.
    PageGridder gridder(doc);
    const int cols = gridder.columnCount();
    if (cols > kMaxCols)
        return failWith(error, QStringLiteral("the report has more columns than an Excel 97-2003 sheet holds"));

    Palette palette;
    // Fonts, cell formats and shared strings are each stored once and found again through their
    // hash, so equal looks and texts reuse one index.
    QVector<QByteArray> fonts;          // our fonts, after the four defaults
    QHash<QByteArray, int> fontIndex;
    QVector<QByteArray> xfs;            // our cell formats, after the 16 standard ones
    QVector<int> xfOfLook;
    QStringList strings;                // shared strings, in order of first use
    QHash<QString, int> stringIndex;
    // Counts every LABELSST written, duplicates included, whereas strings holds each distinct text
    // once.
    quint32 stringUses = 0;

    QVector<int> rowHeightsTwips;
    std::vector<std::array<int, 4>> merges;
    QVector<int> breaks;

    // Pixel size times 0.75 gives points at 96 dpi, so 16 px becomes 12 pt. The first font added
    // gets index 5, because the four default fonts take 0–3 and 4 is skipped.
    auto fontFor = [&](const ItemStyle &st) {
        const QByteArray rec = fontRecord(st.font.pixelSize * 0.75, st.font.bold, st.font.italic,
                                          palette.index(st.font.color), st.font.family);
        auto it = fontIndex.constFind(rec);
        if (it != fontIndex.constEnd())
            return it.value();
        fonts.append(rec);
        const int idx = 4 + fonts.size(); // index 4 does not exist in the format
        fontIndex.insert(rec, idx);
        return idx;
    };
    // Formats are built lazily, once per look, in the order looks are first used. The returned
    // index is 16 plus the position in xfs, after the 16 formats written ahead of them. A look
    // without text keeps font 0, horizontal code 0 and vertical code 2.
    auto xfFor = [&](int look) {
        while (xfOfLook.size() <= look)
            xfOfLook.append(-1);
        if (xfOfLook[look] >= 0)
            return xfOfLook[look];
        const CellLook &l = gridder.looks()[look];
        int font = 0, h = 0, v = 2, order = 0;
        bool wrap = false;
        if (l.text && l.style >= 0) {
            const ItemStyle &st = doc.styles[l.style];
            font = fontFor(st);
            h = st.hAlign == HAlign::Left ? 1 : st.hAlign == HAlign::Right ? 3 : 2;
            v = st.vAlign == VAlign::Top ? 0 : st.vAlign == VAlign::Bottom ? 2 : 1;
            wrap = st.wordWrap;
            order = st.rtl ? 2 : 1;
        }
        // An invalid or fully transparent fill gets no pattern. The border colour takes a palette
        // slot only when some side is drawn.
        const int fill = l.fill.isValid() && l.fill.alpha() > 0 ? palette.index(l.fill) : -1;
        const int border = l.frame.any() ? palette.index(l.frame.color) : 0;
        xfs.append(xfRecord(false, font, h, v, wrap, order, l.frame, border, fill));
        xfOfLook[look] = 16 + xfs.size() - 1;
        return xfOfLook[look];
    };

    int row0 = 0;
    const int pages = doc.pageCount();
    Stream cells;
    for (int p = 0; p < pages; ++p) {
        const PageGrid g = gridder.page(p);
        // Pages are stacked one below another; row0 is the sheet row of this page's first grid
        // row.
        if (row0 + g.rowHeights.size() > kMaxRows)
            return failWith(error, QStringLiteral("the report has more rows than an Excel 97-2003 sheet holds"));
        for (double h : g.rowHeights)
            rowHeightsTwips.append(qBound(1, qRound(h / kMmPerInch * 1440.0), 8192));
        for (const GridCell &c : g.cells) {
            const int xf = xfFor(c.look);
            // On a right-to-left sheet the column is mirrored, so with 10 columns a cell at column
            // 2 spanning 3 lands at 5.
            const int r = row0 + c.row, col = gridder.visualColumn(c);
            // Every cell of a span gets a record with the same format, so borders and fill cover
            // the whole merged area; only the top-left cell carries the text.
            for (int rr = r; rr < r + c.rowSpan; ++rr) {
                for (int cc = col; cc < col + c.colSpan; ++cc) {
                    Bytes b;
                    b.u16(rr);
                    b.u16(cc);
                    b.u16(xf);
                    if (rr == r && cc == col && !c.text.isEmpty()) {
                        // Strings longer than a record could hold are cut.
                        const QString text = c.text.left(4000);
                        auto it = stringIndex.constFind(text);
                        int si;
                        if (it == stringIndex.constEnd()) {
                            si = strings.size();
                            strings.append(text);
                            stringIndex.insert(text, si);
                        } else {
                            si = it.value();
                        }
                        ++stringUses;
                        b.u32(quint32(si));
                        cells.record(0x00FD, b.data); // LABELSST
                    } else {
                        cells.record(0x0201, b.data); // BLANK
                    }
                }
            }
            // A merge is stored as first row, last row, first column and last column, the order
            // the merge records write them.
            if (c.rowSpan > 1 || c.colSpan > 1)
                merges.push_back({r, r + c.rowSpan - 1, col, col + c.colSpan - 1});
        }
        row0 += g.rowHeights.size();
        // Breaks go only between pages and stop growing at 1,026.
        if (p + 1 < pages && breaks.size() < 1026)
            breaks.append(row0);
        // The callback can stop the export; returning false abandons it before any file is opened.
        if (progress && !progress(p + 1, pages))
            return failWith(error, QStringLiteral("export stopped"));
    }
    const int rowCount = row0;

    // --- Workbook globals -----------------------------------------------------------------
    Stream wb;
    // The same header opens both the globals (type 0x0005) and the sheet (type 0x0010).
    auto bof = [](int type) {
        Bytes b;
        b.u16(0x0600);
        b.u16(type);
        b.u16(0x0DBB); // build
        b.u16(0x07CC); // year
        b.u32(0x00000041);
        b.u32(0x00000006);
        return b.data;
    };
    wb.record(0x0809, bof(0x0005));
    {
        Bytes b;
        b.u16(1200); // UTF-16
        wb.record(0x0042, b.data);
    }
    {
        Bytes b; // WINDOW1
        b.u16(0);
        b.u16(0);
        b.u16(0x4000);
        b.u16(0x2000);
        b.u16(0x0038);
        b.u16(0);
        b.u16(0);
        b.u16(1);
        b.u16(600);
        wb.record(0x003D, b.data);
    }
    // Four identical default fonts fill indices 0–3, which is what the +4 offset in fontFor relies
    // on.
    for (int i = 0; i < 4; ++i)
        wb.record(0x0031, fontRecord(10, false, false, 0x7FFF, QStringLiteral("Arial")));
    for (const QByteArray &f : fonts)
        wb.record(0x0031, f);
    const Frame none;
    // Fifteen style formats plus the default cell format at 15 take indices 0–15; that is why
    // xfFor numbers its own formats from 16.
    for (int i = 0; i < 15; ++i)
        wb.record(0x00E0, xfRecord(true, 0, 0, 2, false, 0, none, 0, -1));
    wb.record(0x00E0, xfRecord(false, 0, 0, 2, false, 0, none, 0, -1)); // 15: default cell format
    for (const QByteArray &x : xfs)
        wb.record(0x00E0, x);
    {
        Bytes b; // STYLE: built-in Normal on XF 0
        b.u16(0x8000);
        b.u8(0);
        b.u8(0xFF);
        wb.record(0x0293, b.data);
    }
    wb.record(0x0092, palette.record());
    // The sheet's stream offset is known only once the globals are complete, so its position here
    // is remembered for patching.
    const int boundSheetAt = wb.pos();
    // A blank title gives "Report"; any other title is trimmed and cut to 31 characters.
    const QString name = options.title.trimmed().isEmpty() ? QStringLiteral("Report") : options.title.trimmed().left(31);
    {
        Bytes b;
        b.u32(0); // patched below with the sheet's offset
        b.u16(0);
        b.data.append(shortString(name));
        wb.record(0x0085, b.data);
    }
    {
        // SST: strings never split; a string that does not fit starts a CONTINUE record.
        Bytes head;
        head.u32(stringUses);
        head.u32(quint32(strings.size()));
        QByteArray current = head.data;
        int id = 0x00FC;
        for (const QString &s : strings) {
            Bytes str;
            str.u16(int(s.size()));
            str.u8(1);
            str.utf16(s);
            // A body is kept within 8,224 bytes. When the next string would pass that, the filled
            // body is written and the string opens a CONTINUE (0x003C) record. The 4,000-character
            // cut keeps one string, 3 + 8,000 bytes, within a single body.
            if (current.size() + str.size() > 8224) {
                wb.record(id, current);
                id = 0x003C;
                current.clear();
            }
            current.append(str.data);
        }
        wb.record(id, current);
    }
    wb.record(0x000A, QByteArray());

    // --- Sheet --------------------------------------------------------------------------------
    const int sheetAt = wb.pos();
    Stream sh;
    sh.record(0x0809, bof(0x0010));
    {
        Bytes b; // page breaks: first row of each new page
        // Each break names its row and covers columns 0 to 255. The record is left out for a
        // one-page report.
        b.u16(int(breaks.size()));
        for (int r : breaks) {
            b.u16(r);
            b.u16(0);
            b.u16(0xFF);
        }
        if (!breaks.isEmpty())
            sh.record(0x001B, b.data);
    }
    auto margin = [&](int id, double mm) {
        Bytes b;
        // Margins are written in inches, so 20 mm becomes 0.787.
        b.f64(mm / kMmPerInch);
        sh.record(id, b.data);
    };
    margin(0x0026, doc.page.left);
    margin(0x0027, doc.page.right);
    margin(0x0028, doc.page.top);
    margin(0x0029, doc.page.bottom);
    {
        Bytes b; // SETUP: A4, 100 %, landscape unless taller than wide
        b.u16(9);
        b.u16(100);
        b.u16(1);
        b.u16(1);
        b.u16(1);
        b.u16(doc.page.width > doc.page.height ? 0x0000 : 0x0002);
        b.u16(600);
        b.u16(600);
        b.f64(0.3);
        b.f64(0.3);
        b.u16(1);
        sh.record(0x00A1, b.data);
    }
    for (int c = 0; c < cols; ++c) {
        // On a right-to-left sheet, sheet column c takes the width of grid column cols-1-c,
        // matching visualColumn.
        const double mm = gridder.columnWidths()[doc.rtl ? cols - 1 - c : c];
        Bytes b; // COLINFO: width in 1/256 of a character of about 7 pixels (+5 pixels padding)
        // For example, 20 mm is about 75.6 px; minus 5 px of padding gives 70.6 / 7 × 256 ≈ 2582
        // units.
        const double px = mm / kMmPerInch * 96.0;
        b.u16(c);
        b.u16(c);
        b.u16(qBound(0, qRound(qMax(0.0, px - 5.0) / 7.0 * 256.0), 0xFFFF));
        b.u16(15);
        b.u16(0);
        b.u16(0);
        sh.record(0x007D, b.data);
    }
    {
        Bytes b; // DIMENSIONS
        b.u32(0);
        // Rows and columns are given as one past the last used, so a report with no pages gives 0
        // rows.
        b.u32(quint32(rowCount));
        b.u16(0);
        b.u16(cols);
        b.u16(0);
        sh.record(0x0200, b.data);
    }
    for (int r = 0; r < rowCount; ++r) {
        Bytes b; // ROW: height set by hand
        b.u16(r);
        b.u16(0);
        b.u16(cols);
        // rowHeightsTwips has one entry per sheet row in page order, so index r is row r.
        b.u16(rowHeightsTwips[r]);
        b.u16(0);
        b.u16(0);
        b.u32(0x000F0140);
        sh.record(0x0208, b.data);
    }
    // The cell records go after all ROW records, and the buffer is then released.
    sh.b.data.append(cells.b.data);
    cells.b.data.clear();
    {
        Bytes b; // WINDOW2: grid lines hidden, right to left when the report reads so
        b.u16(0x0004 | 0x0010 | 0x0020 | 0x0080 | 0x0200 | 0x0400 | (doc.rtl ? 0x0040 : 0));
        b.u16(0);
        b.u16(0);
        b.u16(64);
        b.u16(0);
        b.u16(0);
        b.u16(0);
        b.u32(0);
        sh.record(0x023E, b.data);
    }
    // Ranges are written in records of at most 1,026 each: 1,026 × 8 + 2 = 8,210 bytes.
    for (size_t i = 0; i < merges.size(); i += 1026) {
        Bytes b;
        const size_t n = qMin<size_t>(1026, merges.size() - i);
        b.u16(int(n));
        for (size_t j = i; j < i + n; ++j)
            for (int v : merges[j])
                b.u16(v);
        sh.record(0x00E5, b.data);
    }
    sh.record(0x000A, QByteArray());

    QByteArray stream = wb.b.data;
    // The offset is written little-endian over the placeholder, which sits 4 bytes in, right after
    // the record header.
    const quint32 off = quint32(sheetAt);
    for (int k = 0; k < 4; ++k)
        stream[boundSheetAt + 4 + k] = char((off >> (8 * k)) & 0xFF);
    stream.append(sh.b.data);

    // QSaveFile replaces path only when commit() succeeds, so an earlier failure leaves an
    // existing file unchanged.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(error, file.errorString());
    const QByteArray bytes = compoundFile(stream);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return failWith(error, file.errorString());
    return true;
}

} // namespace rpt
