#pragma once
// The e-mail address test of the password reset window, the registration and the users
// window (their rules are the same).  The text is refused when any of these holds:
//  1. it is empty after removing leading and trailing blanks;
//  2. it contains, ignoring letter case, a blank or one of "ä", "ö", "ü", "ß", "[", "]",
//     "(", ")", ":";
//  3. it has no "@", or its first "@" is its first or its last character;
//  4. a second "@" follows the first;
//  5. the part after the "@" is shorter than 2 characters;
//  6. in that part, the first "." is missing, is its first character or its last one.
//   EmailRule::accepts("a@b.cd") == true;  EmailRule::accepts("a@.cd") == false
#include <QString>

namespace EmailRule {
bool accepts(const QString& text);
}
