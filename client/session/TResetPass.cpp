/*
 * Runs the password reset as one dialog, a stack of four pages driven by a single confirm handler,
 * BtnSendClick. BtnSendClick checks the input of the current page, sends that step's request and
 * switches to the waiting page. The constructor registers one handler per request tag with the
 * domain window's dispatcher. Each handler reads the reply's outcome word and moves either to the
 * next page or back to the page that sent the request. The address and code kept in email_ and
 * code_ are reused by every later request through query(). FormShow clears them and returns to the
 * e-mail page each time the window is shown.
 */
#include "client/session/TResetPass.h"

#include "client/app/Messages.h"
#include "client/app/WindowUtil.h"
#include "client/app/Windows.h"
#include "client/session/CodeBoxes.h"
#include "client/session/EmailRule.h"
#include "client/session/Reply.h"
#include "client/session/TLoginDB.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {

// Each tag is used both to send its request and to register its handler, so the two always match.
const QString kReset = QStringLiteral("RESET_PASS");
const QString kCheck = QStringLiteral("CHECKOTP");
const QString kSet = QStringLiteral("SETPASS");

QString notFound()
{
    return Language::pick(QStringLiteral("لم نتمكن من عثور على البريد الالكتروني"), QStringLiteral("We could not find the email"));
}

QPushButton* button(const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setMinimumSize(90, 28);
    return b;
}

// Cancel sits at the leading edge and confirm at the trailing edge, with the stretch between them.
QHBoxLayout* buttonRow(QPushButton* cancel, QPushButton* confirm)
{
    auto* row = new QHBoxLayout;
    row->addWidget(cancel);
    row->addStretch(1);
    row->addWidget(confirm);
    return row;
}

} // namespace

TResetPass::TResetPass(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TResetPass"));
    // The fixed size is 392 by 190. The Arabic title given here is replaced in applyLanguage.
    WindowUtil::fixedDialog(this, QStringLiteral("إعادة تعيين كلمة المرور"), {392, 190});
    // The widgets are built before the handlers are registered and before applyLanguage runs,
    // because both use them.
    build();
    if (TLoginDB* db = Windows::loginDB()) {
        db->on(kReset, this, [this](const QString& t) { resetReply(t); });
        db->on(kCheck, this, [this](const QString& t) { checkReply(t); });
        db->on(kSet, this, [this](const QString& t) { setReply(t); });
    }
    applyLanguage();
}

