// The record-list window, tested once on the branch window: the navigation table, the row
// load (with the carried branch values), New, Save (required name, insert and update fields),
// the delete question (No is the default; Escape keeps the record), Enter moving through the
// boxes and saving in the last one, and a write's reply applied to the row it was sent for
// even after the selection moved.
#include "support/FakeService.h"

#include "client/records/LookupWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {
using Pairs = QList<QPair<QString, QString>>;

// Three branches as the list endpoint returns them. The tests below read P00 as the identifier,
// P01 as the Arabic name, P02 as the English name, and P03 to P05 as further values; the third
// branch leaves those three empty.
const QByteArray kBranches =
    R"([{"P00":"1","P01":"الرياض","P02":"Riyadh","P03":"24.7","P04":"46.7","P05":"3"},)"
    R"({"P00":"2","P01":"جدة","P02":"Jeddah","P03":"21.5","P04":"39.2","P05":"3"},)"
    R"({"P00":"3","P01":"الدمام","P02":"Dammam","P03":"","P04":"","P05":""}])";

// Returns the value of the first pair with that name, or the marker <absent>, so a field that was
// never sent is told apart from one sent empty.
QString field(const Pairs& p, const QString& name)
{
    for (const auto& kv : p)
        if (kv.first == name)
            return kv.second;
    return QStringLiteral("<absent>");
}
} // namespace

// Tests the branch window against the fake service. fake->replies sets each endpoint's answer,
// settle() runs after each action that sends a request, and env->messages records the messages
// shown.
class TstRecordList : public FakeServiceTest {
    Q_OBJECT

    TBranch* win() { return Windows::get<TBranch>(); }
    // Looks up one of the window's edit boxes by its object name.
    QLineEdit* box(const char* n) { return win()->line(QLatin1String(n)); }
    QString rowText(int row, int col) { return win()->lv1->topLevelItem(row)->text(col); }
    Pairs lastForm(const QString& ep)
    {
        const HttpRequest* r = fake->last(ep);
        // Decodes the form body of the last request sent to the endpoint into ordered name/value
        // pairs; if none was sent, the list is empty.
        return r ? LoopbackHttp::decodeForm(r->body) : Pairs();
    }
    void openWithBranches()
    {
        // The reply is set before show(), because showing the window reads the list.
        fake->replies.insert("getBranch.php", kBranches);
        win()->show();
        settle();
        QCOMPARE(win()->lv1->topLevelItemCount(), 3);
    }

private slots:
    void navigationTable_data()
    {
        using N = RecordListWindow::Nav;
        QTest::addColumn<int>("nav");
        QTest::addColumn<int>("idx");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("target");
        // Each row is navTarget(nav, idx, count) giving target; with count 0, every move gives -1.
        QTest::newRow("empty first") << int(N::First) << 0 << 0 << -1;
        QTest::newRow("empty next") << int(N::Next) << -1 << 0 << -1;
        QTest::newRow("empty last") << int(N::Last) << 2 << 0 << -1;
        QTest::newRow("first") << int(N::First) << 2 << 5 << 0;
        // From no selection (-1), Previous goes to the first row and Next to the last.
        QTest::newRow("prev from none") << int(N::Previous) << -1 << 5 << 0;
        QTest::newRow("prev from 0") << int(N::Previous) << 0 << 5 << 0;
        QTest::newRow("prev") << int(N::Previous) << 3 << 5 << 2;
        QTest::newRow("next from none") << int(N::Next) << -1 << 5 << 4;
        // At either end the index stays where it is rather than wrapping.
        QTest::newRow("next at last") << int(N::Next) << 4 << 5 << 4;
        QTest::newRow("next") << int(N::Next) << 1 << 5 << 2;
        QTest::newRow("last") << int(N::Last) << 0 << 5 << 4;
        // An index past the end of a shorter list acts as the last row. With idx 5 and count 3,
        // Next gives 2 and Previous gives 1.
        QTest::newRow("next beyond shorter list") << int(N::Next) << 5 << 3 << 2;
        QTest::newRow("prev beyond shorter list") << int(N::Previous) << 5 << 3 << 1;
    }
    void navigationTable()
    {
        QFETCH(int, nav);
        QFETCH(int, idx);
        QFETCH(int, count);
        QFETCH(int, target);
        QCOMPARE(RecordListWindow::navTarget(RecordListWindow::Nav(nav), idx, count), target);
    }

