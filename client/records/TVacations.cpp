// The employee vacations window.
#include "client/records/TVacations.h"

#include "client/app/Messages.h"
#include "client/app/Windows.h"
#include "client/records/DateCheck.h"
#include "client/session/TLoginDB.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPalette>
#include <QTreeWidget>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
// The form dates are shown and typed in. wireValue() turns it into ISO for sending.
const char* const kDateForm = "dd/MM/yyyy";

// A start date as the service lists it ("DD/MM/YYYY") or as this window sent it (ISO), shown
// in the program's date form.
QString shownDate(const QString& v)
{
    // Only the first ten characters are tried as ISO, so an ISO date followed by a time still
    // reads. A "DD/MM/YYYY" text fails that parse and is returned unchanged.
    const QDate d = QDate::fromString(v.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QLatin1String(kDateForm)) : v;
}

RecordListSpec vacationSpec()
{
    RecordListSpec s;
    s.entity = QStringLiteral("VACEMPS");
    s.getPath = QStringLiteral("getVacEmps.php");
    s.addPath = QStringLiteral("addVacEmps.php");
    s.setPath = QStringLiteral("setVacEmps.php");
    s.delPath = QStringLiteral("delVacEmps.php");
    s.captionAr = u("إجازات الموظفين");
    s.captionEn = QStringLiteral("Vacations Emps");
    s.size = {560, 420};
    // The identifier lives in EL1. The date box edt1 takes the focus first.
    s.idBox = QStringLiteral("EL1");
    s.firstBox = QStringLiteral("edt1");
    return s;
}

QList<Field> vacationFields()
{
    // Choices and hidden fields get their wire values from wireValue(), not from a box. The two
    // hidden fields are filled from picker_ and types_ by the selected ids.
    return {
        Field::text("edt1", "P03").max(10).label("تبدأ من : ", "Starting from : ")
            .hint("يوم/شهر/سنة", "DD/MM/YYYY").column(3, 100).panel(QStringLiteral("LP03"), "التاريخ", "Date"),
        Field::digits("edt2", "P04").max(20).required().label("عدد الايام : ", "NO Days : ")
            .column(4, 100).panel(QStringLiteral("LP04"), "المدة", "Days"),
        Field::choice("edt3", "P07").required().label("نوع الاجازة : ", "Vacation Type :").column(7, 0),
        Field::choice("edt4", "P02").required().label("اختر موظف : ", "Select Emp : ")
            .column(1, 150).panel(QStringLiteral("LP02"), "اسم الموظف", "Employee"),
        Field::text("edt5", "P06").max(50).label("وصف الإجازة : ", "Vacation Desc : ").column(6, 0),
        // The Arabic names stored with the entry, taken from the chosen employee and type.
        Field::hidden("hEmpAr", "P01"),
        Field::hidden("hTypeAr", "P05").column(5, 100).panel(QStringLiteral("LP05"), "نوع الإجازة", "Vacation type"),
    };
}
} // namespace

TVacations::TVacations(QWidget* parent) : RecordListWindow(parent)
{
    setObjectName(QStringLiteral("TVacations"));
    // build() creates the boxes, so every line()/choice() lookup below must come after it.
    build(vacationSpec(), vacationFields());
    edt1 = line(QStringLiteral("edt1"));
    edt2 = line(QStringLiteral("edt2"));
    edt3 = choice(QStringLiteral("edt3"));
    edt4 = choice(QStringLiteral("edt4"));
    edt5 = line(QStringLiteral("edt5"));
    edt1->setLayoutDirection(Qt::LeftToRight);
    edt1->setAutoFillBackground(true);
    // The colour is redone on every keystroke, so the box is red exactly while the text fails
    // IsValidDate.
    connect(edt1, &QLineEdit::textChanged, this, [this] { paintDate(); });
    if (TLoginDB* db = Windows::loginDB()) {
        db->on(QStringLiteral("GET_IEMPS"), this, [this](const QString& text) { employeesReply(text); });
        db->on(QStringLiteral("GET_VACNAME"), this, [this](const QString& text) { typesReply(text); });
    }
    // Puts today's date into the box once edt1 exists.
    clearBoxes();
}

void TVacations::readOnShow()
{
    // Starts the chain: employees, then the types in employeesReply(), then the vacation list in
    // typesReply(). The list comes last because columnText() names employees from picker_.
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(QStringLiteral("getFEmps.php") + db->URICheck, QStringLiteral("GET_IEMPS"));
}

void TVacations::employeesReply(const QString& text)
{
    if (RecordReplies::endSessionIf(text, this))
        return;
    QList<Rec> recs;
    // A reply that cannot be read stops the chain, so neither the types nor the list are asked
    // for.
    if (!Reply::readList(text, Reply::P(4), &recs))
        return;
    picker_.fill(recs);
    fillChoices();
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(QStringLiteral("getVacation.php") + db->URICheck, QStringLiteral("GET_VACNAME"));
}

