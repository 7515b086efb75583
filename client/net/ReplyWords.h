#pragma once
// The message of every refusal word the service answers a write with ("error_rights",
// "error_duplicate", ...), in the current language.  A word without a message of its own is
// shown as "The service rejected the data (word)".
#include <QString>

namespace ReplyWords {
QString message(const QString& word);
// The words that have a message of their own.
QStringList known();
} // namespace ReplyWords
