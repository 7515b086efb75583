/*
 * Builds and runs the main window: a title strip, a row of five menu buttons, a bar of report
 * tiles, a content area and a status bar with a server clock. Menu entries and tiles are created
 * from the static tables below. applyLanguage rewrites their texts, directions and tips from the
 * same tables whenever it runs. Report windows are embedded one at a time in the content area, and
 * other windows open on their own with the table's modality. A one-second timer moves the clock on
 * and asks the service for the time through the domain window's request channel, waiting longer
 * after each failure. Closing asks for confirmation first.
 */
#include "client/app/TMain.h"

#include "client/app/AppArt.h"
#include "client/app/Messages.h"
#include "client/app/Windows.h"
#include "client/session/Reply.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Menu entries: design name, window class, modality, Arabic design caption, English caption
// (empty: the Arabic caption stays in both languages), icon.
struct Entry {
    // The name also becomes the object name of the created action, which is how action() and
    // entryNamed find an entry again.
    const char* name;
    // Only N37 and P1N2 have an empty window; buildMenus connects those two by name.
    const char* window; // empty: handled by TMain itself
    // openWindow applies this only to a window that is hidden. Report entries never use it,
    // because their windows are embedded.
    bool modal;
    const char* arabic;
    // An empty English caption makes applyLanguage skip the entry, so the Arabic design caption
    // stays in both languages.
    const char* english;
    const char* icon;
};

// Names must be unique, since entryNamed returns the first match. The order here does not set the
// menu order: buildMenus places each entry by name.
const Entry kEntries[] = {
    // File
    {"N43", "TBranch", true, "الفروع والادارات", "Branches and departments", "branches"},
    {"l1", "TWorkGroup", true, "مجموعات العمل", "Work / dates of the working groups", "workgroups"},
    {"N41", "TSections", true, "اسماء الاقسام", "Add sections", "sections"},
    {"N47", "TJobs", true, "اسماء الوظائف", "Add job", "jobs"},
    {"N48", "TNamesVacation", true, "اسماء الاجازات", "Names / types of vacations", "vacationnames"},
    {"N40", "TEmps", true, "بيانات الموظفين", "Employee data", "employees"},
    {"h2", "THolidays", true, "العطلات الرسمية", "Public holidays", "holidays"},
    {"N37", "", false, "تسجيل خروج", "Logout", "logout"},
    {"P1N2", "", false, "خروج", "Exit", "exit"},
    // Actions
    {"N11", "TAddFPManule", true, "اضافة حركات موظف يدوياً", "Add employee movements manually", "manual"},
    {"N42", "TVacations", true, "اجازات الموظفين", "Employee Vacations", "vacations"},
    {"N9", "TApoEmps", true, "الاذونات", "Permissions", "permissions"},
    {"NewWindow1", "TLoan", true, "اضافة سلفة", "", "loan"},
    {"Tile1", "TDiscount", true, "اضافة خصم", "", "discount"},
    {"Cascade1", "TRewards", true, "اضافة حوافز ومكافئات", "", "rewards"},
    // Reports (the report step)
    {"N8", "TDetailed", false, "حضور وانصراف تفصيلي", "Detailed", "detailed"},
    {"N3", "TDaily", false, "حضور وانصراف يومي", "Daily", "daily"},
    {"N19", "TDelayCheckout", false, "تأخير / خروج مبكر", "Delay / early exit", "delay"},
    {"N20", "TAbsence", false, "الغياب", "Absence", "absence"},
    {"N38", "TMonthly", false, "تقرير شهري", "monthly report", "monthly"},
    {"N18", "TNotComplite", false, "الحركات الغير مكتملة", "not complete", "incomplete"},
    {"h3", "TSellarys", false, "الرواتب", "", "salaries"},
    // Options
    {"N24", "TFrmCompany", false, "بيانات الشركة", "Company data", "company"},
    {"N26", "TAdmins", true, "إدارة المستخدمين", "User Manager", "users"},
    {"N30", "TSetting", true, "اعدادات", "Settings", "settings"},
    // Help
    {"N35", "TAbout", false, "نبذة عن البرنامج", "About", "about"},
};

// The Arabic text the language step gives an entry where it differs from the design.
QString arabicOf(const Entry& e)
{
    // N18 is the only entry whose text differs from its design caption. The constructor already
    // runs applyLanguage, so the design caption of N18 shows only until that first language pass.
    if (QLatin1String(e.name) == QLatin1String("N18"))
        return QStringLiteral("الحركات غير مكتملة");
    return QString::fromUtf8(e.arabic);
}

