// The production message boxes: title, captioned buttons in the order given, the answer
// delivered without a nested event loop, and the recorder that tests install instead.
#include "client/app/Language.h"
#include "client/app/Messages.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// Drives the real message boxes. Each test finds the shown box among the top-level widgets and
// answers it by click or key, and the answer comes back through the callback given to
// Messages::ask.
class TstMessages : public QObject {
    Q_OBJECT

    static QMessageBox* openBox()
    {
        // Hidden boxes are passed over by the isVisible check, so only a box on screen is
        // returned; nullptr means none is shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                return b;
        return nullptr;
    }

private slots:
    void question_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<int>("click");
        // Each row picks the interface language and the index of the button to click; that index
        // is also the answer expected.
        QTest::newRow("ar first") << true << 0;
        QTest::newRow("en second") << false << 1;
    }
    void question()
    {
        QFETCH(bool, arabic);
        QFETCH(int, click);
        Language::setArabic(arabic);
        const QStringList captions = arabic ? QStringList{QStringLiteral("لا"), QStringLiteral("نعم")}
                                            : QStringList{"&No", "&Yes"};
        int answer = -1;
        // The lambda captures answer by reference, so the test sees the index as soon as a button
        // is clicked.
        Messages::ask(MessageSink::Kind::Confirmation, "Question?", captions, [&answer](int a) { answer = a; });
        // ask() has returned: nothing waited for the answer.
        QCOMPARE(answer, -1);
        QMessageBox* box = openBox();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Attendance System"));
        QCOMPARE(box->text(), QStringLiteral("Question?"));
        // The box is application modal, yet ask has already returned, so the answer arrives only
        // through the callback.
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        // The box's direction follows the language chosen with Language::setArabic.
        QCOMPARE(box->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        const QList<QAbstractButton*> buttons = box->buttons();
        QCOMPARE(buttons.size(), 2);
        QStringList shown;
        for (QAbstractButton* b : buttons)
            shown << b->text();
        // Buttons appear in the order of the captions list, so buttons().at(i) carries caption i.
        QCOMPARE(shown, captions);
        buttons.at(click)->click();
        QCOMPARE(answer, click);
        // QTRY_VERIFY processes events while it polls, so a box that closes only after the event
        // loop runs is still seen to go.
        QTRY_VERIFY(!openBox());
    }

    void escapeAnswersFirst()
    {
        int answer = -1;
        Messages::ask(MessageSink::Kind::Confirmation, "Q", {"A", "B"}, [&answer](int a) { answer = a; });
        QMessageBox* box = openBox();
        QVERIFY(box);
        // With no keep index passed, Escape answers 0, the first caption.
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(answer, 0);
    }

    void plainMessage()
    {
        Messages::info("Data is saved");
        QMessageBox* box = openBox();
        QVERIFY(box);
        QCOMPARE(box->icon(), QMessageBox::Information);
        // An information box has one button, and clicking it closes the box.
        QCOMPARE(box->buttons().size(), 1);
        box->buttons().first()->click();
        QTRY_VERIFY(!openBox());
    }

    void recorderReplacesBoxes()
    {
        {
            // While a MessageRecorder is alive, messages go to it instead of boxes. answers holds
            // the indexes handed to questions, here 1.
            MessageRecorder rec;
            rec.answers = {1};
            int answer = -1;
            Messages::error("E");
            Messages::ask(MessageSink::Kind::Confirmation, "Q", {"a", "b"}, [&answer](int a) { answer = a; });
            // The recorder answers at once, so answer is already 1 when ask returns.
            QCOMPARE(answer, 1);
            QCOMPARE(rec.texts(), (QStringList{"E", "Q"}));
            QCOMPARE(rec.entries[0].kind, MessageSink::Kind::Error);
            QVERIFY(!openBox());
        }
        // Out of scope: the production boxes are back.
        Messages::warning("W");
        // Leaving the scope ended the recording, so this warning opens a real box again.
        QVERIFY(openBox());
        openBox()->buttons().first()->click();
    }

    // Enter answers the caption that keeps things, like Escape, whatever its place.
    void enterAnswersTheKeepingCaption_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<int>("key");
        QTest::newRow("first, enter") << 0 << int(Qt::Key_Return);
        QTest::newRow("second, enter") << 1 << int(Qt::Key_Return);
        QTest::newRow("second, keypad enter") << 1 << int(Qt::Key_Enter);
        QTest::newRow("second, escape") << 1 << int(Qt::Key_Escape);
    }
    void enterAnswersTheKeepingCaption()
    {
        QFETCH(int, keep);
        QFETCH(int, key);
        int answer = -1;
        // The last argument is the index of the keeping caption. The box makes it the default
        // button, so Return, keypad Enter and Escape all answer it.
        Messages::ask(MessageSink::Kind::Confirmation, "Q", {"Yes", "No"}, [&answer](int a) { answer = a; },
                      QString(), keep);
        QMessageBox* box = openBox();
        QVERIFY(box);
        QCOMPARE(box->defaultButton(), box->buttons().at(keep));
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(answer, keep);
        QTRY_VERIFY(!openBox());
    }

    // Qt's own texts and the standard dialogs follow the interface language
    // and direction.
    void standardDialogsFollowTheInterface()
    {
        Language::setArabic(true);
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        const QString ok = QCoreApplication::translate("QPlatformTheme", "OK");
        // The text must differ from OK and begin with an Arabic letter, which shows that Qt's own
        // texts are translated. On failure the text actually returned is printed.
        QVERIFY2(ok != QLatin1String("OK") && ok.at(0).script() == QChar::Script_Arabic, qPrintable(ok));
        {
            QColorDialog colours;
            // A newly built standard dialog takes the application's right-to-left direction.
            QCOMPARE(colours.layoutDirection(), Qt::RightToLeft);
        }
        Messages::info("i");
        QMessageBox* box = openBox();
        QVERIFY(box);
        // The single button of the information box carries the same translated OK text.
        QCOMPARE(box->buttons().first()->text(), ok);
        box->buttons().first()->click();
        QTRY_VERIFY(!openBox());

        Language::setArabic(false);
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
        QColorDialog colours;
        QCOMPARE(colours.layoutDirection(), Qt::LeftToRight);
    }

    // The box is wide enough for its whole title beside the window frame.
    void titleShownWhole_data()
    {
        QTest::addColumn<QString>("title");
        // An empty title makes the box show the application title from Messages::title().
        QTest::newRow("application") << QString();
        QTest::newRow("exit, Arabic") << QStringLiteral("اغلاق البرنامج بالكامل");
        QTest::newRow("exit, English") << QStringLiteral("Completely shut down the program");
    }
    void titleShownWhole()
    {
        QFETCH(QString, title);
        // A null callback is passed, so the question is shown with nobody waiting for the answer.
        Messages::ask(MessageSink::Kind::Confirmation, "?", {"No", "Yes"}, nullptr, title);
        QMessageBox* box = openBox();
        QVERIFY(box);
        const QString shown = title.isEmpty() ? Messages::title() : title;
        QCOMPARE(box->windowTitle(), shown);
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        // The box must hold the title in the bold title-bar font plus 150 pixels beside it. The
        // failure message prints the actual width.
        QVERIFY2(box->width() >= QFontMetrics(font).horizontalAdvance(shown) + 150,
                 qPrintable(QString::number(box->width())));
        box->buttons().first()->click();
        QTRY_VERIFY(!openBox());
    }
};

QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
