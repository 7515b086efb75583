#include "LoopbackHttp.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

LoopbackHttp::LoopbackHttp(QObject* parent) : QObject(parent), server_(new QTcpServer(this))
{
    respond = [](const HttpRequest&) { return HttpResponse{}; };
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QObject::destroyed, this, [this, s] { buffers_.remove(s); });
        }
    });
}

LoopbackHttp::~LoopbackHttp() = default;

bool LoopbackHttp::start() { return server_->listen(QHostAddress::LocalHost, 0); }

quint16 LoopbackHttp::port() const { return server_->serverPort(); }

QString LoopbackHttp::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/api/ATT_API/").arg(port());
}

QList<QPair<QString, QString>> LoopbackHttp::decodeForm(const QByteArray& form)
{
    QByteArray f = form;
    f.replace('+', ' ');
    return QUrlQuery(QString::fromLatin1(f)).queryItems(QUrl::FullyDecoded);
}

void LoopbackHttp::onReadable(QTcpSocket* s)
{
    QByteArray& buf = buffers_[s];
    buf += s->readAll();
    const int end = buf.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    HttpRequest r;
    const QList<QByteArray> lines = buf.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    r.target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    const int length = r.headers.value("content-length", "0").toInt();
    if (buf.size() < end + 4 + length)
        return;
    r.body = buf.mid(end + 4, length);
    buf.clear();
    requests.append(r);
    emit received(r);

    const HttpResponse resp = respond(r);
    if (resp.noAnswer)
        return;
    QPointer<QTcpSocket> sock = s;
    auto send = [sock, resp] {
        if (!sock)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(resp.status) + " X\r\n";
        out += "Content-Type: " + resp.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(resp.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += resp.body;
        sock->write(out);
        sock->disconnectFromHost();
    };
    if (resp.delayMs > 0)
        QTimer::singleShot(resp.delayMs, this, send);
    else
        send();
}
