#pragma once
// Small helpers for building windows in code.
//   WindowUtil::fixedDialog(this, "LoginUS", {347, 399});  fixed single border, close box only
//   WindowUtil::centre(this);                                centred on its screen (call when shown)
#include <QSize>
#include <QString>

class QWidget;

namespace WindowUtil {
void fixedDialog(QWidget* w, const QString& title, const QSize& size);
void centre(QWidget* w);
} // namespace WindowUtil
