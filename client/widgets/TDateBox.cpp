// The date box and its calendar pop-up.
#include "client/widgets/TDateBox.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>

TDateBox::TDateBox(QWidget* parent) : QLineEdit(parent) { init(QDate::currentDate()); }

TDateBox::TDateBox(const QDate& date, QWidget* parent) : QLineEdit(parent) { init(date); }

// Both constructors share this. The range starts as 1900-01-01 to 9999-12-31. The date given here
// is not checked against that range, and an invalid one falls back to today.
void TDateBox::init(const QDate& date)
{
    min_ = QDate(1900, 1, 1);
    max_ = QDate(9999, 12, 31);
    // Digits and the separators only, as far as they can still become a date.
    static const QRegularExpression typing(
        QStringLiteral("[0-9]{0,2}([/.\\-][0-9]{0,2}([/.\\-][0-9]{0,4})?)?|[0-9]{0,8}"));
    // The validator only blocks keystrokes that cannot lead to a date; parse() decides later
    // whether the text is a real date. The ten-character limit fits "dd/MM/yyyy" and also the
    // eight packed digits.
    setValidator(new QRegularExpressionValidator(typing, this));
    setMaxLength(10);
    setInputMethodHints(Qt::ImhDigitsOnly);
    QAction* open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setObjectName(QStringLiteral("actCalendar"));
    connect(open, &QAction::triggered, this, &TDateBox::showCalendar);
    // textEdited fires only for user edits, so the setText() calls in setDate() and finishTyping()
    // do not feed back into takeTyped().
    connect(this, &QLineEdit::textEdited, this, &TDateBox::takeTyped);
    connect(this, &QLineEdit::editingFinished, this, &TDateBox::finishTyping);
    // The language is read from the direction once here; changeEvent() keeps it in step afterwards
    // unless setArabic() has been called.
    arabic_ = layoutDirection() == Qt::RightToLeft;
    date_ = date.isValid() ? date : QDate::currentDate();
    setText(format(date_));
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
}

// Both patterns put the day, month and year in groups 1, 3 and 4; the packed form has an empty
// group 2 so that numbering matches. The \2 back-reference needs both separators to be the same,
// so "1/11-2026" fails. Example: "1.11.26" gives day 1, month 11 and year 26 + 2000 = 2026. An
// impossible date such as "31/02/2026" passes the pattern, but QDate then returns an invalid date.
QDate TDateBox::parse(const QString& text)
{
    static const QRegularExpression parts(
        QStringLiteral("^(\\d{1,2})([/.\\-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{2})()(\\d{2})(\\d{4})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = parts.match(t);
    if (!m.hasMatch())
        m = packed.match(t);
    if (!m.hasMatch())
        return QDate();
    int year = m.captured(4).toInt();
    if (m.capturedLength(4) == 2)
        year += 2000;
    return QDate(year, m.captured(3).toInt(), m.captured(1).toInt());
}

QString TDateBox::format(const QDate& date)
{
    // QDate::toString with a format uses the C locale: Latin digits always.
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QLocale TDateBox::calendarLocale(bool arabic)
{
    // Arabic month and day names with Latin digits, like the rest of the program.
    return arabic ? QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates)
                  : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

// An invalid or out-of-range date leaves everything as it was, text included. The text is
// rewritten only when it differs, because setText() moves the cursor and clears undo. Setting the
// same date again still resyncs the text and the calendar, but emits nothing.
void TDateBox::setDate(const QDate& date)
{
    if (!date.isValid() || date < min_ || date > max_)
        return;
    const bool changed = date != date_;
    date_ = date;
    if (text() != format(date_))
        setText(format(date_));
    if (calendar_)
        calendar_->setSelectedDate(date_);
    if (changed)
        emit dateChanged(date_);
}

void TDateBox::setDateRange(const QDate& min, const QDate& max)
{
    if (!min.isValid() || !max.isValid() || min > max)
        return;
    min_ = min;
    max_ = max;
    if (calendar_)
        calendar_->setDateRange(min_, max_);
    // The current value is clamped into the new range through setDate(), so a clamp emits
    // dateChanged. Example: a value of 2030-01-01 with a new maximum of 2025-12-31 becomes
    // 2025-12-31.
    setDate(qBound(min_, date_, max_));
}

void TDateBox::takeTyped()
{
    // While typing, a two-digit year is only the start of a four-digit one.
    const QString t = text().trimmed();
    // Example: "1/11/20" is held back while the box has focus, because the user may still be
    // typing "2026"; without focus it is taken as 2020.
    static const QRegularExpression shortYear(QStringLiteral("[/.\\-]\\d{2}$"));
    if (shortYear.match(t).hasMatch() && hasFocus())
        return;
    // The text is not reformatted here, so the cursor and the partial input stay as typed.
    const QDate d = parse(t);
    if (!d.isValid() || d < min_ || d > max_ || d == date_)
        return;
    date_ = d;
    emit dateChanged(date_);
}

void TDateBox::finishTyping()
{
    // parse() trims the text, and here a two-digit year is taken without the focus check of
    // takeTyped().
    const QDate d = parse(text());
    if (d.isValid() && d >= min_ && d <= max_ && d != date_) {
        date_ = d;
        emit dateChanged(date_);
    }
    // Whatever was left half typed, the box shows its value again.
    if (text() != format(date_))
        setText(format(date_));
}

void TDateBox::keyPressEvent(QKeyEvent* e)
{
    const bool alt = e->modifiers() & Qt::AltModifier;
    // F4 and Alt+Down open the calendar and never reach QLineEdit.
    if (e->key() == Qt::Key_F4 || (alt && e->key() == Qt::Key_Down)) {
        showCalendar();
        return;
    }
    int days = 0, months = 0;
    switch (e->key()) {
    case Qt::Key_Up: days = 1; break;
    case Qt::Key_Down: days = -1; break;
    case Qt::Key_PageUp: months = 1; break;
    case Qt::Key_PageDown: months = -1; break;
    default: break;
    }
    if (days || months) {
        // The typed text is taken first, so a step starts from the visible date. Days are added
        // before months, and addMonths() falls back to the month's last day. Example: 31/01/2026
        // with Page Up gives 28/02/2026. setDate() ignores a step that leaves the range, and the
        // cursor is put back because setText() moves it.
        takeTyped();
        const int at = cursorPosition();
        setDate(date_.addDays(days).addMonths(months));
        setCursorPosition(at);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TDateBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // The whole date is selected, so typing a date replaces it.
    if (e->reason() != Qt::PopupFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
}

void TDateBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Losing focus to the calendar pop-up keeps half-typed text; any other focus loss commits the
    // text or reverts it.
    if (e->reason() != Qt::PopupFocusReason)
        finishTyping();
}

void TDateBox::changeEvent(QEvent* e)
{
    QLineEdit::changeEvent(e);
    // Once setArabic() has been called, the layout direction no longer changes the calendar
    // language.
    if (e->type() == QEvent::LayoutDirectionChange && followDirection_) {
        arabic_ = layoutDirection() == Qt::RightToLeft;
        applyCalendarLanguage();
    }
}

void TDateBox::setArabic(bool arabic)
{
    followDirection_ = false;
    arabic_ = arabic;
    applyCalendarLanguage();
}

QCalendarWidget* TDateBox::calendarWidget()
{
    if (calendar_)
        return calendar_;
    // The pop-up is built on first use with the box as its parent. A Qt::Popup frame closes when
    // the user clicks outside it.
    popup_ = new QFrame(this, Qt::Popup);
    popup_->setObjectName(QStringLiteral("datePopup"));
    popup_->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(popup_);
    v->setContentsMargins(1, 1, 1, 1);
    calendar_ = new QCalendarWidget(popup_);
    calendar_->setObjectName(QStringLiteral("dateCalendar"));
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(true);
    calendar_->setDateRange(min_, max_);
    v->addWidget(calendar_);
    // clicked covers a mouse pick and activated covers Enter or a double-click. Both commit
    // through setDate() and then close the pop-up.
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        setDate(d);
        hideCalendar();
    });
    connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& d) {
        setDate(d);
        hideCalendar();
    });
    applyCalendarLanguage();
    return calendar_;
}

