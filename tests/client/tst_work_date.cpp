// The schedule dialog: which fields store into the shown day, copy and
// paste, the day-off box and the working time recomputed when a day is shown.
#include "client/app/Language.h"
#include "client/schedules/TWorkDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace {

// A week whose every day has the same first period and a working time that
// disagrees with it.
QStringList week(const QString& start, const QString& end, const QString& work)
{
    // Each day holds 18 values: four per period for four periods (start, end, allowed delay, early
    // exit), then the day-off flag and the working time. A week is therefore 7 × 18 = 126 values.
    QStringList v;
    for (int d = 0; d < 7; ++d) {
        // Only the first period is filled, with a 00:15 delay and a 00:10 early exit.
        v << start << end << "00:15:00" << "00:10:00";
        for (int i = 0; i < 12; ++i)
            v << "00:00:00";
        v << "0" << work;
    }
    return v;
}

struct Owner : ScheduleOwner {
    int saves = 0;
    // Counts saves, so a test can tell whether the dialog went through its owner.
    void saveSchedule() override { ++saves; }
};

} // namespace

class TestWorkDate : public QObject
{
    Q_OBJECT

    std::unique_ptr<TWorkDate> dlg;

private slots:
    // Runs before every test. It sets Arabic, builds a fresh dialog and loads a week of 08:00 to
    // 16:00 whose working time of 08:00 agrees with those times.
    void init()
    {
        Language::setArabic(true);
        dlg = std::make_unique<TWorkDate>();
        dlg->setWeek(week("08:00:00", "16:00:00", "08:00:00"));
    }
    void cleanup() { dlg.reset(); }

    void visibleFieldsStoreIntoTheShownDay_data()
    {
        // Only periods 1 and 2 are shown. Editing a hidden field must leave the stored value as it
        // was.
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("stored");
        QTest::newRow("period 1 start") << 1 << 1 << true;
        QTest::newRow("period 1 early exit") << 1 << 4 << true;
        QTest::newRow("period 2 end") << 2 << 2 << true;
        QTest::newRow("period 3 start (hidden)") << 3 << 1 << false;
        QTest::newRow("period 4 delay (hidden)") << 4 << 3 << false;
    }
    void visibleFieldsStoreIntoTheShownDay()
    {
        QFETCH(int, period);
        QFETCH(int, item);
        QFETCH(bool, stored);
        dlg->selectDay(3);
        const QStringList before = dlg->week();
        dlg->timeField(period, item)->setTime(QTime(9, 30, 15));
        // Positions run from 1 to 16. For example, period 3 item 1 is (3 - 1) × 4 + 1 = 9.
        const int position = (period - 1) * 4 + item;
        // Day 3 starts at index 2 × 18 of the flat week, so position 9 is before[36 + 8].
        QCOMPARE(dlg->value(3, position), stored ? QString("09:30:15") : before[2 * 18 + position - 1]);
        // No other day changes.
        const QStringList after = dlg->week();
        for (int n = 0; n < 126; ++n)
            if (n / 18 != 2)
                QCOMPARE(after[n], before[n]);
    }

    void changingTheEndRecomputesTheWorkingTime()
    {
        dlg->selectDay(2);
        dlg->timeField(1, 2)->setTime(QTime(17, 30, 0));
        // 17:30 minus the start, 08:00, gives 09:30, which is shown and also stored at position
        // 18. The delay and early exit are not subtracted.
        QCOMPARE(dlg->edt17->text(), QString("09:30:00"));
        QCOMPARE(dlg->value(2, 18), QString("09:30:00"));
        QCOMPARE(dlg->value(2, 2), QString("17:30:00"));
    }

    // Paste writes all sixteen fields; only the eight visible ones are stored.
    void pasteWritesAllSixteen()
    {
        const QStringList buffer{"07:00:00", "11:00:00", "00:05:00", "00:06:00", "12:00:00", "15:00:00",
                                 "00:07:00", "00:08:00", "16:00:00", "17:00:00", "00:09:00", "00:10:00",
                                 "18:00:00", "19:00:00", "00:11:00", "00:12:00"};
        for (int i = 0; i < 16; ++i)
            dlg->setValue(TWorkDate::kCopyRecord, i + 1, buffer[i]);
        dlg->selectDay(5);
        dlg->pasteTimes();
        // All sixteen fields show the buffer, hidden ones included.
        QCOMPARE(dlg->fieldTexts(), buffer);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(dlg->value(5, i + 1), buffer[i]);
        for (int i = 8; i < 16; ++i)
            QCOMPARE(dlg->value(5, i + 1), QString("00:00:00"));
    }

