// The monthly, salary and detailed report windows: criteria, header texts
// and value rules over the shared report window parts.
#include "client/reports/TSummaryReports.h"

#include "client/app/Messages.h"
#include "client/reports/DailyValues.h"
#include "client/reports/ResultGrid.h"
#include "client/session/RequestChannel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTreeWidget>

namespace {

// Chooses the Arabic or the English UTF-8 literal by the current language.
QString pick(const char* a, const char* e) { return Language::pick(QString::fromUtf8(a), QString::fromUtf8(e)); }

// Converts UTF-8 literals, in the given order, into a QStringList; that order becomes the grid
// column order.
QStringList captions(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* c : list)
        out << QString::fromUtf8(c);
    return out;
}

const QStringList& monthlyCaptions()
{
    // Built once. Position n is the caption of monthly sub-item n: 15 is the employee number, and
    // 16 and 17 are the Arabic and English names. The salary grid repeats these 18 at its start.
    static const QStringList c = captions(
        {"الفعلي", "كامل الدوام", "الاجمالي", "الاضافي", "المسموح به", "الخروج المبكر", "التأخير", "الدخول المبكر",
         "العطل", "الاجازات", "غير مكتملة", "الغياب", "ع/الاستئذان", "ع/التأخير", "الوظيفة", "رقم الموظف",
         "اسم الموظف", "الموظف انجليزي"});
    return c;
}

// The employee's number "as" and name "bs" of the monthly and salary rows
// (the salary grid begins with the monthly one).
bool employeeValue(const ResultGrid* grid, const QString& name, int record, rpt::CellValue& out)
{
    // Cells 15 to 17 are the same in the monthly and salary grids, so both windows share this
    // lookup; returning false lets the caller try its own rules.
    if (name == QLatin1String("as"))
        out.text = grid->cell(record, 15);
    else if (name == QLatin1String("bs"))
        out.text = grid->cell(record, Language::isArabic() ? 16 : 17);
    else
        return false;
    return true;
}

// Settings captions: a rule or total naming one of them takes its font colour from the setting
// under that caption.
const char* const kDelay = "تأخير";
const char* const kPermission = "اذن";
const char* const kAbsence = "غياب";
const char* const kIncomplete = "حركات غير مكتملة";
const char* const kVacation = "مجاز";
const char* const kHoliday = "عطلة رسمية";
const char* const kAdditional = "اضافي";

// ================================================================== monthly

ReportWindow::Setup monthlySetup()
{
    // Aggregate initialisation fills the fields in declaration order up to fileName. The rest keep
    // their defaults, so the monthly window exports Xlsx, opens the file afterwards and allows
    // kMaxScopeDays.
    ReportWindow::Setup s{"TMonthly", QStringLiteral("تقرير / شهري"), QStringLiteral("Monthly / Report"),
                          QStringLiteral("reports/monthlyReport.php"), QStringLiteral("monthly"), monthlyCaptions(),
                          "monthly"};
    // Each entry is a template cell with its Arabic and English text; the base window writes them
    // with the basic-fields colour at each search.
    s.headers = {
        {"A", "رقم الموظف", "EMP NO."},  {"B", "اسم الموظف", "EMP Name"},   {"D1", "الوظيفة", "Job"},
        {"D2", "ع/التأخير", "Delay NO."}, {"E1", "ع/الاستئذان", "Perm'n NO."}, {"E2", "الغياب", "Absence"},
        {"F", "غير مكتملة", "Not Complite"}, {"G", "الاجازات", "Vacations"},  {"H", "العطل", "Holidays"},
        {"I", "دخول المبكر", "Early entry"}, {"J", "تأخير", "delay"},         {"K", "خروج المبكر", "Early exit"},
        {"L", "مسموح به", "Allowed"},     {"M", "اضافي", "Additional"},       {"N", "اجمالي", "Total"},
        {"O", "كامل الدوام", "Full Time"}, {"P", "الفعلي", "Actual"},
    };
    return s;
}

} // namespace

// The period and scope criteria come from PeriodScopeReport; the tag names this window's scope
// list request.
TMonthly::TMonthly(QWidget* parent)
    : PeriodScopeReport(monthlySetup(), QStringLiteral("GET_MONTHLYALLDATA"), parent)
{
}

