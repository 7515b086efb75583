/*
 * Reads and writes report templates as JSON. Small name tables map the JSON spellings of band
 * kinds, object kinds and alignments to enum values in both directions, and names are matched
 * without case on reading. Reader turns each JSON object into a ReportObject, keeps the defaults
 * for absent keys and records only the first error. fromJson drops the whole template when any
 * error was recorded. toJson writes only the keys that matter for each object kind, and the band
 * and object lookups return the first match.
 */
#include "reportengine/Template.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace rpt {

namespace {

// One row of a name table: the JSON spelling and the enum value as an int.
struct Names {
    const char *text;
    int value;
};

const Names kBandNames[] = {
    {"ReportTitle", int(BandKind::ReportTitle)}, {"PageHeader", int(BandKind::PageHeader)},
    {"MasterData", int(BandKind::MasterData)},   {"Summary", int(BandKind::Summary)},
    {"PageFooter", int(BandKind::PageFooter)},
};
const Names kKindNames[] = {
    {"text", int(ObjectKind::Text)}, {"rect", int(ObjectKind::Rect)},
    {"roundrect", int(ObjectKind::RoundRect)}, {"line", int(ObjectKind::Line)},
};
const Names kHNames[] = {{"left", int(HAlign::Left)}, {"center", int(HAlign::Center)},
                         {"right", int(HAlign::Right)}};
const Names kVNames[] = {{"top", int(VAlign::Top)}, {"center", int(VAlign::Center)},
                         {"bottom", int(VAlign::Bottom)}};

// Case-insensitive search: "CENTER" in kHNames gives HAlign::Center. When nothing matches, *out is
// left unchanged and the caller records the error.
template <size_t N>
bool lookup(const Names (&table)[N], const QString &text, int *out)
{
    for (const Names &n : table) {
        if (text.compare(QLatin1String(n.text), Qt::CaseInsensitive) == 0) {
            *out = n.value;
            return true;
        }
    }
    return false;
}

// Gives the first spelling for the value, or an empty QString for a value the table lacks.
template <size_t N>
QString nameOf(const Names (&table)[N], int value)
{
    for (const Names &n : table)
        if (n.value == value)
            return QLatin1String(n.text);
    return QString();
}

// Written as #rrggbb, so alpha is not kept; an invalid colour becomes an empty string.
QString colorText(const QColor &c) { return c.isValid() ? c.name(QColor::HexRgb) : QString(); }

// Parsing goes on after an error so that the remaining fields are still read; `error` keeps the
// first message.
class Reader {
public:
    QString error;

    // An absent or null key gives the fallback. Any other value that QColor cannot parse,
    // including a non-string, records an error and yields the invalid colour.
    QColor color(const QJsonValue &v, const QColor &fallback)
    {
        if (v.isUndefined() || v.isNull())
            return fallback;
        const QColor c(v.toString());
        if (!c.isValid())
            fail(QStringLiteral("bad colour \"%1\"").arg(v.toString()));
        return c;
    }

    // Starts from FontSpec's defaults, so each absent key keeps Arial, 13 px or black; bold and
    // italic are false unless given.
    FontSpec font(const QJsonObject &o)
    {
        FontSpec f;
        f.family = o.value(QLatin1String("family")).toString(f.family);
        f.pixelSize = o.value(QLatin1String("px")).toInt(f.pixelSize);
        f.bold = o.value(QLatin1String("bold")).toBool(false);
        f.italic = o.value(QLatin1String("italic")).toBool(false);
        f.color = color(o.value(QLatin1String("color")), f.color);
        return f;
    }

    // Side letters may come in any case and order ("tb" frames the top and bottom only); other
    // characters are ignored.
    Frame frame(const QJsonObject &o)
    {
        Frame fr;
        const QString sides = o.value(QLatin1String("sides")).toString().toUpper();
        fr.left = sides.contains(QLatin1Char('L'));
        fr.top = sides.contains(QLatin1Char('T'));
        fr.right = sides.contains(QLatin1Char('R'));
        fr.bottom = sides.contains(QLatin1Char('B'));
        fr.color = color(o.value(QLatin1String("color")), fr.color);
        fr.width = o.value(QLatin1String("width")).toDouble(fr.width);
        return fr;
    }

