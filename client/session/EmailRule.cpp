/*
 * Decides whether text looks like an e-mail address by refusing certain characters, then checking
 * the single '@' and the first dot after it.
 */
#include "client/session/EmailRule.h"

namespace EmailRule {

bool accepts(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    static const QString refused = QStringLiteral("äöüß[]():");
    for (const QChar c : text) {
        if (c.isSpace() || refused.contains(c.toLower()))
            return false;
    }
    // The capital sharp s lowers to "ß" only in some Unicode versions.
    if (text.contains(QChar(0x1E9E)))
        return false;
    const int at = text.indexOf(QLatin1Char('@'));
    // indexOf gives -1 when there is no '@', so at <= 0 covers both a missing and a leading '@'.
    if (at <= 0 || at == text.size() - 1)
        return false;
    if (text.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return false;
    const QString host = text.mid(at + 1);
    if (host.size() < 2)
        return false;
    const int dot = host.indexOf(QLatin1Char('.'));
    return dot > 0 && dot != host.size() - 1;
}

} // namespace EmailRule
