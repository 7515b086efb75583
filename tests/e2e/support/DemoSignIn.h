#pragma once
// Signing in to the demo company as a user does it: the domain window with "demo", the login
// window with the demo administrator, until the main window shows. Bounded waits; a failure
// is recorded in the running test function (check QTest::currentTestFailed() afterwards).
#include "client/app/TMain.h"
#include "client/app/Windows.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

inline void signInToDemo()
{
    TLoginDB* db = Windows::loginDB();
    TLoginUS* us = Windows::loginUS();
    db->show();
    db->EDDomain->setText(QStringLiteral("demo"));
    db->btn1->click();
    QTRY_VERIFY_WITH_TIMEOUT(us->isVisible(), 10000);
    us->EDUser->setText(QStringLiteral("admin"));
    us->EDPass->setText(QStringLiteral("demo1234"));
    us->btn1->click();
    QTRY_VERIFY_WITH_TIMEOUT(Windows::main()->isVisible(), 10000);
    QVERIFY(!us->isVisible());
}
