#include "client/reports/TDailyBase.h"

#include "client/app/Messages.h"
#include "client/app/Windows.h"
#include "client/records/TFrmCompany.h"
#include "client/records/TSetting.h"
#include "client/reports/ReportExport.h"
#include "client/reports/ReportWords.h"
#include "client/reports/ResultGrid.h"
#include "client/reports/TFrmPreview.h"
#include "client/session/RecordReplies.h"
#include "client/session/Reply.h"
#include "client/session/TLoginDB.h"
#include "client/widgets/TDateBox.h"
#include "client/widgets/TVistaProBar.h"
#include "reportengine/Layout.h"
#include "reportengine/Output.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

using DailyValues::Cell;

// The templates are resources of this library (reports.qrc).
static void initResources() { Q_INIT_RESOURCE(reports); }

namespace {

rpt::Template loadTemplate(const QString& name)
{
    initResources();
    QString error;
    rpt::Template t = rpt::Template::load(QStringLiteral(":/reports/templates/%1.json").arg(name), &error);
    if (!error.isEmpty())
        qWarning("report template %s: %s", qPrintable(name), qPrintable(error));
    return t;
}

// The shipped template of a language, read once for all the report windows; each window
// works on its own copy.
const rpt::Template& shippedTemplate(bool arabic)
{
    static const rpt::Template ar = loadTemplate(QStringLiteral("daily_ar"));
    static const rpt::Template en = loadTemplate(QStringLiteral("daily_en"));
    return arabic ? ar : en;
}

const char* const kWhiteCells[14] = {"as", "bs", "ds1", "ds2", "es1", "es2", "fs",
                                     "gs", "hs", "is", "js", "ks", "ls", "ms"};

// Header cells and their texts.
struct HeaderText {
    const char *cell, *arabic, *english;
};
const HeaderText kHeaders[] = {
    {"A", "رقم الموظف", "EMP NO."},    {"B", "اسم الموظف", "EMP Name"},
    {"D", "الفترة الاولى", "First lip"}, {"D1", "حضور", "Attended"},
    {"D2", "انصراف", "Leave"},          {"E", "الفترة الثانية", "Second lip"},
    {"E1", "حضور", "Attended"},         {"E2", "انصراف", "Leave"},
    {"F", "ساعات الدوام", "Working hours"}, {"G", "دخول مبكر", "Early income"},
    {"H", "التأخير", "Late"},           {"I", "خروج مبكر", "Early exit"},
    {"J", "المسموح به", "Allowed"},     {"K", "الاضافي", "Additional"},
    {"L", "الاجمالي", "Total"},         {"M", "الفعلي", "Virtually"},
    {"N", "اليوم", "Day"},              {"O", "التاريخ", "Date"},
};

const QString kNone = QStringLiteral("00:00:00");

QString somethingWrong(const QString& why)
{
    return Language::pick(QStringLiteral("حدث خطأ ما "), QStringLiteral("Something went wrong ")) + why;
}

// A date on the wire: "YYYY-MM-DD" with Latin digits, from the box's value,
// never from its text.
QString isoDate(const TDateBox* box) { return box->date().toString(Qt::ISODate); }

} // namespace

TDailyBase::TDailyBase(const Member& member, QWidget* parent) : QWidget(parent), member_(member)
{
    setObjectName(QLatin1String(member.className));
    Report = shippedTemplate(true);
    ReportEn = shippedTemplate(false);
    WB1 = new QNetworkAccessManager(this);
    WB1->setObjectName(QStringLiteral("WB1"));
    buildUi();
    if (TLoginDB* db = Windows::loginDB())
        db->on(member_.scopeTag, this, [this](const QString& text) { scopeListReply(text); });
    // A language switch while the window is embedded re-texts it at once; the
    // report itself follows at the next search.
    connect(Language::notifier(), &LanguageNotifier::changed, this, [this] {
        if (isVisible())
            applyLanguage();
    });
}

