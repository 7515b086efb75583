/*
 * Keeps one process-wide callback that answers whether the interface is Arabic. pick returns the
 * Arabic or the English text according to it.
 */
#include "client/net/Texts.h"

namespace NetText {

namespace {
std::function<bool()>& source()
{
    static std::function<bool()> s;
    return s;
}
} // namespace

void setArabicSource(std::function<bool()> s) { source() = std::move(s); }

bool arabic() { return source() ? source()() : true; }

QString pick(const QString& a, const QString& e) { return arabic() ? a : e; }

} // namespace NetText
