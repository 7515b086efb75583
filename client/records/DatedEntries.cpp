// The dated-entry windows: the member table and the one window class they share.
#include "client/records/DatedEntries.h"

#include "client/app/Windows.h"
#include "client/net/Checks.h"
#include "client/session/TLoginDB.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
// clang-format off
const DatedEntryMember kMembers[DatedEntries::KindCount] = {
    {"TApoEmps", "APOEMPS", "GET_FEMPS",
     "getApoEmps.php", "addApoEmps.php", "setApoEmps.php", "delApoEmps.php",
     "أذونات الموظفين", "Apology employees", false,
     "وصف الحركة : ", "Description : ", "ادخل وصف الحركة", "Description", "وصف الاذن", "Description"},
    {"TLoan", "LOAN", "GET_LOANEMPS",
     "getLoan.php", "addLoan.php", "setLoan.php", "delLoan.php",
     "اضافة سلفة", "Add loan", true,
     "مبلغ السلفة : ", "Loan amount : ", "", "Loan amount", "مبلغ السلفة", "Loan amount"},
    {"TDiscount", "DISCOUNT", "GET_DISCOUNTEMPS",
     "getDiscount.php", "addDiscount.php", "setDiscount.php", "delDiscount.php",
     "اضافة خصم", "Add discount", true,
     "مبلغ الخصم : ", "Discount amount : ", "", "Discount amount", "مبلغ الخصم", "Discount amount"},
    {"TRewards", "REWARDS", "GET_REWARDSEMPS",
     "getRewards.php", "addRewards.php", "setRewards.php", "delRewards.php",
     "اضافة حوافز / مكافئات", "Add incentives / rewards", true,
     "المبلغ : ", "Amount : ", "", "Reward amount", "المبلغ", "Amount"},
};
// clang-format on

QString u(const char* s) { return QString::fromUtf8(s); }

// The paths, entity and captions come from the member row, with the captions decoded from UTF-8.
// The size, the identifier box El1 and the first box edt3 are the same for all four kinds.
RecordListSpec specOf(const DatedEntryMember& m)
{
    RecordListSpec s;
    s.entity = QLatin1String(m.entity);
    s.getPath = QLatin1String(m.getPath);
    s.addPath = QLatin1String(m.addPath);
    s.setPath = QLatin1String(m.setPath);
    s.delPath = QLatin1String(m.delPath);
    s.captionAr = u(m.captionAr);
    s.captionEn = u(m.captionEn);
    s.size = {470, 380};
    s.idBox = QStringLiteral("El1");
    s.firstBox = QStringLiteral("edt3");
    return s;
}

QList<Field> fieldsOf(const DatedEntryMember& m)
{
    // An amount kind gets a money box and a permission gets a text of at most 20 characters.
    // Either way the box is required and takes its label, hint and panel texts from the member
    // row.
    Field fourth = m.amount ? Field::money("edt2", "P04") : Field::text("edt2", "P04").max(20);
    // The column sizes differ by kind: 100 and 130 for an amount, 150 and 150 for a description.
    fourth.required().label(m.labelAr, m.labelEn).hint(m.hintAr, m.hintEn)
        .column(4, m.amount ? 100 : 150, m.amount ? 130 : 150).panel(QStringLiteral("LP05"), m.panelAr, m.panelEn);
    // The list order matches P01..P04: date, number, name, then the fourth box. The number's
    // column is given 0.
    return {
        Field::date("edt3", "P01").label("التاريخ : ", "Date : ")
            .column(1, 110).panel(QStringLiteral("LP02"), "التاريخ", "Date"),
        Field::digits("edt1", "P02").max(20).label("رقم الموظف : ", "Emp NO : ")
            .hint("ادخل رقم الموظف", "Emp NO").column(2, 0),
        Field::choice("cbb1", "P03").label("اسم الموظف : ", "Emp Name : ")
            .column(3, m.amount ? 170 : 120).panel(QStringLiteral("LP04"), "اسم الموظف", "Emp Name"),
        fourth,
    };
}
} // namespace

namespace DatedEntries {
// The table is indexed directly by kind, so kind must be below KindCount.
const DatedEntryMember& member(Kind kind) { return kMembers[kind]; }

QString amountText(const QString& typed)
{
    double v = 0;
    // Text that readDecimal rejects stays as typed. A readable value such as "150.5" becomes
    // "150.500".
    if (!Checks::readDecimal(typed, &v))
        return typed;
    return QString::number(v, 'f', 3);
}
} // namespace DatedEntries