bool TMonthly::ReportGetValue(const QString& name, int record, rpt::CellValue& out)
{
    // The range check comes first, so any name asked for outside the rows yields no value here.
    if (record < 0 || record >= rowCount())
        return false;
    // The employee number and name are tried before the table.
    if (employeeValue(grid, name, record, out))
        return true;
    using R = ValueRule;
    // Static, built on first use. Each template name maps to a grid sub-item, a blank rule and an
    // optional colour caption. The mapping runs backwards over the captions: "ps" reads cell 0 and
    // "ds1" reads cell 14.
    static const QHash<QString, ValueRule> rules = {
        {QStringLiteral("ds1"), {14, R::AsIs, nullptr}},
        {QStringLiteral("ds2"), {13, R::AsIs, kDelay}},       {QStringLiteral("es1"), {12, R::AsIs, kPermission}},
        {QStringLiteral("es2"), {11, R::AsIs, kAbsence}},     {QStringLiteral("fs"), {10, R::AsIs, kIncomplete}},
        {QStringLiteral("gs"), {9, R::EmptyAtNone, kVacation}}, {QStringLiteral("hs"), {8, R::EmptyAtNone, kHoliday}},
        {QStringLiteral("is"), {7, R::EmptyAtNone, nullptr}}, {QStringLiteral("js"), {6, R::EmptyAtNone, kDelay}},
        {QStringLiteral("ks"), {5, R::EmptyAtNone, nullptr}}, {QStringLiteral("ls"), {4, R::AsIs, nullptr}},
        {QStringLiteral("ms"), {3, R::AsIs, kAdditional}},    {QStringLiteral("ns"), {2, R::AsIs, nullptr}},
        {QStringLiteral("os"), {1, R::AsIs, nullptr}},        {QStringLiteral("ps"), {0, R::AsIs, nullptr}},
    };
    // A name missing from the table returns false.
    return applyRule(rules, name, record, out);
}

// ================================================================== salary

namespace {
ReportWindow::Setup salarySetup()
{
    // 18 monthly captions plus 9 salary ones make 27, exactly kMaxCells. So no caption is dropped,
    // and cells 18 to 26 carry the salary figures.
    static const QStringList c = monthlyCaptions()
        + captions({"الراتب الاساسي", "البدلات", "السلف", "الخصومات", "المكافئات", "المستحق", "مبلغ التأخير",
                    "مبلغ الغياب", "مبلغ الاضافي"});
    // As for the monthly window, the remaining Setup fields keep their defaults.
    ReportWindow::Setup s{"TSellarys", QStringLiteral("تقرير / الرواتب"), QStringLiteral("Salarys / Report"),
                          QStringLiteral("reports/SellaryReport.php"), QStringLiteral("salary"), c, "salaries"};
    s.headers = {
        {"A", "رقم الموظف", "EMP NO."}, {"B", "اسم الموظف", "EMP Name"}, {"C", "الأعداد", "Counts"},
        {"D", "الأوقات", "Times"},      {"E", "الإجماليات", "Totals"},    {"F", "الراتب", "Salary"},
        {"G", "التوقيع", "Signature"},
    };
    return s;
}
} // namespace