void TDailyBase::buildUi()
{
    setAutoFillBackground(true);
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto button = [this](const char* name, int width) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(width, 30);
        return b;
    };
    auto hiddenList = [this](const char* name, int columns) {
        auto* l = new QTreeWidget(this);
        l->setObjectName(QLatin1String(name));
        l->setColumnCount(columns);
        l->setRootIsDecorated(false);
        l->setSelectionBehavior(QAbstractItemView::SelectRows);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setGeometry(-2000, -2000, 10, 10); // outside the visible area
        l->hide();
        return l;
    };

    lbl36 = label("lbl36");
    QFont tf = lbl36->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    lbl36->setFont(tf);
    lbl36->setAlignment(Qt::AlignCenter);
    LB1 = label("LB1");
    LB2 = label("LB2");
    lbl1 = label("lbl1");
    lbl2 = label("lbl2");
    lbl3 = label("lbl3");
    cbb2 = new QComboBox(this);
    cbb2->setObjectName(QStringLiteral("cbb2"));
    cbb2->setMinimumWidth(180);
    cbb2->setEnabled(false);
    auto dateBox = [this](const char* name) {
        auto* d = new TDateBox(QDate::currentDate(), this); // always "DD/MM/YYYY", Latin digits
        d->setObjectName(QLatin1String(name));
        return d;
    };
    edt9 = dateBox("edt9");
    edt1 = dateBox("edt1");
    Btn3 = button("Btn3", 90);
    rb1 = new QRadioButton(this);
    rb2 = new QRadioButton(this);
    rb3 = new QRadioButton(this);
    rb4 = new QRadioButton(this);
    rb1->setObjectName(QStringLiteral("rb1"));
    rb2->setObjectName(QStringLiteral("rb2"));
    rb3->setObjectName(QStringLiteral("rb3"));
    rb4->setObjectName(QStringLiteral("rb4"));
    rb1->setChecked(true);

    grid = new ResultGrid(this);
    lv1 = new QTreeView(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setRootIsDecorated(false);
    lv1->setUniformRowHeights(true);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setModel(grid);
    lv1->setGeometry(-2000, -2000, 10, 10); // outside the visible area
    lv1->hide();
    lv2 = hiddenList("lv2", 3);
    lv3 = hiddenList("lv3", 3);
    lv4 = hiddenList("lv4", 3);
    lv6 = hiddenList("lv6", 3);

    V2 = new TVistaProBar(this);
    V2->setObjectName(QStringLiteral("V2"));
    V2->SetMarqueeSize(70);
    V2->SetMarqueeFade(40);
    V2->SetMarqueeSpeed(1);
    V2->SetAltMode(true);
    V2->SetOrientation(TVistaProBar::vpbHorizontal);
    V2->SetPercentage(false);
    V2->SetPosition(0);
    V2->SetShowPosText(false);
    V2->SetPosTextSuffix(QStringLiteral("100"));
    V2->SetColor(QColor(66, 255, 66));
    QFont vf(QStringLiteral("Arial"));
    vf.setPixelSize(11);
    vf.setBold(true);
    V2->setFont(vf);
    QPalette vp = V2->palette();
    vp.setColor(QPalette::WindowText, Qt::red);
    V2->setPalette(vp);
    V2->setFixedHeight(12);
    V2->hide();

    frxprvw1 = new rpt::PreviewPane(this);
    frxprvw1->setObjectName(QStringLiteral("frxprvw1"));

    btnBtnbtn15 = button("btnBtnbtn15", 140);
    btnBtnbtn17 = button("btnBtnbtn17", 140);
    sBitBtn1 = button("sBitBtn1", 140);
    sBitBtn2 = button("sBitBtn2", 140);
    btn11 = button("btn11", 110);
    sBitBtn1->setText(QStringLiteral("تصدير الى وورد"));
    sBitBtn2->setText(QStringLiteral("PDF تصدير"));

    // Criteria: the title, then the period, the scope type and the scope value.
    auto* criteria = new QWidget(this);
    criteria->setObjectName(QStringLiteral("pnlCriteria"));
    auto* grid = new QGridLayout(criteria);
    grid->setContentsMargins(10, 6, 10, 6);
    grid->setHorizontalSpacing(8);
    auto* period = new QHBoxLayout;
    period->addWidget(lbl1);
    period->addWidget(lbl2);
    period->addWidget(edt9);
    period->addWidget(lbl3);
    period->addWidget(edt1);
    period->addStretch(1);
    auto* scope = new QHBoxLayout;
    scope->addWidget(LB2);
    for (QRadioButton* r : {rb1, rb2, rb3, rb4}) {
        scope->addWidget(r);
        scope->addSpacing(12); // each indicator stays closer to its own caption than to the next one
    }
    scope->addSpacing(16);
    scope->addWidget(LB1);
    scope->addWidget(cbb2);
    scope->addStretch(1);
    // Search stands right after the criteria it acts on; the free width goes past it.
    grid->addWidget(lbl36, 0, 0, 1, 3);
    grid->addLayout(period, 1, 0);
    grid->addLayout(scope, 2, 0);
    grid->addWidget(Btn3, 1, 1, 2, 1, Qt::AlignVCenter);
    grid->setColumnStretch(2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 4, 10, 6);
    buttons->addWidget(btnBtnbtn15);
    buttons->addWidget(btnBtnbtn17);
    buttons->addStretch(1);
    buttons->addWidget(sBitBtn1);
    buttons->addWidget(sBitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(btn11);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(criteria);
    v->addWidget(frxprvw1, 1);
    v->addWidget(V2);
    v->addLayout(buttons);

    connect(rb1, &QRadioButton::clicked, this, &TDailyBase::rb1Click);
    connect(rb2, &QRadioButton::clicked, this, &TDailyBase::rb2Click);
    connect(rb3, &QRadioButton::clicked, this, &TDailyBase::rb3Click);
    connect(rb4, &QRadioButton::clicked, this, &TDailyBase::rb4Click);
    connect(Btn3, &QPushButton::clicked, this, &TDailyBase::Btn3Click);
    connect(btn11, &QPushButton::clicked, this, &TDailyBase::btn11Click);
    connect(btnBtnbtn15, &QPushButton::clicked, this, &TDailyBase::btnBtnbtn15Click);
    connect(btnBtnbtn17, &QPushButton::clicked, this, &TDailyBase::btnBtnbtn17Click);
    connect(sBitBtn1, &QPushButton::clicked, this, &TDailyBase::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TDailyBase::sBitBtn2Click);
    applyLanguage();
}

void TDailyBase::applyLanguage()
{
    const bool ar = Language::isArabic();
    Language::applyDirection(this);
    auto pick = [](const char* a, const char* e) { return Language::pick(QString::fromUtf8(a), QString::fromUtf8(e)); };
    LB1->setText(pick("البحث عن : ", "Searching for :"));
    LB2->setText(pick("نوع البحث : ", "Searching Type : "));
    rb1->setText(pick("الجميع", "All"));
    rb2->setText(pick("الفرع", "Branch"));
    rb3->setText(pick("القسم", "Section"));
    rb4->setText(pick("مجموعة العمل", "Work Group"));
    lbl36->setText(ar ? member_.titleAr : member_.titleEn);
    btnBtnbtn15->setText(pick("معاينة وطباعة", "Preview and Print"));
    btnBtnbtn17->setText(pick("تصدير الى اكسل", "Export to Excel"));
    btn11->setText(pick("اغلاق", "Close"));
    lbl1->setText(pick("البحث بالفترة : ", "Find period : "));
    lbl2->setText(pick("من", "From"));
    lbl3->setText(pick("الى", "To"));
    Btn3->setText(pick("بحث", "Search"));
    const Qt::Alignment side = Qt::AlignAbsolute | (ar ? Qt::AlignRight : Qt::AlignLeft);
    for (QLabel* l : {LB1, LB2, lbl1, lbl2, lbl3})
        l->setAlignment(side | Qt::AlignVCenter);
    frxprvw1->setLabels(TFrmPreview::previewLabels());
}

void TDailyBase::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TDailyBase::FormShow()
{
    applyLanguage();
    clearResult();
    edt9->setDate(QDate::currentDate());
    edt1->setDate(QDate::currentDate());
    if (TLoginDB* db = Windows::loginDB())
        db->GetData(QStringLiteral("getAllData.php") + db->URICheck, member_.scopeTag);
}

void TDailyBase::scopeListReply(const QString& text)
{
    if (RecordReplies::endSessionIf(text, this))
        return;
    QList<Rec> rows;
    if (!Reply::readList(text, Reply::P(4), &rows))
        return;
    for (QTreeWidget* l : {lv2, lv3, lv4, lv6})
        l->clear();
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

void TDailyBase::rb1Click() { cbb2->setEnabled(false); }

void TDailyBase::fillScope(QTreeWidget* list)
{
    cbb2->clear();
    const int column = Language::isArabic() ? 1 : 2;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        cbb2->addItem(list->topLevelItem(i)->text(column));
    cbb2->setCurrentIndex(-1);
    cbb2->setEnabled(true);
}

void TDailyBase::clearResult()
{
    // The grid, the pages in view and what the exports read go together.
    grid->clear();
    document_.reset();
    frxprvw1->setDocument(nullptr);
}

void TDailyBase::Btn3Click()
{
    if (edt9->date() > edt1->date()) {
        Messages::info(ReportWords::firstAfterLast());
        edt9->setFocus();
        return;
    }
    QString type = QStringLiteral("1"), id = QStringLiteral("0");
    if (!rb1->isChecked()) {
        QTreeWidget* list = rb2->isChecked() ? lv2 : rb3->isChecked() ? lv6 : lv4;
        const int at = cbb2->currentIndex();
        if (at < 0 || at >= list->topLevelItemCount()) {
            Messages::info(Language::pick(QStringLiteral("يرجى اختيار شيء ما للبحث عنه"),
                                          QStringLiteral("Please choose something to search")));
            return;
        }
        type = rb2->isChecked() ? QStringLiteral("2") : rb3->isChecked() ? QStringLiteral("3") : QStringLiteral("4");
        id = list->topLevelItem(at)->text(0);
    }
    prepareTexts();

    TLoginDB* db = Windows::loginDB();
    const QString base = db ? db->channel()->baseUrl() : QString();
    QString why;
    if (!RequestChannel::isAcceptableBase(QUrl(base), &why)) {
        Messages::error(somethingWrong(why));
        return;
    }
    lastRequest_ = base + member_.endpoint + (db ? db->URICheck : QString()) + QStringLiteral("&from=")
        + isoDate(edt9) + QStringLiteral("&to=") + isoDate(edt1) + QStringLiteral("&sorttp=")
        + type + QStringLiteral("&sortid=") + RequestChannel::enc(id);
    // Names in the rows (job, holiday, vacation) come in the interface language.
    lastRequest_ += QStringLiteral("&lang=") + (Language::isArabic() ? QStringLiteral("ar") : QStringLiteral("en"));

    // The latest search is the one whose reply counts: an earlier one still
    // on its way is dropped.
    if (pending_) {
        pending_->disconnect(this);
        pending_->abort();
        pending_->deleteLater();
    }
    // Like the main channel, the local service is reached directly, never
    // through a proxy from the environment.
    const QUrl url(lastRequest_);
    WB1->setProxy(RequestChannel::isLocalHost(url.host()) ? QNetworkProxy(QNetworkProxy::NoProxy)
                                                          : QNetworkProxy(QNetworkProxy::DefaultProxy));
    QNetworkRequest request{url};
    request.setTransferTimeout(120000);
    QNetworkReply* reply = WB1->get(request);
    pending_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { WB1DocumentComplete(reply); });
    setRunning(true);
}

void TDailyBase::setRunning(bool running)
{
    // The marquee runs only while a request is outstanding.
    V2->SetMarquee(running);
    V2->setVisible(running);
}

void TDailyBase::WB1DocumentComplete(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != pending_)
        return;
    pending_ = nullptr;
    setRunning(false);
    // A failure (an HTTP error status included, whatever its body) is said
    // in words and shows the report without rows; it never reaches the reader.
    const QString failure = RequestChannel::failureMessage(
        reply, reply->error() == QNetworkReply::OperationCanceledError);
    if (!failure.isEmpty()) {
        Messages::error(failure);
        grid->clear();
        render();
        return;
    }
    const QByteArray body = reply->readAll();
    JsonInsert(RequestChannel::trimReply(QString::fromUtf8(body)));
}