const Entry* entryNamed(const QString& name)
{
    // Linear search over the table; an unknown name gives nullptr, which windowOfEntry turns into
    // an empty class name.
    for (const Entry& e : kEntries)
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

// Report buttons, from the right: design name, report window, Arabic design caption,
// language texts (empty English: the design caption stays), icon.
struct ReportButton {
    const char* name;
    const char* window;
    // The design caption is set when the tile is created. The language pass replaces it with the
    // arabic or english text unless the arabic text is empty.
    const char* design;
    const char* arabic;
    const char* english;
    const char* icon;
};

// The order must match the places array in buildReportBar. The strip is right-to-left, so the
// first row here is the rightmost tile.
const ReportButton kReportButtons[] = {
    {"btn6", "TDetailed", "تقرير تفصيلي", "تفصيلي", "Detailed", "detailed"},
    {"btn7", "TDaily", "تقرير يومي", "يومي", "Daily", "daily"},
    {"sbtbtn2", "TMonthly", "تقرير شهري", "تقرير شهري", "monthly report", "monthly"},
    {"sBitBtn1", "TSellarys", "تقرير الرواتب", "", "", "salaries"},
    {"btn9", "TDelayCheckout", "تقارير تأخير / خروج مبكر", "تأخير / خروج مبكر", "Delay / early exit", "delay"},
    {"btn8", "TAbsence", "تقرير الغياب", "الغياب", "Absence", "absence"},
    {"btn10", "TNotComplite", "الغير مكتملة", "غير مكتملة", "not complete", "incomplete"},
};

// Index i belongs to button btn(i+1), which opens menu P(i+1) through btn(i+1)Click.
const struct {
    const char* arabic;
    const char* english;
    const char* icon;
} kMenuButtons[5] = {
    {"ملف", "File", "file"},         {"الإجرائات", "Actions", "actions"}, {"التقارير", "Reports", "reports"},
    {"خيارات", "Options", "options"}, {"مساعدة", "Help?", "help"},
};

// Also the offset popupPoint adds in Arabic to reach a button's right edge.
constexpr int kMenuButtonWidth = 80;
// The report strip has this fixed width and is placed by centrePanel, not by a layout.
constexpr int kPanel9Width = 849;
constexpr int kNoticeMargin = 8; // px between the status-bar notice and the window frame

// The content area: the background picture, centred; the report window fills it.
class ContentArea : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        AppArt::paintBackground(&p, rect(), TMain::productTitle());
    }
};

// Turns the UTF-8 literals of the tables, Arabic included, into QString.
QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

TMain::TMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TMain"));
    setWindowTitle(productTitle());
    setWindowIcon(AppArt::appIcon());
    // System menu and minimise box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_NoSystemBackground, false);
    setMinimumSize(600, 400);
    setWindowState(Qt::WindowMaximized);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto* col = new QVBoxLayout(central);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    setCentralWidget(central);

    // buildMenus must run before buildTitle, which hands pm1 to btnLang. Every build step must
    // finish before its panel is added to the column below.
    buildMenus();
    buildTitle();
    buildMenuBar();
    buildReportBar();
    buildContent();
    buildStatusBar();
    col->addWidget(pnlTitle);
    col->addWidget(pnl2);
    col->addWidget(pnl1);
    // Only the content area takes the spare height; the panels above have fixed heights.
    col->addWidget(pnl3, 1);

    tmr1 = new QTimer(this);
    tmr1->setObjectName(QStringLiteral("tmr1"));
    tmr1->setInterval(1000);
    connect(tmr1, &QTimer::timeout, this, &TMain::tmr1Timer);
    // The timer ticks from now on, but tmr1Timer does nothing until OKGetTime is set.
    tmr1->start();

    // registerReplies needs the domain window to exist already; without it no clock reply is
    // handled. applyLanguage comes last because it finds the built buttons and actions by name.
    registerReplies();
    applyLanguage();
}

// ------------------------------------------------------------------ building

QAction* TMain::addEntry(QMenu* menu, const char* name, const QString& arabic, const char* icon)
{
    // The object name is the design name, which action() matches against.
    QAction* a = menu->addAction(AppArt::icon(QLatin1String(icon)), arabic);
    a->setObjectName(QLatin1String(name));
    return a;
}

