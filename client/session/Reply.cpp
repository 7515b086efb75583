/*
 * Wraps the ReplyParse functions so that a failed parse shows the shared error with its reason.
 * Also builds the bilingual messages the windows share, through Language::pick.
 */
#include "client/session/Reply.h"

#include "client/app/Language.h"
#include "client/app/Messages.h"
#include "client/net/ReplyWords.h"

namespace Reply {

bool readList(const QString& text, const QStringList& required, QList<Rec>* rows)
{
    QString why;
    if (parseList(text, required, rows, &why))
        return true;
    // The reason the parser gave for the failure goes into the error message.
    somethingWrong(why);
    return false;
}

bool readObject(const QString& text, const QStringList& required, Rec* rec)
{
    QString why;
    if (parseObject(text, required, rec, &why))
        return true;
    somethingWrong(why);
    return false;
}

void somethingWrong(const QString& reason) { Messages::error(CommonText::somethingWrong(reason)); }

} // namespace Reply

namespace CommonText {
QString saved() { return Language::pick(QStringLiteral("تم حفظ البيانات"), QStringLiteral("Data is saved")); }
QString modified()
{
    return Language::pick(QStringLiteral("تم تعديل البيانات"), QStringLiteral("It was modified data"));
}
QString deleted()
{
    return Language::pick(QStringLiteral("تم حذف البيانات"), QStringLiteral("It has been deleted data"));
}
QString session()
{
    return Language::pick(QStringLiteral("يرجى التحقق من اسم المستخدم / كلمة المرور"),
                          QStringLiteral("Please check your Username / Password"));
}
QString somethingWrong(const QString& reason)
{
    // A reason is added on its own line in parentheses: "x" gives "Something went wrong\n(x)". An
    // empty reason adds nothing.
    return Language::pick(QStringLiteral("حدث خطأ ما"), QStringLiteral("Something went wrong")) +
           (reason.isEmpty() ? QString() : QStringLiteral("\n(") + reason + QLatin1Char(')'));
}
// The wording for a refusal word comes from ReplyWords.
QString rejected(const QString& word) { return ReplyWords::message(word); }
} // namespace CommonText
