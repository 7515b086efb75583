/*
 * Builds the About window as a fixed 380 by 300 column. From top to bottom it holds the picture, a
 * bold enlarged title, the subtitle, a grey version line, then a stretch and a centred close
 * button. The constructor lays everything out once. applyLanguage only sets the direction and the
 * texts that depend on the language, and it runs again on each programmatic show, so a language
 * switched while the window was hidden appears when it is reopened.
 */
#include "client/app/TAbout.h"

#include "client/app/AppArt.h"
#include "client/app/Pictures.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TAbout::TAbout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TAbout"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(AppArt::appIcon());
    setFixedSize(380, 300);

    auto* root = new QVBoxLayout(this);
    // Zero side margins let the 380-wide picture span the whole window. The labels get their own
    // 16-px side margins further down instead.
    root->setContentsMargins(0, 0, 0, 14);
    root->setSpacing(8);

    // The product picture of the domain and login windows.
    imgProduct = new QLabel(this);
    imgProduct->setObjectName(QStringLiteral("imgProduct"));
    imgProduct->setAlignment(Qt::AlignCenter);
    imgProduct->setPixmap(Pictures::product(380, 124));

    lblTitle = new QLabel(productTitle(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont f = lblTitle->font();
    f.setPointSizeF(f.pointSizeF() * 1.45);
    f.setBold(true);
    lblTitle->setFont(f);

    lblSubtitle = new QLabel(this);
    lblSubtitle->setObjectName(QStringLiteral("lblSubtitle"));
    lblSubtitle->setAlignment(Qt::AlignCenter);
    lblSubtitle->setWordWrap(true);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setStyleSheet(QStringLiteral("color: #64748b;"));

    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setMinimumWidth(100);
    // No delete-on-close is set, so closing only hides the window and the same widgets are used
    // again on the next show.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    root->addWidget(imgProduct);
    root->addWidget(lblTitle);
    root->addWidget(lblSubtitle);
    root->addWidget(lblVersion);
    root->addStretch(1);
    root->addWidget(btnClose, 0, Qt::AlignHCenter);
    for (QLabel* l : {lblTitle, lblSubtitle, lblVersion})
        l->setContentsMargins(16, 0, 16, 0);
    // applyLanguage is called last because it writes into lblSubtitle, lblVersion and btnClose,
    // which must exist by then.
    applyLanguage();
}

QString TAbout::productTitle() { return QStringLiteral("Attendance System"); }

QString TAbout::productSubtitle(bool arabic)
{
    return arabic ? QStringLiteral("نظام الحضور والانصراف وشؤون الموظفين")
                  : QStringLiteral("Time, attendance and staff affairs");
}

// The text is whatever the ATT_CLIENT_VERSION macro expands to when the program is built.
QString TAbout::version() { return QStringLiteral(ATT_CLIENT_VERSION); }

void TAbout::applyLanguage()
{
    Language::applyDirection(this);
    lblSubtitle->setText(productSubtitle(Language::isArabic()));
    lblVersion->setText(Language::pick(QStringLiteral("الإصدار "), QStringLiteral("Version ")) + version());
    btnClose->setText(Language::pick(QStringLiteral("اغلاق"), QStringLiteral("Close")));
}

void TAbout::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, for example restoring from minimised; the
    // texts are already current then.
    if (!e->spontaneous())
        applyLanguage();
}
