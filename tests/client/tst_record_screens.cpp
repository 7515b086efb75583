// Renders every record-list window with a few rows, in Arabic and in English, and checks that
// every shown label and button has room for its text.  With ATT_SCREENS_DIR set, the pictures
// are written there as PNG files for a person to look at.
#include "support/FakeService.h"

#include "client/records/RecordListWindow.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

namespace {
// Two rows shared by the lookup list endpoints, with P03 to P05 empty.
const char* const kLookupRows =
    R"([{"P00":"1","P01":"الرياض","P02":"Riyadh","P03":"","P04":"","P05":""},)"
    R"({"P00":"2","P01":"جدة","P02":"Jeddah","P03":"","P04":"","P05":""}])";
} // namespace

// Shows each record-list window with sample replies and measures its shown labels and buttons
// against their size hints.
class TstRecordScreens : public FakeServiceTest {
    Q_OBJECT

    void serveSamples()
    {
        // The four lookup windows are served the same two rows.
        for (const char* ep : {"getBranch.php", "getJobs.php", "getSection.php", "getVacation.php"})
            fake->replies.insert(QLatin1String(ep), kLookupRows);
        fake->replies.insert("getAllData.php",
                             R"([{"P00":"1","P01":"الرياض","P02":"Riyadh","P03":"2"},)"
                             R"({"P00":"1","P01":"محاسب","P02":"Accountant","P03":"1"},)"
                             R"({"P00":"1","P01":"المالية","P02":"Finance","P03":"3"},)"
                             R"({"P00":"1","P01":"الصباحية","P02":"Morning","P03":"4"}])");
        // A single employee with fields P00 to P23 filled in; only P23 is empty.
        fake->replies.insert("getEmps.php",
                             R"([{"P00":"1","P01":"1001","P02":"501","P03":"محمد علي","P04":"Mohammed Ali",)"
                             R"("P05":"1","P06":"1","P07":"1","P08":"true","P09":"false","P10":"false","P11":"0",)"
                             R"("P12":"true","P13":"true","P14":"false","P15":"false","P16":"true","P17":"0",)"
                             R"("P18":"1","P19":"false","P20":"5000","P21":"750.5","P22":"5750.5","P23":""}])");
        fake->replies.insert("getFEmps.php",
                             R"([{"P00":"1","P01":"1001","P02":"محمد علي","P03":"Mohammed Ali"}])");
        fake->replies.insert("getAdmins.php",
                             R"([{"P00":"1","P01":"admin","P02":"","P03":"0","P04":"","P05":"مدير النظام",)"
                             R"("P06":"","P07":"admin@demo.example","P08":"0500000000","P09":"0","P10":"0"},)"
                             R"({"P00":"2","P01":"clerk1","P02":"","P03":"2","P04":"","P05":"محمد علي",)"
                             R"("P06":"","P07":"m@demo.example","P08":"0500000001","P09":"1","P10":"1"}])");
        // These four endpoints are served one row of the same shape.
        for (const char* ep : {"getApoEmps.php", "getLoan.php", "getDiscount.php", "getRewards.php"})
            fake->replies.insert(QLatin1String(ep),
                                 R"([{"P00":"1","P01":"01/03/2026","P02":"1001","P03":"محمد علي","P04":"150.5"}])");
        fake->replies.insert("getVacEmps.php", R"([{"P00":"1","P01":"محمد علي","P02":"1","P03":"05/03/2026",)"
                                               R"("P04":"2","P05":"الرياض","P06":"","P07":"1"}])");
        fake->replies.insert("getHolidays.php",
                             R"([{"P00":"1","P01":"اليوم الوطني","P02":"National day","P03":"23/09/2026","P04":"23/09/2026"}])");
    }

private slots:
    void render_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("arabic");
        // Rows are made only for windows listed in Windows::order(), one in Arabic and one in
        // English for each.
        for (const char* w : {"TBranch", "TJobs", "TSections", "TNamesVacation", "TEmps", "TAdmins", "THolidays",
                              "TApoEmps", "TLoan", "TDiscount", "TRewards", "TVacations"}) {
            if (!Windows::order().contains(QLatin1String(w)))
                continue;
            QTest::newRow(QByteArray(w) + " ar") << QString::fromLatin1(w) << true;
            QTest::newRow(QByteArray(w) + " en") << QString::fromLatin1(w) << false;
        }
    }
    void render()
    {
        QFETCH(QString, window);
        QFETCH(bool, arabic);
        auto* w = qobject_cast<RecordListWindow*>(Windows::byName(window));
        // A listed name that does not give a RecordListWindow skips the row instead of failing it.
        if (!w)
            QSKIP("the window is not built yet");
        // The replies are set before show(), because showing the window reads its list.
        serveSamples();
        Language::setArabic(arabic);
        w->show();
        settle();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->lv1->topLevelItemCount() > 0);
        // btn7 loads the first row, so the boxes hold text while the sizes are checked.
        w->btn7->click(); // the first row loaded
        // Pending events are processed so the load's changes are in place before measuring.
        QCoreApplication::processEvents();
        for (QLabel* l : w->findChildren<QLabel*>()) {
            // Hidden labels, empty labels and word-wrapping labels are skipped; a wrapping label
            // may be narrower than its one-line size hint.
            if (!l->isVisibleTo(w) || l->text().isEmpty() || l->wordWrap())
                continue;
            // Each label may be at most 2 pixels narrower than its size hint; a failure names the
            // widget and its text.
            QVERIFY2(l->width() >= l->sizeHint().width() - 2,
                     qPrintable(l->objectName() + ": " + l->text()));
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(w) || b->text().isEmpty())
                continue;
            QVERIFY2(b->width() >= b->sizeHint().width() - 2, qPrintable(b->objectName() + ": " + b->text()));
        }
        // Pictures are written only when ATT_SCREENS_DIR is set, as <dir>/<window>-ar.png or
        // <dir>/<window>-en.png; the folder is created if needed.
        const QString dir = qEnvironmentVariable("ATT_SCREENS_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(w->grab().save(dir + "/" + window + (arabic ? "-ar" : "-en") + ".png"));
        }
        w->close();
    }
};

QTEST_MAIN(TstRecordScreens)
#include "tst_record_screens.moc"
