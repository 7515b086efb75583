// The work groups window: what it adds to the record-list window.  The schedule buffers filled
// from the loaded row and sent in wire order with every write (an insert right after start or
// after a click on no row sends empty values, one after viewing a group carries its week), the
// duplicate-name test on insert only, `btn9` enabled only while a group is loaded and the
// title line it gives the schedule dialog, the dialog's save as the window's update, replies
// acting on what their request carried, and the refusal words of these routes in both
// languages.
#include "support/FakeService.h"

#include "client/records/TWorkGroup.h"
#include "client/schedules/TWorkDate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

namespace {
using Pairs = QList<QPair<QString, QString>>;

QString field(const Pairs& p, const QString& name)
{
    for (const auto& kv : p)
        if (kv.first == name)
            return kv.second;
    return QStringLiteral("<absent>");
}

// A week whose every working day has one period; Friday off.
QStringList week(const QString& start, const QString& end, const QString& work)
{
    QStringList v;
    for (int d = 0; d < 7; ++d) {
        const bool off = d == 6;
        v << (off ? "00:00:00" : start) << (off ? "00:00:00" : end) << "00:15:00" << "00:10:00";
        for (int i = 0; i < 12; ++i)
            v << "00:00:00";
        v << (off ? "1" : "0") << (off ? "00:00:00" : work);
    }
    return v;
}

QJsonObject group(const QString& id, const QString& ar, const QString& en, const QStringList& values,
                  const QString& nextDay)
{
    QJsonObject o{{"P00", id}, {"P01", ar}, {"P02", en}};
    for (int n = 0; n < 126; ++n)
        o.insert(TWorkGroup::scheduleField(n), values.value(n));
    o.insert("Q29", nextDay);
    return o;
}

const QStringList kDay = week("08:00:00", "16:00:00", "08:00:00");
const QStringList kNight = week("22:00:00", "06:00:00", "08:00:00");
const QStringList kEvening = week("14:00:00", "22:00:00", "08:00:00");

QByteArray groups()
{
    QJsonArray a{group("1", QStringLiteral("الدوام الصباحي"), "Day shift", kDay, "0"),
                 group("2", QStringLiteral("الدوام الليلي"), "Night shift", kNight, "1"),
                 group("3", QStringLiteral("المسائي"), "", kEvening, "0")};
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

// The schedule part of a request in wire order.
QStringList scheduleOf(const Pairs& form)
{
    QStringList v;
    for (int n = 0; n < 126; ++n)
        v << field(form, TWorkGroup::scheduleField(n));
    return v;
}
} // namespace

class TstWorkGroup : public FakeServiceTest {
    Q_OBJECT

    TWorkGroup* win() { return Windows::get<TWorkGroup>(); }
    TWorkDate* dlg() { return Windows::get<TWorkDate>(); }
    QLineEdit* box(const char* n) { return win()->line(QLatin1String(n)); }
    Pairs lastForm(const QString& ep)
    {
        const HttpRequest* r = fake->last(ep);
        return r ? LoopbackHttp::decodeForm(r->body) : Pairs();
    }
    void open()
    {
        fake->replies.insert("getWorkGroup.php", groups());
        win()->show();
        settle();
        QCOMPARE(win()->lv1->topLevelItemCount(), 3);
    }
    void loadRow(int row)
    {
        win()->lv1->setCurrentItem(win()->lv1->topLevelItem(row));
        win()->lv1Click();
    }
    // A click on the list where there is no row.
    void clickEmptySpace()
    {
        QWidget* vp = win()->lv1->viewport();
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(vp->width() / 2, vp->height() - 3));
    }

private slots:
    void registeredInTheWindowTable()
    {
        QVERIFY(win());
        QVERIFY(Windows::order().indexOf("TWorkGroup") < Windows::order().indexOf("TWorkDate"));
    }

    void showListsAndLeavesNothingLoaded()
    {
        open();
        QCOMPARE(endpoints(), QStringList{"getWorkGroup.php"});
        QCOMPARE(win()->lv1->topLevelItem(1)->text(1), QStringLiteral("الدوام الليلي"));
        QCOMPARE(win()->lv1->topLevelItem(1)->text(2), QStringLiteral("Night shift"));
        QVERIFY(!win()->btn9->isEnabled());
        QVERIFY(!win()->chk1->isChecked());
        QVERIFY(win()->EL1->text().isEmpty());
    }

