// The date box: a whole date typed or pasted in one go, the value kept when
// the text is not a date, Latin digits whatever the locale, and the calendar
// in the box's language and direction, starting on Saturday with Friday and
// Saturday as the weekend.
#include "client/widgets/TDateBox.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TstDateBox : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    TDateBox* box = nullptr;
    TDateBox* other = nullptr;

private slots:
    void init()
    {
        // A fresh window per test means every slot starts with both boxes at 03/03/2026 and
        // nothing typed, selected or opened carries over from an earlier slot.
        window = std::make_unique<QWidget>();
        auto* v = new QVBoxLayout(window.get());
        // 3 March 2026 is the value that every "keeps the value" row and every rejected-input
        // check expects to find unchanged.
        box = new TDateBox(QDate(2026, 3, 3), window.get());
        // The second box is a place to hold focus, so that Tab can then carry focus into the box
        // under test.
        other = new TDateBox(QDate(2026, 3, 3), window.get());
        v->addWidget(box);
        v->addWidget(other);
        window->show();
        // Focus changes and key clicks only reach widgets once the window is really shown, so the
        // tests wait for that first.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        box->setFocus();
    }
    // Deleting the window also deletes both boxes, since Qt parents own their children; the raw
    // pointers are reset by the next init.
    void cleanup() { window.reset(); }

    void typedWholeDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        // The shown text is always rebuilt as dd/MM/yyyy, so "1/11/2026" becomes "01/11/2026" and
        // "5.6.2027" becomes "05/06/2027".
        QTest::addColumn<QString>("shown");
        QTest::newRow("two digits each") << "01/11/2026" << QDate(2026, 11, 1) << "01/11/2026";
        QTest::newRow("one-digit day") << "1/11/2026" << QDate(2026, 11, 1) << "01/11/2026";
        QTest::newRow("dots") << "5.6.2027" << QDate(2027, 6, 5) << "05/06/2027";
        QTest::newRow("dashes") << "29-2-2028" << QDate(2028, 2, 29) << "29/02/2028";
        QTest::newRow("digits only") << "01112026" << QDate(2026, 11, 1) << "01/11/2026";
        // A two-digit year is read as 20yy, so "7/1/27" gives 7 January 2027.
        QTest::newRow("two-digit year") << "7/1/27" << QDate(2027, 1, 7) << "07/01/2027";
        // February 2026 has 28 days, so 31/02 is no date and the box stays at 03/03/2026 with its
        // old text.
        QTest::newRow("no such day keeps the value") << "31/02/2026" << QDate(2026, 3, 3) << "03/03/2026";
        QTest::newRow("half a date keeps the value") << "01/11" << QDate(2026, 3, 3) << "03/03/2026";
        QTest::newRow("letters are not taken") << "ab" << QDate(2026, 3, 3) << "03/03/2026";
    }
    void typedWholeDate()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        // Tab into the box selects the whole date: typing replaces it.
        other->setFocus();
        // Entering the box by Tab, rather than setFocus, goes through the focus-in path that
        // selects the whole date.
        QTest::keyClick(other, Qt::Key_Tab);
        QTRY_VERIFY(box->hasFocus());
        // The QTRY forms retry while events are processed, because focus and selection can settle
        // after the key click returns.
        QTRY_COMPARE(box->selectedText(), QStringLiteral("03/03/2026"));
        QTest::keyClicks(box, typed);
        // Leaving the box with Tab is what commits the typed text, or puts back the old text when
        // it is not a date.
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->date(), date);
        QCOMPARE(box->text(), shown);
    }

    void typedDateIsTheValueAtOnce()
    {
        QSignalSpy changed(box, &TDateBox::dateChanged);
        box->selectAll();
        QTest::keyClicks(box, "01/11/2026");
        // Taken while still typing: a click on a button right now reads it.
        QCOMPARE(box->date(), QDate(2026, 11, 1));
        // Exactly one signal: the partial texts on the way to "01/11/2026" do not change the
        // value, and only the finished date emits.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toDate(), QDate(2026, 11, 1));
    }

    void pasted()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("07/08/2025"));
        box->selectAll();
        // Ctrl+V replaces the selected text with the clipboard contents, so the whole pasted date
        // is taken in one step.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box->date(), QDate(2025, 8, 7));
    }

    void arrowsStepByDayAndMonth()
    {
        // Up and Down step one day and PageUp steps one month: 3 March goes to 4 March, then back
        // twice to 2 March, then to 2 April.
        QTest::keyClick(box, Qt::Key_Up);
        QCOMPARE(box->date(), QDate(2026, 3, 4));
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->date(), QDate(2026, 3, 2));
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(box->date(), QDate(2026, 4, 2));
        QCOMPARE(box->text(), QStringLiteral("02/04/2026"));
    }

    void latinDigitsWhateverTheLocale()
    {
        // The Arabic default is set before construction and restored straight after, so both the
        // constructor and setLocale meet an Arabic locale and later tests keep the system locale.
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
        TDateBox b(QDate(2026, 11, 1));
        b.setLocale(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
        QLocale::setDefault(QLocale::system());
        QCOMPARE(b.text(), QStringLiteral("01/11/2026"));
        b.setDate(QDate(2027, 12, 25));
        QCOMPARE(b.text(), QStringLiteral("25/12/2027"));
    }

    void range()
    {
        box->setDateRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
        // A date outside the range is ignored: 2027-01-01 is after 2026-12-31, so the value stays
        // 3 March 2026.
        box->setDate(QDate(2027, 1, 1));
        QCOMPARE(box->date(), QDate(2026, 3, 3));
        box->selectAll();
        QTest::keyClicks(box, "01/01/2025");
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->date(), QDate(2026, 3, 3));
    }

    void calendar_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("march");
        QTest::newRow("Arabic") << true << QStringLiteral("مارس");
        QTest::newRow("English") << false << QStringLiteral("March");
    }
    void calendar()
    {
        QFETCH(bool, arabic);
        QFETCH(QString, march);
        // The window's direction gives the box its language.
        window->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(box->isArabic(), arabic);
        // Alt+Down opens the calendar popup.
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(box->isCalendarVisible());
        QCalendarWidget* c = box->calendarWidget();
        QCOMPARE(c->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(c->locale().language(), arabic ? QLocale::Arabic : QLocale::English);
        QCOMPARE(c->locale().monthName(3), march);
        // A zero digit of "0" means the calendar writes its numbers in Latin digits even when its
        // language is Arabic.
        QCOMPARE(c->locale().zeroDigit(), QStringLiteral("0"));
        QCOMPARE(c->firstDayOfWeek(), Qt::Saturday);
        QCOMPARE(c->selectedDate(), QDate(2026, 3, 3));
        // The loop runs Monday (1) to Sunday (7); only Friday and Saturday must have red text, and
        // the other five must not.
        for (int d = Qt::Monday; d <= Qt::Sunday; ++d) {
            const bool weekend = d == Qt::Friday || d == Qt::Saturday;
            QCOMPARE(c->weekdayTextFormat(Qt::DayOfWeek(d)).foreground().color() == QColor(Qt::red), weekend);
        }
        // The language follows a later switch too.
        window->setLayoutDirection(arabic ? Qt::LeftToRight : Qt::RightToLeft);
        QCOMPARE(c->locale().language(), arabic ? QLocale::English : QLocale::Arabic);
        QCOMPARE(c->firstDayOfWeek(), Qt::Saturday);
        // A day picked in the calendar becomes the value.
        emit c->clicked(QDate(2026, 3, 20));
        QVERIFY(!box->isCalendarVisible());
        QCOMPARE(box->date(), QDate(2026, 3, 20));
        QCOMPARE(box->text(), QStringLiteral("20/03/2026"));
    }

    void fixedLanguage()
    {
        // Once the language is set outright, a later change of direction no longer switches it.
        box->setArabic(true);
        window->setLayoutDirection(Qt::LeftToRight);
        QVERIFY(box->isArabic());
        QCOMPARE(box->calendarWidget()->locale().language(), QLocale::Arabic);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("plain") << "01/11/2026" << QDate(2026, 11, 1);
        // Spaces around the date are ignored.
        QTest::newRow("spaces") << " 1/1/2026 " << QDate(2026, 1, 1);
        // Both separators must be the same character, so mixing "/" and "-" gives an invalid date.
        QTest::newRow("mixed separators") << "01/11-2026" << QDate();
        QTest::newRow("month 13") << "01/13/2026" << QDate();
        // Only Latin digits are accepted, so Arabic-Indic digits give an invalid date.
        QTest::newRow("Arabic-Indic digits") << "٠١/١١/٢٠٢٦" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(TDateBox::parse(text), date);
    }

    // Pictures of the open calendar for a visual check, made only when
    // ATT_SCREENS names a folder.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ATT_SCREENS");
        if (folder.isEmpty())
            QSKIP("set ATT_SCREENS to a folder to write the pictures");
        for (bool arabic : {true, false}) {
            window->setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
            box->showCalendar();
            // The calendar's top-level window is grabbed, so the picture shows the whole popup and
            // not only the calendar widget.
            QVERIFY(box->calendarWidget()->window()->grab().save(
                folder + (arabic ? QStringLiteral("/datebox_ar.png") : QStringLiteral("/datebox_en.png"))));
            // The calendar is closed before the next language, so each picture shows a freshly
            // opened popup.
            box->hideCalendar();
        }
    }
};

QTEST_MAIN(TstDateBox)
#include "tst_date_box.moc"
