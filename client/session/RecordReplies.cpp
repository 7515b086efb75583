/*
 * Turns the service's replies for a record window into list-view changes. install() registers one
 * handler per chosen verb under VERB_<entity>, each holding a copy of the Binding. The handlers
 * first take the session-expired and rejection paths. They then change rows from a carried
 * SentRecord or from the selection and the boxes, and end in afterWrite() with the shared message.
 */
#include "client/session/RecordReplies.h"

#include "client/app/Messages.h"
#include "client/app/TMain.h"
#include "client/app/Windows.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QTreeWidget>

namespace RecordReplies {

namespace {

void afterWrite(const Binding& b, const QString& message, const SentRecord* sent)
{
    // The afterWrite hook replaces clearBoxes; the confirmation message is shown either way.
    if (b.afterWrite)
        b.afterWrite(sent);
    else if (b.clearBoxes)
        b.clearBoxes();
    Messages::info(message);
}

const SentRecord* sentOf(const QVariant& carried, SentRecord* keep)
{
    // Only a QVariant holding exactly a SentRecord counts, so the empty default gives null. The
    // value is copied into the caller's keep, so the pointer lives as long as that local.
    if (!carried.canConvert<SentRecord>() || carried.userType() != qMetaTypeId<SentRecord>())
        return nullptr;
    *keep = carried.value<SentRecord>();
    return keep;
}

void setRowFromSent(QTreeWidgetItem* item, const SentRecord& s)
{
    for (int i = 0; i < s.columns.size(); ++i)
        item->setText(1 + i, s.columns.at(i));
    QVariantMap rec = s.record;
    // The row's caption goes into the kept record's P00: after an insert answered "42", the
    // record's P00 is "42" whatever the sent record held.
    rec.insert(QStringLiteral("P00"), item->text(0));
    setRecordOf(item, rec);
}

void readAgain(const Binding& b)
{
    // The tag defaults to GET_<entity>; without a login window nothing is requested.
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(b.getPath + db->URICheck, b.listTag.isEmpty() ? QStringLiteral("GET_") + b.entity : b.listTag);
}

// Columns 1.. of `item` take the box values.
void setRowFromBoxes(const Binding& b, QTreeWidgetItem* item)
{
    const QStringList columns = b.rowFromBoxes ? b.rowFromBoxes() : QStringList();
    for (int i = 0; i < columns.size(); ++i)
        item->setText(1 + i, columns.at(i));
}

// The row the user has selected, if any.
QTreeWidgetItem* selectedRow(const Binding& b)
{
    QTreeWidgetItem* item = b.list ? b.list->currentItem() : nullptr;
    // A current item that is no longer selected does not count.
    return item && item->isSelected() ? item : nullptr;
}

} // namespace

bool endSessionIf(const QString& text, QWidget* window)
{
    if (text != QLatin1String("not_login"))
        return false;
    endSession(window);
    return true;
}

void endSession(QWidget* window)
{
    Messages::info(CommonText::session());
    if (window)
        window->close();
    if (TMain* m = Windows::main())
        m->hide();
    if (TLoginUS* us = Windows::loginUS())
        us->show();
}

bool rejectedIf(const QString& text)
{
    if (!Reply::isRejection(text))
        return false;
    // Only the first 40 characters of the reply go into the message.
    Messages::error(CommonText::rejected(text.left(40)));
    return true;
}

void fillList(QTreeWidget* list, const QList<QStringList>& rows, const QList<QVariantMap>& records)
{
    if (!list)
        return;
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    // Rows and records are paired by index; rows beyond the records get no kept record.
    for (int i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(rows.at(i));
        if (i < records.size())
            setRecordOf(item, records.at(i));
        items << item;
    }
    list->addTopLevelItems(items);
}

QVariantMap recordOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toMap() : QVariantMap();
}

void setRecordOf(QTreeWidgetItem* item, const QVariantMap& record)
{
    if (item)
        item->setData(0, Qt::UserRole, record);
}

QTreeWidgetItem* rowById(QTreeWidget* list, const QString& id)
{
    if (!list || id.isEmpty())
        return nullptr;
    // Linear scan of the top-level rows; the first caption match wins.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == id)
            return list->topLevelItem(i);
    return nullptr;
}

