/*
 * Keeps the nine settings colour slots in one table and converts between QColor and the "#RRGGBB"
 * text stored for each slot. The table is built once on first use and handed out by index.
 * storedColour() combines the parser with the table: readable text gives its colour, and anything
 * else gives that slot's fallback.
 */
#include "client/records/TSettingColours.h"

#include <array>

namespace SettingColours {

static const std::array<Slot, Count> &slotTable()
{
    // The entries are in selector order, so index 0 is field P01 and object sclr1.
    static const std::array<Slot, Count> table = {{
        {"P01", "sclr1", QStringLiteral("الحقول الاساسية"), QColor(0xCC, 0xFF, 0xEB), QColor(0xE2, 0xEC, 0xF7)},
        {"P02", "sclr2", QStringLiteral("حركات غير مكتملة"), QColor(0x80, 0x80, 0x80), QColor(0x80, 0x80, 0x80)},
        {"P03", "sclr3", QStringLiteral("اضافي"), QColor(0x00, 0x80, 0x00), QColor(0x00, 0x80, 0x00)},
        {"P04", "sclr4", QStringLiteral("تأخير"), QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x00, 0x00)},
        {"P05", "sclr5", QStringLiteral("مجاز"), QColor(0x00, 0x00, 0xFF), QColor(0x00, 0x00, 0xFF)},
        {"P06", "sclr6", QStringLiteral("غياب"), QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0x00, 0x00)},
        {"P07", "sclr7", QStringLiteral("حركة يدوية"), QColor(0x80, 0x80, 0x00), QColor(0x80, 0x80, 0x00)},
        {"P08", "sclr8", QStringLiteral("اذن"), QColor(0x00, 0x80, 0x00), QColor(0x00, 0x80, 0x00)},
        {"P09", "sclr9", QStringLiteral("عطلة رسمية"), QColor(0x00, 0x00, 0xFF), QColor(0x00, 0x00, 0xFF)},
    }};
    return table;
}

const Slot &slot(int index)
{
    // at() throws std::out_of_range outside 0 .. Count-1. A negative index becomes a huge size_t
    // and throws too.
    return slotTable().at(static_cast<size_t>(index));
}

QString toText(const QColor &colour)
{
    // Converting to RGB first gives a colour held in another spec its red, green and blue values;
    // alpha is dropped. For example, QColor(0xCC, 0xFF, 0xEB) gives "#CCFFEB".
    const QColor c = colour.toRgb();
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::optional<QColor> fromText(const QString &text)
{
    // Surrounding spaces and one leading "#" are dropped, so " #ccffeb " reads as 204, 255, 235.
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#')))
        t.remove(0, 1);
    if (t.size() != 6)
        return std::nullopt;
    int channel[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        channel[i] = t.mid(i * 2, 2).toInt(&ok, 16);
        // toInt in base 16 would accept a sign, for example "+F" as 15, so a pair whose first
        // character is a sign is refused.
        if (!ok || t.at(i * 2) == QLatin1Char('+') || t.at(i * 2) == QLatin1Char('-'))
            return std::nullopt;
    }
    return QColor(channel[0], channel[1], channel[2]);
}

QColor storedColour(int index, const QString &text)
{
    if (auto c = fromText(text))
        return *c;
    // An empty stored text fails the six-digit test and lands here.
    return slot(index).fallback;
}

} // namespace SettingColours