    void showReadsListAndButtonsNavigate()
    {
        openWithBranches();
        // Showing reads the list exactly once.
        QCOMPARE(endpoints().count("getBranch.php"), 1);
        QCOMPARE(rowText(1, 1), QStringLiteral("جدة"));
        // Empty space: no record, idx -1; next goes to the last row, previous to the first.
        win()->idx = -1;
        win()->btn8->click();
        QCOMPARE(win()->idx, 2);
        // Moving also loads the row into the boxes: row 2 is الدمام.
        QCOMPARE(box("edt2")->text(), QStringLiteral("الدمام"));
        win()->btn5->click();
        QCOMPARE(win()->idx, 1);
        win()->btn7->click();
        QCOMPARE(win()->idx, 0);
        win()->btn6->click();
        QCOMPARE(win()->idx, 2);
        // The tree's current item follows the index.
        QCOMPARE(win()->lv1->currentItem(), win()->lv1->topLevelItem(2));
    }

    void rowLoadCarriesHiddenValues()
    {
        openWithBranches();
        win()->lv1->setCurrentItem(win()->lv1->topLevelItem(1));
        // lv1Click loads the selected row. EL1 gets P00, edt2 and edt3 get the two names, and
        // Edit1 and Edit3 get P03 and P05.
        win()->lv1Click();
        QCOMPARE(win()->EL1->text(), QStringLiteral("2"));
        QCOMPARE(box("edt2")->text(), QStringLiteral("جدة"));
        QCOMPARE(box("edt3")->text(), QStringLiteral("Jeddah"));
        QCOMPARE(box("Edit1")->text(), QStringLiteral("21.5"));
        QCOMPARE(box("Edit3")->text(), QStringLiteral("3"));
        // The update sends the identifier first and the carried values unchanged.
        fake->replies.insert("setBranch.php", "ok");
        box("edt3")->setText("Jeddah City");
        // btn2 is Save. With EL1 filled it sends an edit to setBranch.php.
        win()->btn2->click();
        settle();
        const Pairs p = lastForm("setBranch.php");
        // The form starts with action=edit, followed by P00, before the other fields.
        QCOMPARE(p.value(0), (QPair<QString, QString>("action", "edit")));
        QCOMPARE(p.value(1), (QPair<QString, QString>("P00", "2")));
        QCOMPARE(field(p, "P02"), QStringLiteral("Jeddah City"));
        QCOMPARE(field(p, "P03"), QStringLiteral("21.5"));
        QCOMPARE(field(p, "P04"), QStringLiteral("39.2"));
        // After the ok reply, the list row shows the new English name and keeps P03.
        QCOMPARE(rowText(1, 2), QStringLiteral("Jeddah City"));
        QCOMPARE(rowText(1, 3), QStringLiteral("21.5"));
        QCOMPARE(env->messages.last(), QStringLiteral("تم تعديل البيانات"));
        // EL1 is emptied once the update is saved.
        QVERIFY(win()->EL1->text().isEmpty());
    }

