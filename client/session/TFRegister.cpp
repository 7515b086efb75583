/*
 * Runs account creation as a stack of pages in one window: BtnSendClick looks at the current page
 * and either moves from the person page to the login page, posts the registration, or sends the
 * typed code. Replies come back through the login window's request handlers under three tags. They
 * land in registrationReply, verificationReply and resendReply, which switch pages and keep RegID.
 * Every show resets all boxes and the countdown through FormShow, and BActive decides whether the
 * window opens at the first page or straight at the code page. The one-second timer counts Sec
 * down from 60 only while the code page is shown.
 */
#include "client/session/TFRegister.h"

#include "client/app/Messages.h"
#include "client/app/WindowUtil.h"
#include "client/app/Windows.h"
#include "client/session/CodeBoxes.h"
#include "client/session/EmailRule.h"
#include "client/session/Reply.h"
#include "client/session/TLoginDB.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

namespace {

// Reply tags: each request passes one of these to the login window, which hands the reply to the
// handler registered under the same tag in the constructor.
const QString kNewReg = QStringLiteral("NEW_REG");
const QString kCheckReg = QStringLiteral("CHECK_REG");
const QString kResend = QStringLiteral("CHECK_REG1");

QString completeData() { return Language::pick(QStringLiteral("يرجى اكمال البيانات"), QStringLiteral("Please complete data")); }
QString registrationError()
{
    return Language::pick(QStringLiteral("هناك خطأ في بيانات التسجيل"),
                          QStringLiteral("There is an error in the registration data"));
}
QString mailFailed()
{
    return Language::pick(QStringLiteral("تعذر إرسال رمز التحقق، يرجى المحاولة لاحقاً"),
                          QStringLiteral("The verification code could not be sent, please try again later"));
}
QString waitForCode()
{
    return Language::pick(QStringLiteral("يرجى الانتظار قليلاً قبل طلب رمز جديد"),
                          QStringLiteral("Please wait a little before asking for a new code"));
}

// The service answers a registration and a verification with the account's number.
bool isAccountId(const QString& text)
{
    // One to 18 digits and nothing else: "4071" matches, while "error_mail", an empty reply or a
    // 19-digit number do not.
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,18}$"));
    return re.match(text).hasMatch();
}

// Buttons are created without text; applyLanguage sets it, and sets it again at each show.
QPushButton* button(const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setMinimumSize(96, 30);
    return b;
}

