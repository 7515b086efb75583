// The language record, its three switches, the Lang step over the domain and login windows,
// and the transliteration of names.
#include "support/ClientEnv.h"

#include "client/app/TMain.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

// Checks the language record and its switches: the main menu's SN11 and SN12 actions and the
// domain window's CLang list. It also checks the texts, alignment, direction and button sides of
// both login windows per language, and TextEng. A new ClientEnv per test resets the language.
class TstLanguage : public QObject {
    Q_OBJECT
    ClientEnv* env = nullptr;

    // The action of the current language is checked and disabled, and the other is unchecked and
    // enabled. Only the action that really changes the language can be triggered.
    static void checkRecord(bool arabic)
    {
        TMain* m = Windows::main();
        QCOMPARE(Language::isArabic(), arabic);
        QCOMPARE(m->SN11->isChecked(), arabic);
        QCOMPARE(m->SN11->isEnabled(), !arabic);
        QCOMPARE(m->SN12->isChecked(), !arabic);
        QCOMPARE(m->SN12->isEnabled(), arabic);
    }

private slots:
    void init() { env = new ClientEnv; }
    void cleanup()
    {
        delete env;
        env = nullptr;
    }

    // Arabic letters become upper-case Latin, some as two letters: the six letters of the
    // multi-letter row give thirteen characters. Latin letters, digits, spaces and punctuation
    // pass through, and a damma stays in the output.
    void textEng_data()
    {
        QTest::addColumn<QString>("arabic");
        QTest::addColumn<QString>("latin");
        QTest::newRow("mohammed") << QStringLiteral("محمد") << "MHAMD";
        QTest::newRow("abdullah") << QStringLiteral("عبدالله") << "OBDALLH";
        QTest::newRow("diacritics") << QStringLiteral("مُحَمَّد") << QStringLiteral("MُHAMD");
        QTest::newRow("diacritics 2") << QStringLiteral("عَبْدُاللهِ") << QStringLiteral("OBDُALLH");
        QTest::newRow("fathatan kasratan dammatan tilde") << QStringLiteral("شكرًا~ٌٍ") << "SHKRA";
        QTest::newRow("hamzas") << QStringLiteral("أإآءئؤى") << "AEAAAEEYA";
        QTest::newRow("multi letters") << QStringLiteral("ثذحخشغ") << "THTHHAKHSHGHE";
        QTest::newRow("taa marbuta") << QStringLiteral("فاطمة") << "FATMH";
        QTest::newRow("mixed passes") << QStringLiteral("Ali 12, علي!") << "Ali 12, OLY!";
    }
    void textEng()
    {
        QFETCH(QString, arabic);
        QFETCH(QString, latin);
        QCOMPARE(TextEng(arabic), latin);
        // The free function and TLoginDB's static member must give the same result for every row.
        QCOMPARE(TLoginDB::TextEng(arabic), latin);
    }

    void diacriticsIgnored()
    {
        // Damma is not among the dropped marks; the other short vowels and signs are.
        QCOMPARE(TextEng(QStringLiteral("مَحْمُوْد")), TextEng(QStringLiteral("محمُود")));
        QCOMPARE(TextEng(QStringLiteral("سَعِيدٌ")), TextEng(QStringLiteral("سعيد")));
    }

    // A fresh environment starts in Arabic, with SN11 checked and disabled.
    void defaultIsArabic() { checkRecord(true); }

    // The run of the client tests under an Arabic system locale really gives
    // the program that locale (Arabic-Indic digits included).
    void systemLocaleIsTheOneAsked()
    {
        // The variable names the locale the run requested. When it is unset the test is skipped
        // rather than failed.
        const QString asked = qEnvironmentVariable("ATT_SYSTEM_LOCALE");
        if (asked.isEmpty())
            QSKIP("this run keeps the default system locale");
        const QLocale system = QLocale::system();
        QCOMPARE(system.name(), asked);
        // The default QLocale must equal the system one, so the program itself has not replaced
        // it.
        QCOMPARE(QLocale().name(), asked);
        if (asked.startsWith(QLatin1String("ar"))) {
            QCOMPARE(system.language(), QLocale::Arabic);
            // Both the zero digit and a formatted year must use Arabic-Indic digits, not only the
            // locale name.
            QCOMPARE(system.zeroDigit(), QStringLiteral("٠"));
            QCOMPARE(system.toString(QDate(2026, 11, 1), QStringLiteral("yyyy")), QStringLiteral("٢٠٢٦"));
        }
    }

