#pragma once
// The date check of the vacations window: a text is a date when it is exactly "DD/MM/YYYY"
// (two-digit day and month, four-digit year, "/" between them) naming a real day.
#include <QString>

bool IsValidDate(const QString& text);
