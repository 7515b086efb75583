/*
 * Maps each refusal word to a fixed pair of messages and lets NetText::pick choose the text for
 * the current language. message compares the whole word exactly and case-sensitively. For a word
 * that is not in the table, it builds a generic sentence with the word inserted. known lists the
 * table's words in table order.
 */
#include "client/net/ReplyWords.h"

#include "client/net/Texts.h"

#include <QStringList>

namespace ReplyWords {

namespace {
// One table row: the word as the service sends it, and its message in both languages as UTF-8
// literals decoded with fromUtf8.
struct Word {
    const char* word;
    const char* arabic;
    const char* english;
};
const Word kWords[] = {
    {"error_rights", "ليست لديك صلاحية لهذه العملية", "You do not have the rights for this operation"},
    {"error_duplicate", "البيانات مسجلة مسبقاً ولا يمكن تكرارها", "These data are already registered and cannot be repeated"},
    {"error_in_use", "لا يمكن حذف السجل لارتباطه ببيانات أخرى", "The record cannot be deleted because other data use it"},
    {"error_not_found", "السجل غير موجود، ربما تم حذفه", "The record was not found; it may have been deleted"},
    {"error_date", "التاريخ غير صحيح", "The date is not valid"},
    {"error_employee", "الموظف غير موجود", "The employee is not known"},
    {"error_mail", "تعذر إرسال الرسالة", "The message could not be sent"},
    {"error_data", "بعض البيانات المرسلة ناقصة أو غير صحيحة", "Some of the data sent are missing or not valid"},
    {"error_action", "العملية المطلوبة غير معروفة لدى الخدمة", "The service does not know the requested operation"},
    {"error_exists", "القيمة مسجلة مسبقاً", "This value is already registered"},
    {"error_server", "تعذر على الخدمة حفظ البيانات ولم يتغير شيء، يرجى المحاولة مرة أخرى",
     "The service could not store the data and nothing was changed; please try again"},
    {"error_endpoint", "هذه العملية غير متاحة لدى الخدمة", "The service does not offer this operation"},
};
} // namespace

QString message(const QString& word)
{
    for (const Word& w : kWords)
        if (word == QLatin1String(w.word))
            return NetText::pick(QString::fromUtf8(w.arabic), QString::fromUtf8(w.english));
    // A word not in the table still reaches the user: "error_quota" gives "The service rejected
    // the data (error_quota)" in English.
    return NetText::pick(QStringLiteral("رفضت الخدمة البيانات (%1)"),
                         QStringLiteral("The service rejected the data (%1)"))
        .arg(word);
}

QStringList known()
{
    QStringList out;
    for (const Word& w : kWords)
        out << QLatin1String(w.word);
    return out;
}

} // namespace ReplyWords
