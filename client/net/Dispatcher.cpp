/*
 * Maps each tag to one handler in a hash: on wraps a text-only handler into the carried form, a
 * second registration overwrites the earlier entry, and dispatch refuses an entry whose handler is
 * empty or whose owner has been destroyed.
 */
#include "client/net/Dispatcher.h"

void Dispatcher::on(const QString& tag, QObject* owner, Handler handler)
{
    if (!handler) {
        onCarried(tag, owner, nullptr);
        return;
    }
    onCarried(tag, owner, [h = std::move(handler)](const QString& text, const QVariant&) { h(text); });
}

void Dispatcher::onCarried(const QString& tag, QObject* owner, CarriedHandler handler)
{
    table_.insert(tag, Entry{owner, owner != nullptr, std::move(handler)});
}

bool Dispatcher::dispatch(const QString& tag, const QString& text, const QVariant& carried) const
{
    const auto it = table_.constFind(tag);
    if (it == table_.constEnd() || !it->handler || (it->owned && !it->owner))
        return false;
    // Copy: the handler may register or replace handlers while it runs.
    const CarriedHandler h = it->handler;
    h(text, carried);
    return true;
}
