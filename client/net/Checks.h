#pragma once
// Amounts typed in the windows (the employees' salary boxes), read and written one way.
// Pure functions: no window, no message.  (The e-mail rule is client/session/EmailRule.h.)
#include <QString>

namespace Checks {
// An amount typed with Latin digits and a decimal comma or point ("250.5", "250,5", "-3").
// False (and 0) for anything else, including an empty text.
bool readDecimal(const QString& text, double* value);
// The shortest decimal text of v with a point ("750.5", "5000").
QString decimalText(double v);
// A typed amount as it goes on the wire: the same number with a decimal point; the text
// unchanged when it is not an amount.
QString wireDecimal(const QString& text);
} // namespace Checks
