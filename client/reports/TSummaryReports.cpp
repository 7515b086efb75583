// The monthly, salary and detailed report windows: criteria, header texts
// and value rules over the shared report window parts.
#include "client/reports/TSummaryReports.h"

#include "client/app/Messages.h"
#include "client/reports/DailyValues.h"
#include "client/reports/ResultGrid.h"
#include "client/session/RecordReplies.h"
#include "client/session/RequestChannel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <functional>

namespace {

const QString kNone = QStringLiteral("00:00:00");

QString pick(const char* a, const char* e) { return Language::pick(QString::fromUtf8(a), QString::fromUtf8(e)); }

QStringList captions(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* c : list)
        out << QString::fromUtf8(c);
    return out;
}

const QStringList& monthlyCaptions()
{
    static const QStringList c = captions(
        {"الفعلي", "كامل الدوام", "الاجمالي", "الاضافي", "المسموح به", "الخروج المبكر", "التأخير", "الدخول المبكر",
         "العطل", "الاجازات", "غير مكتملة", "الغياب", "ع/الاستئذان", "ع/التأخير", "الوظيفة", "رقم الموظف",
         "اسم الموظف", "الموظف انجليزي"});
    return c;
}

QPushButton* searchButton(QWidget* w)
{
    auto* b = new QPushButton(w);
    b->setObjectName(QStringLiteral("Btn3"));
    b->setMinimumSize(90, 30);
    return b;
}

// A value rule: grid sub-item, how an empty or zero value prints, and the
// settings caption of the font colour ("" keeps the template's).
struct ValueRule {
    int cell;
    enum Blank { AsIs, EmptyAtNone, ZeroWhenEmpty, ZeroAtNone } blank;
    const char* colour;
};

// Applies the rule of `name` to grid row `record`; false when no rule names it.
bool applyRule(const QHash<QString, ValueRule>& rules, const QString& name, const ResultGrid* grid, int record,
               rpt::CellValue& out, const std::function<QColor(const QString&)>& colour)
{
    const auto rule = rules.constFind(name);
    if (rule == rules.constEnd())
        return false;
    out.text = grid->cell(record, rule->cell);
    switch (rule->blank) {
    case ValueRule::EmptyAtNone:
        if (out.text == kNone)
            out.text.clear();
        break;
    case ValueRule::ZeroWhenEmpty:
        if (out.text.isEmpty())
            out.text = QStringLiteral("0");
        break;
    case ValueRule::ZeroAtNone:
        if (out.text == kNone)
            out.text = QStringLiteral("0");
        break;
    case ValueRule::AsIs:
        break;
    }
    if (rule->colour && *rule->colour)
        out.color = colour(QString::fromUtf8(rule->colour));
    return true;
}

const char* const kDelay = "تأخير";
const char* const kPermission = "اذن";
const char* const kAbsence = "غياب";
const char* const kIncomplete = "حركات غير مكتملة";
const char* const kVacation = "مجاز";
const char* const kHoliday = "عطلة رسمية";
const char* const kAdditional = "اضافي";

} // namespace

// ================================================================== monthly

TMonthly::TMonthly(QWidget* parent)
    : ReportWindow(Setup{"TMonthly", QStringLiteral("تقرير / شهري"), QStringLiteral("Monthly / Report"),
                         QStringLiteral("reports/monthlyReport.php"), QStringLiteral("monthly"), monthlyCaptions(),
                         "monthly"},
                   parent)
{
    auto* periodRow = new QHBoxLayout;
    auto* scopeRow = new QHBoxLayout;
    period = new PeriodCriteria(this, periodRow);
    scope = new ScopeCriteria(this, scopeRow, QStringLiteral("GET_MONTHLYALLDATA"));
    Btn3 = searchButton(this);
    criteria()->addLayout(periodRow, 1, 0);
    criteria()->addLayout(scopeRow, 2, 0);
    criteria()->addWidget(Btn3, 1, 1, 2, 1, Qt::AlignVCenter);
    connect(Btn3, &QPushButton::clicked, this, &TMonthly::Btn3Click);
    applyLanguage();
}