void TMain::buildMenus()
{
    auto entry = [this](QMenu* m, const char* name) {
        const Entry* e = entryNamed(QLatin1String(name));
        QAction* a = addEntry(m, e->name, u(e->arabic), e->icon);
        const QString window = QLatin1String(e->window);
        // Tests in order: the two special entries, then report windows (embedded through
        // openReport, ignoring the modal flag), then ordinary windows opened with the entry's
        // modality. e points into the static table, so the lambda can keep it.
        if (name == QLatin1String("N37"))
            connect(a, &QAction::triggered, this, &TMain::N37Click);
        else if (name == QLatin1String("P1N2"))
            connect(a, &QAction::triggered, this, &TMain::P1N2Click);
        else if (reportClasses().contains(window))
            connect(a, &QAction::triggered, this, [this, window] {
                if (!openReport(window))
                    Messages::notAvailableYet();
            });
        else if (!window.isEmpty())
            connect(a, &QAction::triggered, this, [this, window, e] {
                if (!openWindow(window, e->modal))
                    Messages::notAvailableYet();
            });
        return a;
    };
    auto menu = [this](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QLatin1String(name));
        m->setToolTipsVisible(true);
        // Tips are rebuilt every time a menu opens, so a window that becomes available later is
        // picked up.
        connect(m, &QMenu::aboutToShow, this, &TMain::refreshEntries);
        return m;
    };

    P1 = menu("P1");
    entry(P1, "N43");
    P1->addSeparator();
    entry(P1, "l1");
    P1->addSeparator();
    entry(P1, "N41");
    entry(P1, "N47");
    entry(P1, "N48");
    P1->addSeparator();
    entry(P1, "N40");
    P1->addSeparator();
    entry(P1, "h2");
    P1->addSeparator();
    entry(P1, "N37");
    P1->addSeparator();
    entry(P1, "P1N2");

    P2 = menu("P2");
    entry(P2, "N11");
    P2->addSeparator();
    entry(P2, "N42");
    P2->addSeparator();
    entry(P2, "N9");
    P2->addSeparator();
    Window1 = menu("Window1");
    // This title is not in kEntries, so applyLanguage never changes it and it stays in Arabic in
    // both languages.
    Window1->setTitle(QStringLiteral("الرواتب"));
    Window1->setIcon(AppArt::icon(QStringLiteral("salarymenu")));
    Window1->menuAction()->setObjectName(QStringLiteral("Window1"));
    P2->addMenu(Window1);
    entry(Window1, "NewWindow1");
    Window1->addSeparator();
    entry(Window1, "Tile1");
    Window1->addSeparator();
    entry(Window1, "Cascade1");

    P3 = menu("P3");
    const char* reports[] = {"N8", "N3", "N19", "N20", "N38", "N18", "h3"};
    for (const char* r : reports) {
        // Compares pointers into the array, so a separator goes between entries but never before
        // the first one.
        if (r != reports[0])
            P3->addSeparator();
        entry(P3, r);
    }

    P4 = menu("P4");
    entry(P4, "N24");
    P4->addSeparator();
    entry(P4, "N26");
    P4->addSeparator();
    entry(P4, "N30");

    P5 = menu("P5");
    entry(P5, "N35");

    pm1 = new QMenu(this);
    pm1->setObjectName(QStringLiteral("pm1"));
    SN11 = pm1->addAction(QStringLiteral("عربي"));
    SN11->setObjectName(QStringLiteral("SN11"));
    SN12 = pm1->addAction(QStringLiteral("English"));
    SN12->setObjectName(QStringLiteral("SN12"));
    // Binding keeps whatever language was chosen before the window existed.
    Language::bind(SN11, SN12);
    connect(SN11, &QAction::triggered, this, &TMain::SN11Click);
    connect(SN12, &QAction::triggered, this, &TMain::SN12Click);
}

