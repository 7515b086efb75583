// Company data and settings windows: the read on show, the save with its fields in wire order,
// the read on close that drops unsaved edits, the colour texts and defaults, the
// incomplete-movement choice, the logo, the texts in both languages, the login chain
// company -> settings -> clock, and "not_login" closing a window once without a loop.
#include "support/FakeService.h"

#include "client/app/TMain.h"
#include "client/records/PictureFile.h"
#include "client/records/TFrmCompany.h"
#include "client/records/TSetting.h"
#include "client/session/TLoginDB.h"
#include "client/session/TLoginUS.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

namespace {
using Pairs = QList<QPair<QString, QString>>;

// QUrlQuery does not read "+" as a space, so it is replaced first. A literal plus travels as %2B
// and is decoded only afterwards, so "+966 50=1" comes back intact. Pairs keep body order.
Pairs decode(QByteArray form)
{
    form.replace('+', ' ');
    return QUrlQuery(QString::fromLatin1(form)).queryItems(QUrl::FullyDecoded);
}

// Keys are "P" plus the two-digit position counted from first: three values with first 1 give P01,
// P02 and P03.
QByteArray object(const QStringList& values, int first = 1)
{
    QJsonObject o;
    for (int i = 0; i < values.size(); ++i)
        o.insert(QStringLiteral("P%1").arg(first + i, 2, 10, QLatin1Char('0')), values.at(i));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Eighteen values for P01 to P18 in wire order; P17 is "carried" and P18, the logo address, is
// empty.
QStringList companyValues(const QString& arabicName = QStringLiteral("شركة النخبة"))
{
    QStringList v;
    v << arabicName << "Elite Co" << "الرياض" << "Riyadh" << "العليا" << "Olaya" << "شارع 1" << "Street 1"
      << "تجارة" << "Trading" << "elite.example" << "info@elite.example" << "CR-77" << "+966 11" << "0112"
      << "0500" << "carried" << "";
    return v;
}

// Fourteen values for P01 to P14: P01 and eight more colours, four numbers for P10 to P13, and
// P14, the incomplete-movement choice.
QStringList settingValues(const QString& p01, const QString& p14)
{
    return {p01, "#808080", "#008000", "#FF0000", "#0000FF", "#FF0000", "#808000", "#008000", "#0000FF",
            "1.000", "1", "1.5", "2", p14};
}

// A solid 20×10 picture as PNG bytes, served as a logo so a test can check the colour at pixel (5,
// 5).
QByteArray png(const QColor& c)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(c);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}
} // namespace

// Built on FakeServiceTest, which provides fake (replies scripted per endpoint, plus the recorded
// requests), env (whose messages are checked) and the settle and endpoints helpers used after each
// action. The windows are reached through Windows. Replies are scripted before the action that
// sends the request.
class TstCompany : public FakeServiceTest {
    Q_OBJECT

    TFrmCompany* company() { return Windows::get<TFrmCompany>(); }
    TSetting* setting() { return Windows::get<TSetting>(); }
    TMain* m() { return Windows::main(); }

    // Null when the endpoint was never requested, which tests use to check that nothing was sent.
    const HttpRequest* last(const QString& ep) const { return fake->last(ep); }
    // findChildren searches recursively, so labels inside group boxes count too.
    QStringList labelTexts(QWidget* w) const
    {
        QStringList out;
        for (QLabel* l : w->findChildren<QLabel*>())
            out << l->text();
        return out;
    }

private slots:
    // ---------------------------------------------------------------- company window

