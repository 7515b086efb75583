/*
 * Builds the login window and runs the login over the domain window's request channel. The login
 * button, or Enter in the password box, posts loginFields to Login.php for the current company
 * database under tag GET_LOGIN. The constructor registers loginReply for that tag with the domain
 * window's dispatcher. loginReply first checks for the fixed words error_login, error_bands and
 * new_version. Any other reply is read as an object that fills the session record; the window then
 * hides, the main window is shown and GET_COMPANYZ is requested. Closing this window also closes
 * the domain window.
 */
#include "client/session/TLoginUS.h"

#include "client/app/CredentialStore.h"
#include "client/app/LocalSettings.h"
#include "client/app/Messages.h"
#include "client/app/Pictures.h"
#include "client/app/TFrmLoading.h"
#include "client/app/TMain.h"
#include "client/app/WindowUtil.h"
#include "client/app/Windows.h"
#include "client/session/DeviceInfo.h"
#include "client/session/Reply.h"
#include "client/session/TLoginDB.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

namespace {
// The build-time client version, sent as P07 of every login.
const char kClientVersion[] = ATT_CLIENT_VERSION;

// A label drawn as a link; it has no click signal, so clicks reach it through
// TLoginUS::eventFilter.
QLabel* link(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("color: #146c94; text-decoration: underline;"));
    return l;
}
} // namespace

