#include "client/records/TEmps.h"

#include "client/app/Messages.h"
#include "client/app/Windows.h"
#include "client/net/Checks.h"
#include "client/records/PhotoBox.h"
#include "client/records/PictureFile.h"
#include "client/session/TLoginDB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// The choice of each lookup kind of the all-data reply.
const char* const kChoiceOfKind[5] = {nullptr, "ED6", "ED7", "ED8", "ED5"};

RecordListSpec empSpec()
{
    RecordListSpec s;
    s.entity = QStringLiteral("EMPS");
    s.getPath = QStringLiteral("getEmps.php");
    s.addPath = QStringLiteral("addEmps.php");
    s.setPath = QStringLiteral("setEmps.php");
    s.delPath = QStringLiteral("delEmps.php");
    s.captionAr = u("بيانات الموظفين");
    s.captionEn = QStringLiteral("Employee data");
    s.size = {930, 640};
    s.idBox = QStringLiteral("EDID");
    s.idShown = true;
    s.idLabelAr = u("الكود الالي : ");
    s.idLabelEn = QStringLiteral("Automatic code : ");
    s.idWidth = 0;
    s.firstBox = QStringLiteral("ED1");
    s.formColumns = 2;
    s.groups = {
        {QStringLiteral("grpBasic"), u("البيانات الاساسية"), QStringLiteral("Basic data"), 0, 0, 1},
        {QStringLiteral("grpJob"), u("البيانات الوظيفية"), QStringLiteral("Job data"), 0, 1, 1},
        {QStringLiteral("grpOptions"), u("الأتاحات"), QStringLiteral("Options"), 1, 0, 1},
        {QStringLiteral("grpMessages"), u("المراسلة"), QStringLiteral("sending a message"), 1, 1, 1},
    };
    return s;
}

QList<Field> empFields()
{
    const QString basic = QStringLiteral("grpBasic"), job = QStringLiteral("grpJob");
    const QString options = QStringLiteral("grpOptions"), messages = QStringLiteral("grpMessages");
    return {
        Field::digits("ED1", "P01").max(20).in(basic).required()
            .label("رقم الموظف : ", "On Emp : ").hint("رقم الموظف", "On Emp")
            .column(1, 90).panel("LP01", "رقم الموظف", "On Emp"),
        Field::digits("ED2", "P02").max(20).in(basic).required()
            .label("كود البصمة : ", "On F.Print : ").hint("كود البصمة", "On F.Print")
            .column(2, 90).panel("LP02", "كود البصمة", "On F.Print"),
        Field::text("ED3", "P03").max(50).in(basic).required().transliterateTo("ED4")
            .label("الاسم بالعربي : ", "Name Arabic : ").hint("الاسم بالعربي", "Arabic Name")
            .column(3, 185, 0).panel("LP03", "الاسم العربي", "English Name"),
        Field::text("ED4", "P04").max(50).in(basic)
            .label("الاسم بالانجليزي : ", "Name English : ").hint("الاسم بالانجليزي", "English Name")
            .column(4, 0, 185).panel("LP03e", "الاسم العربي", "English Name"),
        Field::choice("ED5", "P05").in(job)
            .label("مجموعة الدوام : ", "Working group : ").hint("اختر مجموعة الدوام", "Choose the working group")
            .column(5, 125).panel("LP04", "مجموعة الدوام", "Working group"),
        Field::choice("ED6", "P06").in(job).required()
            .label("الوظيفة : ", "Job : ").hint("اختر الوظيفة المناسبة", "Choose the job")
            .column(6, 125).panel("LP05", "الوظيفة", "Job"),
        Field::choice("ED7", "P07").in(job).required()
            .label("الفرع : ", "Branch : ").hint("الفرع", "Branch")
            .column(7, 125).panel("LP06", "الفرع", "Branch"),
        Field::choice("ED8", "P18").in(job)
            .label("القسم : ", "Section : ").hint("اختر قسم الموظف", "Choose the section")
            .column(9, 0),
        Field::money("ED9", "P20").max(16).in(job)
            .label("الراتب الاساسي : ", "Basic salary : ")
            .column(8, 120).panel("LP07", "الراتب", "Sellary"),
        Field::money("ED10", "P21").max(16).in(job).label("البدلات : ", "Allowances : ").column(10, 0),
        Field::check("ck1", "P08").in(options)
            .label("إتاحة احتساب الوقت الاضافي", "Allow calculation of extra time"),
        Field::check("ck2", "P09").in(options)
            .label("اتاحة احتساب الاضافي في ايام العطل", "Allow extra calculated on holidays"),
        Field::check("ck3", "P10").in(options)
            .label("اتاحة خصم التأخير من الوقت الاضافي", "Allow deduction of extra time delay"),
        Field::check("chk7", "P19").in(options)
            .label("بدون مجموعة / حساب الوقت دخولاً وخروجاً فقط", "No group / account time entry and exit only"),
        Field::check("chk1", "P12").in(messages).label("عند وقت الحضور", "At the time of attendance"),
        Field::check("chk2", "P13").in(messages).label("عند وقت الانصراف", "When the time to leave"),
        // Never shown: loaded, kept and sent like the others.
        Field::check("chk3", "P14").neverShown().label("عند التأخير", "When delay"),
        Field::check("chk4", "P15").neverShown().label("عند الاضافي", "When overtime"),
        Field::check("chk5", "P16").in(messages).label("الغياب / نهاية الدوام", "Absence / end of work"),
        Field::fixed("P11", "0"),
        Field::fixed("P17", "0"),
        Field::fixed("P22", QString()), // the total, computed on save
        Field::hidden("Image_emp", "P23").max(1024),
    };
}
} // namespace

