// The work groups window: names, next-day flag and the weekly schedule kept by the schedule
// dialog, on the record-list window.
#include "client/records/TWorkGroup.h"

#include "client/app/Messages.h"
#include "client/app/Windows.h"
#include "client/records/LookupWindows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

constexpr int kScheduleValues = TWorkDate::kDays * TWorkDate::kValues;
const QString kNextDay = QStringLiteral("Q29");

RecordListSpec workGroupSpec()
{
    RecordListSpec s;
    s.entity = QStringLiteral("WORK");
    s.getPath = QStringLiteral("getWorkGroup.php");
    s.addPath = QStringLiteral("addWorkGroup.php");
    s.setPath = QStringLiteral("setWorkGroup.php");
    s.delPath = QStringLiteral("delWorkGroup.php");
    s.captionAr = u("مجموعات العمل");
    s.captionEn = QStringLiteral("Work Groups");
    s.size = {520, 360};
    s.centredBoxes = true;
    s.firstBox = QStringLiteral("edt2");
    return s;
}

QList<Field> workGroupFields()
{
    QList<Field> f = lookupNameFields();
    // The schedule and the flag have no box of the table: the schedule lives in the
    // dialog's buffers and the flag in `chk1`, which this window places itself (so that
    // Enter in the English name is the last box and saves).
    for (int n = 0; n < kScheduleValues; ++n)
        f << Field::fixed(TWorkGroup::scheduleField(n), QString());
    f << Field::fixed(kNextDay, QStringLiteral("0"));
    return f;
}

// A name inside a line of the other direction keeps its own reading order.
QString isolated(const QString& s) { return QChar(0x2068) + s + QChar(0x2069); }
} // namespace

QString TWorkGroup::scheduleField(int n)
{
    const int k = n + 3;
    return k <= 99 ? QStringLiteral("P%1").arg(k, 2, 10, QLatin1Char('0'))
                   : QStringLiteral("Q%1").arg(k - 100, 2, 10, QLatin1Char('0'));
}

TWorkGroup::TWorkGroup(QWidget* parent) : RecordListWindow(parent)
{
    setObjectName(QStringLiteral("TWorkGroup"));
    build(workGroupSpec(), workGroupFields());

    chk1 = new QCheckBox(this);
    chk1->setObjectName(QStringLiteral("chk1"));
    btn9 = new QPushButton(this);
    btn9->setObjectName(QStringLiteral("btn9"));
    btn9->setAutoDefault(false);
    btn9->setMinimumHeight(28);
    btn9->setEnabled(false);
    QGridLayout* g = formGrid();
    const int row = g->rowCount();
    g->addWidget(chk1, row, 1);
    g->addWidget(btn9, row + 1, 1, Qt::AlignLeading);

    // Tab goes from the names to the box and the button below them, then to the list.
    setTabOrder(line(QStringLiteral("edt3")), chk1);
    setTabOrder(chk1, btn9);
    setTabOrder(btn9, lv1);

    // A group is loaded exactly while the identifier box holds its id.
    connect(EL1, &QLineEdit::textChanged, this, [this](const QString& id) { btn9->setEnabled(!id.isEmpty()); });
    connect(btn9, &QPushButton::clicked, this, &TWorkGroup::btn9Click);
    applyLanguage();
}

TWorkDate* TWorkGroup::dialog() const { return Windows::get<TWorkDate>(); }

QString TWorkGroup::wireValue(const Field& f) const
{
    if (f.wire == kNextDay)
        return chk1 && chk1->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // A schedule value: its place in the week, from the dialog's buffers.
    static const QHash<QString, int> place = [] {
        QHash<QString, int> h;
        for (int n = 0; n < kScheduleValues; ++n)
            h.insert(scheduleField(n), n);
        return h;
    }();
    const auto it = place.constFind(f.wire);
    if (f.kind == Field::Kind::Constant && it != place.constEnd()) {
        const TWorkDate* d = dialog();
        const int n = it.value();
        return d ? d->value(n / TWorkDate::kValues + 1, n % TWorkDate::kValues + 1) : QString();
    }
    return RecordListWindow::wireValue(f);
}

void TWorkGroup::loadRow(const QVariantMap& record)
{
    RecordListWindow::loadRow(record);
    chk1->setChecked(record.value(kNextDay).toString() == QLatin1String("1"));
    if (TWorkDate* d = dialog()) {
        QStringList week;
        week.reserve(kScheduleValues);
        for (int n = 0; n < kScheduleValues; ++n)
            week << record.value(scheduleField(n)).toString();
        d->setWeek(week);
    }
}