void TMain::buildTitle()
{
    pnlTitle = new QWidget(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->setFixedHeight(34);
    // A plain QWidget paints the background from its style sheet only with WA_StyledBackground
    // set.
    pnlTitle->setAttribute(Qt::WA_StyledBackground);
    pnlTitle->setStyleSheet(QStringLiteral(
        "QWidget#pnlTitle { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #1e3a8a, stop:1 #0f766e); }"
        "QLabel { color: white; }"
        "QToolButton { color: white; border: 1px solid rgba(255,255,255,0.35); border-radius: 4px;"
        " padding: 2px 6px; background: rgba(255,255,255,0.08); }"
        "QToolButton:hover { background: rgba(255,255,255,0.22); }"
        "QToolButton::menu-indicator { image: none; width: 0; }"));
    // Three columns, the outer two of equal share, so that the title stays centred.
    auto* row = new QGridLayout(pnlTitle);
    row->setContentsMargins(10, 3, 10, 3);
    // Columns 0 and 2 get equal stretch, so the title in column 1 stays centred however wide the
    // subtitle and the language button are.
    row->setColumnStretch(0, 1);
    row->setColumnStretch(2, 1);
    // In Arabic the subtitle is at the right and the language item at the left; in English
    // the other way round: the row follows the layout direction.
    lblSubtitle = new QLabel(pnlTitle);
    lblSubtitle->setObjectName(QStringLiteral("lblSubtitle"));
    lblTitle = new QLabel(productTitle(), pnlTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    lblTitle->setFont(bold);
    lblTitle->setAlignment(Qt::AlignCenter);
    btnLang = new QToolButton(pnlTitle);
    btnLang->setObjectName(QStringLiteral("btnLang"));
    btnLang->setPopupMode(QToolButton::InstantPopup);
    btnLang->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btnLang->setMenu(pm1);
    // Leading and trailing swap sides with the layout direction, which moves the subtitle and the
    // language button when the language changes.
    row->addWidget(lblSubtitle, 0, 0, Qt::AlignLeading | Qt::AlignVCenter);
    row->addWidget(lblTitle, 0, 1, Qt::AlignCenter);
    row->addWidget(btnLang, 0, 2, Qt::AlignTrailing | Qt::AlignVCenter);
}

void TMain::buildMenuBar()
{
    pnl2 = new QWidget(this);
    pnl2->setObjectName(QStringLiteral("pnl2"));
    pnl2->setFixedHeight(26);
    pnl2->setAttribute(Qt::WA_StyledBackground);
    pnl2->setStyleSheet(QStringLiteral(
        "QWidget#pnl2 { background: #e2e8f0; border-bottom: 1px solid #cbd5e1; }"
        "QPushButton { border: none; border-radius: 3px; padding: 0 4px; background: transparent; color: #1e293b; }"
        "QPushButton:hover { background: #cbd5e1; }"
        "QPushButton:pressed { background: #94a3b8; }"));
    auto* row = new QHBoxLayout(pnl2);
    row->setContentsMargins(5, 0, 5, 0);
    row->setSpacing(0);
    // Parallel arrays by index: each new button is stored through its member pointer and wired to
    // the matching click slot.
    QPushButton** buttons[5] = {&btn1, &btn2, &btn3, &btn4, &btn5};
    void (TMain::*clicks[5])() = {&TMain::btn1Click, &TMain::btn2Click, &TMain::btn3Click, &TMain::btn4Click,
                                  &TMain::btn5Click};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton(u(kMenuButtons[i].arabic), pnl2);
        b->setObjectName(QStringLiteral("btn%1").arg(i + 1));
        b->setFixedSize(kMenuButtonWidth, 24);
        b->setIcon(AppArt::icon(QLatin1String(kMenuButtons[i].icon)));
        b->setIconSize(QSize(15, 15));
        // With no focus policy, clicking a menu button leaves keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        *buttons[i] = b;
        if (i > 0)
            row->addSpacing(5);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, clicks[i]);
    }
    // The trailing stretch keeps the five buttons packed at the leading edge.
    row->addStretch(1);
}