    // Loading a row: names, flag, the 126 values into the dialog's buffers, btn9 enabled.
    void rowLoadFillsTheBuffers()
    {
        open();
        loadRow(1);
        QCOMPARE(win()->EL1->text(), QStringLiteral("2"));
        QCOMPARE(box("edt3")->text(), QStringLiteral("Night shift")); // the stored name, not the transliteration
        QVERIFY(win()->chk1->isChecked());
        QVERIFY(win()->btn9->isEnabled());
        QCOMPARE(dlg()->week(), kNight);
        win()->btn1->click(); // New: nothing loaded, the buffers kept
        QVERIFY(!win()->btn9->isEnabled());
        QVERIFY(!win()->chk1->isChecked());
        QCOMPARE(dlg()->week(), kNight);
    }

    // Insert and update carry the whole record in wire order.
    void writesCarryTheWholeRecordInWireOrder()
    {
        open();
        fake->replies.insert("setWorkGroup.php", "ok");
        loadRow(0);
        win()->chk1->setChecked(true);
        win()->btn2->click();
        settle();
        const Pairs form = lastForm("setWorkGroup.php");
        QStringList names;
        for (const auto& kv : form)
            names << kv.first;
        QStringList expected{"action", "P00", "P01", "P02"};
        for (int n = 0; n < 126; ++n)
            expected << TWorkGroup::scheduleField(n);
        expected << "Q29";
        QCOMPARE(names, expected);
        QCOMPARE(field(form, "action"), QStringLiteral("edit"));
        QCOMPARE(field(form, "P00"), QStringLiteral("1"));
        QCOMPARE(scheduleOf(form), kDay);
        QCOMPARE(field(form, "Q29"), QStringLiteral("1"));
        QCOMPARE(env->messages.last(), QStringLiteral("تم تعديل البيانات"));
        // The row now holds what was sent, and the window is back to nothing loaded.
        QCOMPARE(RecordReplies::recordOf(win()->lv1->topLevelItem(0)).value("Q29").toString(), QStringLiteral("1"));
        QVERIFY(!win()->btn9->isEnabled());
    }

