#include "client/schedules/TWorkDate.h"

#include "client/app/WindowUtil.h"
#include "client/schedules/ScheduleTime.h"
#include "client/schedules/TimeField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Arabic and English texts of the dialog, in the order of the controls.
struct Text {
    const char* ar;
    const char* en;
};
const Text kDayCaptions[] = {{"السبت", "Saturday"},   {"الاحد", "Sunday"},     {"الاثنين", "Monday"},
                             {"الثلاثاء", "Tuesday"}, {"الاربعاء", "Wednesday"}, {"الخميس", "Thursday"},
                             {"الجمعة", "Friday"}};
const Text kPeriodCaptions[] = {{"الفترة الاولى : ", "First period : "},
                                {"الفترة الثانية : ", "Second period : "},
                                {"الفترة الثالثة : ", "Third period : "},
                                {"الفترة الرابعة : ", "Fourth period : "}};
const Text kColumnCaptions[] = {{"تبدأ من الساعة", "Starts at"},
                                {"حتى الساعة", "Ends at"},
                                {"التأخير المسموح به", "Allowed delay"},
                                {"الخروج المبكر المسموح به", "Allowed early exit"}};
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

QString pick(const Text& t) { return Language::pick(QString::fromUtf8(t.ar), QString::fromUtf8(t.en)); }

// A label's text as a name: without its colon.
QString bare(QString s) { return s.remove(QLatin1Char(':')).trimmed(); }

// Only periods 1 and 2 have rows the clerk sees; 3 and 4 are carried.
constexpr int kVisibleFields = 8;

