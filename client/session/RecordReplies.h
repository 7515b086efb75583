#pragma once
// The reply handling that every record window shares, written once:
//   GET_<entity>  list read: clear the list view, one row per object
//   INS_<entity>  insert: new row captioned with the identifier, columns from the boxes
//   SET_<entity>  update: selected row takes the box values (no selection: read the list again)
//   DEL_<entity>  delete: selected row removed (no selection: read the list again)
// and the session-expired path for the reply "not_login".  A reply word beginning with
// "error_", an insert reply that is not an identifier, or a list that is not JSON of the
// expected shape shows its message and changes no row and no box.
//
// A record window fills a Binding in its constructor and installs it:
//
//   RecordReplies::Binding b;
//   b.entity   = "BRANCH";                 // tags GET_BRANCH, INS_BRANCH, SET_BRANCH, DEL_BRANCH
//   b.getPath  = "getBranch.php";          // URICheck is appended
//   b.window   = this;
//   b.list     = lv1;                      // QTreeWidget: column 0 is the caption (identifier)
//   b.required = Reply::P(3);
//   b.rowFromRecord = [](const Rec& r) { return QStringList{r.p(0), r.p(1), r.p(2)}; };
//   b.rowFromBoxes  = [this] { return QStringList{edt1->text(), edt2->text()}; }; // columns 1..
//   b.clearBoxes    = [this] { edt1->clear(); edt2->clear(); edt1->setFocus(); };
//   RecordReplies::install(b);
//
// A write that carries a SentRecord (RecordReplies::carry(sent) as PostData/GetData's `carried`)
// is answered on the row and with the values it was sent with: the insert's row is made from
// the values sent, the update changes the row whose identifier was sent, the delete removes
// that row, wherever the selection has moved since and whatever the boxes hold now (a row that
// is no longer listed: the list is read again).  A write without it falls back to the
// selected row and the boxes (older callers).
//
// Every row keeps its whole record (P-field -> value) as the data of column 0 (recordOf()), so
// a window can load fields that have no column.
//
// Optional hooks: afterList (e.g. chain the next request), afterWrite (replaces clearBoxes and
// learns what the write sent), and `verbs` to install only some of the four tags.  A window with special needs registers its own handler for a tag afterwards
// (it replaces the generic one) and may still call RecordReplies::endSessionIf(text, this).
#include "client/session/Reply.h"

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What a record write sent: the identifier (empty for an insert), the whole record by P-field,
// and the list columns 1.. as they were shown when it was sent.
struct SentRecord {
    QString id;
    QVariantMap record;
    QStringList columns;
};
Q_DECLARE_METATYPE(SentRecord)

namespace RecordReplies {

inline QVariant carry(const SentRecord& s) { return QVariant::fromValue(s); }

struct Binding {
    QString entity;
    QString getPath;
    QString listTag; // when the list's tag is not GET_<entity>
    QPointer<QWidget> window;
    QPointer<QTreeWidget> list;
    QStringList required;
    std::function<QStringList(const Rec&)> rowFromRecord;
    std::function<QStringList()> rowFromBoxes;
    std::function<void()> clearBoxes;
    std::function<void()> afterList;
    // After a successful write, instead of clearBoxes; `sent` is null for a write that carried
    // nothing.
    std::function<void(const SentRecord* sent)> afterWrite;
    QStringList verbs{QStringLiteral("GET"), QStringLiteral("INS"), QStringLiteral("SET"),
                      QStringLiteral("DEL")};
};

void install(const Binding& b);

// The four handlers, for windows that register tags themselves.
void handleList(const Binding& b, const QString& text);
void handleInsert(const Binding& b, const QString& text, const QVariant& carried = {});
void handleUpdate(const Binding& b, const QString& text, const QVariant& carried = {});
void handleDelete(const Binding& b, const QString& text, const QVariant& carried = {});

// "not_login": the session message, `window` closed, the main window hidden, the login
// window shown.  Returns true when the text was "not_login" (and so has been handled).
bool endSessionIf(const QString& text, QWidget* window);
void endSession(QWidget* window);

// A reply word beginning with "error_": shows the rejection and returns true.
bool rejectedIf(const QString& text);

// Fills `list` with the rows (column 0 first); used by handleList.  `records`, when given,
// are kept with the rows (recordOf()).
void fillList(QTreeWidget* list, const QList<QStringList>& rows, const QList<QVariantMap>& records = {});
// The record kept with a row (empty when none was kept).
QVariantMap recordOf(const QTreeWidgetItem* item);
void setRecordOf(QTreeWidgetItem* item, const QVariantMap& record);
// The row whose caption (column 0) is `id`, or null.
QTreeWidgetItem* rowById(QTreeWidget* list, const QString& id);
// A reply record as P-field -> text.
QVariantMap recordMap(const Rec& r);
} // namespace RecordReplies
