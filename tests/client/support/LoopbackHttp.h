#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for client tests: records every request exactly as
// received and answers from a script (a function of the request).  One request per
// connection (the server closes after answering), which is all the client needs.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

struct HttpRequest {
    QByteArray method;
    QByteArray target;  // path and query as sent (still percent-encoded)
    QHash<QByteArray, QByteArray> headers;  // lower-case names
    QByteArray body;
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/plain; charset=utf-8";
    int delayMs = 0;      // answer after this long
    bool noAnswer = false; // never answer (time-out tests)
};

class LoopbackHttp : public QObject {
    Q_OBJECT
public:
    explicit LoopbackHttp(QObject* parent = nullptr);
    ~LoopbackHttp() override;
    bool start();
    quint16 port() const;
    // "http://127.0.0.1:<port>/api/ATT_API/"
    QString baseUrl() const;
    // The name/value pairs of a form body or query, decoded as a server decodes them.
    static QList<QPair<QString, QString>> decodeForm(const QByteArray& form);

    std::function<HttpResponse(const HttpRequest&)> respond;
    QList<HttpRequest> requests;

signals:
    void received(const HttpRequest& r);

private:
    void onReadable(QTcpSocket* s);
    QTcpServer* server_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};
