#pragma once
// Shared set-up of the report window tests: the client environment, a loopback
// service that answers the look-up lists the test names and every report
// request with `reportBody` (after `reportDelay` ms), a signed-in session on it
// and the company's names; and the look-ups the tests make in what a report
// window rendered.
#include "support/ClientEnv.h"
#include "support/LoopbackHttp.h"

#include "client/app/Windows.h"
#include "client/records/TFrmCompany.h"
#include "client/records/TSetting.h"
#include "client/reports/ReportExport.h"
#include "client/reports/ReportWindow.h"
#include "client/session/TLoginDB.h"

#include <QHash>
#include <QLineEdit>
#include <memory>

class ReportService {
public:
    // `lists`: a part of the request path ("getAllData.php") and the body it is answered with.
    bool start(const QHash<QByteArray, QByteArray>& lists)
    {
        env = std::make_unique<ClientEnv>();
        http = std::make_unique<LoopbackHttp>();
        if (!http->start())
            return false;
        reportBody = "[]";
        reportDelay = 0;
        http->respond = [this, lists](const HttpRequest& r) {
            HttpResponse resp;
            resp.body = "[]";
            if (r.target.contains("/reports/")) {
                resp.body = reportBody;
                resp.delayMs = reportDelay;
            }
            for (auto it = lists.begin(); it != lists.end(); ++it)
                if (r.target.contains(it.key()))
                    resp.body = it.value();
            return resp;
        };
        TLoginDB* db = Windows::loginDB();
        if (!db->channel()->setBaseUrl(http->baseUrl()))
            return false;
        db->DataBase = QStringLiteral("acme");
        db->UsID = QStringLiteral("7");
        db->UsToken = QStringLiteral("tok");
        db->buildURICheck();
        Windows::get<TFrmCompany>()->field(1)->setText(QStringLiteral("شركة النور للتجارة"));
        Windows::get<TFrmCompany>()->field(2)->setText(QStringLiteral("Al Noor Trading Co."));
        return true;
    }

    void stop()
    {
        ReportExport::chooseSaveFile = nullptr;
        ReportExport::openFile = nullptr;
        env.reset();
        http.reset();
    }

    QList<HttpRequest> reportRequests() const
    {
        QList<HttpRequest> out;
        for (const HttpRequest& r : http->requests)
            if (r.target.contains("/reports/"))
                out << r;
        return out;
    }

    // The `index`th item of the template object `name` on page `page` of the last rendering.
    static const rpt::Item* item(const ReportWindow* w, const char* name, int index = 0, int page = 0)
    {
        const auto items = w->lastDocument()->find(page, QLatin1String(name));
        return index < items.size() ? items[index] : nullptr;
    }
    static QColor fontColour(const ReportWindow* w, const rpt::Item* it)
    {
        return w->lastDocument()->styles[it->style].font.color;
    }
    static QColor setting(const char* caption)
    {
        return Windows::get<TSetting>()->colourByCaption(QString::fromUtf8(caption));
    }

    std::unique_ptr<ClientEnv> env;
    std::unique_ptr<LoopbackHttp> http;
    QByteArray reportBody = "[]";
    int reportDelay = 0;
};