    // Each trigger flips the record and retranslates the domain window's next button. changed
    // fires once per real switch, two times here.
    void switches()
    {
        TMain* m = Windows::main();
        TLoginDB* db = Windows::loginDB();
        QSignalSpy changed(Language::notifier(), &LanguageNotifier::changed);
        m->SN12->trigger();
        checkRecord(false);
        QCOMPARE(db->btn1->text(), QStringLiteral("&Next"));
        m->SN11->trigger();
        checkRecord(true);
        QCOMPARE(db->btn1->text(), QStringLiteral("التالي"));
        QCOMPARE(changed.size(), 2);

        // The domain window's list: English, then the main menu offers Arabic only.
        db->CLang->setCurrentIndex(1);
        // The handler is called by hand after moving the list. Index 1 then selects English.
        db->CLangChange(1);
        checkRecord(false);
        // The other switches leave the list alone.
        m->SN11->trigger();
        // Switching back from the main menu does not move CLang: it stays on English while the
        // record says Arabic.
        QCOMPARE(db->CLang->currentIndex(), 1);
        checkRecord(true);
    }

    void domainTexts_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("side");
        // A line of 85 copies of one character, placed on each side of the OR text in both
        // languages.
        const QString line(85, QChar(0x0640));
        QTest::newRow("ar") << true
                            << QStringList{QStringLiteral("تسجيل دخول"),
                                           QStringLiteral("ادخل معلومات ( النطاق , البريد الالكتروني , رقم الجوال )"),
                                           QStringLiteral("التالي"), line + QStringLiteral("   أو   ") + line,
                                           QStringLiteral("تسجيل حساب جديد")}
                            << int(Qt::AlignRight);
        QTest::newRow("en") << false
                            << QStringList{"Login", "Enter information (domain, email, mobile number)", "&Next",
                                           line + "   OR   " + line, "Register new account"}
                            << int(Qt::AlignLeft);
    }
    // switchTo retexts the domain window and sets text alignment (right for Arabic, left for
    // English) and layout direction. The first list item, the title and the size are the same in
    // both languages.
    void domainTexts()
    {
        QFETCH(bool, arabic);
        QFETCH(QStringList, texts);
        QFETCH(int, side);
        Language::switchTo(arabic);
        TLoginDB* db = Windows::loginDB();
        QCOMPARE(db->sLabel1->text(), texts[0]);
        QCOMPARE(db->LBlbl7->text(), texts[1]);
        QCOMPARE(db->btn1->text(), texts[2]);
        QCOMPARE(db->sLabel2->text(), texts[3]);
        QCOMPARE(db->sBitBtn1->text(), texts[4]);
        QCOMPARE(int(db->sLabel1->alignment() & (Qt::AlignLeft | Qt::AlignRight)), side);
        QCOMPARE(int(db->LBlbl7->alignment() & (Qt::AlignLeft | Qt::AlignRight)), side);
        QCOMPARE(db->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(db->CLang->itemText(0), QStringLiteral("العربية"));
        QCOMPARE(db->windowTitle(), QStringLiteral("KAVRO SOFT ATTENDANCE"));
        QCOMPARE(db->size(), QSize(390, 430));

        // The next button: 12 pixels from its own edge, at the right in Arabic.
        db->show();
        QVERIFY(QTest::qWaitForWindowExposed(db));
        // The side is judged by comparing the button's gap to each edge of its parent. The smaller
        // gap is the side it sits on.
        const QRect b = db->btn1->geometry();
        const int parentWidth = db->btn1->parentWidget()->width();
        if (arabic)
            QVERIFY2(parentWidth - b.right() < b.left(), "next button should sit at the right");
        else
            QVERIFY2(b.left() < parentWidth - b.right(), "next button should sit at the left");
    }

    void loginTexts_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("ar") << true
                            << QStringList{QStringLiteral("اسم المستخدم : "), QStringLiteral("كلمة المرور : "),
                                           QStringLiteral("دخول"), QStringLiteral("الغاء"), QStringLiteral("تذكرني")};
        QTest::newRow("en") << false << QStringList{" : Username", " : Password", "Login", "Cancel", "Remember me"};
    }
    // Same check for the user login window: texts, direction and fixed size per language.
    void loginTexts()
    {
        QFETCH(bool, arabic);
        QFETCH(QStringList, texts);
        Language::switchTo(arabic);
        TLoginUS* us = Windows::loginUS();
        QCOMPARE(us->LBlbl1->text(), texts[0]);
        QCOMPARE(us->LBlbl3->text(), texts[1]);
        QCOMPARE(us->btn1->text(), texts[2]);
        QCOMPARE(us->btn2->text(), texts[3]);
        QCOMPARE(us->ck1->text(), texts[4]);
        QCOMPARE(us->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(us->size(), QSize(347, 399));
        us->show();
        QVERIFY(QTest::qWaitForWindowExposed(us));
        // The login button on the reading side, the close button opposite.
        const bool loginRight = us->btn1->geometry().left() > us->btn2->geometry().left();
        QCOMPARE(loginRight, arabic);
    }
};

// Runs each private slot with init and cleanup around it.
QTEST_MAIN(TstLanguage)
#include "tst_language.moc"
