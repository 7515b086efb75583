/*
 * Builds the public holidays list window. holidaySpec names the HOLIDAY entity, its four service
 * paths, the Arabic and English captions, the window size and the boxes El1 and edt2.
 * holidayFields lists four fields: a required Arabic name of at most 50 characters, an English
 * name and two dates, carried as P01..P04. The constructor hands both to build.
 */
#include "client/records/THolidays.h"

#include <QPushButton>

namespace {
RecordListSpec holidaySpec()
{
    RecordListSpec s;
    s.entity = QStringLiteral("HOLIDAY");
    s.getPath = QStringLiteral("getHolidays.php");
    s.addPath = QStringLiteral("addHolidays.php");
    s.setPath = QStringLiteral("setHolidays.php");
    s.delPath = QStringLiteral("delHolidays.php");
    s.captionAr = QString::fromUtf8("العطل الرسمية");
    s.captionEn = QStringLiteral("Public holidays");
    s.size = {450, 348};
    s.idBox = QStringLiteral("El1");
    s.idWidth = 0;
    s.firstBox = QStringLiteral("edt2");
    return s;
}

QList<Field> holidayFields()
{
    return {
        Field::text("edt2", "P01").max(50).required()
            .label("الاسم بالعربي : ", "Arabic Name : ").hint("ادخل الاسم العربي", "Enter the Arabic name")
            .column(1, 215).panel("LP02", "الاسم", "Name"),
        Field::text("edt3", "P02").max(50)
            .label("الاسم بالانجليزي : ", "English Name : ").hint("ادخل الاسم الانجليزي", "Enter the English name")
            .column(2, 0),
        Field::date("edt4", "P03").label("بداية العطلة من : ", "From : ")
            .column(3, 100).panel("LP03", "تبدأ من", "From"),
        Field::date("edt5", "P04").label("الى", "To")
            .column(4, 100).panel("LP04", "تنتهي في", "To"),
    };
}
} // namespace

THolidays::THolidays(QWidget* parent) : RecordListWindow(parent)
{
    setObjectName(QStringLiteral("THolidays"));
    // Each construction builds from a fresh spec and field list. The navigation buttons btn5..btn8
    // are hidden only after build has run.
    build(holidaySpec(), holidayFields());
    // This list has no navigation buttons.
    for (QPushButton* b : {btn5, btn6, btn7, btn8})
        b->hide();
}
