/*
 * Builds the five one-digit code boxes, a twelve-dot spinner and the page that shows it. Each box
 * reports user edits to edited() with its index and passes its key and focus events through
 * eventFilter(). Focus moves on after a digit and back on Backspace, and the fifth box emits
 * submitted() once all five hold a digit. The page runs the spinner's repaint timer only while it
 * is shown.
 */
#include "client/session/CodeBoxes.h"

#include "client/app/Language.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTimer>

CodeBoxes::CodeBoxes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PnlCode"));
    // Set before the boxes are added, so box one is leftmost even when the interface runs right to
    // left.
    setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    // Latin, Arabic-Indic and extended Arabic-Indic digits.
    static const QRegularExpression oneDigit(QStringLiteral("[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]"));
    for (int i = 0; i < 5; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("ED%1").arg(i + 2));
        e->setAccessibleName(QStringLiteral("%1 / 5").arg(i + 1));
        // The validator matches the whole text against one digit, so with this limit a box holds
        // either nothing or exactly one accepted digit.
        e->setMaxLength(1);
        e->setFixedSize(36, 36);
        e->setAlignment(Qt::AlignCenter);
        QFont f = e->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        e->setFont(f);
        e->setValidator(new QRegularExpressionValidator(oneDigit, e));
        e->installEventFilter(this);
        // textEdited fires only for the user's own edits, so clear() and the Backspace path below
        // never re-enter edited().
        connect(e, &QLineEdit::textEdited, this, [this, i] { edited(i); });
        boxes << e;
        row->addWidget(e);
    }
    row->addStretch(1);
}

bool CodeBoxes::complete() const
{
    for (const QLineEdit* e : boxes)
        if (e->text().size() != 1 || !e->text().at(0).isDigit())
            return false;
    return true;
}

QString CodeBoxes::code() const
{
    QString out;
    // digitValue() maps every accepted script to its value, so U+0663 gives 3 and is appended as
    // '3'. A box with no digit adds nothing.
    for (const QLineEdit* e : boxes)
        for (const QChar c : e->text())
            if (c.digitValue() >= 0)
                out += QChar(QLatin1Char('0' + c.digitValue()));
    return out;
}

void CodeBoxes::clear()
{
    for (QLineEdit* e : boxes)
        e->clear();
}

void CodeBoxes::focusFirstEmpty()
{
    for (QLineEdit* e : boxes) {
        if (e->text().isEmpty()) {
            e->setFocus();
            return;
        }
    }
    boxes.last()->setFocus();
}

void CodeBoxes::edited(int index)
{
    // Boxes 0 to 3 move on only when the edit left a digit; an edit that emptied the box keeps the
    // focus there.
    if (index < 4) {
        if (!boxes[index]->text().isEmpty())
            boxes[index + 1]->setFocus();
        return;
    }
    if (complete())
        emit submitted();
    else
        focusFirstEmpty();
}

bool CodeBoxes::eventFilter(QObject* o, QEvent* e)
{
    // Backspace in boxes two to five is consumed here, so the box does not also handle it; in the
    // first box it falls through to normal editing.
    const int index = boxes.indexOf(qobject_cast<QLineEdit*>(o));
    if (index >= 0 && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backspace && index > 0) {
        boxes[index]->clear();
        boxes[index - 1]->setFocus();
        return true;
    }
    // A box that gets the focus has its digit selected, so typing replaces it.
    if (index >= 0 && e->type() == QEvent::FocusIn) {
        QLineEdit* box = boxes[index];
        // The filter runs before the box handles its own focus-in, so the selection is made on the
        // next event-loop turn; the box as context drops the call if it is gone.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(o, e);
}

WaitSpinner::WaitSpinner(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    setFixedSize(72, 72);
    // Twelve steps of 80 ms make one turn every 960 ms.
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
}

void WaitSpinner::start() { timer_->start(); }
void WaitSpinner::stop() { timer_->stop(); }
bool WaitSpinner::running() const { return timer_->isActive(); }

void WaitSpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const qreal radius = width() / 2.0 - 8;
    for (int i = 0; i < 12; ++i) {
        // The leading dot is full; the ones behind it fade out.
        const int age = (step_ - i + 12) % 12;
        // With step_ at 3, dot 3 has age 0 (opaque, size 5.5) and dot 4 has age 11 (alpha about
        // 0.15, size 2.75).
        QColor c(20, 108, 148);
        c.setAlphaF(1.0 - age / 13.0);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.save();
        p.rotate(i * 30.0);
        p.drawEllipse(QPointF(0, -radius), 5.5 - age * 0.25, 5.5 - age * 0.25);
        p.restore();
    }
}

WaitPage::WaitPage(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* v = new QVBoxLayout(this);
    v->addStretch(1);
    picture_ = new WaitSpinner(this);
    picture_->setObjectName(QStringLiteral("imgLoad"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(picture_);
    row->addStretch(1);
    v->addLayout(row);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("LbWait"));
    caption_->setAlignment(Qt::AlignCenter);
    v->addWidget(caption_);
    v->addStretch(1);
    applyLanguage();
}

void WaitPage::applyLanguage()
{
    caption_->setText(Language::pick(QStringLiteral("يرجى الانتظار"), QStringLiteral("Please wait")));
    // The spinner's accessible name follows the caption, so calling this again after a language
    // change updates both.
    picture_->setAccessibleName(caption_->text());
}

bool WaitPage::animating() const { return picture_->running(); }

void WaitPage::showEvent(QShowEvent* e)
{
    picture_->start();
    QWidget::showEvent(e);
}

void WaitPage::hideEvent(QHideEvent* e)
{
    picture_->stop();
    QWidget::hideEvent(e);
}