// Both form pages use this title; applyLanguage replaces its text with the window title in the
// current language.
QLabel* header(const QString& name, QWidget* parent)
{
    QLabel* l = WindowUtil::titleLabel(name, QStringLiteral("إنشاء حساب جديد"), 4, parent);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

const QList<TFRegister::Country>& TFRegister::countries()
{
    // The order is shared with the combo box: EDT04's index picks the entry whose code is sent as
    // P04, and applyLanguage refills the box in this same order, so a chosen index keeps its
    // country.
    static const QList<Country> list = {
        {"المملكة العربية السعودية", "Saudi Arabia", "sa"},
        {"الامارات العربية المتحدة", "United Arab Emirates", "ae"},
        {"البحرين", "Bahrain", "bh"},
        {"الكويت", "Kuwait", "kw"},
        {"قطر", "Qatar", "qa"},
        {"سلطنة عٌمان", "Sultanate of Oman", "om"},
        {"مصر", "Egypt", "eg"},
        {"اليمن", "Yemen", "ye"},
        {"الأردن", "Jordan", "jo"},
        {"ليبيا", "Libya", "ly"},
        {"الجزائر", "Algeria", "dz"},
        {"السودان", "Sudan", "sd"},
        {"تونس", "Tunisia", "tn"},
        {"العراق", "Iraq", "iq"},
        {"فلسطين", "Palestine", "ps"},
        {"المغرب", "Morocco", "ma"},
        {"اللبنان", "Lebanon", "lb"},
    };
    return list;
}

TFRegister::TFRegister(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFRegister"));
    WindowUtil::fixedDialog(this, QStringLiteral("إنشاء حساب جديد"), {550, 400});
    buildPages();

    // Ticks once a second; tmr1Timer turns each tick into one second off the resend countdown.
    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(1000);
    connect(tmr1, &QTimer::timeout, this, &TFRegister::tmr1Timer);

    // Without the login window no handlers are registered, and the requests in BtnSendClick and
    // BtnResendClick are skipped.
    if (TLoginDB* db = Windows::loginDB()) {
        db->on(kNewReg, this, [this](const QString& t) { registrationReply(t); });
        db->on(kCheckReg, this, [this](const QString& t) { verificationReply(t); });
        db->on(kResend, this, [this](const QString& t) { resendReply(t); });
    }
    applyLanguage();
}

void TFRegister::buildPages()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 10);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    outer->addWidget(pages);

    // Each row's label is named after its box, made the box's buddy and stored with its two texts,
    // so applyLanguage can set the text and copy it to the box's accessible name.
    auto addRow = [this](QGridLayout* g, int row, QWidget* box, const char* ar, const char* en) {
        auto* l = new QLabel(box->parentWidget());
        l->setObjectName(QStringLiteral("Lb") + box->objectName());
        l->setBuddy(box);
        g->addWidget(l, row, 0);
        g->addWidget(box, row, 1);
        texts_.append({l, {QString::fromUtf8(ar), QString::fromUtf8(en)}});
    };
    // Every line edit sends its key presses to eventFilter, which turns Enter into moving on or
    // submitting.
    auto edit = [this](const QString& name, int maxLength, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        e->setMaxLength(maxLength);
        e->setMinimumHeight(26);
        e->installEventFilter(this);
        return e;
    };

    // Page 1: the person and the company.
    PnlReg1 = new QWidget(pages);
    PnlReg1->setObjectName(QStringLiteral("PnlReg1"));
    {
        auto* v = new QVBoxLayout(PnlReg1);
        header1_ = header(QStringLiteral("LbHead1"), PnlReg1);
        v->addWidget(header1_);
        auto* g = new QGridLayout;
        g->setColumnStretch(1, 1);
        g->setHorizontalSpacing(12);
        EDT01 = edit(QStringLiteral("EDT01"), 50, PnlReg1);
        EDT02 = edit(QStringLiteral("EDT02"), 50, PnlReg1);
        EDT03 = edit(QStringLiteral("EDT03"), 75, PnlReg1);
        EDT04 = new QComboBox(PnlReg1);
        EDT04->setObjectName(QStringLiteral("EDT04"));
        EDT04->setMinimumHeight(26);
        // The country box also goes through eventFilter, so Enter moves on from it as well.
        EDT04->installEventFilter(this);
        EDT05 = edit(QStringLiteral("EDT05"), 75, PnlReg1);
        EDT06 = edit(QStringLiteral("EDT06"), 20, PnlReg1);
        EDT07 = edit(QStringLiteral("EDT07"), 75, PnlReg1);
        addRow(g, 0, EDT01, "الاسم الاول *", "First name *");
        addRow(g, 1, EDT02, "الاسم الاخير *", "Last name *");
        addRow(g, 2, EDT03, "اسم الشركة *", "Company name *");
        addRow(g, 3, EDT04, "الدولة *", "Country *");
        addRow(g, 4, EDT05, "المدينة *", "City *");
        addRow(g, 5, EDT06, "الرمز البريدي *", "Postal code *");
        addRow(g, 6, EDT07, "العنوان *", "Address *");
        v->addLayout(g);
        v->addStretch(1);
        auto* buttons = new QHBoxLayout;
        BtnCancel = button(QStringLiteral("BtnCancel"), PnlReg1);
        BtnSend = button(QStringLiteral("BtnSend"), PnlReg1);
        buttons->addWidget(BtnCancel);
        buttons->addStretch(1);
        buttons->addWidget(BtnSend);
        v->addLayout(buttons);
        // The first page added is the one shown at first; showPage switches by widget, so the
        // order only matters for that start.
        pages->addWidget(PnlReg1);
    }

    // Page 2: the login.
    PnlReg2 = new QWidget(pages);
    PnlReg2->setObjectName(QStringLiteral("PnlReg2"));
    {
        auto* v = new QVBoxLayout(PnlReg2);
        header2_ = header(QStringLiteral("LbHead2"), PnlReg2);
        v->addWidget(header2_);
        auto* g = new QGridLayout;
        g->setColumnStretch(1, 1);
        g->setHorizontalSpacing(12);
        EDT08 = edit(QStringLiteral("EDT08"), 50, PnlReg2);
        EDT08->setLayoutDirection(Qt::LeftToRight);
        EDT11 = edit(QStringLiteral("EDT11"), 22, PnlReg2);
        EDT09 = edit(QStringLiteral("EDT09"), 20, PnlReg2);
        EDT10 = edit(QStringLiteral("EDT10"), 75, PnlReg2);
        EDT12 = edit(QStringLiteral("EDT12"), 22, PnlReg2);
        EDT12->setEchoMode(QLineEdit::Password);
        EDT13 = edit(QStringLiteral("EDT13"), 22, PnlReg2);
        EDT13->setEchoMode(QLineEdit::Password);
        // The domain box with the service's domain after it.
        auto* domainBox = new QWidget(PnlReg2);
        domainBox->setObjectName(QStringLiteral("pnlDomain"));
        auto* dh = new QHBoxLayout(domainBox);
        dh->setContentsMargins(0, 0, 0, 0);
        dh->addWidget(EDT08, 1);
        LbSuffix = new QLabel(domainBox);
        LbSuffix->setObjectName(QStringLiteral("LbSuffix"));
        dh->addWidget(LbSuffix);
        // Kept left to right so the suffix stays after the typed domain in Arabic as well.
        domainBox->setLayoutDirection(Qt::LeftToRight);
        auto* domainLabel = new QLabel(PnlReg2);
        domainLabel->setObjectName(QStringLiteral("LbEDT08"));
        domainLabel->setBuddy(EDT08);
        g->addWidget(domainLabel, 0, 0);
        g->addWidget(domainBox, 0, 1);
        // Added by hand because the grid cell holds domainBox, not EDT08; the buddy still points
        // at EDT08 so its accessible name is set.
        texts_.append({domainLabel, {QStringLiteral("اسم مجال تسجيل الدخول لشركتك"),
                                     QStringLiteral("Your company's login domain")}});
        addRow(g, 1, EDT11, "اسم المستخدم *", "Username *");
        addRow(g, 2, EDT09, "رقم الجوال *", "Mobile number *");
        addRow(g, 3, EDT10, "البريد الإلكتروني *", "Email *");
        addRow(g, 4, EDT12, "كلمة المرور *", "Password *");
        addRow(g, 5, EDT13, "تكرار كلمة المرور *", "Repeat password *");
        v->addLayout(g);
        v->addStretch(1);
        auto* buttons = new QHBoxLayout;
        sbtbtn3 = button(QStringLiteral("sbtbtn3"), PnlReg2);
        sbtbtn5 = button(QStringLiteral("sbtbtn5"), PnlReg2);
        sbtbtn4 = button(QStringLiteral("sbtbtn4"), PnlReg2);
        buttons->addWidget(sbtbtn3);
        buttons->addStretch(1);
        buttons->addWidget(sbtbtn5);
        buttons->addWidget(sbtbtn4);
        v->addLayout(buttons);
        pages->addWidget(PnlReg2);
    }

    // The code page.
    PnlOTP = new QWidget(pages);
    PnlOTP->setObjectName(QStringLiteral("PnlOTP"));
    {
        auto* v = new QVBoxLayout(PnlOTP);
        v->addStretch(1);
        otpTitle_ = WindowUtil::titleLabel(QStringLiteral("LbOTP"), QString(), 3, PnlOTP);
        otpTitle_->setAlignment(Qt::AlignCenter);
        v->addWidget(otpTitle_);
        otpDesc_ = new QLabel(PnlOTP);
        otpDesc_->setObjectName(QStringLiteral("LbOTPDesc"));
        otpDesc_->setAlignment(Qt::AlignCenter);
        otpDesc_->setWordWrap(true);
        v->addWidget(otpDesc_);
        v->addSpacing(10);
        // The code boxes' submit goes to BtnSendClick as well, which acts on whatever page is
        // current, normally PnlOTP here.
        codes = new CodeBoxes(PnlOTP);
        v->addWidget(codes);
        connect(codes, &CodeBoxes::submitted, this, &TFRegister::BtnSendClick);
        v->addSpacing(10);
        auto* resend = new QHBoxLayout;
        resend->addStretch(1);
        LbResend = new QLabel(PnlOTP);
        LbResend->setObjectName(QStringLiteral("LbResend"));
        resend->addWidget(LbResend);
        BtnResend = button(QStringLiteral("BtnResend"), PnlOTP);
        // Stays disabled until tmr1Timer finishes the countdown.
        BtnResend->setEnabled(false);
        resend->addWidget(BtnResend);
        resend->addStretch(1);
        v->addLayout(resend);
        v->addStretch(1);
        auto* buttons = new QHBoxLayout;
        sbtbtn1 = button(QStringLiteral("sbtbtn1"), PnlOTP);
        sbtbtn2 = button(QStringLiteral("sbtbtn2"), PnlOTP);
        buttons->addWidget(sbtbtn1);
        buttons->addStretch(1);
        buttons->addWidget(sbtbtn2);
        v->addLayout(buttons);
        pages->addWidget(PnlOTP);
    }

    PnlLoad = new WaitPage(QStringLiteral("PnlLoad"), pages);
    pages->addWidget(PnlLoad);

    // Each page's forward button shares BtnSendClick, which dispatches on the current page; the
    // cancel buttons close the window, and only sbtbtn5 steps back a page.
    for (QPushButton* b : {BtnSend, sbtbtn4, sbtbtn2})
        connect(b, &QPushButton::clicked, this, &TFRegister::BtnSendClick);
    for (QPushButton* b : {BtnCancel, sbtbtn3, sbtbtn1})
        connect(b, &QPushButton::clicked, this, &QWidget::close);
    connect(sbtbtn5, &QPushButton::clicked, this, &TFRegister::sbtbtn5Click);
    connect(BtnResend, &QPushButton::clicked, this, &TFRegister::BtnResendClick);
}

