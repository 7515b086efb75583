#pragma once
// The one request channel to the service (no widgets).  ServiceClient owns it; windows send
// through Windows::loginDB()->GetData(path, tag) and ->PostData(path, tag, action, fields).
//
// Paths are appended to the base address unchanged, so every value placed into a path
// must be encoded with RequestChannel::enc():
//     "getDomains.php?getData=" + RequestChannel::enc(text) + "&dev=comp"
// Form bodies are built from FormFields, which encodes names and values itself:
//     FormFields f; f.add("P00", name).add("P01", phone);
//     → body "action=add&P00=...&P01=..." (application/x-www-form-urlencoded, UTF-8)
//
// Requests are queued and sent one at a time, in the order they were made.  Each reply is
// trimmed and delivered with the tag of its own request and what that request carried
// (signal replied): a write carries its row and values, so its reply never has to look at
// what is selected when it arrives.  A transport failure, a time-out or an HTTP error status
// emits failed() with one message in the current language (the domain window shows it) and
// reaches no handler.  Plain HTTP is accepted only to a loopback host;
// HTTPS certificates are verified (Qt's default, never relaxed here).
#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

class QNetworkAccessManager;
class QTimer;

class FormFields {
public:
    FormFields& add(const QString& name, const QString& value)
    {
        pairs.append({name, value});
        return *this;
    }
    bool isEmpty() const { return pairs.isEmpty(); }
    // "n1=v1&n2=v2..." with every name and value form-encoded.
    QByteArray encoded() const;

    QList<QPair<QString, QString>> pairs;
};

class RequestChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    static QString defaultBaseUrl() { return QStringLiteral("http://127.0.0.1:8080/api/ATT_API/"); }

    explicit RequestChannel(QObject* parent = nullptr);

    // Refuses (returns false, keeps the old address) an address that is not http(s), or plain
    // http to a host that is not a loopback address.  `why` receives the reason.
    bool setBaseUrl(const QString& url, QString* why = nullptr);
    QString baseUrl() const { return base_; }
    static bool isAcceptableBase(const QUrl& url, QString* why = nullptr);
    // "localhost" or a loopback address: this computer.  Such a host is reached directly,
    // never through a proxy from the environment.
    static bool isLocalHost(const QString& host);

    void setTimeoutMs(int ms) { timeoutMs_ = ms > 0 ? ms : kDefaultTimeoutMs; }
    int timeoutMs() const { return timeoutMs_; }

    // `carried` comes back with the reply, untouched.
    void get(const QString& path, const QString& tag, const QVariant& carried = {});
    void post(const QString& path, const QString& tag, const QString& action,
              const FormFields& fields, const QVariant& carried = {});
    // A POST whose body is `bytes` as they are, of `contentType` (an uploaded picture).
    void postRaw(const QString& path, const QString& tag, const QByteArray& contentType,
                 const QByteArray& bytes, const QVariant& carried = {});

    // Requests waiting, including the one in flight.
    int pending() const { return int(queue_.size()) + (current_ ? 1 : 0); }

    // application/x-www-form-urlencoded over UTF-8: letters, digits and "-._*" stay,
    // a space becomes "+", everything else "%XX".
    static QByteArray encode(const QString& value);
    static QString enc(const QString& value) { return QString::fromLatin1(encode(value)); }
    // Removes every leading and trailing character whose code is at most that of the space.
    static QString trimReply(const QString& text);
    // The full body of a POST.
    static QByteArray body(const QString& action, const FormFields& fields);
    // The message, in the current language, for a reply that failed (time-out, transport
    // failure or an HTTP error status); empty when the reply carries a body to read.
    static QString failureMessage(QNetworkReply* reply, bool timedOut = false);

signals:
    // Emitted when a request goes out (its tag becomes the pending one).
    void sent(const QString& tag);
    // A reply, trimmed, for the request that carried `tag` and `carried`.
    void replied(const QString& tag, const QString& text, const QVariant& carried);
    // The request carrying `tag` failed; `message` is for the user.
    void failed(const QString& tag, const QString& message);

private:
    struct Request {
        QString path;
        QString tag;
        bool post = false;
        QByteArray body;
        QVariant carried;
        QByteArray contentType = QByteArrayLiteral("application/x-www-form-urlencoded");
    };
    void enqueue(Request r);
    void startNext();
    void finish(QNetworkReply* reply, const QString& tag, const QVariant& carried);

public:
    // The network access of the channel (same proxy choice, same certificate checks), for
    // the few downloads that are not replies to dispatch, such as an employee's photo.
    QNetworkAccessManager* network() const { return nam_; }

private:
    QNetworkAccessManager* nam_;
    QTimer* timer_;
    QString base_;
    int timeoutMs_ = kDefaultTimeoutMs;
    QList<Request> queue_;
    QPointer<QNetworkReply> current_;
    bool timedOut_ = false;
};
