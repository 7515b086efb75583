#pragma once
// Checks of typed values that several windows share (the users window and the password reset
// use the same e-mail rule; the employees and the settings read amounts the same way).
// Pure functions: no window, no message.
#include <QString>

namespace Checks {
// The e-mail rule.  Refused when: empty after trimming blanks; it contains (ignoring case) a
// blank or one of "ä ö ü ß [ ] ( ) :"; it has no "@" or its first "@" is its first or last
// character; a second "@" follows; the part after the "@" is shorter than 2 characters, or
// its first "." is missing, first or last in that part.
bool emailAcceptable(const QString& text);

// An amount typed with Latin digits and a decimal comma or point ("250.5", "250,5", "-3").
// False (and 0) for anything else, including an empty text.
bool readDecimal(const QString& text, double* value);
// The shortest decimal text of v with a point ("750.5", "5000").
QString decimalText(double v);
// A typed amount as it goes on the wire: the same number with a decimal point; the text
// unchanged when it is not an amount.
QString wireDecimal(const QString& text);
} // namespace Checks
