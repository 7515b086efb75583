#pragma once
// The reply dispatcher behind `JsonInsert`: a table from request tag to handler.
// Windows register their handlers once (normally in their constructor):
//
//   Windows::loginDB()->on("GET_BRANCH", this, [this](const QString& text) { ... });
//   Windows::loginDB()->onCarried("SET_BRANCH", this,
//       [this](const QString& text, const QVariant& carried) { ... });   // what the request carried
//
// A handler receives the trimmed reply text of a request sent with exactly that tag
// (case-sensitive).  It tests its reply words first and then reads JSON through
// client/net/ReplyParse.h.  Registering a tag again replaces its handler; a handler whose
// owner has been destroyed is dropped.  A reply whose tag has no handler changes nothing.
// The generic list/insert/update/delete handling for record windows is in
// client/records/RecordListWindow.h (over client/session/RecordReplies.h).
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class Dispatcher {
public:
    using Handler = std::function<void(const QString& text)>;
    using CarriedHandler = std::function<void(const QString& text, const QVariant& carried)>;

    void on(const QString& tag, QObject* owner, Handler handler);
    void onCarried(const QString& tag, QObject* owner, CarriedHandler handler);
    // Runs the handler of `tag`; false when there is none.
    bool dispatch(const QString& tag, const QString& text, const QVariant& carried = {}) const;

private:
    struct Entry {
        QPointer<QObject> owner;
        bool owned = false;
        CarriedHandler handler;
    };
    QHash<QString, Entry> table_;
};
