#pragma once
// The words with which the service refuses a report request, and what the
// user reads for each, in the current language. A report window shows
// message(word) instead of reading such a reply as rows.
#include <QString>

namespace ReportWords {

// Longest period, in days with both ends counted, of a report over a scope
// (all, a branch, a section or a work group), as the service enforces it.
constexpr int kMaxScopeDays = 93;
// ... and of the detailed report of one employee.
constexpr int kMaxEmployeeDays = 366;

// The message for a refusal word of the report endpoints ("error_period",
// "error_period_long", "error_date", "error_scope", "error_employee"); any
// other "error_..." word gets the common refusal message naming the word.
// `maxDays` is the limit the window's endpoint applies.
QString message(const QString& word, int maxDays = kMaxScopeDays);

// Shown, before anything is sent, when the first day comes after the last.
QString firstAfterLast();

} // namespace ReportWords