    void newClearsAndInsertSendsEmptyCarriedValues()
    {
        openWithBranches();
        win()->btn7->click();
        QVERIFY(!box("Edit1")->text().isEmpty());
        // btn1 is New: it empties EL1 and the boxes but leaves the list as it was.
        win()->btn1->click();
        QVERIFY(win()->EL1->text().isEmpty());
        QVERIFY(box("edt2")->text().isEmpty());
        QVERIFY(box("Edit1")->text().isEmpty());
        QCOMPARE(win()->lv1->topLevelItemCount(), 3); // the list is not touched
        fake->replies.insert("addBranch.php", "17");
        // The name holds &, + and %, which form encoding must escape; the decoded P01 shows they
        // arrive whole.
        box("edt2")->setText(QStringLiteral("مكة & + %"));
        win()->btn2->click();
        settle();
        const Pairs p = lastForm("addBranch.php");
        QCOMPARE(p.value(0), (QPair<QString, QString>("action", "add")));
        // An insert sends no P00 at all, and the carried fields go as empty values because New
        // cleared them.
        QCOMPARE(field(p, "P00"), QStringLiteral("<absent>"));
        QCOMPARE(field(p, "P01"), QStringLiteral("مكة & + %"));
        QCOMPARE(field(p, "P02"), QString());
        for (const char* n : {"P03", "P04", "P05"})
            QCOMPARE(field(p, n), QString());
        // The reply 17 becomes the identifier of the new row, which is appended as row 3.
        QCOMPARE(win()->lv1->topLevelItemCount(), 4);
        QCOMPARE(rowText(3, 0), QStringLiteral("17"));
        QCOMPARE(rowText(3, 1), QStringLiteral("مكة & + %"));
        QCOMPARE(env->messages.last(), QStringLiteral("تم حفظ البيانات"));
    }

    void saveNeedsArabicName()
    {
        openWithBranches();
        win()->btn7->click();
        box("edt2")->clear();
        // Counts the requests so the check below can show that Save sent nothing.
        const int before = int(fake->server.requests.size());
        // With English set, the refusal message is expected in English.
        Language::setArabic(false);
        win()->btn2->click();
        settle();
        // An empty Arabic name in edt2 stops Save before any request is sent.
        QCOMPARE(int(fake->server.requests.size()), before);
        QCOMPARE(env->messages.last(), QStringLiteral("Please complete data"));
        QCOMPARE(box("edt3")->text(), QStringLiteral("Riyadh")); // the boxes keep their texts
    }

    void typingArabicNameReplacesEnglish()
    {
        openWithBranches();
        win()->btn7->click();
        QCOMPARE(box("edt3")->text(), QStringLiteral("Riyadh"));
        box("edt2")->setFocus();
        box("edt2")->end(false);
        // The key event carries its text directly. Typing in edt2 rewrites edt3 through TextEng,
        // so the English box follows the Arabic name.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ه"));
        QApplication::sendEvent(box("edt2"), &press);
        QCOMPARE(box("edt2")->text(), QStringLiteral("الرياضه"));
        QCOMPARE(box("edt3")->text(), TextEng(QStringLiteral("الرياضه")));
    }

