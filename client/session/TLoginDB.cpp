/*
 * Runs the domain window, the first step of signing in, and owns the service client that the
 * session windows send through. The user types a domain, e-mail or mobile number, and btn1Click
 * asks the service under the GET_DOMAIN tag. domainReply decides: a LOGIN reply stores DataBase,
 * saves the domain locally and hands over to the user login window. A known company in state 0
 * stores its e-mail, mobile and id and opens the registration window in verification mode.
 * Refusals, bad replies and failed lookups call offerDomainWindow, so the user is not left with
 * only the loading window.
 */
#include "client/session/TLoginDB.h"

#include "client/app/LocalSettings.h"
#include "client/app/Messages.h"
#include "client/app/Pictures.h"
#include "client/app/TFrmLoading.h"
#include "client/app/WindowUtil.h"
#include "client/app/Windows.h"
#include "client/net/Texts.h"
#include "client/session/Reply.h"
#include "client/session/TLoginUS.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The word between two runs of 85 copies of one character; the label clips whatever does not fit.
QString separator(const QString& word)
{
    const QString line(85, QChar(0x0640));
    return line + word + line;
}
} // namespace

TLoginDB::TLoginDB(QWidget* parent)
    : QWidget(parent), client_(new ServiceClient(this)), JsonTP(client_->JsonTP), JsonCarried(client_->JsonCarried)
{
    // A function rather than a value, so network texts read the language at each use and follow
    // later switches.
    NetText::setArabicSource(&Language::isArabic);
    setObjectName(QStringLiteral("TLoginDB"));
    WindowUtil::fixedDialog(this, QStringLiteral("KAVRO SOFT ATTENDANCE"), {390, 430});
    buildPage();

    URI = channel()->baseUrl();
    // Replies tagged GET_DOMAIN go to domainReply; other windows register their own tags through
    // the same on().
    on(QStringLiteral("GET_DOMAIN"), this, [this](const QString& text) { domainReply(text); });
    // Every failed request shows its message; only a failed domain lookup also brings this window
    // back.
    connect(channel(), &RequestChannel::failed, this, [this](const QString& tag, const QString& message) {
        Messages::error(message);
        if (tag == QLatin1String("GET_DOMAIN"))
            offerDomainWindow();
    });
    applyLanguage();
}

void TLoginDB::buildPage()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    grp = new QGroupBox(this);
    grp->setObjectName(QStringLiteral("grp"));
    outer->addWidget(grp);
    auto* v = new QVBoxLayout(grp);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(6);

    sImage1 = Pictures::productLabel(grp, 376);
    v->addWidget(sImage1);

    sLabel1 = WindowUtil::titleLabel(QStringLiteral("sLabel1"), QStringLiteral("تسجيل الدخول"), 5, grp);
    sLabel1->setContentsMargins(12, 0, 12, 0);
    v->addWidget(sLabel1);

    LBlbl7 = new QLabel(grp);
    LBlbl7->setObjectName(QStringLiteral("LBlbl7"));
    LBlbl7->setContentsMargins(12, 0, 12, 0);
    LBlbl7->setWordWrap(true);
    v->addWidget(LBlbl7);

    EDDomain = new QLineEdit(grp);
    EDDomain->setObjectName(QStringLiteral("EDDomain"));
    EDDomain->setAlignment(Qt::AlignCenter);
    EDDomain->setMaxLength(50);
    // The placeholder stays Arabic in both languages; applyLanguage does not change it.
    EDDomain->setPlaceholderText(QStringLiteral("النطاق , الايميل , رقم الجوال"));
    EDDomain->setMinimumHeight(30);
    auto* domainRow = new QHBoxLayout;
    domainRow->setContentsMargins(12, 0, 12, 0);
    domainRow->addWidget(EDDomain);
    v->addLayout(domainRow);
    connect(EDDomain, &QLineEdit::returnPressed, this, &TLoginDB::btn1Click);

    btn1 = new QPushButton(grp);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setMinimumHeight(30);
    // 12 pixels from the leading edge, 225 from the trailing one: at the right in Arabic,
    // at the left in English (the row mirrors with the layout direction).
    nextRow_ = new QHBoxLayout;
    nextRow_->setContentsMargins(0, 0, 0, 0);
    nextRow_->addSpacing(12);
    nextRow_->addWidget(btn1);
    nextRow_->addSpacing(225);
    v->addLayout(nextRow_);
    connect(btn1, &QPushButton::clicked, this, &TLoginDB::btn1Click);

    sLabel2 = new QLabel(grp);
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    sLabel2->setAlignment(Qt::AlignCenter);
    // An ignored width lets the long separator line be cut to the window instead of widening it.
    sLabel2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sLabel2->setStyleSheet(QStringLiteral("color: #7a8a99;"));
    v->addWidget(sLabel2);

    sBitBtn1 = new QPushButton(grp);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn1->setMinimumHeight(30);
    auto* regRow = new QHBoxLayout;
    regRow->setContentsMargins(12, 0, 12, 0);
    regRow->addWidget(sBitBtn1);
    v->addLayout(regRow);
    connect(sBitBtn1, &QPushButton::clicked, this, &TLoginDB::sBitBtn1Click);

    v->addStretch(1);
    CLang = new QComboBox(grp);
    CLang->setObjectName(QStringLiteral("CLang"));
    CLang->addItems({QStringLiteral("العربية"), QStringLiteral("English")});
    CLang->setCurrentIndex(0);
    auto* langRow = new QHBoxLayout;
    langRow->setContentsMargins(12, 0, 12, 0);
    langRow->addWidget(CLang);
    langRow->addStretch(1);
    v->addLayout(langRow);
    // activated fires only on a user choice, so setting index 0 above does not switch the
    // language.
    connect(CLang, &QComboBox::activated, this, &TLoginDB::CLangChange);
}