void TFRegister::applyLanguage()
{
    const bool ar = Language::isArabic();
    setWindowTitle(ar ? QStringLiteral("إنشاء حساب جديد") : QStringLiteral("Create a new account"));
    // Both headers show the window title set just above, so they follow the language too.
    for (QLabel* h : {header1_, header2_})
        h->setText(windowTitle());
    for (const auto& [label, t] : texts_) {
        label->setText(ar ? t.at(0) : t.at(1));
        if (QWidget* box = label->buddy())
            box->setAccessibleName(label->text());
    }
    BtnSend->setText(ar ? QStringLiteral("التالي") : QStringLiteral("&Next"));
    BtnCancel->setText(ar ? QStringLiteral("إغلاق") : QStringLiteral("Close"));
    sbtbtn3->setText(ar ? QStringLiteral("الغاء") : QStringLiteral("Cancel"));
    sbtbtn1->setText(sbtbtn3->text());
    sbtbtn4->setText(ar ? QStringLiteral("تأكيد") : QStringLiteral("Confirm"));
    sbtbtn2->setText(sbtbtn4->text());
    sbtbtn5->setText(ar ? QStringLiteral("السابق") : QStringLiteral("Back"));
    otpTitle_->setText(ar ? QStringLiteral("ادخل كود التحقق") : QStringLiteral("Enter the verification code"));
    otpDesc_->setText(ar ? QStringLiteral("سيتم إرسال رمز التحقق الى بريدك الإلكتروني")
                         : QStringLiteral("Verification code will be sent to your email"));
    LbResend->setText(ar ? QStringLiteral("اعادة ارسال رمز التفعيل") : QStringLiteral("Resend the activation code"));
    // During a countdown the button shows the seconds left; only a finished or unstarted count
    // gets the send word, so a language switch mid-count keeps the number.
    if (BtnResend->isEnabled() || Sec <= 0)
        BtnResend->setText(ar ? QStringLiteral("ارسال") : QStringLiteral("Send"));
    BtnResend->setAccessibleName(LbResend->text());
    PnlLoad->applyLanguage();

    // The country list in the current language, keeping the choice.
    const int chosen = EDT04->currentIndex();
    EDT04->clear();
    for (const Country& c : countries())
        EDT04->addItem(QString::fromUtf8(ar ? c.arabic : c.english));
    EDT04->setCurrentIndex(chosen);

    // The service's own host after the domain box, unless it is this computer.
    const QUrl base(Windows::loginDB() ? Windows::loginDB()->channel()->baseUrl() : QString());
    const QString host = base.host();
    LbSuffix->setText(host.isEmpty() || RequestChannel::isLocalHost(host) ? QString() : QStringLiteral(".") + host);
    Language::applyDirection(this);
}

