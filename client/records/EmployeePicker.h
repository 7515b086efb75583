#pragma once
// The employee list behind a name picker (the dated entries, the vacations): one row per
// employee as "getFEmps.php" answers it (identifier, number, Arabic and English name), in the
// picker's order, so item k of the picker is row k.  Pure data: the lookups by number (Enter
// in the number box) and by name (a name chosen in the picker) are tested on their own.
#include <QList>
#include <QString>
#include <QStringList>

class Rec;

struct PickedEmployee {
    QString id, number, nameAr, nameEn;
    QString name(bool arabic) const { return arabic ? nameAr : nameEn; }
};

class EmployeePicker {
public:
    void clear() { rows_.clear(); }
    void add(const PickedEmployee& e) { rows_.append(e); }
    // Fills from the reply objects (P00 identifier, P01 number, P02 Arabic, P03 English).
    void fill(const QList<Rec>& recs);

    int size() const { return int(rows_.size()); }
    const PickedEmployee& at(int i) const { return rows_.at(i); }
    // The picker's item texts in the language shown.
    QStringList names(bool arabic) const;

    // The first row whose number is exactly `number`; -1 for none (and for an empty number).
    int byNumber(const QString& number) const;
    // The first row whose Arabic or English name (tested in that order for each row) equals
    // `name`; -1 for none.
    int byName(const QString& name) const;
    // The row of an employee identifier; -1 for none.
    int byId(const QString& id) const;

private:
    QList<PickedEmployee> rows_;
};
