#pragma once
// The local settings of this user: QSettings("KAVRO SOFT", "ATT"), string values
// "Lang" ("1" Arabic, "2" English), "chk1" (remember me "1"/"0"), "username", "Domain", "Data".
// The password is never written here: a remembered password lives in the system credential
// store (client/app/CredentialStore.h).  Service address and time-out are settings too:
// "Service" (base address) and "Timeout" (seconds).
#include <QString>

namespace LocalSettings {

struct Values {
    bool exists = false;  // false on the first run (nothing stored yet)
    QString lang;
    QString chk1;
    QString username;
    QString domain;
    QString data;
};

Values read();
// End of the run.
void writeEndOfRun(bool arabic, bool remember, const QString& username);
// After a domain lookup that ends in the login window.
void writeDomain(const QString& domain, const QString& data, bool arabic);

// "1" or empty means Arabic, any other text English.
inline bool langIsArabic(const QString& lang) { return lang.isEmpty() || lang == QLatin1String("1"); }

QString serviceUrl();       // "Service", default: the local service
int timeoutMs();            // "Timeout" in seconds, default 30
// "UpdateSite": the address the new-version prompt opens; by default the site of the service
// the client talks to (scheme and host[:port] of `serviceBase`, path "/").
QString updateSite(const QString& serviceBase);
} // namespace LocalSettings
