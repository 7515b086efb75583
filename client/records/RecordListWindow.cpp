/*
 * Builds a record-list window from a RecordListSpec and a Field table. build() lays out the boxes,
 * the header panels over the list and the bottom bar, and registers reply handlers for the list,
 * insert, update and delete tags. Picking a row loads its record into the boxes. Save checks the
 * required fields and posts an add when the identifier box EL1 is empty, or an edit when it is
 * not. Delete asks first and then sends the identifier. The quiet_ flag stops lv1Click from
 * running while code, rather than the user, changes the list's selection.
 */
#include "client/records/RecordListWindow.h"

#include "client/app/Messages.h"
#include "client/app/WindowUtil.h"
#include "client/app/Windows.h"
#include "client/session/TLoginDB.h"
#include "client/widgets/TDateBox.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

// The form dates are shown in inside the list's columns.
const char* const kDateForm = "dd/MM/yyyy";

// A date as the service sends it: ISO "YYYY-MM-DD", or the older "DD/MM/YYYY".
QDate wireDate(const QString& v)
{
    // left(10) keeps only the date part of a value that carries a time after it. When that is not
    // ISO, the whole value is tried as day/month/year. An invalid QDate comes back when neither
    // form matches.
    QDate d = QDate::fromString(v.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(v, QStringLiteral("dd/MM/yyyy"));
    return d;
}
} // namespace

RecordListWindow::RecordListWindow(QWidget* parent) : QWidget(parent) {}

// A pure calculation over the row count. With count 5 and idx 2, Previous gives 1 and Next gives
// 3. With idx -1 (no row loaded), Previous gives 0 and Next gives 4. An idx past the end is
// clamped to the last row first. A count of 0 gives -1, which navigate treats as "do nothing".
int RecordListWindow::navTarget(Nav nav, int idx, int count)
{
    if (count <= 0)
        return -1;
    const int last = count - 1;
    if (idx > last)
        idx = last;
    switch (nav) {
    case Nav::First: return 0;
    case Nav::Previous: return idx <= 0 ? 0 : idx - 1;
    case Nav::Next: return (idx < 0 || idx >= last) ? last : idx + 1;
    case Nav::Last: return last;
    }
    return -1;
}

QString RecordListWindow::completeDataText()
{
    return Language::pick(u("يرجى اكمال البيانات"), QStringLiteral("Please complete data"));
}

// ---------------------------------------------------------------------------------------
// Building

QWidget* RecordListWindow::makeBox(const Field& f, QWidget* parent)
{
    // Choice builds a combo the user cannot type into, Check builds a check box, and Date builds a
    // TDateBox that starts on today. Every other kind, including Hidden and Password, becomes a
    // line edit limited to maxLength.
    QWidget* w = nullptr;
    switch (f.kind) {
    case Field::Kind::Choice: {
        auto* c = new QComboBox(parent);
        c->setEditable(false);
        w = c;
        break;
    }
    case Field::Kind::Check: {
        w = new QCheckBox(parent);
        break;
    }
    case Field::Kind::Date: {
        w = new TDateBox(QDate::currentDate(), parent);
        break;
    }
    default: {
        auto* e = new QLineEdit(parent);
        e->setMaxLength(f.maxLength);
        if (f.kind == Field::Kind::Digits)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        if (f.kind == Field::Kind::Money) {
            // Latin digits with one decimal comma or point, up to three places.
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]{0,12}([.,][0-9]{0,3})?")), e));
            // Amounts stay left to right, so digits and the separator read the same way in the
            // Arabic layout.
            e->setLayoutDirection(Qt::LeftToRight);
        }
        if (f.kind == Field::Kind::Password)
            e->setEchoMode(QLineEdit::Password);
        if (f.readOnly)
            e->setReadOnly(true);
        if (spec_.centredBoxes)
            e->setAlignment(Qt::AlignCenter);
        w = e;
        break;
    }
    }
    // The object name is the field name, which is also the key in boxes_ that box(), line() and
    // value() look the widget up by.
    w->setObjectName(f.name);
    w->setMinimumHeight(24);
    return w;
}