// Row 0 holds the month and the year, and row 1 the scope list. The year box stays empty until
// FormShow fills it.
TSellarys::TSellarys(QWidget* parent) : ReportWindow(salarySetup(), parent)
{
    QHBoxLayout* monthRow = criteriaRow(0);
    lbl3 = new QLabel(this);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    lbl2 = new QLabel(this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    ED01 = new QComboBox(this);
    ED01->setObjectName(QStringLiteral("ED01"));
    ED02 = new QComboBox(this);
    ED02->setObjectName(QStringLiteral("ED02"));
    // The month names are Arabic in both languages; the list index plus one is the month number.
    static const char* const months[] = {"01 - يناير", "02 - فبراير", "03 - مارس",  "04 - أبريل",
                                         "05 - مايو",  "06 - يونيو",  "07 - يوليو", "08 - أغسطس",
                                         "09 - سبتمبر", "10 - أكتوبر", "11 - نوفمبر", "12 - ديسمبر"};
    for (const char* m : months)
        ED01->addItem(QString::fromUtf8(m));
    monthRow->addWidget(lbl3);
    monthRow->addWidget(ED01);
    monthRow->addSpacing(16);
    monthRow->addWidget(lbl2);
    monthRow->addWidget(ED02);
    monthRow->addStretch(1);
    scope = new ScopeCriteria(this, criteriaRow(1), QStringLiteral("GET_SELLARYALLDATA"));
    // This runs after every criteria widget exists, because the override writes to scope and to
    // the labels.
    applyLanguage();
}

void TSellarys::applyLanguage()
{
    // The base texts come first, then the scope row, then this window's labels.
    ReportWindow::applyLanguage();
    scope->applyLanguage();
    lbl2->setText(pick("عن السنة : ", "For the year : "));
    lbl3->setText(pick("عن الشهر : ", "For the month : "));
    // Each combo box is announced with its label's text.
    ED01->setAccessibleName(lbl3->text());
    ED02->setAccessibleName(lbl2->text());
    // AlignAbsolute keeps left and right literal, so in Arabic the labels are right-aligned
    // whatever the layout direction.
    const Qt::Alignment side = Qt::AlignAbsolute | (Language::isArabic() ? Qt::AlignRight : Qt::AlignLeft);
    lbl2->setAlignment(side | Qt::AlignVCenter);
    lbl3->setAlignment(side | Qt::AlignVCenter);
}

void TSellarys::FormShow()
{
    ReportWindow::FormShow();
    const QDate today = QDate::currentDate();
    // The year list is rebuilt at every showing: three entries ending with the current year, and
    // index 2 selects it. The month box then selects the current month.
    ED02->clear();
    for (int y = today.year() - 2; y <= today.year(); ++y)
        ED02->addItem(QString::number(y)); // Latin digits: the year goes on the wire as written
    ED02->setCurrentIndex(2);
    ED01->setCurrentIndex(today.month() - 1);
    // The scope list is requested again at each showing.
    scope->request();
}

// Covers the whole calendar month, from day 1 to the day daysInMonth gives, both as ISO yyyy-MM-dd
// text. Month 2 of a leap year gives days 1 to 29.
void TSellarys::period(int year, int month, QString* from, QString* to)
{
    // QDate follows the Gregorian calendar: 2100 is not a leap year, 2000 is.
    const QDate first(year, month, 1);
    *from = first.toString(Qt::ISODate);
    *to = QDate(year, month, first.daysInMonth()).toString(Qt::ISODate);
}

QString TSellarys::exportBaseName() const
{
    // The month is zero-padded to two digits, so March gives "salaries_<year>-03".
    return QStringLiteral("salaries_%1-%2").arg(ED02->currentText()).arg(ED01->currentIndex() + 1, 2, 10, QLatin1Char('0'));
}

void TSellarys::Btn3Click()
{
    // With no month chosen, currentIndex is -1, so month becomes 0 and is caught below.
    const int month = ED01->currentIndex() + 1;
    bool yearOk = false;
    // An empty or non-numeric year fails toInt and is refused with the same message.
    const int year = ED02->currentText().toInt(&yearOk);
    if (month < 1 || !yearOk || year < 1) {
        Messages::info(pick("يرجى اختيار الشهر والسنة", "Please specify the month and year"));
        return;
    }
    QString type, id;
    // Nothing is sent unless the scope criteria yield a type and an id.
    if (!scope->chosen(&type, &id))
        return;
    QString from, to;
    period(year, month, &from, &to);
    // The id passes through RequestChannel::enc before it joins the query.
    search(QStringLiteral("&from=") + from + QStringLiteral("&to=") + to + QStringLiteral("&sorttp=") + type
         + QStringLiteral("&sortid=") + RequestChannel::enc(id));
}

QString TSellarys::headText() const
{
    // Joins the month caption, the year, and then the scope's own head text.
    return pick("عن الشهر : ", "About Month : ") + ED01->currentText() + pick(" عن السنة : ", " About Year : ")
        + ED02->currentText() + scope->headText();
}

bool TSellarys::ReportGetValue(const QString& name, int record, rpt::CellValue& out)
{
    // As in TMonthly, rows out of range yield no value before any lookup.
    if (record < 0 || record >= rowCount())
        return false;
    if (employeeValue(grid, name, record, out))
        return true;
    using R = ValueRule;
    // Names map to sub-items as listed. f1 to f5 read salary cells 18 to 22 in order, while h1 to
    // h3 read cells 24 to 26 and h4 reads cell 23.
    static const QHash<QString, ValueRule> rules = {
        {QStringLiteral("c1"), {13, R::ZeroWhenEmpty, kDelay}},
        {QStringLiteral("c2"), {12, R::ZeroWhenEmpty, kPermission}},
        {QStringLiteral("c3"), {11, R::ZeroWhenEmpty, kAbsence}},
        {QStringLiteral("c4"), {10, R::ZeroWhenEmpty, kIncomplete}},
        {QStringLiteral("c5"), {9, R::ZeroAtNone, kVacation}},
        {QStringLiteral("c6"), {8, R::ZeroAtNone, kAbsence}},
        {QStringLiteral("d1"), {7, R::AsIs, nullptr}},
        {QStringLiteral("d2"), {6, R::AsIs, kDelay}},
        {QStringLiteral("d3"), {5, R::AsIs, nullptr}},
        {QStringLiteral("d4"), {4, R::AsIs, nullptr}},
        {QStringLiteral("d5"), {3, R::AsIs, kAdditional}},
        {QStringLiteral("e1"), {1, R::AsIs, nullptr}},
        {QStringLiteral("e2"), {2, R::AsIs, nullptr}},
        {QStringLiteral("e3"), {0, R::AsIs, nullptr}},
        {QStringLiteral("f1"), {18, R::AsIs, nullptr}},
        {QStringLiteral("f2"), {19, R::AsIs, nullptr}},
        {QStringLiteral("f3"), {20, R::AsIs, nullptr}},
        {QStringLiteral("f4"), {21, R::AsIs, nullptr}},
        {QStringLiteral("f5"), {22, R::AsIs, nullptr}},
        {QStringLiteral("h1"), {24, R::AsIs, nullptr}},
        {QStringLiteral("h2"), {25, R::AsIs, nullptr}},
        {QStringLiteral("h3"), {26, R::AsIs, nullptr}},
        {QStringLiteral("h4"), {23, R::AsIs, nullptr}},
    };
    return applyRule(rules, name, record, out);
}

// ================================================================== detailed

namespace {
ReportWindow::Setup detailedSetup()
{
    // Nineteen captions, so the detailed grid has 19 columns.
    static const QStringList c = captions({"الفعلي", "الاجمالي", "الاضافي", "المسموح به", "خروج مبكر", "التأخير",
                                           "دخول مبكر", "ساعات الدوام", "انصراف", "حضور", "انصراف", "حضور", "انصراف",
                                           "حضور", "انصراف", "حضور", "التاريخ", "اليوم", "الوصف"});
    // The positional setup also makes the Excel export Xls, leaves the file unopened after
    // writing, and allows kMaxEmployeeDays.
    ReportWindow::Setup s{"TDetailed", QStringLiteral("تقرير / تفصيلي موظف"),
                          QStringLiteral("Detailed employee / Report"), QStringLiteral("reports/DetailedReport.php"),
                          QStringLiteral("detailed"), c, "detailed", ReportExport::Xls, false,
                          ReportWords::kMaxEmployeeDays};
    // Day and date come first, then the shared day columns.
    s.headers = {{"A", "يوم", "Day"}, {"B", "تاريخ", "Date"}};
    const auto& days = ReportWindow::dayColumnHeaders();
    s.headers.insert(s.headers.end(), days.begin(), days.end());
    return s;
}
} // namespace

TDetailed::TDetailed(QWidget* parent) : ReportWindow(detailedSetup(), parent)
{
    // The employee criteria go in row 0 and the period in row 1.
    employee = new EmployeeCriteria(this, criteriaRow(0), QStringLiteral("GET_DETAILEDEMPS"));
    period = new PeriodCriteria(this, criteriaRow(1));
    // As in TSellarys, the language texts are applied only after the criteria exist.
    applyLanguage();
}

void TDetailed::applyLanguage()
{
    ReportWindow::applyLanguage();
    employee->applyLanguage();
    period->applyLanguage();
}

void TDetailed::FormShow()
{
    // The base runs first, then the period is reset and the employee list is requested again.
    ReportWindow::FormShow();
    period->reset();
    employee->request();
}

QString TDetailed::exportBaseName() const
{
    // With no employee chosen the number part is empty, giving "detailed__<from>_<to>".
    const int row = employee->chosenRow();
    return QStringLiteral("detailed_%1_%2_%3")
        .arg(row >= 0 ? employee->number(row) : QString(), period->from(), period->to());
}

void TDetailed::Btn3Click()
{
    // The employee is checked before the period, so a search with neither shows only the employee
    // message.
    const int row = employee->chosenRow();
    if (row < 0) {
        Messages::info(pick("يرجى ادخال رقم او تحديد موظف للبحث عنه",
                            "Please enter a number or specify an employee to search"));
        return;
    }
    if (!period->check())
        return;
    // Only the employee id goes through enc; the period texts are appended as they are.
    search(QStringLiteral("&from=") + period->from() + QStringLiteral("&to=") + period->to()
           + QStringLiteral("&empid=") + RequestChannel::enc(employee->id(row)));
}

QString TDetailed::headText() const { return period->headText(); }

void TDetailed::prepareTexts()
{
    // After the base texts, three cells get the employee's number, the name shown in the combo box
    // and the branch. With no employee chosen they are left untouched.
    ReportWindow::prepareTexts();
    const int row = employee->chosenRow();
    if (row < 0)
        return;
    setText("AB", employee->number(row));
    setText("AC", employee->cbb2->currentText());
    setText("AD", employee->branch(row));
}

void TDetailed::readReply(const QJsonDocument& doc, QString* failure)
{
    // A reply that is not an object yields no rows and no totals.
    if (!doc.isObject()) {
        *failure = QStringLiteral("the reply is not an object");
        return;
    }
    const QJsonObject o = doc.object();
    // Even when items are missing, the totals below are still read.
    if (!o.value(QLatin1String("items")).isArray())
        *failure = QStringLiteral("the reply has no items");
    else
        appendRows(o.value(QLatin1String("items")).toArray(), failure);
    const QJsonValue totals = o.value(QLatin1String("total"));
    if (!totals.isArray()) {
        // The first failure found is the one reported.
        if (failure->isEmpty())
            *failure = QStringLiteral("the reply has no totals");
        return;
    }
    // A later record overwrites an earlier one; none keeps the last search's totals.
    for (const QJsonValue& v : totals.toArray()) {
        const QJsonObject t = v.toObject();
        // Each totals record provides 13 values, from fields field(0) to field(12); QVariant turns
        // a JSON number into its text.
        for (int i = 0; i < 13; ++i)
            totals_[i] = t.value(field(i)).toVariant().toString();
    }
}

bool TDetailed::ReportGetValue(const QString& name, int record, rpt::CellValue& out)
{
    // Totals are matched before the record check, so they print at any record, -1 included. For
    // example, "tot01" gives index 0 and "tot13" index 12, while "tot00" and "totab" both give -1
    // and no value.
    if (name.startsWith(QLatin1String("tot")) && name.size() == 5) {
        const int i = name.mid(3).toInt() - 1;
        if (i < 0 || i >= 13)
            return false;
        out.text = totals_[i];
        static const char* const colours[13] = {nullptr,    nullptr,   kAdditional, nullptr,  nullptr,
                                                kDelay,     nullptr,   nullptr,     kAbsence, kIncomplete,
                                                kVacation,  kHoliday,  kPermission};
        // A total with no colour caption prints black.
        out.color = colours[i] ? settingColour(QString::fromUtf8(colours[i])) : QColor(Qt::black);
        return true;
    }
    if (record < 0 || record >= rowCount())
        return false;
    // The grid holds the day columns as the daily grid does (DailyValues::Cell).
    if (name == QLatin1String("as"))
        out.text = DailyValues::Day(grid->cell(record, DailyValues::WeekDay), Language::isArabic());
    else if (name == QLatin1String("bs"))
        out.text = grid->cell(record, DailyValues::Date);
    else
        return dayColumnValue(name, record, out);
    // Only the day name and the date get the white fill here; every other name has already
    // returned through dayColumnValue.
    out.fill = Qt::white;
    return true;
}
