#pragma once
// A window that mirrors one stored record for the whole session (company data, settings).
// Showing it reads the record; closing it reads the record again, so that edits left unsaved
// never reach the rest of the program. A close caused by the session-expired path reads
// nothing: the expired session would only answer "not_login" again and close it again.
//
//   class TSetting : public SingleRecordWindow {
//       void readOnShow() override;    // the read when the window is shown
//       void readOnClose() override;   // the read when it is closed
//   };
//   ... the read's reply:   Rec rec; if (recordReply(text, 14, &rec)) applyRecord(rec);
//   ... the save's reply:   if (saveReply(text) == SaveOutcome::Refused) ...;
#include "client/app/Language.h"
#include "client/session/Reply.h"

#include <QWidget>

class SingleRecordWindow : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    virtual void readOnShow() = 0;
    virtual void readOnClose() = 0;
    // "not_login": the session message, this window closed without its read, the main
    // window hidden and the login window shown. True when the text was "not_login".
    bool sessionEnded(const QString& text);
    // The reply to a read of the record, fields P01..P<fields>: true with the record in `rec`;
    // false after the session has ended or the "Something went wrong" message.
    bool recordReply(const QString& text, int fields, Rec* rec);
    // The reply to a save: saved ("It was modified data" shown, the window closed and so the
    // record read again), refused (the refusal shown, the window left open with its edits) or
    // the session ended.
    enum class SaveOutcome { Saved, Refused, SessionEnded };
    SaveOutcome saveReply(const QString& text);

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool skipReadOnClose_ = false;
};