void TMain::buildReportBar()
{
    pnl1 = new QWidget(this);
    pnl1->setObjectName(QStringLiteral("pnl1"));
    pnl1->setFixedHeight(72);
    pnl1->setAttribute(Qt::WA_StyledBackground);
    pnl1->setStyleSheet(QStringLiteral(
        "QWidget#pnl1 { background: #f8fafc; border-bottom: 1px solid #cbd5e1; }"
        "QToolButton { border: 1px solid transparent; border-radius: 6px; color: #1e293b; padding-top: 2px; }"
        "QToolButton:hover { background: #e0f2fe; border-color: #bae6fd; }"
        "QToolButton:pressed { background: #bae6fd; }"
        "QToolButton:disabled { color: #94a3b8; }"));
    // The filter re-centres the report strip whenever pnl1 itself changes size.
    pnl1->installEventFilter(this);
    pnl9 = new QWidget(pnl1);
    pnl9->setObjectName(QStringLiteral("pnl9"));
    // pnl9 is placed by hand because pnl1 has no layout. Putting the 60-high tiles 6 px from the
    // top of the 72-high bar leaves 6 px below them; centrePanel sets the x.
    pnl9->setGeometry(0, 6, kPanel9Width, 60);
    // The report buttons keep their order from the right in both languages.
    pnl9->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(pnl9);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(7);
    // This order must stay in step with kReportButtons, because index i pairs a row with its
    // member.
    QToolButton** places[7] = {&btn6, &btn7, &sbtbtn2, &sBitBtn1, &btn9, &btn8, &btn10};
    for (int i = 0; i < 7; ++i) {
        const ReportButton& r = kReportButtons[i];
        auto* b = new QToolButton(pnl9);
        b->setObjectName(QLatin1String(r.name));
        b->setText(u(r.design));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setIcon(AppArt::tileIcon(QLatin1String(r.icon)));
        b->setIconSize(QSize(30, 30));
        b->setFixedSize(115, 60);
        b->setAutoRaise(true);
        const QString window = QLatin1String(r.window);
        connect(b, &QToolButton::clicked, this, [this, window] {
            if (!openReport(window))
                Messages::notAvailableYet();
        });
        *places[i] = b;
        row->addWidget(b);
    }
}

void TMain::buildContent()
{
    pnl3 = new ContentArea(this);
    pnl3->setObjectName(QStringLiteral("pnl3"));
    // Gives the area a layout, so showReport can add a report window that then fills pnl3.
    auto* fill = new QVBoxLayout(pnl3);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
}

void TMain::buildStatusBar()
{
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("stsbr1"));
    bar->setSizeGripEnabled(false);
    // The panels read in the language's direction: time caption, time, date caption, date, notice
    // (from the right in Arabic); the bar takes the window's direction.
    const char* initial[5] = {"Time Server : ", "---", "Date Server : ", "---", ""};
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(QLatin1String(initial[i]), bar);
        l->setObjectName(QStringLiteral("stsPanel%1").arg(i));
        l->setMinimumWidth(100);
        // Panels 0 to 3 are fixed at 100 px. Panel 4 gets stretch 1 below and takes the rest of
        // the bar.
        if (i < 4)
            l->setFixedWidth(100);
        // The captions (panels 0 and 2) lean toward the values that follow them (panels 1 and 3).
        l->setAlignment((i == 0 || i == 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (i == 1 || i == 3) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        bar->addWidget(l, i == 4 ? 1 : 0);
        // Panel 1 holds the time and panel 3 the date; the clock timer and the GET_LOCAL reply
        // write to them. "---" means no time has arrived yet.
        stsPanel[i] = l;
    }
    setStatusBar(bar);
}

// ------------------------------------------------------------------ language

QString TMain::productTitle() { return QStringLiteral("Attendance System"); }

QString TMain::productSubtitle(bool arabic)
{
    return arabic ? QStringLiteral("نظام الحضور والانصراف وشؤون الموظفين")
                  : QStringLiteral("Time, attendance and staff affairs");
}

QString TMain::noticeLine(bool arabic)
{
    return arabic ? QStringLiteral("الوقت والتاريخ من ساعة الخادم") : QStringLiteral("Time and date from the server clock");
}

void TMain::applyLanguage()
{
    const bool ar = Language::isArabic();
    Language::applyDirection(this);
    for (int i = 0; i < 5; ++i) {
        // The five buttons are found by the names buildMenuBar gave them, so they must exist by
        // the time this runs.
        QPushButton* b = findChild<QPushButton*>(QStringLiteral("btn%1").arg(i + 1));
        b->setText(ar ? u(kMenuButtons[i].arabic) : QLatin1String(kMenuButtons[i].english));
    }
    for (const ReportButton& r : kReportButtons) {
        // An empty arabic text, as for sBitBtn1, keeps the design caption in both languages.
        if (!*r.arabic)
            continue;
        findChild<QToolButton*>(QLatin1String(r.name))->setText(ar ? u(r.arabic) : QLatin1String(r.english));
    }
    btnLang->setText(ar ? QStringLiteral("   أخـتـر لـغـة   ") : QStringLiteral("   Select language   "));
    lblSubtitle->setText(QStringLiteral("- ") + productSubtitle(ar) + QStringLiteral(" -"));
    stsPanel[4]->setText(noticeLine(ar));
    stsPanel[4]->setLayoutDirection(Language::direction());
    stsPanel[4]->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // The notice stands at the far edge of the bar and keeps clear of the window's frame.
    stsPanel[4]->setContentsMargins(kNoticeMargin, 0, kNoticeMargin, 0);
    for (QMenu* m : {P1, P2, P3, P4, P5, Window1, pm1})
        m->setLayoutDirection(Language::direction());
    for (const Entry& e : kEntries) {
        if (!*e.english)
            continue;
        if (QAction* a = action(QLatin1String(e.name)))
            a->setText(ar ? arabicOf(e) : QLatin1String(e.english));
    }
    // This runs after the texts change, because refreshEntries copies each action's text into its
    // tip.
    refreshEntries();
    centrePanel();
}

