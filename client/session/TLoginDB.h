#pragma once
// The domain window.  Besides its own page (the company domain lookup) it is the place the
// windows reach the service through; the work itself is done by the library without widgets
// in client/net, and these are thin calls into it:
//  - the request channel:  GetData(path, tag), PostData(path, tag, action, fields), each with
//    an optional `carried` value that comes back with the reply (client/net/ServiceClient.h;
//    encoding rules in client/net/RequestChannel.h: values in paths go through RequestChannel::enc);
//  - the dispatcher:       on(tag, owner, handler) / onCarried(...) registers the handler of a tag;
//                          JsonInsert(text) runs the handler of JsonTP;
//  - the session record:   it is one (client/net/SessionRecord.h): DataBase, UsID, UsToken, ...
//                          and URICheck, the query suffix of every authenticated request:
//                          "getBranch.php" + URICheck.
// Transport failures are shown here, in the current language.
// Reach it with Windows::loginDB().
// Account creation (TFRegister, when it exists) is opened through its invokable methods
// showRegistration() (the register button, normal mode) and showVerification() (a domain
// reply for an account not yet verified; ACId, ACEmail and ACMobile are filled before).
#include "client/app/Language.h"
#include "client/net/ServiceClient.h"
#include "client/net/SessionRecord.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TLoginDB : public QWidget, public LanguageAware, public SessionRecord {
    Q_OBJECT
public:
    explicit TLoginDB(QWidget* parent = nullptr);

    // --- request channel ---------------------------------------------------------------
    void GetData(const QString& path, const QString& tag, const QVariant& carried = {})
    {
        client_->GetData(path, tag, carried);
    }
    void PostData(const QString& path, const QString& tag, const QString& action,
                  const FormFields& fields, const QVariant& carried = {})
    {
        client_->PostData(path, tag, action, fields, carried);
    }
    // A body sent as it is (an employee's photo).
    void PostRaw(const QString& path, const QString& tag, const QByteArray& contentType,
                 const QByteArray& bytes, const QVariant& carried = {})
    {
        client_->PostRaw(path, tag, contentType, bytes, carried);
    }
    RequestChannel* channel() const { return client_->channel(); }
    ServiceClient* client() const { return client_; }

    // --- dispatcher -------------------------------------------------------------------
    void on(const QString& tag, QObject* owner, Dispatcher::Handler handler)
    {
        client_->on(tag, owner, std::move(handler));
    }
    void onCarried(const QString& tag, QObject* owner, Dispatcher::CarriedHandler handler)
    {
        client_->onCarried(tag, owner, std::move(handler));
    }
    // Runs the handler registered for JsonTP with the (trimmed) reply text.
    void JsonInsert(const QString& text) { client_->JsonInsert(text); }

    // --- helpers ------------------------------------------------------------------------
    static QString StringToHex(const QString& s) { return Passwords::StringToHex(s); }
    static QString StrToMd5(const QString& s) { return Passwords::StrToMd5(s); }
    static QString TextEng(const QString& s) { return ::TextEng(s); }
    // StrToMd5(StrToMd5(StringToHex(password))): what the login sends as "pass".
    static QString passwordDigest(const QString& password) { return Passwords::loginDigest(password); }

    // --- session record (SessionRecord) and the pending tag ---------------------------
    QString URI; // the service base address (ends in "api/ATT_API/")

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

    ServiceClient* client_;

public:
    // The tag of the request being handled, else of the last one made (the client's own).
    QString& JsonTP;
    // What the request being handled carried.
    QVariant& JsonCarried;

private:
    class QBoxLayout* nextRow_ = nullptr;
};
