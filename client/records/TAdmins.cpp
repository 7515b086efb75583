/*
 * Manages the administrator accounts on the RecordListWindow pattern. adminSpec and adminFields
 * declare the tags, paths, two frames and boxes, and the class adds its own rules. On show, the
 * window first asks for the employees (GET_AEMPS); that reply fills the link choice and only then
 * requests the list, so a loaded row's link finds its entry. Loading a row clears the password
 * pair, disables Save and Delete for account "1", and locks the full name while a link is set.
 * Saves must pass firstFailedCheck, and wireValue sends the password as hex and an empty link as
 * "0".
 */
#include "client/records/TAdmins.h"

#include "client/app/Messages.h"
#include "client/app/Windows.h"
#include "client/records/PhotoBox.h"
#include "client/session/EmailRule.h"
#include "client/session/TLoginDB.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// The identifier of the account that checkBeforeSave refuses to write and loadRow disables the
// buttons for.
const QString kFirstAccount = QStringLiteral("1");

// The status and link columns show a green or a red dot, decided from the row's record each
// time the row is drawn: status "0" (active) green, else red; link "0" (none) red, else green.
class DotDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        // The row's record is read from column 0 under Qt::UserRole. The dot is decided from that
        // record, not from the cell text, which columnText leaves empty.
        const QVariantMap r = index.siblingAtColumn(0).data(Qt::UserRole).toMap();
        bool green = false;
        // Column 1 is the status and column 2 the link; every other column is painted only by the
        // base delegate. For example, P09 "1" gives red, while P10 "" or "0" gives red and any
        // other value green.
        if (index.column() == 1)
            green = r.value(QStringLiteral("P09")).toString() == QLatin1String("0");
        else if (index.column() == 2) {
            const QString link = r.value(QStringLiteral("P10")).toString();
            green = !link.isEmpty() && link != QLatin1String("0");
        } else {
            return;
        }
        // The diameter is the row height minus 6, capped at 12: a 16-pixel row gets a 10-pixel
        // dot, and any row of 18 pixels or more gets 12.
        const qreal d = qMin(option.rect.height() - 6, 12);
        const QRectF dot(option.rect.center().x() - d / 2, option.rect.center().y() - d / 2, d, d);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(green ? QColor(0x2e, 0xa0, 0x43) : QColor(0xd9, 0x30, 0x25));
        p->drawEllipse(dot);
        p->restore();
    }
};

// The list uses the tag GET_ADMINSDATA, not GET_ADMINS. The identifier is shown read-only in EDID
// as the automatic code, and the "#" column is given width 0.
RecordListSpec adminSpec()
{
    RecordListSpec s;
    s.entity = QStringLiteral("ADMINS");
    s.listTag = QStringLiteral("GET_ADMINSDATA");
    s.getPath = QStringLiteral("getAdmins.php");
    s.addPath = QStringLiteral("addAdmins.php");
    s.setPath = QStringLiteral("setAdmins.php");
    s.delPath = QStringLiteral("delAdmins.php");
    s.captionAr = u("بيانات المشرفين");
    s.captionEn = QStringLiteral("Admins Data");
    s.size = {800, 560};
    s.idBox = QStringLiteral("EDID");
    s.idShown = true;
    s.idLabelAr = u("الكود الالي : ");
    s.idLabelEn = QStringLiteral("Automatic code : ");
    s.idWidth = 0;
    s.firstBox = QStringLiteral("ED1");
    // Both frames sit on grid row 0: sign-in data in column 0 and user data in column 1, each
    // holding one label/box pair per line.
    s.groups = {
        {QStringLiteral("grpLogin"), u("بيانات الدخول"), QStringLiteral("Sign-in data"), 0, 0, 1},
        {QStringLiteral("grpUser"), u("بيانات المستخدم"), QStringLiteral("User data"), 0, 1, 1},
    };
    return s;
}