void TFRegister::showRegistration()
{
    BActive = false;
    // Qt only applies a modality change to a hidden window, so a shown window is hidden first;
    // showing it again also runs FormShow through showEvent, which wipes earlier input.
    if (isVisible())
        hide();
    setWindowModality(Qt::ApplicationModal);
    show();
    activateWindow();
}

void TFRegister::showVerification()
{
    // FormShow reads this flag to open the code page with the session's e-mail instead of the
    // first page.
    BActive = true;
    if (isVisible())
        hide();
    setWindowModality(Qt::NonModal);
    show();
    activateWindow();
}

void TFRegister::showEvent(QShowEvent* e)
{
    WindowUtil::centre(this);
    // Each show starts from empty boxes, an unchosen country and no countdown.
    FormShow();
    QWidget::showEvent(e);
}

void TFRegister::closeEvent(QCloseEvent* e)
{
    // Stops the countdown so a closed window does not keep ticking.
    tmr1->stop();
    e->accept();
}

void TFRegister::FormShow()
{
    applyLanguage();
    tmr1->stop();
    // EDT04 is not a line edit and is reset separately to no choice, which fails the first page's
    // check until a country is picked.
    for (QLineEdit* e : pageBoxes())
        e->clear();
    EDT04->setCurrentIndex(-1);
    codes->clear();
    RegID.clear();
    registeredDomain_.clear();
    Sec = 0;
    BtnResend->setEnabled(false);
    BtnResend->setText(Language::pick(QStringLiteral("ارسال"), QStringLiteral("Send")));
    // The first page is shown even in verification mode; the branch below only replaces it.
    showPage(PnlReg1);
    EDT01->setFocus();
    if (BActive) {
        if (TLoginDB* db = Windows::loginDB())
            EDT10->setText(db->ACEmail);
        startCountdown();
        showPage(PnlOTP);
        codes->boxes.first()->setFocus();
    }
}