void TMain::SN11Click() { Language::switchTo(true); }
void TMain::SN12Click() { Language::switchTo(false); }

QAction* TMain::action(const QString& name) const
{
    for (QMenu* m : {P1, P2, P3, P4, P5, Window1, pm1})
        for (QAction* a : m->actions())
            if (a->objectName() == name)
                return a;
    return nullptr;
}

// ------------------------------------------------------------------ menus

QPoint TMain::popupPoint(int x, int y) const
{
    // Widget coordinates always start at the left, so in Arabic adding the button width moves the
    // point to the button's right edge. For a button at x 5 the point becomes 85; ShowPopupMenuEx
    // then subtracts the menu width, say 200, so the menu opens at -115 in window coordinates and
    // its right edge lines up with the button's.
    return QPoint(Language::isArabic() ? x + kMenuButtonWidth : x, y);
}

void TMain::ShowPopupMenuEx(int x, int y, QMenu* menu)
{
    if (!menu)
        return;
    menu->setLayoutDirection(Language::direction());
    QPoint at = mapToGlobal(popupPoint(x, y));
    // A right-to-left menu hangs from its top-right corner: its right edge sits on the point.
    if (Language::isArabic())
        at.rx() -= menu->sizeHint().width();
    menu->popup(at);
}

static void popUnder(TMain* w, QPushButton* b, QMenu* m)
{
    // The button's bottom-left corner in window coordinates, so the menu hangs just below the
    // button.
    const QPoint p = b->mapTo(w, QPoint(0, b->height()));
    w->ShowPopupMenuEx(p.x(), p.y(), m);
}

void TMain::btn1Click() { popUnder(this, btn1, P1); }
void TMain::btn2Click() { popUnder(this, btn2, P2); }
void TMain::btn3Click() { popUnder(this, btn3, P3); }
void TMain::btn4Click() { popUnder(this, btn4, P4); }
void TMain::btn5Click() { popUnder(this, btn5, P5); }

QString TMain::windowOfEntry(const QString& entry, bool* modal)
{
    const Entry* e = entryNamed(entry);
    // An unknown entry gives modal false and an empty class name.
    if (modal)
        *modal = e && e->modal;
    return e ? QString::fromLatin1(e->window) : QString();
}

void TMain::refreshEntries()
{
    // Every entry can be chosen: one whose window is not part of this version says so
    // when chosen (and in its tip) instead of standing greyed out without a reason.
    const QString missing = Messages::notAvailableYetText();
    for (const Entry& e : kEntries) {
        if (!*e.window)
            continue;
        if (QAction* a = action(QLatin1String(e.name))) {
            // The entry stays enabled either way. Only the tips show whether its window is
            // registered.
            const bool present = Windows::byName(QLatin1String(e.window)) != nullptr;
            a->setEnabled(true);
            a->setToolTip(present ? a->text() : missing);
            a->setStatusTip(present ? QString() : missing);
        }
    }
    for (const ReportButton& r : kReportButtons) {
        auto* b = findChild<QToolButton*>(QLatin1String(r.name));
        b->setEnabled(true);
        b->setToolTip(Windows::byName(QLatin1String(r.window)) ? QString() : missing);
    }
}

