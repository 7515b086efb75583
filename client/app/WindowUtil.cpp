#include "client/app/WindowUtil.h"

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

} // namespace WindowUtil
