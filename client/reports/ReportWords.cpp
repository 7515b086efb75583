// Messages for the refusal words of the report endpoints.
#include "client/reports/ReportWords.h"

#include "client/app/Language.h"
#include "client/session/Reply.h"

namespace ReportWords {

// message() also returns this for "error_period", so the check made before sending and the
// service's refusal show the same text.
QString firstAfterLast()
{
    return Language::pick(QStringLiteral("تاريخ بداية الفترة بعد تاريخ نهايتها، يرجى تصحيح الفترة"),
                          QStringLiteral("The period starts after it ends; please correct the dates"));
}

QString message(const QString& word, int maxDays)
{
    // Words are compared exactly, one after another, so each listed word maps to one message.
    if (word == QLatin1String("error_period"))
        return firstAfterLast();
    // %1 takes the caller's maxDays, which defaults to kMaxScopeDays; a caller passing
    // kMaxEmployeeDays shows 366.
    if (word == QLatin1String("error_period_long"))
        return Language::pick(QStringLiteral("الفترة أطول من الحد المسموح به (%1 يوما)، يرجى اختيار فترة أقصر"),
                              QStringLiteral("The period is longer than the limit of %1 days; please choose a shorter period"))
            .arg(maxDays);
    if (word == QLatin1String("error_date"))
        return Language::pick(QStringLiteral("تاريخ الفترة غير صحيح"),
                              QStringLiteral("A date of the period is not a valid date"));
    if (word == QLatin1String("error_scope"))
        return Language::pick(QStringLiteral("الفرع او القسم او مجموعة العمل المختارة غير موجودة، يرجى الاختيار مرة اخرى"),
                              QStringLiteral("The chosen branch, section or work group does not exist; please choose again"));
    if (word == QLatin1String("error_employee"))
        return Language::pick(QStringLiteral("الموظف المختار غير موجود"),
                              QStringLiteral("The chosen employee does not exist"));
    // Any word not listed above goes to the common refusal text, which is given the word itself.
    return CommonText::rejected(word);
}

} // namespace ReportWords