QList<Field> adminFields()
{
    const QString login = QStringLiteral("grpLogin"), user = QStringLiteral("grpUser");
    // Columns 1 and 2 are status and link, which DotDelegate paints. ED5 has no wire name, so the
    // repeat is only compared, never sent. P04 and P11 are declared with Field::fixed and an empty
    // value, and Image_emp carries P06, the photo.
    return {
        Field::choice("ED1", "P09").in(login).label("حالة المستخدم : ", "User status : ")
            .column(1, 52).panel("LPstatus", "الحالة", "Status"),
        Field::text("ED2", "P01").max(22).in(login).label("اسم المستخدم : ", "Username : ")
            .column(3, 201).panel("LPuser", "اسم المستخدم", "Username"),
        Field::choice("ED3", "P03").in(login).label("الرتبة : ", "Rank : ")
            .column(4, 121).panel("LPrank", "الرتبة", "Rank"),
        Field::password("ED4", "P02").max(22).in(login).label("كلمة المرور : ", "Password : "),
        Field::password("ED5", "").max(22).in(login).label("تكرار : ", "Repeat : "),
        Field::choice("ED6", "P10").in(user).label("ربط البصمة : ", "Employee link : ")
            .column(2, 53).panel("LPlink", "البصمة", "Print"),
        Field::text("ED7", "P05").max(50).in(user).label("الاسم الكامل :  ", "Full name : ")
            .column(5, 264).panel("LPname", "الاسم الكامل", "Full name"),
        Field::text("ED8", "P07").max(75).in(user).label("البريد الالكتروني : ", "Email : "),
        Field::text("ED9", "P08").max(10).in(user).label("رقم الجوال : ", "Mobile number : "),
        Field::fixed("P04", QString()),
        Field::hidden("Image_emp", "P06").max(1024),
        Field::fixed("P11", QString()),
    };
}
} // namespace

TAdmins::TAdmins(QWidget* parent) : RecordListWindow(parent)
{
    setObjectName(QStringLiteral("TAdmins"));
    build(adminSpec(), adminFields());
    for (const char* n : {"ED4", "ED5"})
        line(QLatin1String(n))->setLayoutDirection(Qt::LeftToRight);
    for (const char* n : {"ED8", "ED9"})
        line(QLatin1String(n))->setLayoutDirection(Qt::LeftToRight);
    // The delegate is parented to lv1, which owns it.
    lv1->setItemDelegate(new DotDelegate(lv1));

    auto* grpPhoto = new QGroupBox(this);
    grpPhoto->setObjectName(QStringLiteral("grpPhoto"));
    auto* pv = new QVBoxLayout(grpPhoto);
    img2 = new PhotoBox(QStringLiteral("img2"), grpPhoto);
    pv->addWidget(img2, 0, Qt::AlignHCenter);
    pv->addStretch(1);
    sideArea()->addWidget(grpPhoto);
    sideArea()->addStretch(1);

    // activated fires only on a user's choice, not when code sets the index. loadRow therefore
    // sets the name and its lock itself.
    connect(choice("ED6"), &QComboBox::activated, this, [this] { linkChanged(); });
    if (TLoginDB* db = Windows::loginDB())
        db->on(QStringLiteral("GET_AEMPS"), this, [this](const QString& text) { employeesReply(text); });
    fillFixedChoices();
    applyOwnLanguage();
}

// Maps "0", "1" and "2" to Owner, Admin and User; any other value gives an empty text, so an
// unknown rank shows a blank column.
QString TAdmins::rankWord(const QString& rank)
{
    if (rank == QLatin1String("0"))
        return Language::pick(u("مالك"), QStringLiteral("Owner"));
    if (rank == QLatin1String("1"))
        return Language::pick(u("مشرف"), QStringLiteral("Admin"));
    if (rank == QLatin1String("2"))
        return Language::pick(u("مستخدم"), QStringLiteral("User"));
    return QString();
}