bool TMain::openWindow(const QString& className, bool modal)
{
    QWidget* w = Windows::byName(className);
    if (!w)
        return false;
    // Qt applies a change of modality only when a window is shown again. A visible window
    // therefore keeps its modality and is only brought to the front.
    if (!w->isVisible())
        w->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

void TMain::showAfterLogin()
{
    show();
    raise();
    activateWindow();
}

void TMain::N37Click()
{
    // The service ends the token; the session record is replaced at the next login.
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(QStringLiteral("Logout.php") + db->URICheck, QStringLiteral("LOGOUT"));
    // The logout reply is not awaited: the main window hides and the login window shows at once.
    hide();
    if (TLoginUS* us = Windows::loginUS())
        us->show();
}

// close() goes through closeEvent, so the exit question is asked here too.
void TMain::P1N2Click() { close(); }

// ------------------------------------------------------------------ report step

QStringList TMain::reportClasses()
{
    // Being in this list decides whether a menu entry embeds its window or opens it on its own;
    // all seven report entries match.
    QStringList out;
    for (const ReportButton& r : kReportButtons)
        out << QLatin1String(r.window);
    return out;
}

void TMain::showReport(QWidget* reportWindow)
{
    if (!reportWindow)
        return;
    for (const QString& name : reportClasses()) {
        QWidget* other = Windows::byName(name);
        // Any other visible report window is closed, so only one report shows at a time.
        if (other && other != reportWindow && other->isVisible())
            other->close();
    }
    // A report window embedded earlier that the registry does not know of.
    if (report_ && report_ != reportWindow && report_->isVisible())
        report_->close();
    if (reportWindow->parentWidget() != pnl3) {
        // The Qt::Widget flag makes the window a child of pnl3. Changing the parent hides it,
        // hence the show() below. It is added to the layout only the first time.
        reportWindow->setParent(pnl3, Qt::Widget);
        pnl3->layout()->addWidget(reportWindow);
    }
    report_ = reportWindow;
    // Sized to pnl3 straight away so the first paint already fills the area before the layout next
    // runs.
    reportWindow->resize(pnl3->size());
    reportWindow->show();
    reportWindow->raise();
}

bool TMain::openReport(const QString& className)
{
    QWidget* w = Windows::byName(className);
    if (!w)
        return false;
    showReport(w);
    return true;
}

QWidget* TMain::currentReport() const
{
    // report_ is a guarded pointer and is null once the window is destroyed. A report that is
    // hidden also gives nullptr.
    return report_ && report_->isVisible() ? report_.data() : nullptr;
}

// ------------------------------------------------------------------ clock

QString TMain::statusText(int panel) const
{
    // Any panel outside 0 to 4 gives an empty string; setStatusText ignores such a panel.
    return panel >= 0 && panel < 5 ? stsPanel[panel]->text() : QString();
}

void TMain::setStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel < 5)
        stsPanel[panel]->setText(text);
}

void TMain::tmr1Timer()
{
    if (!OKGetTime)
        return;
    const QString now = stsPanel[1]->text();
    // "---" or an empty text means no time yet, and such a text is not advanced.
    const bool shown = now != QLatin1String("---") && !now.isEmpty();
    if (MainClock::needsServerTime(now))
        needTime_ = true;
    // The clock keeps running while the service is asked; at midnight it counts on from
    // 00:00:00 until the answer sets it right.
    if (shown)
        stsPanel[1]->setText(MainClock::nextSecond(now));
    // Only one request is in flight at a time. retryIn_ counts ticks, which are seconds, before
    // the next request.
    if (!needTime_ || timeAsked_)
        return;
    if (retryIn_ > 0) {
        --retryIn_;
        return;
    }
    if (TLoginDB* db = Windows::loginDB()) {
        timeAsked_ = true;
        // The GET_LOCAL tag is matched by the handler in registerReplies. Unlike the logout
        // request, no URICheck is appended.
        db->GetData(QStringLiteral("getLocaldatetime.php"), QStringLiteral("GET_LOCAL"));
    }
}

void TMain::clockFailed()
{
    // Asked again later, each wait twice the one before, up to a few minutes.
    timeAsked_ = false;
    // The first failure waits kClockRetryFirst ticks, and each later one waits twice as long, up
    // to kClockRetryMost. A successful reply resets the gap to 0.
    retryGap_ = retryGap_ == 0 ? kClockRetryFirst : qMin(retryGap_ * 2, kClockRetryMost);
    retryIn_ = retryGap_;
}