void TDailyBase::JsonInsert(const QString& text)
{
    if (RecordReplies::endSessionIf(text, this))
        return;
    grid->clear();
    if (Reply::isRejection(text)) {
        Messages::error(ReportWords::message(text, ReportWords::kMaxScopeDays));
        render();
        return;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &pe);
    QString failure;
    std::vector<ResultGrid::Row> rows;
    if (pe.error != QJsonParseError::NoError)
        failure = pe.errorString();
    else if (!doc.isArray())
        failure = QStringLiteral("the reply is not a list");
    else {
        static const QStringList fields = [] {
            QStringList f;
            for (int c = 0; c < DailyValues::CellCount; ++c)
                f << DailyValues::replyField(c);
            return f;
        }();
        const QJsonArray array = doc.array();
        rows.reserve(size_t(array.size()));
        for (int i = 0; i < array.size() && failure.isEmpty(); ++i) {
            if (!array[i].isObject()) {
                failure = QStringLiteral("row %1 is not an object").arg(i + 1);
                break;
            }
            const Rec rec(array[i].toObject());
            ResultGrid::Row row;
            for (int c = 0; c < DailyValues::CellCount; ++c) {
                const auto field = rec.obj.constFind(fields[c]);
                if (field == rec.obj.constEnd()) {
                    failure = QStringLiteral("row %1: field %2 is missing").arg(i + 1).arg(fields[c]);
                    break;
                }
                // Texts directly; numbers and the like as the reply readers write them.
                row[size_t(c)] = field->isString() ? field->toString() : rec[fields[c]];
            }
            if (failure.isEmpty()) // a row left half read is dropped
                rows.push_back(std::move(row));
        }
    }
    grid->append(std::move(rows));
    if (!failure.isEmpty())
        Messages::error(somethingWrong(failure));
    render();
}

