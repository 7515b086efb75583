#pragma once
// Reading replies of the service, and the messages every window shares.
//
//   QList<Rec> rows;
//   if (!Reply::readList(text, Reply::P(4), &rows)) return;     // P00..P03 required
//   for (const Rec& r : rows) ... r["P00"] ... r.p(3) ...
//
//   Rec r;
//   if (!Reply::readObject(text, {"P00", "P07"}, &r)) return;
//
// When the text is not JSON of the expected shape, or an object lacks a required member,
// readList/readObject show "حدث خطأ ما" / "Something went wrong" with the reason and return
// false; the caller then leaves every list and box as it was.
// A member's value is taken as text: a string without its quotes, a number as written,
// true/false as such, null as empty.
#include "client/net/ReplyParse.h"

namespace Reply {
// Rec, P(), parseList(), parseObject(), isRejection(), isPlausibleId(): client/net/ReplyParse.h.
// With the "Something went wrong" message on failure.
bool readList(const QString& text, const QStringList& required, QList<Rec>* rows);
bool readObject(const QString& text, const QStringList& required, Rec* rec);

void somethingWrong(const QString& reason);
} // namespace Reply

namespace CommonText {
QString saved();      // تم حفظ البيانات / Data is saved
QString modified();   // تم تعديل البيانات / It was modified data
QString deleted();    // تم حذف البيانات / It has been deleted data
QString session();    // يرجى التحقق من اسم المستخدم / كلمة المرور / Please check your Username / Password
QString somethingWrong(const QString& reason);
// The message of a refusal word (client/net/ReplyWords.h): "error_rights" ..., else
// رفضت الخدمة البيانات (word) / The service rejected the data (word)
QString rejected(const QString& word);
} // namespace CommonText