    // Copy on one day and paste on another, through the buttons; the buffer
    // outlives another week being loaded.
    void copyThenPasteOnAnotherDay()
    {
        dlg->selectDay(1);
        dlg->timeField(2, 1)->setTime(QTime(13, 0, 0));
        dlg->timeField(2, 2)->setTime(QTime(17, 0, 0));
        // Copy takes day 1 with period 2 set to 13:00 to 17:00. Neither ClearWork nor loading an
        // empty week may clear that buffer.
        dlg->btnCopy->click();
        dlg->ClearWork();
        dlg->setWeek(week("", "", ""));
        dlg->selectDay(6);
        dlg->btnPaste->click();
        QCOMPARE(dlg->value(6, 1), QString("08:00:00"));
        QCOMPARE(dlg->value(6, 5), QString("13:00:00"));
        QCOMPARE(dlg->value(6, 6), QString("17:00:00"));
        // The working time is period 1's 8 hours plus period 2's 4 hours: 12:00.
        QCOMPARE(dlg->value(6, 18), QString("12:00:00"));
        QCOMPARE(dlg->value(1, 1), QString());   // Saturday of the new week untouched
    }

    void dayOffKeepsTheWorkingTime()
    {
        dlg->selectDay(4);
        const QString work = dlg->edt17->text();
        // Marking the day off sets position 17 to 1 and keeps the working time, both shown and
        // stored. A second click sets the flag back to 0.
        dlg->chk1->click();
        QCOMPARE(dlg->value(4, 17), QString("1"));
        QCOMPARE(dlg->edt17->text(), work);
        QCOMPARE(dlg->value(4, 18), work);
        dlg->chk1->click();
        QCOMPARE(dlg->value(4, 17), QString("0"));
    }

    // A day whose stored working time disagrees with its times is recomputed
    // when shown, also when no time field changes on the way.
    void showingADayRecomputesADisagreeingTime()
    {
        // Every day stores 11:11:11, although its times give 8 hours.
        dlg->setWeek(week("08:00:00", "16:00:00", "11:11:11"));
        dlg->selectDay(1);
        QCOMPARE(dlg->edt17->text(), QString("08:00:00"));
        QCOMPARE(dlg->value(1, 18), QString("08:00:00"));
        dlg->selectDay(2);   // same times as Saturday: only the working time field changes
        // Day 2 is recomputed even though no time field emits a change on the way to it.
        QCOMPARE(dlg->value(2, 18), QString("08:00:00"));
        QCOMPARE(dlg->value(3, 18), QString("11:11:11"));   // not shown yet
    }

    void emptyAndBadValuesShowAsMidnight()
    {
        QStringList v = week("08:00:00", "16:00:00", "08:00:00");
        // An empty start and an impossible 25:00:00 end.
        v[0] = "";
        v[1] = "25:00:00";
        dlg->setWeek(v);
        // Showing another day first makes day 1 load afresh from the new week.
        dlg->selectDay(2);
        dlg->selectDay(1);
        QCOMPARE(dlg->timeField(1, 1)->time(), QTime(0, 0, 0));
        QCOMPARE(dlg->timeField(1, 2)->time(), QTime(0, 0, 0));
        // The midnight that is shown is written back as 00:00:00.
        QCOMPARE(dlg->value(1, 1), QString("00:00:00"));
    }

    void daysAreOneRadioGroup()
    {
        // Buttons are indexed from 0 and days from 1, so button 3 is day 4.
        dlg->dayButtons[3]->click();
        QCOMPARE(dlg->shownDay(), 4);
        int down = 0;
        for (QPushButton* b : dlg->dayButtons)
            down += b->isChecked();
        QCOMPARE(down, 1);
        QVERIFY(dlg->dayButtons[3]->isChecked());
    }

    void showingStartsOnSaturday()
    {
        // Showing the dialog returns to day 1 whatever day was selected before.
        dlg->selectDay(5);
        dlg->show();
        QCOMPARE(dlg->shownDay(), 1);
        QVERIFY(dlg->dayButtons[0]->isChecked());
        dlg->hide();
    }

