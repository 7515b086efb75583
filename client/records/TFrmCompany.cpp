#include "client/records/TFrmCompany.h"

#include "client/app/Messages.h"
#include "client/app/TMain.h"
#include "client/records/PhotoBox.h"
#include "client/records/PictureFile.h"
#include "client/records/TSetting.h"
#include "client/session/Reply.h"
#include "client/session/RequestChannel.h"
#include "client/session/TLoginDB.h"
#include "client/app/Windows.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
constexpr int kMaxLength = 75;
constexpr qint64 kMaxLogoBytes = 8 * 1024 * 1024;

// Wire position (P01..P18) -> box name.
const char* const kBoxOfField[18] = {"edt2", "edt1", "edt3", "edt4", "edt5", "edt6", "edt7", "edt8", "edt11",
                                     "edt12", "edt9", "edt10", "edt13", "edt14", "edt15", "edt16", "edt17",
                                     "edt18"};

QLabel* fieldLabel(const QString& text, bool arabic, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
    l->setAlignment((arabic ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (arabic)
        l->setAlignment(Qt::AlignVCenter | Qt::AlignAbsolute | Qt::AlignLeft);
    return l;
}

} // namespace

TFrmCompany::TFrmCompany(QWidget* parent) : SingleRecordWindow(parent)
{
    setObjectName(QStringLiteral("TFrmCompany"));
    // Fixed border, no title-bar buttons: the window is closed with its Close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(803, 488);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(8);

    grp1 = new QGroupBox(QStringLiteral("بيانات الشركة"), this);
    grp1->setObjectName(QStringLiteral("grp1"));
    root->addWidget(grp1, 1);

    // The fields keep one arrangement in both languages: the English box with
    // its label on the left, the Arabic box with its label on the right.
    auto* grpBox = new QVBoxLayout(grp1);
    grpBox->setContentsMargins(12, 14, 12, 12);
    grpBox->setSpacing(14);
    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    grpBox->addLayout(body);
    auto* fieldsArea = new QWidget(grp1);
    fieldsArea->setLayoutDirection(Qt::LeftToRight);
    auto* fieldsBox = new QVBoxLayout(fieldsArea);
    fieldsBox->setContentsMargins(0, 0, 0, 0);
    fieldsBox->setSpacing(10);

    auto makeBox = [&](const char* name, bool arabic) {
        auto* e = new QLineEdit(fieldsArea);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(kMaxLength);
        e->setMinimumHeight(26);
        e->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        return e;
    };

    auto* pairs = new QGridLayout;
    pairs->setHorizontalSpacing(6);
    pairs->setVerticalSpacing(9);
    const struct {
        const char* en;
        const char* enBox;
        const char* ar;
        const char* arBox;
    } twin[] = {
        {"Company Name : ", "edt1", "اسم الشركة : ", "edt2"},
        {"City : ", "edt4", "المدينة : ", "edt3"},
        {"District : ", "edt6", "الحي : ", "edt5"},
        {"Address : ", "edt8", "العنوان : ", "edt7"},
        {"Business Activity : ", "edt12", "نشاط الشركة : ", "edt11"},
    };
    int row = 0;
    QHash<QString, QLineEdit*> boxes;
    for (const auto& t : twin) {
        QLineEdit* en = makeBox(t.enBox, false);
        QLineEdit* ar = makeBox(t.arBox, true);
        boxes.insert(QLatin1String(t.enBox), en);
        boxes.insert(QLatin1String(t.arBox), ar);
        pairs->addWidget(fieldLabel(QString::fromUtf8(t.en), false, fieldsArea), row, 0);
        pairs->addWidget(en, row, 1);
        pairs->addWidget(ar, row, 3);
        pairs->addWidget(fieldLabel(QString::fromUtf8(t.ar), true, fieldsArea), row, 4);
        ++row;
    }
    pairs->setColumnMinimumWidth(2, 10);
    pairs->setColumnStretch(1, 1);
    pairs->setColumnStretch(3, 1);
    fieldsBox->addLayout(pairs);
    fieldsBox->addStretch(1);

    auto* line = new QFrame(grp1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // Contact data: one box each, the English label on its left, the Arabic one on its right.
    auto* contactArea = new QWidget(grp1);
    contactArea->setLayoutDirection(Qt::LeftToRight);
    auto* single = new QGridLayout(contactArea);
    single->setContentsMargins(0, 0, 0, 0);
    single->setHorizontalSpacing(6);
    single->setVerticalSpacing(9);
    const struct {
        const char* en;
        const char* box;
        const char* ar;
    } one[] = {
        {"Web Site : ", "edt9", "الموقع الالكتروني : "}, {"Phone : ", "edt14", "الهاتف : "},
        {"Email : ", "edt10", "البريد الالكتروني : "},    {"Fax : ", "edt15", "الفاكس : "},
        {"C.R : ", "edt13", "السجل التجاري : "},          {"Mobile : ", "edt16", "الموبايل : "},
    };
    for (int i = 0; i < 6; ++i) {
        const auto& o = one[i];
        QLineEdit* e = makeBox(o.box, false);
        e->setParent(contactArea);
        boxes.insert(QLatin1String(o.box), e);
        const int r = i / 2, c = (i % 2) * 4;
        single->addWidget(fieldLabel(QString::fromUtf8(o.en), false, contactArea), r, c);
        single->addWidget(e, r, c + 1);
        single->addWidget(fieldLabel(QString::fromUtf8(o.ar), true, contactArea), r, c + 2);
    }
    single->setColumnMinimumWidth(3, 18);
    single->setColumnStretch(1, 1);
    single->setColumnStretch(5, 1);

    // Hidden carried values.
    for (const char* name : {"edt17", "edt18"}) {
        QLineEdit* e = makeBox(name, false);
        e->hide();
        boxes.insert(QLatin1String(name), e);
    }

    edt1 = boxes["edt1"];
    edt2 = boxes["edt2"];
    edt3 = boxes["edt3"];
    edt4 = boxes["edt4"];
    edt5 = boxes["edt5"];
    edt6 = boxes["edt6"];
    edt7 = boxes["edt7"];
    edt8 = boxes["edt8"];
    edt9 = boxes["edt9"];
    edt10 = boxes["edt10"];
    edt11 = boxes["edt11"];
    edt12 = boxes["edt12"];
    edt13 = boxes["edt13"];
    edt14 = boxes["edt14"];
    edt15 = boxes["edt15"];
    edt16 = boxes["edt16"];
    edt17 = boxes["edt17"];
    edt18 = boxes["edt18"];
    for (int i = 0; i < 18; ++i)
        fields_[i] = boxes.value(QLatin1String(kBoxOfField[i]));

    // Logo frame
    grpLogo = new QGroupBox(grp1);
    grpLogo->setObjectName(QStringLiteral("grpLogo"));
    grpLogo->setFixedWidth(170);
    auto* lg = new QVBoxLayout(grpLogo);
    lg->setSpacing(6);
    lbl15 = new QLabel(QStringLiteral("شعار الشركة"), grpLogo);
    lbl15->setObjectName(QStringLiteral("lbl15"));
    lbl15->setAlignment(Qt::AlignCenter);
    QFont bold = lbl15->font();
    bold.setBold(true);
    lbl15->setFont(bold);
    imgLogo = new QLabel(grpLogo);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setFixedSize(118, 118);
    imgLogo->setAlignment(Qt::AlignCenter);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    imgLogo->setStyleSheet(QStringLiteral("QLabel#imgLogo { background: white; }"));
    auto* hint = new QLabel(QStringLiteral("W:114px  -  H:114px"), grpLogo);
    hint->setObjectName(QStringLiteral("lblLogoSize"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setLayoutDirection(Qt::LeftToRight);
    sbtbtnbtn3 = new QPushButton(QStringLiteral("اضافة"), grpLogo);
    sbtbtnbtn3->setObjectName(QStringLiteral("sbtbtnbtn3"));
    sbtbtnbtn6 = new QPushButton(QStringLiteral("حذف"), grpLogo);
    sbtbtnbtn6->setObjectName(QStringLiteral("sbtbtnbtn6"));
    auto* logoButtons = new QHBoxLayout;
    logoButtons->addWidget(sbtbtnbtn3);
    logoButtons->addWidget(sbtbtnbtn6);
    lg->addWidget(lbl15);
    lg->addWidget(imgLogo, 0, Qt::AlignHCenter);
    lg->addWidget(hint);
    lg->addLayout(logoButtons);
    lg->addStretch(1);

    body->addWidget(grpLogo, 0, Qt::AlignTop);
    body->addWidget(fieldsArea, 1);
    grpBox->addWidget(line);
    grpBox->addWidget(contactArea);
    grpBox->addStretch(1);

    // Button bar
    pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    auto* bar = new QHBoxLayout(pnl2);
    bar->setContentsMargins(0, 0, 0, 0);
    btn1 = new QPushButton(pnl2);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->hide();
    sbtbtnbtn15 = new QPushButton(QStringLiteral("حفظ"), pnl2);
    sbtbtnbtn15->setObjectName(QStringLiteral("sbtbtnbtn15"));
    sbtbtnbtn14 = new QPushButton(QStringLiteral("اغلاق"), pnl2);
    sbtbtnbtn14->setObjectName(QStringLiteral("sbtbtnbtn14"));
    for (QPushButton* b : {sbtbtnbtn15, sbtbtnbtn14})
        b->setMinimumSize(110, 32);
    bar->addWidget(sbtbtnbtn15);
    bar->addWidget(sbtbtnbtn14);
    bar->addStretch(1);
    root->addWidget(pnl2);

    connect(btn1, &QPushButton::clicked, this, &TFrmCompany::btn1Click);
    connect(sbtbtnbtn15, &QPushButton::clicked, this, &TFrmCompany::saveClick);
    connect(sbtbtnbtn14, &QPushButton::clicked, this, &TFrmCompany::closeClick);
    connect(sbtbtnbtn3, &QPushButton::clicked, this, &TFrmCompany::addLogoClick);
    connect(sbtbtnbtn6, &QPushButton::clicked, this, &TFrmCompany::deleteLogoClick);
    connect(edt18, &QLineEdit::textChanged, this, &TFrmCompany::showLogoAddress);

    applyLanguage();
    registerReplies();
}

FormFields TFrmCompany::saveFields() const
{
    FormFields f;
    for (int p = 1; p <= 18; ++p)
        f.add(Reply::pName(p), fields_[p - 1]->text());
    return f;
}

void TFrmCompany::applyRecord(const Rec& rec)
{
    const QString shownLogo = edt18->text();
    for (int p = 1; p <= 18; ++p)
        fields_[p - 1]->setText(rec.p(p));
    // An unchanged address sends no change signal; the picture still follows what the service holds
    // (a picture shown but never saved goes).
    if (edt18->text() == shownLogo)
        showLogoAddress(shownLogo);
}

void TFrmCompany::applyLanguage()
{
    const QString title = Language::pick(QStringLiteral("بيانات الشركة"), QStringLiteral("Company data"));
    setWindowTitle(title);
    grp1->setTitle(title);
    lbl15->setText(Language::pick(QStringLiteral("شعار الشركة"), QStringLiteral("Company Logo")));
    sbtbtnbtn3->setText(Language::pick(QStringLiteral("اضافة"), QStringLiteral("Add")));
    sbtbtnbtn6->setText(Language::pick(QStringLiteral("حذف"), QStringLiteral("Delete")));
    sbtbtnbtn15->setText(Language::pick(QStringLiteral("حفظ"), QStringLiteral("Save")));
    sbtbtnbtn14->setText(Language::pick(QStringLiteral("اغلاق"), QStringLiteral("Close")));
    // The frames and the button bar follow the language (buttons at the right in
    // Arabic, at the left in English); the field grid keeps its own arrangement.
    Language::applyDirection(this);
}

void TFrmCompany::readCompany()
{
    TLoginDB* db = Windows::loginDB();
    db->GetData(QStringLiteral("getCompany.php") + db->URICheck, QStringLiteral("GET_COMPANY"));
}

void TFrmCompany::btn1Click()
{
    TLoginDB* db = Windows::loginDB();
    db->GetData(QStringLiteral("getCompany.php") + db->sessionQuery(), QStringLiteral("GET_COMPANYZ"));
}

void TFrmCompany::saveClick()
{
    TLoginDB* db = Windows::loginDB();
    db->PostData(QStringLiteral("setCompany.php") + db->URICheck, QStringLiteral("SET_COMPANY"),
                 QStringLiteral("edit"), saveFields());
}

void TFrmCompany::closeClick() { close(); }

void TFrmCompany::addLogoClick()
{
    auto* dlg = new QFileDialog(this, QString(), QString(), PictureFile::dialogFilter());
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setFileMode(QFileDialog::ExistingFile);
    connect(dlg, &QFileDialog::fileSelected, this, [this](const QString& file) { uploadLogo(file); });
    dlg->open();
}

// The chosen picture is shown at once and sent; the service keeps it and names it in the
// company record, whose address comes back and goes into edt18 (saved again with the record).
bool TFrmCompany::uploadLogo(const QString& path)
{
    const PictureFile picture = PictureFile::read(path);
    if (!picture.ok()) {
        Messages::warning(picture.error);
        return false;
    }
    setLogo(QPixmap::fromImage(picture.image));
    if (TLoginDB* db = Windows::loginDB())
        db->PostRaw(QStringLiteral("setCompanyLogo.php") + db->URICheck, QStringLiteral("SET_COMPANY_LOGO"),
                    picture.contentType, picture.bytes);
    return true;
}

void TFrmCompany::logoUploadReply(const QString& text)
{
    if (sessionEnded(text))
        return;
    if (Reply::isRejection(text)) {
        Messages::error(text == QLatin1String("error_data") ? PictureFile::refusedText()
                                                            : CommonText::rejected(text.left(40)));
        showLogoAddress(edt18->text()); // back to the logo the company has
        return;
    }
    if (!text.startsWith(QLatin1String("getCompanyLogo.php"))) {
        Reply::somethingWrong(QStringLiteral("the reply to a logo is not its address"));
        showLogoAddress(edt18->text());
        return;
    }
    edt18->setText(text);
    Messages::info(Language::pick(QString::fromUtf8("تم حفظ الشعار"), QStringLiteral("The logo is saved")));
}

// Deleting the logo empties its address, so the next save stores no logo and the next read shows none.
void TFrmCompany::deleteLogoClick()
{
    if (edt18->text().isEmpty())
        showLogoAddress(QString());
    else
        edt18->clear();
}

// The picture always follows the address box: an empty address clears it (and drops a load still
// under way, whose late answer would bring the old picture back).
void TFrmCompany::showLogoAddress(const QString& address)
{
    if (!address.isEmpty()) {
        loadLogo(address);
        return;
    }
    if (QNetworkReply* pending = logoReply_) {
        logoReply_ = nullptr;
        pending->abort();
    }
    setLogo(QPixmap());
}

void TFrmCompany::setLogo(const QPixmap& pm)
{
    logo_ = pm;
    if (pm.isNull()) {
        imgLogo->clear();
        return;
    }
    const qreal dpr = imgLogo->devicePixelRatioF();
    QPixmap scaled = pm.scaled(QSize(114, 114) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    imgLogo->setPixmap(scaled);
}

// The logo address is opened like a page: a picture is shown as it comes; an
// HTML page shows its first picture. Only http(s) addresses are followed.
void TFrmCompany::loadLogo(const QString& address)
{
    // The picture shown belongs to the current address only: an address that cannot be shown shows none.
    setLogo(QPixmap());
    TLoginDB* db = Windows::loginDB();
    // The service's own address is completed with the session; another one is fetched without it.
    const QUrl url = db ? PhotoBox::photoUrl(address, db->channel()->baseUrl(), db->sessionFields()) : QUrl();
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        emit logoLoaded(false);
        return;
    }
    if (!nam_)
        nam_ = new QNetworkAccessManager(this);
    if (logoReply_)
        logoReply_->abort();
    QNetworkRequest req(url);
    req.setTransferTimeout(20000);
    QNetworkReply* reply = nam_->get(req);
    logoReply_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { logoReply(reply, 0); });
}

void TFrmCompany::logoReply(QNetworkReply* reply, int hops)
{
    reply->deleteLater();
    if (reply != logoReply_)
        return;
    logoReply_ = nullptr;
    if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > kMaxLogoBytes) {
        emit logoLoaded(false);
        return;
    }
    const QByteArray data = reply->read(kMaxLogoBytes);
    QImage img;
    if (img.loadFromData(data)) {
        setLogo(QPixmap::fromImage(img));
        emit logoLoaded(true);
        return;
    }
    // A page: follow its first picture once.
    static const QRegularExpression firstImg(QStringLiteral("<img[^>]*\\ssrc\\s*=\\s*[\"']?([^\"'\\s>]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    const auto m = firstImg.match(QString::fromUtf8(data));
    if (hops > 0 || !m.hasMatch()) {
        emit logoLoaded(false);
        return;
    }
    const QUrl next = reply->url().resolved(QUrl(m.captured(1)));
    if (next.scheme() != QLatin1String("http") && next.scheme() != QLatin1String("https")) {
        emit logoLoaded(false);
        return;
    }
    QNetworkRequest req(next);
    req.setTransferTimeout(20000);
    QNetworkReply* second = nam_->get(req);
    logoReply_ = second;
    connect(second, &QNetworkReply::finished, this, [this, second] { logoReply(second, 1); });
}

void TFrmCompany::companyReply(const QString& text, bool afterLogin)
{
    Rec rec;
    if (!recordReply(text, 18, &rec))
        return;
    applyRecord(rec);
    if (!afterLogin)
        return;
    if (TMain* m = Windows::main())
        m->setOKGetTime();
    if (TSetting* s = Windows::get<TSetting>())
        s->readSettings();
    else if (TLoginDB* db = Windows::loginDB())
        db->GetData(QStringLiteral("getSettings.php") + db->URICheck, QStringLiteral("GET_SETTINGS"));
}

void TFrmCompany::registerReplies()
{
    TLoginDB* db = Windows::loginDB();
    if (!db)
        return;
    db->on(QStringLiteral("GET_COMPANY"), this, [this](const QString& text) { companyReply(text, false); });
    db->on(QStringLiteral("GET_COMPANYZ"), this, [this](const QString& text) { companyReply(text, true); });
    db->on(QStringLiteral("SET_COMPANY"), this, [this](const QString& text) { saveReply(text); });
    db->on(QStringLiteral("SET_COMPANY_LOGO"), this, [this](const QString& text) { logoUploadReply(text); });
}
