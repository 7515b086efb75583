#include "client/app/WindowUtil.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace WindowUtil {

void fixedDialog(QWidget* w, const QString& title, const QSize& size)
{
    w->setWindowTitle(title);
    w->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                      Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    w->setFixedSize(size);
}

void centre(QWidget* w)
{
    if (QScreen* s = w->screen())
        w->move(s->availableGeometry().center() - w->rect().center());
}

QLabel* titleLabel(const QString& name, const QString& text, int larger, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSize(f.pointSize() + larger);
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace WindowUtil