void TResetPass::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    outer->addWidget(pages);

    PnlReset = new QWidget(pages);
    PnlReset->setObjectName(QStringLiteral("PnlReset"));
    {
        auto* v = new QVBoxLayout(PnlReset);
        v->setContentsMargins(4, 4, 4, 0);
        auto* row = new QHBoxLayout;
        LbEmail = new QLabel(PnlReset);
        LbEmail->setObjectName(QStringLiteral("LbEmail"));
        ED1 = new QLineEdit(PnlReset);
        ED1->setObjectName(QStringLiteral("ED1"));
        ED1->setMaxLength(50);
        ED1->setMinimumHeight(26);
        // The filter lets Enter in the e-mail box confirm the step.
        ED1->installEventFilter(this);
        LbEmail->setBuddy(ED1);
        row->addWidget(LbEmail);
        row->addWidget(ED1, 1);
        v->addStretch(1);
        v->addLayout(row);
        LbDesc = new QLabel(PnlReset);
        LbDesc->setObjectName(QStringLiteral("LbDesc"));
        LbDesc->setStyleSheet(QStringLiteral("color: #5a6a79;"));
        LbDesc->setWordWrap(true);
        v->addWidget(LbDesc);
        v->addStretch(1);
        BtnCancel = button(QStringLiteral("BtnCancel"), PnlReset);
        BtnSend = button(QStringLiteral("BtnSend"), PnlReset);
        v->addLayout(buttonRow(BtnCancel, BtnSend));
        pages->addWidget(PnlReset);
    }

    PnlOTP = new QWidget(pages);
    PnlOTP->setObjectName(QStringLiteral("PnlOTP"));
    {
        auto* v = new QVBoxLayout(PnlOTP);
        v->setContentsMargins(4, 0, 4, 0);
        v->setSpacing(3);
        otpTitle_ = WindowUtil::titleLabel(QStringLiteral("LbOTP"), QString(), 1, PnlOTP);
        otpTitle_->setAlignment(Qt::AlignCenter);
        v->addWidget(otpTitle_);
        otpDesc_ = new QLabel(PnlOTP);
        otpDesc_->setObjectName(QStringLiteral("LbOTPDesc"));
        otpDesc_->setAlignment(Qt::AlignCenter);
        v->addWidget(otpDesc_);
        codes = new CodeBoxes(PnlOTP);
        v->addWidget(codes);
        // When the code boxes are submitted, BtnSendClick runs; it acts on the code because PnlOTP
        // is then the current page.
        connect(codes, &CodeBoxes::submitted, this, &TResetPass::BtnSendClick);
        v->addStretch(1);
        sbtbtn1 = button(QStringLiteral("sbtbtn1"), PnlOTP);
        sbtbtn2 = button(QStringLiteral("sbtbtn2"), PnlOTP);
        v->addLayout(buttonRow(sbtbtn1, sbtbtn2));
        pages->addWidget(PnlOTP);
    }

    PnlChange = new QWidget(pages);
    PnlChange->setObjectName(QStringLiteral("PnlChange"));
    {
        auto* v = new QVBoxLayout(PnlChange);
        v->setContentsMargins(4, 0, 4, 0);
        v->setSpacing(2);
        auto box = [this](const QString& name) {
            auto* e = new QLineEdit(PnlChange);
            e->setObjectName(name);
            // Both new-password boxes accept at most 22 characters, the same as the login window's
            // password box.
            e->setMaxLength(22);
            e->setEchoMode(QLineEdit::Password);
            e->installEventFilter(this);
            return e;
        };
        lb7_ = new QLabel(PnlChange);
        lb7_->setObjectName(QStringLiteral("LbED7"));
        ED7 = box(QStringLiteral("ED7"));
        lb7_->setBuddy(ED7);
        lb8_ = new QLabel(PnlChange);
        lb8_->setObjectName(QStringLiteral("LbED8"));
        ED8 = box(QStringLiteral("ED8"));
        lb8_->setBuddy(ED8);
        for (QWidget* w : {static_cast<QWidget*>(lb7_), static_cast<QWidget*>(ED7), static_cast<QWidget*>(lb8_),
                           static_cast<QWidget*>(ED8)})
            v->addWidget(w);
        v->addStretch(1);
        sbtbtn3 = button(QStringLiteral("sbtbtn3"), PnlChange);
        sbtbtn4 = button(QStringLiteral("sbtbtn4"), PnlChange);
        v->addLayout(buttonRow(sbtbtn3, sbtbtn4));
        pages->addWidget(PnlChange);
    }

    PnlLoad = new WaitPage(QStringLiteral("PnlLoad"), pages);
    pages->addWidget(PnlLoad);

    // All three confirm buttons share BtnSendClick, which tells the steps apart by the current
    // page; all three cancel buttons close the window.
    for (QPushButton* b : {BtnSend, sbtbtn2, sbtbtn4})
        connect(b, &QPushButton::clicked, this, &TResetPass::BtnSendClick);
    for (QPushButton* b : {BtnCancel, sbtbtn1, sbtbtn3})
        connect(b, &QPushButton::clicked, this, &QWidget::close);
}