    void readOnShowFillsTheBoxesInWireOrder()
    {
        // The reply is scripted before show, because showing the window sends the read.
        fake->replies.insert("getCompany.php", object(companyValues()));
        company()->show();
        settle();
        QCOMPARE(endpoints(), QStringList{"getCompany.php"});
        // The session query follows the endpoint: db, user, papi and dev.
        QCOMPARE(QString::fromLatin1(fake->server.requests.first().target),
                 QStringLiteral("/api/ATT_API/getCompany.php?db=demo&user=1&papi=tok&dev=comp"));
        const QStringList v = companyValues();
        // field(p) is the box for wire field p, whatever its object name.
        for (int p = 1; p <= 18; ++p)
            QCOMPARE(company()->field(p)->text(), v.at(p - 1));
        // P09/P10 (activity) come before P11/P12 (web site, e-mail).
        QCOMPARE(company()->edt11->text(), QStringLiteral("تجارة"));
        QCOMPARE(company()->edt12->text(), QStringLiteral("Trading"));
        QCOMPARE(company()->edt9->text(), QStringLiteral("elite.example"));
        QCOMPARE(company()->edt10->text(), QStringLiteral("info@elite.example"));
        // P17 and P18 are filled, but their boxes stay hidden.
        QVERIFY(company()->edt17->isHidden() && company()->edt18->isHidden());
        // Only P01 to P16 are held to 75 characters; the two hidden boxes are not checked.
        for (int p = 1; p <= 16; ++p)
            QCOMPARE(company()->field(p)->maxLength(), 75);
    }

    void saveSendsEveryFieldInWireOrder()
    {
        fake->replies.insert("getCompany.php", object(companyValues()));
        company()->show();
        settle();
        // Box numbers differ from wire numbers: edt2 carries P01 and edt14 carries P14, hence v[0]
        // and v[13] below. The new texts hold "&", "=" and "+" to show that they survive the form
        // encoding.
        company()->edt2->setText(QStringLiteral("النخبة & شركاه"));
        company()->edt14->setText(QStringLiteral("+966 50=1"));
        company()->sbtbtnbtn15->click();
        settle();
        const HttpRequest* post = last("setCompany.php");
        QVERIFY(post);
        QCOMPARE(post->method, QByteArray("POST"));
        QVERIFY(post->target.endsWith("setCompany.php?db=demo&user=1&papi=tok&dev=comp"));
        const Pairs got = decode(post->body);
        // Nineteen pairs: the action first, then P01 to P18 in order.
        QCOMPARE(got.size(), 19);
        QCOMPARE(got.first(), qMakePair(QStringLiteral("action"), QStringLiteral("edit")));
        QStringList v = companyValues();
        v[0] = QStringLiteral("النخبة & شركاه");
        v[13] = QStringLiteral("+966 50=1");
        for (int p = 1; p <= 18; ++p)
            QCOMPARE(got.at(p), qMakePair(QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0')), v.at(p - 1)));
    }

    void saveReplyShowsModifiedClosesAndReadsAgain()
    {
        fake->replies.insert("getCompany.php", object(companyValues()));
        fake->replies.insert("setCompany.php", "done");
        fake->replies.insert("getSettings.php", object(settingValues("#E2ECF7", "0"), 1));
        company()->show();
        settle();
        // Clearing the record before the save leaves endpoints with only the save and what follows
        // it.
        fake->server.requests.clear();
        company()->sbtbtnbtn15->click();
        settle();
        QVERIFY(!company()->isVisible());
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("تم تعديل البيانات")});
        // The close reads the company again (GET_COMPANYZ), which reads the settings too.
        QCOMPARE(endpoints(), (QStringList{"setCompany.php", "getCompany.php", "getSettings.php"}));
    }

    void unsavedNameIsGoneAfterClose()
    {
        fake->replies.insert("getCompany.php", object(companyValues()));
        fake->replies.insert("getSettings.php", object(settingValues("", "0"), 1));
        company()->show();
        settle();
        company()->edt2->setText(QStringLiteral("اسم لم يحفظ"));
        // sbtbtnbtn14 is Close. It closes without saving, and the read on close puts the stored
        // name back.
        company()->sbtbtnbtn14->click();
        settle();
        QVERIFY(!company()->isVisible());
        QCOMPARE(company()->edt2->text(), QStringLiteral("شركة النخبة"));
        QVERIFY(last("setCompany.php") == nullptr);
    }

