#pragma once
// The login window: user name, password, remember-me; sends the login (tag GET_LOGIN)
// and handles its reply (session record, main window shown, GET_COMPANYZ sent).
// Reach it with Windows::loginUS().
#include "client/app/Language.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

class TLoginUS : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    explicit TLoginUS(QWidget* parent = nullptr);

    void btn1Click();     // the login
    void btn2Click();     // close (ends the program)
    void sLabel2Click();  // password reset window
    void sLabel3Click();  // back to the domain window
    void applyLanguage() override;
    // The fields of the login body, in order (user, pass, P00..P07).
    static QList<QPair<QString, QString>> loginFields(const QString& user, const QString& password);

    QLabel* sImage1 = nullptr;
    QLabel* sLabel1 = nullptr;
    QLabel* LBlbl1 = nullptr;
    QLineEdit* EDUser = nullptr;
    QLabel* LBlbl3 = nullptr;
    QLineEdit* EDPass = nullptr;
    QFrame* pnl13 = nullptr;
    QCheckBox* ck1 = nullptr;
    QLabel* sLabel2 = nullptr;
    QLabel* sLabel3 = nullptr;
    QPushButton* btn1 = nullptr;
    QPushButton* btn2 = nullptr;
    // Shown when this computer has no password store: only the user name is remembered.
    QLabel* lblNoStore = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void loginReply(const QString& text);
    void updateStoreNotice();
    bool storeProbed_ = false;
};