void TResetPass::applyLanguage()
{
    const bool ar = Language::isArabic();
    setWindowTitle(ar ? QStringLiteral("إعادة تعيين كلمة المرور") : QStringLiteral("Reset password"));
    LbEmail->setText(ar ? QStringLiteral("البريد الالكتروني : ") : QStringLiteral("Email : "));
    LbDesc->setText(ar ? QStringLiteral("سيتم إرسال رمز التحقق الى بريدك الإلكتروني")
                       : QStringLiteral("Verification code will be sent to your email"));
    ED1->setAccessibleName(LbEmail->text().trimmed());
    BtnSend->setText(ar ? QStringLiteral("تأكيد") : QStringLiteral("Confirm"));
    BtnCancel->setText(ar ? QStringLiteral("إغلاق") : QStringLiteral("Close"));
    sbtbtn1->setText(ar ? QStringLiteral("الغاء") : QStringLiteral("Cancel"));
    // These texts are copied from widgets set just above, so those must be set first. otpDesc_
    // likewise copies LbDesc, and its text must be set before it is copied.
    sbtbtn3->setText(sbtbtn1->text());
    sbtbtn2->setText(BtnSend->text());
    sbtbtn4->setText(BtnSend->text());
    otpTitle_->setText(ar ? QStringLiteral("ادخل كود التحقق") : QStringLiteral("Enter the verification code"));
    otpDesc_->setText(LbDesc->text());
    lb7_->setText(ar ? QStringLiteral("ادخل كلمة المرور الجديدة") : QStringLiteral("Enter the new password"));
    lb8_->setText(ar ? QStringLiteral("تكرار كلمة المرور الجديدة") : QStringLiteral("Repeat the new password"));
    ED7->setAccessibleName(lb7_->text());
    ED8->setAccessibleName(lb8_->text());
    PnlLoad->applyLanguage();
    // The direction is applied last, after every text has been set.
    Language::applyDirection(this);
}

void TResetPass::showEvent(QShowEvent* e)
{
    WindowUtil::centre(this);
    // Runs on every show, so reopening the window always starts again from an empty e-mail page.
    FormShow();
    QWidget::showEvent(e);
}

void TResetPass::FormShow()
{
    applyLanguage();
    ED1->clear();
    ED7->clear();
    ED8->clear();
    codes->clear();
    email_.clear();
    code_.clear();
    showPage(PnlReset);
    ED1->setFocus();
}

void TResetPass::showPage(QWidget* page) { pages->setCurrentWidget(page); }

QString TResetPass::query() const
{
    TLoginDB* db = Windows::loginDB();
    // Builds "?db=…&lang=ar|en&email=…". The database name and the stored address are encoded;
    // with no domain window the database part is empty.
    return QStringLiteral("?db=") + RequestChannel::enc(db ? db->DataBase : QString()) + QStringLiteral("&lang=") +
           (Language::isArabic() ? QStringLiteral("ar") : QStringLiteral("en")) + QStringLiteral("&email=") +
           RequestChannel::enc(email_);
}

void TResetPass::BtnSendClick()
{
    TLoginDB* db = Windows::loginDB();
    QWidget* page = pages->currentWidget();
    if (page == PnlReset) {
        if (!EmailRule::accepts(ED1->text())) {
            Messages::warning(Language::pick(QStringLiteral("البريد الالكتروني غير صحيح"), QStringLiteral("Email is incorrect")));
            return;
        }
        // The trimmed address is stored, and every later step of this reset reuses it through
        // query().
        email_ = ED1->text().trimmed();
        if (db)
            db->GetData(QStringLiteral("restpassword.php") + query() + QStringLiteral("&dev=comp"), kReset);
        // The waiting page stays until the matching reply handler chooses the next page.
        showPage(PnlLoad);
        return;
    }
    if (page == PnlOTP) {
        if (!codes->complete()) {
            Messages::warning(Language::pick(QStringLiteral("يرجى ادخال رمز التحقق"),
                                             QStringLiteral("Please enter the verification code")));
            return;
        }
        // The code is kept for setpassword.php, which must send the same code that was confirmed.
        code_ = codes->code();
        if (db)
            db->GetData(QStringLiteral("checkcode.php") + query() + QStringLiteral("&code=") + code_ +
                            QStringLiteral("&dev=comp"),
                        kCheck);
        showPage(PnlLoad);
        return;
    }
    if (page == PnlChange) {
        // The new password needs at least 6 characters, so a 5-character password such as "abc12"
        // gets the warning and nothing is sent.
        if (ED7->text().size() < 6) {
            Messages::warning(Language::pick(QStringLiteral("كلمة المرور يجب ان تكون 6 احرف او اكثر"),
                                             QStringLiteral("Password must be at least 6 characters long")));
            return;
        }
        if (ED7->text() != ED8->text()) {
            Messages::warning(Language::pick(QStringLiteral("كلمة المرور غير متاطبقة"), QStringLiteral("Password mismatch")));
            return;
        }
        // The new password is sent hex-encoded, together with the confirmed code and the same
        // address.
        if (db)
            db->GetData(QStringLiteral("setpassword.php") + query() + QStringLiteral("&code=") + code_ +
                            QStringLiteral("&pass=") + TLoginDB::StringToHex(ED7->text()) + QStringLiteral("&dev=comp"),
                        kSet);
        showPage(PnlLoad);
    }
}

