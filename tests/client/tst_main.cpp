// The main window: texts and layout in both languages, menus, pnl9 centring, the server
// clock with its request and midnight roll-over, the report step, the menu entries opening
// their windows, logout and the exit confirmation.
#include "support/FakeService.h"

#include "client/app/TAbout.h"
#include "client/app/TMain.h"
#include "client/records/TFrmCompany.h"
#include "client/records/TSetting.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The tests reach the main window through Windows::main() and use the fixture's db(), fake, env
// and settle(). Each test sets the language, window size or clock flag it depends on before it
// acts.
class TstMain : public FakeServiceTest {
    Q_OBJECT

    TMain* m() { return Windows::main(); }

    // The window state is reset to normal before resize(), because a maximised window would not
    // take the requested width. The wait for exposure ensures the layout has run, so later reads
    // of x() and width() see real geometry.
    void showMain(int width = 1200)
    {
        m()->setWindowState(Qt::WindowNoState);
        m()->resize(width, 700);
        m()->show();
        QVERIFY(QTest::qWaitForWindowExposed(m()));
    }
    // The name is looked up as a button first, then as an action, then as a menu title. If none
    // matches, a marker that contains the name is returned instead. The marker cannot equal any
    // expected text, so a missing widget fails the comparison and shows which name was sought.
    QString text(const QString& name)
    {
        if (auto* b = m()->findChild<QAbstractButton*>(name))
            return b->text();
        if (QAction* a = m()->action(name))
            return a->text();
        if (QMenu* menu = m()->findChild<QMenu*>(name))
            return menu->title();
        return QStringLiteral("<missing %1>").arg(name);
    }

private slots:
    // Each row produces two test rows, one per language, tagged for example "ar btn1" and "en
    // btn1". Rows whose Arabic and English texts are identical check that the entry keeps the same
    // text after a language switch.
    void texts_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        const struct {
            const char* name;
            const char* ar;
            const char* en;
        } rows[] = {
            {"btn1", "ملف", "File"},
            {"btn2", "الإجرائات", "Actions"},
            {"btn3", "التقارير", "Reports"},
            {"btn4", "خيارات", "Options"},
            {"btn5", "مساعدة", "Help?"},
            {"btn6", "تفصيلي", "Detailed"},
            {"btn7", "يومي", "Daily"},
            {"btn9", "تأخير / خروج مبكر", "Delay / early exit"},
            {"btn8", "الغياب", "Absence"},
            {"btn10", "غير مكتملة", "not complete"},
            {"sbtbtn2", "تقرير شهري", "monthly report"},
            {"sBitBtn1", "تقرير الرواتب", "تقرير الرواتب"},
            {"btnLang", "   أخـتـر لـغـة   ", "   Select language   "},
            {"N43", "الفروع والادارات", "Branches and departments"},
            {"l1", "مجموعات العمل", "Work / dates of the working groups"},
            {"N41", "اسماء الاقسام", "Add sections"},
            {"N47", "اسماء الوظائف", "Add job"},
            {"N48", "اسماء الاجازات", "Names / types of vacations"},
            {"N40", "بيانات الموظفين", "Employee data"},
            {"N42", "اجازات الموظفين", "Employee Vacations"},
            {"h2", "العطلات الرسمية", "Public holidays"},
            {"N37", "تسجيل خروج", "Logout"},
            {"P1N2", "خروج", "Exit"},
            {"N11", "اضافة حركات موظف يدوياً", "Add employee movements manually"},
            {"N9", "الاذونات", "Permissions"},
            {"N8", "حضور وانصراف تفصيلي", "Detailed"},
            {"N3", "حضور وانصراف يومي", "Daily"},
            {"N19", "تأخير / خروج مبكر", "Delay / early exit"},
            {"N20", "الغياب", "Absence"},
            {"N18", "الحركات غير مكتملة", "not complete"},
            {"N38", "تقرير شهري", "monthly report"},
            {"N24", "بيانات الشركة", "Company data"},
            {"N26", "إدارة المستخدمين", "User Manager"},
            {"N30", "اعدادات", "Settings"},
            {"N35", "نبذة عن البرنامج", "About"},
            {"Window1", "الرواتب", "الرواتب"},
            {"NewWindow1", "اضافة سلفة", "اضافة سلفة"},
            {"Tile1", "اضافة خصم", "اضافة خصم"},
            {"Cascade1", "اضافة حوافز ومكافئات", "اضافة حوافز ومكافئات"},
            {"h3", "الرواتب", "الرواتب"},
            {"SN11", "عربي", "عربي"},
            {"SN12", "English", "English"},
        };
        for (const auto& r : rows) {
            // The literals are raw UTF-8 char arrays, so fromUtf8 is needed to turn the Arabic
            // bytes into the right QString.
            QTest::addRow("ar %s", r.name) << true << r.name << QString::fromUtf8(r.ar);
            QTest::addRow("en %s", r.name) << false << r.name << QString::fromUtf8(r.en);
        }
    }
    // The language is set before the window is shown, so the texts checked are the ones applied
    // for that language. The title and the labels of status panels 0 and 2 are expected to be the
    // same in both languages.
    void texts()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Language::setArabic(arabic);
        showMain();
        QCOMPARE(text(name), expected);
        QCOMPARE(m()->windowTitle(), QStringLiteral("Attendance System"));
        QCOMPARE(m()->statusText(0), QStringLiteral("Time Server : "));
        QCOMPARE(m()->statusText(2), QStringLiteral("Date Server : "));
    }

    void layoutFollowsLanguage_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("arabic") << true;
        QTest::newRow("english") << false;
    }
    // The five top menu buttons are each 80 wide, with 5-pixel gaps between them. They are packed
    // against the right edge in Arabic and the left edge in English.
    void layoutFollowsLanguage()
    {
        QFETCH(bool, arabic);
        Language::setArabic(arabic);
        showMain(1200);
        QPushButton* b[5] = {m()->btn1, m()->btn2, m()->btn3, m()->btn4, m()->btn5};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(b[i]->width(), 80);
        for (int i = 0; i < 4; ++i) {
            // 5-pixel spacers, lined up from the right edge in Arabic, from the left in English.
            const int gap = arabic ? b[i]->x() - (b[i + 1]->x() + 80) : b[i + 1]->x() - (b[i]->x() + 80);
            QCOMPARE(gap, 5);
        }
        // The first button sits at the starting edge. With pnl2 1200 wide in Arabic, btn1's right
        // edge must pass 1180; in English its x must be below 20.
        if (arabic)
            QVERIFY(b[0]->x() + 80 > m()->pnl2->width() - 20);
        else
            QVERIFY(b[0]->x() < 20);
        // Language item at the left and subtitle at the right in Arabic; the other way in English.
        QCOMPARE(m()->btnLang->x() < m()->lblSubtitle->x(), arabic);
        // The product title is centred in the title strip.
        QVERIFY(qAbs(m()->lblTitle->geometry().center().x() - m()->pnlTitle->width() / 2) <= 2);
        // Only P1's direction is checked here; it is expected to be right-to-left exactly when
        // Arabic is on.
        QCOMPARE(m()->P1->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        // The report buttons keep their order from the right: btn6 is the rightmost.
        QVERIFY(m()->btn6->x() > m()->btn7->x());
        QVERIFY(m()->btn7->x() > m()->btn10->x());
        QCOMPARE(m()->btn6->size(), QSize(115, 60));
        QCOMPARE(m()->pnl2->height(), 26);
        QCOMPARE(m()->pnl1->height(), 72);
        // Status panel 4 holds the notice text; the checks further down assume it is present in
        // both languages.
        QVERIFY(!m()->statusText(4).isEmpty());
        // The status bar reads in the language's direction (time first at the right in Arabic)...
        auto x = [this](int i) { return m()->stsPanel[i]->mapTo(m(), QPoint(0, 0)).x(); };
        for (int i = 0; i < 4; ++i)
            QCOMPARE(x(i) > x(i + 1), arabic);
        // ...and the notice's text keeps clear of the window's frame on both sides.
        QLabel* notice = m()->stsPanel[4];
        const QRect text = notice->contentsRect();
        // contentsRect excludes the label's frame and margins, so the margin is measured from
        // where text can actually start.
        QVERIFY(notice->mapTo(m(), text.topLeft()).x() >= 6);
        // QRect::topRight() is the last pixel inside the rect, not one past it. The extra 1 is
        // subtracted so this count matches the left-side check: at least 6 free pixels before the
        // window edge.
        QVERIFY(m()->width() - notice->mapTo(m(), text.topRight()).x() - 1 >= 6);
        // With ATT_SCREENS_DIR set, the window is written there for a person to look at.
        const QString dir = qEnvironmentVariable("ATT_SCREENS_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(m()->grab().save(dir + (arabic ? "/TMain-ar.png" : "/TMain-en.png")));
        }
    }

    // "-" marks a separator, so the position of each separator is checked as well as the entries.
    // Window1 appears both as the last entry of P2 and as a menu of its own, so the submenu's
    // action must carry the name Window1.
    void menuStructure_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("entries");
        const QString s = QStringLiteral("-");
        QTest::newRow("P1") << "P1"
                            << QStringList{"N43", s, "l1", s, "N41", "N47", "N48", s, "N40", s, "h2", s, "N37", s, "P1N2"};
        QTest::newRow("P2") << "P2" << QStringList{"N11", s, "N42", s, "N9", s, "Window1"};
        QTest::newRow("Window1") << "Window1" << QStringList{"NewWindow1", s, "Tile1", s, "Cascade1"};
        QTest::newRow("P3") << "P3" << QStringList{"N8", s, "N3", s, "N19", s, "N20", s, "N38", s, "N18", s, "h3"};
        QTest::newRow("P4") << "P4" << QStringList{"N24", s, "N26", s, "N30"};
        QTest::newRow("P5") << "P5" << QStringList{"N35"};
        QTest::newRow("pm1") << "pm1" << QStringList{"SN11", "SN12"};
    }
    // The menu is found by object name anywhere under the main window. A missing menu stops the
    // test at the QVERIFY, before the list is compared.
    void menuStructure()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, entries);
        auto* mm = m()->findChild<QMenu*>(menu);
        QVERIFY(mm);
        QStringList got;
        for (QAction* a : mm->actions())
            got << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        QCOMPARE(got, entries);
    }

    void popupOffset_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("arabic moves right by the button width") << true << QPoint(380, 60);
        QTest::newRow("english at the button") << false << QPoint(300, 60);
    }
    // popupPoint is checked without showing the window. In Arabic the x is shifted by 80, the
    // width of a menu button, so 300 becomes 380; in English it stays at 300. The y of 60 is
    // unchanged in both.
    void popupOffset()
    {
        QFETCH(bool, arabic);
        QFETCH(QPoint, expected);
        Language::setArabic(arabic);
        QCOMPARE(m()->popupPoint(300, 60), expected);
    }

    // The popup may appear only after the event loop runs, hence QTRY. The menu is hidden
    // afterwards so later tests do not start with an open popup.
    void menuButtonOpensItsMenu()
    {
        showMain();
        m()->btn4->click();
        QTRY_VERIFY(m()->P4->isVisible());
        m()->P4->hide();
    }

    void centring_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1366;
        QTest::newRow("odd difference") << 1000;
        QTest::newRow("narrower than the panel") << 640;
    }
    // QTRY waits until pnl1 has been stretched to the window's width; only then is pnl9's position
    // final.
    void centring()
    {
        QFETCH(int, width);
        showMain(width);
        QTRY_COMPARE(m()->pnl1->width(), width);
        // Half the difference of the widths, halved toward zero (640: -104, not -105).
        QCOMPARE(m()->pnl9->x(), (width - 849) / 2);
        QCOMPARE(m()->pnl9->width(), 849);
    }

    // While OKGetTime is off, a tick only writes "---" into the time panel. It never queues a
    // request on the channel or sends anything to the service.
    void clockIdleWithoutFlag()
    {
        QVERIFY(!m()->OKGetTime);
        QVERIFY(m()->tmr1->isActive());
        QCOMPARE(m()->tmr1->interval(), 1000);
        m()->tmr1Timer();
        QCOMPARE(m()->statusText(1), QStringLiteral("---"));
        QCOMPARE(db()->channel()->pending(), 0);
        QVERIFY(fake->server.requests.isEmpty());
    }

    // The first tick with the flag set sends the request, and clockAsking() becomes true. A second
    // tick while that request is still pending must not send another one.
    void clockAsksServerThenCounts()
    {
        fake->replies.insert("getLocaldatetime.php", R"({"time":"10:20:30","date":"2026-12-13"})");
        m()->setOKGetTime();
        m()->tmr1Timer();
        QVERIFY(m()->tmr1->isActive());
        QVERIFY(m()->clockAsking());
        m()->tmr1Timer(); // one request at a time
        settle();
        QCOMPARE(endpoints(), QStringList{"getLocaldatetime.php"});
        // No session query on the clock request.
        QVERIFY(!fake->server.requests.first().target.contains('?'));
        // Once the reply is handled, panel 1 takes the JSON "time" field and panel 3 takes the
        // "date" field.
        QCOMPARE(m()->statusText(1), QStringLiteral("10:20:30"));
        QCOMPARE(m()->statusText(3), QStringLiteral("2026-12-13"));
        QVERIFY(m()->tmr1->isActive());
        // From here the clock counts locally: one tick adds one second, from 10:20:30 to 10:20:31,
        // and the request count stays at one.
        m()->tmr1Timer();
        QCOMPARE(m()->statusText(1), QStringLiteral("10:20:31"));
        QCOMPARE(fake->server.requests.size(), 1);
    }

    // The tick from 23:59:59 wraps the time to 00:00:00 without contacting the service. The next
    // tick asks for the time, and the reply then replaces both the time and the date.
    void clockRollsOverAtMidnight()
    {
        fake->replies.insert("getLocaldatetime.php", R"({"time":"00:00:02","date":"2026-12-14"})");
        m()->setOKGetTime();
        m()->setStatusText(1, QStringLiteral("23:59:59"));
        m()->tmr1Timer();
        QCOMPARE(m()->statusText(1), QStringLiteral("00:00:00"));
        QVERIFY(fake->server.requests.isEmpty());
        m()->tmr1Timer();
        settle();
        QCOMPARE(endpoints(), QStringList{"getLocaldatetime.php"});
        QCOMPARE(m()->statusText(1), QStringLiteral("00:00:02"));
        QCOMPARE(m()->statusText(3), QStringLiteral("2026-12-14"));
    }

    // A clock request that fails never stops the clock: the time panel counts
    // on, and the service is asked again after a wait that doubles, until it
    // answers.
    void clockKeepsRunningAndRetries_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("panel");
        QTest::newRow("not the time, at midnight") << 200 << QByteArray("<html>gateway</html>") << "00:00:00";
        QTest::newRow("HTTP error, at midnight") << 503 << QByteArray() << "00:00:00";
        QTest::newRow("HTTP error, no time yet") << 500 << QByteArray("{}") << "---";
    }
    // The tick lambda runs one timer tick, lets the reply settle, and records how many requests
    // the service has received so far.
    void clockKeepsRunningAndRetries()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, panel);
        bool good = false;
        fake->server.respond = [&](const HttpRequest&) {
            return good ? HttpResponse{200, R"({"time":"00:10:00","date":"2026-12-14"})"}
                        : HttpResponse{status, body};
        };
        m()->setOKGetTime();
        m()->setStatusText(1, panel);
        int sent = 0;
        auto tick = [&] {
            m()->tmr1Timer();
            settle();
            sent = int(fake->server.requests.size());
        };
        // After the first failed request the timer is still running and no request is pending. The
        // clock still needs the time, and a message has been recorded about the failure.
        tick();
        QCOMPARE(sent, 1);
        QVERIFY(m()->tmr1->isActive());
        QVERIFY(!m()->clockAsking());
        QVERIFY(m()->clockNeedsTime());
        QVERIFY(!env->messages.entries.isEmpty());
        // Waits of 5 and then 10 ticks, the clock running meanwhile.
        for (int wait : {TMain::kClockRetryFirst, 2 * TMain::kClockRetryFirst}) {
            const int before = sent;
            // During the wait no request is sent. The tick right after the wait sends exactly one.
            for (int i = 0; i < wait; ++i)
                tick();
            QCOMPARE(sent, before);
            tick();
            QCOMPARE(sent, before + 1);
        }
        if (panel != QLatin1String("---")) {
            QVERIFY(m()->statusText(1) != panel);
            // The panel advanced once per tick. With a first wait of 5, that is 1 + 5 + 1 + 10 + 1
            // = 18 ticks, so starting from 00:00:00 the panel reads 00:00:18.
            QCOMPARE(MainClock::TMSPAN(m()->statusText(1)), qint64(1 + TMain::kClockRetryFirst + 1 + 2 * TMain::kClockRetryFirst + 1));
        } else {
            // Starting from "---" there is no known time to count from, so the panel keeps showing
            // "---".
            QCOMPARE(m()->statusText(1), panel);
        }
        QVERIFY(m()->tmr1->isActive());
        // The service answers again: the next try sets the time, and the
        // clock counts without asking.
        good = true;
        // The loop is bounded at 4 × kClockRetryFirst ticks, so a clock that never recovers fails
        // the test instead of hanging. It stops as soon as a time has been taken from the service.
        for (int i = 0; i <= 4 * TMain::kClockRetryFirst && m()->clockNeedsTime(); ++i)
            tick();
        QVERIFY(!m()->clockNeedsTime());
        QCOMPARE(m()->statusText(1), QStringLiteral("00:10:00"));
        QCOMPARE(m()->statusText(3), QStringLiteral("2026-12-14"));
        const int asked = sent;
        // After recovery the clock counts on its own: two ticks move 00:10:00 to 00:10:02, and no
        // further request is sent.
        tick();
        tick();
        QCOMPARE(m()->statusText(1), QStringLiteral("00:10:02"));
        QCOMPARE(sent, asked);
    }

    // Every request fails here. The loop measures how many ticks pass between successive requests
    // and stops after 12 requests, or after 5000 ticks without one.
    void clockWaitIsBounded()
    {
        fake->server.respond = [](const HttpRequest&) { return HttpResponse{500, QByteArray()}; };
        m()->setOKGetTime();
        int gaps = 0, last = 0, ticks = 0, longest = 0;
        while (gaps < 12 && ticks < 5000) {
            m()->tmr1Timer();
            ++ticks;
            settle();
            const int sent = int(fake->server.requests.size());
            if (sent != last) {
                ++gaps;
                last = sent;
                longest = qMax(longest, ticks);
                // The tick counter is reset at each send, so every gap includes the tick that sent
                // the request. That is why the longest gap is kClockRetryMost + 1, not
                // kClockRetryMost.
                ticks = 0;
            }
        }
        QCOMPARE(gaps, 12);
        QCOMPARE(longest, TMain::kClockRetryMost + 1);
    }

    // Switching the language through SN12 keeps the time and date panels as they were but
    // re-translates the notice. The chosen language's item becomes checked and disabled, and the
    // other item is unchecked and enabled.
    void languageSwitchKeepsClock()
    {
        Language::setArabic(true);
        showMain();
        m()->setStatusText(1, QStringLiteral("08:00:00"));
        m()->setStatusText(3, QStringLiteral("2026-12-13"));
        const QString arabicNotice = m()->statusText(4);
        m()->SN12->trigger();
        QVERIFY(!Language::isArabic());
        QCOMPARE(m()->statusText(1), QStringLiteral("08:00:00"));
        QCOMPARE(m()->statusText(3), QStringLiteral("2026-12-13"));
        QVERIFY(m()->statusText(4) != arabicNotice);
        QCOMPARE(m()->btn1->text(), QStringLiteral("File"));
        QVERIFY(m()->SN12->isChecked() && !m()->SN12->isEnabled());
        QVERIFY(!m()->SN11->isChecked() && m()->SN11->isEnabled());
    }

    void reportStepClosesTheOthers()
    {
        showMain();
        QWidget a, b, c;
        // showReport reparents the widget into pnl3. Its resize to fill pnl3 can arrive later,
        // hence QTRY.
        m()->showReport(&a);
        QCOMPARE(a.parentWidget(), m()->pnl3);
        QVERIFY(a.isVisible());
        QTRY_COMPARE(a.size(), m()->pnl3->size());
        // Each new report hides the one shown before it, so at most one report is visible in pnl3.
        m()->showReport(&b);
        QVERIFY(!a.isVisible());
        QVERIFY(b.isVisible());
        QCOMPARE(m()->currentReport(), &b);
        m()->showReport(&c);
        QVERIFY(!a.isVisible() && !b.isVisible() && c.isVisible());
        // A report that closes itself leaves the background; the next one is embedded again.
        c.close();
        QCOMPARE(m()->currentReport(), nullptr);
        m()->showReport(&a);
        QVERIFY(a.isVisible() && !c.isVisible());
        // The stack widgets are detached from pnl3 before they go out of scope, leaving pnl3 with
        // the same children it had before the test.
        for (QWidget* w : {&a, &b, &c})
            w->setParent(nullptr);
    }

    void registeredReportWindowsCloseEachOther()
    {
        showMain();
        QStringList present;
        for (const QString& cls : TMain::reportClasses())
            if (Windows::byName(cls))
                present << cls;
        // With fewer than two registered report windows there is nothing to hide, so the test is
        // skipped instead of passing trivially.
        if (present.size() < 2)
            QSKIP("fewer than two report windows are registered yet");
        for (const QString& cls : present) {
            // Opening each registered report must leave only that window visible among the
            // registered ones.
            QVERIFY(m()->openReport(cls));
            for (const QString& other : present)
                QCOMPARE(Windows::byName(other)->isVisible(), other == cls);
        }
    }

    void entriesFollowTheRegistry()
    {
        showMain();
        // P1's aboutToShow is emitted as opening the menu would emit it, and then the entries of
        // every menu are checked.
        emit m()->P1->aboutToShow();
        for (QMenu* menu : {m()->P1, m()->P2, m()->Window1, m()->P3, m()->P4, m()->P5}) {
            for (QAction* a : menu->actions()) {
                const QString cls = TMain::windowOfEntry(a->objectName());
                // Entries that map to no window class, and separators, are skipped; only entries
                // tied to a window are checked.
                if (a->isSeparator() || cls.isEmpty())
                    continue;
                // Every entry can be chosen; one whose window is missing says so.
                QVERIFY(a->isEnabled());
                QVERIFY(a->isVisible());
                const bool present = Windows::byName(cls) != nullptr;
                // The Arabic "not available" tooltip is set exactly on entries whose window is not
                // registered. A registered window's entry must not have it.
                QCOMPARE(a->toolTip() == QStringLiteral("هذه النافذة غير متاحة بعد في هذا الاصدار"), !present);
            }
        }
        // The window-opening call itself opens nothing and says nothing.
        QVERIFY(!m()->openWindow(QStringLiteral("TNoSuchWindow"), true));
        QVERIFY(env->messages.entries.isEmpty());
    }

    // Choosing an entry or a report button whose window is not part of this
    // version says so, in the current language.
    void missingWindowsSaySo_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("said");
        QTest::newRow("ar") << true << "هذه النافذة غير متاحة بعد في هذا الاصدار";
        QTest::newRow("en") << false << "This window is not available yet in this version";
    }
    void missingWindowsSaySo()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, said);
        Language::setArabic(arabic);
        showMain();
        // refreshEntries is called first, so the entries' state matches the registry before any
        // entry is triggered.
        m()->refreshEntries();
        int missing = 0;
        for (QMenu* menu : {m()->P1, m()->P2, m()->Window1, m()->P3, m()->P4, m()->P5}) {
            for (QAction* a : menu->actions()) {
                const QString cls = TMain::windowOfEntry(a->objectName());
                if (a->isSeparator() || cls.isEmpty() || Windows::byName(cls))
                    continue;
                ++missing;
                env->messages.clear();
                a->trigger();
                // Each missing window yields exactly one message, in the current language.
                QCOMPARE(env->messages.texts(), QStringList{said});
            }
        }
        const QList<QPair<QToolButton*, QString>> buttons = {
            {m()->btn6, "TDetailed"}, {m()->btn7, "TDaily"},          {m()->sbtbtn2, "TMonthly"},
            {m()->sBitBtn1, "TSellarys"}, {m()->btn9, "TDelayCheckout"}, {m()->btn8, "TAbsence"},
            {m()->btn10, "TNotComplite"}};
        // Each report button is paired with the class it opens. A registered class ends up
        // embedded as the current report; an unregistered one produces the message instead.
        for (const auto& [b, cls] : buttons) {
            env->messages.clear();
            QVERIFY(b->isEnabled());
            b->click();
            if (Windows::byName(cls)) {
                QCOMPARE(m()->currentReport(), Windows::byName(cls));
            } else {
                ++missing;
                QCOMPARE(env->messages.texts(), QStringList{said});
            }
        }
        // When every window exists, no message path was exercised, so the test is reported as
        // skipped rather than passed.
        if (missing == 0)
            QSKIP("every entry's window exists");
    }

    void entriesOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("cls");
        QTest::addColumn<bool>("modal");
        QTest::newRow("company data, not modal") << "N24" << "TFrmCompany" << false;
        QTest::newRow("settings, modal") << "N30" << "TSetting" << true;
        QTest::newRow("about, not modal") << "N35" << "TAbout" << false;
    }
    void entriesOpenTheirWindows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, cls);
        QFETCH(bool, modal);
        showMain();
        // The out-parameter is preset to the opposite of the expected value, so the comparison
        // proves that windowOfEntry actually wrote the modality.
        bool tableModal = !modal;
        QCOMPARE(TMain::windowOfEntry(entry, &tableModal), cls);
        QCOMPARE(tableModal, modal);
        m()->refreshEntries();
        m()->action(entry)->trigger();
        QWidget* w = Windows::byName(cls);
        QVERIFY(w && w->isVisible());
        // The entry's table gives the modality. Settings must open application-modal; company data
        // and About must open non-modal.
        QCOMPARE(w->windowModality(), modal ? Qt::ApplicationModal : Qt::NonModal);
        settle();
    }

    void logoutKeepsSessionAndClock()
    {
        showMain();
        m()->setOKGetTime();
        m()->setStatusText(1, QStringLiteral("12:00:00"));
        fake->replies[QStringLiteral("Logout.php")] = "ok";
        // Logging out hides the main window and shows the login window. UsToken keeps its value.
        m()->action(QStringLiteral("N37"))->trigger();
        QVERIFY(!m()->isVisible());
        QVERIFY(Windows::loginUS()->isVisible());
        QCOMPARE(db()->UsToken, QStringLiteral("tok"));
        // The service is told to end the token.
        settle();
        const HttpRequest* out = fake->last(QStringLiteral("Logout.php"));
        QVERIFY(out);
        QCOMPARE(out->method, QByteArray("GET"));
        // The logout call is a GET. Its query carries the session token that stays in UsToken.
        QVERIFY2(out->target.contains("db=demo&user=1&papi=tok&dev=comp"), out->target.constData());
        // Logout leaves OKGetTime set, so the clock keeps counting: 12:00:00 becomes 12:00:01 on
        // the next tick.
        QVERIFY(m()->OKGetTime);
        m()->tmr1Timer();
        QCOMPARE(m()->statusText(1), QStringLiteral("12:00:01"));
    }

    void exitBoxTitleAndEscape_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("escape");
        QTest::newRow("arabic") << true << "اغلاق البرنامج بالكامل" << "لا";
        QTest::newRow("english") << false << "Completely shut down the program" << "No";
    }
    void exitBoxTitleAndEscape()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, title);
        QFETCH(QString, escape);
        Language::setArabic(arabic);
        showMain();
        // The production box, shown without blocking.
        MessageSink* recorder = Messages::setSink(nullptr);
        m()->P1N2Click();
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        // The recorder is restored before any QVERIFY, because a failing check returns at once and
        // would otherwise leave the sink detached for later tests.
        Messages::setSink(recorder);
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), title);
        QVERIFY(box->escapeButton());
        QCOMPARE(box->escapeButton()->text(), escape);
        box->escapeButton()->click();
        QVERIFY(m()->isVisible());
    }

    // In both languages No is the default of the exit question: Enter and
    // Escape keep the program running.
    void exitBoxKeysKeepTheProgram_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("no");
        for (bool ar : {true, false}) {
            const QString no = ar ? QStringLiteral("لا") : QStringLiteral("No");
            const char* lang = ar ? "arabic" : "english";
            QTest::addRow("%s return", lang) << ar << int(Qt::Key_Return) << no;
            QTest::addRow("%s enter", lang) << ar << int(Qt::Key_Enter) << no;
            QTest::addRow("%s escape", lang) << ar << int(Qt::Key_Escape) << no;
        }
    }
    void exitBoxKeysKeepTheProgram()
    {
        QFETCH(bool, arabic);
        QFETCH(int, key);
        QFETCH(QString, no);
        Language::setArabic(arabic);
        showMain();
        MessageSink* recorder = Messages::setSink(nullptr);
        m()->P1N2Click();
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        Messages::setSink(recorder);
        QVERIFY(box);
        QVERIFY(box->defaultButton());
        QCOMPARE(box->defaultButton()->text(), no);
        // Return, Enter and Escape all close the box through the No button, so the main window
        // stays visible.
        QTest::keyClick(box, Qt::Key(key));
        QTRY_VERIFY(!box->isVisible());
        QVERIFY(m()->isVisible());
        // The question can be asked again, and Yes still leaves.
        env->messages.answers = {arabic ? 1 : 0};
        m()->P1N2Click();
        QVERIFY(!m()->isVisible());
    }

    void minimisingMinimisesTheApplication()
    {
        showMain();
        TAbout* about = Windows::get<TAbout>();
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        // The platform may restore the state at once; what counts is that it was asked.
        struct Watch : QObject {
            bool minimised = false;
            // The filter only observes the event. Returning false lets the event carry on to the
            // About window unchanged.
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() == QEvent::WindowStateChange && static_cast<QWidget*>(o)->isMinimized())
                    minimised = true;
                return false;
            }
        } watch;
        about->installEventFilter(&watch);
        m()->setWindowState(m()->windowState() | Qt::WindowMinimized);
        QVERIFY(watch.minimised);
        // Minimising the main window must not bring up the login window.
        QVERIFY(!Windows::loginUS()->isVisible());
    }

    void exitConfirmation_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("captions");
        // The captions come in different orders: Arabic lists No first, English lists Yes first.
        // So answer 0 means No in Arabic but Yes in English.
        const QStringList ar{QStringLiteral("لا"), QStringLiteral("نعم")};
        const QStringList en{QStringLiteral("Yes"), QStringLiteral("No")};
        QTest::newRow("arabic no stays") << true << 0 << false << ar;
        QTest::newRow("arabic yes closes") << true << 1 << true << ar;
        QTest::newRow("english yes closes") << false << 0 << true << en;
        QTest::newRow("english no stays") << false << 1 << false << en;
    }
    void exitConfirmation()
    {
        QFETCH(bool, arabic);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(QStringList, captions);
        Language::setArabic(arabic);
        showMain();
        // The domain window is shown first, so its visibility afterwards shows whether closing the
        // main window closed it too.
        db()->show();
        env->messages.answers = {answer};
        m()->action(QStringLiteral("P1N2"))->trigger();
        QCOMPARE(env->messages.entries.size(), 1);
        const MessageRecorder::Entry& asked = env->messages.entries.first();
        QCOMPARE(asked.kind, MessageSink::Kind::Confirmation);
        QCOMPARE(asked.captions, captions);
        // keep is the index of the button that keeps the program running. It must be No in both
        // languages, even though the caption order differs.
        QCOMPARE(asked.captions.at(asked.keep), arabic ? QStringLiteral("لا") : QStringLiteral("No"));
        QCOMPARE(asked.text, arabic ? QStringLiteral("هل انت متأكد من انك ترغب في الخروج ؟")
                                    : QStringLiteral("Are you sure you want to exit?"));
        QCOMPARE(m()->isVisible(), !closes);
        // Closing the main window closes the domain window (and so ends the run).
        QCOMPARE(db()->isVisible(), !closes);
    }
};

QTEST_MAIN(TstMain)
#include "tst_main.moc"
