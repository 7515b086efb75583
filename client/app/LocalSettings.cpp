/*
 * Reads and writes the client's per-user QSettings under a fixed organisation and application
 * name. Each call opens a fresh QSettings object. read() returns the remembered values. The write
 * functions save them at the end of a run or after a domain is chosen. serviceUrl, timeoutMs and
 * updateSite read optional overrides and fall back to defaults when these are empty or invalid.
 */
#include "client/app/LocalSettings.h"

#include "client/session/RequestChannel.h"

#include <QSettings>
#include <QUrl>

namespace {
QSettings store() { return QSettings(QStringLiteral("KAVRO SOFT"), QStringLiteral("ATT")); }
QString str(const QSettings& s, const char* key) { return s.value(QLatin1String(key)).toString(); }
} // namespace

namespace LocalSettings {

Values read()
{
    const QSettings s = store();
    Values v;
    // When no key is present at all, the other fields keep their defaults.
    v.exists = !s.allKeys().isEmpty();
    if (!v.exists)
        return v;
    v.lang = str(s, "Lang");
    v.chk1 = str(s, "chk1");
    v.username = str(s, "username");
    v.domain = str(s, "Domain");
    v.data = str(s, "Data");
    return v;
}

void writeEndOfRun(bool arabic, bool remember, const QString& username)
{
    QSettings s = store();
    // "1" means Arabic and "2" means English; writeDomain uses the same coding.
    s.setValue(QStringLiteral("Lang"), arabic ? QStringLiteral("1") : QStringLiteral("2"));
    s.setValue(QStringLiteral("chk1"), remember ? QStringLiteral("1") : QStringLiteral("0"));
    // When remembering is off, the stored name is blanked rather than removed.
    s.setValue(QStringLiteral("username"), remember ? username : QString());
    // A clear-text password left by an older program never survives a run.
    s.remove(QStringLiteral("password"));
    // sync writes to disk now instead of waiting for the object to be destroyed.
    s.sync();
}

void writeDomain(const QString& domain, const QString& data, bool arabic)
{
    QSettings s = store();
    s.setValue(QStringLiteral("Domain"), domain);
    s.setValue(QStringLiteral("Data"), data);
    s.setValue(QStringLiteral("Lang"), arabic ? QStringLiteral("1") : QStringLiteral("2"));
    s.sync();
}

QString serviceUrl()
{
    const QString v = str(store(), "Service");
    return v.isEmpty() ? RequestChannel::defaultBaseUrl() : v;
}

int timeoutMs()
{
    bool ok = false;
    const int sec = str(store(), "Timeout").toInt(&ok);
    // For example, Timeout "30" gives 30000 ms, while "0", "-5", "abc" or a missing key give the
    // default.
    return ok && sec > 0 ? sec * 1000 : RequestChannel::kDefaultTimeoutMs;
}

QString updateSite(const QString& serviceBase)
{
    const QString v = str(store(), "UpdateSite");
    if (!v.isEmpty())
        return v;
    // Keeps only the scheme, host and port of the service address and sets the path to "/". port()
    // is -1 when there is none, and setPort(-1) then leaves the port out.
    const QUrl base(serviceBase);
    QUrl site;
    site.setScheme(base.scheme());
    site.setHost(base.host());
    site.setPort(base.port());
    site.setPath(QStringLiteral("/"));
    return site.toString();
}

} // namespace LocalSettings