    // A new group right after start, or after a click on no row, sends 126 empty values; one
    // saved from New right after viewing another group carries that group's week.
    void newGroupScheduleDependsOnWhatWasLoaded_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("nothing loaded since start") << "start" << QStringList(126, QString());
        QTest::newRow("after viewing the night group") << "view" << kNight;
        QTest::newRow("after a click on no row") << "unload" << QStringList(126, QString());
        QTest::newRow("after moving to the last row") << "last" << kEvening;
    }
    void newGroupScheduleDependsOnWhatWasLoaded()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, sent);
        open();
        if (before == "view") {
            loadRow(1);
        } else if (before == "unload") {
            loadRow(1);
            clickEmptySpace();
            QVERIFY(win()->EL1->text().isEmpty());
        } else if (before == "last") {
            win()->btn6->click();
        }
        fake->replies.insert("addWorkGroup.php", "9");
        win()->btn1->click();
        box("edt2")->setText(QStringLiteral("جديدة"));
        box("edt3")->setText("New one");
        win()->btn2->click();
        settle();
        const Pairs form = lastForm("addWorkGroup.php");
        QCOMPARE(field(form, "action"), QStringLiteral("add"));
        QCOMPARE(field(form, "P00"), QStringLiteral("<absent>"));
        QCOMPARE(scheduleOf(form), sent);
        QCOMPARE(field(form, "Q29"), QStringLiteral("0"));
        QCOMPARE(win()->lv1->topLevelItemCount(), 4);
        QCOMPARE(win()->lv1->topLevelItem(3)->text(0), QStringLiteral("9"));
        const QVariantMap r = RecordReplies::recordOf(win()->lv1->topLevelItem(3));
        QCOMPARE(r.value("P40").toString(), sent[37]);
    }

    // Exact comparison on insert; an empty English name never counts; updates are not tested.
    void duplicateNamesOnInsert_data()
    {
        QTest::addColumn<QString>("ar");
        QTest::addColumn<QString>("en");
        QTest::addColumn<bool>("update");
        QTest::addColumn<bool>("refused");
        QTest::newRow("Arabic name taken") << QStringLiteral("الدوام الليلي") << "Other" << false << true;
        QTest::newRow("English name taken") << QStringLiteral("أخرى") << "Day shift" << false << true;
        QTest::newRow("English differs in case") << QStringLiteral("أخرى") << "day shift" << false << false;
        QTest::newRow("both empty English") << QStringLiteral("أخرى") << "" << false << false;
        QTest::newRow("rename to a taken name") << QStringLiteral("الدوام الليلي") << "Night shift" << true << false;
    }
    void duplicateNamesOnInsert()
    {
        QFETCH(QString, ar);
        QFETCH(QString, en);
        QFETCH(bool, update);
        QFETCH(bool, refused);
        open();
        fake->replies.insert("addWorkGroup.php", "9");
        fake->replies.insert("setWorkGroup.php", "ok");
        if (update)
            loadRow(2);
        box("edt2")->setText(ar);
        box("edt3")->setText(en);
        Language::setArabic(false);
        win()->btn2->click();
        settle();
        const QString ep = update ? "setWorkGroup.php" : "addWorkGroup.php";
        QCOMPARE(endpoints().contains(ep), !refused);
        if (refused)
            QCOMPARE(env->messages.last(), QStringLiteral("Group already exists"));
    }

    void missingArabicNameSendsNothing()
    {
        open();
        box("edt3")->setText("Only English");
        win()->btn2->click();
        settle();
        QCOMPARE(endpoints(), QStringList{"getWorkGroup.php"});
        QCOMPARE(env->messages.last(), QStringLiteral("يرجى اكمال البيانات"));
    }

    // The title line names the group of row idx: its Arabic name in Arabic, its English one
    // in English (the Arabic one when it has none), kept in its own reading order.
    void scheduleButtonTitlesAndOpensTheDialog_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("title");
        const QChar fsi(0x2068), pdi(0x2069);
        QTest::newRow("ar") << 0 << true << QStringLiteral("التعديل على مجموعة ( ") + fsi + QStringLiteral("الدوام الصباحي") + pdi + " )";
        QTest::newRow("en") << 0 << false << QStringLiteral("Amendment to the group ( ") + fsi + "Day shift" + pdi + " )";
        QTest::newRow("en, no English name") << 2 << false
                                             << QStringLiteral("Amendment to the group ( ") + fsi + QStringLiteral("المسائي") + pdi + " )";
    }
    void scheduleButtonTitlesAndOpensTheDialog()
    {
        QFETCH(int, row);
        QFETCH(bool, arabic);
        QFETCH(QString, title);
        Language::setArabic(arabic);
        open();
        loadRow(row);
        win()->btn9->click();
        QVERIFY(dlg()->isVisible());
        QCOMPARE(dlg()->LB1->text(), title);
        QCOMPARE(dlg()->windowModality(), Qt::ApplicationModal);
        QCOMPARE(dlg()->shownDay(), 1);
        dlg()->close();
    }

    // The dialog's save is the window's update with the dialog's week; after the reply has
    // cleared the window, a second save from the still open dialog sends the same group.
    void dialogSaveIsTheWindowsUpdate()
    {
        open();
        fake->replies.insert("setWorkGroup.php", "ok");
        loadRow(1);
        win()->btn9->click();
        dlg()->selectDay(3);
        dlg()->timeField(1, 2)->setTime(QTime(7, 30, 0));
        dlg()->btnSave->click();
        settle();
        Pairs form = lastForm("setWorkGroup.php");
        QCOMPARE(field(form, "P00"), QStringLiteral("2"));
        QCOMPARE(field(form, "P01"), QStringLiteral("الدوام الليلي"));
        QCOMPARE(field(form, "Q29"), QStringLiteral("1"));
        QCOMPARE(field(form, "P40"), QStringLiteral("07:30:00"));
        QCOMPARE(field(form, "P56"), QStringLiteral("09:30:00"));
        QCOMPARE(env->messages.last(), QStringLiteral("تم تعديل البيانات"));
        QVERIFY(win()->EL1->text().isEmpty());
        QVERIFY(dlg()->isVisible());
        // The row keeps what was sent, so loading it again shows the new end.
        QCOMPARE(RecordReplies::recordOf(win()->lv1->topLevelItem(1)).value("P40").toString(),
                 QStringLiteral("07:30:00"));

        dlg()->timeField(1, 1)->setTime(QTime(21, 0, 0));
        dlg()->btnSave->click();
        settle();
        form = lastForm("setWorkGroup.php");
        QCOMPARE(fake->server.requests.size(), 3);
        QCOMPARE(field(form, "P00"), QStringLiteral("2"));
        QCOMPARE(field(form, "P02"), QStringLiteral("Night shift"));
        QCOMPARE(field(form, "P39"), QStringLiteral("21:00:00"));
        QCOMPARE(field(form, "P40"), QStringLiteral("07:30:00"));
        dlg()->close();
    }

    // An update's reply changes the row it was sent for with the week it sent, even when
    // another row is loaded by the time it arrives.
    void replyActsOnWhatItsRequestCarried()
    {
        open();
        fake->replies.insert("setWorkGroup.php", "ok");
        loadRow(0);
        dlg()->setValue(3, 2, "17:00:00");
        win()->btn2->click(); // queued: the channel answers after the loop runs
        loadRow(2);
        settle();
        QCOMPARE(RecordReplies::recordOf(win()->lv1->topLevelItem(0)).value("P40").toString(), QStringLiteral("17:00:00"));
        QCOMPARE(RecordReplies::recordOf(win()->lv1->topLevelItem(2)).value("P40").toString(), kEvening[37]);
        // The group loaded since stays loaded.
        QCOMPARE(win()->EL1->text(), QStringLiteral("3"));
        QVERIFY(win()->btn9->isEnabled());
    }

    // The words these routes answer, each with its own message in both languages; the row stays.
    void refusalsAreSaidInWords_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("said");
        QTest::newRow("in use ar") << "delete" << "error_in_use" << true
                                   << QStringLiteral("لا يمكن حذف المجموعة لأن موظفين مسجلين عليها");
        QTest::newRow("in use en") << "delete" << "error_in_use" << false
                                   << "The group cannot be deleted while employees are assigned to it";
        QTest::newRow("duplicate ar") << "insert" << "error_duplicate" << true << QStringLiteral("المجموعة موجودة مسبقاً");
        QTest::newRow("duplicate en") << "insert" << "error_duplicate" << false << "Group already exists";
        QTest::newRow("data ar") << "update" << "error_data" << true << QStringLiteral("يرجى التحقق من الاسم ومواعيد العمل");
        QTest::newRow("data en") << "update" << "error_data" << false << "Please check the name and the working times";
        QTest::newRow("not found en") << "update" << "error_not_found" << false
                                      << "The record was not found; it may have been deleted";
        QTest::newRow("rights ar") << "delete" << "error_rights" << true << QStringLiteral("ليست لديك صلاحية لهذه العملية");
        QTest::newRow("action en") << "update" << "error_action" << false << "The request was not valid; nothing was changed";
        QTest::newRow("server ar") << "insert" << "error_server" << true << QStringLiteral("تعذر على الخدمة تنفيذ التغيير، لم يتغير شيء");
        QTest::newRow("server en") << "delete" << "error_server" << false
                                   << "The service could not carry out the change; nothing was changed";
    }
    void refusalsAreSaidInWords()
    {
        QFETCH(QString, write);
        QFETCH(QString, word);
        QFETCH(bool, arabic);
        QFETCH(QString, said);
        Language::setArabic(arabic);
        open();
        fake->replies.insert("addWorkGroup.php", word.toUtf8());
        fake->replies.insert("setWorkGroup.php", word.toUtf8());
        fake->replies.insert("delWorkGroup.php", word.toUtf8());
        env->messages.answers = {1};
        if (write == "insert") {
            box("edt2")->setText(QStringLiteral("جديدة"));
            win()->btn2->click();
        } else {
            loadRow(0);
            if (write == "update")
                win()->btn2->click();
            else
                win()->btn3->click();
        }
        settle();
        QCOMPARE(env->messages.last(), said);
        QCOMPARE(win()->lv1->topLevelItemCount(), 3);
        if (write != "insert")
            QCOMPARE(win()->EL1->text(), QStringLiteral("1")); // still loaded
    }

    // Enter in the Arabic name moves on; in the English name it saves.
    void enterMovesThenSaves()
    {
        open();
        fake->replies.insert("addWorkGroup.php", "9");
        QVERIFY(QTest::qWaitForWindowActive(win()));
        box("edt2")->setFocus();
        box("edt2")->setText(QStringLiteral("ب"));
        QTest::keyClick(box("edt2"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), box("edt3"));
        QTest::keyClick(box("edt3"), Qt::Key_Return);
        settle();
        QVERIFY(endpoints().contains("addWorkGroup.php"));
    }

    // Both windows rendered in both languages, with a group loaded and the dialog on it:
    // every shown label and button has room for its text.  With ATT_SCREENS_DIR set, the
    // pictures are written there for a person to look at.
    void render_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("ar") << true;
        QTest::newRow("en") << false;
    }
    void render()
    {
        QFETCH(bool, arabic);
        Language::setArabic(arabic);
        open();
        QVERIFY(QTest::qWaitForWindowExposed(win()));
        loadRow(1);
        win()->btn9->click();
        QVERIFY(QTest::qWaitForWindowExposed(dlg()));
        dlg()->selectDay(2);
        const QString dir = qEnvironmentVariable("ATT_SCREENS_DIR");
        for (QWidget* w : {static_cast<QWidget*>(win()), static_cast<QWidget*>(dlg())}) {
            QCOMPARE(w->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            for (QLabel* l : w->findChildren<QLabel*>()) {
                if (!l->isVisibleTo(w) || l->text().isEmpty() || l->wordWrap())
                    continue;
                QVERIFY2(l->width() >= l->sizeHint().width() - 2, qPrintable(l->objectName() + ": " + l->text()));
            }
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                if (!b->isVisibleTo(w) || b->text().isEmpty())
                    continue;
                QVERIFY2(b->width() >= b->sizeHint().width() - 2, qPrintable(b->objectName() + ": " + b->text()));
            }
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                QVERIFY(w->grab().save(dir + "/" + w->objectName() + (arabic ? "-ar" : "-en") + ".png"));
            }
        }
        dlg()->close();
        win()->close();
    }

    void tabGoesThroughTheBoxesThenTheList()
    {
        open();
        QVERIFY(QTest::qWaitForWindowActive(win()));
        box("edt2")->setFocus();
        const QList<QWidget*> order{box("edt3"), win()->chk1, win()->lv1};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next); // btn9 is skipped while disabled
        }
        loadRow(0);
        box("edt3")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), win()->btn9);
        // Space on the button opens the dialog, which starts in the first time field.
        QTest::keyClick(win()->btn9, Qt::Key_Space);
        QVERIFY(dlg()->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(dlg()));
        QCOMPARE(QApplication::focusWidget(), dlg()->timeField(1, 1));
        dlg()->close();
    }

    void everyControlIsNamed()
    {
        for (bool arabic : {true, false}) {
            Language::setArabic(arabic);
            open();
            for (QWidget* w : win()->findChildren<QWidget*>()) {
                if (!w->isVisibleTo(win()) || !w->focusPolicy())
                    continue;
                if (!(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QTreeWidget*>(w)))
                    continue;
                QVERIFY2(!w->objectName().isEmpty(), w->metaObject()->className());
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            }
            QCOMPARE(win()->btn9->text(), arabic ? QStringLiteral("ايام / مواعيد العمل") : QStringLiteral("Working days / times"));
            QCOMPARE(win()->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
            win()->close();
        }
    }
};

QTEST_MAIN(TstWorkGroup)
#include "tst_work_group.moc"
