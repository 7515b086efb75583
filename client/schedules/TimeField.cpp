// The schedule dialog's time field: whole times typed in one go.
#include "client/schedules/TimeField.h"

#include <QKeyEvent>
#include <QLocale>

TimeField::TimeField(QWidget* parent) : QTimeEdit(parent)
{
    // Direction first: the format's sections are laid out by the direction it meets.
    setLayoutDirection(Qt::LeftToRight);
    setLocale(QLocale::c());
    setDisplayFormat(QStringLiteral("HH:mm:ss"));
    setTimeRange(QTime(0, 0, 0), QTime(23, 59, 59));
    setTime(QTime(0, 0, 0));
}

void TimeField::focusInEvent(QFocusEvent* e)
{
    movedOn_ = false;
    QTimeEdit::focusInEvent(e);
}

void TimeField::keyPressEvent(QKeyEvent* e)
{
    const QString text = e->text();
    const QChar c = text.size() == 1 ? text.at(0) : QChar();
    const bool separator = c == QLatin1Char(':') || c == QLatin1Char('.');
    if (separator && movedOn_) {
        movedOn_ = false;
        e->accept();
        return;
    }
    // Arabic-Indic and Eastern Arabic-Indic digits are typed as the Latin ones.
    const char16_t u = c.unicode();
    if ((u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9)) {
        const QChar latin(u'0' + (u >= 0x06F0 ? u - 0x06F0 : u - 0x0660));
        QKeyEvent digit(e->type(), Qt::Key_0 + (latin.unicode() - u'0'), e->modifiers(), QString(latin),
                        e->isAutoRepeat(), ushort(e->count()));
        keyPressEvent(&digit);
        e->setAccepted(digit.isAccepted());
        return;
    }
    const QDateTimeEdit::Section before = currentSection();
    QTimeEdit::keyPressEvent(e);
    movedOn_ = c.isDigit() && currentSection() != before;
}
