// Criteria rows shared by the report windows.
#include "client/reports/ReportCriteria.h"

#include "client/app/Language.h"
#include "client/app/Messages.h"
#include "client/app/Windows.h"
#include "client/session/RecordReplies.h"
#include "client/session/Reply.h"
#include "client/session/TLoginDB.h"
#include "client/reports/ReportWords.h"
#include "client/widgets/TDateBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Picks the Arabic or the English text by the current interface language; both literals are read
// as UTF-8 so the Arabic text keeps its characters.
QString pick(const char* a, const char* e) { return Language::pick(QString::fromUtf8(a), QString::fromUtf8(e)); }

// Creates a label owned by the window under the given object name; it is not placed anywhere until
// the caller adds it to a row.
QLabel* label(QWidget* w, const char* name)
{
    auto* l = new QLabel(w);
    l->setObjectName(QLatin1String(name));
    return l;
}

void alignLabels(std::initializer_list<QLabel*> labels)
{
    // Labels sit on the reading side, right for Arabic and left otherwise; AlignAbsolute keeps a
    // right-to-left window from mirroring that side a second time.
    const Qt::Alignment side = Qt::AlignAbsolute | (Language::isArabic() ? Qt::AlignRight : Qt::AlignLeft);
    for (QLabel* l : labels)
        l->setAlignment(side | Qt::AlignVCenter);
}

} // namespace

// Builds a tree list used only to hold reply records: it is never shown, sits outside the window
// and has no root decoration. Each top-level item is one record, and its columns hold the record's
// fields in reply order.
QTreeWidget* hiddenList(QWidget* window, const char* name, int columns)
{
    auto* l = new QTreeWidget(window);
    l->setObjectName(QLatin1String(name));
    l->setColumnCount(columns);
    l->setRootIsDecorated(false);
    l->setGeometry(-2000, -2000, 10, 10); // outside the visible area
    l->hide();
    return l;
}

// ------------------------------------------------------------------ period

PeriodCriteria::PeriodCriteria(QWidget* window, QHBoxLayout* row) : QObject(window)
{
    lbl1 = label(window, "lbl1");
    lbl2 = label(window, "lbl2");
    lbl3 = label(window, "lbl3");
    // Both days start at today, the same state reset() restores.
    auto dateBox = [window](const char* name) {
        auto* d = new TDateBox(QDate::currentDate(), window); // "DD/MM/YYYY", Latin digits
        d->setObjectName(QLatin1String(name));
        return d;
    };
    edt9 = dateBox("edt9");
    edt1 = dateBox("edt1");
    // Row order is caption, "from" caption, first day, "to" caption, last day; the closing stretch
    // keeps them packed at the start of the row.
    row->addWidget(lbl1);
    row->addWidget(lbl2);
    row->addWidget(edt9);
    row->addWidget(lbl3);
    row->addWidget(edt1);
    row->addStretch(1);
}

void PeriodCriteria::applyLanguage()
{
    lbl1->setText(pick("البحث بالفترة : ", "Find period : "));
    lbl2->setText(pick("من", "From"));
    lbl3->setText(pick("الى", "To"));
    // Each label's accessible name is its visible text, and each date box takes the caption placed
    // before it, so assistive tools read the same words the user sees.
    for (QLabel* l : {lbl1, lbl2, lbl3})
        l->setAccessibleName(l->text());
    edt9->setAccessibleName(lbl2->text());
    edt1->setAccessibleName(lbl3->text());
    alignLabels({lbl1, lbl2, lbl3});
}

void PeriodCriteria::reset()
{
    edt9->setDate(QDate::currentDate());
    edt1->setDate(QDate::currentDate());
}

bool PeriodCriteria::check() const
{
    // Equal days pass, so 01/03/2026 to 01/03/2026 is a one-day period; only a first day later
    // than the last is refused.
    if (edt9->date() <= edt1->date())
        return true;
    Messages::info(ReportWords::firstAfterLast());
    edt9->setFocus();
    return false;
}

// Built from the date value and not from the shown text, so 5 March 2026 is always sent as
// "2026-03-05".
QString PeriodCriteria::from() const { return edt9->date().toString(Qt::ISODate); }
QString PeriodCriteria::to() const { return edt1->date().toString(Qt::ISODate); }

QString PeriodCriteria::headText() const
{
    // The head line uses the boxes' displayed text, so it reads like the dates on screen, while
    // the request carries the ISO form.
    return pick("البحث بالفترة من : ", "Search period Of : ") + edt9->text() + pick(" الى : ", " To : ") + edt1->text();
}

// ------------------------------------------------------------------ scope

