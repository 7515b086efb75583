// The dispatcher and the shared reply handling of record windows: list, insert, update and
// delete replies, refusals, replies of the wrong shape and the end of a session.
#include "support/ClientEnv.h"

#include "client/app/TMain.h"
#include "client/net/ReplyWords.h"
#include "client/session/RecordReplies.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

// A small record window standing in for the branch window.
class FakeRecords : public QWidget {
public:
    FakeRecords()
    {
        auto* v = new QVBoxLayout(this);
        lv1 = new QTreeWidget(this);
        lv1->setColumnCount(3);
        edt1 = new QLineEdit(this);
        edt2 = new QLineEdit(this);
        v->addWidget(lv1);
        v->addWidget(edt1);
        v->addWidget(edt2);
        RecordReplies::Binding b;
        b.entity = "BRANCH";
        b.getPath = "getBranch.php";
        b.window = this;
        b.list = lv1;
        // Each list row must carry the members that Reply::P(3) names. A row that lacks one gets
        // the whole list refused, as the bad list in listRead shows.
        b.required = Reply::P(3);
        // Builds the three column texts from a record. listRead finds the numeric P00 of the
        // second row shown as the text "2".
        b.rowFromRecord = [](const Rec& r) { return QStringList{r.p(0), r.p(1), r.p(2)}; };
        // Only the two name columns come from the boxes. On insert the id column is taken from the
        // reply ("17"), and on update the existing id ("2") is kept.
        b.rowFromBoxes = [this] { return QStringList{edt1->text(), edt2->text()}; };
        // Runs after an accepted insert or update, when the tests find edt1 empty. After a refusal
        // it does not run: refusedWritesChangeNothing still finds "x" in the box.
        b.clearBoxes = [this] {
            edt1->clear();
            edt2->clear();
            edt1->setFocus();
        };
        // Runs once for each accepted list, an empty one included. listRead ends at 3 after two
        // filled lists and one empty list, and the refused list adds nothing.
        b.afterList = [this] { ++listsRead; };
        RecordReplies::install(b);
    }
    QTreeWidget* lv1;
    QLineEdit* edt1;
    QLineEdit* edt2;
    int listsRead = 0;
};

// Each test gets a new ClientEnv and FakeRecords from init. Replies are pushed straight into the
// domain window's JsonInsert, and the tags of outgoing requests are caught from the channel's sent
// signal.
class TstDispatcher : public QObject {
    Q_OBJECT
    ClientEnv* env = nullptr;
    FakeRecords* win = nullptr;
    // Tags of the requests the channel announced. Write replies that find no selected row fall
    // back to a GET_BRANCH reload, and this list shows it.
    QStringList sent;

    TLoginDB* db() { return Windows::loginDB(); }
    // JsonTP is set before JsonInsert so the text is routed as the answer to a request with that
    // tag. Swapping the two steps would route it under the previous tag.
    void reply(const QString& tag, const QString& text)
    {
        db()->JsonTP = tag;
        db()->JsonInsert(text);
    }
    void fillTwoRows()
    {
        // Two rows, one with P00 as a JSON string and one as a number. This shows both end up as
        // plain text in the tree.
        reply("GET_BRANCH", R"([{"P00":"1","P01":"الرياض","P02":"Riyadh"},{"P00":2,"P01":"جدة","P02":"Jeddah"}])");
    }
    // Reads the three column texts of top-level item i. The item must exist, because the pointer
    // is used unchecked.
    QStringList row(int i) const
    {
        QStringList out;
        QTreeWidgetItem* it = win->lv1->topLevelItem(i);
        for (int c = 0; c < 3; ++c)
            out << it->text(c);
        return out;
    }

private slots:
    void init()
    {
        // Fresh environment and window per test, so messages, rows and the language do not leak
        // between tests. cleanup deletes them in the reverse order.
        env = new ClientEnv;
        win = new FakeRecords;
        win->show();
        sent.clear();
        // No server behind this address: requests are only observed.
        db()->channel()->setBaseUrl("http://127.0.0.1:9/api/ATT_API/");
        // Every request the channel sends appends its tag to sent. This lets update and remove
        // check whether a reload was asked for.
        connect(db()->channel(), &RequestChannel::sent, this, [this](const QString& t) { sent << t; });
        // The session suffix; notLogin checks that it is still this exact text after a not_login
        // reply.
        db()->URICheck = "?db=d&user=u&papi=p&dev=comp";
    }
    void cleanup()
    {
        delete win;
        delete env;
        env = nullptr;
    }

