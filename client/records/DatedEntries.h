#pragma once
// The four dated-entry windows (permissions, loans, discounts, rewards): one record-list
// window whose differences are rows of a member table (paths, tags, captions, the fourth
// box).  An entry is a date, an employee (number and the name shown when it was saved) and an
// amount or a short description.  The employee is chosen by number (Enter in `edt1`) or by
// name in the picker `cbb1`, both filled from "getFEmps.php" under the member's own tag.
#include "client/records/EmployeePicker.h"
#include "client/records/RecordListWindow.h"

struct DatedEntryMember {
    const char* className;  // "TLoan"
    const char* entity;     // "LOAN": tags GET_LOAN, INS_LOAN, SET_LOAN, DEL_LOAN
    const char* pickerTag;  // tag of the employee picker request
    const char* getPath;
    const char* addPath;
    const char* setPath;
    const char* delPath;
    const char* captionAr;
    const char* captionEn;
    bool amount;            // the fourth box: an amount (three decimals) or a description (20)
    const char* labelAr;    // the fourth box's label, hint and header panel
    const char* labelEn;
    const char* hintAr;
    const char* hintEn;
    const char* panelAr;
    const char* panelEn;
};

namespace DatedEntries {
enum Kind { Permissions = 0, Loans, Discounts, Rewards, KindCount };
const DatedEntryMember& member(Kind kind);
// An amount as its box shows it: three decimals with a point ("150.500"); other text unchanged.
QString amountText(const QString& typed);
} // namespace DatedEntries

class DatedEntryWindow : public RecordListWindow {
    Q_OBJECT
public:
    const DatedEntryMember& member() const { return member_; }
    const EmployeePicker& employees() const { return picker_; }

    // The picker reply: fills the employee table and the name picker, then asks for the list.
    void pickerReply(const QString& text);
    // Enter in the number box: selects that employee's name; false when no employee has it.
    bool chooseByNumber();
    // A name chosen in the picker: its employee's number goes into the number box.
    void chooseByName();

    QLineEdit* edt1 = nullptr; // employee number
    QLineEdit* edt2 = nullptr; // amount or description
    QComboBox* cbb1 = nullptr; // employee name

protected:
    explicit DatedEntryWindow(DatedEntries::Kind kind, QWidget* parent = nullptr);

    void readOnShow() override;
    QString wireValue(const Field& f) const override;
    QString columnText(const Field& f, const QVariantMap& record) const override;
    void loadRow(const QVariantMap& record) override;
    void applyOwnLanguage() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fillPicker();
    const DatedEntryMember& member_;
    EmployeePicker picker_;
    bool loading_ = false;
};

class TApoEmps : public DatedEntryWindow {
    Q_OBJECT
public:
    explicit TApoEmps(QWidget* parent = nullptr) : DatedEntryWindow(DatedEntries::Permissions, parent) {}
};

class TLoan : public DatedEntryWindow {
    Q_OBJECT
public:
    explicit TLoan(QWidget* parent = nullptr) : DatedEntryWindow(DatedEntries::Loans, parent) {}
};

class TDiscount : public DatedEntryWindow {
    Q_OBJECT
public:
    explicit TDiscount(QWidget* parent = nullptr) : DatedEntryWindow(DatedEntries::Discounts, parent) {}
};

class TRewards : public DatedEntryWindow {
    Q_OBJECT
public:
    explicit TRewards(QWidget* parent = nullptr) : DatedEntryWindow(DatedEntries::Rewards, parent) {}
};