    void deleteQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("sent");
        // The recorder answers 0 (No, the first caption) or 1 (Yes) to the delete question.
        QTest::newRow("Escape or No (the default)") << 0 << false;
        QTest::newRow("Yes") << 1 << true;
    }
    void deleteQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, sent);
        openWithBranches();
        // Nothing loaded: no question at all.
        win()->btn3->click();
        QVERIFY(env->messages.entries.isEmpty());
        win()->btn5->click(); // previous from a fresh window: the first row
        env->messages.answers = {answer};
        fake->replies.insert("delBranch.php", "ok");
        win()->btn3->click();
        settle();
        // One entry is the question; a Yes adds a second, the deleted message.
        QCOMPARE(env->messages.entries.size(), sent ? 2 : 1);
        const auto& q = env->messages.entries.first();
        QCOMPARE(q.text, QStringLiteral("هل انت متأكد من حذف السجل ؟"));
        QCOMPARE(q.captions, (QStringList{QStringLiteral("لا"), QStringLiteral("نعم")}));
        QCOMPARE(endpoints().contains("delBranch.php"), sent);
        QCOMPARE(win()->lv1->topLevelItemCount(), sent ? 2 : 3);
        if (sent) {
            // The identifier of the record to delete goes in the request target as ids=1.
            QVERIFY(fake->last("delBranch.php")->target.endsWith("&ids=1"));
            QCOMPARE(env->messages.last(), QStringLiteral("تم حذف البيانات"));
        } else {
            // Answering No leaves the record loaded, with EL1 still 1.
            QCOMPARE(win()->EL1->text(), QStringLiteral("1"));
        }
    }

    void enterMovesThenSaves()
    {
        openWithBranches();
        // The window is activated first so that setFocus takes effect; QTRY_VERIFY waits until it
        // does.
        win()->activateWindow();
        box("edt2")->setFocus();
        QTRY_VERIFY(box("edt2")->hasFocus());
        box("edt2")->setText(QStringLiteral("تبوك"));
        // Return in a box that is not the last moves focus forward and sends nothing.
        QTest::keyClick(box("edt2"), Qt::Key_Return);
        QVERIFY(box("edt3")->hasFocus());
        QCOMPARE(int(fake->server.requests.size()), 1); // only the list read
        // Shift+Return moves focus back one box.
        QTest::keyClick(box("edt3"), Qt::Key_Return, Qt::ShiftModifier);
        QVERIFY(box("edt2")->hasFocus());
        // Keypad Enter moves forward just as Return does.
        QTest::keyClick(box("edt2"), Qt::Key_Enter);
        fake->replies.insert("addBranch.php", "9");
        // Return in edt3, the last box, saves. With EL1 empty this is an insert, and a new row
        // appears.
        QTest::keyClick(box("edt3"), Qt::Key_Return); // the last box: Save
        settle();
        QVERIFY(fake->last("addBranch.php"));
        QCOMPARE(rowText(3, 1), QStringLiteral("تبوك"));
    }

    // Requests wait in the queue: a reply must change the row it was sent for with the values
    // it sent, whatever is selected and typed when it arrives.
    void replyAppliesToRowSentFor_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("update") << "update";
        QTest::newRow("delete") << "delete";
        QTest::newRow("insert") << "insert";
    }
    void replyAppliesToRowSentFor()
    {
        QFETCH(QString, write);
        openWithBranches();
        fake->replies.insert("setBranch.php", "ok");
        fake->replies.insert("delBranch.php", "ok");
        fake->replies.insert("addBranch.php", "44");
        // Answers Yes to the delete question in the delete case.
        env->messages.answers = {1};
        if (write == "insert") {
            // No record is loaded yet, so Save inserts.
            box("edt2")->setText(QStringLiteral("أبها"));
            box("edt3")->setText("Abha");
            win()->btn2->click();
        } else {
            win()->btn7->click(); // row 0, "1"
            box("edt3")->setText("Riyadh Main");
            if (write == "update")
                win()->btn2->click();
            else
                win()->btn3->click();
        }
        // Before the reply is handled, the user moves to row 1 and types.
        win()->btn8->click();
        QCOMPARE(win()->EL1->text(), QStringLiteral("2"));
        box("edt3")->setText("typing");
        settle();
        if (write == "update") {
            // The update changed row 0 with the text it sent and kept its other columns; row 1,
            // now loaded, is untouched.
            QCOMPARE(rowText(0, 2), QStringLiteral("Riyadh Main"));
            QCOMPARE(rowText(0, 3), QStringLiteral("24.7"));
            QCOMPARE(rowText(1, 2), QStringLiteral("Jeddah"));
        } else if (write == "delete") {
            QCOMPARE(win()->lv1->topLevelItemCount(), 2);
            // The delete removed id 1, so id 2 is now the first row.
            QCOMPARE(rowText(0, 0), QStringLiteral("2"));
        } else {
            QCOMPARE(win()->lv1->topLevelItemCount(), 4);
            // The insert appended the reply's id 44 with the English name it sent.
            QCOMPARE(rowText(3, 0), QStringLiteral("44"));
            QCOMPARE(rowText(3, 2), QStringLiteral("Abha"));
        }
        // The user's own record stays in the boxes.
        QCOMPARE(win()->EL1->text(), QStringLiteral("2"));
        QCOMPARE(box("edt3")->text(), QStringLiteral("typing"));
        // None of these replies made the window read the list again.
        QCOMPARE(endpoints().count("getBranch.php"), 1);
    }

    // A write whose row has gone from the list (read again in between) reads the list again.
    void replyForVanishedRowReadsAgain()
    {
        openWithBranches();
        fake->replies.insert("setBranch.php", "ok");
        win()->btn7->click();
        win()->btn2->click();
        // The row is removed before the reply is handled, so the update finds no row for id 1.
        win()->lv1->takeTopLevelItem(0);
        settle();
        // Not finding the row makes the window read the list a second time.
        QCOMPARE(endpoints().count("getBranch.php"), 2);
    }

    void refusalWordsHaveMessages_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("text");
        QTest::newRow("rights ar") << "error_rights" << true << QStringLiteral("ليست لديك صلاحية لهذه العملية");
        QTest::newRow("rights en") << "error_rights" << false << "You do not have the rights for this operation";
        QTest::newRow("in use en") << "error_in_use" << false << "The record cannot be deleted because other data use it";
        QTest::newRow("duplicate en") << "error_duplicate" << false
                                      << "These data are already registered and cannot be repeated";
        QTest::newRow("not found ar") << "error_not_found" << true << QStringLiteral("السجل غير موجود، ربما تم حذفه");
    }
    void refusalWordsHaveMessages()
    {
        QFETCH(QString, word);
        QFETCH(bool, arabic);
        QFETCH(QString, text);
        openWithBranches();
        Language::setArabic(arabic);
        // The refusal word is the whole reply body, and the window turns it into the message for
        // the current language.
        fake->replies.insert("setBranch.php", word.toUtf8());
        win()->btn7->click();
        box("edt3")->setText("changed");
        win()->btn2->click();
        settle();
        QCOMPARE(env->messages.last(), text);
        // A refused update leaves the list row as it was and keeps the typed text in the box.
        QCOMPARE(rowText(0, 2), QStringLiteral("Riyadh"));
        QCOMPARE(box("edt3")->text(), QStringLiteral("changed"));
    }

    void layoutFollowsLanguage()
    {
        Language::setArabic(false);
        openWithBranches();
        QCOMPARE(win()->windowTitle(), QStringLiteral("Branches"));
        QCOMPARE(win()->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(win()->btn4->text(), QStringLiteral("Close"));
        // In left-to-right layout Close (btn4) lies to the right of New (btn1); in right-to-left
        // it lies to the left.
        QVERIFY(win()->btn4->x() > win()->btn1->x());
        win()->close();
        Language::setArabic(true);
        // Reopened after switching language; the checks below show that the title, direction and
        // layout follow Arabic.
        win()->show();
        settle();
        QCOMPARE(win()->windowTitle(), QStringLiteral("الفروع"));
        QCOMPARE(win()->layoutDirection(), Qt::RightToLeft);
        QVERIFY(win()->btn4->x() < win()->btn1->x());
        // In Arabic, column 3 is hidden and column 1 is 214 pixels wide.
        QVERIFY(win()->lv1->isColumnHidden(3));
        QCOMPARE(win()->lv1->columnWidth(1), 214);
        for (QWidget* w : win()->findChildren<QWidget*>()) {
            // Widgets inside the tree or its viewport are skipped, leaving only the window's own
            // shown controls.
            if (!w->isVisibleTo(win()) || qobject_cast<QTreeWidget*>(w->parentWidget()) ||
                w->parentWidget() == win()->lv1->viewport())
                continue;
            if (qobject_cast<QPushButton*>(w) || qobject_cast<QLineEdit*>(w))
                QVERIFY2(!w->accessibleName().isEmpty() && !w->objectName().isEmpty(), qPrintable(w->objectName()));
        }
    }
};

QTEST_MAIN(TstRecordList)
#include "tst_record_list.moc"