void TAdmins::fillFixedChoices()
{
    QComboBox* status = choice("ED1");
    QComboBox* rank = choice("ED3");
    // The selected data values are kept across the refill, so a language switch reselects the same
    // status and rank. An empty value, or one findData does not find, leaves no selection (-1).
    const QString s = status->currentData().toString(), r = rank->currentData().toString();
    status->clear();
    status->addItem(Language::pick(u("مفعل"), QStringLiteral("Active")), QStringLiteral("0"));
    status->addItem(Language::pick(u("غيرمفعل"), QStringLiteral("DeActive")), QStringLiteral("1"));
    rank->clear();
    for (const char* n : {"0", "1", "2"})
        rank->addItem(rankWord(QLatin1String(n)), QLatin1String(n));
    status->setCurrentIndex(s.isEmpty() ? -1 : status->findData(s));
    rank->setCurrentIndex(r.isEmpty() ? -1 : rank->findData(r));
}

void TAdmins::applyOwnLanguage()
{
    if (QGroupBox* g = findChild<QGroupBox*>(QStringLiteral("grpPhoto")))
        g->setTitle(Language::pick(u("صورة المستخدم"), QStringLiteral("User photo")));
    if (img2) {
        img2->setAccessibleName(Language::pick(u("صورة المستخدم"), QStringLiteral("User photo")));
        img2->BtnClear->setAccessibleName(Language::pick(u("مسح الصورة"), QStringLiteral("Clear the photo")));
    }
    if (choice("ED1"))
        fillFixedChoices();
}

// This replaces the base's direct sendList: the list is requested from employeesReply once the
// link choice is filled.
void TAdmins::readOnShow()
{
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(QStringLiteral("getFEmps.php") + db->URICheck, QStringLiteral("GET_AEMPS"));
}

void TAdmins::employeesReply(const QString& text)
{
    if (RecordReplies::endSessionIf(text, this))
        return;
    QList<Rec> recs;
    if (!Reply::readList(text, Reply::P(4), &recs))
        return;
    QComboBox* link = choice("ED6");
    link->clear();
    // The first entry takes a link away (a choice cannot be emptied by hand otherwise).
    link->addItem(Language::pick(u("بدون ربط"), QStringLiteral("No link")), QStringLiteral("0"));
    const bool ar = Language::isArabic();
    // Each employee shows the Arabic (p(2)) or English (p(3)) name by the current language, with
    // p(0) as the value the link stores.
    for (const Rec& r : recs)
        link->addItem(ar ? r.p(2) : r.p(3), r.p(0));
    // No link is selected until a row is loaded or the user picks one.
    link->setCurrentIndex(-1);
    sendList();
}

void TAdmins::linkChanged()
{
    QLineEdit* name = line("ED7");
    const QString v = value(*field("ED6"));
    // An empty or "0" link unlocks the full name and clears it, so an unlinked user must type a
    // name again.
    if (v.isEmpty() || v == QLatin1String("0")) {
        name->setEnabled(true);
        name->clear();
    } else {
        // A linked user's full name is the employee's name.
        name->setText(choice("ED6")->currentText());
        name->setEnabled(false);
    }
}

QString TAdmins::firstFailedCheck() const
{
    const QString user = line("ED2")->text(), pass = line("ED4")->text(), again = line("ED5")->text();
    const QString name = line("ED7")->text(), mail = line("ED8")->text(), mobile = line("ED9")->text();
    // The checks run in order and only the first failure is returned. For example, a password
    // "abc" typed twice passes the match but fails the six-character rule. An empty password pair
    // passes both.
    if (choice("ED1")->currentIndex() < 0)
        return Language::pick(u("يرجى اختيار حالة المشرف"), QStringLiteral("Please select employee status"));
    if (user.size() < 6)
        return Language::pick(u("اسم المستخدم يجب ان يكون 6 احرف على الاقل"),
                              QStringLiteral("Username must be at least 6 characters long"));
    if (choice("ED3")->currentIndex() < 0)
        return Language::pick(u("يرجى اختيار رتبة المشرف"), QStringLiteral("Please specify the Admins rank"));
    if (pass != again)
        return Language::pick(u("كلمة المرور غير متطابقة"), QStringLiteral("Password mismatch"));
    if (!pass.isEmpty() && pass.size() < 6)
        return Language::pick(u("كلمة المرور يجب ان تكون 6 احرف على الاقل"),
                              QStringLiteral("Password must be at least 6 characters long"));
    if (name.size() < 3)
        return Language::pick(u("يرجى ادخال الاسم الكامل"), QStringLiteral("Please enter your full name"));
    if (mail.size() < 3)
        return Language::pick(u("يرجى ادخال البريد الالكتروني"), QStringLiteral("Please enter your email"));
    if (!EmailRule::accepts(mail))
        return Language::pick(u("البريد الالكتروني غير صحيح"), QStringLiteral("Email is incorrect"));
    if (mobile.size() < 8)
        return Language::pick(u("يرجى ادخال رقم الجوال"), QStringLiteral("Please enter phone mobile"));
    return QString();
}

