#pragma once
// A date box: a line edit that shows a date as "DD/MM/YYYY" with Latin digits
// whatever the system locale, takes a whole date typed or pasted in one go
// ("01/11/2026", "1/11/2026", "1.11.2026", "01112026"), steps by day with the
// arrow keys, and opens a calendar from its button (or Alt+Down, F4).
//
// The calendar speaks the box's language: Arabic (month and day names in
// Arabic, right to left) or English (left to right). The box follows its
// layout direction (right to left means Arabic), so a window that mirrors
// itself for the interface language needs nothing more; setArabic() fixes it
// instead. Either way the week starts on Saturday and Friday and Saturday are
// the weekend.
//
//   auto* d = new TDateBox(QDate::currentDate(), this);
//   d->setObjectName("edt9");
//   d->date();                          // the value; wire data comes from here
//   connect(d, &TDateBox::dateChanged, ...);
#include <QDate>
#include <QLineEdit>
#include <QLocale>

class QCalendarWidget;
class QFrame;

class TDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateBox(QWidget* parent = nullptr);
    explicit TDateBox(const QDate& date, QWidget* parent = nullptr);

    QDate date() const { return date_; }
    // An invalid date or one outside the range is ignored.
    void setDate(const QDate& date);
    void setDateRange(const QDate& min, const QDate& max);
    QDate minimumDate() const { return min_; }
    QDate maximumDate() const { return max_; }

    // The calendar's language; by default it follows the layout direction.
    void setArabic(bool arabic);
    bool isArabic() const { return arabic_; }

    // The calendar of the pop-up (made on first use), and the pop-up itself.
    QCalendarWidget* calendarWidget();
    void showCalendar();
    void hideCalendar();
    bool isCalendarVisible() const;

    // "d/M/yyyy" with "/", "." or "-" between the parts (a two-digit year is
    // in 2000-2099), or "ddMMyyyy"; an invalid QDate for anything else.
    static QDate parse(const QString& text);
    // "dd/MM/yyyy", Latin digits.
    static QString format(const QDate& date);
    // The locale of the calendar's names: Arabic with Latin digits, or English.
    static QLocale calendarLocale(bool arabic);

signals:
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void init(const QDate& date);
    void takeTyped();   // a complete date typed so far becomes the value
    void finishTyping(); // the text shows the value again
    void applyCalendarLanguage();

    QDate date_, min_, max_;
    bool arabic_ = false;
    bool followDirection_ = true;
    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};
