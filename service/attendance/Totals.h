#pragma once
// Period totals of one employee and the salary figures (sections 9 and 10 of
// docs/attendance-rules.md). Pure functions.

#include "service/attendance/Evaluation.h"

#include <string>

namespace att::attendance {

struct Totals {
    Seconds actual = 0, work = 0, total = 0, additional = 0, allowed = 0;
    Seconds earlyExit = 0, delay = 0, earlyEntry = 0;
    int absent = 0, incomplete = 0, vacation = 0, holiday = 0, permission = 0, delayed = 0;
    int dueDays = 0;   // days with working hours due

    void add(const DayResult& r);
};

// Amounts are thousandths of the currency unit (three decimal places).
using Mils = int64_t;

struct SalaryInput {
    Mils basic = 0, allowances = 0, loans = 0, discounts = 0, rewards = 0;
    double delayRate = 0;      // P10: hours deducted per hour of delay or early exit
    double absenceRate = 0;    // P11: days deducted per day of absence
    double overtimeRate = 0;   // P12: hours paid per hour of additional time
};

struct Salary {
    Mils delayAmount = 0, absenceAmount = 0, additionalAmount = 0, due = 0;
    Mils dayValue = 0, hourValue = 0;
};

constexpr int kPayrollMonthDays = 30;
constexpr Seconds kDefaultDayHours = 8 * 3600;

Salary computeSalary(const Totals& t, const SalaryInput& in);

// "1500", "750.5", "12.345", "-3.25": shortest form, at most three decimals.
std::string formatAmount(Mils v);
// Reads "1500", "750.50", "1,250.5" (group commas ignored), " 12 "; text that
// is not a number reads as 0.
Mils parseAmount(const std::string& text);
// A rate such as "1.5" or "1,5" (a lone comma is the decimal separator);
// empty or unreadable text reads as 0.
double parseRate(const std::string& text);

} // namespace att::attendance
