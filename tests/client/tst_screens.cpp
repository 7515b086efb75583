// Renders the loading, domain and login windows in both languages.  With ATT_SCREENS_DIR set,
// the pictures are written there as PNG files for a person to look at.
#include "support/ClientEnv.h"

#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

class TstScreens : public QObject {
    Q_OBJECT
private slots:
    void render_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("ar") << true;
        QTest::newRow("en") << false;
    }
    void render()
    {
        QFETCH(bool, arabic);
        ClientEnv env(false);
        // The language is switched before the windows are fetched, so their texts are in the row's
        // language.
        Language::switchTo(arabic);
        TLoginDB* db = Windows::loginDB();
        TLoginUS* us = Windows::loginUS();
        // The fields are filled so the pictures show entered text and a ticked box.
        db->EDDomain->setText("acme.example");
        us->EDUser->setText("admin");
        us->EDPass->setText("secret");
        us->ck1->setChecked(true);
        const QString dir = qEnvironmentVariable("ATT_SCREENS_DIR");
        const QString lang = arabic ? "ar" : "en";
        const QList<QPair<QWidget*, QString>> shots{
            {Windows::loading(), "loading"}, {db, "domain-" + lang}, {us, "login-" + lang}};
        for (const auto& s : shots) {
            s.first->show();
            // Grabbing waits for the window to be exposed, so it has been laid out and shown on
            // screen.
            QVERIFY(QTest::qWaitForWindowExposed(s.first));
            const QPixmap pm = s.first->grab();
            QCOMPARE(pm.size(), s.first->size());
            // Without ATT_SCREENS_DIR nothing is written. mkpath creates the folder and also
            // succeeds when it already exists.
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                QVERIFY(pm.save(dir + "/" + s.second + ".png"));
            }
            // Each window is hidden again before the next one is shown.
            s.first->hide();
        }
    }
};

QTEST_MAIN(TstScreens)
#include "tst_screens.moc"
