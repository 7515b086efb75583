// The daily-type report windows: their setup and value rules.
#include "client/reports/TDailyBase.h"

#include "client/reports/ResultGrid.h"

using DailyValues::Cell;

namespace {

// Builds the setup the four daily windows share from one Member. It uses the daily template, takes
// grid captions and reply fields from DailyValues in cell order, and lists the header cells.
ReportWindow::Setup dailySetup(const TDailyBase::Member& m)
{
    ReportWindow::Setup s;
    s.className = m.className;
    s.titleAr = QString::fromUtf8(m.titleAr);
    s.titleEn = QString::fromUtf8(m.titleEn);
    s.endpoint = QString::fromLatin1(m.endpoint);
    s.templateName = QStringLiteral("daily");
    // Caption c and reply field c come from the same index, so grid sub-item c holds the reply
    // field that DailyValues numbers c.
    for (int c = 0; c < DailyValues::CellCount; ++c) {
        s.gridCaptions << DailyValues::gridCaption(c);
        s.replyFields << DailyValues::replyField(c);
    }
    s.fileName = m.fileName;
    s.wordCaption = QStringLiteral("تصدير الى وورد");
    // The header order is A and B, then the shared day columns, then N and O.
    s.headers = {{"A", "رقم الموظف", "EMP NO."}, {"B", "اسم الموظف", "EMP Name"}};
    const auto& days = ReportWindow::dayColumnHeaders();
    s.headers.insert(s.headers.end(), days.begin(), days.end());
    s.headers.push_back({"N", "اليوم", "Day"});
    s.headers.push_back({"O", "التاريخ", "Date"});
    return s;
}

} // namespace

TDailyBase::TDailyBase(const Member& member, QWidget* parent)
    : PeriodScopeReport(dailySetup(member), QString::fromLatin1(member.scopeTag), parent)
{
}

bool TDailyBase::ReportGetValue(const QString& name, int record, rpt::CellValue& out)
{
    // Rows outside the grid, record -1 included, yield no value.
    if (record < 0 || record >= rowCount())
        return false;
    const bool ar = Language::isArabic();
    if (name == QLatin1String("os"))
        out.text = grid->cell(record, Cell::Date);
    else if (name == QLatin1String("as"))
        out.text = grid->cell(record, Cell::EmpNo);
    else if (name == QLatin1String("ns"))
        out.text = DailyValues::Day(grid->cell(record, Cell::WeekDay), ar);
    else if (name == QLatin1String("bs"))
        out.text = grid->cell(record, ar ? Cell::NameAr : Cell::NameEn);
    else
        return dayColumnValue(name, record, out);
    if (DailyValues::isWhiteCell(name))
        out.fill = Qt::white;
    return true;
}

// The members of the pattern.
const TDailyBase::Member& TDailyBase::memberOf(const QString& className)
{
    // The table is static, so memberOf() returns references that stay valid for the program's
    // life.
    static const Member members[] = {
        {"TDaily", "تقرير / يومي", "daily / Report", "reports/dailyReport.php", "GET_DAILYALLDATA", "daily"},
        {"TDelayCheckout", "تقرير / تأخير - خروج مبكر", "Delay - Early exit / Report",
         "reports/delayCheckoutReport.php", "GET_DAILYCHECKOUTALLDATA", "delay_early_exit"},
        {"TAbsence", "تقرير / الغياب", "Absence / Report", "reports/absenceReport.php", "GET_ABENCEALLDATA",
         "absence"},
        {"TNotComplite", "تقرير / الغير مكتملة", "Not Complete / Report", "reports/notcompliteReport.php",
         "GET_NOTCOMPLTEALLDATA", "not_complete"},
    };
    for (const Member& m : members)
        if (className == QLatin1String(m.className))
            return m;
    // An unknown class name falls back to the first entry, the TDaily member.
    return members[0];
}

TDaily::TDaily(QWidget* parent) : TDailyBase(memberOf(QStringLiteral("TDaily")), parent) {}
TDelayCheckout::TDelayCheckout(QWidget* parent) : TDailyBase(memberOf(QStringLiteral("TDelayCheckout")), parent) {}
TAbsence::TAbsence(QWidget* parent) : TDailyBase(memberOf(QStringLiteral("TAbsence")), parent) {}
TNotComplite::TNotComplite(QWidget* parent) : TDailyBase(memberOf(QStringLiteral("TNotComplite")), parent) {}
