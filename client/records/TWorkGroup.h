#pragma once
// The work groups window: a record-list window whose record is the two names, the weekly
// schedule (126 values, Saturday to Friday, 18 a day) and the next-day flag `Q29`.  The
// schedule is edited in the schedule dialog TWorkDate, which keeps it in its buffers; this
// window fills them from the loaded row, sends them with every insert and update, and is the
// dialog's ScheduleOwner (the dialog's save is this window's update).
//
// On the wire the schedule values are P03 .. P99, Q00 .. Q28 and then Q29; every list row
// keeps the whole record, so the dialog needs no further request.
#include "client/records/RecordListWindow.h"
#include "client/schedules/TWorkDate.h"

class QCheckBox;
class QPushButton;

class TWorkGroup : public RecordListWindow, public ScheduleOwner {
    Q_OBJECT
public:
    explicit TWorkGroup(QWidget* parent = nullptr);

    // The wire name of the n-th schedule value (0 .. 125): P03 .. P99, Q00 .. Q28.
    static QString scheduleField(int n);

    // `btn9`: the title line for the group of row `idx`, then the dialog, modally.
    void btn9Click();
    // The title line the dialog gets for the group of row `idx`.
    QString scheduleTitle() const;
    // The dialog's save: the update of the group the dialog was opened on.
    void saveSchedule() override;

    QCheckBox* chk1 = nullptr;  // the working day ends on the next day (`Q29`)
    QPushButton* btn9 = nullptr; // working days and times: opens the schedule dialog

protected:
    QString wireValue(const Field& f) const override;
    void loadRow(const QVariantMap& record) override;
    void clearBoxes() override;
    void rowUnloaded() override;
    bool checkBeforeSave(bool insert) override;
    void applyOwnLanguage() override;
    QString refusalText(const QString& word) const override;

private:
    TWorkDate* dialog() const;
    // The group the dialog was last opened on: what its save sends when this window has
    // been cleared since (a save from the dialog clears the window and leaves it open).
    struct Opened {
        QString id, ar, en;
        bool nextDay = false;
    } opened_;
};
