// The manual movements window.
#include "client/records/TAddFPManule.h"

#include "client/app/Messages.h"
#include "client/app/WindowUtil.h"
#include "client/app/Windows.h"
#include "client/session/RecordReplies.h"
#include "client/session/TLoginDB.h"
#include "client/widgets/TVistaProBar.h"
#include "client/widgets/TDateBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
const char* const kDateForm = "dd/MM/yyyy";
const char* const kTimeForm = "HH:mm:ss";

// Grid columns: the day's key, date, total, four entry/exit pairs, then the employee.
enum Col { ColId = 0, ColDate, ColTotal, ColFirstTime, ColNumber = ColFirstTime + 8, ColName, ColGroup, ColCount };

// The search a request belonged to: employee number and period. It travels as the carried QVariant
// of GET_MANUAL and SET_MANUAL requests, which Q_DECLARE_METATYPE below makes possible.
struct Search {
    QString number;
    QDate from, to;
};
} // namespace
Q_DECLARE_METATYPE(Search)

namespace {
// The period boxes take a typed date and open the program's calendar (Saturday first, Friday and
// Saturday the weekend, in the interface language).
TDateBox* dateBox(const QString& name, QWidget* parent)
{
    auto* d = new TDateBox(QDate::currentDate(), parent);
    d->setObjectName(name);
    return d;
}

// Reads a listed day in two steps. First the first ten characters are read as an ISO date, so a
// value with a trailing time still reads. Failing that, the whole text is read as dd/MM/yyyy. Text
// that fits neither gives an invalid QDate, which searchReply then shows exactly as received.
QDate listedDate(const QString& v)
{
    QDate d = QDate::fromString(v.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(v, QLatin1String(kDateForm));
    return d;
}
} // namespace

TAddFPManule::TAddFPManule(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TAddFPManule"));
    setWindowModality(Qt::ApplicationModal);
    resize(640, 480);
    auto* root = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    lbl1 = new QLabel(this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    edt2 = new QLineEdit(this);
    edt2->setObjectName(QStringLiteral("edt2"));
    edt2->setMaxLength(20);
    // Only digits, at most 20 of them. The validator accepts an empty box, so btn5Click and
    // btn2Click check for that themselves.
    edt2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edt2));
    lbl2 = new QLabel(this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    edt3 = dateBox(QStringLiteral("edt3"), this);
    // The period starts on the first day of the current month: addDays(1 - day) steps back day - 1
    // days, for example 16 days on the 17th. The period end, edt1, starts at today.
    edt3->setDate(QDate::currentDate().addDays(1 - QDate::currentDate().day()));
    lbl3 = new QLabel(this);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    edt1 = dateBox(QStringLiteral("edt1"), this);
    btn5 = new QPushButton(this);
    btn5->setObjectName(QStringLiteral("btn5"));
    lbl1->setBuddy(edt2);
    lbl2->setBuddy(edt3);
    lbl3->setBuddy(edt1);
    top->addWidget(lbl1, 0, 0);
    top->addWidget(edt2, 0, 1);
    top->addWidget(lbl2, 0, 2);
    top->addWidget(edt3, 0, 3);
    top->addWidget(lbl3, 0, 4);
    top->addWidget(edt1, 0, 5);
    top->addWidget(btn5, 0, 6);
    root->addLayout(top);

    lv1 = WindowUtil::recordList(ColCount, this);
    lv1->setLayoutDirection(Qt::LeftToRight);
    root->addWidget(lv1, 1);
    // itemSelectionChanged also fires when the selection is cleared or the grid is emptied, which
    // is why lv1Click handles the case of no selected item.
    connect(lv1, &QTreeWidget::itemSelectionChanged, this, &TAddFPManule::lv1Click);

    lblTimes = new QLabel(this);
    lblTimes->setObjectName(QStringLiteral("lblTimes"));
    root->addWidget(lblTimes);
    auto* times = new QGridLayout;
    // E[0..7] go into a 2 x 4 grid, with i / 4 as the row and i % 4 as the column. Entry 1, exit
    // 1, entry 2 and exit 2 fill the first row; pairs 3 and 4 fill the second. 00:00:00 means no
    // time.
    for (int i = 0; i < 8; ++i) {
        E[i] = new QTimeEdit(this);
        E[i]->setObjectName(QStringLiteral("E%1").arg(i + 1));
        E[i]->setDisplayFormat(QLatin1String(kTimeForm));
        E[i]->setTime(QTime(0, 0));
        E[i]->setLayoutDirection(Qt::LeftToRight);
        times->addWidget(E[i], i / 4, i % 4);
    }
    root->addLayout(times);

    auto* bar = new QHBoxLayout;
    btn2 = new QPushButton(this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn4 = new QPushButton(this);
    btn4->setObjectName(QStringLiteral("btn4"));
    bar->addWidget(btn2);
    bar->addStretch(1);
    bar->addWidget(btn4);
    root->addLayout(bar);
    V2 = new TVistaProBar(this);
    V2->setObjectName(QStringLiteral("V2"));
    root->addWidget(V2);
    // Holds the loaded day's ISO date, taken from the hidden ColId column; btn2Click sends it as
    // P01.
    El1 = new QLineEdit(this);
    El1->setObjectName(QStringLiteral("El1"));
    El1->hide();

    connect(btn5, &QPushButton::clicked, this, &TAddFPManule::btn5Click);
    connect(btn2, &QPushButton::clicked, this, &TAddFPManule::btn2Click);
    connect(btn4, &QPushButton::clicked, this, &TAddFPManule::btn4Click);
    // Enter in the number box runs the same search as the Search button.
    connect(edt2, &QLineEdit::returnPressed, this, &TAddFPManule::btn5Click);

    // onCarried hands back the QVariant sent with each request. Without a login database no reply
    // is wired, and search and btn2Click return before sending anything.
    if (TLoginDB* db = Windows::loginDB()) {
        db->onCarried(QStringLiteral("GET_MANUAL"), this,
                      [this](const QString& t, const QVariant& c) { searchReply(t, c); });
        db->onCarried(QStringLiteral("SET_MANUAL"), this,
                      [this](const QString& t, const QVariant& c) { saveReply(t, c); });
    }
    applyLanguage();
}

void TAddFPManule::applyLanguage()
{
    const bool ar = Language::isArabic();
    setWindowTitle(Language::pick(u("اضافة حركة موظف يدوياً"), QStringLiteral("Add employee movements manually")));
    lbl1->setText(Language::pick(u("رقم الموظف : "), QStringLiteral("Emp NO : ")));
    edt2->setPlaceholderText(Language::pick(u("رقم الموظف"), QStringLiteral("Emp NO")));
    lbl2->setText(Language::pick(u("من : "), QStringLiteral("From : ")));
    lbl3->setText(Language::pick(u("الى : "), QStringLiteral("To : ")));
    btn5->setText(Language::pick(u("بحث"), QStringLiteral("Search")));
    btn2->setText(Language::pick(u("حفظ"), QStringLiteral("Save")));
    btn4->setText(Language::pick(u("اغلاق"), QStringLiteral("Close")));
    lblTimes->setText(Language::pick(u("أوقات اليوم المختار (حضور، انصراف، ...) : "),
                                     QStringLiteral("Times of the chosen day (entry, exit, ...) : ")));
    // The header texts must follow the order of the Col enum: ID, date, total, entry/exit 1..4,
    // then number, name and group.
    QStringList heads{QStringLiteral("ID"), Language::pick(u("التاريخ"), QStringLiteral("Date")),
                      Language::pick(u("الاجمالي"), QStringLiteral("Total"))};
    for (int pair = 1; pair <= 4; ++pair) {
        heads << Language::pick(u("حضور %1").arg(pair), QStringLiteral("Entry %1").arg(pair))
              << Language::pick(u("انصراف %1").arg(pair), QStringLiteral("Exit %1").arg(pair));
    }
    heads << Language::pick(u("رقم الموظف"), QStringLiteral("Emp NO"))
          << Language::pick(u("اسم الموظف"), QStringLiteral("Emp Name"))
          << Language::pick(u("مجموعة العمل"), QStringLiteral("Work group"));
    lv1->setHeaderLabels(heads);
    // ColId keeps the ISO key of the day out of sight. Number, name and group are hidden too,
    // since a search covers one employee.
    lv1->setColumnHidden(ColId, true);
    lv1->setColumnWidth(ColDate, 85);
    lv1->setColumnWidth(ColTotal, 70);
    for (int i = 0; i < 8; ++i) {
        lv1->setColumnWidth(ColFirstTime + i, 62);
        // Even indexes are entries and odd ones exits; the pair is i / 2 + 1. For example, i = 5
        // gives "Exit 3".
        E[i]->setAccessibleName(i % 2 == 0 ? Language::pick(u("حضور %1").arg(i / 2 + 1), QStringLiteral("Entry %1").arg(i / 2 + 1))
                                           : Language::pick(u("انصراف %1").arg(i / 2 + 1), QStringLiteral("Exit %1").arg(i / 2 + 1)));
    }
    for (int c : {int(ColNumber), int(ColName), int(ColGroup)})
        lv1->setColumnHidden(c, true);
    lv1->setAccessibleName(Language::pick(u("حركات الموظف"), QStringLiteral("Employee movements")));
    edt2->setAccessibleName(lbl1->text());
    edt3->setAccessibleName(lbl2->text());
    edt1->setAccessibleName(lbl3->text());
    V2->setAccessibleName(QStringLiteral("V2"));
    El1->setAccessibleName(QStringLiteral("El1"));
    Q_UNUSED(ar);
    Language::applyDirection(this);
}

void TAddFPManule::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shows coming from the window system, such as restoring a minimised window, keep the window
    // as it was. Only shows started by the program centre and reset it.
    if (e->spontaneous())
        return;
    WindowUtil::centre(this);
    applyLanguage();
    // Every showing starts with no employee and an empty grid; the period end and the times
    // stay as they were.
    edt2->clear();
    El1->clear();
    loadedNumber_.clear();
    lv1->clear();
    edt2->setFocus();
}

// Midnight is the "no time" value: btn2Click sends it as an empty field.
void TAddFPManule::clearTimes()
{
    for (QTimeEdit* t : E)
        t->setTime(QTime(0, 0));
}

void TAddFPManule::btn5Click()
{
    if (edt2->text().isEmpty()) {
        Messages::warning(Language::pick(u("يرجى اكمال البيانات"), QStringLiteral("Please complete data")));
        edt2->setFocus();
        return;
    }
    // The period is passed as the date boxes hold it; no check is made that the start falls before
    // the end.
    search(edt2->text(), edt3->date(), edt1->date());
}

// Builds the GET query with the number URL-encoded and both dates in ISO form. The same Search
// rides along as the carried value under the GET_MANUAL tag.
void TAddFPManule::search(const QString& number, const QDate& from, const QDate& to)
{
    TLoginDB* db = Windows::loginDB();
    if (!db)
        return;
    db->GetData(QStringLiteral("getManualMoves.php") + db->URICheck + QStringLiteral("&emp=") +
                    RequestChannel::enc(number) + QStringLiteral("&from=") + from.toString(Qt::ISODate) +
                    QStringLiteral("&to=") + to.toString(Qt::ISODate),
                QStringLiteral("GET_MANUAL"), QVariant::fromValue(Search{number, from, to}));
}

void TAddFPManule::searchReply(const QString& text, const QVariant&)
{
    // endSessionIf handles "not_login" and returns true, leaving the grid untouched.
    if (RecordReplies::endSessionIf(text, this))
        return;
    if (Reply::isRejection(text)) {
        // The refusal is shown with at most 40 characters of the reply, and the grid keeps its
        // previous rows.
        Messages::error(CommonText::rejected(text.left(40)));
        return;
    }
    QList<Rec> recs;
    // A reply that Reply::readList cannot read returns here, before anything is cleared.
    if (!Reply::readList(text, Reply::P(12), &recs))
        return;
    // A new list unloads the day: El1, loadedNumber_ and the times are all cleared. Save therefore
    // refuses until a day is clicked again.
    lv1->clear();
    El1->clear();
    loadedNumber_.clear();
    clearTimes();
    QList<QTreeWidgetItem*> items;
    for (const Rec& r : recs) {
        QStringList cols(ColCount);
        // p(1) is the day. ColId keeps it in ISO form as the save key, and ColDate shows it as
        // dd/MM/yyyy. p(3)..p(10) are the eight times and p(11) is the employee number.
        const QDate d = listedDate(r.p(1));
        cols[ColId] = d.isValid() ? d.toString(Qt::ISODate) : r.p(1);
        cols[ColDate] = d.isValid() ? d.toString(QLatin1String(kDateForm)) : r.p(1);
        cols[ColTotal] = r.p(2);
        for (int i = 0; i < 8; ++i)
            cols[ColFirstTime + i] = r.p(3 + i);
        cols[ColNumber] = r.p(11);
        // The name is picked by the language at reply time, so a later language switch leaves
        // listed rows as they are.
        cols[ColName] = Language::isArabic() ? r.p(12) : r.p(13);
        cols[ColGroup] = r.p(14);
        items << new QTreeWidgetItem(cols);
    }
    lv1->addTopLevelItems(items);
}

void TAddFPManule::lv1Click()
{
    QTreeWidgetItem* item = lv1->currentItem();
    // No current item, or one that is not selected (after a clear or a deselect), unloads the day
    // and zeroes the times.
    if (!item || !item->isSelected()) {
        El1->clear();
        loadedNumber_.clear();
        clearTimes();
        return;
    }
    El1->setText(item->text(ColId));
    // The number comes from the row, so a later edit of edt2 does not change whose day is saved.
    loadedNumber_ = item->text(ColNumber);
    for (int i = 0; i < 8; ++i) {
        // Only the first eight characters are parsed as HH:mm:ss. An empty or unreadable cell
        // loads as 00:00:00.
        const QTime t = QTime::fromString(item->text(ColFirstTime + i).left(8), QLatin1String(kTimeForm));
        E[i]->setTime(t.isValid() ? t : QTime(0, 0));
    }
}

void TAddFPManule::btn2Click()
{
    // Both a number and a loaded day are required; El1 is empty until a row is clicked.
    if (edt2->text().isEmpty() || El1->text().isEmpty()) {
        Messages::warning(Language::pick(u("يرجى اكمال البيانات"), QStringLiteral("Please complete data")));
        return;
    }
    TLoginDB* db = Windows::loginDB();
    if (!db)
        return;
    // The day is saved for the employee the search answered, not for what the number box
    // holds by now.
    const QString number = loadedNumber_.isEmpty() ? edt2->text() : loadedNumber_;
    // The form sends P00 as the employee number, P01 as the ISO day, and P02..P09 as the eight
    // times in E order.
    FormFields form;
    form.add(QStringLiteral("P00"), number);
    form.add(QStringLiteral("P01"), El1->text());
    for (int i = 0; i < 8; ++i) {
        const QTime t = E[i]->time();
        // A time of exactly 00:00:00 goes as an empty value, so midnight itself cannot be sent as
        // a movement.
        form.add(Reply::pName(2 + i), t == QTime(0, 0) ? QString() : t.toString(QLatin1String(kTimeForm)));
    }
    // The carried Search takes the period boxes as they are at save time, so the refresh after the
    // save uses that period.
    db->PostData(QStringLiteral("setManualMoves.php") + db->URICheck, QStringLiteral("SET_MANUAL"),
                 QStringLiteral("edit"), form,
                 QVariant::fromValue(Search{number, edt3->date(), edt1->date()}));
}

void TAddFPManule::saveReply(const QString& text, const QVariant& carried)
{
    if (RecordReplies::endSessionIf(text, this))
        return;
    // Only a reply that reads exactly "ok" after trimming counts as saved. Anything else is shown
    // as a refusal, and the loaded times stay for another try.
    if (text.trimmed() != QLatin1String("ok")) {
        Messages::error(CommonText::rejected(text.left(40)));
        return;
    }
    Messages::info(CommonText::saved());
    // The grid is read again for the search the save belonged to, so the day shows its
    // movements and total as the service now evaluates them.
    const Search s = carried.value<Search>();
    // The refresh also clears the loaded day and times, because searchReply empties them before
    // filling the grid.
    if (!s.number.isEmpty())
        search(s.number, s.from, s.to);
}

void TAddFPManule::btn4Click() { close(); }