DatedEntryWindow::DatedEntryWindow(DatedEntries::Kind kind, QWidget* parent)
    : RecordListWindow(parent), member_(DatedEntries::member(kind))
{
    // The object name is the member's class name, for example "TLoan" for the loans kind.
    setObjectName(QLatin1String(member_.className));
    // build creates the boxes named in the field list, so edt1, edt2 and cbb1 can only be looked
    // up after it.
    build(specOf(member_), fieldsOf(member_));
    edt1 = line(QStringLiteral("edt1"));
    edt2 = line(QStringLiteral("edt2"));
    cbb1 = choice(QStringLiteral("cbb1"));
    // Entries are stepped through by clicking them; this list has no navigation buttons.
    for (QPushButton* b : {btn5, btn6, btn7, btn8})
        b->hide();
    if (member_.amount) {
        // A currency box: the amount is shown with its three decimals once typed.
        connect(edt2, &QLineEdit::editingFinished, this,
                [this] { edt2->setText(DatedEntries::amountText(edt2->text())); });
    }
    connect(cbb1, &QComboBox::activated, this, [this] { chooseByName(); });
    // Each kind registers its handler under its own picker tag. This keeps replies for different
    // dated-entry windows apart. With no login window, no picker handler is registered.
    if (TLoginDB* db = Windows::loginDB())
        db->on(QLatin1String(member_.pickerTag), this, [this](const QString& text) { pickerReply(text); });
}

void DatedEntryWindow::readOnShow()
{
    // Showing the window asks only for the employees. The entry list is requested from pickerReply
    // once the picker is filled, so loaded rows can find their employee.
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(QStringLiteral("getFEmps.php") + db->URICheck, QLatin1String(member_.pickerTag));
}

void DatedEntryWindow::pickerReply(const QString& text)
{
    // A reply that endSessionIf takes as the end of the session is not parsed.
    if (RecordReplies::endSessionIf(text, this))
        return;
    QList<Rec> recs;
    // An unreadable list keeps the old picker rows and requests no entries.
    if (!Reply::readList(text, Reply::P(4), &recs))
        return;
    picker_.fill(recs);
    fillPicker();
    // The entry list is requested only after the picker has been filled.
    sendList();
}

void DatedEntryWindow::fillPicker()
{
    // While loading_ is set, chooseByName ignores selection changes.
    loading_ = true;
    const QString current = cbb1->currentText();
    cbb1->clear();
    // Each item carries its own text: the name is what an entry stores.
    for (const QString& name : picker_.names(Language::isArabic()))
        cbb1->addItem(name, name);
    // The previous name is reselected when the new list has the same text. findText gives -1
    // otherwise, and an empty previous text also leaves nothing selected.
    cbb1->setCurrentIndex(current.isEmpty() ? -1 : cbb1->findText(current));
    loading_ = false;
}

void DatedEntryWindow::applyOwnLanguage()
{
    // The picker follows the language shown.
    if (cbb1 && picker_.size() > 0)
        fillPicker();
}

bool DatedEntryWindow::chooseByNumber()
{
    // The row is also the picker index, because fillPicker adds names in row order.
    const int row = picker_.byNumber(edt1->text());
    if (row < 0)
        return false;
    // The guard keeps this selection from being taken back as a name choice.
    loading_ = true;
    cbb1->setCurrentIndex(row);
    loading_ = false;
    return true;
}

void DatedEntryWindow::chooseByName()
{
    if (loading_ || cbb1->currentIndex() < 0)
        return;
    // byName matches either language. With duplicate names the first row wins and its number fills
    // edt1.
    const int row = picker_.byName(cbb1->currentText());
    if (row >= 0)
        edt1->setText(picker_.at(row).number);
}

QString DatedEntryWindow::wireValue(const Field& f) const
{
    // Money fields are sent through wireDecimal rather than as displayed.
    if (f.kind == Field::Kind::Money)
        return Checks::wireDecimal(value(f));
    if (f.name == QLatin1String("cbb1"))
        return cbb1->currentIndex() < 0 ? QString() : cbb1->currentText();
    return RecordListWindow::wireValue(f);
}

QString DatedEntryWindow::columnText(const Field& f, const QVariantMap& record) const
{
    // The name is shown as it was stored, whichever language the picker shows now.
    if (f.name == QLatin1String("cbb1"))
        return record.value(f.wire).toString();
    return RecordListWindow::columnText(f, record);
}

void DatedEntryWindow::loadRow(const QVariantMap& record)
{
    // loading_ covers the base load and the fallback below, so neither selection triggers
    // chooseByName.
    loading_ = true;
    RecordListWindow::loadRow(record);
    // A name stored in the other language (or since renamed) selects the entry's employee by
    // its number.
    if (cbb1->currentIndex() < 0)
        cbb1->setCurrentIndex(picker_.byNumber(edt1->text()));
    if (member_.amount)
        edt2->setText(DatedEntries::amountText(edt2->text()));
    loading_ = false;
}

bool DatedEntryWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == edt1 && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        // Enter with an unknown number is consumed. A known number selects its name and the key
        // still goes on to the base filter.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Only a known number moves on; an unknown one stays where it is.
            if (!chooseByNumber())
                return true;
        }
    }
    // All other events, and Enter after a known number, go to the base class filter.
    return RecordListWindow::eventFilter(o, e);
}