    // `rtl` is the template-wide direction, used unless the object gives its own. Kind defaults to
    // text, align to left, valign to top and wrap to true; missing geometry keys become 0.
    ReportObject object(const QJsonObject &o, bool rtl)
    {
        ReportObject r;
        r.name = o.value(QLatin1String("name")).toString();
        int v = 0;
        // On an unknown kind, v stays 0, so the object becomes Text while the error is recorded.
        if (!lookup(kKindNames, o.value(QLatin1String("kind")).toString(QStringLiteral("text")), &v))
            fail(QStringLiteral("object %1: unknown kind").arg(r.name));
        r.kind = ObjectKind(v);
        r.rect = QRectF(o.value(QLatin1String("x")).toDouble(), o.value(QLatin1String("y")).toDouble(),
                        o.value(QLatin1String("w")).toDouble(), o.value(QLatin1String("h")).toDouble());
        r.text = o.value(QLatin1String("text")).toString();
        // A "font" object replaces the whole font; without one the ReportObject default stays.
        if (o.contains(QLatin1String("font")))
            r.font = font(o.value(QLatin1String("font")).toObject());
        r.fill = color(o.value(QLatin1String("fill")), QColor());
        if (lookup(kHNames, o.value(QLatin1String("align")).toString(QStringLiteral("left")), &v))
            r.hAlign = HAlign(v);
        else
            fail(QStringLiteral("object %1: bad align").arg(r.name));
        if (lookup(kVNames, o.value(QLatin1String("valign")).toString(QStringLiteral("top")), &v))
            r.vAlign = VAlign(v);
        else
            fail(QStringLiteral("object %1: bad valign").arg(r.name));
        r.rtl = o.value(QLatin1String("rtl")).toBool(rtl);
        r.wordWrap = o.value(QLatin1String("wrap")).toBool(true);
        if (o.contains(QLatin1String("frame")))
            r.frame = frame(o.value(QLatin1String("frame")).toObject());
        r.radius = o.value(QLatin1String("radius")).toDouble(r.radius);
        r.lineColor = color(o.value(QLatin1String("lineColor")), r.lineColor);
        r.lineWidth = o.value(QLatin1String("lineWidth")).toDouble(r.lineWidth);
        return r;
    }

    // Only the first error is kept, so the message names the earliest problem found.
    void fail(const QString &e)
    {
        if (error.isEmpty())
            error = e;
    }
};

// Bold and italic are written only when true; the reader defaults both to false.
QJsonObject fontJson(const FontSpec &f)
{
    QJsonObject o{{"family", f.family}, {"px", f.pixelSize}, {"color", colorText(f.color)}};
    if (f.bold)
        o.insert("bold", true);
    if (f.italic)
        o.insert("italic", true);
    return o;
}

} // namespace

QString bandKindName(BandKind kind) { return nameOf(kBandNames, int(kind)); }

Template Template::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // A parse error's own message is preferred; valid JSON that is not an object gets a message of
    // its own.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = pe.error != QJsonParseError::NoError ? pe.errorString()
                                                          : QStringLiteral("template is not an object");
        return Template();
    }
    const QJsonObject root = doc.object();
    Reader rd;
    Template t;
    t.name = root.value(QLatin1String("name")).toString();
    t.rtl = root.value(QLatin1String("rtl")).toBool(false);
    const QJsonObject page = root.value(QLatin1String("page")).toObject();
    t.page.width = page.value(QLatin1String("width")).toDouble(t.page.width);
    t.page.height = page.value(QLatin1String("height")).toDouble(t.page.height);
    const QJsonArray m = page.value(QLatin1String("margins")).toArray();
    // Margins are taken only as an array of exactly four numbers, in the order left, top, right,
    // bottom; otherwise the 10 mm defaults stay.
    if (m.size() == 4) {
        t.page.left = m[0].toDouble();
        t.page.top = m[1].toDouble();
        t.page.right = m[2].toDouble();
        t.page.bottom = m[3].toDouble();
    }
    for (const QJsonValue &bv : root.value(QLatin1String("bands")).toArray()) {
        const QJsonObject bo = bv.toObject();
        Band b;
        int v = 0;
        // A band of unknown kind is recorded and skipped, which later discards the whole template.
        if (!lookup(kBandNames, bo.value(QLatin1String("kind")).toString(), &v)) {
            rd.fail(QStringLiteral("unknown band kind \"%1\"").arg(bo.value(QLatin1String("kind")).toString()));
            continue;
        }
        b.kind = BandKind(v);
        // A band without a height gets 0 mm.
        b.height = bo.value(QLatin1String("height")).toDouble();
        for (const QJsonValue &ov : bo.value(QLatin1String("objects")).toArray())
            b.objects.append(rd.object(ov.toObject(), t.rtl));
        t.bands.append(b);
    }
    // Any recorded error discards everything read and returns a default Template, which isEmpty()
    // reports as empty.
    if (!rd.error.isEmpty()) {
        if (error)
            *error = rd.error;
        return Template();
    }
    return t;
}