QList<QLineEdit*> TFRegister::pageBoxes() const
{
    return {EDT01, EDT02, EDT03, EDT05, EDT06, EDT07, EDT08, EDT09, EDT10, EDT11, EDT12, EDT13};
}

void TFRegister::showPage(QWidget* page) { pages->setCurrentWidget(page); }

// Used for every code sent: 60 ticks of tmr1 before the resend button comes back.
void TFRegister::startCountdown()
{
    Sec = 60;
    BtnResend->setEnabled(false);
    tmr1->start();
}

// Sent as the lang parameter of all three requests.
QString TFRegister::lang() const { return Language::isArabic() ? QStringLiteral("ar") : QStringLiteral("en"); }

void TFRegister::BtnSendClick()
{
    TLoginDB* db = Windows::loginDB();
    QWidget* page = pages->currentWidget();
    if (page == PnlReg1) {
        // Minimum lengths in characters: a first name of 2 passes but a last name of 2 does not;
        // the country only needs some choice.
        const bool ok = EDT01->text().size() >= 2 && EDT02->text().size() >= 3 && EDT03->text().size() >= 5 &&
                        EDT04->currentIndex() >= 0 && EDT05->text().size() >= 2 && EDT06->text().size() >= 3 &&
                        EDT07->text().size() >= 6;
        if (!ok) {
            Messages::warning(completeData());
            return;
        }
        showPage(PnlReg2);
        EDT08->setFocus();
        return;
    }
    if (page == PnlReg2) {
        // Lengths only; the e-mail form and the password match are checked next, each with its own
        // message and focus.
        const bool ok = EDT08->text().size() >= 2 && EDT11->text().size() >= 5 && EDT09->text().size() >= 3 &&
                        EDT10->text().size() >= 5 && EDT12->text().size() >= 2 && EDT13->text().size() >= 3;
        if (!ok) {
            Messages::warning(completeData());
            return;
        }
        // Checked here so that a typing slip is shown at its box instead of as a refusal.
        if (!EmailRule::accepts(EDT10->text())) {
            Messages::warning(Language::pick(QStringLiteral("البريد الالكتروني غير صحيح"), QStringLiteral("Email is incorrect")));
            EDT10->setFocus();
            return;
        }
        if (EDT12->text() != EDT13->text()) {
            Messages::warning(Language::pick(QStringLiteral("كلمة المرور غير متاطبقة"), QStringLiteral("Password mismatch")));
            EDT13->setFocus();
            return;
        }
        // Keys map boxes to the service's fields; the country goes as its code, looked up by the
        // combo index that the first page's check kept at 0 or more.
        FormFields f;
        f.add(QStringLiteral("P01"), EDT08->text())
            .add(QStringLiteral("P02"), EDT01->text())
            .add(QStringLiteral("P03"), EDT02->text())
            .add(QStringLiteral("P04"), QString::fromLatin1(countries().at(EDT04->currentIndex()).code))
            .add(QStringLiteral("P05"), EDT09->text())
            .add(QStringLiteral("P06"), EDT10->text().trimmed())
            .add(QStringLiteral("P07"), EDT11->text())
            .add(QStringLiteral("P08"), EDT12->text())
            .add(QStringLiteral("P09"), EDT03->text())
            .add(QStringLiteral("P10"), EDT07->text())
            .add(QStringLiteral("P11"), EDT05->text())
            .add(QStringLiteral("P12"), EDT06->text());
        // Kept so a successful verification can type the new domain into the domain window.
        registeredDomain_ = EDT08->text();
        if (db)
            db->PostData(QStringLiteral("Register.php?lang=") + lang() + QStringLiteral("&dev=comp"), kNewReg,
                         QStringLiteral("reg"), f);
        // The waiting page stays until registrationReply moves on.
        showPage(PnlLoad);
        return;
    }
    if (page == PnlOTP) {
        // An incomplete code is never sent.
        if (!codes->complete()) {
            Messages::warning(Language::pick(QStringLiteral("يرجى ادخال رمز التحقق"),
                                             QStringLiteral("Please enter the verification code")));
            return;
        }
        if (db)
            db->GetData(QStringLiteral("checkcodeR.php?lang=") + lang() + QStringLiteral("&code=") + codes->code() +
                            QStringLiteral("&email=") + RequestChannel::enc(EDT10->text().trimmed()) +
                            QStringLiteral("&dev=comp"),
                        kCheckReg);
    }
}

