/*
 * Implements the colour selector button and the settings window. A TColourSelector keeps one RGB
 * colour and paints it as a rounded swatch icon; a click opens a non-blocking colour dialog, and
 * the colour chosen there goes through setColour. TSetting builds one selector per SettingColours
 * slot, four number boxes and a three-way radio group, then registers its reply handlers with the
 * login database. Data leaves through saveFields in SET_SETTINGS and returns through the
 * GET_SETTINGS handler into applyRecord. That handler also calls setOKGetTime on the main window
 * when one exists.
 */
#include "client/records/TSetting.h"

#include "client/records/TSettingColours.h"
#include "client/app/TMain.h"
#include "client/session/Reply.h"
#include "client/session/RequestChannel.h"
#include "client/app/Windows.h"
#include "client/session/TLoginDB.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------- selector

TColourSelector::TColourSelector(const QString& caption, const QColor& colour, QWidget* parent)
    : QToolButton(parent), caption_(caption), colour_(colour)
{
    setToolTip(caption);
    setAccessibleName(caption);
    setIconSize(QSize(28, 14));
    setFixedSize(36, 22);
    setCursor(Qt::PointingHandCursor);
    // The swatch is painted before any click, so the button shows its starting colour at once; the
    // 28x14 icon size matches the pixmap paintSwatch draws.
    paintSwatch();
    connect(this, &QToolButton::clicked, this, &TColourSelector::choose);
}

void TColourSelector::setColour(const QColor& colour)
{
    // The colour is converted to RGB before the comparison, because QColor equality also compares
    // the colour spec. Re-applying the same stored colour therefore repaints nothing and emits no
    // colourChanged.
    const QColor c = colour.toRgb();
    if (c == colour_)
        return;
    colour_ = c;
    paintSwatch();
    emit colourChanged(colour_);
}

void TColourSelector::paintSwatch()
{
    // The pixmap is sized in device pixels and tagged with the ratio. On a 2x screen it holds
    // 56x28 pixels yet lays out as 28x14.
    const qreal dpr = devicePixelRatioF();
    QPixmap pm(QSize(28, 14) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x47, 0x55, 0x69), 1));
    p.setBrush(colour_);
    // The half-pixel offset puts the 1-pixel pen on pixel centres, so the border of the 27x13
    // rectangle stays sharp inside the 28x14 pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, 27, 13), 3, 3);
    p.end();
    setIcon(QIcon(pm));
}

