#pragma once
// Colour texts of the company settings. The service keeps each report
// colour as "#" and six upper-case hexadecimal digits (red, green, blue);
// reading also accepts the digits without the "#". The table below names
// the nine colour selectors of the settings window with their wire field,
// caption (the report windows look colours up by it) and the colour taken
// when the stored value is empty.

#include <QColor>
#include <QString>
#include <optional>

namespace SettingColours {

struct Slot {
    const char *field;      // "P01" .. "P09"
    const char *objectName; // "sclr1" .. "sclr9"
    QString caption;        // Arabic caption of the selector
    QColor fallback;        // colour of an empty stored value
    QColor initial;         // colour before the first reply
};

constexpr int Count = 9;
const Slot &slot(int index); // 0 .. Count-1

// QColor -> "#RRGGBB", upper case, two digits per channel.
QString toText(const QColor &colour);

// "#RRGGBB" or "RRGGBB" -> colour; nothing for an empty text or one that is
// not six hexadecimal digits.
std::optional<QColor> fromText(const QString &text);

// The colour a stored value gives to the selector `index`: the parsed
// colour, or the slot's fallback when the text is empty or unreadable.
QColor storedColour(int index, const QString &text);

} // namespace SettingColours