QPushButton* button(const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TWorkDate::TWorkDate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TWorkDate"));
    WindowUtil::fixedDialog(this, QStringLiteral("WorkDate"), {720, 280});
    setModal(true);

    LB1 = WindowUtil::titleLabel(QStringLiteral("LB1"),
                                 Language::pick(QStringLiteral("اسم المجموعة"), QStringLiteral("Group name")), 2, this);
    LB1->setAlignment(Qt::AlignCenter);
    LB1->setAccessibleName(LB1->text());

    // The weekdays as one radio group of buttons, Saturday first.
    days_ = new QButtonGroup(this);
    days_->setExclusive(true);
    auto* dayRow = new QHBoxLayout;
    dayRow->setSpacing(4);
    for (int d = 0; d < kDays; ++d) {
        QPushButton* b = button(QStringLiteral("btnDay%1").arg(d + 1), this);
        b->setCheckable(true);
        days_->addButton(b, d + 1);
        dayButtons[d] = b;
        dayRow->addWidget(b);
    }
    connect(days_, &QButtonGroup::idClicked, this, &TWorkDate::selectDay);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    for (int c = 0; c < 4; ++c) {
        auto* h = new QLabel(this);
        h->setObjectName(QStringLiteral("lblHead%1").arg(c + 1));
        h->setAlignment(Qt::AlignCenter);
        heads_[c] = h;
        grid->addWidget(h, 0, c + 1);
    }
    for (int p = 0; p < 4; ++p) {
        auto* rowLabel = new QLabel(this);
        rowLabel->setObjectName(QStringLiteral("lblPeriod%1").arg(p + 1));
        periods_[p] = rowLabel;
        grid->addWidget(rowLabel, p + 1, 0);
        for (int i = 0; i < 4; ++i) {
            // Times read the same in both languages: Latin digits, left to right.
            auto* e = new TimeField(this);
            e->setObjectName(QStringLiteral("E%1%2").arg(p + 1).arg(i + 1));
            e->installEventFilter(this);
            if (i == 0)
                rowLabel->setBuddy(e);
            fields_[p * 4 + i] = e;
            grid->addWidget(e, p + 1, i + 1);
            if (p >= 2)
                e->setVisible(false);
        }
        if (p >= 2)
            rowLabel->setVisible(false);
    }

    chk1 = new QCheckBox(this);
    chk1->setObjectName(QStringLiteral("chk1"));

    auto* workLabel = new QLabel(this);
    workLabel->setObjectName(QStringLiteral("lblWork"));
    workLabel_ = workLabel;
    edt17 = new QLineEdit(this);
    edt17->setObjectName(QStringLiteral("edt17"));
    edt17->setReadOnly(true);
    edt17->setMaxLength(20);
    edt17->setLayoutDirection(Qt::LeftToRight);
    edt17->setAlignment(Qt::AlignCenter);
    edt17->setMaximumWidth(120);
    workLabel->setBuddy(edt17);

    auto* dayOffRow = new QHBoxLayout;
    dayOffRow->addWidget(chk1);
    dayOffRow->addStretch(1);
    dayOffRow->addWidget(workLabel);
    dayOffRow->addWidget(edt17);

    btnSave = button(QStringLiteral("btnSave"), this);
    btnCopy = button(QStringLiteral("btnCopy"), this);
    btnPaste = button(QStringLiteral("btnPaste"), this);
    btnClose = button(QStringLiteral("btnClose"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnSave);
    bottom->addWidget(btnCopy);
    bottom->addWidget(btnPaste);
    bottom->addStretch(1);
    bottom->addWidget(btnClose);

    auto* root = new QVBoxLayout(this);
    root->addWidget(LB1);
    root->addLayout(dayRow);
    root->addSpacing(6);
    root->addLayout(grid);
    root->addLayout(dayOffRow);
    root->addStretch(1);
    root->addLayout(bottom);

    // Every change of a visible time field is stored into the shown day at
    // once; program changes (another day shown, paste) count as well.
    for (int i = 0; i < kVisibleFields; ++i)
        connect(fields_[i], &QTimeEdit::timeChanged, this, [this, i] { storeTime(i); });
    // The hidden fields of periods 3 and 4 have no change operation: what is
    // written into them counts in the next computation but is never stored.
    connect(chk1, &QCheckBox::toggled, this, &TWorkDate::storeDayOff);
    connect(edt17, &QLineEdit::textChanged, this, &TWorkDate::recompute);
    connect(btnCopy, &QPushButton::clicked, this, &TWorkDate::copyTimes);
    connect(btnPaste, &QPushButton::clicked, this, &TWorkDate::pasteTimes);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (owner_)
            owner_->saveSchedule();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    applyLanguage();
}

void TWorkDate::applyLanguage()
{
    for (int d = 0; d < kDays; ++d) {
        dayButtons[d]->setText(pick(kDayCaptions[d]));
        dayButtons[d]->setAccessibleName(dayButtons[d]->text());
    }
    for (int c = 0; c < 4; ++c)
        heads_[c]->setText(pick(kColumnCaptions[c]));
    for (int p = 0; p < 4; ++p) {
        periods_[p]->setText(pick(kPeriodCaptions[p]));
        // Each field is named by its period and its column: "First period, Ends at".
        for (int i = 0; i < 4; ++i)
            fields_[p * 4 + i]->setAccessibleName(bare(periods_[p]->text()) +
                                                  Language::pick(QStringLiteral("، "), QStringLiteral(", ")) +
                                                  heads_[i]->text());
    }
    chk1->setText(Language::pick(QStringLiteral("هذا اليوم اجازة"), QStringLiteral("This day is off")));
    chk1->setAccessibleName(chk1->text());
    workLabel_->setText(Language::pick(QStringLiteral("عدد ساعات العمل : "), QStringLiteral("Working hours : ")));
    edt17->setPlaceholderText(
        Language::pick(QStringLiteral("عدد ساعات العمل تلقائياً"), QStringLiteral("Working hours, computed")));
    edt17->setToolTip(edt17->placeholderText());
    edt17->setAccessibleName(bare(workLabel_->text()));
    const struct {
        QPushButton* b;
        Text t;
    } buttons[] = {{btnSave, {"حفظ", "Save"}},
                   {btnCopy, {"نسخ", "Copy"}},
                   {btnPaste, {"لصق", "Paste"}},
                   {btnClose, {"اغلاق", "Close"}}};
    for (const auto& b : buttons) {
        b.b->setText(pick(b.t));
        b.b->setAccessibleName(b.b->text());
    }
    Language::applyDirection(this);
}

void TWorkDate::showEvent(QShowEvent* e)
{
    applyLanguage();
    selectDay(1);
    QDialog::showEvent(e);
    // The clerk starts typing in the first period's start.
    fields_[0]->setFocus(Qt::TabFocusReason);
}

void TWorkDate::setTitle(const QString& text)
{
    LB1->setText(text);
    LB1->setAccessibleName(text);
}

QString TWorkDate::value(int record, int position) const
{
    if (record < 1 || record > kCopyRecord || position < 1 || position > kValues)
        return {};
    return records_[record - 1][position - 1];
}

void TWorkDate::setValue(int record, int position, const QString& text)
{
    if (record < 1 || record > kCopyRecord || position < 1 || position > kValues)
        return;
    records_[record - 1][position - 1] = text;
}

QStringList TWorkDate::week() const
{
    QStringList out;
    out.reserve(kDays * kValues);
    for (int d = 0; d < kDays; ++d)
        for (const QString& v : records_[d])
            out << v;
    return out;
}

void TWorkDate::setWeek(const QStringList& values)
{
    for (int n = 0; n < kDays * kValues; ++n)
        records_[n / kValues][n % kValues] = values.value(n);
}

void TWorkDate::ClearWork()
{
    for (int d = 0; d < kDays; ++d)
        records_[d].fill(QString());
}

QStringList TWorkDate::fieldTexts() const
{
    QStringList out;
    for (const QTimeEdit* e : fields_)
        out << e->time().toString(kTimeFormat);
    return out;
}

void TWorkDate::setFieldText(int index, const QString& text)
{
    // Empty and unreadable values show as the empty time "00:00:00"; a
    // value equal to the shown one is no change.
    fields_[index]->setTime(QTime::fromString(ScheduleTime::shownTime(text), kTimeFormat));
}

void TWorkDate::selectDay(int day)
{
    if (day < 1 || day > kDays)
        return;
    shownDay_ = day;
    dayButtons[day - 1]->setChecked(true);
    // The shown day stands out more than by its pressed look alone.
    for (QPushButton* b : dayButtons) {
        QFont f = b->font();
        f.setBold(b->isChecked());
        b->setFont(f);
    }
    // Each visible field that changes stores into this day and recomputes at
    // once, before the later fields are filled.
    const auto record = records_[day - 1];
    for (int i = 0; i < 16; ++i)
        setFieldText(i, record[i]);
    // A stored working time that disagrees with the times is replaced.
    edt17->setText(records_[day - 1][17]);
    chk1->setChecked(records_[day - 1][16] == QLatin1String("1"));
}

void TWorkDate::storeTime(int index)
{
    records_[shownDay_ - 1][index] = fields_[index]->time().toString(kTimeFormat);
    recompute();
}

void TWorkDate::storeDayOff(bool off)
{
    records_[shownDay_ - 1][16] = off ? QStringLiteral("1") : QStringLiteral("0");
    recompute();
}

void TWorkDate::recompute()
{
    edt17->setText(ScheduleTime::allTime(fieldTexts()));
    records_[shownDay_ - 1][17] = edt17->text();
}

void TWorkDate::copyTimes()
{
    const QStringList t = fieldTexts();
    for (int i = 0; i < 16; ++i)
        records_[kCopyRecord - 1][i] = t[i];
}

void TWorkDate::pasteTimes()
{
    const auto buffer = records_[kCopyRecord - 1];
    for (int i = 0; i < 16; ++i)
        setFieldText(i, buffer[i]);
}

bool TWorkDate::eventFilter(QObject* o, QEvent* e)
{
    // Enter in a shown time field moves to the next one (Shift+Enter to the previous one);
    // in the last one it saves, as the dialog's confirm button.
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            for (int i = 0; i < kVisibleFields; ++i) {
                if (fields_[i] != o)
                    continue;
                const bool back = ke->modifiers() & Qt::ShiftModifier;
                if (!back && i == kVisibleFields - 1)
                    btnSave->click();
                else if (back && i > 0)
                    fields_[i - 1]->setFocus(Qt::BacktabFocusReason);
                else if (!back)
                    fields_[i + 1]->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}
