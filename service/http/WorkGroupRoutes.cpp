// Work groups with their weekly schedule: the whole record, names, the 126
// schedule values of Saturday..Friday and the next-day flag, in every list
// row, insert and update.

#include "service/http/Fields.h"
#include "service/http/RecordWrites.h"
#include "service/http/Routes.h"
#include "service/store/Schema.h"

#include <array>

namespace att::http {

namespace {

constexpr size_t kNameChars = 50;
constexpr int kDays = 7;
constexpr int kDayValues = 18;   // four periods of four times, day off, working time
constexpr int kScheduleValues = kDays * kDayValues;

// The wire name of the n-th schedule value (0-based): P03 .. P99, then Q00 .. Q28.
std::string scheduleField(int n)
{
    const int k = n + 3;
    char b[8];
    snprintf(b, sizeof b, k <= 99 ? "P%02d" : "Q%02d", k <= 99 ? k : k - 100);
    return b;
}

struct WorkGroup {
    std::string ar, en;
    std::array<std::string, kScheduleValues> values;
    bool nextDay = false;
};

// A working time as the schedule dialog writes it: hours (two digits or
// more), minutes and seconds.
bool isWorkTime(const std::string& t)
{
    const size_t c1 = t.find(':');
    if (c1 == std::string::npos || c1 < 2 || c1 > 4 || t.size() != c1 + 6 || t[c1 + 3] != ':')
        return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (i != c1 && i != c1 + 3 && (t[i] < '0' || t[i] > '9'))
            return false;
    return (t[c1 + 1] - '0') * 10 + (t[c1 + 2] - '0') <= 59 && (t[c1 + 4] - '0') * 10 + (t[c1 + 5] - '0') <= 59;
}

WorkGroup readGroup(Fields& f)
{
    WorkGroup g;
    g.ar = f.text("P01", kNameChars, Required);
    g.en = f.text("P02", kNameChars, Present);
    for (int n = 0; n < kScheduleValues; ++n) {
        const std::string name = scheduleField(n);
        const int pos = n % kDayValues;
        if (pos < 16) {
            g.values[n] = f.clock(name);
        } else if (pos == 16) {
            g.values[n] = f.oneOf(name, {"0", "1", ""});
        } else {
            std::string t = f.text(name, 12, Present);
            if (t.empty())
                t = "00:00:00";
            else if (!isWorkTime(t))
                f.fail(word::errorData);
            g.values[n] = t;
        }
    }
    g.nextDay = f.oneOf("Q29", {"0", "1"}) == "1";
    return g;
}

const std::string& dayColumnList()
{
    static const std::string cols = [] {
        std::string s;
        for (const auto& c : store::workDayColumns())
            s += ", " + c;
        return s;
    }();
    return cols;
}

void writeDays(store::Sql& sql, int64_t id, const WorkGroup& g)
{
    std::string marks;
    for (int i = 0; i < kDayValues; ++i)
        marks += ", ?";
    for (int d = 0; d < kDays; ++d) {
        store::Values v{id, d + 1};
        for (int i = 0; i < kDayValues; ++i)
            v.emplace_back(g.values[d * kDayValues + i]);
        sql.exec("INSERT INTO work_group_days(group_id, day" + dayColumnList() + ") VALUES(?, ?" + marks +
                     ") ON CONFLICT(group_id, day) DO UPDATE SET " +
                     [] {
                         std::string set;
                         for (const auto& c : store::workDayColumns())
                             set += (set.empty() ? "" : ", ") + c + " = excluded." + c;
                         return set;
                     }(),
                 v);
    }
}

Reply list(const Session& s)
{
    // Rows are written straight into the reply: 130 members per group.
    std::string body = "[";
    s.db->read([&](store::Sql& sql) {
        std::map<int64_t, std::array<std::string, kScheduleValues>> days;
        sql.each("SELECT group_id, day" + dayColumnList() + " FROM work_group_days", {}, [&](const store::Row& r) {
            const int64_t d = r.integer(1);
            if (d < 1 || d > kDays)
                return;
            auto& v = days[r.integer(0)];
            for (int i = 0; i < kDayValues; ++i)
                v[(d - 1) * kDayValues + i] = r.text(2 + i);
        });
        bool first = true;
        sql.each("SELECT id, name_ar, name_en, next_day FROM work_groups ORDER BY id", {}, [&](const store::Row& r) {
            body += first ? "{" : ",{";
            first = false;
            body += "\"P00\":";
            appendJsonString(body, r.text(0));
            body += ",\"P01\":";
            appendJsonString(body, r.text(1));
            body += ",\"P02\":";
            appendJsonString(body, r.text(2));
            const auto it = days.find(r.integer(0));
            for (int n = 0; n < kScheduleValues; ++n) {
                body += ",\"" + scheduleField(n) + "\":";
                appendJsonString(body, it == days.end() ? std::string() : it->second[n]);
            }
            body += ",\"Q29\":";
            body += r.integer(3) ? "\"1\"" : "\"0\"";
            body += "}";
        });
    });
    body += "]";
    return Reply::jsonText(std::move(body));
}

// Another group already carries one of the names (an empty English name
// never counts).
void refuseTakenName(store::Sql& sql, const WorkGroup& g)
{
    if (sql.scalar("SELECT 1 FROM work_groups WHERE name_ar = ? OR (? <> '' AND name_en = ?) LIMIT 1",
                   {g.ar, g.en, g.en}))
        throw Refused{word::errorDuplicate};
}

// Records elsewhere that name a work group; a delete of a named group is refused.
const std::vector<Reference>& referencedBy()
{
    static const std::vector<Reference> r = {{"employees", "work_group_id"}};
    return r;
}

Reply add(const Request& req, const Session& s)
{
    Fields f(req);
    f.action("add");
    const WorkGroup g = readGroup(f);
    if (!f.ok())
        return Reply::text(f.error());
    return writeRecord(s, [&](store::Sql& sql) {
        refuseTakenName(sql, g);
        const int64_t id = sql.query("INSERT INTO work_groups(name_ar, name_en, next_day) VALUES(?, ?, ?) RETURNING id",
                                     {g.ar, g.en, g.nextDay ? 1 : 0})
                               .at(0)
                               .integer(0);
        writeDays(sql, id, g);
        return std::to_string(id);
    });
}

// A rename to another group's name is accepted, as the work groups window
// allows it: the duplicate test guards new groups only.
Reply update(const Request& req, const Session& s)
{
    Fields f(req);
    f.action("edit");
    const int64_t id = f.id("P00");
    const WorkGroup g = readGroup(f);
    if (!f.ok())
        return Reply::text(f.error());
    return writeRecord(s, [&](store::Sql& sql) {
        const std::string outcome = updated(sql.exec(
            "UPDATE work_groups SET name_ar = ?, name_en = ?, next_day = ? WHERE id = ?", {g.ar, g.en, g.nextDay ? 1 : 0, id}));
        writeDays(sql, id, g);
        return outcome;
    });
}

} // namespace

void registerWorkGroupRoutes(Router& r)
{
    r.getAuth("getWorkGroup.php", [](const Request&, const Session& s) { return list(s); });
    r.postAuth("addWorkGroup.php", add);
    r.postAuth("setWorkGroup.php", update);
    // A group's days go with it; one that employees still use stays (error_in_use).
    r.getAuth("delWorkGroup.php", [](const Request& q, const Session& s) {
        return deleteRecord(q, s, "work_groups", referencedBy(), [](store::Sql& sql, int64_t id) {
            sql.exec("DELETE FROM work_group_days WHERE group_id = ?", {id});
        });
    });
}

} // namespace att::http
