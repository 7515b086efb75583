// The employee list behind a name picker and its lookups.
#include "client/records/EmployeePicker.h"

#include "client/net/ReplyParse.h"

void EmployeePicker::fill(const QList<Rec>& recs)
{
    // Every previous row is dropped. Each reply object contributes its P00..P03 values in that
    // order.
    rows_.clear();
    for (const Rec& r : recs)
        rows_.append({r.p(0), r.p(1), r.p(2), r.p(3)});
}

QStringList EmployeePicker::names(bool arabic) const
{
    QStringList out;
    for (const PickedEmployee& e : rows_)
        out << e.name(arabic);
    return out;
}

int EmployeePicker::byNumber(const QString& number) const
{
    // An empty query never matches, not even a row with an empty number.
    if (number.isEmpty())
        return -1;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).number == number)
            return i;
    return -1;
}

int EmployeePicker::byName(const QString& name) const
{
    if (name.isEmpty())
        return -1;
    // The scan runs in row order, so the first matching row is returned.
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).nameAr == name || rows_.at(i).nameEn == name)
            return i;
    return -1;
}

int EmployeePicker::byId(const QString& id) const
{
    // As with the other lookups, an empty identifier is never searched for.
    if (id.isEmpty())
        return -1;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_.at(i).id == id)
            return i;
    return -1;
}
