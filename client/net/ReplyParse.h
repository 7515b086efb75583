#pragma once
// Reading replies of the service, without any window or message:
//
//   QList<Rec> rows; QString why;
//   if (!Reply::parseList(text, Reply::P(4), &rows, &why)) ...      // P00..P03 required
//   for (const Rec& r : rows) ... r["P00"] ... r.p(3) ...
//
// A member's value is taken as text: a string without its quotes, a number as written,
// true/false as such, null as empty.  The versions that show "Something went wrong" are in
// client/session/Reply.h.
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

// False and the reason in `why` when the text is not JSON of the expected shape or a
// required member is missing.
bool parseList(const QString& text, const QStringList& required, QList<Rec>* rows, QString* why);
bool parseObject(const QString& text, const QStringList& required, Rec* rec, QString* why);

// A refusal of a write by our service: a reply word beginning with "error_".
bool isRejection(const QString& text);
// The identifier an insert answers with: short, letters, digits, "-" or "_".
bool isPlausibleId(const QString& text);
} // namespace Reply