void TDailyBase::prepareTexts()
{
    rpt::Template& t = currentTemplate();
    const bool ar = Language::isArabic();
    auto set = [&t](const char* name, const QString& text) {
        if (rpt::ReportObject* o = t.object(QLatin1String(name)))
            o->text = text;
    };
    set("Title", lbl36->text());
    QString company;
    if (auto* c = Windows::get<TFrmCompany>())
        company = c->field(ar ? 1 : 2)->text();
    set("Comp", company);
    QRadioButton* checked = rb1->isChecked() ? rb1 : rb2->isChecked() ? rb2 : rb3->isChecked() ? rb3 : rb4;
    QString head = (ar ? QStringLiteral("البحث بالفترة من : ") : QStringLiteral("Search period Of : ")) + edt9->text()
        + (ar ? QStringLiteral(" الى : ") : QStringLiteral(" To : ")) + edt1->text() + QStringLiteral(" - ")
        + checked->text();
    if (!rb1->isChecked())
        head += QStringLiteral(" - ") + cbb2->currentText();
    set("Head", head);
    const QColor basic = settingColour(QStringLiteral("الحقول الاساسية"));
    for (const HeaderText& h : kHeaders) {
        if (rpt::ReportObject* o = t.object(QLatin1String(h.cell))) {
            o->text = ar ? QString::fromUtf8(h.arabic) : QString::fromUtf8(h.english);
            o->fill = basic;
        }
    }
}