void TWorkGroup::clearBoxes()
{
    // Names, id and flag; the schedule buffers stay, so a group inserted next takes the
    // schedule last loaded.
    RecordListWindow::clearBoxes();
    if (chk1)
        chk1->setChecked(false);
}

void TWorkGroup::rowUnloaded()
{
    if (TWorkDate* d = dialog())
        d->ClearWork();
}

bool TWorkGroup::checkBeforeSave(bool insert)
{
    if (!insert)
        return true; // a rename to another group's name is the clerk's choice
    const QString ar = line(QStringLiteral("edt2"))->text();
    const QString en = line(QStringLiteral("edt3"))->text();
    for (int i = 0; i < lv1->topLevelItemCount(); ++i) {
        const QVariantMap r = rowRecord(lv1->topLevelItem(i));
        const QString rowAr = r.value(QStringLiteral("P01")).toString();
        const QString rowEn = r.value(QStringLiteral("P02")).toString();
        if ((!rowAr.isEmpty() && rowAr == ar) || (!rowEn.isEmpty() && rowEn == en)) {
            Messages::warning(Language::pick(u("المجموعة موجودة مسبقاً"), QStringLiteral("Group already exists")));
            return false;
        }
    }
    return true;
}

QString TWorkGroup::scheduleTitle() const
{
    const QVariantMap r = rowRecord(lv1->topLevelItem(idx));
    const QString ar = r.value(QStringLiteral("P01")).toString();
    if (Language::isArabic())
        return u("التعديل على مجموعة ( ") + isolated(ar) + u(" )");
    // A group without an English name is named by its Arabic one.
    const QString en = r.value(QStringLiteral("P02")).toString();
    return QStringLiteral("Amendment to the group ( ") + isolated(en.isEmpty() ? ar : en) + QStringLiteral(" )");
}

void TWorkGroup::btn9Click()
{
    TWorkDate* d = dialog();
    if (!d || EL1->text().isEmpty())
        return;
    opened_ = {EL1->text(), line(QStringLiteral("edt2"))->text(), line(QStringLiteral("edt3"))->text(),
               chk1->isChecked()};
    d->setOwner(this);
    d->setTitle(scheduleTitle());
    d->setWindowModality(Qt::ApplicationModal);
    d->show();
    d->activateWindow();
}

void TWorkGroup::saveSchedule()
{
    if (opened_.id.isEmpty())
        return;
    // The group the dialog was opened on.  While this window still has it loaded, its names
    // and flag are sent as they stand now; once a save has cleared the window, as they were
    // when the dialog was opened.
    if (EL1->text() != opened_.id) {
        EL1->setText(opened_.id);
        line(QStringLiteral("edt2"))->setText(opened_.ar);
        line(QStringLiteral("edt3"))->setText(opened_.en);
        chk1->setChecked(opened_.nextDay);
    }
    sendWrite(false);
}

void TWorkGroup::applyOwnLanguage()
{
    if (!chk1)
        return;
    chk1->setText(Language::pick(u("الدوام ينتهي في اليوم التالي"), QStringLiteral("The working day ends on the next day")));
    chk1->setAccessibleName(chk1->text());
    btn9->setText(Language::pick(u("ايام / مواعيد العمل"), QStringLiteral("Working days / times")));
    btn9->setAccessibleName(btn9->text());
    btn9->setToolTip(btn9->text());
}

QString TWorkGroup::refusalText(const QString& word) const
{
    if (word == QLatin1String("error_duplicate"))
        return Language::pick(u("المجموعة موجودة مسبقاً"), QStringLiteral("Group already exists"));
    if (word == QLatin1String("error_in_use"))
        return Language::pick(u("لا يمكن حذف المجموعة لأن موظفين مسجلين عليها"),
                              QStringLiteral("The group cannot be deleted while employees are assigned to it"));
    if (word == QLatin1String("error_data"))
        return Language::pick(u("يرجى التحقق من الاسم ومواعيد العمل"),
                              QStringLiteral("Please check the name and the working times"));
    // The shared table names these only by their word.
    if (word == QLatin1String("error_action"))
        return Language::pick(u("طلب غير صحيح، لم يتغير شيء"), QStringLiteral("The request was not valid; nothing was changed"));
    if (word == QLatin1String("error_server"))
        return Language::pick(u("تعذر على الخدمة تنفيذ التغيير، لم يتغير شيء"),
                              QStringLiteral("The service could not carry out the change; nothing was changed"));
    return QString();
}
