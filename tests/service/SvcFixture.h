#pragma once
// Small helpers shared by the service tests: log in over HTTP and build the
// session query the client appends to every authenticated path.

#include "tests/common/ServiceLauncher.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace svctest {

struct Login {
    QString db, user, token;
    QJsonObject reply;
    QString raw;
    // "?db=..&user=..&papi=..&dev=comp"
    QString query() const
    {
        return "?db=" + QUrl::toPercentEncoding(db) + "&user=" + QUrl::toPercentEncoding(user) +
               "&papi=" + QUrl::toPercentEncoding(token) + "&dev=comp";
    }
};

inline ServiceLauncher::Fields loginFields(const QString& user, const QString& digest,
                                           const QString& version = "1.0.0")
{
    return {{"action", "login"}, {"user", user},     {"pass", digest},   {"P00", "DISK-1"},
            {"P01", "Windows"},  {"P02", "Linux"},   {"P03", "false"},   {"P04", "BIOS-1"},
            {"P05", "true"},     {"P06", "comp"},    {"P07", version}};
}

// Looks the domain up, logs in with the typed password; raw holds the reply.
inline Login login(ServiceLauncher& svc, const QString& domain, const QString& user, const QString& password,
                   const QString& version = "1.0.0")
{
    Login l;
    const QJsonObject dom =
        QJsonDocument::fromJson(svc.get("getDomains.php?getData=" + QUrl::toPercentEncoding(domain) + "&dev=comp"))
            .object();
    l.db = dom.value("P00").toString();
    l.raw = QString::fromUtf8(svc.post("Login.php?db=" + QUrl::toPercentEncoding(l.db),
                                       loginFields(user, ServiceLauncher::clientDigest(password), version)));
    l.reply = QJsonDocument::fromJson(l.raw.toUtf8()).object();
    l.user = l.reply.value("P00").toString();
    l.token = l.reply.value("P04").toString();
    return l;
}

inline QJsonArray array(const QByteArray& body) { return QJsonDocument::fromJson(body).array(); }
inline QJsonObject object(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

} // namespace svctest