void TMonthly::applyLanguage()
{
    ReportWindow::applyLanguage();
    period->applyLanguage();
    scope->applyLanguage();
    Btn3->setText(pick("بحث", "Search"));
}

void TMonthly::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TMonthly::FormShow()
{
    applyLanguage();
    clearResult();
    period->reset();
    scope->request();
}

QString TMonthly::exportBaseName() const
{
    return QStringLiteral("monthly_%1_%2").arg(period->from(), period->to());
}

void TMonthly::Btn3Click()
{
    if (!period->check())
        return;
    QString type, id;
    if (!scope->chosen(&type, &id))
        return;
    setText("Title", lbl36->text());
    setText("Comp", companyName());
    setText("Head", period->headText() + scope->headText());
    static const HeaderText headers[] = {
        {"A", "رقم الموظف", "EMP NO."},  {"B", "اسم الموظف", "EMP Name"},   {"D1", "الوظيفة", "Job"},
        {"D2", "ع/التأخير", "Delay NO."}, {"E1", "ع/الاستئذان", "Perm'n NO."}, {"E2", "الغياب", "Absence"},
        {"F", "غير مكتملة", "Not Complite"}, {"G", "الاجازات", "Vacations"},  {"H", "العطل", "Holidays"},
        {"I", "دخول المبكر", "Early entry"}, {"J", "تأخير", "delay"},         {"K", "خروج المبكر", "Early exit"},
        {"L", "مسموح به", "Allowed"},     {"M", "اضافي", "Additional"},       {"N", "اجمالي", "Total"},
        {"O", "كامل الدوام", "Full Time"}, {"P", "الفعلي", "Actual"},
    };
    setHeaders(headers, int(sizeof headers / sizeof headers[0]));
    send(QStringLiteral("&from=") + period->from() + QStringLiteral("&to=") + period->to() + QStringLiteral("&sorttp=")
         + type + QStringLiteral("&sortid=") + RequestChannel::enc(id));
}

bool TMonthly::ReportGetValue(const QString& name, int record, rpt::CellValue& out)
{
    if (record < 0 || record >= rowCount())
        return false;
    if (name == QLatin1String("bs")) {
        out.text = grid->cell(record, Language::isArabic() ? 16 : 17);
        return true;
    }
    using R = ValueRule;
    static const QHash<QString, ValueRule> rules = {
        {QStringLiteral("as"), {15, R::AsIs, nullptr}},       {QStringLiteral("ds1"), {14, R::AsIs, nullptr}},
        {QStringLiteral("ds2"), {13, R::AsIs, kDelay}},       {QStringLiteral("es1"), {12, R::AsIs, kPermission}},
        {QStringLiteral("es2"), {11, R::AsIs, kAbsence}},     {QStringLiteral("fs"), {10, R::AsIs, kIncomplete}},
        {QStringLiteral("gs"), {9, R::EmptyAtNone, kVacation}}, {QStringLiteral("hs"), {8, R::EmptyAtNone, kHoliday}},
        {QStringLiteral("is"), {7, R::EmptyAtNone, nullptr}}, {QStringLiteral("js"), {6, R::EmptyAtNone, kDelay}},
        {QStringLiteral("ks"), {5, R::EmptyAtNone, nullptr}}, {QStringLiteral("ls"), {4, R::AsIs, nullptr}},
        {QStringLiteral("ms"), {3, R::AsIs, kAdditional}},    {QStringLiteral("ns"), {2, R::AsIs, nullptr}},
        {QStringLiteral("os"), {1, R::AsIs, nullptr}},        {QStringLiteral("ps"), {0, R::AsIs, nullptr}},
    };
    return applyRule(rules, name, grid, record, out, [this](const QString& c) { return settingColour(c); });
}

// ================================================================== salary

namespace {
const QStringList& salaryCaptions()
{
    static const QStringList c = monthlyCaptions()
        + captions({"الراتب الاساسي", "البدلات", "السلف", "الخصومات", "المكافئات", "المستحق", "مبلغ التأخير",
                    "مبلغ الغياب", "مبلغ الاضافي"});
    return c;
}
} // namespace

