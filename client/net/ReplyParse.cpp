/*
 * Turns reply text into Rec rows. parse checks that the text is JSON with an array or an object at
 * the top, checkMembers requires each named member, and parseList and parseObject stop at the
 * first failure with a reason that names a 1-based row. Rec reads members as text through
 * valueText, so a missing member and a JSON null both read as empty. pName and P build the
 * zero-padded member names used in replies.
 */
#include "client/net/ReplyParse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QVariant>

namespace {

QString valueText(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    // A number goes through QVariant's text form, so a whole value such as 5 reads "5", not "5.0".
    case QJsonValue::Double: return v.toVariant().toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QString();
    // Arrays and objects come back as compact JSON text rather than as empty.
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return QString();
}

// The document of `text`, which must be JSON holding a list (or else an object).
bool parse(const QString& text, bool list, QJsonDocument* doc, QString* why)
{
    QJsonParseError err;
    *doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError) {
        // The reason quotes at most the first 60 characters, with an ellipsis when the text was
        // cut, so a long reply does not fill the message.
        QString shown = text.left(60);
        if (text.size() > 60)
            shown += QStringLiteral("…");
        *why = QStringLiteral("the reply is not JSON: \"%1\"").arg(shown);
        return false;
    }
    if (list ? !doc->isArray() : !doc->isObject()) {
        *why = list ? QStringLiteral("a list was expected") : QStringLiteral("a single record was expected");
        return false;
    }
    return true;
}

bool checkMembers(const QJsonObject& o, const QStringList& required, QString* why, int row)
{
    for (const QString& name : required) {
        if (!o.contains(name)) {
            *why = row < 0 ? QStringLiteral("the reply lacks the member %1").arg(name)
                           : QStringLiteral("row %1 of the reply lacks the member %2").arg(row + 1).arg(name);
            return false;
        }
    }
    return true;
}

} // namespace

QString Rec::operator[](const QString& name) const { return valueText(obj.value(name)); }

QString Rec::p(int n) const { return (*this)[Reply::pName(n)]; }

namespace Reply {

QString pName(int n, QChar prefix)
{
    // n is padded to two digits with zeros: pName(3) gives "P03" and pName(12, 'Q') gives "Q12";
    // from 100 on the text simply grows to three digits.
    return QString(prefix) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QStringList P(int count, int from, QChar prefix)
{
    QStringList out;
    for (int i = from; i < from + count; ++i)
        out << pName(i, prefix);
    return out;
}

bool parseList(const QString& text, const QStringList& required, QList<Rec>* rows, QString* why)
{
    QString ignored;
    // why may be null; the reason then goes to a local string and is dropped, so the code below
    // never has to test the pointer.
    QString& w = why ? *why : ignored;
    QJsonDocument doc;
    if (!parse(text, true, &doc, &w))
        return false;
    // Rows are collected locally and handed over only on success, so *rows is left untouched on
    // any failure; an empty array succeeds with no rows.
    QList<Rec> out;
    const QJsonArray a = doc.array();
    for (int i = 0; i < a.size(); ++i) {
        if (!a.at(i).isObject()) {
            w = QStringLiteral("row %1 of the reply is not an object").arg(i + 1);
            return false;
        }
        const QJsonObject o = a.at(i).toObject();
        if (!checkMembers(o, required, &w, i))
            return false;
        out.append(Rec(o));
    }
    if (rows)
        *rows = std::move(out);
    return true;
}

bool parseObject(const QString& text, const QStringList& required, Rec* rec, QString* why)
{
    QString ignored;
    QString& w = why ? *why : ignored;
    QJsonDocument doc;
    if (!parse(text, false, &doc, &w))
        return false;
    if (!checkMembers(doc.object(), required, &w, -1))
        return false;
    if (rec)
        *rec = Rec(doc.object());
    return true;
}

// A case-sensitive prefix test.
bool isRejection(const QString& text) { return text.startsWith(QLatin1String("error_")); }

bool isPlausibleId(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    // The text is refused when it is a refusal word, "not_login", or anything outside 1 to 64
    // letters, digits, "_" and "-": "12" passes, while "error_x" and an empty text do not.
    return !isRejection(text) && text != QLatin1String("not_login") && re.match(text).hasMatch();
}

} // namespace Reply