// The outcome word of a reply ({"P00": word}); a plain word is taken as it is.
QString TResetPass::outcome(const QString& text) const
{
    // The reason from parseObject is discarded; the only thing that matters is whether P00 could
    // be read.
    Rec r;
    QString why;
    if (Reply::parseObject(text, {QStringLiteral("P00")}, &r, &why))
        return r[QStringLiteral("P00")];
    // When the text is not such an object, the whole text is the outcome, so a plain "ok_send"
    // reply is also treated as success.
    return text;
}

void TResetPass::resetReply(const QString& text)
{
    // A reply that arrives after the window was closed, for example during the wait, changes
    // nothing.
    if (!isVisible())
        return;
    const QString w = outcome(text);
    if (w == QLatin1String("ok_send")) {
        // The code boxes are emptied so that a new code starts from a blank set.
        codes->clear();
        showPage(PnlOTP);
        codes->boxes.first()->setFocus();
        return;
    }
    // The three known failures get their own messages, and any other word goes to
    // CommonText::rejected. All of them lead back to the e-mail page with the address still in the
    // box.
    if (w == QLatin1String("not_found"))
        Messages::warning(notFound());
    else if (w == QLatin1String("error_wait"))
        Messages::warning(Language::pick(QStringLiteral("يرجى الانتظار قليلاً قبل طلب رمز جديد"),
                                         QStringLiteral("Please wait a little before asking for a new code")));
    else if (w == QLatin1String("error_mail"))
        Messages::warning(Language::pick(QStringLiteral("تعذر إرسال رمز التحقق، يرجى المحاولة لاحقاً"),
                                         QStringLiteral("The verification code could not be sent, please try again later")));
    else
        Messages::warning(CommonText::rejected(w));
    showPage(PnlReset);
    ED1->setFocus();
}

void TResetPass::checkReply(const QString& text)
{
    if (!isVisible())
        return;
    const QString w = outcome(text);
    if (w == QLatin1String("ok_send")) {
        showPage(PnlChange);
        ED7->setFocus();
        return;
    }
    Messages::warning(w == QLatin1String("error_code")
                          ? Language::pick(QStringLiteral("خطأ في رمز التحقق"), QStringLiteral("Verification code error"))
                          : CommonText::rejected(w));
    // A rejected code is forgotten and the boxes are emptied, so the next confirm needs the whole
    // code entered again.
    code_.clear();
    codes->clear();
    showPage(PnlOTP);
    codes->boxes.first()->setFocus();
}

void TResetPass::setReply(const QString& text)
{
    if (!isVisible())
        return;
    const QString w = outcome(text);
    if (w == QLatin1String("ok_send")) {
        Messages::info(Language::pick(QStringLiteral("تم تغيير كلمة المرور"), QStringLiteral("Password has been changed")));
        close();
        return;
    }
    // On failure the window stays on the password page and code_ is kept, so a retry sends the
    // same code again.
    Messages::warning(w == QLatin1String("not_found") ? notFound() : CommonText::rejected(w));
    showPage(PnlChange);
    ED7->setFocus();
}

bool TResetPass::eventFilter(QObject* o, QEvent* e)
{
    // Enter in the e-mail box and in the repeated password confirms; in the first password
    // box it moves to the repetition.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in ED7 moves to ED8. In ED1 and ED8 it calls BtnSendClick, which acts
            // according to the current page. The key is consumed in every case.
            if (o == ED7)
                ED8->setFocus();
            else
                BtnSendClick();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