void TFRegister::sbtbtn5Click()
{
    showPage(PnlReg1);
    EDT01->setFocus();
}

void TFRegister::BtnResendClick()
{
    // The countdown starts before the request, so the button is locked for 60 seconds whatever the
    // reply is.
    startCountdown();
    // After a registration made here the new account's identifier is the reply kept in
    // RegID; in verification mode it is the one the domain lookup gave.
    TLoginDB* db = Windows::loginDB();
    const QString id = (!BActive && !RegID.isEmpty()) ? RegID : (db ? db->ACId : QString());
    if (db)
        db->GetData(QStringLiteral("Resendcode.php?lang=") + lang() + QStringLiteral("&id=") + RequestChannel::enc(id) +
                        QStringLiteral("&dev=comp"),
                    kResend);
}

void TFRegister::tmr1Timer()
{
    // The count pauses while another page is shown and does nothing once the button is enabled.
    if (pages->currentWidget() != PnlOTP || BtnResend->isEnabled())
        return;
    // From 60 the first tick shows "59 s"; the 60th tick brings Sec to 0, and the same call stops
    // the timer and enables the button.
    if (Sec > 0) {
        --Sec;
        BtnResend->setText(QString::number(Sec) + QStringLiteral(" s"));
    }
    if (Sec <= 0) {
        tmr1->stop();
        BtnResend->setEnabled(true);
        BtnResend->setText(Language::pick(QStringLiteral("ارسال"), QStringLiteral("Send")));
    }
}