void TLoginDB::applyLanguage()
{
    const bool ar = Language::isArabic();
    // AlignAbsolute makes right mean the right edge even when applyDirection mirrors the window.
    const Qt::Alignment side = (ar ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    sLabel1->setText(ar ? QStringLiteral("تسجيل دخول") : QStringLiteral("Login"));
    sLabel1->setAlignment(side);
    LBlbl7->setText(ar ? QStringLiteral("ادخل معلومات ( النطاق , البريد الالكتروني , رقم الجوال )")
                       : QStringLiteral("Enter information (domain, email, mobile number)"));
    LBlbl7->setAlignment(side);
    btn1->setText(ar ? QStringLiteral("التالي") : QStringLiteral("&Next"));
    sLabel2->setText(separator(ar ? QStringLiteral("   أو   ") : QStringLiteral("   OR   ")));
    sBitBtn1->setText(ar ? QStringLiteral("تسجيل حساب جديد") : QStringLiteral("Register new account"));
    Language::applyDirection(this);
}

void TLoginDB::showEvent(QShowEvent* e)
{
    WindowUtil::centre(this);
    QWidget::showEvent(e);
}

void TLoginDB::closeEvent(QCloseEvent* e)
{
    e->accept();
    // Closing the domain window also closes the loading window.
    if (TFrmLoading* l = Windows::loading())
        l->close();
}

void TLoginDB::btn1Click()
{
    // The typed text is sent encoded; the reply comes back under the same tag to domainReply.
    GetData(QStringLiteral("getDomains.php?getData=") + RequestChannel::enc(EDDomain->text()) +
                QStringLiteral("&dev=comp"),
            QStringLiteral("GET_DOMAIN"));
}

void TLoginDB::sBitBtn1Click()
{
    // Found by object name, which the registration window sets in its constructor; invokeMethod by
    // name needs showRegistration to be Q_INVOKABLE.
    if (QWidget* reg = Windows::byName(QStringLiteral("TFRegister")))
        QMetaObject::invokeMethod(reg, "showRegistration");
    else
        Messages::notAvailableYet();
}

void TLoginDB::CLangChange(int index)
{
    // Index 0 is Arabic and 1 is English.
    Language::switchTo(index == 0);
    applyLanguage();
}

void TLoginDB::offerDomainWindow()
{
    // A failed automatic lookup at start would otherwise leave only the borderless loading
    // window on screen: the domain window is offered so the user can correct the domain.
    TFrmLoading* loading = Windows::loading();
    // Acts only while the loading window is up; otherwise nothing changes on screen.
    if (loading && loading->isVisible()) {
        loading->hide();
        show();
    }
}

void TLoginDB::domainReply(const QString& text)
{
    // These two messages are Arabic in both languages.
    if (text == QLatin1String("not_found")) {
        Messages::warning(QStringLiteral("يبدو لنا ان اسم النطاق غير صحيح"));
        offerDomainWindow();
        return;
    }
    if (text == QLatin1String("not_avable")) {
        Messages::warning(QStringLiteral("حسابك معلق سيتم تفعيله قريباً بعد مراجعة المشرفين للحساب"));
        offerDomainWindow();
        return;
    }
    Rec r;
    // P00 and P07 are required for both outcomes.
    if (!Reply::readObject(text, {QStringLiteral("P00"), QStringLiteral("P07")}, &r)) {
        offerDomainWindow();
        return;
    }
    TFrmLoading* loading = Windows::loading();
    if (r[QStringLiteral("P07")] == QLatin1String("LOGIN")) {
        DataBase = r[QStringLiteral("P00")];
        if (loading && loading->isVisible())
            loading->hide();
        if (TLoginUS* us = Windows::loginUS())
            us->show();
        hide();
        // Saved only after a successful lookup, with the typed text, DataBase and the language in
        // use at that moment.
        LocalSettings::writeDomain(EDDomain->text(), DataBase, Language::isArabic());
        return;
    }
    QString why;
    // Checks only that the verification fields are present; the parse output is discarded and why
    // serves only for the message.
    if (!Reply::parseObject(text, {QStringLiteral("P01"), QStringLiteral("P02"), QStringLiteral("P04")},
                            nullptr, &why)) {
        Reply::somethingWrong(why);
        offerDomainWindow();
        return;
    }
    // Any state other than "0" is treated as unknown.
    if (r[QStringLiteral("P01")] != QLatin1String("0")) {
        Reply::somethingWrong(QStringLiteral("the company account is in an unknown state"));
        offerDomainWindow();
        return;
    }
    ACEmail = r[QStringLiteral("P02")];
    ACMobile = r[QStringLiteral("P04")];
    ACId = r[QStringLiteral("P00")];
    if (loading && loading->isVisible())
        loading->hide();
    show();
    // showVerification reads ACEmail when it shows and ACId when a code is resent, so both are
    // stored before this call.
    if (QWidget* reg = Windows::byName(QStringLiteral("TFRegister")))
        QMetaObject::invokeMethod(reg, "showVerification");
}
