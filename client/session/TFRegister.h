#pragma once
// Account creation: a new company with its owner's login, then the owner's e-mail address
// verified with a five-digit code.  Pages (one shown at a time): PnlReg1 (person and
// company), PnlReg2 (login domain, user, mobile, e-mail, password), PnlOTP (the code, with
// a 60-second resend countdown), PnlLoad (waiting).  Requests: NEW_REG (Register.php),
// CHECK_REG (checkcodeR.php), CHECK_REG1 (Resendcode.php).
//
// Opened by the domain window: showRegistration() (its register button; application-modal)
// and showVerification() (a company that exists but is not verified yet; starts on the code
// page with the session record's ACEmail).
#include "client/app/Language.h"

#include <QStringList>
#include <QWidget>

class CodeBoxes;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class WaitPage;

class TFRegister : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    explicit TFRegister(QWidget* parent = nullptr);

    Q_INVOKABLE void showRegistration();
    Q_INVOKABLE void showVerification();

    // The 17 countries in list order: Arabic name, English name, code sent to the service.
    struct Country {
        const char* arabic;
        const char* english;
        const char* code;
    };
    static const QList<Country>& countries();

    void FormShow();
    void BtnSendClick();
    void BtnResendClick();
    void sbtbtn5Click();
    void tmr1Timer();
    void applyLanguage() override;

    int Sec = 0;
    bool BActive = false;
    QString RegID;

    QStackedWidget* pages = nullptr;
    QWidget* PnlReg1 = nullptr;
    QWidget* PnlReg2 = nullptr;
    QWidget* PnlOTP = nullptr;
    WaitPage* PnlLoad = nullptr;
    QLineEdit *EDT01 = nullptr, *EDT02 = nullptr, *EDT03 = nullptr;
    QComboBox* EDT04 = nullptr;
    QLineEdit *EDT05 = nullptr, *EDT06 = nullptr, *EDT07 = nullptr, *EDT08 = nullptr, *EDT09 = nullptr,
              *EDT10 = nullptr, *EDT11 = nullptr, *EDT12 = nullptr, *EDT13 = nullptr;
    QLabel* LbSuffix = nullptr;
    CodeBoxes* codes = nullptr;
    QLabel* LbResend = nullptr;
    QPushButton* BtnResend = nullptr;
    QPushButton *BtnCancel = nullptr, *BtnSend = nullptr;
    QPushButton *sbtbtn1 = nullptr, *sbtbtn2 = nullptr, *sbtbtn3 = nullptr, *sbtbtn4 = nullptr,
                *sbtbtn5 = nullptr;
    QTimer* tmr1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildPages();
    void showPage(QWidget* page);
    void startCountdown();
    void registrationReply(const QString& text);
    void verificationReply(const QString& text);
    void resendReply(const QString& text);
    QString lang() const;
    QList<QLineEdit*> pageBoxes() const;

    QList<QPair<QLabel*, QStringList>> texts_; // label, {Arabic, English}
    QLabel *header1_ = nullptr, *header2_ = nullptr, *otpTitle_ = nullptr, *otpDesc_ = nullptr;
    QString registeredDomain_; // the domain of the registration this window made
};
