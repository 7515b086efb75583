#pragma once
// The criteria rows the report windows are built from:
//   PeriodCriteria  - "find period: from [edt9] to [edt1]", dates sent as ISO;
//   ScopeCriteria   - all / branch / section / work group (rb1..rb4) and the
//                     chosen value (cbb2), lists lv2 (branches), lv6
//                     (sections), lv4 (work groups) filled from "getAllData.php";
//   EmployeeCriteria- one employee (cbb2) from "getFEmps.php" (hidden list lv2).
// Each creates its widgets with their object names on the window, lays them
// out in a row it is given and re-texts them with applyLanguage().
#include <QDate>
#include <QObject>
#include <QString>

class QComboBox;
class QHBoxLayout;
class QLabel;
class TDateBox;
class QRadioButton;
class QTreeWidget;
class QWidget;

class PeriodCriteria : public QObject {
    Q_OBJECT
public:
    PeriodCriteria(QWidget* window, QHBoxLayout* row);
    void applyLanguage();
    void reset(); // both days today
    // The first day after the last: says so, puts the focus on the first day
    // and returns false.
    bool check() const;
    QString from() const; // "YYYY-MM-DD", Latin digits, from the date value
    QString to() const;
    // "البحث بالفترة من : 01/03/2026 الى : 31/03/2026" / "Search period Of : ... To : ..."
    QString headText() const;

    QLabel *lbl1, *lbl2, *lbl3;
    TDateBox *edt9, *edt1;
};

class ScopeCriteria : public QObject {
    Q_OBJECT
public:
    // `tag`: the scope list request's tag on the main channel.
    ScopeCriteria(QWidget* window, QHBoxLayout* row, const QString& tag);
    void applyLanguage();
    // Sends the scope list request.
    void request();
    // The chosen scope: type "1".."4" and identifier ("0" for all). Says
    // "Please choose something to search" and returns false when a value is missing.
    bool chosen(QString* type, QString* id) const;
    // " - " caption of the checked button, and " - " the value when not all.
    QString headText() const;

    void rb1Click();
    void fillScope(QTreeWidget* list);

    QLabel *LB1, *LB2;
    QRadioButton *rb1, *rb2, *rb3, *rb4;
    QComboBox* cbb2;
    QTreeWidget *lv2, *lv3, *lv4, *lv6;

private:
    void scopeListReply(const QString& text);
    QWidget* window_;
    QString tag_;
};

class EmployeeCriteria : public QObject {
    Q_OBJECT
public:
    EmployeeCriteria(QWidget* window, QHBoxLayout* row, const QString& tag);
    void applyLanguage();
    void request();
    // Row of lv2 chosen in cbb2, or -1.
    int chosenRow() const;
    QString id(int row) const;       // P00
    QString number(int row) const;   // P01
    QString branch(int row) const;   // P04 (Arabic) / P05 (English)

    QLabel* LB1;
    QComboBox* cbb2;
    QTreeWidget* lv2;

private:
    void listReply(const QString& text);
    QWidget* window_;
    QString tag_;
};

QTreeWidget* hiddenList(QWidget* window, const char* name, int columns);
