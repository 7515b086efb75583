/*
 * Runs the start of the program from the loading window. The constructor lays out the picture and
 * the progress strip. Showing the window arms a settings step that runs once: it restores the
 * language, the login fields and the company domain, then starts a 500 ms timer. That timer either
 * starts the domain lookup in the domain window or hides this window and shows the domain window.
 * Closing writes the settings and the remembered password, then ends the application unless
 * setQuitOnClose(false) was called.
 */
#include "client/app/TFrmLoading.h"

#include "client/app/CredentialStore.h"
#include "client/app/Language.h"
#include "client/app/LocalSettings.h"
#include "client/app/Pictures.h"
#include "client/app/TMain.h"
#include "client/app/WindowUtil.h"
#include "client/app/Windows.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace {
// Kept at file scope for all instances; only the end of storeSettings reads it.
bool g_quitOnClose = true;
}

TFrmLoading::TFrmLoading(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFrmLoading"));
    setWindowTitle(QStringLiteral("Attendance System"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(650, 400);

    img2 = new QLabel(this);
    img2->setObjectName(QStringLiteral("img2"));
    // The black window background shows as a one-pixel frame around the picture.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    // The 648 by 398 picture placed at (1,1) leaves the one-pixel black border on every side.
    img2->setGeometry(rect().adjusted(1, 1, -1, -1));
    img2->setPixmap(Pictures::loading(648, 398));

    img1 = new ProgressPicture(this);
    img1->setObjectName(QStringLiteral("img1"));
    // Centred across the window and 36 px above its bottom: x = (650 - 216) / 2 = 217, y = 400 -
    // 20 - 36 = 344.
    img1->move((width() - img1->width()) / 2, height() - img1->height() - 36);
    img1->start();

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(500);
    connect(tmr1, &QTimer::timeout, this, &TFrmLoading::tmr1Timer);

    Language::setStep(&TFrmLoading::Lang);
}

void TFrmLoading::setQuitOnClose(bool quit) { g_quitOnClose = quit; }

void TFrmLoading::Lang()
{
    const char* step[] = {"TLoginDB", "TMain", "TLoginUS", "TFrmCompany", "TFrmPreview"};
    for (const char* name : step) {
        QWidget* w = Windows::byName(QLatin1String(name));
        if (!w)
            continue;
        // A hidden main window is skipped here; its own showEvent applies the language when it
        // appears.
        if (qstrcmp(name, "TMain") == 0 && !w->isVisible())
            continue;
        if (auto* aware = dynamic_cast<LanguageAware*>(w))
            aware->applyLanguage();
    }
}

void TFrmLoading::showEvent(QShowEvent* e)
{
    WindowUtil::centre(this);
    // Showww arms FormActivate. Both the zero-delay call below and the activation event call it,
    // and whichever comes first clears the flag, so the step runs once per showing.
    Showww = true;
    QWidget::showEvent(e);
    // Without a window manager no activation may come; the settings step then runs from here.
    QTimer::singleShot(0, this, [this] { FormActivate(); });
}

bool TFrmLoading::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TFrmLoading::FormActivate()
{
    if (!Showww)
        return;
    Showww = false;
    const LocalSettings::Values v = LocalSettings::read();
    TLoginDB* db = Windows::loginDB();
    TLoginUS* us = Windows::loginUS();
    if (v.exists) {
        Language::setArabic(LocalSettings::langIsArabic(v.lang));
        // Any stored value other than "1", an empty one included, counts as not remembered, and
        // the user name field is then cleared.
        const bool remember = v.chk1 == QLatin1String("1");
        if (us) {
            us->ck1->setChecked(remember);
            us->EDUser->setText(remember ? v.username : QString());
            // The password field is emptied first so nothing from an earlier showing stays. A
            // remembered password, if there is one, arrives later through the callback.
            us->EDPass->clear();
            if (remember) {
                QPointer<TLoginUS> target = us;
                CredentialStore::current()->read([target](bool ok, const QString& password) {
                    // Only when the user has typed nothing in the meantime.
                    if (ok && target && target->EDPass->text().isEmpty())
                        target->EDPass->setText(password);
                });
            }
        }
        if (db) {
            db->EDDomain->setText(v.domain);
            db->DataBase = v.data;
        }
    }
    // This also runs on the first run, when nothing is stored, so every window follows the
    // language currently set.
    Lang();
    tmr1->start();
}

void TFrmLoading::tmr1Timer()
{
    // Stopping on the first tick makes the 500 ms timer fire only once per settings step.
    tmr1->stop();
    TLoginDB* db = Windows::loginDB();
    if (!db)
        return;
    if (!db->EDDomain->text().isEmpty()) {
        // With a remembered domain the lookup starts at once and the loading window stays up; with
        // none, the user is asked for a domain.
        db->btn1Click();
    } else {
        hide();
        db->show();
    }
}

void TFrmLoading::closeEvent(QCloseEvent* e)
{
    e->accept();
    img1->stop();
    tmr1->stop();
    storeSettings();
}

void TFrmLoading::storeSettings()
{
    // storing_ stops a second close from starting another write while the first is still waiting;
    // finish clears it.
    if (storing_)
        return;
    storing_ = true;
    TLoginUS* us = Windows::loginUS();
    const bool remember = us && us->ck1->isChecked();
    const QString user = us ? us->EDUser->text() : QString();
    const QString password = us ? us->EDPass->text() : QString();
    LocalSettings::writeEndOfRun(Language::isArabic(), remember, user);

    // The credential store answers asynchronously; the program ends when it has answered
    // (or after a few seconds, so a hung store never keeps the program alive).
    auto done = std::make_shared<bool>(false);
    QPointer<TFrmLoading> self = this;
    // The credential store's answer and the 3-second timer both call finish. The shared flag lets
    // only the first of them act, so settingsStored is emitted and quit is called once.
    auto finish = [self, done](bool) {
        if (*done)
            return;
        *done = true;
        if (self) {
            self->storing_ = false;
            emit self->settingsStored();
        }
        if (g_quitOnClose)
            QCoreApplication::quit();
    };
    QTimer::singleShot(3000, this, [finish] { finish(false); });
    // An unchecked box or an empty password erases whatever password was stored before, so none is
    // left from an earlier run.
    if (remember && !password.isEmpty())
        CredentialStore::current()->write(password, finish);
    else
        CredentialStore::current()->erase(finish);
}
