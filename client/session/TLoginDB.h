#pragma once
// The domain window.  Besides its own page (the company domain lookup) it owns:
//  - the request channel:  GetData(path, tag), PostData(path, tag, action, fields)
//    (see RequestChannel.h for encoding rules: values in paths go through RequestChannel::enc);
//  - the dispatcher:       on(tag, owner, handler) registers the handler of a tag;
//                          JsonInsert(text) runs the handler of JsonTP;
//  - the session record:   DataBase, UsID, UsToken, ... and URICheck, the query suffix of
//                          every authenticated request:  "getBranch.php" + URICheck.
// Reach it with Windows::loginDB().
// Account creation (TFRegister, when it exists) is opened through its invokable methods
// showRegistration() (the register button, normal mode) and showVerification() (a domain
// reply for an account not yet verified; ACId, ACEmail and ACMobile are filled before).
#include "client/app/Language.h"
#include "client/session/Dispatcher.h"
#include "client/session/RequestChannel.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TLoginDB : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    explicit TLoginDB(QWidget* parent = nullptr);

    // --- request channel ---------------------------------------------------------------
    void GetData(const QString& path, const QString& tag);
    void PostData(const QString& path, const QString& tag, const QString& action,
                  const FormFields& fields);
    RequestChannel* channel() const { return channel_; }

    // --- dispatcher -------------------------------------------------------------------
    void on(const QString& tag, QObject* owner, Dispatcher::Handler handler)
    {
        dispatcher_.on(tag, owner, std::move(handler));
    }
    // Runs the handler registered for JsonTP with the (trimmed) reply text.
    void JsonInsert(const QString& text);

    // --- helpers ------------------------------------------------------------------------
    static QString StringToHex(const QString& s);
    static QString StrToMd5(const QString& s);
    static QString TextEng(const QString& s) { return ::TextEng(s); }
    // StrToMd5(StrToMd5(StringToHex(password))): what the login sends as "pass".
    static QString passwordDigest(const QString& password);

    // --- session record -----------------------------------------------------------------
    QString URI;     // the service base address (ends in "api/ATT_API/")
    QString JsonTP;  // the tag of the request being handled, else of the last one made
    QString DataBase, ACId, ACEmail, ACMobile;
    QString UsID, UsRole, UsToken, UsFullname, UsImg, UsEmail, UsPhone, UsBanstate, UsEmpId;
    QString URICheck;
    // "?db=" + DataBase + "&user=" + UsID + "&papi=" + UsToken + "&dev=comp" (values encoded),
    // built from the session record as it is now.
    QString sessionQuery() const;
    // URICheck = sessionQuery().
    void buildURICheck();

    // --- the domain page ----------------------------------------------------------------
    void btn1Click();     // the domain lookup (also sent by the loading window at start)
    void sBitBtn1Click(); // account creation, normal mode
    void CLangChange(int index);
    void applyLanguage() override;

    QGroupBox* grp = nullptr;
    QLabel* sImage1 = nullptr;
    QLabel* sLabel1 = nullptr;
    QLabel* LBlbl7 = nullptr;
    QLineEdit* EDDomain = nullptr;
    QPushButton* btn1 = nullptr;
    QLabel* sLabel2 = nullptr;
    QPushButton* sBitBtn1 = nullptr;
    QComboBox* CLang = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void domainReply(const QString& text);
    void offerDomainWindow();
    void buildPage();

    RequestChannel* channel_;
    Dispatcher dispatcher_;
    class QBoxLayout* nextRow_ = nullptr;
};
