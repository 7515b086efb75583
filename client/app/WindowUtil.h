#pragma once
// Small helpers for building windows in code.
//   WindowUtil::fixedDialog(this, "LoginUS", {347, 399});  fixed single border, close box only
//   WindowUtil::centre(this);                                centred on its screen (call when shown)
//   WindowUtil::titleLabel("sLabel1", text, 4, this);        a bold title 4 points above the default
//   WindowUtil::recordList(5, this);                         the read-only record list "lv1": whole rows,
//                                                            one at a time, alternating colours, no tree
#include <QSize>
#include <QString>

class QLabel;
class QTreeWidget;
class QWidget;

namespace WindowUtil {
void fixedDialog(QWidget* w, const QString& title, const QSize& size);
void centre(QWidget* w);
QLabel* titleLabel(const QString& name, const QString& text, int larger, QWidget* parent);
QTreeWidget* recordList(int columns, QWidget* parent);
} // namespace WindowUtil