void RecordListWindow::build(const RecordListSpec& spec, const QList<Field>& fields)
{
    // Both are copied first: the lambdas made below, applyLanguage and every later action read
    // spec_ and fields_.
    spec_ = spec;
    fields_ = fields;
    WindowUtil::fixedDialog(this, spec_.captionAr, spec_.size);

    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(8, 8, 8, 8);
    root_->setSpacing(6);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(6);
    grid_->setVerticalSpacing(6);
    top->addLayout(grid_, 1);
    side_ = new QVBoxLayout;
    top->addLayout(side_);
    root_->addLayout(top);

    // EL1 always exists, even when hidden, because its text is the P00 identifier and decides
    // between insert and update.
    EL1 = new QLineEdit(this);
    EL1->setObjectName(spec_.idBox);
    EL1->setReadOnly(true);
    // `placed` counts the boxes put in each grid so far, and perRowOf holds how many label/box
    // pairs each grid puts on a row.
    QHash<QString, int> placed; // boxes placed so far per grid ("" = the window's own)
    QHash<QString, QGridLayout*> grids{{QString(), grid_}};
    QHash<QString, int> perRowOf{{QString(), spec_.formColumns}};
    if (spec_.idShown) {
        idLabel_ = new QLabel(this);
        idLabel_->setObjectName(QStringLiteral("lbl_") + spec_.idBox);
        idLabel_->setBuddy(EL1);
        grid_->addWidget(idLabel_, 0, 0);
        grid_->addWidget(EL1, 0, 1);
        // The identifier takes the whole first row: with formColumns 2, the first field starts at
        // n = 2 and lands on row 1, column 0.
        placed[QString()] = spec_.formColumns;
    } else {
        EL1->hide();
    }
    if (!spec_.groups.isEmpty()) {
        auto* frames = new QGridLayout;
        frames->setHorizontalSpacing(8);
        frames->setVerticalSpacing(6);
        // Row 100 keeps the frames below the window's own boxes as long as those use fewer than
        // 100 rows.
        grid_->addLayout(frames, 100, 0, 1, spec_.formColumns * 2);
        for (const FieldGroup& g : spec_.groups) {
            auto* box = new QGroupBox(this);
            box->setObjectName(g.name);
            auto* gl = new QGridLayout(box);
            gl->setContentsMargins(8, 6, 8, 6);
            gl->setHorizontalSpacing(6);
            gl->setVerticalSpacing(4);
            for (int c = 0; c < g.columns; ++c)
                gl->setColumnStretch(c * 2 + 1, 1);
            frames->addWidget(box, g.row, g.col, g.rowSpan, 1);
            groups_.insert(g.name, box);
            grids.insert(g.name, gl);
            perRowOf.insert(g.name, g.columns);
        }
    }

    for (const Field& f : fields_) {
        if (!f.hasBox())
            continue;
        // The parent is the frame named by groupName; an empty or unknown name puts the box in the
        // window itself.
        QWidget* parentBox = groups_.value(f.groupName, nullptr);
        QWidget* w = makeBox(f, parentBox ? parentBox : this);
        boxes_.insert(f.name, w);
        // Boxes that are not shown are still made and kept in boxes_, so they load, hold and send
        // values. They get no grid cell, no label and no stop in the Enter order.
        if (!f.shown()) {
            w->hide();
            continue;
        }
        QGridLayout* g = grids.value(f.groupName, grid_);
        const int perRow = qMax(1, perRowOf.value(f.groupName, 1));
        const int n = placed.value(f.groupName, 0);
        placed[f.groupName] = n + 1;
        // The n-th box in a grid goes to row n / perRow, with its label in column (n % perRow) * 2
        // and the box in the next column. For example, with perRow 2 and n 3, the box lands on row
        // 1, label in column 2, box in column 3.
        const int row = n / perRow;
        const int col = (n % perRow) * 2;
        if (f.kind == Field::Kind::Check) {
            // A check box carries its own text.
            g->addWidget(w, row, col, 1, 2);
        } else {
            auto* l = new QLabel(parentBox ? parentBox : this);
            l->setObjectName(f.labelName.isEmpty() ? QStringLiteral("lbl_") + f.name : f.labelName);
            l->setBuddy(w);
            labels_.insert(f.name, l);
            g->addWidget(l, row, col);
            g->addWidget(w, row, col + 1);
        }
        // The Enter order is the table order of the shown boxes; eventFilter walks it.
        enterOrder_ << w;
        w->installEventFilter(this);
        // Only textEdited, which is the user's typing, drives the target. Loading a row with
        // setText therefore never rewrites the transliterated box.
        if (!f.transliterate.isEmpty()) {
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                const QString target = f.transliterate;
                connect(e, &QLineEdit::textEdited, this, [this, target](const QString& t) {
                    if (QLineEdit* to = line(target))
                        to->setText(::TextEng(t));
                });
            }
        }
    }
    for (int c = 0; c < spec_.formColumns; ++c)
        grid_->setColumnStretch(c * 2 + 1, 1);

    // The list and the header panels above it (the list's own header stays hidden).
    int columns = 1;
    // The list has one column more than the highest field column, and at least column 0 for the
    // identifier.
    for (const Field& f : fields_)
        columns = qMax(columns, f.col + 1);
    headerStrip = new QWidget(this);
    headerStrip->setObjectName(QStringLiteral("pnlHeader"));
    auto* strip = new QHBoxLayout(headerStrip);
    strip->setContentsMargins(1, 0, 1, 0);
    strip->setSpacing(0);
    for (int c = 0; c < columns; ++c) {
        auto* p = new QLabel(headerStrip);
        p->setFrameShape(QFrame::StyledPanel);
        p->setAlignment(Qt::AlignCenter);
        p->setMinimumHeight(22);
        p->setAutoFillBackground(true);
        p->setBackgroundRole(QPalette::Button);
        // Column 0's panel is named "LP01" unless a field claims that column. A later field with a
        // panel for the same column overrides an earlier one, and an unnamed panel becomes
        // "LPcol<c>".
        QString name = c == 0 ? QStringLiteral("LP01") : QString();
        for (const Field& f : fields_)
            if (f.col == c && !f.panelName.isEmpty())
                name = f.panelName;
        p->setObjectName(name.isEmpty() ? QStringLiteral("LPcol%1").arg(c) : name);
        strip->addWidget(p);
        panels_ << p;
    }
    // The stretch keeps the panels packed at the leading edge; layOutColumns gives each one the
    // width of its list column.
    strip->addStretch(1);
    root_->addWidget(headerStrip);

    lv1 = WindowUtil::recordList(columns, this);
    lv1->setHeaderHidden(true);
    // Clicks on the list's viewport go through eventFilter, so a click on empty space can unload
    // the record.
    lv1->viewport()->installEventFilter(this);
    root_->addWidget(lv1, 1);
    // A click always loads the row. A selection change loads it only when it does not come from
    // code that has set quiet_.
    connect(lv1, &QTreeWidget::itemClicked, this, [this] { lv1Click(); });
    connect(lv1, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!quiet_)
            lv1Click();
    });

    // The bottom bar: New, Save, Delete, first, previous, next, last ... Close at the far end.
    bar_ = new QHBoxLayout;
    bar_->setSpacing(4);
    // autoDefault is off so no bar button takes Enter; Enter inside the boxes is handled by
    // eventFilter.
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(28);
        b->setAutoDefault(false);
        return b;
    };
    btn1 = button("btn1");
    btn2 = button("btn2");
    btn3 = button("btn3");
    btn7 = button("btn7");
    btn5 = button("btn5");
    btn8 = button("btn8");
    btn6 = button("btn6");
    btn4 = button("btn4");
    QStyle* st = style();
    btn1->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    btn2->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    btn3->setIcon(st->standardIcon(QStyle::SP_TrashIcon));
    btn4->setIcon(st->standardIcon(QStyle::SP_DialogCloseButton));
    for (QPushButton* b : {btn7, btn5, btn8, btn6})
        b->setFixedWidth(34);
    for (QPushButton* b : {btn1, btn2, btn3, btn7, btn5, btn8, btn6})
        bar_->addWidget(b);
    bar_->addStretch(1);
    bar_->addWidget(btn4);
    root_->addLayout(bar_);

    connect(btn1, &QPushButton::clicked, this, &RecordListWindow::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &RecordListWindow::btn2Click);
    connect(btn3, &QPushButton::clicked, this, &RecordListWindow::btn3Click);
    connect(btn4, &QPushButton::clicked, this, &RecordListWindow::btn4Click);
    connect(btn7, &QPushButton::clicked, this, [this] { navigate(Nav::First); });
    connect(btn5, &QPushButton::clicked, this, [this] { navigate(Nav::Previous); });
    connect(btn8, &QPushButton::clicked, this, [this] { navigate(Nav::Next); });
    connect(btn6, &QPushButton::clicked, this, [this] { navigate(Nav::Last); });

    // Replies: the generic handling, with the list kept quiet while the replies change it.
    RecordReplies::Binding b;
    // `required` lists P00 and then each boxed, wired field's P-field once, in table order.
    b.entity = spec_.entity;
    b.getPath = spec_.getPath;
    b.listTag = listTag();
    b.window = this;
    b.list = lv1;
    b.required = QStringList{QStringLiteral("P00")};
    for (const Field& f : fields_)
        if (f.hasBox() && !f.wire.isEmpty() && !b.required.contains(f.wire))
            b.required << f.wire;
    // A list row is the identifier followed by the column texts that columnsOf makes from the
    // record.
    b.rowFromRecord = [this](const Rec& r) {
        return QStringList{r.p(0)} + columnsOf(RecordReplies::recordMap(r));
    };
    // afterWrite(nullptr) clears the boxes without condition.
    b.clearBoxes = [this] { afterWrite(nullptr); };
    b.afterWrite = [this](const SentRecord* sent) { afterWrite(sent); };
    TLoginDB* db = Windows::loginDB();
    // Without a login DB no reply handler is registered, although the window is still built.
    if (db) {
        using H = void (*)(const RecordReplies::Binding&, const QString&, const QVariant&);
        // GET is wrapped because handleList takes no carried value; the other handlers already
        // match H.
        const struct {
            const char* verb;
            H h;
        } verbs[] = {{"GET", [](const RecordReplies::Binding& b, const QString& t,
                                const QVariant&) { RecordReplies::handleList(b, t); }},
                     {"INS", RecordReplies::handleInsert},
                     {"SET", RecordReplies::handleUpdate},
                     {"DEL", RecordReplies::handleDelete}};
        for (const auto& v : verbs) {
            H h = v.h;
            // These are the same tags that sendList, sendWrite and btn3Click send with: listTag()
            // for the list and "INS_", "SET_" or "DEL_" plus the entity for the others.
            const QString tag = QLatin1String(v.verb) == QLatin1String("GET")
                                    ? listTag()
                                    : QLatin1String(v.verb) + QLatin1Char('_') + spec_.entity;
            db->onCarried(tag, this,
                          [this, b, h](const QString& text, const QVariant& carried) {
                              // A refusal word of this window's own gets its own text.
                              if (Reply::isRejection(text)) {
                                  const QString own = refusalText(text);
                                  if (!own.isEmpty()) {
                                      Messages::error(own);
                                      return;
                                  }
                              }
                              // quiet_ stays set while the generic handler refills or edits the
                              // list, so its selection changes do not load rows into the boxes.
                              quiet_ = true;
                              h(b, text, carried);
                              quiet_ = false;
                          });
        }
    }
    // This runs last because it sets texts on every widget made above.
    applyLanguage();
}

