#include "client/app/TMain.h"

#include <QAction>

TMain::TMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TMain"));
    setWindowTitle(QStringLiteral("Attendance System"));
    resize(1000, 680);

    SN11 = new QAction(QStringLiteral("عربي"), this);
    SN11->setObjectName(QStringLiteral("SN11"));
    SN12 = new QAction(QStringLiteral("English"), this);
    SN12->setObjectName(QStringLiteral("SN12"));
    addAction(SN11);
    addAction(SN12);
    // Binding keeps whatever language was chosen before the window existed.
    Language::bind(SN11, SN12);
    connect(SN11, &QAction::triggered, this, &TMain::SN11Click);
    connect(SN12, &QAction::triggered, this, &TMain::SN12Click);
}

void TMain::SN11Click() { Language::switchTo(true); }

void TMain::SN12Click() { Language::switchTo(false); }

void TMain::showAfterLogin() { show(); }

void TMain::applyLanguage() { Language::applyDirection(this); }

void TMain::showEvent(QShowEvent* e)
{
    applyLanguage();
    QMainWindow::showEvent(e);
}
