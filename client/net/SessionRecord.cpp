/*
 * Builds the session query text from the record's database, user and token fields, and produces
 * the hexadecimal and MD5 encodings the login sends as its password.
 */
#include "client/net/SessionRecord.h"

#include "client/net/RequestChannel.h"

#include <QCryptographicHash>

QString SessionRecord::sessionQuery() const
{
    // Swaps the leading "&" of sessionFields for "?", so both forms list the same fields in the
    // same order.
    return QLatin1Char('?') + sessionFields().mid(1);
}

QString SessionRecord::sessionFields() const
{
    return QStringLiteral("&db=") + RequestChannel::enc(DataBase) + QStringLiteral("&user=") +
           RequestChannel::enc(UsID) + QStringLiteral("&papi=") + RequestChannel::enc(UsToken) +
           QStringLiteral("&dev=comp");
}

namespace Passwords {

QString StringToHex(const QString& s)
{
    QString out;
    out.reserve(s.size() * 3);
    for (const QChar c : s)
        out += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString StrToMd5(const QString& s)
{
    // QByteArray::toHex writes lower-case digits.
    return QString::fromLatin1(QCryptographicHash::hash(s.toLatin1(), QCryptographicHash::Md5).toHex());
}

QString loginDigest(const QString& password) { return StrToMd5(StrToMd5(StringToHex(password))); }

} // namespace Passwords
