#pragma once
// The schedule dialog of a work group: one weekday at a time, two visible
// working periods (start, end, allowed delay, allowed early exit), the day-off
// box and the day's working time, computed on every change. Every edit goes
// straight into the schedule buffers the dialog owns; its save asks the work
// groups window to send the whole group.
//
// Buffers: eight day records of 18 texts (positions 1..16 the times of four
// periods in field order, 17 the day off "1"/"0", 18 the working time).
// Records 1..7 are Saturday..Friday of the loaded group; record 8 is the
// copy buffer of the sixteen times, which lives for the whole run.
#include "client/app/Language.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// What the dialog's save needs from the window that loaded the group: the
// update request with that window's id, names and next-day flag and this
// dialog's schedule.
class ScheduleOwner {
public:
    virtual ~ScheduleOwner() = default;
    virtual void saveSchedule() = 0;
};

class TWorkDate : public QDialog, public LanguageAware {
    Q_OBJECT
public:
    static constexpr int kDays = 7;
    static constexpr int kValues = 18;
    static constexpr int kCopyRecord = 8;

    explicit TWorkDate(QWidget* parent = nullptr);
    void applyLanguage() override;

    void setOwner(ScheduleOwner* owner) { owner_ = owner; }
    // The title line `LB1`, set by the work groups window before showing.
    void setTitle(const QString& text);

    // Record 1..8, position 1..18.
    QString value(int record, int position) const;
    void setValue(int record, int position, const QString& text);
    // Records 1..7 in wire order (126 texts), as the requests carry them.
    QStringList week() const;
    // Fills records 1..7 from up to 126 texts in wire order (missing ones empty).
    void setWeek(const QStringList& values);
    // Empties records 1..7; the copy buffer stays.
    void ClearWork();

    int shownDay() const { return shownDay_; }
    void selectDay(int day);
    void copyTimes();
    void pasteTimes();

    // The time field of period 1..4, item 1..4 (start, end, delay, early exit).
    QTimeEdit* timeField(int period, int item) const { return fields_[(period - 1) * 4 + (item - 1)]; }
    // The sixteen field texts in field order.
    QStringList fieldTexts() const;

    QLabel* LB1;
    std::array<QPushButton*, kDays> dayButtons{};
    QCheckBox* chk1;
    QLineEdit* edt17;
    QPushButton* btnSave;
    QPushButton* btnCopy;
    QPushButton* btnPaste;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void storeTime(int index);
    void storeDayOff(bool off);
    void recompute();
    void setFieldText(int index, const QString& text);

    std::array<std::array<QString, kValues>, kCopyRecord> records_{};
    std::array<QTimeEdit*, 16> fields_{};
    std::array<QLabel*, 4> heads_{};
    std::array<QLabel*, 4> periods_{};
    QLabel* workLabel_ = nullptr;
    QButtonGroup* days_;
    ScheduleOwner* owner_ = nullptr;
    int shownDay_ = 1;
};