void TFRegister::registrationReply(const QString& text)
{
    // Replies that arrive after the window was closed are ignored.
    if (!isVisible())
        return;
    auto backToFirst = [this](const QString& message) {
        Messages::warning(message);
        showPage(PnlReg1);
        EDT01->setFocus();
    };
    // These four refusals return to the first page with their own message; any other reply that is
    // not a number stays on the login page.
    if (text == QLatin1String("error_data"))
        return backToFirst(registrationError());
    if (text == QLatin1String("error_mobile"))
        return backToFirst(Language::pick(QStringLiteral("رقم الجوال موجود بالفعل"), QStringLiteral("Mobile number already exists")));
    if (text == QLatin1String("error_email"))
        return backToFirst(Language::pick(QStringLiteral("البريد الالكتروني موجود بالفعل"), QStringLiteral("Email already exists")));
    if (text == QLatin1String("error_domain"))
        return backToFirst(Language::pick(QStringLiteral("اسم المجال موجود بالفعل"), QStringLiteral("The domain name already exists")));
    if (!isAccountId(text)) {
        // Nothing was created: the login page stays as typed for another try.
        Messages::warning(text == QLatin1String("error_mail") ? mailFailed() : CommonText::rejected(text));
        showPage(PnlReg2);
        sbtbtn4->setFocus();
        return;
    }
    // The reply is the new account's number, kept so BtnResendClick can ask for another code.
    RegID = text;
    codes->clear();
    showPage(PnlOTP);
    codes->boxes.first()->setFocus();
    // The countdown starts with the first code sent.
    startCountdown();
}

void TFRegister::verificationReply(const QString& text)
{
    if (!isVisible())
        return;
    // A reply that is not a number leaves the user on the code page with empty boxes for another
    // try.
    if (!isAccountId(text)) {
        Messages::warning(registrationError());
        codes->clear();
        codes->boxes.first()->setFocus();
        return;
    }
    RegID = text;
    // Only a registration made in this window types a domain into the domain window; in
    // verification mode its box keeps what the user typed there.
    const QString domain = BActive ? QString() : registeredDomain_;
    // Closing stops the timer through closeEvent before the domain window is shown.
    close();
    Messages::info(Language::pick(QStringLiteral("تم تفعيل الحساب، يمكنك الآن تسجيل الدخول"),
                                  QStringLiteral("The account is activated, you can log in now")));
    // The user continues at the domain window, with the new domain already typed.
    if (TLoginDB* db = Windows::loginDB()) {
        if (!domain.isEmpty())
            db->EDDomain->setText(domain);
        db->show();
        db->EDDomain->setFocus();
    }
}

void TFRegister::resendReply(const QString& text)
{
    // Any other text gives no message; the countdown started in BtnResendClick runs on either way.
    if (text == QLatin1String("error_mail"))
        Messages::warning(mailFailed());
    else if (text == QLatin1String("error_wait"))
        Messages::warning(waitForCode());
    else if (text == QLatin1String("not_found"))
        Messages::warning(Language::pick(QStringLiteral("لم نتمكن من العثور على الحساب"),
                                         QStringLiteral("We could not find the account")));
}

bool TFRegister::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter in the last box of a form page submits that page; elsewhere it moves focus
            // forward, or back with Shift.
            if (o == EDT07 || o == EDT13) {
                BtnSendClick();
                // Consumed so the box does not handle the key as well.
                return true;
            }
            focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
