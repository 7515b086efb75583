/*
 * Sends requests to the service strictly one at a time. get, post and postRaw queue a Request,
 * enqueue starts it at once only when nothing is in flight, and finish starts the next request
 * before it emits replied or failed for the one that ended. A single-shot timer, armed for each
 * request, aborts the reply in flight and marks it as timed out, which failureMessage turns into
 * its own message. A base address must pass isAcceptableBase before it is stored, and isLocalHost
 * also decides whether the proxy is bypassed. Bodies and path values are form-encoded by encode.
 */
#include "client/net/RequestChannel.h"

#include "client/net/Texts.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTextDocumentFragment>
#include <QTimer>

QByteArray FormFields::encoded() const
{
    QByteArray out;
    for (const auto& p : pairs) {
        if (!out.isEmpty())
            out += '&';
        // For example, the fields P00="a b" and P01="x&y" encode to "P00=a+b&P01=x%26y".
        out += RequestChannel::encode(p.first) + '=' + RequestChannel::encode(p.second);
    }
    return out;
}

RequestChannel::RequestChannel(QObject* parent)
    : QObject(parent), nam_(new QNetworkAccessManager(this)), timer_(new QTimer(this))
{
    setBaseUrl(defaultBaseUrl());
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        // current_ is a QPointer, so a time-out that fires after the reply is gone does nothing;
        // abort makes the reply emit finished, and finish then reads timedOut_.
        if (current_) {
            timedOut_ = true;
            current_->abort();
        }
    });
}

bool RequestChannel::isLocalHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress a;
    return a.setAddress(host) && a.isLoopback();
}

bool RequestChannel::isAcceptableBase(const QUrl& url, QString* why)
{
    auto refuse = [why](const QString& w) {
        if (why)
            *why = w;
        return false;
    };
    if (!url.isValid() || url.host().isEmpty())
        return refuse(QStringLiteral("not a valid address"));
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return refuse(QStringLiteral("only http and https addresses are used"));
    if (isLocalHost(url.host()))
        return true;
    return refuse(QStringLiteral("plain http is allowed only to this computer (loopback); use https"));
}

bool RequestChannel::setBaseUrl(const QString& url, QString* why)
{
    const QUrl u(url);
    if (!isAcceptableBase(u, why))
        return false;
    // Stored as the text given, not as normalised by QUrl, because startNext appends paths to it
    // as plain strings.
    base_ = url;
    // The local service is reached directly, never through a proxy from the environment.
    nam_->setProxy(isLocalHost(u.host()) ? QNetworkProxy(QNetworkProxy::NoProxy)
                                         : QNetworkProxy(QNetworkProxy::DefaultProxy));
    return true;
}

QByteArray RequestChannel::encode(const QString& value)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    // At most three output bytes per UTF-8 byte. Each byte is handled on its own, so "é", two
    // bytes in UTF-8, becomes "%C3%A9".
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '*') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // The high nibble comes first, then the low one, in uppercase hex.
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

QString RequestChannel::trimReply(const QString& text)
{
    qsizetype b = 0, e = text.size();
    // Every code up to 0x20 counts as blank, so control characters go along with spaces and line
    // breaks, while a non-breaking space (0xA0) stays.
    while (b < e && text.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && text.at(e - 1).unicode() <= 0x20)
        --e;
    return text.mid(b, e - b);
}

QByteArray RequestChannel::body(const QString& action, const FormFields& fields)
{
    // The action always comes first: body("add", P00=x) gives "action=add&P00=x", and with no
    // fields the body is just "action=add".
    QByteArray out = "action=" + encode(action);
    if (!fields.isEmpty())
        out += '&' + fields.encoded();
    return out;
}

void RequestChannel::get(const QString& path, const QString& tag, const QVariant& carried)
{
    enqueue({path, tag, false, {}, carried});
}

void RequestChannel::post(const QString& path, const QString& tag, const QString& action,
                          const FormFields& fields, const QVariant& carried)
{
    enqueue({path, tag, true, body(action, fields), carried});
}