ScopeCriteria::ScopeCriteria(QWidget* window, QHBoxLayout* row, const QString& tag)
    : QObject(window), window_(window), tag_(tag)
{
    LB1 = label(window, "LB1");
    LB2 = label(window, "LB2");
    auto radio = [window](const char* name) {
        auto* r = new QRadioButton(window);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    rb1 = radio("rb1");
    rb2 = radio("rb2");
    rb3 = radio("rb3");
    rb4 = radio("rb4");
    // "All" is checked at start and cbb2 stays disabled, because that choice needs no value.
    rb1->setChecked(true);
    cbb2 = new QComboBox(window);
    cbb2->setObjectName(QStringLiteral("cbb2"));
    cbb2->setMinimumWidth(180);
    cbb2->setEnabled(false);
    // Each list has three columns: column 0 is sent as the identifier, column 1 is shown in Arabic
    // and column 2 otherwise.
    lv2 = hiddenList(window, "lv2", 3);
    lv3 = hiddenList(window, "lv3", 3);
    lv4 = hiddenList(window, "lv4", 3);
    lv6 = hiddenList(window, "lv6", 3);
    row->addWidget(LB2);
    for (QRadioButton* r : {rb1, rb2, rb3, rb4}) {
        row->addWidget(r);
        row->addSpacing(12); // each indicator stays closer to its own caption
    }
    row->addSpacing(16);
    row->addWidget(LB1);
    row->addWidget(cbb2);
    row->addStretch(1);
    // rb2, rb3 and rb4 refill cbb2 from lv2, lv6 and lv4 respectively, while rb1 only disables it.
    // The lists are read at click time, so a click before the scope reply arrives gives an empty
    // box.
    connect(rb1, &QRadioButton::clicked, this, &ScopeCriteria::rb1Click);
    connect(rb2, &QRadioButton::clicked, this, [this] { fillScope(lv2); });
    connect(rb3, &QRadioButton::clicked, this, [this] { fillScope(lv6); });
    connect(rb4, &QRadioButton::clicked, this, [this] { fillScope(lv4); });
    // The listener is bound to this tag on the main channel, so only replies to this scope request
    // reach scopeListReply. Without a login database nothing is registered, and request() sends
    // nothing.
    if (TLoginDB* db = Windows::loginDB())
        db->on(tag_, window, [this](const QString& text) { scopeListReply(text); });
}

void ScopeCriteria::applyLanguage()
{
    LB1->setText(pick("البحث عن : ", "Searching for :"));
    LB2->setText(pick("نوع البحث : ", "Searching Type : "));
    rb1->setText(pick("الجميع", "All"));
    rb2->setText(pick("الفرع", "Branch"));
    rb3->setText(pick("القسم", "Section"));
    rb4->setText(pick("مجموعة العمل", "Work Group"));
    cbb2->setAccessibleName(LB1->text());
    alignLabels({LB1, LB2});
}

void ScopeCriteria::request()
{
    // Only sends the request; the answer arrives later through the listener registered in the
    // constructor.
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(QStringLiteral("getAllData.php") + db->URICheck, tag_);
}

void ScopeCriteria::scopeListReply(const QString& text)
{
    // A reply that ends the session stops here, and a reply that does not read as a list of
    // four-field records leaves the lists as they were.
    if (RecordReplies::endSessionIf(text, window_))
        return;
    QList<Rec> rows;
    if (!Reply::readList(text, Reply::P(4), &rows))
        return;
    // All four lists are emptied before refilling, so a repeated request does not duplicate
    // entries.
    for (QTreeWidget* l : {lv2, lv3, lv4, lv6})
        l->clear();
    // Field 3 routes each record: "1" goes to lv3, "2" to lv2, "3" to lv6 and "4" to lv4, and any
    // other value is dropped. For example, a record whose field 3 is "3" lands in lv6 and is
    // offered under rb3.
    for (const Rec& r : rows) {
        QTreeWidget* target = nullptr;
        const QString kind = r.p(3);
        if (kind == QLatin1String("1"))
            target = lv3;
        else if (kind == QLatin1String("2"))
            target = lv2;
        else if (kind == QLatin1String("3"))
            target = lv6;
        else if (kind == QLatin1String("4"))
            target = lv4;
        if (target)
            target->addTopLevelItem(new QTreeWidgetItem(QStringList{r.p(0), r.p(1), r.p(2)}));
    }
}

void ScopeCriteria::rb1Click() { cbb2->setEnabled(false); }

void ScopeCriteria::fillScope(QTreeWidget* list)
{
    // The box is refilled in the list's own order, so its index later maps straight to a list row.
    // Index -1 leaves nothing preselected, which chosen() then refuses.
    cbb2->clear();
    const int column = Language::isArabic() ? 1 : 2;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        cbb2->addItem(list->topLevelItem(i)->text(column));
    cbb2->setCurrentIndex(-1);
    cbb2->setEnabled(true);
}

bool ScopeCriteria::chosen(QString* type, QString* id) const
{
    *type = QStringLiteral("1");
    *id = QStringLiteral("0");
    if (rb1->isChecked())
        return true;
    // The button-to-list mapping must match the one the clicks use in fillScope; otherwise the box
    // index would point into a different list.
    QTreeWidget* list = rb2->isChecked() ? lv2 : rb3->isChecked() ? lv6 : lv4;
    const int at = cbb2->currentIndex();
    // Index -1, left by fillScope until the user picks, or an index beyond the list, counts as no
    // choice.
    if (at < 0 || at >= list->topLevelItemCount()) {
        Messages::info(pick("يرجى اختيار شيء ما للبحث عنه", "Please choose something to search"));
        return false;
    }
    *type = rb2->isChecked() ? QStringLiteral("2") : rb3->isChecked() ? QStringLiteral("3") : QStringLiteral("4");
    *id = list->topLevelItem(at)->text(0);
    return true;
}

QString ScopeCriteria::headText() const
{
    // Produces, for example, " - Branch - " followed by the chosen value, or just " - All" when
    // rb1 is checked.
    QRadioButton* checked = rb1->isChecked() ? rb1 : rb2->isChecked() ? rb2 : rb3->isChecked() ? rb3 : rb4;
    QString head = QStringLiteral(" - ") + checked->text();
    if (!rb1->isChecked())
        head += QStringLiteral(" - ") + cbb2->currentText();
    return head;
}

// ------------------------------------------------------------------ employee

EmployeeCriteria::EmployeeCriteria(QWidget* window, QHBoxLayout* row, const QString& tag)
    : QObject(window), window_(window), tag_(tag)
{
    LB1 = label(window, "LB1");
    cbb2 = new QComboBox(window);
    cbb2->setObjectName(QStringLiteral("cbb2"));
    cbb2->setMinimumWidth(240);
    // Six columns hold fields P00..P05: column 0 is the id, column 1 the number, columns 2 and 3
    // the Arabic and English names, and columns 4 and 5 the branch.
    lv2 = hiddenList(window, "lv2", 6);
    row->addWidget(LB1);
    row->addWidget(cbb2);
    row->addStretch(1);
    if (TLoginDB* db = Windows::loginDB())
        db->on(tag_, window, [this](const QString& text) { listReply(text); });
}

void EmployeeCriteria::applyLanguage()
{
    LB1->setText(pick("اسم الموظف : ", "Employee Name : "));
    cbb2->setAccessibleName(LB1->text());
    alignLabels({LB1});
    // The names follow the language of the interface.
    const int at = cbb2->currentIndex();
    cbb2->clear();
    for (int i = 0; i < lv2->topLevelItemCount(); ++i)
        cbb2->addItem(lv2->topLevelItem(i)->text(Language::isArabic() ? 2 : 3));
    cbb2->setCurrentIndex(at);
}

void EmployeeCriteria::request()
{
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(QStringLiteral("getFEmps.php") + db->URICheck, tag_);
}

void EmployeeCriteria::listReply(const QString& text)
{
    if (RecordReplies::endSessionIf(text, window_))
        return;
    QList<Rec> rows;
    if (!Reply::readList(text, Reply::P(6), &rows))
        return;
    // Box and list are cleared together, so a box index always equals a list row.
    cbb2->clear();
    lv2->clear();
    for (const Rec& r : rows) {
        lv2->addTopLevelItem(new QTreeWidgetItem(QStringList{r.p(0), r.p(1), r.p(2), r.p(3), r.p(4), r.p(5)}));
        cbb2->addItem(Language::isArabic() ? r.p(2) : r.p(3));
    }
    // No employee is preselected, so chosenRow() returns -1 until the user picks one.
    cbb2->setCurrentIndex(-1);
}

int EmployeeCriteria::chosenRow() const
{
    const int at = cbb2->currentIndex();
    // Returns -1 both for no choice and for an index past the list's end.
    return at >= 0 && at < lv2->topLevelItemCount() ? at : -1;
}

// row must be a valid row, such as a non-negative result of chosenRow(); no range check is made
// here.
QString EmployeeCriteria::id(int row) const { return lv2->topLevelItem(row)->text(0); }
QString EmployeeCriteria::number(int row) const { return lv2->topLevelItem(row)->text(1); }
QString EmployeeCriteria::branch(int row) const
{
    return lv2->topLevelItem(row)->text(Language::isArabic() ? 4 : 5);
}