bool TAdmins::checkBeforeSave(bool)
{
    // The first account is never written and no message is shown for it.
    if (EL1->text() == kFirstAccount)
        return false; // the first account is kept as it is (its buttons are off too)
    const QString failed = firstFailedCheck();
    if (failed.isEmpty())
        return true;
    Messages::warning(failed);
    return false;
}

QString TAdmins::wireValue(const Field& f) const
{
    if (f.wire == QLatin1String("P02")) {
        // The password travels as its hexadecimal text; an empty box keeps the old one.
        const QString pass = line("ED4")->text();
        // An empty box sends an empty P02; any text is converted by TLoginDB::StringToHex before
        // sending.
        return pass.isEmpty() ? QString() : TLoginDB::StringToHex(pass);
    }
    if (f.wire == QLatin1String("P10")) {
        const QString v = value(f);
        // With no link chosen, the value sends "0", the same word the choice's first entry stores.
        return v.isEmpty() ? QStringLiteral("0") : v;
    }
    return RecordListWindow::wireValue(f);
}

QString TAdmins::columnText(const Field& f, const QVariantMap& record) const
{
    // The status and link columns show only their dots.
    if (f.name == QLatin1String("ED1") || f.name == QLatin1String("ED6"))
        return QString();
    // The rank column shows the word for the stored code, in the current language.
    if (f.name == QLatin1String("ED3"))
        return rankWord(record.value(f.wire).toString());
    return RecordListWindow::columnText(f, record);
}

void TAdmins::loadRow(const QVariantMap& record)
{
    // The base fills the boxes first; the rest of this method then adjusts buttons, passwords,
    // link and photo on top of that.
    RecordListWindow::loadRow(record);
    const bool first = EL1->text() == kFirstAccount;
    btn2->setEnabled(!first);
    btn3->setEnabled(!first);
    // The password boxes are always empty after a load, so a Save without typing sends an empty
    // P02.
    line("ED4")->clear();
    line("ED5")->clear();
    // A rank or status the choices do not know leaves them as they are shown.
    const QString link = record.value(QStringLiteral("P10")).toString();
    QLineEdit* name = line("ED7");
    // A link of "" or "0" clears the choice and unlocks the name. A link the choice does not hold
    // (index -1 after the base load) also unlocks it, keeping the loaded name. Otherwise the name
    // becomes the employee's and is locked.
    if (link.isEmpty() || link == QLatin1String("0") || choice("ED6")->currentIndex() < 0) {
        if (link.isEmpty() || link == QLatin1String("0"))
            choice("ED6")->setCurrentIndex(-1);
        name->setEnabled(true);
    } else {
        name->setText(choice("ED6")->currentText());
        name->setEnabled(false);
    }
    img2->load(record.value(QStringLiteral("P06")).toString());
}

void TAdmins::clearBoxes()
{
    // Re-enables what loadRow may have disabled for the first account or a linked user, and
    // empties the photo.
    RecordListWindow::clearBoxes();
    line("ED7")->setEnabled(true);
    btn2->setEnabled(true);
    btn3->setEnabled(true);
    img2->load(QString());
}

// Only these two refusal words get texts of their own; an empty result leaves the common text in
// use.
QString TAdmins::refusalText(const QString& word) const
{
    if (word == QLatin1String("error_duplicate"))
        return Language::pick(u("اسم المستخدم مسجل مسبقاً"), QStringLiteral("The username is already taken"));
    if (word == QLatin1String("error_data"))
        return Language::pick(u("يرجى التحقق من بيانات المستخدم"), QStringLiteral("Please check the user's data"));
    return QString();
}
