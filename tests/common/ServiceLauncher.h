#pragma once
// Starts the real attendance-service executable for a test: a free loopback
// port, a temporary data folder (optionally with the demo company), bounded
// waits, and the process ended when the launcher goes away.
//
//   ServiceLauncher svc({/*seedDemo*/ true});
//   QVERIFY2(svc.start(), qPrintable(svc.log()));
//   QByteArray body = svc.get("getDomains.php?getData=demo&dev=comp");
//   svc.restart();                       // same data folder, same port
//   svc.crash();                         // SIGKILL, for durability tests
//
// The executable's path comes from the compile definition ATT_SERVICE_EXE.
// Needs QtCore and QtNetwork.

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QSslError>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <sys/prctl.h>

#include "tests/common/PgTestDb.h"

#include <memory>

#include <csignal>

class ServiceLauncher {
public:
    struct Options {
        bool seedDemo = false;
        QStringList extraArgs;        // e.g. {"--session-timeout", "2"}
        QString demoPassword;         // empty: the service's default
        QString dataDir;              // empty: a fresh temporary folder
    };

    using Fields = QList<QPair<QString, QString>>;

    ServiceLauncher() : ServiceLauncher(Options{}) {}
    explicit ServiceLauncher(Options o) : opts_(std::move(o))
    {
        if (opts_.dataDir.isEmpty()) {
            tmp_ = std::make_unique<QTemporaryDir>();
            dataDir_ = tmp_->path() + "/data";
        } else {
            dataDir_ = opts_.dataDir;
        }
    }
    ~ServiceLauncher() { stop(); }
    ServiceLauncher(const ServiceLauncher&) = delete;
    ServiceLauncher& operator=(const ServiceLauncher&) = delete;

    static QString executable()
    {
#ifdef ATT_SERVICE_EXE
        return QStringLiteral(ATT_SERVICE_EXE);
#else
        return QString();
#endif
    }