void TMain::registerReplies()
{
    TLoginDB* db = Windows::loginDB();
    if (!db)
        return;
    db->on(QStringLiteral("GET_LOCAL"), this, [this](const QString& text) {
        Rec rec;
        // Both the time and the date keys are required; a reply without them is treated as a
        // failure.
        if (!Reply::readObject(text, {QStringLiteral("time"), QStringLiteral("date")}, &rec)) {
            clockFailed();
            return;
        }
        stsPanel[1]->setText(rec[QStringLiteral("time")]);
        stsPanel[3]->setText(rec[QStringLiteral("date")]);
        // Success clears the request state and the waiting, so the next time the clock needs the
        // server it asks at once.
        timeAsked_ = false;
        needTime_ = false;
        retryIn_ = retryGap_ = 0;
    });
    // Failures of other tags are left to their own handlers.
    connect(db->channel(), &RequestChannel::failed, this, [this](const QString& tag, const QString&) {
        if (tag == QLatin1String("GET_LOCAL"))
            clockFailed();
    });
}

// ------------------------------------------------------------------ window events

void TMain::centrePanel()
{
    // Half the difference of the widths, halved toward zero.
    pnl9->move((pnl1->width() - pnl9->width()) / 2, pnl9->y());
}

void TMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (e->spontaneous())
        return;
    // Every programmatic show resets the confirmation so a later close asks again. The language is
    // applied here because Lang skips the main window while it is hidden.
    exitConfirmed_ = false;
    applyLanguage();
    centrePanel();
}

void TMain::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    // The strip is re-centred on every resize, window activation and resize of pnl1, because its
    // position is set only by centrePanel.
    centrePanel();
}

bool TMain::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        centrePanel();
    return QMainWindow::event(e);
}

bool TMain::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == pnl1 && e->type() == QEvent::Resize)
        centrePanel();
    return QMainWindow::eventFilter(watched, e);
}

void TMain::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    // Minimising the main window minimises the whole application.
    if (e->type() == QEvent::WindowStateChange && isMinimized()) {
        // Popups and tooltips are skipped, and so are windows that are hidden or already
        // minimised.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && w->isWindow() && !w->isMinimized()
                && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                w->showMinimized();
    }
}

void TMain::closeEvent(QCloseEvent* e)
{
    if (!exitConfirmed_) {
        // The answer may come at once (it then decides this close) or later from the
        // box (it then closes the window again).
        inCloseQuery_ = true;
        askExit();
        inCloseQuery_ = false;
        // With the recorder the answer arrives inside askExit: a Yes sets exitConfirmed_ and the
        // close is accepted here. With a real box the close is ignored for now; a later Yes calls
        // close() again, which then passes straight through.
        if (!exitConfirmed_) {
            e->ignore();
            return;
        }
    }
    e->accept();
    FormClose();
}

void TMain::askExit()
{
    // While a question is open, a further close request does not open a second box.
    if (asking_)
        return;
    asking_ = true;
    const bool ar = Language::isArabic();
    const QString text = Language::pick(QStringLiteral("هل انت متأكد من انك ترغب في الخروج ؟"),
                                        QStringLiteral("Are you sure you want to exit?"));
    const QString title = Language::pick(QStringLiteral("اغلاق البرنامج بالكامل"),
                                         QStringLiteral("Completely shut down the program"));
    // Arabic: "لا" first, "نعم" second; English: "Yes" first, "No" second.
    const QStringList captions = ar ? QStringList{QStringLiteral("لا"), QStringLiteral("نعم")}
                                    : QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
    QPointer<TMain> self(this);
    // The box carries this dialog's own title, and Escape answers "No".
    const int no = ar ? 0 : 1;
    Messages::ask(
        MessageSink::Kind::Confirmation, text, captions,
        [self, ar](int chosen) {
            if (!self)
                return;
            // If the window was destroyed before the answer came, nothing happens.
            self->asking_ = false;
            // In Arabic, choosing index 1 leaves; in English, choosing index 0 (Yes) leaves.
            // Either way the No caption keeps the program running.
            const bool leave = ar ? chosen != 0 : chosen == 0;
            if (leave) {
                self->exitConfirmed_ = true;
                // While inCloseQuery_ is set, closeEvent is still running and accepts the close
                // itself, so calling close() here again is not needed.
                if (!self->inCloseQuery_)
                    self->close();
            }
        },
        title, no);
}

void TMain::FormClose()
{
    // Ending the main window also closes the domain window.
    if (TLoginDB* db = Windows::loginDB())
        db->close();
}