// ---------------------------------------------------------------------------------------
// Language and layout

void RecordListWindow::applyLanguage()
{
    const bool ar = Language::isArabic();
    setWindowTitle(ar ? spec_.captionAr : spec_.captionEn);
    if (idLabel_) {
        idLabel_->setText(ar ? spec_.idLabelAr : spec_.idLabelEn);
        idLabel_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        QString n = idLabel_->text();
        // The identifier's accessible name is its label without colons.
        EL1->setAccessibleName(n.remove(QLatin1Char(':')).trimmed());
    }
    for (const FieldGroup& g : spec_.groups)
        if (QGroupBox* b = groups_.value(g.name))
            b->setTitle(ar ? g.titleAr : g.titleEn);
    for (const Field& f : fields_) {
        QWidget* w = boxes_.value(f.name);
        if (!w)
            continue;
        const QString label = ar ? f.labelAr : f.labelEn;
        const QString hint = ar ? f.hintAr : f.hintEn;
        if (QLabel* l = labels_.value(f.name)) {
            l->setText(label);
            l->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        }
        // A check box has no QLabel of its own, so the label text goes on the box.
        if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setText(label);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setPlaceholderText(hint);
        if (auto* c = qobject_cast<QComboBox*>(w))
            c->setPlaceholderText(hint);
        // The accessible name is the label without its colon.
        QString name = label;
        name.remove(QLatin1Char(':'));
        name = name.trimmed();
        // When the label is empty, the hint serves as the accessible name.
        w->setAccessibleName(name.isEmpty() ? hint : name);
        if (!hint.isEmpty())
            w->setToolTip(hint);
    }
    for (int c = 0; c < panels_.size(); ++c) {
        // This follows the same rule as the panel names in build: column 0 shows the identifier
        // text unless a field with a panel claims that column, and the last such field wins.
        QString text = c == 0 ? (ar ? spec_.idPanelAr : spec_.idPanelEn) : QString();
        for (const Field& f : fields_)
            if (f.col == c && !f.panelName.isEmpty())
                text = ar ? f.panelAr : f.panelEn;
        panels_.at(c)->setText(text);
        panels_.at(c)->setAccessibleName(text);
    }
    lv1->setAccessibleName(ar ? spec_.captionAr : spec_.captionEn);
    const struct {
        QPushButton* b;
        const char* ar;
        const char* en;
        bool withText;
    } texts[] = {
        {btn1, "جديد", "New", true},         {btn2, "حفظ", "Save", true},
        {btn3, "حذف", "Delete", true},       {btn7, "الأول", "First", false},
        {btn5, "السابق", "Previous", false}, {btn8, "التالي", "Next", false},
        {btn6, "الأخير", "Last", false},     {btn4, "إغلاق", "Close", true},
    };
    for (const auto& t : texts) {
        const QString s = ar ? u(t.ar) : QLatin1String(t.en);
        // The navigation buttons stay icon-only; their text is used only as the tooltip and the
        // accessible name.
        if (t.withText)
            t.b->setText(s);
        t.b->setToolTip(s);
        t.b->setAccessibleName(s);
    }
    // The arrows point to where the first and the last rows are read from: the right in Arabic.
    QStyle* st = style();
    btn7->setIcon(st->standardIcon(ar ? QStyle::SP_MediaSkipForward : QStyle::SP_MediaSkipBackward));
    btn5->setIcon(st->standardIcon(ar ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaSeekBackward));
    btn8->setIcon(st->standardIcon(ar ? QStyle::SP_MediaSeekBackward : QStyle::SP_MediaSeekForward));
    btn6->setIcon(st->standardIcon(ar ? QStyle::SP_MediaSkipBackward : QStyle::SP_MediaSkipForward));
    // The columns are laid out first, then the direction is set, and applyOwnLanguage runs last so
    // it sees the finished window.
    layOutColumns();
    Language::applyDirection(this);
    applyOwnLanguage();
}