    // dispatch returns true only when a handler registered for exactly that tag ran. A null owner
    // is accepted, and an unknown tag or a different case returns false. After GET_A is registered
    // again, the newer handler answers, as the last entry "A2:5" shows.
    void tableRunsOnlyItsOwnTag()
    {
        Dispatcher d;
        QStringList got;
        QObject owner;
        d.on("GET_A", &owner, [&got](const QString& t) { got << "A:" + t; });
        d.on("GET_B", nullptr, [&got](const QString& t) { got << "B:" + t; });
        QVERIFY(d.dispatch("GET_A", "1"));
        QVERIFY(d.dispatch("GET_B", "2"));
        QVERIFY(!d.dispatch("get_a", "3"));       // case-sensitive
        QVERIFY(!d.dispatch("CHECK_REG1", "4"));  // no handler: dropped
        QCOMPARE(got, (QStringList{"A:1", "B:2"}));
        d.on("GET_A", &owner, [&got](const QString& t) { got << "A2:" + t; });
        QVERIFY(d.dispatch("GET_A", "5"));
        QCOMPARE(got.last(), QStringLiteral("A2:5"));
    }

    // Deleting the owner removes its handler. Afterwards dispatch reports false and the lambda
    // never runs.
    void handlerDroppedWithItsOwner()
    {
        Dispatcher d;
        bool ran = false;
        auto* owner = new QObject;
        d.on("GET_A", owner, [&ran](const QString&) { ran = true; });
        delete owner;
        QVERIFY(!d.dispatch("GET_A", "x"));
        QVERIFY(!ran);
    }

