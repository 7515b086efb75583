#include "client/session/Dispatcher.h"

void Dispatcher::on(const QString& tag, QObject* owner, Handler handler)
{
    table_.insert(tag, Entry{owner, owner != nullptr, std::move(handler)});
}

bool Dispatcher::dispatch(const QString& tag, const QString& text) const
{
    const auto it = table_.constFind(tag);
    if (it == table_.constEnd() || !it->handler || (it->owned && !it->owner))
        return false;
    // Copy: the handler may register or replace handlers while it runs.
    const Handler h = it->handler;
    h(text);
    return true;
}