TEmps::TEmps(QWidget* parent) : RecordListWindow(parent)
{
    setObjectName(QStringLiteral("TEmps"));
    build(empSpec(), empFields());

    // The photo beside the boxes.
    auto* grpPhoto = new QGroupBox(this);
    grpPhoto->setObjectName(QStringLiteral("grpPhoto"));
    auto* pv = new QVBoxLayout(grpPhoto);
    img2 = new PhotoBox(QStringLiteral("img2"), grpPhoto);
    pv->addWidget(img2, 0, Qt::AlignHCenter);
    pv->addStretch(1);
    sideArea()->addWidget(grpPhoto);
    sideArea()->addStretch(1);
    applyOwnLanguage();
    connect(img2, &PhotoBox::clicked, this, &TEmps::pickPhoto);

    if (TLoginDB* db = Windows::loginDB()) {
        db->on(QStringLiteral("GET_ALLDATA"), this, [this](const QString& text) { allDataReply(text); });
        db->onCarried(QStringLiteral("SET_EMPPHOTO"), this,
                      [this](const QString& text, const QVariant& carried) { photoReply(text, carried); });
    }
}

void TEmps::applyOwnLanguage()
{
    if (QGroupBox* g = findChild<QGroupBox*>(QStringLiteral("grpPhoto")))
        g->setTitle(Language::pick(u("صورة الموظف"), QStringLiteral("Employee photo")));
    if (img2) {
        img2->setAccessibleName(Language::pick(u("صورة الموظف"), QStringLiteral("Employee photo")));
        img2->setToolTip(Language::pick(u("اضغط لاختيار صورة"), QStringLiteral("Click to choose a picture")));
        img2->BtnClear->setAccessibleName(Language::pick(u("مسح الصورة"), QStringLiteral("Clear the photo")));
    }
}

QString TEmps::Image_emp() const { return line(QStringLiteral("Image_emp"))->text(); }

bool TEmps::totalSalary(const QString& basic, const QString& allowances, QString* total)
{
    double b = 0, a = 0;
    if (!Checks::readDecimal(basic, &b))
        return false;
    const QString at = allowances.trimmed();
    if (!at.isEmpty() && at != QLatin1String("0") && !Checks::readDecimal(at, &a))
        return false;
    if (total)
        *total = Checks::decimalText(b + a);
    return true;
}

void TEmps::readOnShow()
{
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(QStringLiteral("getAllData.php") + db->URICheck, QStringLiteral("GET_ALLDATA"));
}

void TEmps::allDataReply(const QString& text)
{
    if (RecordReplies::endSessionIf(text, this))
        return;
    QList<Rec> recs;
    if (!Reply::readList(text, Reply::P(4), &recs))
        return;
    const bool ar = Language::isArabic();
    for (auto& l : lookups_)
        l.clear();
    for (int kind = 1; kind <= 4; ++kind)
        choice(QLatin1String(kChoiceOfKind[kind]))->clear();
    for (const Rec& r : recs) {
        const int kind = r.p(3).toInt();
        if (kind < 1 || kind > 4)
            continue;
        lookups_[kind].append({r.p(0), r.p(1), r.p(2)});
        choice(QLatin1String(kChoiceOfKind[kind]))->addItem(ar ? r.p(1) : r.p(2), r.p(0));
    }
    for (int kind = 1; kind <= 4; ++kind)
        choice(QLatin1String(kChoiceOfKind[kind]))->setCurrentIndex(-1);
    sendList();
}

QString TEmps::wireValue(const Field& f) const
{
    if (f.wire == QLatin1String("P22")) {
        QString total;
        return totalSalary(line("ED9")->text(), line("ED10")->text(), &total) ? total : QString();
    }
    if (f.wire == QLatin1String("P23"))
        return EL1->text().isEmpty() ? QString() : Image_emp();
    if (f.kind == Field::Kind::Money)
        return Checks::wireDecimal(value(f));
    return RecordListWindow::wireValue(f);
}

QString TEmps::duplicateMessage() const
{
    const QString id = EL1->text();
    const QString number = line("ED1")->text(), code = line("ED2")->text();
    const QString ar = line("ED3")->text(), en = line("ED4")->text();
    for (int i = 0; i < lv1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lv1->topLevelItem(i);
        if (!id.isEmpty() && item->text(0) == id)
            continue;
        const QVariantMap r = rowRecord(item);
        auto same = [&r](const char* wire, const QString& typed) {
            const QString v = r.value(QLatin1String(wire)).toString();
            return !v.isEmpty() && v == typed;
        };
        if (same("P01", number))
            return Language::pick(u("رقم الموظف موجود مسبقاً"), QStringLiteral("Employee number already exists"));
        if (same("P02", code))
            return Language::pick(u("كود البصمة موجود مسبقاً"), QStringLiteral("The fingerprint code already exists"));
        if (same("P03", ar) || same("P04", en))
            return Language::pick(u("اسم الموظف موجود مسبقاً"), QStringLiteral("The employee name already exists"));
    }
    return QString();
}

