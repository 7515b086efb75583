/*
 * Small window helpers: a fixed-size dialog frame, centring on the widget's screen, a bold
 * enlarged title label, and a read-only record list with single-row selection.
 */
#include "client/app/WindowUtil.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTreeWidget>
#include <QWidget>

namespace WindowUtil {

void fixedDialog(QWidget* w, const QString& title, const QSize& size)
{
    w->setWindowTitle(title);
    // CustomizeWindowHint with only the title and close hints leaves no minimise or maximise
    // buttons.
    w->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                      Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    w->setFixedSize(size);
}

void centre(QWidget* w)
{
    // Nothing happens without a screen; otherwise the widget's centre lands on the centre of the
    // screen's available area.
    if (QScreen* s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

QLabel* titleLabel(const QString& name, const QString& text, int larger, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    // larger is added to the label's inherited point size.
    f.setPointSize(f.pointSize() + larger);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QTreeWidget* recordList(int columns, QWidget* parent)
{
    auto* lv1 = new QTreeWidget(parent);
    // Every list made here gets the same object name, whatever its parent.
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setColumnCount(columns);
    lv1->setRootIsDecorated(false);
    lv1->setUniformRowHeights(true);
    lv1->setAlternatingRowColors(true);
    lv1->setSelectionMode(QAbstractItemView::SingleSelection);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->header()->setStretchLastSection(false);
    return lv1;
}

} // namespace WindowUtil
