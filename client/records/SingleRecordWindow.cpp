/*
 * Routes a single-record window's replies through the "not_login" check and reads the record on
 * every non-spontaneous show and on every close. The one exception is a close raised while
 * endSession runs, which skipReadOnClose_ suppresses.
 */
#include "client/records/SingleRecordWindow.h"

#include "client/app/Messages.h"
#include "client/session/RecordReplies.h"

#include <QCloseEvent>
#include <QShowEvent>

bool SingleRecordWindow::sessionEnded(const QString& text)
{
    if (text != QLatin1String("not_login"))
        return false;
    // The flag is raised only for the length of the endSession call, so the close it causes skips
    // readOnClose. Closes after that read again.
    skipReadOnClose_ = true;
    RecordReplies::endSession(this);
    skipReadOnClose_ = false;
    return true;
}

bool SingleRecordWindow::recordReply(const QString& text, int fields, Rec* rec)
{
    return !sessionEnded(text) && Reply::readObject(text, Reply::P(fields, 1), rec);
}

SingleRecordWindow::SaveOutcome SingleRecordWindow::saveReply(const QString& text)
{
    if (sessionEnded(text))
        return SaveOutcome::SessionEnded;
    if (RecordReplies::rejectedIf(text))
        return SaveOutcome::Refused;
    Messages::info(CommonText::modified());
    close();
    return SaveOutcome::Saved;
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
