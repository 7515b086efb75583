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
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class Rec {
public:
    Rec() = default;
    explicit Rec(QJsonObject o) : obj(std::move(o)) {}
    QString operator[](const QString& name) const;
    QString value(const QString& name) const { return (*this)[name]; }
    // "P" + two-digit n.
    QString p(int n) const;
    bool has(const QString& name) const { return obj.contains(name); }

    QJsonObject obj;
};

namespace Reply {
// {"P00", "P01", ... } `count` names starting at `from` (prefix "Q" for the schedule fields).
QStringList P(int count, int from = 0, QChar prefix = QLatin1Char('P'));
QString pName(int n, QChar prefix = QLatin1Char('P'));

// Without any message: false and the reason in `why`.
bool parseList(const QString& text, const QStringList& required, QList<Rec>* rows, QString* why);
bool parseObject(const QString& text, const QStringList& required, Rec* rec, QString* why);
// With the "Something went wrong" message on failure.
bool readList(const QString& text, const QStringList& required, QList<Rec>* rows);
bool readObject(const QString& text, const QStringList& required, Rec* rec);

void somethingWrong(const QString& reason);

// A refusal of a write by our service: a reply word beginning with "error_".
bool isRejection(const QString& text);
// The identifier an insert answers with: short, letters, digits, "-" or "_".
bool isPlausibleId(const QString& text);
} // namespace Reply

namespace CommonText {
QString saved();      // تم حفظ البيانات / Data is saved
QString modified();   // تم تعديل البيانات / It was modified data
QString deleted();    // تم حذف البيانات / It has been deleted data
QString session();    // يرجى التحقق من اسم المستخدم / كلمة المرور / Please check your Username / Password
QString somethingWrong(const QString& reason);
QString rejected(const QString& word);  // رفضت الخدمة البيانات (word) / The service rejected the data (word)
} // namespace CommonText
