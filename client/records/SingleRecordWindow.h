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
//   ... in a reply handler:  if (sessionEnded(text)) return;
#include "client/app/Language.h"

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

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool skipReadOnClose_ = false;
};