    // Starts the service and waits (at most timeoutMs) until it listens.
    bool start(int timeoutMs = 20000)
    {
        stop();
        proc_ = std::make_unique<QProcess>();
        QStringList args{"--listen", QString("127.0.0.1:%1").arg(port_), "--data", dataDir_};
        if (opts_.seedDemo)
            args << "--seed-demo";
        if (!opts_.demoPassword.isEmpty())
            args << "--demo-password" << opts_.demoPassword;
        args << opts_.extraArgs;
        // ATT_TEST_STORE=postgresql runs the service on a fresh database of
        // the test cluster instead of SQLite files (kept across restarts).
        if (qEnvironmentVariable("ATT_TEST_STORE") == "postgresql" && !opts_.extraArgs.contains("--store")) {
            if (!pg_) {
                pg_ = std::make_unique<PgTestDb>();
                if (!pg_->create()) {
                    log_ += pg_->error() + "\n";
                    pg_.reset();
                    return false;
                }
            }
            args << "--store" << pg_->url();
        }
        proc_->setProgram(executable());
        proc_->setArguments(args);
        // A test that crashes takes its service with it instead of leaving it
        // listening (and holding its database) after the run.
        proc_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        proc_->start();
        if (!proc_->waitForStarted(5000)) {
            log_ += "cannot start " + executable() + "\n";
            return false;
        }
        QDeadlineTimer deadline(timeoutMs);
        QByteArray out;
        static const QRegularExpression rx("listening on (https?)://[^:]+:(\\d+)/");
        while (!deadline.hasExpired()) {
            if (proc_->state() != QProcess::Running)
                break;
            proc_->waitForReadyRead(100);
            out += proc_->readAllStandardOutput();
            log_ += QString::fromUtf8(proc_->readAllStandardError());
            auto m = rx.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                scheme_ = m.captured(1);
                port_ = m.captured(2).toInt();
                return true;
            }
        }
        log_ += QString::fromUtf8(proc_->readAllStandardError());
        log_ += "service did not report listening\n";
        return false;
    }

    // Ends the service with SIGTERM (bounded), then SIGKILL if needed.
    void stop()
    {
        if (!proc_)
            return;
        if (proc_->state() != QProcess::NotRunning) {
            proc_->terminate();
            if (!proc_->waitForFinished(5000)) {
                proc_->kill();
                proc_->waitForFinished(3000);
            }
        }
        log_ += QString::fromUtf8(proc_->readAllStandardError());
        proc_.reset();
    }

    // Kills the service at once (SIGKILL), as a crash would.
    void crash()
    {
        if (!proc_)
            return;
        proc_->kill();
        proc_->waitForFinished(3000);
        log_ += QString::fromUtf8(proc_->readAllStandardError());
        proc_.reset();
    }

    // Stops and starts again on the same data folder and port.
    bool restart(int timeoutMs = 20000)
    {
        stop();
        return start(timeoutMs);
    }

    // Sends sig (e.g. SIGINT) to the running service; false if none runs.
    bool signal(int sig)
    {
        return running() && ::kill(static_cast<pid_t>(proc_->processId()), sig) == 0;
    }
    // The service's process while one is started, for tests that watch it end
    // by itself (exit status and code); nullptr otherwise.
    QProcess* process() const { return proc_.get(); }

    bool running() const { return proc_ && proc_->state() == QProcess::Running; }
    // Where the service keeps its data, as the service's commands take it:
    // {"--store", URL} on PostgreSQL, else {"--data", folder}.
    QStringList storeArgs() const
    {
        if (pg_)
            return {"--store", pg_->url()};
        const int i = opts_.extraArgs.indexOf("--store");
        if (i >= 0 && i + 1 < opts_.extraArgs.size())
            return {"--store", opts_.extraArgs.at(i + 1)};
        return {"--data", dataDir_};
    }
    int port() const { return port_; }
    QString dataDir() const { return dataDir_; }
    QString baseUrl() const { return QString("%1://127.0.0.1:%2/api/ATT_API/").arg(scheme_).arg(port_); }
    QString log()
    {
        if (proc_)
            log_ += QString::fromUtf8(proc_->readAllStandardError());
        return log_;
    }

    // What the client sends as "pass" for a typed password:
    // MD5hex(MD5hex(StringToHex(password))), StringToHex writing each UTF-16
    // code unit as upper-case hexadecimal with at least two digits.
    static QString clientDigest(const QString& password)
    {
        QString hex;
        for (QChar c : password)
            hex += QString::number(c.unicode(), 16).toUpper().rightJustified(2, '0');
        auto md5 = [](const QString& s) {
            return QString::fromLatin1(
                QCryptographicHash::hash(s.toLatin1(), QCryptographicHash::Md5).toHex());
        };
        return md5(md5(hex));
    }

    // application/x-www-form-urlencoded over UTF-8, "+" and "&" escaped.
    static QByteArray formEncode(const Fields& fields)
    {
        QByteArray out;
        for (const auto& f : fields) {
            if (!out.isEmpty())
                out += '&';
            out += QUrl::toPercentEncoding(f.first) + '=' + QUrl::toPercentEncoding(f.second);
        }
        return out;
    }

    // Synchronous requests for tests (bounded by timeoutMs). pathAndQuery is
    // appended to baseUrl() as the client does. status receives the HTTP code.
    QByteArray get(const QString& pathAndQuery, int* status = nullptr, int timeoutMs = 15000)
    {
        return send("GET", pathAndQuery, {}, status, timeoutMs);
    }
    QByteArray post(const QString& pathAndQuery, const QByteArray& body, int* status = nullptr,
                    int timeoutMs = 15000)
    {
        return send("POST", pathAndQuery, body, status, timeoutMs);
    }
    QByteArray post(const QString& pathAndQuery, const Fields& fields, int* status = nullptr)
    {
        return post(pathAndQuery, formEncode(fields), status);
    }
    // A raw body of the given content type (an uploaded picture).
    QByteArray postBody(const QString& pathAndQuery, const QByteArray& body, const QByteArray& contentType,
                        int* status = nullptr, int timeoutMs = 15000)
    {
        return send("POST", pathAndQuery, body, status, timeoutMs, contentType);
    }
    // A request to a path outside the API (rootPath starts with "/", e.g.
    // "/iclock/cdata?SN=1"), with a raw body for POST.
    QByteArray sendAt(const QByteArray& method, const QString& rootPath, const QByteArray& body = {},
                      int* status = nullptr, const QByteArray& contentType = "text/plain", int timeoutMs = 15000)
    {
        return sendUrl(method, QString("%1://127.0.0.1:%2").arg(scheme_).arg(port_) + rootPath, body, status,
                       timeoutMs, contentType);
    }
    // The Content-Type of the last reply.
    QByteArray lastContentType() const { return lastContentType_; }

private:
    QByteArray send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body, int* status,
                    int timeoutMs, const QByteArray& contentType = "application/x-www-form-urlencoded")
    {
        return sendUrl(method, baseUrl() + pathAndQuery, body, status, timeoutMs, contentType);
    }
    QByteArray sendUrl(const QByteArray& method, const QString& url, const QByteArray& body, int* status,
                       int timeoutMs, const QByteArray& contentType)
    {
        if (!nam_)
            nam_ = std::make_unique<QNetworkAccessManager>();
        QNetworkRequest req(QUrl::fromEncoded(url.toUtf8()));
        req.setTransferTimeout(timeoutMs);
        QNetworkReply* reply = nullptr;
        if (method == "POST") {
            req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
            reply = nam_->post(req, body);
        } else {
            reply = nam_->get(req);
        }
        if (scheme_ == "https") // the tests' certificates are self-signed
            QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                             [reply](const QList<QSslError>&) { reply->ignoreSslErrors(); });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        const QByteArray data = reply->isFinished() ? reply->readAll() : QByteArray();
        if (status)
            *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        lastContentType_ = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        reply->abort();
        reply->deleteLater();
        return data;
    }

    Options opts_;
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<PgTestDb> pg_;
    QString dataDir_;
    int port_ = 0;
    QString scheme_ = "http";
    std::unique_ptr<QProcess> proc_;
    std::unique_ptr<QNetworkAccessManager> nam_;
    QString log_;
    QByteArray lastContentType_;
};
