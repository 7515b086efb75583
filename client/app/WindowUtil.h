#pragma once
// Small helpers for building windows in code.
//   WindowUtil::fixedDialog(this, "LoginUS", {347, 399});  fixed single border, close box only
//   WindowUtil::centre(this);                                centred on its screen (call when shown)
//   WindowUtil::titleLabel("sLabel1", text, 4, this);        a bold title 4 points above the default
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

namespace WindowUtil {
void fixedDialog(QWidget* w, const QString& title, const QSize& size);
void centre(QWidget* w);
QLabel* titleLabel(const QString& name, const QString& text, int larger, QWidget* parent);
} // namespace WindowUtil