TSellarys::TSellarys(QWidget* parent)
    : ReportWindow(Setup{"TSellarys", QStringLiteral("تقرير / الرواتب"), QStringLiteral("Salarys / Report"),
                         QStringLiteral("reports/SellaryReport.php"), QStringLiteral("salary"), salaryCaptions(),
                         "salaries"},
                   parent)
{
    auto* monthRow = new QHBoxLayout;
    auto* scopeRow = new QHBoxLayout;
    lbl3 = new QLabel(this);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    lbl2 = new QLabel(this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    ED01 = new QComboBox(this);
    ED01->setObjectName(QStringLiteral("ED01"));
    ED02 = new QComboBox(this);
    ED02->setObjectName(QStringLiteral("ED02"));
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
    scope = new ScopeCriteria(this, scopeRow, QStringLiteral("GET_SELLARYALLDATA"));
    Btn3 = searchButton(this);
    criteria()->addLayout(monthRow, 1, 0);
    criteria()->addLayout(scopeRow, 2, 0);
    criteria()->addWidget(Btn3, 1, 1, 2, 1, Qt::AlignVCenter);
    connect(Btn3, &QPushButton::clicked, this, &TSellarys::Btn3Click);
    applyLanguage();
}

void TSellarys::applyLanguage()
{
    ReportWindow::applyLanguage();
    scope->applyLanguage();
    lbl2->setText(pick("عن السنة : ", "For the year : "));
    lbl3->setText(pick("عن الشهر : ", "For the month : "));
    ED01->setAccessibleName(lbl3->text());
    ED02->setAccessibleName(lbl2->text());
    const Qt::Alignment side = Qt::AlignAbsolute | (Language::isArabic() ? Qt::AlignRight : Qt::AlignLeft);
    lbl2->setAlignment(side | Qt::AlignVCenter);
    lbl3->setAlignment(side | Qt::AlignVCenter);
    Btn3->setText(pick("بحث", "Search"));
}

void TSellarys::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TSellarys::FormShow()
{
    applyLanguage();
    clearResult();
    const QDate today = QDate::currentDate();
    ED02->clear();
    for (int y = today.year() - 2; y <= today.year(); ++y)
        ED02->addItem(QString::number(y)); // Latin digits: the year goes on the wire as written
    ED02->setCurrentIndex(2);
    ED01->setCurrentIndex(today.month() - 1);
    scope->request();
}

void TSellarys::period(int year, int month, QString* from, QString* to)
{
    // QDate follows the Gregorian calendar: 2100 is not a leap year, 2000 is.
    const QDate first(year, month, 1);
    *from = first.toString(Qt::ISODate);
    *to = QDate(year, month, first.daysInMonth()).toString(Qt::ISODate);
}

QString TSellarys::exportBaseName() const
{
    return QStringLiteral("salaries_%1-%2").arg(ED02->currentText()).arg(ED01->currentIndex() + 1, 2, 10, QLatin1Char('0'));
}

void TSellarys::Btn3Click()
{
    const int month = ED01->currentIndex() + 1;
    bool yearOk = false;
    const int year = ED02->currentText().toInt(&yearOk);
    if (month < 1 || !yearOk || year < 1) {
        Messages::info(pick("يرجى اختيار الشهر والسنة", "Please specify the month and year"));
        return;
    }
    QString type, id;
    if (!scope->chosen(&type, &id))
        return;
    setText("Title", lbl36->text());
    setText("Comp", companyName());
    setText("Head", pick("عن الشهر : ", "About Month : ") + ED01->currentText() + pick(" عن السنة : ", " About Year : ")
                        + ED02->currentText() + scope->headText());
    static const HeaderText headers[] = {
        {"A", "رقم الموظف", "EMP NO."}, {"B", "اسم الموظف", "EMP Name"}, {"C", "الأعداد", "Counts"},
        {"D", "الأوقات", "Times"},      {"E", "الإجماليات", "Totals"},    {"F", "الراتب", "Salary"},
        {"G", "التوقيع", "Signature"},
    };
    setHeaders(headers, int(sizeof headers / sizeof headers[0]));
    QString from, to;
    period(year, month, &from, &to);
    send(QStringLiteral("&from=") + from + QStringLiteral("&to=") + to + QStringLiteral("&sorttp=") + type
         + QStringLiteral("&sortid=") + RequestChannel::enc(id));
}

bool TSellarys::ReportGetValue(const QString& name, int record, rpt::CellValue& out)
{
    if (record < 0 || record >= rowCount())
        return false;
    if (name == QLatin1String("bs")) {
        out.text = grid->cell(record, Language::isArabic() ? 16 : 17);
        return true;
    }
    using R = ValueRule;
    static const QHash<QString, ValueRule> rules = {
        {QStringLiteral("as"), {15, R::AsIs, nullptr}},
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
    return applyRule(rules, name, grid, record, out, [this](const QString& c) { return settingColour(c); });
}

// ================================================================== detailed

namespace {
const QStringList& detailedCaptions()
{
    static const QStringList c = captions({"الفعلي", "الاجمالي", "الاضافي", "المسموح به", "خروج مبكر", "التأخير",
                                           "دخول مبكر", "ساعات الدوام", "انصراف", "حضور", "انصراف", "حضور", "انصراف",
                                           "حضور", "انصراف", "حضور", "التاريخ", "اليوم", "الوصف"});
    return c;
}
} // namespace

TDetailed::TDetailed(QWidget* parent)
    : ReportWindow(Setup{"TDetailed", QStringLiteral("تقرير / تفصيلي موظف"), QStringLiteral("Detailed employee / Report"),
                         QStringLiteral("reports/DetailedReport.php"), QStringLiteral("detailed"), detailedCaptions(),
                         "detailed", ReportExport::Xls, false, ReportWords::kMaxEmployeeDays},
                   parent)
{
    auto* employeeRow = new QHBoxLayout;
    auto* periodRow = new QHBoxLayout;
    employee = new EmployeeCriteria(this, employeeRow, QStringLiteral("GET_DETAILEDEMPS"));
    period = new PeriodCriteria(this, periodRow);
    Btn3 = searchButton(this);
    criteria()->addLayout(employeeRow, 1, 0);
    criteria()->addLayout(periodRow, 2, 0);
    criteria()->addWidget(Btn3, 1, 1, 2, 1, Qt::AlignVCenter);
    connect(Btn3, &QPushButton::clicked, this, &TDetailed::Btn3Click);
    applyLanguage();
}

void TDetailed::applyLanguage()
{
    ReportWindow::applyLanguage();
    employee->applyLanguage();
    period->applyLanguage();
    Btn3->setText(pick("بحث", "Search"));
}

void TDetailed::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TDetailed::FormShow()
{
    applyLanguage();
    clearResult();
    period->reset();
    employee->request();
}

QString TDetailed::exportBaseName() const
{
    const int row = employee->chosenRow();
    return QStringLiteral("detailed_%1_%2_%3")
        .arg(row >= 0 ? employee->number(row) : QString(), period->from(), period->to());
}

void TDetailed::Btn3Click()
{
    const int row = employee->chosenRow();
    if (row < 0) {
        Messages::info(pick("يرجى ادخال رقم او تحديد موظف للبحث عنه",
                            "Please enter a number or specify an employee to search"));
        return;
    }
    if (!period->check())
        return;
    setText("Title", lbl36->text());
    setText("Comp", companyName());
    setText("Head", period->headText());
    setText("AB", employee->number(row));
    setText("AC", employee->cbb2->currentText());
    setText("AD", employee->branch(row));
    static const HeaderText headers[] = {
        {"A", "يوم", "Day"},                  {"B", "تاريخ", "Date"},
        {"D", "الفترة الاولى", "First lip"},   {"D1", "حضور", "Attended"},
        {"D2", "انصراف", "Leave"},             {"E", "الفترة الثانية", "Second lip"},
        {"E1", "حضور", "Attended"},            {"E2", "انصراف", "Leave"},
        {"F", "ساعات الدوام", "Working hours"}, {"G", "دخول مبكر", "Early income"},
        {"H", "التأخير", "Late"},              {"I", "خروج مبكر", "Early exit"},
        {"J", "المسموح به", "Allowed"},        {"K", "الاضافي", "Additional"},
        {"L", "الاجمالي", "Total"},            {"M", "الفعلي", "Virtually"},
    };
    setHeaders(headers, int(sizeof headers / sizeof headers[0]));
    send(QStringLiteral("&from=") + period->from() + QStringLiteral("&to=") + period->to() + QStringLiteral("&empid=")
         + RequestChannel::enc(employee->id(row)));
}

void TDetailed::JsonInsert(const QString& text)
{
    if (RecordReplies::endSessionIf(text, this))
        return;
    clearResult();
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &pe);
    QString failure;
    if (pe.error != QJsonParseError::NoError) {
        failure = text.size() < 40 ? text : pe.errorString();
    } else if (!doc.isObject()) {
        failure = QStringLiteral("the reply is not an object");
    } else {
        const QJsonObject o = doc.object();
        if (!o.value(QLatin1String("items")).isArray())
            failure = QStringLiteral("the reply has no items");
        else
            appendRows(o.value(QLatin1String("items")).toArray(), &failure);
        const QJsonValue totals = o.value(QLatin1String("total"));
        if (!totals.isArray()) {
            if (failure.isEmpty())
                failure = QStringLiteral("the reply has no totals");
        } else {
            // A later record overwrites an earlier one; none keeps the last search's totals.
            for (const QJsonValue& v : totals.toArray()) {
                const QJsonObject t = v.toObject();
                for (int i = 0; i < 13; ++i)
                    totals_[i] = t.value(field(i)).toVariant().toString();
            }
        }
    }
    if (!failure.isEmpty())
        Messages::error(somethingWrong(failure));
    render();
}

bool TDetailed::ReportGetValue(const QString& name, int record, rpt::CellValue& out)
{
    if (name.startsWith(QLatin1String("tot")) && name.size() == 5) {
        const int i = name.mid(3).toInt() - 1;
        if (i < 0 || i >= 13)
            return false;
        out.text = totals_[i];
        static const char* const colours[13] = {nullptr,    nullptr,   kAdditional, nullptr,  nullptr,
                                                kDelay,     nullptr,   nullptr,     kAbsence, kIncomplete,
                                                kVacation,  kHoliday,  kPermission};
        out.color = colours[i] ? settingColour(QString::fromUtf8(colours[i])) : QColor(Qt::black);
        return true;
    }
    if (record < 0 || record >= rowCount())
        return false;
    const bool ar = Language::isArabic();
    auto at = [this, record](int c) -> const QString& { return grid->cell(record, c); };
    static const QStringList white = {"as", "bs", "ds1", "ds2", "es1", "es2", "fs", "gs", "hs", "is", "js", "ks", "ls", "ms"};
    if (white.contains(name))
        out.fill = Qt::white;
    if (name == QLatin1String("as")) {
        out.text = ar ? DailyValues::DayAr(at(17)) : DailyValues::DayEn(at(17));
    } else if (name == QLatin1String("ls")) {
        DailyValues::StatusColour colour;
        out.text = DailyValues::applyStatusRules(at(1), at(18), ar, &colour);
        out.color = colour == DailyValues::StatusColour::Black ? QColor(Qt::black)
                                                               : settingColour(DailyValues::colourCaption(colour));
    } else {
        using R = ValueRule;
        static const QHash<QString, ValueRule> rules = {
            {QStringLiteral("bs"), {16, R::AsIs, nullptr}},        {QStringLiteral("ds1"), {15, R::AsIs, nullptr}},
            {QStringLiteral("ds2"), {14, R::AsIs, nullptr}},       {QStringLiteral("es1"), {13, R::AsIs, nullptr}},
            {QStringLiteral("es2"), {12, R::AsIs, nullptr}},       {QStringLiteral("fs"), {7, R::AsIs, nullptr}},
            {QStringLiteral("gs"), {6, R::EmptyAtNone, nullptr}},  {QStringLiteral("hs"), {5, R::EmptyAtNone, kDelay}},
            {QStringLiteral("is"), {4, R::EmptyAtNone, nullptr}},  {QStringLiteral("js"), {3, R::EmptyAtNone, nullptr}},
            {QStringLiteral("ks"), {2, R::EmptyAtNone, kAdditional}}, {QStringLiteral("ms"), {0, R::EmptyAtNone, nullptr}},
        };
        return applyRule(rules, name, grid, record, out, [this](const QString& c) { return settingColour(c); });
    }
    return true;
}