void TColourSelector::choose()
{
    // open() shows the dialog window-modal and returns at once, and WA_DeleteOnClose frees it
    // after it closes. Only colorSelected, the accept path, reaches setColour, so Cancel leaves
    // the colour as it was.
    auto* dlg = new QColorDialog(colour_, this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->setWindowTitle(caption_);
    connect(dlg, &QColorDialog::colorSelected, this, &TColourSelector::setColour);
    dlg->open();
}

// ---------------------------------------------------------------- window

namespace {
QLabel* label(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* rateBox(QWidget* parent, const char* name)
{
    // Each box has a fixed width of 80, centred, with left-to-right direction inside the
    // right-to-left window. The third-choice box edt4 is narrowed to 60 afterwards.
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFixedWidth(80);
    e->setAlignment(Qt::AlignCenter);
    e->setLayoutDirection(Qt::LeftToRight);
    return e;
}

// The delay deduction is a currency box: a number shows with three decimals.
void showThreePlaces(QLineEdit* e)
{
    bool ok = false;
    // The text is parsed with the C locale, so a dot is the decimal sign. Text that does not
    // parse, an empty box included, is left as it is; "1.5" becomes "1.500".
    const double v = QLocale::c().toDouble(e->text().trimmed(), &ok);
    if (ok)
        e->setText(QLocale::c().toString(v, 'f', 3));
}
} // namespace

TSetting::TSetting(QWidget* parent) : SingleRecordWindow(parent)
{
    setObjectName(QStringLiteral("TSetting"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Setting"));
    setFixedSize(433, 430);
    setLayoutDirection(Qt::RightToLeft);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(8);

    // Movement colours
    grpColours = new QGroupBox(QStringLiteral("الوان الحركات"), this);
    grpColours->setObjectName(QStringLiteral("grpColours"));
    auto* cg = new QGridLayout(grpColours);
    cg->setContentsMargins(6, 6, 6, 6);
    cg->setHorizontalSpacing(6);
    cg->setVerticalSpacing(6);
    // Slot i lands in grid row i/3, column i%3, so slot 4 sits in row 1, column 1, and three slots
    // fill each row. Each caption label is the buddy of its selector.
    for (int i = 0; i < SettingColours::Count; ++i) {
        const SettingColours::Slot& s = SettingColours::slot(i);
        auto* sel = new TColourSelector(s.caption, s.initial, grpColours);
        sel->setObjectName(QLatin1String(s.objectName));
        sclr[i] = sel;
        auto* cell = new QHBoxLayout;
        cell->setSpacing(4);
        cell->addWidget(sel);
        auto* cap = label(s.caption, grpColours);
        cap->setBuddy(sel);
        cell->addWidget(cap, 1);
        cg->addLayout(cell, i / 3, i % 3);
    }
    // The named pointers sclr1..sclr9 alias the array entries, so both ways of reaching a selector
    // see the same object.
    sclr1 = sclr[0];
    sclr2 = sclr[1];
    sclr3 = sclr[2];
    sclr4 = sclr[3];
    sclr5 = sclr[4];
    sclr6 = sclr[5];
    sclr7 = sclr[6];
    sclr8 = sclr[7];
    sclr9 = sclr[8];
    root->addWidget(grpColours);

    // Deduction and overtime rates
    grpRates = new QGroupBox(QStringLiteral("نسب الخصم والاضافي"), this);
    grpRates->setObjectName(QStringLiteral("grpRates"));
    auto* rg = new QGridLayout(grpRates);
    rg->setHorizontalSpacing(8);
    edt1 = rateBox(grpRates, "edt1");
    edt2 = rateBox(grpRates, "edt2");
    edt3 = rateBox(grpRates, "edt3");
    // Only the delay box is reformatted to three decimals when editing ends. The absence and
    // overtime boxes keep the text as typed.
    connect(edt1, &QLineEdit::editingFinished, this, [this] { showThreePlaces(edt1); });
    const struct {
        const char* caption;
        QLineEdit* box;
        const char* unit;
    } rates[] = {
        {"خصم التأخير : ", edt1, "ساعة عن كل ساعة"},
        {"خصم الغياب : ", edt2, "يوم عن كل يوم"},
        {"نسبة الاضافي : ", edt3, "ساعة عن كل ساعة"},
    };
    int row = 0;
    for (const auto& r : rates) {
        auto* cap = label(QString::fromUtf8(r.caption), grpRates);
        cap->setBuddy(r.box);
        rg->addWidget(cap, row, 0);
        rg->addWidget(r.box, row, 1);
        rg->addWidget(label(QString::fromUtf8(r.unit), grpRates), row, 2);
        ++row;
    }
    rg->setColumnStretch(2, 1);
    root->addWidget(grpRates);

    // The incomplete-movement question
    grpIncomplete = new QGroupBox(QStringLiteral("ماذا يفعل النظام في حال حركة غير مكتملة"), this);
    grpIncomplete->setObjectName(QStringLiteral("grpIncomplete"));
    auto* ig = new QVBoxLayout(grpIncomplete);
    rb1 = new QRadioButton(QStringLiteral("لا تقم بشيء فقط ذكرني عند سحب تقرير الرواتب بعدم اكتمال الحركات"),
                           grpIncomplete);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb2 = new QRadioButton(QStringLiteral("اكمل الحركات بوقت الحضور او الانصراف تلقائياً بدون الرجوع الي"),
                           grpIncomplete);
    rb2->setObjectName(QStringLiteral("rb2"));
    rb3 = new QRadioButton(QStringLiteral("قم بخصم "), grpIncomplete);
    rb3->setObjectName(QStringLiteral("rb3"));
    edt4 = rateBox(grpIncomplete, "edt4");
    edt4->setFixedWidth(60);
    auto* choice3 = new QHBoxLayout;
    choice3->setSpacing(4);
    choice3->addWidget(rb3);
    choice3->addWidget(edt4);
    choice3->addWidget(label(QStringLiteral("ساعة من الحضور او الانصراف"), grpIncomplete));
    choice3->addStretch(1);
    ig->addWidget(rb1);
    ig->addWidget(rb2);
    ig->addLayout(choice3);
    // The group makes the three radios exclusive. Their ids 0..2 are the same numbers as the texts
    // incompleteChoice sends, though that method reads isChecked, not the ids.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(rb1, 0);
    group->addButton(rb2, 1);
    group->addButton(rb3, 2);
    root->addWidget(grpIncomplete);
    root->addStretch(1);

    // Buttons
    auto* bar = new QHBoxLayout;
    // btn1 has no text and stays hidden; a click on it runs readSettings.
    btn1 = new QPushButton(this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->hide();
    btn2 = new QPushButton(QStringLiteral("حفظ"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn3 = new QPushButton(QStringLiteral("اغلاق"), this);
    btn3->setObjectName(QStringLiteral("btn3"));
    for (QPushButton* b : {btn2, btn3})
        b->setMinimumSize(96, 30);
    bar->addWidget(btn2);
    bar->addStretch(1);
    bar->addWidget(btn3);
    root->addLayout(bar);

    connect(btn1, &QPushButton::clicked, this, &TSetting::readSettings);
    connect(btn2, &QPushButton::clicked, this, &TSetting::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &TSetting::btn3Click);

    registerReplies();
}

QColor TSetting::colourByCaption(const QString& caption) const
{
    // Linear search in slot order. The first exact caption match wins, so a caption with extra
    // spaces finds nothing and yields an invalid QColor.
    for (TColourSelector* s : sclr)
        if (s->caption() == caption)
            return s->colour();
    return QColor();
}

QString TSetting::incompleteChoice() const
{
    if (rb1->isChecked())
        return QStringLiteral("0");
    if (rb2->isChecked())
        return QStringLiteral("1");
    if (rb3->isChecked())
        return QStringLiteral("2");
    return QString();
}

FormFields TSetting::saveFields() const
{
    FormFields f;
    // The colour fields take their names from the slots. P10..P13 carry the four boxes' text
    // exactly as shown, and P14 carries the choice; nothing is checked here.
    for (int i = 0; i < SettingColours::Count; ++i)
        f.add(QLatin1String(SettingColours::slot(i).field), SettingColours::toText(sclr[i]->colour()));
    f.add(QStringLiteral("P10"), edt1->text());
    f.add(QStringLiteral("P11"), edt2->text());
    f.add(QStringLiteral("P12"), edt3->text());
    f.add(QStringLiteral("P13"), edt4->text());
    f.add(QStringLiteral("P14"), incompleteChoice());
    return f;
}

void TSetting::applyRecord(const Rec& rec)
{
    // Slot i reads record field i+1, so fields P01..P09 feed the selectors in order. storedColour
    // turns each stored text into that slot's colour.
    for (int i = 0; i < SettingColours::Count; ++i)
        sclr[i]->setColour(SettingColours::storedColour(i, rec.p(i + 1)));
    edt1->setText(rec.p(10));
    // setText does not fire editingFinished, so the three-place form is applied here as well; a
    // stored 2 shows as 2.000.
    showThreePlaces(edt1);
    edt2->setText(rec.p(11));
    edt3->setText(rec.p(12));
    edt4->setText(rec.p(13));
    // The radios show exactly what the service holds: an empty or unknown choice unticks all three
    // (an exclusive group keeps one ticked, so it is opened for the moment), and a save then sends
    // an empty choice unless the user picks one.
    const QString choice = rec.p(14);
    QButtonGroup* group = rb1->group();
    group->setExclusive(false);
    rb1->setChecked(choice == QLatin1String("0"));
    rb2->setChecked(choice == QLatin1String("1"));
    rb3->setChecked(choice == QLatin1String("2"));
    group->setExclusive(true);
}

void TSetting::applyLanguage()
{
    // The same Arabic texts in both languages; only the layout stays right to left.
    setLayoutDirection(Qt::RightToLeft);
}

void TSetting::readOnShow()
{
    // Save is re-enabled on every show. This clears the disabled state left by a save whose reply
    // was not a refusal.
    btn2->setEnabled(true);
    readSettings();
}

void TSetting::btn2Click()
{
    // Save is disabled before the request goes out, so a second click cannot send another
    // SET_SETTINGS while the first is pending.
    btn2->setEnabled(false);
    TLoginDB* db = Windows::loginDB();
    db->PostData(QStringLiteral("setSettings.php") + db->URICheck, QStringLiteral("SET_SETTINGS"),
                 QStringLiteral("edit"), saveFields());
}

void TSetting::btn3Click() { close(); }

void TSetting::readSettings()
{
    TLoginDB* db = Windows::loginDB();
    db->GetData(QStringLiteral("getSettings.php") + db->URICheck, QStringLiteral("GET_SETTINGS"));
}

void TSetting::registerReplies()
{
    TLoginDB* db = Windows::loginDB();
    // Without a login database no handlers are registered, and the window never applies a reply.
    if (!db)
        return;
    db->on(QStringLiteral("GET_SETTINGS"), this, [this](const QString& text) {
        Rec rec;
        // The reply must yield a record of 14 fields through recordReply. When it does not, the
        // controls keep their values and setOKGetTime is not called.
        if (!recordReply(text, 14, &rec))
            return;
        applyRecord(rec);
        if (TMain* m = Windows::main())
            m->setOKGetTime();
    });
    db->on(QStringLiteral("SET_SETTINGS"), this, [this](const QString& text) {
        // Only a refused save re-enables Save. Any other outcome leaves it disabled until the next
        // readOnShow.
        if (saveReply(text) == SaveOutcome::Refused)
            btn2->setEnabled(true);
    });
}