void RequestChannel::postRaw(const QString& path, const QString& tag, const QByteArray& contentType,
                             const QByteArray& bytes, const QVariant& carried)
{
    // Replaces the form-encoded default content type with the one given.
    Request r{path, tag, true, bytes, carried};
    r.contentType = contentType;
    enqueue(std::move(r));
}

void RequestChannel::enqueue(Request r)
{
    queue_.append(std::move(r));
    // Starts the request only when the channel is idle; otherwise finish starts it after the
    // request in flight has ended.
    if (!current_)
        startNext();
}

void RequestChannel::startNext()
{
    if (current_ || queue_.isEmpty())
        return;
    Request r = queue_.takeFirst();
    timedOut_ = false;
    // TolerantMode accepts the joined base and path even when it holds characters that are not
    // strictly valid in a URL.
    const QUrl url(base_ + r.path, QUrl::TolerantMode);
    QNetworkRequest req(url);
    // Redirects are followed only when they do not go from https down to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    if (r.post) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, r.contentType);
        current_ = nam_->post(req, r.body);
    } else {
        current_ = nam_->get(req);
    }
    QNetworkReply* reply = current_;
    // The tag and the carried value are captured with this reply, so finish can still deliver them
    // after current_ has moved on to another request.
    connect(reply, &QNetworkReply::finished, this, [this, reply, tag = r.tag, carried = r.carried] {
        finish(reply, tag, carried);
    });
    // The timer restarts for each request, so the time-out limits a single request, not the whole
    // queue.
    timer_->start(timeoutMs_);
    emit sent(r.tag);
}

QString RequestChannel::failureMessage(QNetworkReply* reply, bool timedOut)
{
    // The order matters: a time-out takes precedence, then an HTTP status of 400 or more, and only
    // then a transport error. A missing status reads as 0, and a reply with no error gives an
    // empty message, so its body is read.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (timedOut)
        return NetText::pick(QStringLiteral("لم تستجب الخدمة في الوقت المحدد"),
                             QStringLiteral("The service did not answer in time"));
    if (status >= 400)
        return NetText::pick(QStringLiteral("ردت الخدمة بخطأ (HTTP %1)"),
                             QStringLiteral("The service answered with an error (HTTP %1)"))
            .arg(status);
    if (reply->error() == QNetworkReply::NoError)
        return QString();
    // Qt may name the whole address, and its query holds the session token.
    QString why = reply->errorString();
    why.replace(reply->url().toString(), reply->url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
    return NetText::pick(QStringLiteral("تعذر الاتصال بالخدمة (%1)"),
                         QStringLiteral("Could not reach the service (%1)"))
        .arg(why);
}

void RequestChannel::finish(QNetworkReply* reply, const QString& tag, const QVariant& carried)
{
    // Scheduled for deletion in every case, including a stale reply, so each reply is freed once
    // control returns to the event loop.
    reply->deleteLater();
    // A finished signal from a reply that is no longer the current one is ignored.
    if (reply != current_)
        return;
    timer_->stop();
    const bool timedOut = timedOut_;
    // Cleared before startNext runs, because startNext does nothing while a reply is current.
    current_ = nullptr;

    const QString message = failureMessage(reply, timedOut);

    QString text;
    if (message.isEmpty()) {
        const QByteArray raw = reply->readAll();
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
        text = QString::fromUtf8(raw);
        // An HTML reply is reduced to its plain text before trimming, so markup never reaches a
        // handler that compares reply words.
        if (type.contains(QLatin1String("html"), Qt::CaseInsensitive))
            text = QTextDocumentFragment::fromHtml(text).toPlainText();
        text = trimReply(text);
    }
    // The next request goes out before this reply is handled, so a handler that opens a
    // window or a message never holds up the queue.
    startNext();
    if (message.isEmpty()) {
        emit replied(tag, text, carried);
        return;
    }
    // A failed request reaches only failed(), never replied(), so reply handlers only ever receive
    // a body that was read.
    emit failed(tag, message);
}
