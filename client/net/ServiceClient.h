#pragma once
// The client's side of the conversation with the service, without any window: the request
// channel, the dispatcher and the pending tag.  The domain window owns one and keeps its
// GetData / PostData / JsonInsert / on as thin calls into it.
//
//   client.GetData("getBranch.php" + session.URICheck, "GET_BRANCH");
//   client.PostData("setBranch.php" + session.URICheck, "SET_BRANCH", "edit", fields,
//                   QVariant::fromValue(sent));      // comes back with the reply
//   client.on("GET_BRANCH", owner, [](const QString& text) { ... });
//   client.onCarried("SET_BRANCH", owner, [](const QString& text, const QVariant& sent) { ... });
//
// Every reply is handed to the handler of its own request's tag, with what that request
// carried.  Failures (transport, time-out, HTTP status) reach no handler: failed() is emitted.
#include "client/net/Dispatcher.h"
#include "client/net/RequestChannel.h"

#include <QObject>
#include <QVariant>

class ServiceClient : public QObject {
    Q_OBJECT
public:
    explicit ServiceClient(QObject* parent = nullptr);

    RequestChannel* channel() const { return channel_; }

    void GetData(const QString& path, const QString& tag, const QVariant& carried = {});
    void PostData(const QString& path, const QString& tag, const QString& action,
                  const FormFields& fields, const QVariant& carried = {});

    void PostRaw(const QString& path, const QString& tag, const QByteArray& contentType,
                 const QByteArray& bytes, const QVariant& carried = {})
    {
        JsonTP = tag;
        channel_->postRaw(path, tag, contentType, bytes, carried);
    }

    void on(const QString& tag, QObject* owner, Dispatcher::Handler handler)
    {
        dispatcher_.on(tag, owner, std::move(handler));
    }
    void onCarried(const QString& tag, QObject* owner, Dispatcher::CarriedHandler handler)
    {
        dispatcher_.onCarried(tag, owner, std::move(handler));
    }
    // Runs the handler registered for JsonTP with the (trimmed) reply text and JsonCarried.
    void JsonInsert(const QString& text);

    QString JsonTP;       // the tag of the request being handled, else of the last one made
    QVariant JsonCarried; // what the request being handled carried (empty for most reads)

private:
    RequestChannel* channel_;
    Dispatcher dispatcher_;
};
