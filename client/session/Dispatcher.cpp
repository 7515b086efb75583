#include "client/session/Dispatcher.h"

void Dispatcher::on(const QString& tag, QObject* owner, Handler handler)
{
    table_.insert(tag, Entry{owner, owner != nullptr, std::move(handler)});
}

bool Dispatcher::has(const QString& tag) const
{
    const auto it = table_.constFind(tag);
    return it != table_.constEnd() && it->handler && (!it->owned || it->owner);
}

bool Dispatcher::dispatch(const QString& tag, const QString& text) const
{
    if (!has(tag))
        return false;
    // Copy: the handler may register or replace handlers while it runs.
    const Handler h = table_.value(tag).handler;
    h(text);
    return true;
}
