#pragma once
// The main window: what a logged-in user works in.
//
// From top to bottom: the title strip (product title, language drop-down `pm1` with `SN11`
// "عربي" / `SN12` "English", subtitle), the menu bar `pnl2` with the buttons `btn1`..`btn5`
// opening the menus `P1`..`P5`, the report bar `pnl1` with the centred panel `pnl9` of seven
// report buttons, the content area `pnl3` where one report window at a time is embedded, and
// the status bar `stsbr1` (server time and date, a notice line).
//
// ---- Report windows -----------------------------------------------------------------------
// A report window is an ordinary window of the registry (Windows.cpp, creation order). The
// main window embeds it; the report window itself needs nothing of TMain:
//
//   Windows::main()->showReport(reportWindow);
//       closes every other report window, makes `reportWindow` a child of `pnl3` filling it,
//       and shows it. This is the report step the report buttons and the Reports menu run.
//   Windows::main()->openReport("TDaily");
//       the same for the registered window of that class; false while it does not exist.
//   Windows::main()->currentReport();       the embedded report window, or nullptr.
//
// The report buttons and Reports menu entries are bound by class name (table in TMain.cpp:
// btn6/N8 TDetailed, btn7/N3 TDaily, sbtbtn2/N38 TMonthly, sBitBtn1/h3 TSellarys,
// btn9/N19 TDelayCheckout, btn8/N20 TAbsence, btn10/N18 TNotComplite), so a report window
// only has to be registered to work. A report window that closes itself (close()) is hidden
// and the content area's background shows again; it stays a child of pnl3.
//
// ---- Record windows -------------------------------------------------------------------------
// The menu entries open their window by class name (table in TMain.cpp), modally except the
// company data and the about window. An entry whose window is not registered yet is shown
// disabled and becomes active as soon as the window exists.
//
// ---- Server clock -------------------------------------------------------------------------
// `tmr1` ticks every second and is never stopped. While `OKGetTime` is clear nothing
// happens; the company and settings replies after a login set it (setOKGetTime). With no
// time yet ("---") or at "00:00:00" the clock needs the service's time and asks for it
// (GET_LOCAL, no session query), one request at a time; the reply fills the time and date
// panels. Meanwhile, and whenever a time is shown, the time panel counts on by one second,
// rolling 23:59:59 over to 00:00:00. A request that fails (no answer, an HTTP error, a reply
// that is not the time) is asked again after kClockRetryFirst ticks, the wait doubling up to
// kClockRetryMost, until the service answers.
#include "client/app/Language.h"
#include "client/app/TMainClock.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

class TMain : public QMainWindow, public LanguageAware {
    Q_OBJECT
public:
    explicit TMain(QWidget* parent = nullptr);

    // Called by the login reply: shows the window (maximised).
    void showAfterLogin();

    // --- report step ---------------------------------------------------------------------
    void showReport(QWidget* reportWindow);
    bool openReport(const QString& className);
    QWidget* currentReport() const;
    // Class names of the report windows, in the order of the report bar.
    static QStringList reportClasses();

    // --- menus ----------------------------------------------------------------------------
    void ShowPopupMenuEx(int x, int y, QMenu* menu);
    // The point ShowPopupMenuEx pops up at, in this window's coordinates (before mapping).
    QPoint popupPoint(int x, int y) const;
    // Opens the window of a menu entry by its class name; false while it does not exist.
    bool openWindow(const QString& className, bool modal);
    // The class name and modality behind a menu entry (by the entry's objectName).
    static QString windowOfEntry(const QString& entry, bool* modal = nullptr);
    // Enables the entries and report buttons whose window exists (run before a menu opens).
    void refreshEntries();

    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    void btn5Click();
    void N37Click();  // logout
    void P1N2Click(); // exit (the confirmation decides)
    void SN11Click();
    void SN12Click();

    // --- clock ----------------------------------------------------------------------------
    static constexpr int kClockRetryFirst = 5;   // ticks
    static constexpr int kClockRetryMost = 300;  // ticks
    bool OKGetTime = false;
    void setOKGetTime() { OKGetTime = true; }
    void tmr1Timer();
    // The clock is waiting for (or will ask again for) the service's time.
    bool clockNeedsTime() const { return needTime_; }
    bool clockAsking() const { return timeAsked_; }
    static QString SecToTime(qint64 seconds) { return MainClock::SecToTime(seconds); }
    static qint64 TMSPAN(const QString& text) { return MainClock::TMSPAN(text); }
    QString statusText(int panel) const;
    void setStatusText(int panel, const QString& text);

    void applyLanguage() override;
    // Centres pnl9 in pnl1 (FormActivate, FormResize).
    void centrePanel();

    static QString productTitle();
    static QString productSubtitle(bool arabic);
    static QString noticeLine(bool arabic);

    // Components, by their design names.
    QAction* SN11 = nullptr;
    QAction* SN12 = nullptr;
    QMenu* pm1 = nullptr;
    QMenu *P1 = nullptr, *P2 = nullptr, *P3 = nullptr, *P4 = nullptr, *P5 = nullptr;
    QMenu* Window1 = nullptr; // salaries submenu of P2
    QWidget* pnlTitle = nullptr;
    QLabel* lblTitle = nullptr;
    QToolButton* btnLang = nullptr;
    QLabel* lblSubtitle = nullptr;
    QWidget* pnl2 = nullptr;
    QPushButton *btn1 = nullptr, *btn2 = nullptr, *btn3 = nullptr, *btn4 = nullptr, *btn5 = nullptr;
    QWidget* pnl1 = nullptr;
    QWidget* pnl9 = nullptr;
    QToolButton *btn6 = nullptr, *btn7 = nullptr, *sbtbtn2 = nullptr, *sBitBtn1 = nullptr, *btn9 = nullptr,
                *btn8 = nullptr, *btn10 = nullptr;
    QWidget* pnl3 = nullptr;
    QLabel* stsPanel[5] = {};
    QTimer* tmr1 = nullptr;

    QAction* action(const QString& name) const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildTitle();
    void buildMenuBar();
    void buildMenus();
    void buildReportBar();
    void buildContent();
    void buildStatusBar();
    QAction* addEntry(QMenu* menu, const char* name, const QString& arabic, const char* icon);
    void askExit();
    void FormClose();
    void registerReplies();
    void clockFailed();

    bool exitConfirmed_ = false;
    bool asking_ = false;
    bool inCloseQuery_ = false;
    bool needTime_ = false;  // the service's time is wanted (no time yet, midnight)
    bool timeAsked_ = false; // a clock request is on its way
    int retryIn_ = 0;        // ticks before the next try after a failure
    int retryGap_ = 0;       // the wait after the latest failure
    QPointer<QWidget> report_;
};
