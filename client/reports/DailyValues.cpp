/*
 * Supplies the printed values of the daily reports: weekday names from a one-digit weekday text,
 * status texts and a colour made from codes in the total column, and tables that map grid
 * sub-items to reply fields and captions. applyStatusRules() gives a StatusColour, and
 * colourCaption() turns it into the caption of the matching settings colour slot.
 */
#include "client/reports/DailyValues.h"

#include <QSet>
#include <QStringList>

namespace DailyValues {

namespace {
// Both arrays start on Sunday, matching weekday numbers 0 .. 6.
const char* const kDaysAr[] = {"الاحد", "الاثنين", "الثلاثاء", "الاربعاء", "الخميس", "الجمعة", "السبت"};
const char* const kDaysEn[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

int dayIndex(const QString& number)
{
    // Only a single character "0" .. "6" counts, so "06", " 3" and "7" all give -1 and an empty
    // name.
    if (number.size() == 1 && number[0] >= QLatin1Char('0') && number[0] <= QLatin1Char('6'))
        return number[0].unicode() - '0';
    return -1;
}

// The fields in grid order (sub-items 0 .. 22).
const char* const kFields[CellCount] = {"P02", "P03", "P04", "P05", "P06", "P07", "P08", "P09",
                                        "P10", "P11", "P12", "P13", "P14", "P15", "P16", "P17",
                                        "P01", "P00", "P22", "P18", "P19", "P20", "P21"};
// Captions in the same sub-item order as kFields.
const char* const kCaptions[CellCount] = {
    "الفعلي", "الاجمالي", "الاضافي", "المسموح به", "خروج مبكر", "التأخير", "دخول مبكر", "ساعات الدوام",
    "انصراف", "حضور", "انصراف", "حضور", "انصراف", "حضور", "انصراف", "حضور",
    "التاريخ", "اليوم", "الوصف", "الوظيفة", "رقم الموظف", "الاسم العربي", "الاسم الانجليزي"};
} // namespace

QString isolated(const QString& text)
{
    // An empty detail gets no isolate marks, so "()" stays bare.
    if (text.isEmpty())
        return text;
    return QChar(0x2068) + text + QChar(0x2069);
}

QString DayAr(const QString& number)
{
    const int i = dayIndex(number);
    return i < 0 ? QString() : QString::fromUtf8(kDaysAr[i]);
}

QString DayEn(const QString& number)
{
    const int i = dayIndex(number);
    return i < 0 ? QString() : QString::fromLatin1(kDaysEn[i]);
}

QString applyStatusRules(const QString& total, const QString& detail, bool arabic, StatusColour* colour)
{
    struct Rule {
        const char* code;
        const char* arabicWord;  // after "(" detail ")" when detailed
        const char* englishWord; // before "(" detail ")" when detailed
        bool detailed;
        StatusColour colour;
    };
    static const Rule rules[] = {
        {"CODE1", "غير مكتملة", "Not complete", false, StatusColour::Incomplete},
        {"CODE2", "أذن", "Apology", true, StatusColour::Permission},
        {"CODE3", "ملاحظة", "Note", true, StatusColour::Permission},
        {"CODE4", "أجازة", "Vacation", true, StatusColour::Vacation},
        {"CODE5", "عطلة اسبوعية", "Weekend", false, StatusColour::Black},
        {"CODE6", "عطلة", "Holiday", true, StatusColour::Holiday},
        {"CODE7", "غياب", "Absent", false, StatusColour::Absence},
    };
    QString text = total;
    StatusColour c = StatusColour::Black;
    // Each rule tests the text as earlier rules left it. Once a rule replaces the text, its code
    // is gone, so only a code inside the detail can match again. For example, a total with CODE1
    // and CODE7 becomes "Not complete" with colour Incomplete.
    for (const Rule& r : rules) {
        if (!text.contains(QLatin1String(r.code)))
            continue;
        const QString word = arabic ? QString::fromUtf8(r.arabicWord) : QString::fromLatin1(r.englishWord);
        // A rule that is not detailed drops the detail and prints only its word.
        if (!r.detailed)
            text = word;
        else if (arabic)
            text = QLatin1Char('(') + isolated(detail) + QLatin1Char(')') + word;
        else
            text = word + QLatin1Char('(') + isolated(detail) + QLatin1Char(')');
        c = r.colour;
    }
    // colour may be null when only the text is wanted.
    if (colour)
        *colour = c;
    return text;
}

QString colourCaption(StatusColour c)
{
    switch (c) {
    // Each caption equals a settings slot caption (P02, P08, P05, P09, P06), which is how the
    // report finds its colour. Black has no slot.
    case StatusColour::Incomplete: return QStringLiteral("حركات غير مكتملة");
    case StatusColour::Permission: return QStringLiteral("اذن");
    case StatusColour::Vacation: return QStringLiteral("مجاز");
    case StatusColour::Holiday: return QStringLiteral("عطلة رسمية");
    case StatusColour::Absence: return QStringLiteral("غياب");
    case StatusColour::Black: break;
    }
    return QString();
}

QString Day(const QString& number, bool arabic) { return arabic ? DayAr(number) : DayEn(number); }

bool isWhiteCell(const QString& name)
{
    static const QSet<QString> white = {
        QStringLiteral("as"), QStringLiteral("bs"), QStringLiteral("ds1"), QStringLiteral("ds2"), QStringLiteral("es1"),
        QStringLiteral("es2"), QStringLiteral("fs"), QStringLiteral("gs"), QStringLiteral("hs"), QStringLiteral("is"),
        QStringLiteral("js"), QStringLiteral("ks"), QStringLiteral("ls"), QStringLiteral("ms")};
    // Exact, case-sensitive match against the fourteen names.
    return white.contains(name);
}

// cell must lie in 0 .. CellCount-1; both arrays are indexed directly.
QString replyField(int cell) { return QString::fromLatin1(kFields[cell]); }
QString gridCaption(int cell) { return QString::fromUtf8(kCaptions[cell]); }

} // namespace DailyValues
