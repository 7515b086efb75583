#pragma once
// The main window.  This is the shell that the main-window work extends (menus, report bar,
// report area, status bar and server clock); what the start-up and login rely on is here:
//   SN11 / SN12   the language actions: SN11 checked means Arabic (the one language record,
//                 see Language.h); triggering them switches the language.
//   showAfterLogin()   called by the login reply to show the window.
#include "client/app/Language.h"

#include <QMainWindow>

class QAction;

class TMain : public QMainWindow, public LanguageAware {
    Q_OBJECT
public:
    explicit TMain(QWidget* parent = nullptr);

    void showAfterLogin();
    void applyLanguage() override;
    void SN11Click();
    void SN12Click();

    QAction* SN11 = nullptr;  // "عربي"
    QAction* SN12 = nullptr;  // "English"

protected:
    void showEvent(QShowEvent* e) override;
};