bool TEmps::checkBeforeSave(bool)
{
    // The work group may stay empty only for an employee counted without a group.
    if (value(*field("ED5")).isEmpty() && !check("chk7")->isChecked()) {
        Messages::warning(completeDataText());
        if (isVisible())
            line("ED1")->setFocus();
        return false;
    }
    const QString dup = duplicateMessage();
    if (!dup.isEmpty()) {
        Messages::warning(dup);
        return false;
    }
    if (!totalSalary(line("ED9")->text(), line("ED10")->text(), nullptr)) {
        Messages::warning(Language::pick(u("يرجى التحقق من الراتب الاساسي والبدلات"),
                                         QStringLiteral("Please check the basic salary and the allowances")));
        return false;
    }
    return true;
}

void TEmps::loadRow(const QVariantMap& record)
{
    RecordListWindow::loadRow(record);
    img2->load(Image_emp());
}

void TEmps::clearBoxes()
{
    // New leaves "no group" as it was and puts 0 in both salary boxes.
    const bool noGroup = check("chk7")->isChecked();
    RecordListWindow::clearBoxes();
    check("chk7")->setChecked(noGroup);
    line("ED9")->setText(QStringLiteral("0"));
    line("ED10")->setText(QStringLiteral("0"));
    img2->load(QString());
}

QString TEmps::refusalText(const QString& word) const
{
    if (word == QLatin1String("error_in_use"))
        return Language::pick(u("لا يمكن حذف الموظف لوجود حركات حضور أو قيود أو إجازات أو مستخدم مرتبط به"),
                              QStringLiteral("The employee cannot be deleted: attendance movements, entries, "
                                             "vacations or a user belong to him"));
    if (word == QLatin1String("error_duplicate"))
        return Language::pick(u("رقم الموظف أو كود البصمة مسجل لموظف آخر"),
                              QStringLiteral("The employee number or fingerprint code belongs to another employee"));
    if (word == QLatin1String("error_data"))
        return Language::pick(u("يرجى التحقق من البيانات والاختيارات (مجموعة الدوام، الوظيفة، الفرع، القسم)"),
                              QStringLiteral("Please check the data and the choices (working group, job, branch, section)"));
    return QString();
}

// ---------------------------------------------------------------------------------------
// The photo

void TEmps::pickPhoto()
{
    if (EL1->text().isEmpty()) {
        Messages::info(Language::pick(u("يرجى حفظ الموظف قبل اختيار صورته"),
                                      QStringLiteral("Please save the employee before choosing a photo")));
        return;
    }
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), PictureFile::dialogFilter());
    if (!path.isEmpty())
        uploadPhoto(path);
}

bool TEmps::uploadPhoto(const QString& path)
{
    const QString id = EL1->text();
    if (id.isEmpty()) {
        Messages::info(Language::pick(u("يرجى حفظ الموظف قبل اختيار صورته"),
                                      QStringLiteral("Please save the employee before choosing a photo")));
        return false;
    }
    const PictureFile picture = PictureFile::read(path);
    if (!picture.ok()) {
        Messages::warning(picture.error);
        return false;
    }
    img2->showPicture(picture.image);
    if (TLoginDB* db = Windows::loginDB())
        db->PostRaw(QStringLiteral("setEmpPhoto.php") + db->URICheck + QStringLiteral("&id=") + RequestChannel::enc(id),
                    QStringLiteral("SET_EMPPHOTO"), picture.contentType, picture.bytes, id);
    return true;
}

void TEmps::photoReply(const QString& text, const QVariant& carried)
{
    if (RecordReplies::endSessionIf(text, this))
        return;
    const QString id = carried.toString();
    if (Reply::isRejection(text)) {
        Messages::error(text == QLatin1String("error_data") ? PictureFile::refusedText()
                                                            : CommonText::rejected(text.left(40)));
        if (EL1->text() == id)
            img2->load(Image_emp());
        return;
    }
    if (!text.contains(QLatin1String("getEmpPhoto.php"))) {
        Reply::somethingWrong(QStringLiteral("the reply to a photo is not its address"));
        return;
    }
    // The employee the photo was sent for, wherever the selection is now.
    if (QTreeWidgetItem* item = RecordReplies::rowById(lv1, id)) {
        QVariantMap r = RecordReplies::recordOf(item);
        r.insert(QStringLiteral("P23"), text);
        RecordReplies::setRecordOf(item, r);
    }
    if (EL1->text() == id) {
        line("Image_emp")->setText(text);
        img2->load(text);
    }
    Messages::info(Language::pick(u("تم حفظ الصورة"), QStringLiteral("The photo is saved")));
}
