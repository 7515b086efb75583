#pragma once
// The interface language as this library sees it.  The language itself is kept by the
// windows (the main window's Arabic item); they tell the library once where to read it, so
// the few texts made here (transport failures, reply words) follow it without this library
// knowing any window.  Arabic is the default until a source is set.
#include <QString>

#include <functional>

namespace NetText {
void setArabicSource(std::function<bool()> source);
bool arabic();
QString pick(const QString& arabic, const QString& english);
} // namespace NetText