TLoginUS::TLoginUS(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TLoginUS"));
    // The fixed size is 347 wide, the same width the product image is given below.
    WindowUtil::fixedDialog(this, QStringLiteral("LoginUS"), {347, 399});

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(4);

    sImage1 = Pictures::productLabel(this, 347);
    v->addWidget(sImage1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(14, 0, 14, 0);
    body->setSpacing(3);
    v->addLayout(body);

    sLabel1 = WindowUtil::titleLabel(QStringLiteral("sLabel1"), QStringLiteral("تسجيل الدخول"), 4, this);
    sLabel1->setAlignment(Qt::AlignCenter);
    body->addWidget(sLabel1);

    LBlbl1 = new QLabel(this);
    LBlbl1->setObjectName(QStringLiteral("LBlbl1"));
    body->addWidget(LBlbl1);
    EDUser = new QLineEdit(this);
    EDUser->setObjectName(QStringLiteral("EDUser"));
    EDUser->setAlignment(Qt::AlignCenter);
    // The user box takes at most 20 characters and the password box at most 22, the same limit as
    // the new-password boxes of the reset window.
    EDUser->setMaxLength(20);
    EDUser->setPlaceholderText(QStringLiteral("Username"));
    body->addWidget(EDUser);

    LBlbl3 = new QLabel(this);
    LBlbl3->setObjectName(QStringLiteral("LBlbl3"));
    body->addWidget(LBlbl3);
    EDPass = new QLineEdit(this);
    EDPass->setObjectName(QStringLiteral("EDPass"));
    EDPass->setAlignment(Qt::AlignCenter);
    EDPass->setMaxLength(22);
    EDPass->setEchoMode(QLineEdit::Password);
    EDPass->setPlaceholderText(QStringLiteral("Password"));
    body->addWidget(EDPass);
    // Enter in the user box moves to the password box; Enter there logs in, as the button does.
    connect(EDUser, &QLineEdit::returnPressed, EDPass, [this] { EDPass->setFocus(); });
    connect(EDPass, &QLineEdit::returnPressed, this, &TLoginUS::btn1Click);

    pnl13 = new QFrame(this);
    pnl13->setObjectName(QStringLiteral("pnl13"));
    auto* p = new QGridLayout(pnl13);
    p->setContentsMargins(0, 4, 0, 0);
    p->setHorizontalSpacing(8);
    p->setVerticalSpacing(2);
    ck1 = new QCheckBox(pnl13);
    ck1->setObjectName(QStringLiteral("ck1"));
    sLabel2 = link(QStringLiteral("sLabel2"), QStringLiteral("نسيت كلمة المرور"), pnl13);
    sLabel3 = link(QStringLiteral("sLabel3"), QStringLiteral("تغيير دومين الشركة"), pnl13);
    lblNoStore = new QLabel(pnl13);
    lblNoStore->setObjectName(QStringLiteral("lblNoStore"));
    lblNoStore->setWordWrap(true);
    lblNoStore->setStyleSheet(QStringLiteral("color: #8a5a00; font-size: 8pt;"));
    lblNoStore->hide();
    // The grid has two rows: remember-me and the reset link, then the password store notice and
    // the link back to the domain window.
    p->addWidget(ck1, 0, 0);
    p->addWidget(sLabel2, 0, 1, Qt::AlignTrailing);
    p->addWidget(lblNoStore, 1, 0, 1, 1);
    p->addWidget(sLabel3, 1, 1, Qt::AlignTrailing);
    body->addWidget(pnl13);
    sLabel2->installEventFilter(this);
    sLabel3->installEventFilter(this);

    body->addStretch(1);
    btn1 = new QPushButton(this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn2 = new QPushButton(QStringLiteral("اغلاق"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn1->setMinimumSize(110, 30);
    btn2->setMinimumSize(110, 30);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btn1);
    buttons->addStretch(1);
    buttons->addWidget(btn2);
    body->addLayout(buttons);
    connect(btn1, &QPushButton::clicked, this, &TLoginUS::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TLoginUS::btn2Click);

    // The reply handler is registered only if the domain window exists at construction; otherwise
    // GET_LOGIN replies reach no handler here.
    if (TLoginDB* db = Windows::loginDB())
        db->on(QStringLiteral("GET_LOGIN"), this, [this](const QString& text) { loginReply(text); });
    connect(CredentialStore::current(), &CredentialStore::availabilityChanged, this,
            &TLoginUS::updateStoreNotice);
    // Ticking remember-me asks the store once, so a missing store is said at once and not
    // only at the next run.
    connect(ck1, &QCheckBox::toggled, this, [this](bool on) {
        // Only the first tick probes the store. Unticking never probes, and the empty callback
        // drops the result, because the notice is updated through availabilityChanged instead.
        if (on && !storeProbed_) {
            storeProbed_ = true;
            CredentialStore::current()->read([](bool, const QString&) {});
        }
    });
    // Sets every text once at construction, so the window is complete before its first language
    // change.
    applyLanguage();
}

void TLoginUS::applyLanguage()
{
    const bool ar = Language::isArabic();
    Language::applyDirection(this);
    LBlbl1->setText(ar ? QStringLiteral("اسم المستخدم : ") : QStringLiteral(" : Username"));
    LBlbl3->setText(ar ? QStringLiteral("كلمة المرور : ") : QStringLiteral(" : Password"));
    btn1->setText(ar ? QStringLiteral("دخول") : QStringLiteral("Login"));
    btn2->setText(ar ? QStringLiteral("الغاء") : QStringLiteral("Cancel"));
    ck1->setText(ar ? QStringLiteral("تذكرني") : QStringLiteral("Remember me"));
    lblNoStore->setText(ar ? QStringLiteral("لا يوجد مخزن كلمات مرور: يُحفظ اسم المستخدم فقط")
                           : QStringLiteral("No password store here: only the user name is remembered"));
    // Labels follow the reading direction: right in Arabic, left in English.
    LBlbl1->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    LBlbl3->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Runs last so the notice's visibility follows the store's current state whenever the language
    // is reapplied.
    updateStoreNotice();
}

void TLoginUS::updateStoreNotice()
{
    // The notice is visible exactly when no password store is available.
    lblNoStore->setVisible(!CredentialStore::current()->available());
}

void TLoginUS::showEvent(QShowEvent* e)
{
    WindowUtil::centre(this);
    QWidget::showEvent(e);
}

void TLoginUS::closeEvent(QCloseEvent* e)
{
    // Closing the login window also closes the domain window.
    e->accept();
    if (TLoginDB* db = Windows::loginDB())
        db->close();
}

bool TLoginUS::eventFilter(QObject* o, QEvent* e)
{
    // Only a left-button release counts as a click. It is consumed on the two link labels; every
    // other event goes to the base filter.
    if (e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == sLabel2) {
            sLabel2Click();
            return true;
        }
        if (o == sLabel3) {
            sLabel3Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Goes through close(), so closeEvent also closes the domain window.
void TLoginUS::btn2Click() { close(); }

void TLoginUS::sLabel2Click()
{
    // The reset window is looked up by object name; if it does not exist, a "not available yet"
    // message is shown instead.
    if (QWidget* w = Windows::byName(QStringLiteral("TResetPass")))
        w->show();
    else
        Messages::notAvailableYet();
}

void TLoginUS::sLabel3Click()
{
    if (TLoginDB* db = Windows::loginDB())
        db->show();
    // Uses hide rather than close, because a close would run closeEvent and close the domain
    // window that was just shown.
    hide();
}

QList<QPair<QString, QString>> TLoginUS::loginFields(const QString& user, const QString& password)
{
    const DeviceInfo& dev = DeviceInfo::current();
    // The order is user, pass, then P00 to P07. P03, P05 and P06 are fixed values; the others come
    // from the device record and the build.
    return {
        {QStringLiteral("user"), user},
        {QStringLiteral("pass"), TLoginDB::passwordDigest(password)},
        {QStringLiteral("P00"), dev.diskSerial()},
        {QStringLiteral("P01"), dev.platformName()},
        {QStringLiteral("P02"), dev.productName()},
        {QStringLiteral("P03"), QStringLiteral("false")},
        {QStringLiteral("P04"), dev.biosSerial()},
        {QStringLiteral("P05"), QStringLiteral("true")},
        {QStringLiteral("P06"), QStringLiteral("comp")},
        {QStringLiteral("P07"), QLatin1String(kClientVersion)},
    };
}

void TLoginUS::btn1Click()
{
    TLoginDB* db = Windows::loginDB();
    if (!db)
        return;
    FormFields f;
    f.pairs = loginFields(EDUser->text(), EDPass->text());
    // The database name is a value inside a path, so it goes through RequestChannel::enc. The
    // login is sent with whatever the two boxes hold.
    db->PostData(QStringLiteral("Login.php?db=") + RequestChannel::enc(db->DataBase),
                 QStringLiteral("GET_LOGIN"), QStringLiteral("login"), f);
}

void TLoginUS::loginReply(const QString& text)
{
    // The three plain-word replies are checked before any parsing, and each one returns without
    // touching the session record.
    if (text == QLatin1String("error_login")) {
        Messages::warning(CommonText::session());
        return;
    }
    if (text == QLatin1String("error_bands")) {
        Messages::warning(Language::pick(
            QStringLiteral("حسابك محظور من قبل المشرف يرجى التواصل مع الإدارة"),
            QStringLiteral("Your account has been banned by the administrator. Please contact the administration")));
        return;
    }
    if (text == QLatin1String("new_version")) {
        // The update address is derived from the channel's base URL.
        const QString site = LocalSettings::updateSite(Windows::loginDB()->channel()->baseUrl());
        Messages::ask(MessageSink::Kind::Confirmation,
                      Language::pick(QStringLiteral("هناك نسخة جديدة. قم بالتحديث للاستفادة من الميزات الجديدة"),
                                     QStringLiteral("There is a new version. Update to take advantage of new features")),
                      {Language::pick(QStringLiteral("لا"), QStringLiteral("&No")),
                       Language::pick(QStringLiteral("نعم"), QStringLiteral("&Yes"))},
                      [site](int button) {
                          // The buttons are No (index 0) and Yes (index 1). Only Yes opens the
                          // update site, but either answer closes the loading window.
                          if (button == 1)
                              QDesktopServices::openUrl(QUrl(site));
                          if (TFrmLoading* l = Windows::loading())
                              l->close();
                      });
        return;
    }
    QStringList required{QStringLiteral("P00")};
    // Reply::P(8, 3) gives 8 names starting at P03, so the object must hold P00 and P03 to P10.
    // These are exactly the indices read below; P01 and P02 are neither required nor read.
    required << Reply::P(8, 3); // P03 .. P10
    Rec r;
    // A reply that is not such an object ends the handler, leaving the session record and the
    // windows as they were.
    if (!Reply::readObject(text, required, &r))
        return;
    TLoginDB* db = Windows::loginDB();
    if (!db)
        return;
    db->UsID = r.p(0);
    db->UsRole = r.p(3);
    db->UsToken = r.p(4);
    db->UsFullname = r.p(5);
    db->UsImg = r.p(6);
    db->UsEmail = r.p(7);
    db->UsPhone = r.p(8);
    db->UsBanstate = r.p(9);
    db->UsEmpId = r.p(10);
    // Runs after the record is filled and before the request below, whose path ends with URICheck.
    db->buildURICheck();
    hide();
    if (TMain* m = Windows::main())
        m->showAfterLogin();
    // The company request is the first one made with this session's URICheck; its reply goes to
    // whatever handles GET_COMPANYZ.
    db->GetData(QStringLiteral("getCompany.php") + db->URICheck, QStringLiteral("GET_COMPANYZ"));
}