QVariantMap recordMap(const Rec& r)
{
    QVariantMap m;
    for (auto it = r.obj.constBegin(); it != r.obj.constEnd(); ++it)
        m.insert(it.key(), r[it.key()]);
    return m;
}

void handleList(const Binding& b, const QString& text)
{
    if (endSessionIf(text, b.window))
        return;
    QList<Rec> recs;
    if (!Reply::readList(text, b.required, &recs))
        return;
    QList<QStringList> rows;
    QList<QVariantMap> records;
    rows.reserve(recs.size());
    records.reserve(recs.size());
    for (const Rec& r : recs) {
        // Without rowFromRecord a row shows only P00.
        rows << (b.rowFromRecord ? b.rowFromRecord(r) : QStringList{r.p(0)});
        records << recordMap(r);
    }
    fillList(b.list, rows, records);
    if (b.afterList)
        b.afterList();
}

void handleInsert(const Binding& b, const QString& text, const QVariant& carried)
{
    if (endSessionIf(text, b.window) || rejectedIf(text))
        return;
    if (!Reply::isPlausibleId(text)) {
        Reply::somethingWrong(QStringLiteral("the reply to a new record is not an identifier"));
        return;
    }
    SentRecord keep;
    const SentRecord* sent = sentOf(carried, &keep);
    if (b.list) {
        // Constructed with the list as parent, the item is appended as a new top-level row.
        auto* item = new QTreeWidgetItem(b.list);
        item->setText(0, text);
        if (sent)
            setRowFromSent(item, *sent);
        else
            setRowFromBoxes(b, item);
    }
    afterWrite(b, CommonText::saved(), sent);
}

void handleUpdate(const Binding& b, const QString& text, const QVariant& carried)
{
    if (endSessionIf(text, b.window) || rejectedIf(text))
        return;
    SentRecord keep;
    const SentRecord* sent = sentOf(carried, &keep);
    // A carried record is matched by its identifier, so a moved selection does not matter; a row
    // no longer listed makes the whole list be read again.
    if (sent) {
        if (QTreeWidgetItem* item = rowById(b.list, sent->id))
            setRowFromSent(item, *sent);
        else
            readAgain(b);
    } else if (QTreeWidgetItem* item = selectedRow(b)) {
        setRowFromBoxes(b, item);
    } else {
        readAgain(b);
    }
    afterWrite(b, CommonText::modified(), sent);
}

void handleDelete(const Binding& b, const QString& text, const QVariant& carried)
{
    if (endSessionIf(text, b.window) || rejectedIf(text))
        return;
    SentRecord keep;
    const SentRecord* sent = sentOf(carried, &keep);
    // Deleting a QTreeWidgetItem also removes it from its tree.
    if (sent) {
        if (QTreeWidgetItem* item = rowById(b.list, sent->id))
            delete item;
        else
            readAgain(b);
    } else if (QTreeWidgetItem* item = selectedRow(b)) {
        delete item;
    } else {
        readAgain(b);
    }
    afterWrite(b, CommonText::deleted(), sent);
}

void install(const Binding& b)
{
    TLoginDB* db = Windows::loginDB();
    if (!db)
        return;
    // The handlers are registered with the window as owner.
    QObject* owner = b.window.data();
    using H = void (*)(const Binding&, const QString&, const QVariant&);
    // handleList takes no carried value, so GET is wrapped in a capture-less lambda that converts
    // to the same function pointer type.
    const struct {
        const char* verb;
        H h;
    } verbs[] = {{"GET", [](const Binding& b, const QString& t, const QVariant&) { handleList(b, t); }},
                 {"INS", handleInsert},
                 {"SET", handleUpdate},
                 {"DEL", handleDelete}};
    for (const auto& v : verbs) {
        if (!b.verbs.contains(QLatin1String(v.verb)))
            continue;
        H h = v.h;
        // The lambda holds its own copy of the Binding, so the caller's Binding may go out of
        // scope after install().
        db->onCarried(QLatin1String(v.verb) + QLatin1Char('_') + b.entity, owner,
                      [b, h](const QString& text, const QVariant& carried) { h(b, text, carried); });
    }
}

} // namespace RecordReplies
