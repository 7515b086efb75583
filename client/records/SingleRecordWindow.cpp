#include "client/records/SingleRecordWindow.h"

#include "client/session/RecordReplies.h"

#include <QCloseEvent>
#include <QShowEvent>

bool SingleRecordWindow::sessionEnded(const QString& text)
{
    if (text != QLatin1String("not_login"))
        return false;
    skipReadOnClose_ = true;
    RecordReplies::endSession(this);
    skipReadOnClose_ = false;
    return true;
}

void SingleRecordWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    applyLanguage();
    readOnShow();
}

void SingleRecordWindow::closeEvent(QCloseEvent* e)
{
    QWidget::closeEvent(e);
    if (!skipReadOnClose_)
        readOnClose();
}
