#include "client/session/RecordReplies.h"

#include "client/app/Messages.h"
#include "client/app/TMain.h"
#include "client/app/Windows.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QTreeWidget>

namespace RecordReplies {

namespace {

void afterWrite(const Binding& b, const QString& message)
{
    if (b.clearBoxes)
        b.clearBoxes();
    Messages::info(message);
}

void readAgain(const Binding& b)
{
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(b.getPath + db->URICheck, QStringLiteral("GET_") + b.entity);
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
    Messages::error(CommonText::rejected(text.left(40)));
    return true;
}

void fillList(QTreeWidget* list, const QList<QStringList>& rows)
{
    if (!list)
        return;
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& r : rows)
        items << new QTreeWidgetItem(r);
    list->addTopLevelItems(items);
}

void handleList(const Binding& b, const QString& text)
{
    if (endSessionIf(text, b.window))
        return;
    QList<Rec> recs;
    if (!Reply::readList(text, b.required, &recs))
        return;
    QList<QStringList> rows;
    rows.reserve(recs.size());
    for (const Rec& r : recs)
        rows << (b.rowFromRecord ? b.rowFromRecord(r) : QStringList{r.p(0)});
    fillList(b.list, rows);
    if (b.afterList)
        b.afterList();
}

void handleInsert(const Binding& b, const QString& text)
{
    if (endSessionIf(text, b.window) || rejectedIf(text))
        return;
    if (!Reply::isPlausibleId(text)) {
        Reply::somethingWrong(QStringLiteral("the reply to a new record is not an identifier"));
        return;
    }
    if (b.list) {
        auto* item = new QTreeWidgetItem(b.list);
        item->setText(0, text);
        setRowFromBoxes(b, item);
    }
    afterWrite(b, CommonText::saved());
}

void handleUpdate(const Binding& b, const QString& text)
{
    if (endSessionIf(text, b.window) || rejectedIf(text))
        return;
    if (QTreeWidgetItem* item = selectedRow(b))
        setRowFromBoxes(b, item);
    else
        readAgain(b);
    afterWrite(b, CommonText::modified());
}

void handleDelete(const Binding& b, const QString& text)
{
    if (endSessionIf(text, b.window) || rejectedIf(text))
        return;
    if (QTreeWidgetItem* item = selectedRow(b))
        delete item;
    else
        readAgain(b);
    afterWrite(b, CommonText::deleted());
}

void install(const Binding& b)
{
    TLoginDB* db = Windows::loginDB();
    if (!db)
        return;
    QObject* owner = b.window.data();
    using H = void (*)(const Binding&, const QString&);
    const struct {
        const char* verb;
        H h;
    } verbs[] = {{"GET", handleList}, {"INS", handleInsert}, {"SET", handleUpdate}, {"DEL", handleDelete}};
    for (const auto& v : verbs) {
        if (!b.verbs.contains(QLatin1String(v.verb)))
            continue;
        H h = v.h;
        db->on(QLatin1String(v.verb) + QLatin1Char('_') + b.entity, owner,
               [b, h](const QString& text) { h(b, text); });
    }
}

} // namespace RecordReplies
