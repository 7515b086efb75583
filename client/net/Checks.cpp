#include "client/net/Checks.h"

#include <QLocale>
#include <QRegularExpression>

namespace Checks {

bool readDecimal(const QString& text, double* value)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+([.,][0-9]*)?$|^-?[.,][0-9]+$"));
    const QString t = text.trimmed();
    double v = 0;
    bool ok = re.match(t).hasMatch();
    if (ok)
        v = QLocale::c().toDouble(QString(t).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (value)
        *value = ok ? v : 0;
    return ok;
}

QString decimalText(double v)
{
    // An amount box takes three decimal places, so a sum of two needs no more; trailing
    // zeros are dropped and no exponent is ever written.
    QString s = QLocale::c().toString(v, 'f', 3);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString wireDecimal(const QString& text)
{
    double v = 0;
    if (!readDecimal(text, &v))
        return text;
    return QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.'));
}

} // namespace Checks