void TDateBox::applyCalendarLanguage()
{
    // Nothing is done before the calendar exists; calendarWidget() calls this as soon as it has
    // built the calendar.
    if (!calendar_)
        return;
    const Qt::LayoutDirection dir = arabic_ ? Qt::RightToLeft : Qt::LeftToRight;
    popup_->setLayoutDirection(dir);
    calendar_->setLayoutDirection(dir);
    // The locale first: a locale change resets the first day of the week.
    calendar_->setLocale(calendarLocale(arabic_));
    calendar_->setFirstDayOfWeek(Qt::Saturday);
    // Every other day gets the palette's text colour set explicitly, so a format from an earlier
    // call is always overwritten. The loop runs from Monday (1) to Sunday (7).
    QTextCharFormat weekend;
    weekend.setForeground(Qt::red);
    QTextCharFormat workday;
    workday.setForeground(calendar_->palette().color(QPalette::Text));
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d) {
        const auto day = Qt::DayOfWeek(d);
        calendar_->setWeekdayTextFormat(day, day == Qt::Friday || day == Qt::Saturday ? weekend : workday);
    }
}

void TDateBox::showCalendar()
{
    takeTyped();
    QCalendarWidget* c = calendarWidget();
    applyCalendarLanguage();
    c->setSelectedDate(date_);
    popup_->adjustSize();
    // Below the box, flush with its leading edge; kept on the screen.
    const QSize size = popup_->sizeHint();
    // In right-to-left mode the pop-up's right edge lines up with the box's right edge. If the
    // pop-up would pass the bottom of the available area, it goes above the box. qMax stops the
    // upper bound falling below the lower one when the pop-up is wider than the screen. Example:
    // an area of 0..1919 and a width of 250 allow x from 0 to 1669.
    QPoint at = mapToGlobal(QPoint(arabic_ ? width() - size.width() : 0, height()));
    if (const QScreen* s = screen()) {
        const QRect area = s->availableGeometry();
        if (at.y() + size.height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - size.width())));
    }
    popup_->move(at);
    popup_->show();
    // Focus moves to the calendar so that the arrow keys step through its days.
    c->setFocus();
}

void TDateBox::hideCalendar()
{
    if (popup_)
        popup_->hide();
    setFocus();
}

bool TDateBox::isCalendarVisible() const { return popup_ && popup_->isVisible(); }