QColor TDailyBase::settingColour(const QString& caption) const
{
    const TSetting* s = Windows::get<TSetting>();
    const QColor c = s ? s->colourByCaption(caption) : QColor();
    return c.isValid() ? c : QColor(Qt::black);
}

int TDailyBase::rowCount() const { return grid->rows(); }

QString TDailyBase::cell(int row, int c) const
{
    return row >= 0 && row < grid->rows() ? grid->cell(row, c) : QString();
}

void TDailyBase::render()
{
    auto doc = std::make_shared<rpt::Document>(rpt::layoutReport(
        currentTemplate(), rowCount(), [this](const QString& name, int record, rpt::CellValue& value) {
            return ReportGetValue(name, record, value);
        }));
    document_ = doc;
    frxprvw1->setDocument(doc);
    emit rendered();
}

bool TDailyBase::ReportGetValue(const QString& name, int record, rpt::CellValue& out)
{
    if (record < 0 || record >= grid->rows())
        return false;
    const bool ar = Language::isArabic();
    auto at = [this, record](int c) -> const QString& { return grid->cell(record, c); };
    // The value cells are white whatever an earlier record printed.
    static const QSet<QString> white = [] {
        QSet<QString> s;
        for (const char* n : kWhiteCells)
            s.insert(QLatin1String(n));
        return s;
    }();
    if (white.contains(name))
        out.fill = Qt::white;
    // The printed cells: grid sub-item, printed empty at "00:00:00", font
    // colour from the settings; ns, bs and ls have rules of their own below.
    struct Rule {
        int cell;
        bool emptyAtNone;
        const char* colour;
    };
    static const QHash<QString, Rule> rules = {
        {QStringLiteral("os"), {Cell::Date, false, nullptr}},
        {QStringLiteral("as"), {Cell::EmpNo, false, nullptr}},
        {QStringLiteral("ds1"), {Cell::Attend1, false, nullptr}},
        {QStringLiteral("ds2"), {Cell::Leave1, false, nullptr}},
        {QStringLiteral("es1"), {Cell::Attend2, false, nullptr}},
        {QStringLiteral("es2"), {Cell::Leave2, false, nullptr}},
        {QStringLiteral("fs"), {Cell::WorkingHours, false, nullptr}},
        {QStringLiteral("gs"), {Cell::EarlyEntry, true, nullptr}},
        {QStringLiteral("hs"), {Cell::Delay, true, "تأخير"}},
        {QStringLiteral("is"), {Cell::EarlyExit, true, nullptr}},
        {QStringLiteral("js"), {Cell::Allowed, true, nullptr}},
        {QStringLiteral("ks"), {Cell::Additional, true, "اضافي"}},
        {QStringLiteral("ms"), {Cell::Actual, true, nullptr}},
    };
    const auto rule = rules.constFind(name);
    if (rule != rules.constEnd()) {
        out.text = at(rule->cell);
        if (rule->emptyAtNone && out.text == kNone)
            out.text.clear();
        if (rule->colour)
            out.color = settingColour(QString::fromUtf8(rule->colour));
    } else if (name == QLatin1String("ns")) {
        out.text = ar ? DailyValues::DayAr(at(Cell::WeekDay)) : DailyValues::DayEn(at(Cell::WeekDay));
    } else if (name == QLatin1String("bs")) {
        out.text = at(ar ? Cell::NameAr : Cell::NameEn);
    } else if (name == QLatin1String("ls")) {
        // The status text and colour come from the row's code at every
        // rendering, in the current language; the grid keeps the code.
        DailyValues::StatusColour colour;
        out.text = DailyValues::applyStatusRules(at(Cell::Total), at(Cell::Description), ar, &colour);
        out.color = colour == DailyValues::StatusColour::Black
            ? QColor(Qt::black)
            : settingColour(DailyValues::colourCaption(colour));
    } else {
        return false;
    }
    return true;
}