Template Template::load(const QString &path, QString *error)
{
    QFile f(path);
    // The message names the path rather than QFile's reason.
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        return Template();
    }
    return fromJson(f.readAll(), error);
}

QByteArray Template::toJson() const
{
    QJsonArray bandsJson;
    for (const Band &b : bands) {
        QJsonArray objs;
        for (const ReportObject &r : b.objects) {
            QJsonObject o{{"name", r.name},
                          {"kind", nameOf(kKindNames, int(r.kind))},
                          {"x", r.rect.x()},
                          {"y", r.rect.y()},
                          {"w", r.rect.width()},
                          {"h", r.rect.height()}};
            // Text objects get text, font and alignment; the other kinds get line colour and
            // width, and rounded rectangles also a radius.
            if (r.kind == ObjectKind::Text) {
                o.insert("text", r.text);
                o.insert("font", fontJson(r.font));
                o.insert("align", nameOf(kHNames, int(r.hAlign)));
                o.insert("valign", nameOf(kVNames, int(r.vAlign)));
                // rtl is written only when it differs from the template's, since the reader falls
                // back to the template value.
                if (r.rtl != rtl)
                    o.insert("rtl", r.rtl);
                if (!r.wordWrap)
                    o.insert("wrap", false);
            } else {
                o.insert("lineColor", colorText(r.lineColor));
                o.insert("lineWidth", r.lineWidth);
                if (r.kind == ObjectKind::RoundRect)
                    o.insert("radius", r.radius);
            }
            // Fill is written only when valid; an absent fill reads back as invalid, meaning no
            // fill.
            if (r.fill.isValid())
                o.insert("fill", colorText(r.fill));
            // Sides are written in the order L, T, R, B; the reader accepts any order.
            if (r.frame.any()) {
                QString sides;
                if (r.frame.left) sides += 'L';
                if (r.frame.top) sides += 'T';
                if (r.frame.right) sides += 'R';
                if (r.frame.bottom) sides += 'B';
                o.insert("frame", QJsonObject{{"sides", sides}, {"color", colorText(r.frame.color)},
                                              {"width", r.frame.width}});
            }
            objs.append(o);
        }
        bandsJson.append(QJsonObject{{"kind", bandKindName(b.kind)}, {"height", b.height}, {"objects", objs}});
    }
    QJsonObject root{{"name", name},
                     {"rtl", rtl},
                     {"page", QJsonObject{{"width", page.width},
                                          {"height", page.height},
                                          {"margins", QJsonArray{page.left, page.top, page.right, page.bottom}}}},
                     {"bands", bandsJson}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Returns the first band of the kind, so any later band of the same kind is never found. The
// pointer points into `bands` and is valid only until `bands` changes.
Band *Template::band(BandKind kind)
{
    for (Band &b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

// The const overload reuses the non-const search, which changes nothing.
const Band *Template::band(BandKind kind) const { return const_cast<Template *>(this)->band(kind); }

// Searches the bands in order and returns the first object whose name matches without case.
ReportObject *Template::object(const QString &objectName)
{
    for (Band &b : bands)
        for (ReportObject &o : b.objects)
            if (o.name.compare(objectName, Qt::CaseInsensitive) == 0)
                return &o;
    return nullptr;
}

const ReportObject *Template::object(const QString &objectName) const
{
    return const_cast<Template *>(this)->object(objectName);
}

} // namespace rpt
