/*
 * Keeps a QObject wrapper around one request channel and one dispatcher. GetData, PostData and
 * PostRaw record the request's tag in JsonTP and pass the request to the channel. Each reply the
 * channel reports runs through JsonInsert, which hands it to the dispatcher.
 */
#include "client/net/ServiceClient.h"

ServiceClient::ServiceClient(QObject* parent) : QObject(parent), channel_(new RequestChannel(this))
{
    connect(channel_, &RequestChannel::replied, this,
            [this](const QString& tag, const QString& text, const QVariant& carried) {
                // The reply's own tag and carried value are set first. The handler of that request
                // then runs even if later requests have since overwritten JsonTP.
                JsonTP = tag;
                JsonCarried = carried;
                JsonInsert(text);
                // Cleared so that a later direct JsonInsert call does not see this reply's carried
                // value.
                JsonCarried.clear();
            });
}

void ServiceClient::GetData(const QString& path, const QString& tag, const QVariant& carried)
{
    JsonTP = tag;
    channel_->get(path, tag, carried);
}

void ServiceClient::PostData(const QString& path, const QString& tag, const QString& action,
                             const FormFields& fields, const QVariant& carried)
{
    JsonTP = tag;
    channel_->post(path, tag, action, fields, carried);
}

void ServiceClient::JsonInsert(const QString& text) { dispatcher_.dispatch(JsonTP, text, JsonCarried); }
