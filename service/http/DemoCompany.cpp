/*
 * Seeds a demo company. seedDemoCompany finds or creates the company with the demo domain. Unless
 * the company's database already has a user, it runs seed inside one write. seed fills the company
 * data and settings, then creates the admin user. After that it inserts branches, sections, jobs,
 * vacation names, three work groups with their day rows, fifty employees and the holidays. Last
 * come vacations and dated entries, all placed in the calendar month before now. Each insert's
 * identifier is kept in a vector, and later rows pick from it by index, so the order of the
 * inserts matters. Attendance movements are added afterwards, only when ATT_HAVE_DEMO_MOVEMENTS is
 * defined.
 */
#include "service/http/DemoCompany.h"

#include "service/attendance/Time.h"
#include "service/store/Accounts.h"
#include "service/store/Passwords.h"
#include "service/store/Schema.h"

#ifdef ATT_HAVE_DEMO_MOVEMENTS
#include "service/reports/DemoMovements.h"
#endif

#include <cstdio>
#include <ctime>

namespace att::http {

namespace {

using store::Sql;
using store::Values;

int64_t insertId(Sql& sql, const std::string& q, const Values& v)
{
    // Appends RETURNING id and answers the first column of the first returned row, which is the
    // new row's identifier.
    return sql.query(q + " RETURNING id", v).at(0).integer(0);
}

// An Arabic and English text pair, written to name_ar and name_en.
struct Name {
    const char* ar;
    const char* en;
};

// A weekly schedule: for each day Saturday..Friday either off or up to two periods.
struct Period {
    // Times are "HH:MM:SS" texts; a null start marks a period as unused.
    const char* start;
    const char* end;
};
struct DayPlan {
    // On an off day no period is written, and workTime is replaced by "00:00:00".
    bool off;
    Period p1, p2;
    const char* workTime;
};

// Writes seven work_group_days rows, day 1 to 7 from days[0] to days[6]. Each row gets 20 values:
// the group and day, then four per period for four periods (start, end, allowed delay, allowed
// early), then the off flag and the work time. workDayColumns must therefore name 18 columns, in
// exactly this order.
void addWorkGroup(Sql& sql, int64_t id, const DayPlan (&days)[7])
{
    std::string cols = "group_id, day";
    std::string marks = "?, ?";
    for (const auto& c : store::workDayColumns()) {
        cols += ", " + c;
        marks += ", ?";
    }
    // Each used period allows a 15-minute late arrival and a 10-minute early leave; unused periods
    // get zero times throughout.
    const char* allowedDelay = "00:15:00";
    const char* allowedEarly = "00:10:00";
    const char* none = "00:00:00";
    for (int d = 0; d < 7; ++d) {
        const DayPlan& p = days[d];
        Values v{id, d + 1};
        auto period = [&](const Period& q) {
            // A period counts only on a working day with a non-null start, so passing none as p2
            // writes four "00:00:00" values.
            const bool used = !p.off && q.start;
            v.emplace_back(used ? q.start : none);
            v.emplace_back(used ? q.end : none);
            v.emplace_back(used ? allowedDelay : none);
            v.emplace_back(used ? allowedEarly : none);
        };
        period(p.p1);
        period(p.p2);
        // The third and fourth periods are always written as zeros in the demo.
        period(Period{nullptr, nullptr});
        period(Period{nullptr, nullptr});
        v.emplace_back(p.off ? "1" : "0");
        v.emplace_back(p.off ? "00:00:00" : p.workTime);
        sql.exec("INSERT INTO work_group_days(" + cols + ") VALUES(" + marks + ")", v);
    }
}

std::string isoDate(int y, int m, int d)
{
    // Turns a civil year, month and day into the ISO date text through the day count used by
    // attendance.
    return attendance::isoDate(attendance::daysFromCivil(y, m, d));
}

void seed(Sql& sql, const std::string& password, int64_t now)
{
    // The demo month is the calendar month before the one of seeding.
    std::time_t t = static_cast<std::time_t>(now);
    // now is taken as seconds and read in local time, so the demo month follows the server's time
    // zone.
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_mon counts from 0, so it is the previous month counted from 1.
    int year = tm.tm_year + 1900, month = tm.tm_mon;
    // January wraps around: tm_mon 0 becomes month 12 of the year before. Seeding in March gives
    // tm_mon 2, which is February.
    if (month == 0) {
        month = 12;
        --year;
    }

    // Sets all eighteen company fields. P17 and P18 are left empty, so the demo starts without a
    // logo address.
    sql.exec("UPDATE company SET p01 = ?, p02 = ?, p03 = ?, p04 = ?, p05 = ?, p06 = ?, p07 = ?, p08 = ?, p09 = ?, "
             "p10 = ?, p11 = ?, p12 = ?, p13 = ?, p14 = ?, p15 = ?, p16 = ?, p17 = ?, p18 = ? WHERE id = 1",
             {"شركة النخبة للتجارة", "Elite Trading Company", "الرياض", "Riyadh", "العليا", "Olaya",
              "طريق الملك فهد، مبنى 12", "King Fahd Road, Building 12", "تجارة المواد الغذائية بالجملة",
              "Wholesale food trading", "www.elite-trading.example", "info@elite-trading.example", "1010123456",
              "+966 11 456 7890", "+966 11 456 7891", "0501234567", "", ""});
    // Colours stay empty: the client applies its own defaults.
    sql.exec("UPDATE settings SET p10 = '1.000', p11 = '1.000', p12 = '1.500', p13 = '1.000', p14 = '0' "
             "WHERE id = 1");

    store::User admin;
    admin.username = kDemoUser;
    admin.role = 0;
    admin.fullName = "مدير النظام";
    admin.email = "admin@elite-trading.example";
    admin.mobile = "0500000001";
    // The owner is stored with store::clientPasswordDigest of the given password, and its time is
    // now.
    store::createUser(sql, admin, store::clientPasswordDigest(password), now);

    const Name branches[] = {{"الفرع الرئيسي", "Main Branch"}, {"فرع جدة", "Jeddah Branch"},
                             {"فرع الدمام", "Dammam Branch"}};
    // Branch i gets coords[i] in p03, p04 and p05: two coordinates and a time zone name.
    const char* coords[][3] = {{"24.7136", "46.6753", "Asia/Riyadh"},
                               {"21.4858", "39.1925", "Asia/Riyadh"},
                               {"26.4207", "50.0888", "Asia/Riyadh"}};
    // branchIds[i] belongs to branches[i]. Employee i picks branch i % 3, which spreads the fifty
    // employees over the three branches.
    std::vector<int64_t> branchIds;
    for (int i = 0; i < 3; ++i)
        branchIds.push_back(insertId(sql, "INSERT INTO branches(name_ar, name_en, p03, p04, p05) VALUES(?, ?, ?, ?, ?)",
                                     {branches[i].ar, branches[i].en, coords[i][0], coords[i][1], coords[i][2]}));

    const Name sections[] = {{"الموارد البشرية", "Human Resources"}, {"المالية", "Finance"},
                             {"المبيعات", "Sales"},               {"المستودعات", "Warehouses"},
                             {"تقنية المعلومات", "Information Technology"}, {"الأمن والسلامة", "Security"}};
    std::vector<int64_t> sectionIds;
    for (const auto& n : sections)
        sectionIds.push_back(insertId(sql, "INSERT INTO sections(name_ar, name_en) VALUES(?, ?)", {n.ar, n.en}));

    const Name jobs[] = {{"مدير", "Manager"},           {"محاسب", "Accountant"},
                         {"مندوب مبيعات", "Sales Representative"}, {"أمين مستودع", "Storekeeper"},
                         {"مبرمج", "Programmer"},        {"حارس أمن", "Security Guard"},
                         {"سكرتير", "Secretary"},        {"سائق", "Driver"}};
    // jobIds[0] goes only to employee 0, and jobIds[5] to employees 40 to 49. Everyone else gets
    // index 1 + i % 7, which ranges from 1 to 7.
    std::vector<int64_t> jobIds;
    for (const auto& n : jobs)
        jobIds.push_back(insertId(sql, "INSERT INTO jobs(name_ar, name_en) VALUES(?, ?)", {n.ar, n.en}));

    const Name vacationNames[] = {{"إجازة سنوية", "Annual leave"}, {"إجازة مرضية", "Sick leave"},
                                  {"إجازة اضطرارية", "Emergency leave"}, {"إجازة بدون راتب", "Unpaid leave"}};
    // vacIds[k] and vacationNames[k] share an index; the vac helper below takes both by its type
    // argument.
    std::vector<int64_t> vacIds;
    for (const auto& n : vacationNames)
        vacIds.push_back(insertId(sql, "INSERT INTO vacation_names(name_ar, name_en) VALUES(?, ?)", {n.ar, n.en}));

    // Saturday first. Day shift: Sunday..Thursday 08:00-16:00.
    const Period day{"08:00:00", "16:00:00"}, none{nullptr, nullptr};
    // Index 0 is Saturday and becomes day 1 in addWorkGroup, so days 0 and 6 (Saturday and Friday)
    // are off. The empty workTime of an off day is never written.
    const DayPlan dayShift[7] = {{true, none, none, ""},           {false, day, none, "08:00:00"},
                                 {false, day, none, "08:00:00"},   {false, day, none, "08:00:00"},
                                 {false, day, none, "08:00:00"},   {false, day, none, "08:00:00"},
                                 {true, none, none, ""}};
    // Split shift: Saturday..Thursday 08:00-12:00 and 16:00-20:00.
    const Period am{"08:00:00", "12:00:00"}, pm{"16:00:00", "20:00:00"};
    // Only Friday is off, and each working day has two periods.
    const DayPlan splitShift[7] = {{false, am, pm, "08:00:00"}, {false, am, pm, "08:00:00"},
                                   {false, am, pm, "08:00:00"}, {false, am, pm, "08:00:00"},
                                   {false, am, pm, "08:00:00"}, {false, am, pm, "08:00:00"},
                                   {true, none, none, ""}};
    // Night shift: Sunday..Thursday 22:00 to 06:00 the next morning.
    const Period night{"22:00:00", "06:00:00"};
    // The period ends earlier than it starts, so it runs past midnight.
    const DayPlan nightShift[7] = {{true, none, none, ""},            {false, night, none, "08:00:00"},
                                   {false, night, none, "08:00:00"},  {false, night, none, "08:00:00"},
                                   {false, night, none, "08:00:00"},  {false, night, none, "08:00:00"},
                                   {true, none, none, ""}};
    const int64_t gDay = insertId(sql, "INSERT INTO work_groups(name_ar, name_en, next_day) VALUES(?, ?, 0)",
                                  {"الدوام الصباحي", "Day shift"});
    addWorkGroup(sql, gDay, dayShift);
    const int64_t gSplit = insertId(sql, "INSERT INTO work_groups(name_ar, name_en, next_day) VALUES(?, ?, 0)",
                                    {"الدوام المجزأ", "Split shift"});
    addWorkGroup(sql, gSplit, splitShift);
    // Only this group is inserted with next_day 1, since its periods end on the next day.
    const int64_t gNight = insertId(sql, "INSERT INTO work_groups(name_ar, name_en, next_day) VALUES(?, ?, 1)",
                                    {"الدوام الليلي", "Night shift"});
    addWorkGroup(sql, gNight, nightShift);

    const Name first[] = {{"محمد", "Mohammed"}, {"أحمد", "Ahmed"},     {"عبدالله", "Abdullah"}, {"خالد", "Khaled"},
                          {"سعد", "Saad"},      {"فهد", "Fahad"},      {"عمر", "Omar"},         {"يوسف", "Yousef"},
                          {"علي", "Ali"},       {"إبراهيم", "Ibrahim"}, {"سارة", "Sarah"},       {"نورة", "Noura"},
                          {"فاطمة", "Fatimah"}, {"ريم", "Reem"},       {"هند", "Hind"},         {"ماجد", "Majed"},
                          {"سلطان", "Sultan"},  {"تركي", "Turki"},     {"ناصر", "Nasser"},      {"بندر", "Bandar"},
                          {"حسن", "Hassan"},    {"منى", "Mona"},       {"لمى", "Lama"},         {"وليد", "Waleed"},
                          {"طارق", "Tariq"}};
    const Name family[] = {{"العتيبي", "Al-Otaibi"}, {"القحطاني", "Al-Qahtani"}, {"الشهري", "Al-Shehri"},
                           {"الدوسري", "Al-Dosari"}, {"الحربي", "Al-Harbi"},     {"الزهراني", "Al-Zahrani"},
                           {"الغامدي", "Al-Ghamdi"}, {"المطيري", "Al-Mutairi"}};
    // emps[i] and empNos[i] describe employee i in loop order. The fixed indexes used below, such
    // as 3, 12, 33 and 41, must stay under 50.
    std::vector<std::pair<int64_t, std::string>> emps; // id, Arabic name
    std::vector<std::string> empNos;
    for (int i = 0; i < 50; ++i) {
        const Name& f = first[i % 25];
        // First names repeat every 25. Adding i / 25 moves the family name for the second round: i
        // = 0 gives Mohammed Al-Otaibi, while i = 25 gives (75 + 1) % 8 = 4, which is Mohammed
        // Al-Harbi.
        const Name& l = family[(i * 3 + i / 25) % 8];
        const std::string ar = std::string(f.ar) + " " + l.ar;
        const std::string en = std::string(f.en) + " " + l.en;
        // Employees 0 to 29 work the day shift, 30 to 39 the split shift, and 40 to 49 the night
        // shift.
        const int64_t group = i < 30 ? gDay : (i < 40 ? gSplit : gNight);
        const int64_t job = i == 0 ? jobIds[0] : (i >= 40 ? jobIds[5] : jobIds[1 + (i % 7)]);
        const int64_t section = i >= 40 ? sectionIds[5] : sectionIds[i % 5];
        const int64_t branch = branchIds[i % 3];
        // The basic salary lies between 4000 and 12999. For i = 1, the basic is 4370, allowances
        // are 500 + 1 × 250 = 750, and the total is 5120. Every fourth employee, starting at 0,
        // has no allowances.
        const int basic = 4000 + (i * 370) % 9000;
        const int allowances = (i % 4 == 0) ? 0 : 500 + (i % 5) * 250;
        char no[16], fp[16];
        // Employee numbers run from 1001 to 1050 and device codes from 101 to 150; both fit in the
        // 16-character buffers.
        snprintf(no, sizeof no, "%d", 1001 + i);
        snprintf(fp, sizeof fp, "%d", 101 + i);
        const bool overtime = i % 3 != 2;
        // Overtime is off when i % 3 == 2, and msg_in and msg_out are on for odd i. msg_delay and
        // msg_overtime are not listed, so they keep their column defaults. Salary figures are
        // stored as text.
        const int64_t id = insertId(
            sql,
            "INSERT INTO employees(emp_no, fp_code, name_ar, name_en, work_group_id, job_id, branch_id, overtime, "
            "overtime_holidays, delay_from_overtime, msg_in, msg_out, msg_absence, section_id, no_group, salary, "
            "allowances, total) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)",
            {no, fp, ar, en, group, job, branch, overtime ? 1 : 0, i % 5 == 0 ? 1 : 0, i % 4 == 1 ? 1 : 0,
             i % 2, i % 2, 1, section, std::to_string(basic), std::to_string(allowances),
             std::to_string(basic + allowances)});
        emps.emplace_back(id, ar);
        empNos.push_back(no);
    }

    // Public holidays of the year of the demo month, and a company day inside it.
    const Name holidays[] = {{"يوم التأسيس", "Founding Day"}, {"عيد الفطر", "Eid al-Fitr"},
                             {"عيد الأضحى", "Eid al-Adha"}, {"اليوم الوطني", "National Day"}};
    // The holidays fall on fixed days in the demo month's year. When the demo month is December of
    // the year before, they are placed in that earlier year.
    const std::string spans[][2] = {{isoDate(year, 2, 22), isoDate(year, 2, 22)},
                                    {isoDate(year, 3, 20), isoDate(year, 3, 23)},
                                    {isoDate(year, 5, 26), isoDate(year, 5, 29)},
                                    {isoDate(year, 9, 23), isoDate(year, 9, 23)}};
    for (int i = 0; i < 4; ++i)
        sql.exec("INSERT INTO holidays(name_ar, name_en, first_day, last_day) VALUES(?, ?, ?, ?)",
                 {holidays[i].ar, holidays[i].en, spans[i][0], spans[i][1]});
    // Company Day is the 12th of the demo month, so it shows up in the demo reports.
    sql.exec("INSERT INTO holidays(name_ar, name_en, first_day, last_day) VALUES(?, ?, ?, ?)",
             {"يوم الشركة", "Company Day", isoDate(year, month, 12), isoDate(year, month, 12)});

    // Entries inside the demo month.
    auto vac = [&](int emp, int dayOfMonth, int days, int type, const char* desc) {
        // Stores the employee's name and id from emps, and the type's Arabic name and id, both
        // picked by the same type index.
        sql.exec("INSERT INTO emp_vacations(emp_name, emp_id, start_date, days, type_name, description, type_id) "
                 "VALUES(?, ?, ?, ?, ?, ?, ?)",
                 {emps[emp].second, emps[emp].first, isoDate(year, month, dayOfMonth), days, vacationNames[type].ar,
                  desc, vacIds[type]});
    };
    // Employee 3 takes annual leave from the 9th for three days.
    vac(3, 9, 3, 0, "إجازة سنوية مجدولة");
    vac(12, 17, 1, 1, "تقرير طبي");
    vac(33, 22, 2, 2, "");
    // One helper serves the four dated tables. col is the description column for permissions and
    // the amount column for the money tables. Each row carries emp_no, which a renumbering in
    // EmployeeRoutes rewrites.
    auto entry = [&](const char* table, const char* col, int emp, int dayOfMonth, const std::string& value) {
        sql.exec(std::string("INSERT INTO ") + table + "(entry_date, emp_id, emp_no, emp_name, " + col +
                     ") VALUES(?, ?, ?, ?, ?)",
                 {isoDate(year, month, dayOfMonth), emps[emp].first, empNos[emp], emps[emp].second, value});
    };
    entry("permissions", "description", 5, 4, "مراجعة مستشفى");
    entry("permissions", "description", 8, 15, "ظرف عائلي");
    entry("permissions", "description", 21, 24, "مهمة عمل خارجية");
    // Amounts are texts with three decimals.
    entry("loans", "amount", 2, 3, "5000.000");
    entry("loans", "amount", 14, 10, "2500.000");
    entry("discounts", "amount", 7, 20, "150.000");
    entry("discounts", "amount", 41, 26, "300.000");
    entry("rewards", "amount", 1, 25, "1000.000");
    entry("rewards", "amount", 30, 28, "750.500");
}

} // namespace

bool seedDemoCompany(store::Store& st, const std::string& password, int64_t now)
{
    const auto existing = st.findCompany(kDemoDomain);
    // A missing company is created as Verified; an existing one is reused as it is.
    const store::Company c = existing ? *existing
                                      : st.createCompany(kDemoDomain, store::CompanyState::Verified,
                                                         "demo@elite-trading.example", "0500000000");
    auto db = st.company(c.dbName);
    // The company and its records are two transactions: a start stopped
    // between them (killed, disk full) left the company without users, and
    // this start finishes it instead of serving an empty demo for good.
    if (existing && db->read([](Sql& sql) { return sql.scalar("SELECT 1 FROM users LIMIT 1").has_value(); }))
        return false;
    // All of seed runs in a single write. A failure inside it leaves no users behind, so the next
    // start tries again.
    db->write([&](Sql& sql) { seed(sql, password, now); });
#ifdef ATT_HAVE_DEMO_MOVEMENTS
    // Movements are added after the records have been written, as a separate step. If the process
    // stops here, users already exist, so later starts return false and never add the movements.
    att::reports::seedDemoMovements(*db);
#endif
    return true;
}

} // namespace att::http