void RecordListWindow::layOutColumns()
{
    const bool ar = Language::isArabic();
    for (int c = 0; c < lv1->columnCount(); ++c) {
        int w = 0;
        if (c == 0) {
            // Column 0 takes spec_.idWidth. Another column takes the width of the last field
            // placed in it, in the current language. Columns with no field stay at 0.
            w = spec_.idWidth;
        } else {
            for (const Field& f : fields_)
                if (f.col == c)
                    w = f.widthFor(ar);
        }
        // A width of 0 or less hides both the list column and its panel. Otherwise the panel gets
        // exactly the column's width; for example, column(1, 214) gives 214 to both.
        lv1->setColumnHidden(c, w <= 0);
        if (w > 0)
            lv1->setColumnWidth(c, w);
        if (c < panels_.size()) {
            panels_.at(c)->setVisible(w > 0);
            panels_.at(c)->setFixedWidth(qMax(w, 0));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Boxes

QLineEdit* RecordListWindow::line(const QString& name) const { return qobject_cast<QLineEdit*>(box(name)); }
QComboBox* RecordListWindow::choice(const QString& name) const { return qobject_cast<QComboBox*>(box(name)); }
QCheckBox* RecordListWindow::check(const QString& name) const { return qobject_cast<QCheckBox*>(box(name)); }

const Field* RecordListWindow::field(const QString& name) const
{
    for (const Field& f : fields_)
        if (f.name == name)
            return &f;
    return nullptr;
}

QString RecordListWindow::value(const Field& f) const
{
    // A Constant field, or a name with no box, gives the field's constant, which is empty for a
    // boxed kind.
    QWidget* w = boxes_.value(f.name);
    if (f.kind == Field::Kind::Constant || !w)
        return f.constant;
    // A date box is a line edit too: its value is the date, never its text.
    if (auto* d = qobject_cast<TDateBox*>(w))
        return d->date().toString(Qt::ISODate);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex() < 0 ? QString() : c->currentData().toString();
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

void RecordListWindow::setValue(const Field& f, const QString& v)
{
    QWidget* w = boxes_.value(f.name);
    if (!w)
        return;
    if (auto* d = qobject_cast<TDateBox*>(w)) {
        const QDate date = wireDate(v);
        // An empty or unreadable date leaves the box on today rather than invalid.
        d->setDate(date.isValid() ? date : QDate::currentDate());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(v);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // An empty value, or an identifier that is not among the items, leaves the combo with no
        // selection (index -1).
        c->setCurrentIndex(v.isEmpty() ? -1 : c->findData(v));
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        // Both "true" and "1" tick the box; anything else clears it.
        c->setChecked(v == QLatin1String("true") || v == QLatin1String("1"));
    }
}

QVariantMap RecordListWindow::boxRecord() const
{
    QVariantMap r;
    // This holds the identifier and every wired field, Constants included, as wireValue gives
    // them. btn3Click carries this record with a delete.
    r.insert(QStringLiteral("P00"), EL1->text());
    for (const Field& f : fields_)
        if (!f.wire.isEmpty())
            r.insert(f.wire, wireValue(f));
    return r;
}

QString RecordListWindow::columnText(const Field& f, const QVariantMap& record) const
{
    const QString v = record.value(f.wire).toString();
    if (f.kind == Field::Kind::Choice) {
        // A choice column shows the item text for the stored identifier, and an empty cell when no
        // item has that identifier.
        if (QComboBox* c = choice(f.name)) {
            const int i = c->findData(v);
            return i < 0 ? QString() : c->itemText(i);
        }
    }
    if (f.kind == Field::Kind::Date) {
        const QDate d = wireDate(v);
        // A date is shown as dd/MM/yyyy, and an unreadable value is shown as it came.
        return d.isValid() ? d.toString(QLatin1String(kDateForm)) : v;
    }
    return v;
}

QStringList RecordListWindow::columnsOf(const QVariantMap& record) const
{
    // There is one entry per list column after the identifier, and field column c fills entry c -
    // 1. With 4 list columns there are 3 entries, and a field in column 2 fills entry 1. Fields
    // outside that range are skipped.
    QStringList out(lv1 ? lv1->columnCount() - 1 : 0);
    for (const Field& f : fields_)
        if (f.col >= 1 && f.col - 1 < out.size())
            out[f.col - 1] = columnText(f, record);
    return out;
}

QVariantMap RecordListWindow::rowRecord(QTreeWidgetItem* item) const
{
    QVariantMap r = RecordReplies::recordOf(item);
    // The identifier is always read back from the row's first column, over whatever recordOf gave.
    if (item)
        r.insert(QStringLiteral("P00"), item->text(0));
    return r;
}

void RecordListWindow::loadRow(const QVariantMap& record)
{
    EL1->setText(record.value(QStringLiteral("P00")).toString());
    // Constants and boxes without a P-field are left as they are.
    for (const Field& f : fields_)
        if (f.hasBox() && !f.wire.isEmpty())
            setValue(f, record.value(f.wire).toString());
}

void RecordListWindow::clearBoxes()
{
    EL1->clear();
    // setValue with an empty value leaves lines empty, dates on today, combos without a selection
    // and check boxes unticked.
    for (const Field& f : fields_)
        if (f.hasBox())
            setValue(f, QString());
}

void RecordListWindow::focusFirst()
{
    // The focus goes to spec_.firstBox when it is set, otherwise to the first box in the Enter
    // order, and only while the window is visible.
    QWidget* w = spec_.firstBox.isEmpty() ? enterOrder_.value(0) : box(spec_.firstBox);
    if (w && isVisible())
        w->setFocus();
}

// ---------------------------------------------------------------------------------------
// The pattern's actions

void RecordListWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shows the system makes on its own (such as restoring from minimised) skip the reset and the
    // reload below.
    if (e->spontaneous())
        return;
    WindowUtil::centre(this);
    applyLanguage();
    clearBoxes();
    // The list is emptied quietly, so the clear does not pass through lv1Click.
    quiet_ = true;
    lv1->clear();
    quiet_ = false;
    readOnShow();
    focusFirst();
}

void RecordListWindow::sendList()
{
    // The list tag matches the GET handler registered in build.
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(spec_.getPath + db->URICheck, listTag());
}

void RecordListWindow::lv1Click()
{
    QTreeWidgetItem* item = lv1->currentItem();
    // No current row, or a current row that is not selected, unloads: the boxes are cleared, idx
    // becomes -1 and rowUnloaded is told.
    if (!item || !item->isSelected()) {
        clearBoxes();
        idx = -1;
        rowUnloaded();
        return;
    }
    idx = lv1->indexOfTopLevelItem(item);
    loadRow(rowRecord(item));
}

void RecordListWindow::selectRow(int row)
{
    QTreeWidgetItem* item = lv1->topLevelItem(row);
    if (!item)
        return;
    // The selection changes quietly so that lv1Click runs exactly once, explicitly, after the row
    // is made current and scrolled into view.
    quiet_ = true;
    lv1->setCurrentItem(item);
    item->setSelected(true);
    lv1->scrollToItem(item);
    quiet_ = false;
    lv1Click();
}

void RecordListWindow::navigate(Nav nav)
{
    const int row = navTarget(nav, idx, lv1->topLevelItemCount());
    if (row >= 0)
        selectRow(row);
}

void RecordListWindow::btn1Click()
{
    clearBoxes();
    focusFirst();
}

void RecordListWindow::btn2Click()
{
    // An empty identifier means the boxes hold a new record.
    const bool insert = EL1->text().isEmpty();
    for (const Field& f : fields_) {
        // Fields are checked in table order, and the first empty one is warned about and focused.
        // Whitespace alone counts as empty. A Check field always has "true" or "false", so it
        // never blocks.
        if (f.isRequired && value(f).trimmed().isEmpty()) {
            Messages::warning(completeDataText());
            if (QWidget* w = box(f.name); w && isVisible())
                w->setFocus();
            return;
        }
    }
    if (!checkBeforeSave(insert))
        return;
    sendWrite(insert);
}

void RecordListWindow::sendWrite(bool insert)
{
    TLoginDB* db = Windows::loginDB();
    if (!db)
        return;
    SentRecord sent;
    FormFields form;
    // P00 goes in the form only for an update. The carried record always has P00, which is empty
    // for an insert.
    if (!insert) {
        sent.id = EL1->text();
        form.add(QStringLiteral("P00"), sent.id);
    }
    sent.record.insert(QStringLiteral("P00"), sent.id);
    QList<const Field*> order;
    for (const Field& f : fields_)
        if (!f.wire.isEmpty())
            order << &f;
    // Fields go out ordered by P-field name, for example P03, P01, P02 become P01, P02, P03.
    // stable_sort keeps table order among equal names.
    std::stable_sort(order.begin(), order.end(), [](const Field* a, const Field* b) { return a->wire < b->wire; });
    for (const Field* fp : order) {
        const Field& f = *fp;
        const QString v = wireValue(f);
        form.add(f.wire, v);
        // A password is sent, never kept with the row.
        sent.record.insert(f.wire, f.kind == Field::Kind::Password ? QString() : v);
    }
    // The column texts come from what was sent, and the whole SentRecord travels with the request
    // for the reply handler.
    sent.columns = columnsOf(sent.record);
    if (insert)
        db->PostData(spec_.addPath + db->URICheck, QStringLiteral("INS_") + spec_.entity,
                     QStringLiteral("add"), form, RecordReplies::carry(sent));
    else
        db->PostData(spec_.setPath + db->URICheck, QStringLiteral("SET_") + spec_.entity,
                     QStringLiteral("edit"), form, RecordReplies::carry(sent));
}

void RecordListWindow::btn3Click()
{
    const QString id = EL1->text();
    // Without a loaded record there is nothing to delete and no question is asked.
    if (id.isEmpty())
        return;
    // The question is about the record loaded now; the answer deletes that one.
    SentRecord sent;
    sent.id = id;
    sent.record = boxRecord();
    Messages::ask(MessageSink::Kind::Confirmation,
                  Language::pick(u("هل انت متأكد من حذف السجل ؟"),
                                 QStringLiteral("Are you sure you want to delete the record?")),
                  {Language::pick(u("لا"), QStringLiteral("No")), Language::pick(u("نعم"), QStringLiteral("Yes"))},
                  [this, sent](int answer) {
                      // Answer 1 is "Yes", because the choices are listed No then Yes.
                      if (answer != 1)
                          return;
                      if (TLoginDB* db = Windows::loginDB())
                          db->GetData(spec_.delPath + db->URICheck + QStringLiteral("&ids=") +
                                          RequestChannel::enc(sent.id),
                                      QStringLiteral("DEL_") + spec_.entity, RecordReplies::carry(sent));
                  },
                  QString(), 0);
}

void RecordListWindow::btn4Click() { close(); }

// The clearing rule applies only with a SentRecord. With null (the clearBoxes callback) the boxes
// are always cleared. For example, after an insert was sent with an empty id, loading row 7
// meanwhile keeps the boxes, since "7" differs from "".
void RecordListWindow::afterWrite(const SentRecord* sent)
{
    // The boxes are cleared when they still show what the write sent (the record it was sent
    // for, or a new record for an insert); what the user has loaded since is left alone.
    if (sent && EL1->text() != sent->id)
        return;
    clearBoxes();
    focusFirst();
}

bool RecordListWindow::isLastBox(QWidget* w) const
{
    // The last box is the last one in the Enter order that is enabled and not explicitly hidden.
    for (int i = int(enterOrder_.size()) - 1; i >= 0; --i) {
        QWidget* b = enterOrder_.at(i);
        if (b->isEnabled() && !b->isHidden())
            return b == w;
    }
    return false;
}

bool RecordListWindow::eventFilter(QObject* o, QEvent* e)
{
    if (lv1 && o == lv1->viewport() && e->type() == QEvent::MouseButtonPress) {
        // A click on no row unloads the record.
        auto* me = static_cast<QMouseEvent*>(e);
        // A press that hits no row clears the selection quietly, lets lv1Click unload the record,
        // and swallows the press.
        if (!lv1->itemAt(me->position().toPoint())) {
            quiet_ = true;
            lv1->clearSelection();
            lv1->setCurrentItem(nullptr);
            quiet_ = false;
            lv1Click();
            return true;
        }
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        auto* w = qobject_cast<QWidget*>(o);
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && w && enterOrder_.contains(w)) {
            // While a combo's popup is open, Enter is left to the combo so it picks the item.
            if (auto* c = qobject_cast<QComboBox*>(w); c && c->view() && c->view()->isVisible())
                return false;
            // Enter on the last box saves; Shift+Enter there moves back instead.
            if (isLastBox(w) && !(ke->modifiers() & Qt::ShiftModifier)) {
                btn2Click();
                return true;
            }
            // Enter moves to the next box (Shift+Enter to the previous one) and is swallowed.
            const int step = (ke->modifiers() & Qt::ShiftModifier) ? -1 : 1;
            int i = int(enterOrder_.indexOf(w));
            // When no enabled box lies that way (Shift+Enter on the first box, for instance),
            // focus stays where it is but the key is still swallowed.
            for (i += step; i >= 0 && i < enterOrder_.size(); i += step) {
                QWidget* next = enterOrder_.at(i);
                if (next->isEnabled() && !next->isHidden()) {
                    next->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
            return true;
        }
    }
    // Every other event goes to QWidget's handling.
    return QWidget::eventFilter(o, e);
}