void TDailyBase::btnBtnbtn15Click()
{
    if (!document_)
        render();
    if (auto* p = Windows::get<TFrmPreview>())
        p->showDocument(document_);
}

bool TDailyBase::exportGuard()
{
    if (!ReportExport::hasData(rowCount()))
        return false;
    if (!document_)
        render();
    return true;
}

void TDailyBase::exportAs(int format)
{
    if (!exportGuard())
        return;
    const std::shared_ptr<const rpt::Document> doc = document_; // kept while the file is written
    const QString base = QStringLiteral("%1_%2_%3")
                             .arg(QString::fromLatin1(member_.fileName),
                                  edt9->date().toString(QStringLiteral("yyyy-MM-dd")),
                                  edt1->date().toString(QStringLiteral("yyyy-MM-dd")));
    ReportExport::run(this, *doc, ReportExport::Format(format), lbl36->text(), base);
}

void TDailyBase::btnBtnbtn17Click() { exportAs(ReportExport::Xlsx); }
void TDailyBase::sBitBtn1Click() { exportAs(ReportExport::Docx); }
void TDailyBase::sBitBtn2Click() { exportAs(ReportExport::Pdf); }

// The members of the pattern.
const TDailyBase::Member& TDailyBase::memberOf(const QString& className)
{
    static const Member members[] = {
        {"TDaily", QStringLiteral("تقرير / يومي"), QStringLiteral("daily / Report"),
         QStringLiteral("reports/dailyReport.php"), QStringLiteral("GET_DAILYALLDATA"), "daily"},
        {"TDelayCheckout", QStringLiteral("تقرير / تأخير - خروج مبكر"), QStringLiteral("Delay - Early exit / Report"),
         QStringLiteral("reports/delayCheckoutReport.php"), QStringLiteral("GET_DAILYCHECKOUTALLDATA"),
         "delay_early_exit"},
        {"TAbsence", QStringLiteral("تقرير / الغياب"), QStringLiteral("Absence / Report"),
         QStringLiteral("reports/absenceReport.php"), QStringLiteral("GET_ABENCEALLDATA"), "absence"},
        {"TNotComplite", QStringLiteral("تقرير / الغير مكتملة"), QStringLiteral("Not Complete / Report"),
         QStringLiteral("reports/notcompliteReport.php"), QStringLiteral("GET_NOTCOMPLTEALLDATA"), "not_complete"},
    };
    for (const Member& m : members)
        if (className == QLatin1String(m.className))
            return m;
    return members[0];
}

TDaily::TDaily(QWidget* parent) : TDailyBase(memberOf(QStringLiteral("TDaily")), parent) {}
TDelayCheckout::TDelayCheckout(QWidget* parent) : TDailyBase(memberOf(QStringLiteral("TDelayCheckout")), parent) {}
TAbsence::TAbsence(QWidget* parent) : TDailyBase(memberOf(QStringLiteral("TAbsence")), parent) {}
TNotComplite::TNotComplite(QWidget* parent) : TDailyBase(memberOf(QStringLiteral("TNotComplite")), parent) {}
