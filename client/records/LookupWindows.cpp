/*
 * Defines the pair of name fields the lookup lists share and the four lookup windows. Each window
 * sets its object name, then passes build a spec made from an entity and a path word together with
 * its fields. Only the branch window adds three hidden fields after the names.
 */
#include "client/records/LookupWindows.h"

QList<Field> lookupNameFields()
{
    return {
        Field::text(QStringLiteral("edt2"), QStringLiteral("P01"))
            .max(50)
            .label("الاسم العربي : ", "Arabic name : ")
            .hint("الاسم العربي", "Arabic name")
            .labelNamed(QStringLiteral("lbl1"))
            .column(1, 214)
            .panel(QStringLiteral("LP02"), "عربي", "Arabic")
            .required()
            .transliterateTo(QStringLiteral("edt3")),
        Field::text(QStringLiteral("edt3"), QStringLiteral("P02"))
            .max(50)
            .label("الاسم الانجليزي : ", "English name : ")
            .hint("الاسم الانجليزي", "English name")
            .labelNamed(QStringLiteral("lbl2"))
            .column(2, 214)
            .panel(QStringLiteral("LP03"), "انجليزي", "English"),
    };
}

namespace {

RecordListSpec lookupSpec(const char* entity, const char* word, const char* ar, const char* en)
{
    RecordListSpec s;
    s.entity = QLatin1String(entity);
    // All four paths come from one word: "Branch" gives getBranch.php, addBranch.php,
    // setBranch.php and delBranch.php. The entity, such as "BRANCH", is passed separately.
    s.getPath = QStringLiteral("get%1.php").arg(QLatin1String(word));
    s.addPath = QStringLiteral("add%1.php").arg(QLatin1String(word));
    s.setPath = QStringLiteral("set%1.php").arg(QLatin1String(word));
    s.delPath = QStringLiteral("del%1.php").arg(QLatin1String(word));
    // The Arabic caption is decoded from UTF-8 and the English one as Latin-1.
    s.captionAr = QString::fromUtf8(ar);
    s.captionEn = QLatin1String(en);
    s.size = {500, 290};
    // Every lookup list centres its boxes and uses the Arabic name box edt2 as its first box.
    s.centredBoxes = true;
    s.firstBox = QStringLiteral("edt2");
    return s;
}

} // namespace

TBranch::TBranch(QWidget* parent) : RecordListWindow(parent)
{
    setObjectName(QStringLiteral("TBranch"));
    // The hidden fields follow the two name fields as P03..P05 in columns 3..5, each given 0.
    QList<Field> fields = lookupNameFields();
    // Carried, never shown or changed here: an insert sends them empty.
    fields << Field::hidden(QStringLiteral("Edit1"), QStringLiteral("P03")).max(32767).column(3, 0)
           << Field::hidden(QStringLiteral("Edit2"), QStringLiteral("P04")).max(32767).column(4, 0)
           << Field::hidden(QStringLiteral("Edit3"), QStringLiteral("P05")).max(32767).column(5, 0);
    // The entity here is "BRANCH" and the path word is "Branch".
    build(lookupSpec("BRANCH", "Branch", "الفروع", "Branches"), fields);
}

TJobs::TJobs(QWidget* parent) : RecordListWindow(parent)
{
    setObjectName(QStringLiteral("TJobs"));
    // Jobs passes "JOBS" as entity and "Jobs" as path word, giving getJobs.php and the other three
    // paths.
    build(lookupSpec("JOBS", "Jobs", "الوظائف", "Jobs"), lookupNameFields());
}

TSections::TSections(QWidget* parent) : RecordListWindow(parent)
{
    setObjectName(QStringLiteral("TSections"));
    build(lookupSpec("SECTION", "Section", "الاقسام", "Sections"), lookupNameFields());
}

TNamesVacation::TNamesVacation(QWidget* parent) : RecordListWindow(parent)
{
    setObjectName(QStringLiteral("TNamesVacation"));
    build(lookupSpec("VACATION", "Vacation", "اسماء الإجازات", "Vacations Names"), lookupNameFields());
}
