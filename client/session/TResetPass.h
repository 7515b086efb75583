#pragma once
// Password reset of a user of the current company: the e-mail address (PnlReset), the
// five-digit code sent to it (PnlOTP), the new password (PnlChange), and a waiting page
// (PnlLoad) while a reply is awaited.  Requests: RESET_PASS (restpassword.php), CHECKOTP
// (checkcode.php), SETPASS (setpassword.php); each reply is a JSON object whose P00 is the
// outcome.  The address and code a request carried are the ones the next step sends.
// Shown (not modally) by the login window's "forgot password" link.
#include "client/app/Language.h"

#include <QWidget>

class CodeBoxes;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class WaitPage;

class TResetPass : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    explicit TResetPass(QWidget* parent = nullptr);

    void FormShow();
    void BtnSendClick();
    void applyLanguage() override;

    QStackedWidget* pages = nullptr;
    QWidget* PnlReset = nullptr;
    QWidget* PnlOTP = nullptr;
    QWidget* PnlChange = nullptr;
    WaitPage* PnlLoad = nullptr;
    QLabel* LbEmail = nullptr;
    QLabel* LbDesc = nullptr;
    QLineEdit* ED1 = nullptr;
    CodeBoxes* codes = nullptr;
    QLineEdit* ED7 = nullptr;
    QLineEdit* ED8 = nullptr;
    QPushButton *BtnCancel = nullptr, *BtnSend = nullptr;
    QPushButton *sbtbtn1 = nullptr, *sbtbtn2 = nullptr, *sbtbtn3 = nullptr, *sbtbtn4 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void build();
    void showPage(QWidget* page);
    void resetReply(const QString& text);
    void checkReply(const QString& text);
    void setReply(const QString& text);
    QString outcome(const QString& text) const;
    QString query() const;

    QLabel *otpTitle_ = nullptr, *otpDesc_ = nullptr, *lb7_ = nullptr, *lb8_ = nullptr;
    QString email_; // the address the code went to
    QString code_;  // the code that was confirmed
};