void TVacations::typesReply(const QString& text)
{
    if (RecordReplies::endSessionIf(text, this))
        return;
    QList<Rec> recs;
    if (!Reply::readList(text, Reply::P(3), &recs))
        return;
    // The types are rebuilt from scratch, with fields 0, 1 and 2 as id, Arabic name and English
    // name.
    types_.clear();
    for (const Rec& r : recs)
        types_.append({r.p(0), r.p(1), r.p(2)});
    fillChoices();
    sendList();
}

void TVacations::fillChoices()
{
    const bool ar = Language::isArabic();
    // The chosen ids are kept before the boxes are emptied, then selected again by item data. An
    // empty or vanished id leaves no selection, because findData gives -1.
    const QString emp = value(*field(QStringLiteral("edt4")));
    const QString type = value(*field(QStringLiteral("edt3")));
    edt4->clear();
    for (int i = 0; i < picker_.size(); ++i)
        edt4->addItem(picker_.at(i).name(ar), picker_.at(i).id);
    edt3->clear();
    for (const VacationType& t : types_)
        edt3->addItem(ar ? t.nameAr : t.nameEn, t.id);
    edt4->setCurrentIndex(emp.isEmpty() ? -1 : edt4->findData(emp));
    edt3->setCurrentIndex(type.isEmpty() ? -1 : edt3->findData(type));
}

void TVacations::applyOwnLanguage()
{
    // Null while build() runs, before the constructor has looked the boxes up.
    if (edt3)
        fillChoices();
}

void TVacations::paintDate()
{
    QPalette p = edt1->palette();
    p.setColor(QPalette::Base, IsValidDate(edt1->text()) ? QColor(Qt::white) : QColor(Qt::red));
    edt1->setPalette(p);
}

// Reads back the colour paintDate() last set, rather than checking the text again.
bool TVacations::dateIsRed() const { return edt1->palette().color(QPalette::Base) == QColor(Qt::red); }

bool TVacations::checkBeforeSave(bool)
{
    if (!IsValidDate(edt1->text())) {
        paintDate();
        // Focus is only moved while the window is shown.
        if (isVisible())
            edt1->setFocus();
        Messages::warning(Language::pick(u("التاريخ غير صحيح"), QStringLiteral("The date is not valid")));
        return false;
    }
    return true;
}

QString TVacations::wireValue(const Field& f) const
{
    if (f.wire == QLatin1String("P03")) {
        // On the wire as an ISO date, whatever the box shows.
        const QDate d = QDate::fromString(edt1->text(), QLatin1String(kDateForm));
        // Text that does not parse in the program's form is sent as typed.
        return d.isValid() ? d.toString(Qt::ISODate) : edt1->text();
    }
    if (f.wire == QLatin1String("P01")) {
        const int row = picker_.byId(value(*field(QStringLiteral("edt4"))));
        // The Arabic name is taken whatever language is shown. With no employee chosen, an empty
        // text is sent.
        return row < 0 ? QString() : picker_.at(row).nameAr;
    }
    if (f.wire == QLatin1String("P05")) {
        const QString id = value(*field(QStringLiteral("edt3")));
        // A linear search by id. An unmatched id sends an empty name.
        for (const VacationType& t : types_)
            if (t.id == id)
                return t.nameAr;
        return QString();
    }
    return RecordListWindow::wireValue(f);
}

QString TVacations::columnText(const Field& f, const QVariantMap& record) const
{
    if (f.wire == QLatin1String("P03"))
        return shownDate(record.value(f.wire).toString());
    if (f.wire == QLatin1String("P02")) {
        // The employee's name in the language shown; empty for an employee not listed.
        const int row = picker_.byId(record.value(f.wire).toString());
        return row < 0 ? QString() : picker_.at(row).name(Language::isArabic());
    }
    return RecordListWindow::columnText(f, record);
}

void TVacations::loadRow(const QVariantMap& record)
{
    RecordListWindow::loadRow(record);
    // The base fills edt1 from P03 as stored; it is then rewritten in the program's form and
    // repainted to match.
    edt1->setText(shownDate(record.value(QStringLiteral("P03")).toString()));
    paintDate();
}

void TVacations::clearBoxes()
{
    RecordListWindow::clearBoxes();
    // Guards the call made before the constructor has looked edt1 up.
    if (!edt1)
        return;
    // Today in the program's date form, which the date check always accepts.
    edt1->setText(QDate::currentDate().toString(QLatin1String(kDateForm)));
    paintDate();
}
