#pragma once
// The employee vacations window: an employee, a vacation type, a start date typed as
// "DD/MM/YYYY" (the box turns red while it is not a real day), a number of days and a
// description.  Showing it reads three lists in a chain: the employees, the vacation types,
// then the vacations.  An entry stores the employee's and the type's Arabic names with their
// identifiers; the list shows the employee's name in the language shown.
#include "client/records/EmployeePicker.h"
#include "client/records/RecordListWindow.h"

class TVacations : public RecordListWindow {
    Q_OBJECT
public:
    explicit TVacations(QWidget* parent = nullptr);

    void employeesReply(const QString& text);
    void typesReply(const QString& text);
    // The date box painted white for a date, red otherwise.
    void paintDate();
    bool dateIsRed() const;

    const EmployeePicker& employees() const { return picker_; }

    QLineEdit* edt1 = nullptr; // start date
    QLineEdit* edt2 = nullptr; // days
    QComboBox* edt3 = nullptr; // vacation type
    QComboBox* edt4 = nullptr; // employee
    QLineEdit* edt5 = nullptr; // description

protected:
    void readOnShow() override;
    bool checkBeforeSave(bool insert) override;
    QString wireValue(const Field& f) const override;
    QString columnText(const Field& f, const QVariantMap& record) const override;
    void loadRow(const QVariantMap& record) override;
    void clearBoxes() override;
    void applyOwnLanguage() override;

private:
    struct VacationType {
        QString id, nameAr, nameEn;
    };
    void fillChoices();
    EmployeePicker picker_;
    QList<VacationType> types_;
};