    // A whole time typed into a field, digits only or with its colons, in either language,
    // after the field was reached by Tab or by a click on its hours.
    void typingAWholeTime_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("item");
        QTest::addColumn<QTime>("typed");
        QTest::newRow("digits, start") << "093015" << true << 1 << 1 << QTime(9, 30, 15);
        QTest::newRow("with colons, start") << "09:30:15" << true << 1 << 1 << QTime(9, 30, 15);
        QTest::newRow("with colons, English") << "09:30:15" << false << 1 << 1 << QTime(9, 30, 15);
        QTest::newRow("digits, second period's end") << "173005" << true << 2 << 2 << QTime(17, 30, 5);
        QTest::newRow("with colons, allowed delay") << "00:20:00" << true << 1 << 3 << QTime(0, 20, 0);
        QTest::newRow("Arabic-Indic digits") << QStringLiteral("٠٩:٣٠:١٥") << true << 1 << 1 << QTime(9, 30, 15);
    }
    void typingAWholeTime()
    {
        QFETCH(QString, keys);
        QFETCH(bool, arabic);
        QFETCH(int, period);
        QFETCH(int, item);
        QFETCH(QTime, typed);
        Language::setArabic(arabic);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        QTimeEdit* e = dlg->timeField(period, item);
        e->setFocus(Qt::TabFocusReason);
        e->setSelectedSection(QDateTimeEdit::HourSection);
        for (const QChar c : keys) {
            // ASCII keys go through keyClick. Other characters, such as Arabic-Indic digits, are
            // sent as key events whose key code is 0 and whose text is the character.
            if (c.unicode() < 128) {
                QTest::keyClick(e, c.toLatin1());
                continue;
            }
            // A key of an Arabic keyboard: only its text says what it is.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
            QApplication::sendEvent(e, &release);
        }
        // Arabic-Indic digits are read as the same time as ASCII ones.
        QCOMPARE(e->time(), typed);
        // The value is stored under day 1, because showing the dialog selects day 1.
        QCOMPARE(dlg->value(1, (period - 1) * 4 + item), typed.toString("HH:mm:ss"));
        dlg->hide();
    }

    // Enter moves through the shown time fields and saves in the last one.
    void enterMovesThroughTheFields()
    {
        Owner owner;
        dlg->setOwner(&owner);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg.get()));
        dlg->timeField(1, 1)->setFocus();
        // Enter walks through period 1's items, then period 2's.
        const QList<QPair<int, int>> order{{1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2}, {2, 3}, {2, 4}};
        for (const auto& [p, i] : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), dlg->timeField(p, i));
        }
        // Shift+Enter goes back one field, from (2, 4) to (2, 3).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), dlg->timeField(2, 3));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Enter from (2, 3) only moves to (2, 4). The next Enter, in that last field, saves once
        // and leaves the dialog open.
        QCOMPARE(owner.saves, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(owner.saves, 1);
        QVERIFY(dlg->isVisible());
        // owner lives on this test's stack while dlg lives until cleanup, so the pointer is
        // cleared before owner goes away.
        dlg->setOwner(nullptr);
        dlg->hide();
    }

    void captionsFollowTheLanguage()
    {
        Language::setArabic(false);
        dlg->show();
        QCOMPARE(dlg->dayButtons[0]->text(), QStringLiteral("Saturday"));
        QCOMPARE(dlg->btnPaste->text(), QStringLiteral("Paste"));
        QCOMPARE(dlg->layoutDirection(), Qt::LeftToRight);
        // The accessible name joins the period's caption and the item's caption.
        QCOMPARE(dlg->timeField(1, 2)->accessibleName(), QStringLiteral("First period, Ends at"));
        dlg->hide();
        Language::setArabic(true);
        dlg->show();
        QCOMPARE(dlg->dayButtons[0]->text(), QStringLiteral("السبت"));
        QCOMPARE(dlg->layoutDirection(), Qt::RightToLeft);
        // Times read left to right in both languages.
        QCOMPARE(dlg->timeField(1, 2)->layoutDirection(), Qt::LeftToRight);
        dlg->hide();
    }

    void saveGoesThroughTheOwner()
    {
        Owner owner;
        dlg->setOwner(&owner);
        dlg->btnSave->click();
        QCOMPARE(owner.saves, 1);
        dlg->setOwner(nullptr);
        // With no owner, the save button does nothing.
        dlg->btnSave->click();
        QCOMPARE(owner.saves, 1);
    }

    void everyControlIsNamed()
    {
        // Only direct children are checked. Each time box, button, check box and line edit must
        // carry both an object name and an accessible name, and a failure reports the class or the
        // object.
        for (QWidget* w : dlg->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!(qobject_cast<QTimeEdit*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) ||
                  qobject_cast<QLineEdit*>(w)))
                continue;
            QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
    }
};

QTEST_MAIN(TestWorkDate)
#include "tst_work_date.moc"
