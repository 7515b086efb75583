#pragma once
// The reply dispatcher behind `JsonInsert`: a table from request tag to handler.
// Windows register their handlers once (normally in their constructor):
//
//   Windows::loginDB()->on("GET_BRANCH", this, [this](const QString& text) { ... });
//
// A handler receives the trimmed reply text of a request sent with exactly that tag
// (case-sensitive).  It tests its reply words first and then reads JSON through
// client/session/Reply.h.  Registering a tag again replaces its handler; a handler whose
// owner has been destroyed is dropped.  A reply whose tag has no handler changes nothing.
// The generic list/insert/update/delete handling for record windows is in RecordReplies.h.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class Dispatcher {
public:
    using Handler = std::function<void(const QString& text)>;

    void on(const QString& tag, QObject* owner, Handler handler);
    // Runs the handler of `tag`; false when there is none.
    bool dispatch(const QString& tag, const QString& text) const;

private:
    struct Entry {
        QPointer<QObject> owner;
        bool owned = false;
        Handler handler;
    };
    QHash<QString, Entry> table_;
};