    // Each row gives the reply text, whether a list or a single record is read, the expected
    // result and a phrase the one error message must contain. Rows are counted from 1, so the
    // second element of a list is "row 2".
    void readers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("reason");
        QTest::newRow("list ok") << R"([{"P00":"1","P01":2.5}])" << true << true << "";
        QTest::newRow("empty list") << "[]" << true << true << "";
        QTest::newRow("object for list") << R"({"P00":"1","P01":"x"})" << true << false << "a list was expected";
        QTest::newRow("missing member") << R"([{"P00":"1","P01":"x"},{"P00":"2"}])" << true << false
                                        << "row 2 of the reply lacks the member P01";
        QTest::newRow("row not object") << R"([{"P00":"1","P01":"x"},3])" << true << false
                                        << "row 2 of the reply is not an object";
        QTest::newRow("error page") << "<html>500</html>" << true << false << "the reply is not JSON";
        QTest::newRow("half delivered") << R"([{"P00":"1","P01")" << true << false << "the reply is not JSON";
        QTest::newRow("object ok") << R"({"P00":"1","P01":null})" << false << true << "";
        QTest::newRow("list for object") << "[]" << false << false << "a single record was expected";
        QTest::newRow("object missing") << R"({"P00":"1"})" << false << false << "the reply lacks the member P01";
    }
    void readers()
    {
        QFETCH(QString, text);
        QFETCH(bool, list);
        QFETCH(bool, ok);
        QFETCH(QString, reason);
        // Both readers require P00 and P01. A null value still counts as present ("object ok"),
        // while an absent member fails with a message naming it.
        const QStringList req = Reply::P(2);
        QList<Rec> rows;
        Rec rec;
        const bool got = list ? Reply::readList(text, req, &rows) : Reply::readObject(text, req, &rec);
        QCOMPARE(got, ok);
        // The language is left at its default, Arabic. So a failure shows exactly one message that
        // opens with the Arabic general-error text and contains the English reason, and success
        // shows none.
        if (ok) {
            QVERIFY(env->messages.entries.isEmpty());
        } else {
            QCOMPARE(env->messages.entries.size(), 1);
            QVERIFY(env->messages.last().startsWith(QStringLiteral("حدث خطأ ما")));
            QVERIFY2(env->messages.last().contains(reason), qPrintable(env->messages.last()));
        }
    }

    // parseObject with an empty requirement list and a null error pointer. Each JSON value is kept
    // as text: 12 gives "12", 2.5 gives "2.5", null gives a null QString and true gives "true".
    void valuesAsText()
    {
        Rec r;
        QVERIFY(Reply::parseObject(R"({"P00":"a b","P01":12,"P02":2.5,"P03":null,"P04":true})", {}, &r, nullptr));
        QCOMPARE(r.p(0), QStringLiteral("a b"));
        QCOMPARE(r.p(1), QStringLiteral("12"));
        QCOMPARE(r.p(2), QStringLiteral("2.5"));
        QCOMPARE(r.p(3), QString());
        QCOMPARE(r.p(4), QStringLiteral("true"));
        // P(count, start, prefix) numbers the names from start: three names from 28 with prefix Q
        // give Q28, Q29 and Q30.
        QCOMPARE(Reply::P(3, 28, QLatin1Char('Q')), (QStringList{"Q28", "Q29", "Q30"}));
    }

    // An accepted list replaces every row and an empty list clears them. A refused list leaves the
    // previous rows in place.
    void listRead()
    {
        fillTwoRows();
        QCOMPARE(win->lv1->topLevelItemCount(), 2);
        QCOMPARE(row(1), (QStringList{"2", QStringLiteral("جدة"), "Jeddah"}));
        QCOMPARE(win->listsRead, 1);
        reply("GET_BRANCH", "[]");
        QCOMPARE(win->lv1->topLevelItemCount(), 0);
        // A bad list leaves the rows as they were.
        fillTwoRows();
        reply("GET_BRANCH", R"([{"P00":"9"}])");
        QCOMPARE(win->lv1->topLevelItemCount(), 2);
        QCOMPARE(win->listsRead, 3);
    }

    // A bare id counts as saved. Known refusal words get their own message in the current
    // language, and an unknown error_ word is shown quoted in the "rejected" text. An HTML page or
    // empty text gets the general error.
    void insert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("message");
        QTest::newRow("id en") << "17" << false << true << "Data is saved";
        QTest::newRow("id ar") << "17" << true << true << QStringLiteral("تم حفظ البيانات");
        QTest::newRow("refused en") << "error_data" << false << false << "Some of the data sent are missing or not valid";
        QTest::newRow("refused ar") << "error_data" << true << false << QStringLiteral("بعض البيانات المرسلة ناقصة أو غير صحيحة");
        QTest::newRow("unknown word") << "error_other" << false << false << "The service rejected the data (error_other)";
        QTest::newRow("html page") << "<br><b>Warning</b>: x" << false << false << "Something went wrong";
        QTest::newRow("empty") << "" << false << false << "Something went wrong";
    }
    void insert()
    {
        QFETCH(QString, text);
        QFETCH(bool, arabic);
        QFETCH(bool, added);
        QFETCH(QString, message);
        Language::setArabic(arabic);
        fillTwoRows();
        win->edt1->setText(QStringLiteral("مكة"));
        win->edt2->setText("Makkah");
        // On success the third row is built from the reply id and the two boxes, ("17", the Arabic
        // name, "Makkah"), and the boxes are cleared. On any failure the two rows and the box text
        // remain. Either way exactly one message is shown.
        reply("INS_BRANCH", text);
        QCOMPARE(win->lv1->topLevelItemCount(), added ? 3 : 2);
        if (added)
            QCOMPARE(row(2), (QStringList{"17", QStringLiteral("مكة"), "Makkah"}));
        QCOMPARE(win->edt1->text().isEmpty(), added);
        QCOMPARE(env->messages.entries.size(), 1);
        QVERIFY2(env->messages.last().startsWith(message), qPrintable(env->messages.last()));
    }

    void update_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("selected") << true;
        QTest::newRow("none selected") << false;
    }
    // With row 1 selected, reply "1" rewrites that row's name columns from the boxes, keeps id "2"
    // and sends nothing. With no selection the rows stay as they were and a GET_BRANCH reload is
    // sent. Both cases clear the boxes and show the same message.
    void update()
    {
        QFETCH(bool, selected);
        Language::setArabic(false);
        fillTwoRows();
        if (selected)
            win->lv1->setCurrentItem(win->lv1->topLevelItem(1));
        win->edt1->setText("x");
        win->edt2->setText("y");
        reply("SET_BRANCH", "1");
        if (selected) {
            QCOMPARE(row(1), (QStringList{"2", "x", "y"}));
            QVERIFY(sent.isEmpty());
        } else {
            QCOMPARE(row(1), (QStringList{"2", QStringLiteral("جدة"), "Jeddah"}));
            QCOMPARE(sent, QStringList{"GET_BRANCH"});
        }
        QVERIFY(win->edt1->text().isEmpty());
        QCOMPARE(env->messages.texts(), QStringList{"It was modified data"});
    }

    // Remove reuses the selected/none rows of update.
    void remove_data() { update_data(); }
    // Reply "ok" deletes the selected row locally, leaving one. Without a selection nothing is
    // removed and the list is reloaded through GET_BRANCH. Arabic is switched on, so the deleted
    // message is the Arabic one.
    void remove()
    {
        QFETCH(bool, selected);
        Language::setArabic(true);
        fillTwoRows();
        if (selected)
            win->lv1->setCurrentItem(win->lv1->topLevelItem(0));
        reply("DEL_BRANCH", "ok");
        QCOMPARE(win->lv1->topLevelItemCount(), selected ? 1 : 2);
        QCOMPARE(sent, selected ? QStringList() : QStringList{"GET_BRANCH"});
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("تم حذف البيانات")});
    }

    void refusedWritesChangeNothing_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("update") << "SET_BRANCH";
        QTest::newRow("delete") << "DEL_BRANCH";
    }
    // A refusal of an update or a delete leaves the row count, the selected row's texts and the
    // box unchanged. It shows only the message quoting the word.
    void refusedWritesChangeNothing()
    {
        QFETCH(QString, tag);
        Language::setArabic(false);
        fillTwoRows();
        win->lv1->setCurrentItem(win->lv1->topLevelItem(0));
        win->edt1->setText("x");
        reply(tag, "error_used");
        QCOMPARE(win->lv1->topLevelItemCount(), 2);
        QCOMPARE(row(0), (QStringList{"1", QStringLiteral("الرياض"), "Riyadh"}));
        QCOMPARE(win->edt1->text(), QStringLiteral("x"));
        QCOMPARE(env->messages.texts(), QStringList{"The service rejected the data (error_used)"});
    }

    void notLogin_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("arabic");
        QTest::newRow("GET ar") << "GET_BRANCH" << true;
        QTest::newRow("INS en") << "INS_BRANCH" << false;
        QTest::newRow("SET en") << "SET_BRANCH" << false;
        QTest::newRow("DEL ar") << "DEL_BRANCH" << true;
    }
    // For each of the four tags, not_login shows the username/password message in the current
    // language. It hides both the record window and the main window and shows the user login
    // window. The rows stay as they were.
    void notLogin()
    {
        QFETCH(QString, tag);
        QFETCH(bool, arabic);
        Language::setArabic(arabic);
        fillTwoRows();
        Windows::main()->show();
        reply(tag, "not_login");
        QCOMPARE(env->messages.texts(), QStringList{arabic ? QStringLiteral("يرجى التحقق من اسم المستخدم / كلمة المرور")
                                                           : QStringLiteral("Please check your Username / Password")});
        QVERIFY(!win->isVisible());
        QVERIFY(!Windows::main()->isVisible());
        QVERIFY(Windows::loginUS()->isVisible());
        QCOMPARE(win->lv1->topLevelItemCount(), 2);
        // The session record survives until the next login.
        QCOMPARE(db()->URICheck, QStringLiteral("?db=d&user=u&papi=p&dev=comp"));
    }

    // Every refusal word the service's routes can answer has a message of its own in both
    // languages (the login window says its own words, error_login and error_bands).
    void everyServiceWordHasItsOwnMessage()
    {
        // ATT_SOURCE_DIR is joined to the literal by string pasting, so it must expand to a string
        // literal naming the source directory.
        QFile api(QStringLiteral(ATT_SOURCE_DIR "/service/http/Api.h"));
        QVERIFY(api.open(QIODevice::ReadOnly | QIODevice::Text));
        // Matches declarations of the form std::string name = "error_word". Capture group 1 is the
        // quoted word.
        const QRegularExpression declared(QStringLiteral("std::string \\w+ = \"(error_\\w+)\""));
        QStringList words;
        for (auto m = declared.globalMatch(QString::fromUtf8(api.readAll())); m.hasNext();)
            words << m.next().captured(1);
        // Requiring error_server keeps a pattern that matched nothing from letting the loop below
        // pass with no words checked.
        QVERIFY(words.contains(QStringLiteral("error_server")));
        words.removeAll(QStringLiteral("error_login"));
        words.removeAll(QStringLiteral("error_bands"));
        for (const QString& w : words) {
            for (bool arabic : {true, false}) {
                Language::setArabic(arabic);
                // A message that contains the word itself means it fell through to the generic
                // "rejected (word)" text seen in insert. Each word must avoid that in both
                // languages.
                QVERIFY2(!ReplyWords::message(w).contains(w), qPrintable(w));
            }
        }
    }
};

// Builds the application object and runs every private slot, with init and cleanup around each
// test.
QTEST_MAIN(TstDispatcher)
#include "tst_dispatcher.moc"