    void expiredSessionClosesTheWindowOnce_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("company read on show") << "company";
        QTest::newRow("settings read on show") << "settings";
        QTest::newRow("company read after login") << "chain";
    }
    // Both replies are "not_login", so whichever read goes first fails. A single recorded request
    // shows the window did not retry. After it, the window and the main window are hidden, the
    // login window is shown, one message is given and the clock stays stopped.
    void expiredSessionClosesTheWindowOnce()
    {
        QFETCH(QString, which);
        fake->replies.insert("getCompany.php", "not_login");
        fake->replies.insert("getSettings.php", "not_login");
        m()->show();
        // The cast gives both branches one type; the chain row uses the company window.
        QWidget* w = which == QLatin1String("settings") ? static_cast<QWidget*>(setting()) : company();
        if (which == QLatin1String("chain"))
            company()->btn1Click();
        else
            w->show();
        settle();
        // Give a loop time to show itself.
        QTest::qWait(200);
        settle();
        QCOMPARE(fake->server.requests.size(), 1);
        QVERIFY(!w->isVisible());
        QVERIFY(!m()->isVisible());
        QVERIFY(Windows::loginUS()->isVisible());
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("يرجى التحقق من اسم المستخدم / كلمة المرور")});
        QVERIFY(!m()->OKGetTime);
        // Once the session is valid again, a normal close reads again.
        fake->replies.insert("getCompany.php", object(companyValues()));
        fake->replies.insert("getSettings.php", object(settingValues("", "0"), 1));
        // Counting the failed read: show adds one request, and close adds one more for the
        // settings or two for the company, so 3 or 4 in all.
        w->show();
        settle();
        w->close();
        settle();
        // The company's read on close also reads the settings.
        QCOMPARE(fake->server.requests.size(), w == setting() ? 3 : 4);
    }

    void companyTexts_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QStringList>("texts"); // title, frame, logo, add, delete, save, close
        QTest::newRow("arabic") << true
                                << QStringList{"بيانات الشركة", "بيانات الشركة", "شعار الشركة", "اضافة", "حذف",
                                               "حفظ", "اغلاق"};
        QTest::newRow("english") << false
                                 << QStringList{"Company data", "Company data", "Company Logo", "Add", "Delete",
                                                "Save", "Close"};
    }
    void companyTexts()
    {
        QFETCH(bool, arabic);
        QFETCH(QStringList, texts);
        Language::setArabic(arabic);
        company()->show();
        // Waiting until the window is exposed means positions and size are read from a window on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(company()));
        TFrmCompany* c = company();
        QCOMPARE((QStringList{c->windowTitle(), c->grp1->title(), c->lbl15->text(), c->sbtbtnbtn3->text(),
                              c->sbtbtnbtn6->text(), c->sbtbtnbtn15->text(), c->sbtbtnbtn14->text()}),
                 texts);
        // Save and Close at the right in Arabic, at the left in English.
        const int mid = c->width() / 2;
        // A button counts as being at the right when its left edge lies past half the window
        // width.
        QCOMPARE(c->sbtbtnbtn15->mapTo(c, QPoint()).x() > mid, arabic);
        QCOMPARE(c->sbtbtnbtn14->mapTo(c, QPoint()).x() > mid, arabic);
        // The field labels are shown in both languages whatever the interface language.
        const QStringList labels = labelTexts(c);
        // Each caption is compared in full, the trailing " : " included; the last entry is the
        // logo size hint.
        for (const char* l : {"اسم الشركة : ", "Company Name : ", "Business Activity : ", "نشاط الشركة : ",
                              "Web Site : ", "الموقع الالكتروني : ", "C.R : ", "السجل التجاري : ", "Mobile : ",
                              "الموبايل : ", "W:114px  -  H:114px"})
            QVERIFY2(labels.contains(QString::fromUtf8(l)), l);
        // The window has 803×488 in both languages.
        QCOMPARE(c->size(), QSize(803, 488));
        settle();
        // With ATT_SCREENS_DIR set, the window is written there for a person to look at.
        const QString dir = qEnvironmentVariable("ATT_SCREENS_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            QVERIFY(c->grab().save(dir + (arabic ? "/TFrmCompany-ar.png" : "/TFrmCompany-en.png")));
        }
    }

    void languageStepReTextsTheCompanyWindow()
    {
        Language::setArabic(true);
        company()->show();
        settle();
        // switchTo re-texts a window that is already shown, without reopening it.
        Language::switchTo(false);
        QCOMPARE(company()->sbtbtnbtn15->text(), QStringLiteral("Save"));
        QCOMPARE(company()->windowTitle(), QStringLiteral("Company data"));
    }

    void logoFromAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a picture") << "BASElogo.png" << true;
        QTest::newRow("a page showing its first picture") << "BASEpage.html" << true;
        QTest::newRow("relative to the service") << "logo.png" << true;
        QTest::newRow("a page without a picture") << "BASEempty.html" << false;
        QTest::newRow("a local file is not opened") << "file:///etc/hostname" << false;
    }
    void logoFromAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, shown);
        fake->replies.insert("logo.png", png(Qt::darkCyan));
        fake->replies.insert("page.html", "<html><body><p>x</p><img alt='a' src=\"logo.png\"><img src='other.png'></body></html>");
        fake->replies.insert("empty.html", "<html><body>nothing</body></html>");
        address.replace(QLatin1String("BASE"), fake->server.baseUrl());
        // logoLoaded fires once per attempt, with true when a picture was shown; the darkCyan
        // pixel proves the picture came from logo.png.
        QSignalSpy loaded(company(), &TFrmCompany::logoLoaded);
        company()->edt18->setText(address);
        QTRY_COMPARE(loaded.size(), 1);
        QCOMPARE(loaded.first().first().toBool(), shown);
        QCOMPARE(!company()->logo().isNull(), shown);
        if (shown)
            QCOMPARE(company()->logo().toImage().pixelColor(5, 5), QColor(Qt::darkCyan));
    }

    void deletedLogoIsSavedEmpty()
    {
        QStringList v = companyValues();
        // P18 points at a logo the fake serves, so show loads it before the delete.
        v[17] = fake->server.baseUrl() + QStringLiteral("logo.png");
        fake->replies.insert("getCompany.php", object(v));
        fake->replies.insert("logo.png", png(Qt::red));
        QSignalSpy loaded(company(), &TFrmCompany::logoLoaded);
        company()->show();
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(!company()->logo().isNull());
        // sbtbtnbtn6 is Delete. It clears the logo at once, and the save then sends P18 empty as
        // its last field.
        company()->sbtbtnbtn6->click();
        QVERIFY(company()->logo().isNull());
        company()->sbtbtnbtn15->click();
        settle();
        const Pairs got = decode(last("setCompany.php")->body);
        QCOMPARE(got.last(), qMakePair(QStringLiteral("P18"), QString()));
    }

    // A chosen logo is sent as it is; the address the service answers becomes the company's P18
    // (sent again by the next save) and the logo is read from it with the session. A refused
    // logo goes back to the one the company has.
    void chosenLogoIsSentAndItsAddressKept_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("p18");      // edt18 afterwards
        QTest::addColumn<QString>("message");
        QTest::addColumn<QColor>("shown");
        QTest::newRow("kept") << QByteArray("getCompanyLogo.php?v=4") << "getCompanyLogo.php?v=4"
                              << "تم حفظ الشعار" << QColor(Qt::darkCyan);
        QTest::newRow("refused") << QByteArray("error_data") << "BASElogo.png"
                                 << "لم تقبل الخدمة الصورة: يجب أن تكون PNG أو JPEG لا يزيد حجمها عن 2 ميجابايت"
                                 << QColor(Qt::red);
    }
    void chosenLogoIsSentAndItsAddressKept()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, p18);
        QFETCH(QString, message);
        QFETCH(QColor, shown);
        p18.replace(QLatin1String("BASE"), fake->server.baseUrl());
        QStringList v = companyValues();
        v[17] = fake->server.baseUrl() + QStringLiteral("logo.png");
        fake->replies.insert("getCompany.php", object(v));
        fake->replies.insert("logo.png", png(Qt::red));
        fake->replies.insert("getCompanyLogo.php", png(Qt::darkCyan));
        fake->replies.insert("setCompanyLogo.php", reply);
        QSignalSpy loaded(company(), &TFrmCompany::logoLoaded);
        company()->show();
        QTRY_COMPARE(loaded.size(), 1);

        // The temporary directory and the bitmap in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("logo.bmp"));
        QImage chosen(40, 20, QImage::Format_RGB32);
        chosen.fill(Qt::darkCyan);
        QVERIFY(chosen.save(file, "BMP"));
        // uploadLogo returns true when the file is accepted and sent.
        QVERIFY(company()->uploadLogo(file));
        QCOMPARE(company()->logo().toImage().pixelColor(5, 5), QColor(Qt::darkCyan)); // shown at once
        // The second logoLoaded marks the end of the upload, whatever the service answered.
        QTRY_COMPARE(loaded.size(), 2);
        settle();
        const HttpRequest* sent = last("setCompanyLogo.php");
        QVERIFY(sent);
        QCOMPARE(sent->headers.value("content-type"), QByteArray("image/png")); // a bitmap travels as PNG
        QCOMPARE(QImage::fromData(sent->body).pixelColor(5, 5), QColor(Qt::darkCyan));
        QCOMPARE(company()->edt18->text(), p18);
        QCOMPARE(company()->logo().toImage().pixelColor(5, 5), shown);
        QCOMPARE(env->messages.last(), message);
        // Kept row only: the logo is read with v=4 from the answer and with the session token, and
        // the next save sends the answered address as P18.
        if (p18.startsWith(QLatin1String("getCompanyLogo.php"))) {
            // Prefixing "x?" turns the stored query into a URL that QUrlQuery can parse.
            const QUrlQuery q(QUrl::fromEncoded("x?" + last("getCompanyLogo.php")->target.split('?').value(1)));
            QCOMPARE(q.queryItemValue("v"), QStringLiteral("4"));
            QCOMPARE(q.queryItemValue("papi"), QStringLiteral("tok")); // read with the session
            company()->sbtbtnbtn15->click();
            settle();
            QCOMPARE(decode(last("setCompany.php")->body).last(), qMakePair(QStringLiteral("P18"), p18));
        }
    }

    // 1600 × 1600 pixels at three bytes each are 7,680,000 raw bytes, and noise barely compresses.
    // The size check below confirms the file is over PictureFile::kMaxBytes.
    void tooLargeLogoIsNotSent()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("big.png"));
        QImage noise(1600, 1600, QImage::Format_RGB32);
        quint32 x = 12345;
        for (int y = 0; y < noise.height(); ++y)
            for (int c = 0; c < noise.width(); ++c)
                noise.setPixel(c, y, (x = x * 1664525u + 1013904223u));
        QVERIFY(noise.save(file, "PNG"));
        QVERIFY(QFileInfo(file).size() > PictureFile::kMaxBytes);
        // Refused before sending: no setCompanyLogo request is made, and a size message is shown
        // instead.
        QVERIFY(!company()->uploadLogo(file));
        settle();
        QVERIFY(!last("setCompanyLogo.php"));
        QCOMPARE(env->messages.last(), QStringLiteral("حجم الصورة أكبر من 2 ميجابايت"));
    }

    void emptyLogoAddressClearsThePicture_data()
    {
        QTest::addColumn<QString>("second"); // P18 of the second reply
        QTest::newRow("empty") << "";
        QTest::newRow("not a picture") << "BASEempty.html";
    }
    // A logo from the first read must go when a later read brings an empty P18 or a page without a
    // picture, and the logo box then shows no pixmap.
    void emptyLogoAddressClearsThePicture()
    {
        QFETCH(QString, second);
        second.replace(QLatin1String("BASE"), fake->server.baseUrl());
        QStringList v = companyValues();
        v[17] = fake->server.baseUrl() + QStringLiteral("logo.png");
        fake->replies.insert("getCompany.php", object(v));
        fake->replies.insert("logo.png", png(Qt::red));
        fake->replies.insert("empty.html", "<html><body>nothing</body></html>");
        QSignalSpy loaded(company(), &TFrmCompany::logoLoaded);
        company()->show();
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(!company()->logo().isNull());
        v[17] = second;
        fake->replies.insert("getCompany.php", object(v));
        // readCompany sends the read again without showing the window.
        company()->readCompany();
        settle();
        QTRY_VERIFY(company()->logo().isNull());
        QCOMPARE(company()->edt18->text(), second);
        QVERIFY(company()->imgLogo->pixmap().isNull());
    }

    // ---------------------------------------------------------------- settings window

    void settingsColours_data()
    {
        QTest::addColumn<QString>("p01");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("with hash") << "#0000FF" << QColor(0, 0, 255);
        QTest::newRow("without hash") << "0000FF" << QColor(0, 0, 255);
        QTest::newRow("empty takes the default") << "" << QColor(0xCC, 0xFF, 0xEB);
    }
    // Before any read, sclr1 holds the default E2ECF7. After the read, P01 is accepted with or
    // without "#", and an empty P01 gives CCFFEB rather than keeping the old colour.
    void settingsColours()
    {
        QFETCH(QString, p01);
        QFETCH(QColor, colour);
        QCOMPARE(setting()->sclr1->colour(), QColor(0xE2, 0xEC, 0xF7));
        fake->replies.insert("getSettings.php", object(settingValues(p01, "0"), 1));
        setting()->show();
        settle();
        QCOMPARE(setting()->sclr1->colour(), colour);
        // sclr4 takes P04 ("#FF0000"). colourByCaption finds the same colour through the Arabic
        // caption, and the first-fields caption leads to sclr1's colour.
        QCOMPARE(setting()->sclr4->colour(), QColor(Qt::red));
        QCOMPARE(setting()->colourByCaption(QStringLiteral("تأخير")), QColor(Qt::red));
        QCOMPARE(setting()->colourByCaption(QStringLiteral("الحقول الاساسية")), colour);
        // P10, P12 and P13 fill edt1, edt3 and edt4 as sent; "1.000" keeps its zeros.
        QCOMPARE(setting()->edt1->text(), QStringLiteral("1.000"));
        QCOMPARE(setting()->edt3->text(), QStringLiteral("1.5"));
        QCOMPARE(setting()->edt4->text(), QStringLiteral("2"));
    }

    void incompleteChoice_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("ticked"); // rb1 / rb2 / rb3 / none
        QTest::newRow("0 ticks rb1") << "0" << "0" << "rb1";
        QTest::newRow("2 ticks rb3 alone") << "1" << "2" << "rb3";
        QTest::newRow("an unknown value unticks rb2") << "1" << "5" << "none";
        QTest::newRow("an empty value unticks rb1") << "0" << "" << "none";
        QTest::newRow("an empty value unticks rb3") << "2" << "" << "none";
        QTest::newRow("a known value after an empty one") << "" << "1" << "rb2";
        QTest::newRow("nothing ticked at first") << "x" << "x" << "none";
    }
    // P14 "0", "1" and "2" tick rb1, rb2 and rb3, and an unknown or empty value unticks all three.
    // Two replies are read in turn, so a tick left over from the first would show.
    void incompleteChoice()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, ticked);
        TSetting* s = setting();
        for (const QString& p14 : {first, second}) {
            fake->replies.insert("getSettings.php", object(settingValues("", p14), 1));
            s->readSettings();
            settle();
        }
        QCOMPARE(s->rb1->isChecked(), ticked == QLatin1String("rb1"));
        QCOMPARE(s->rb2->isChecked(), ticked == QLatin1String("rb2"));
        QCOMPARE(s->rb3->isChecked(), ticked == QLatin1String("rb3"));
        // A save sends the choice shown, never an earlier reply's.
        s->btn2->click();
        settle();
        const QString sent = decode(last("setSettings.php")->body).last().second;
        // The ticked button's digit minus one: "rb3" gives 3 - 1 = 2, sent as "2". With nothing
        // ticked, P14 is sent empty.
        const QString expected = ticked == QLatin1String("none") ? QString() : QString::number(ticked.back().digitValue() - 1);
        QCOMPARE(sent, expected);
        // The group stays exclusive for the user's own clicks.
        s->rb1->click();
        s->rb3->click();
        QVERIFY(s->rb3->isChecked() && !s->rb1->isChecked());
    }

    void settingsSave()
    {
        // P14 "x" is not a known value, so nothing is ticked.
        fake->replies.insert("getSettings.php", object(settingValues("#010203", "x"), 1));
        setting()->show();
        settle();
        setting()->sclr1->setColour(Qt::red);
        // Hue 120 at full saturation and value 128 is RGB (0, 128, 0), which reaches the wire as
        // P09 "#008000".
        setting()->sclr9->setColour(QColor::fromHsv(120, 255, 128));
        setting()->edt2->setText(QStringLiteral("abc"));
        setting()->btn2->click();
        // btn2 is disabled as soon as it is clicked, before any reply.
        QVERIFY(!setting()->btn2->isEnabled());
        settle();
        const HttpRequest* post = last("setSettings.php");
        QVERIFY(post);
        QVERIFY(post->target.endsWith("setSettings.php?db=demo&user=1&papi=tok&dev=comp"));
        // The colour's "#" travels escaped as %23; the body starts with action, then P01, then
        // P02.
        QVERIFY(post->body.startsWith("action=edit&P01=%23FF0000&P02=%23808080"));
        // No radio button ticked: the body ends with an empty P14.
        QVERIFY(post->body.endsWith("&P14="));
        const Pairs got = decode(post->body);
        // Fifteen pairs: the action plus P01 to P14, with edt2 carrying P11.
        QCOMPARE(got.size(), 15);
        QCOMPARE(got.at(9).second, QStringLiteral("#008000"));
        QCOMPARE(got.at(11), qMakePair(QStringLiteral("P11"), QStringLiteral("abc")));
        QCOMPARE(got.at(14), qMakePair(QStringLiteral("P14"), QString()));
    }

    void settingsSaveReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("closes");
        QTest::newRow("done") << QByteArray("done") << true;
        QTest::newRow("refused by the service") << QByteArray("error_fields") << false;
    }
    // After rb3 is ticked: "done" closes the window with one message and reads the stored settings
    // again, so P14 "1" ticks rb2 once more. "error_fields" keeps the window open with one message
    // and btn2 enabled for another try. Showing the window again enables btn2 in both rows.
    void settingsSaveReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, closes);
        fake->replies.insert("getSettings.php", object(settingValues("", "1"), 1));
        fake->replies.insert("setSettings.php", reply);
        setting()->show();
        settle();
        fake->server.requests.clear();
        setting()->rb3->click();
        QVERIFY(setting()->rb3->isChecked() && !setting()->rb2->isChecked());
        setting()->btn2->click();
        settle();
        QCOMPARE(setting()->isVisible(), !closes);
        QCOMPARE(env->messages.entries.size(), 1);
        if (closes) {
            QCOMPARE(env->messages.last(), QStringLiteral("تم تعديل البيانات"));
            // The close reads the stored settings again: the unsaved tick is gone.
            QCOMPARE(endpoints(), (QStringList{"setSettings.php", "getSettings.php"}));
            QVERIFY(setting()->rb2->isChecked());
        } else {
            QVERIFY(setting()->btn2->isEnabled());
        }
        setting()->show();
        QVERIFY(setting()->btn2->isEnabled());
        settle();
    }

    // In English the settings window keeps its Arabic captions, its right-to-left direction and
    // its 433×430 size.
    void settingsKeepArabicTextsInEnglish()
    {
        Language::setArabic(false);
        setting()->show();
        settle();
        QCOMPARE(setting()->windowTitle(), QStringLiteral("Setting"));
        QCOMPARE(setting()->btn2->text(), QStringLiteral("حفظ"));
        QCOMPARE(setting()->btn3->text(), QStringLiteral("اغلاق"));
        QCOMPARE(setting()->grpColours->title(), QStringLiteral("الوان الحركات"));
        QCOMPARE(setting()->size(), QSize(433, 430));
        QCOMPARE(setting()->layoutDirection(), Qt::RightToLeft);
    }

    // With P14 missing, the reply is refused as a whole: sclr1 keeps its default, one message is
    // shown and the clock is not started.
    void incompleteSettingsReplyChangesNothing()
    {
        QJsonObject o = QJsonDocument::fromJson(object(settingValues("#0000FF", "1"), 1)).object();
        o.remove(QStringLiteral("P14"));
        fake->replies.insert("getSettings.php", QJsonDocument(o).toJson());
        setting()->readSettings();
        settle();
        QCOMPARE(setting()->sclr1->colour(), QColor(0xE2, 0xEC, 0xF7));
        QCOMPARE(env->messages.entries.size(), 1);
        QVERIFY(!m()->OKGetTime);
    }

    // ---------------------------------------------------------------- login chain

    void loginChainStartsTheClock()
    {
        // btn1Click runs the chain a login reply asks for: the company read, then the settings
        // read, then the clock started (OKGetTime). Both windows are filled but stay hidden. The
        // time reply is scripted up front because the clock's next tick asks for it.
        fake->replies.insert("getCompany.php", object(companyValues()));
        fake->replies.insert("getSettings.php", object(settingValues("#0000FF", "2"), 1));
        fake->replies.insert("getLocaldatetime.php", R"({"time":"09:30:00","date":"2026-12-13"})");
        m()->show();
        QVERIFY(!m()->OKGetTime);
        company()->btn1Click(); // what the login reply asks for
        settle();
        QCOMPARE(endpoints(), (QStringList{"getCompany.php", "getSettings.php"}));
        QCOMPARE(QString::fromLatin1(fake->server.requests.first().target),
                 QStringLiteral("/api/ATT_API/getCompany.php?db=demo&user=1&papi=tok&dev=comp"));
        QVERIFY(m()->OKGetTime);
        QCOMPARE(company()->edt2->text(), QStringLiteral("شركة النخبة"));
        // P01 "#0000FF" is blue, and P14 "2" ticks rb3.
        QCOMPARE(setting()->sclr1->colour(), QColor(Qt::blue));
        QVERIFY(setting()->rb3->isChecked());
        QVERIFY(!company()->isVisible() && !setting()->isVisible());
        // The next tick of the clock asks for the server time.
        QTRY_COMPARE_WITH_TIMEOUT(m()->statusText(1).left(5), QStringLiteral("09:30"), 5000);
        // Field 3 shows the date as sent. The time in field 1 was compared only to the minute, and
        // the 5 s wait leaves room for the clock's tick.
        QCOMPARE(m()->statusText(3), QStringLiteral("2026-12-13"));
        QCOMPARE(endpoints().last(), QStringLiteral("getLocaldatetime.php"));
    }
};

QTEST_MAIN(TstCompany)
#include "tst_company.moc"
