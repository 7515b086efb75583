// Shared parts of the report windows: request channel, reply reading, value
// binding and the export actions.
#include "client/reports/ReportWindow.h"

#include "client/app/Messages.h"
#include "client/app/Windows.h"
#include "client/records/TFrmCompany.h"
#include "client/records/TSetting.h"
#include "client/reports/DailyValues.h"
#include "client/reports/ReportWords.h"
#include "client/reports/ResultGrid.h"
#include "client/reports/TFrmPreview.h"
#include "client/session/RecordReplies.h"
#include "client/session/Reply.h"
#include "client/session/RequestChannel.h"
#include "client/session/TLoginDB.h"
#include "client/widgets/TVistaProBar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

// The templates are resources of this library (reports.qrc).
static void initReportResources() { Q_INIT_RESOURCE(reports); }

// Templates are loaded once per name and language from the library's resources and kept for the
// process. For example, "daily" in Arabic is read from ":/reports/templates/daily_ar.json". A load
// error is only logged, and whatever the loader returned is cached as well, so it is not retried.
const rpt::Template& ReportWindow::shippedTemplate(const QString& name, bool arabic)
{
    static QHash<QString, rpt::Template> cache;
    const QString key = name + (arabic ? QStringLiteral("_ar") : QStringLiteral("_en"));
    auto it = cache.find(key);
    if (it == cache.end()) {
        initReportResources();
        QString error;
        rpt::Template t = rpt::Template::load(QStringLiteral(":/reports/templates/%1.json").arg(key), &error);
        if (!error.isEmpty())
            qWarning("report template %s: %s", qPrintable(key), qPrintable(error));
        it = cache.insert(key, t);
    }
    return it.value();
}

// Builds a reply field name with at least two digits: field(3) gives "P03" and field(12) gives
// "P12".
QString ReportWindow::field(int n) { return QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0')); }

QString ReportWindow::somethingWrong(const QString& why)
{
    return Language::pick(QStringLiteral("حدث خطأ ما "), QStringLiteral("Something went wrong ")) + why;
}

ReportWindow::ReportWindow(const Setup& setup, QWidget* parent) : QWidget(parent), setup_(setup)
{
    setObjectName(QLatin1String(setup.className));
    setAutoFillBackground(true);
    // Both language templates are taken at construction, so a language switch can render with the
    // other one without loading it again.
    Report = shippedTemplate(setup.templateName, true);
    ReportEn = shippedTemplate(setup.templateName, false);
    WB1 = new QNetworkAccessManager(this);
    WB1->setObjectName(QStringLiteral("WB1"));

    lbl36 = new QLabel(this);
    lbl36->setObjectName(QStringLiteral("lbl36"));
    QFont tf = lbl36->font();
    tf.setPixelSize(20);
    tf.setBold(true);
    lbl36->setFont(tf);
    lbl36->setAlignment(Qt::AlignCenter);

    // One reply field name per grid column; a column with no entry in replyFields reads its
    // P-number, so column 2 reads "P02".
    for (int c = 0; c < setup.gridCaptions.size(); ++c)
        fields_ << setup.replyFields.value(c, field(c));
    grid = new ResultGrid(setup.gridCaptions, this);
    // lv1 is a hidden view over the result grid; nothing on screen shows it.
    lv1 = new QTreeView(this);
    lv1->setObjectName(QStringLiteral("lv1"));
    lv1->setRootIsDecorated(false);
    lv1->setUniformRowHeights(true);
    lv1->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv1->setModel(grid);
    lv1->setGeometry(-2000, -2000, 10, 10); // outside the visible area
    lv1->hide();

    // V2 is the marquee shown only while a request runs, switched on and off by setRunning().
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

    auto button = [this](const char* name, int width) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumSize(width, 30);
        return b;
    };
    btnBtnbtn15 = button("btnBtnbtn15", 140);
    btnBtnbtn17 = button("btnBtnbtn17", 140);
    sBitBtn1 = button("sBitBtn1", 140);
    sBitBtn2 = button("sBitBtn2", 140);
    btn11 = button("btn11", 110);
    Btn3 = button("Btn3", 90);
    // sBitBtn1 takes its caption from the setup and sBitBtn2 has a fixed caption; applyLanguage()
    // changes neither.
    sBitBtn1->setText(setup.wordCaption);
    sBitBtn2->setText(QStringLiteral("PDF تصدير"));

    pnlCriteria = new QWidget(this);
    pnlCriteria->setObjectName(QStringLiteral("pnlCriteria"));
    criteria_ = new QGridLayout(pnlCriteria);
    criteria_->setContentsMargins(10, 6, 10, 6);
    criteria_->setHorizontalSpacing(8);
    // Rows go in column 0 and the search button in column 1, right after them; the free width goes
    // to column 2, so the button never drifts away from its criteria.
    criteria_->addWidget(lbl36, 0, 0, 1, 3);
    // Two criteria rows go in grid rows 1 and 2 under the title, which spans row 0; Btn3 spans
    // both rows beside them.
    for (int r = 0; r < 2; ++r) {
        rows_[r] = new QHBoxLayout;
        criteria_->addLayout(rows_[r], r + 1, 0);
    }
    criteria_->addWidget(Btn3, 1, 1, 2, 1, Qt::AlignVCenter);
    criteria_->setColumnStretch(2, 1);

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
    v->addWidget(pnlCriteria);
    v->addWidget(frxprvw1, 1);
    v->addWidget(V2);
    v->addLayout(buttons);

    connect(Btn3, &QPushButton::clicked, this, &ReportWindow::Btn3Click);
    connect(btn11, &QPushButton::clicked, this, &ReportWindow::btn11Click);
    connect(btnBtnbtn15, &QPushButton::clicked, this, &ReportWindow::btnBtnbtn15Click);
    connect(btnBtnbtn17, &QPushButton::clicked, this, &ReportWindow::btnBtnbtn17Click);
    connect(sBitBtn1, &QPushButton::clicked, this, &ReportWindow::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &ReportWindow::sBitBtn2Click);
    // A language switch while the window is shown re-texts it at once and
    // renders the rows again with the other language's template.
    connect(Language::notifier(), &LanguageNotifier::changed, this, [this] {
        // A hidden window is left alone and re-texted in FormShow when it is next shown. Only a
        // window that already has a rendered document is rendered again.
        if (isVisible()) {
            applyLanguage();
            if (document_) {
                prepareTexts();
                render();
            }
        }
    });
}

void ReportWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only shows the program asks for run FormShow, and FormShow clears the result; a show that
    // comes from the window system keeps what is on screen.
    if (!e->spontaneous())
        FormShow();
}

void ReportWindow::FormShow()
{
    applyLanguage();
    clearResult();
}

void ReportWindow::applyLanguage()
{
    Language::applyDirection(this);
    auto pick = [](const char* a, const char* e) { return Language::pick(QString::fromUtf8(a), QString::fromUtf8(e)); };
    lbl36->setText(Language::isArabic() ? setup_.titleAr : setup_.titleEn);
    btnBtnbtn15->setText(pick("معاينة وطباعة", "Preview and Print"));
    btnBtnbtn17->setText(pick("تصدير الى اكسل", "Export to Excel"));
    btn11->setText(pick("اغلاق", "Close"));
    Btn3->setText(pick("بحث", "Search"));
    frxprvw1->setLabels(TFrmPreview::previewLabels());
}

int ReportWindow::rowCount() const { return grid->rows(); }

QString ReportWindow::cell(int row, int c) const
{
    // A row or column out of range gives empty text instead of reaching the grid.
    return row >= 0 && row < grid->rows() && c >= 0 && c < grid->cells() ? grid->cell(row, c) : QString();
}

void ReportWindow::clearResult()
{
    // The grid, the pages in view and what the exports read go together.
    grid->clear();
    // The rendered document and the preview are dropped with the grid, so preview and exports
    // never show rows that are gone.
    document_.reset();
    frxprvw1->setDocument(nullptr);
}

void ReportWindow::setText(const char* name, const QString& text)
{
    // A name that the current template does not have is ignored.
    if (rpt::ReportObject* o = currentTemplate().object(QLatin1String(name)))
        o->text = text;
}

void ReportWindow::prepareTexts()
{
    // The texts are written into the current template before each request, so the head line
    // describes the criteria as they were at search time.
    setText("Title", lbl36->text());
    setText("Comp", companyName());
    setText("Head", headText());
    const bool ar = Language::isArabic();
    const QColor basic = settingColour(QStringLiteral("الحقول الاساسية"));
    // Each header cell that exists in the template gets its text in the current language and the
    // basic-fields colour from the settings as its fill.
    for (const HeaderText& h : setup_.headers) {
        if (rpt::ReportObject* o = currentTemplate().object(QLatin1String(h.cell))) {
            o->text = QString::fromUtf8(ar ? h.arabic : h.english);
            o->fill = basic;
        }
    }
}

void ReportWindow::search(const QString& query)
{
    // The texts are set first, so a reply rendered later uses them.
    prepareTexts();
    send(query);
}

bool ReportWindow::applyRule(const QHash<QString, ValueRule>& rules, const QString& name, int record,
                             rpt::CellValue& out) const
{
    // A name without a rule returns false and leaves out untouched, so the caller can tell it is
    // not handled here.
    const auto rule = rules.constFind(name);
    if (rule == rules.constEnd())
        return false;
    static const QString none = QStringLiteral("00:00:00");
    out.text = grid->cell(record, rule->cell);
    // For example, "00:00:00" prints empty under EmptyAtNone and "0" under ZeroAtNone, and an
    // empty cell prints "0" under ZeroWhenEmpty.
    switch (rule->blank) {
    case ValueRule::EmptyAtNone:
        if (out.text == none)
            out.text.clear();
        break;
    case ValueRule::ZeroWhenEmpty:
        if (out.text.isEmpty())
            out.text = QStringLiteral("0");
        break;
    case ValueRule::ZeroAtNone:
        if (out.text == none)
            out.text = QStringLiteral("0");
        break;
    case ValueRule::AsIs:
        break;
    }
    // A null or empty caption keeps the colour that out already had; otherwise the colour is
    // looked up in the settings by that caption.
    if (rule->colour && *rule->colour)
        out.color = settingColour(QString::fromUtf8(rule->colour));
    return true;
}

const std::vector<ReportWindow::HeaderText>& ReportWindow::dayColumnHeaders()
{
    // Each entry pairs a template cell name with its Arabic and its English header text.
    static const std::vector<HeaderText> headers = {
        {"D", "الفترة الاولى", "First lip"},   {"D1", "حضور", "Attended"},
        {"D2", "انصراف", "Leave"},             {"E", "الفترة الثانية", "Second lip"},
        {"E1", "حضور", "Attended"},            {"E2", "انصراف", "Leave"},
        {"F", "ساعات الدوام", "Working hours"}, {"G", "دخول مبكر", "Early income"},
        {"H", "التأخير", "Late"},              {"I", "خروج مبكر", "Early exit"},
        {"J", "المسموح به", "Allowed"},        {"K", "الاضافي", "Additional"},
        {"L", "الاجمالي", "Total"},            {"M", "الفعلي", "Virtually"},
    };
    return headers;
}

bool ReportWindow::dayColumnValue(const QString& name, int record, rpt::CellValue& out) const
{
    using DailyValues::Cell;
    // DailyValues decides which cells get a white fill; this is set before the value itself.
    if (DailyValues::isWhiteCell(name))
        out.fill = Qt::white;
    if (name == QLatin1String("ls")) {
        // The grid keeps the code; the words and their colour come from it each time.
        DailyValues::StatusColour colour;
        out.text = DailyValues::applyStatusRules(grid->cell(record, Cell::Total), grid->cell(record, Cell::Description),
                                                 Language::isArabic(), &colour);
        // Black stays plain black; every other status colour is looked up in the settings under
        // its caption.
        out.color = colour == DailyValues::StatusColour::Black ? QColor(Qt::black)
                                                               : settingColour(DailyValues::colourCaption(colour));
        return true;
    }
    // Grid sub-item, printed empty at "00:00:00", font colour from the settings.
    using R = ValueRule;
    // Each entry names the grid cell to read, how "00:00:00" or empty is printed, and an optional
    // settings caption for the font colour. For example, "hs" reads the Delay cell, prints empty
    // at "00:00:00" and takes its colour from the settings.
    static const QHash<QString, ValueRule> rules = {
        {QStringLiteral("ds1"), {Cell::Attend1, R::AsIs, nullptr}},
        {QStringLiteral("ds2"), {Cell::Leave1, R::AsIs, nullptr}},
        {QStringLiteral("es1"), {Cell::Attend2, R::AsIs, nullptr}},
        {QStringLiteral("es2"), {Cell::Leave2, R::AsIs, nullptr}},
        {QStringLiteral("fs"), {Cell::WorkingHours, R::AsIs, nullptr}},
        {QStringLiteral("gs"), {Cell::EarlyEntry, R::EmptyAtNone, nullptr}},
        {QStringLiteral("hs"), {Cell::Delay, R::EmptyAtNone, "تأخير"}},
        {QStringLiteral("is"), {Cell::EarlyExit, R::EmptyAtNone, nullptr}},
        {QStringLiteral("js"), {Cell::Allowed, R::EmptyAtNone, nullptr}},
        {QStringLiteral("ks"), {Cell::Additional, R::EmptyAtNone, "اضافي"}},
        {QStringLiteral("ms"), {Cell::Actual, R::EmptyAtNone, nullptr}},
    };
    return applyRule(rules, name, record, out);
}

QString ReportWindow::companyName() const
{
    // The company name comes from field 1 in Arabic or field 2 otherwise, and is empty when the
    // company window is not available.
    if (auto* c = Windows::get<TFrmCompany>())
        return c->field(Language::isArabic() ? 1 : 2)->text();
    return QString();
}

QColor ReportWindow::settingColour(const QString& caption) const
{
    const TSetting* s = Windows::get<TSetting>();
    const QColor c = s ? s->colourByCaption(caption) : QColor();
    // Falls back to black when there is no settings window or no valid colour under that caption.
    return c.isValid() ? c : QColor(Qt::black);
}

void ReportWindow::send(const QString& query)
{
    TLoginDB* db = Windows::loginDB();
    const QString base = db ? db->channel()->baseUrl() : QString();
    QString why;
    // A refused base address only shows a message; no request is sent and the current result
    // stays.
    if (!RequestChannel::isAcceptableBase(QUrl(base), &why)) {
        Messages::error(somethingWrong(why));
        return;
    }
    // Names in the rows (job, holiday, vacation, branch) come in the interface language.
    lastRequest_ = base + setup_.endpoint + (db ? db->URICheck : QString()) + query + QStringLiteral("&lang=")
        + (Language::isArabic() ? QStringLiteral("ar") : QStringLiteral("en"));
    // The latest search is the one whose reply counts.
    if (pending_) {
        // Disconnecting before the abort keeps the aborted reply's finished signal from reaching
        // WB1DocumentComplete.
        pending_->disconnect(this);
        pending_->abort();
        pending_->deleteLater();
    }
    const QUrl url(lastRequest_);
    // Requests to the local host bypass any proxy, and all others use the default proxy.
    WB1->setProxy(RequestChannel::isLocalHost(url.host()) ? QNetworkProxy(QNetworkProxy::NoProxy)
                                                          : QNetworkProxy(QNetworkProxy::DefaultProxy));
    QNetworkRequest request{url};
    // The request is dropped if no data moves for 120000 ms, which is two minutes.
    request.setTransferTimeout(120000);
    QNetworkReply* reply = WB1->get(request);
    pending_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { WB1DocumentComplete(reply); });
    setRunning(true);
}

void ReportWindow::setRunning(bool running)
{
    V2->SetMarquee(running);
    V2->setVisible(running);
}

void ReportWindow::WB1DocumentComplete(QNetworkReply* reply)
{
    // Every reply is released, including stale ones that are ignored next.
    reply->deleteLater();
    if (reply != pending_)
        return;
    pending_ = nullptr;
    setRunning(false);
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A failure never reaches the reply reader; it is said in the words of the
    // main channel (which never name the session token).
    QString failure = RequestChannel::failureMessage(reply, reply->error() == QNetworkReply::OperationCanceledError);
    // Status 0, meaning no HTTP status, and 200 are accepted; any other status, for example 500,
    // becomes the message with "HTTP 500".
    if (failure.isEmpty() && status != 0 && status != 200)
        failure = Language::pick(QStringLiteral("ردت الخدمة بخطأ (HTTP %1)"),
                                 QStringLiteral("The service answered with an error (HTTP %1)"))
                      .arg(status);
    if (!failure.isEmpty()) {
        Messages::error(failure);
        // On failure the result is cleared and an empty report is rendered, so nothing from the
        // previous search stays on view.
        clearResult();
        render();
        return;
    }
    JsonInsert(RequestChannel::trimReply(QString::fromUtf8(body)));
}

void ReportWindow::appendRows(const QJsonArray& array, QString* failure)
{
    // The filling stops at the first row that cannot be read; the rows
    // before it are kept and rendered, a row left half read is dropped.
    std::vector<ResultGrid::Row> rows;
    rows.reserve(size_t(array.size()));
    // Stops at the first bad row. For example, if rows 1 and 2 read and row 3 lacks P02, rows 1
    // and 2 are appended and failure becomes "row 3: field P02 is missing".
    for (int i = 0; i < array.size() && failure->isEmpty(); ++i) {
        if (!array[i].isObject()) {
            *failure = QStringLiteral("row %1 is not an object").arg(i + 1);
            break;
        }
        const QJsonObject o = array[i].toObject();
        ResultGrid::Row row;
        for (int c = 0; c < fields_.size() && failure->isEmpty(); ++c) {
            const QJsonValue v = o.value(fields_[c]);
            if (v.isUndefined())
                *failure = QStringLiteral("row %1: field %2 is missing").arg(i + 1).arg(fields_[c]);
            else
                row[size_t(c)] = v.isString() ? v.toString() : v.toVariant().toString();
        }
        if (failure->isEmpty())
            rows.push_back(std::move(row));
    }
    // Appended even when reading stopped early, so the rows read before the failure are kept.
    grid->append(std::move(rows));
}

void ReportWindow::JsonInsert(const QString& text)
{
    if (RecordReplies::endSessionIf(text, this))
        return;
    // Cleared before any outcome, so old rows never mix with a new reply.
    clearResult();
    if (Reply::isRejection(text)) {
        // A refusal of the request: its own words, and the report without rows.
        Messages::error(ReportWords::message(text, setup_.maxDays));
        render();
        return;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &pe);
    QString failure;
    if (pe.error != QJsonParseError::NoError)
        failure = text.size() < 40 ? text : pe.errorString(); // a reply word is shown as it came
    else
        readReply(doc, &failure);
    if (!failure.isEmpty())
        Messages::error(somethingWrong(failure));
    // Rendered in every case, including after a failure, so the view shows exactly the rows that
    // were read.
    render();
}

void ReportWindow::readReply(const QJsonDocument& doc, QString* failure)
{
    if (!doc.isArray())
        *failure = QStringLiteral("the reply is not a list");
    else
        appendRows(doc.array(), failure);
}

void ReportWindow::render()
{
    // The layout asks ReportGetValue for each template object name and record number, over
    // rowCount() records.
    auto doc = std::make_shared<rpt::Document>(rpt::layoutReport(
        currentTemplate(), rowCount(),
        [this](const QString& name, int record, rpt::CellValue& value) { return ReportGetValue(name, record, value); }));
    // Stored before the preview gets it, so preview and exports share the same pages.
    document_ = doc;
    frxprvw1->setDocument(doc);
    emit rendered();
}

void ReportWindow::btnBtnbtn15Click()
{
    // Preview renders on demand when no document exists yet; it shows nothing when the preview
    // window is not available.
    if (!document_)
        render();
    if (auto* p = Windows::get<TFrmPreview>())
        p->showDocument(document_);
}

QString ReportWindow::exportBaseName() const
{
    return QString::fromLatin1(setup_.fileName);
}

void ReportWindow::exportAs(ReportExport::Format format)
{
    if (!ReportExport::hasData(rowCount()))
        return;
    if (!document_)
        render();
    // Holding a shared copy keeps the pages alive even if a reply re-renders while the progress
    // dialog runs events.
    const std::shared_ptr<const rpt::Document> doc = document_; // kept while the file is written
    // Only the setup's Excel format follows openExcel; the other formats always open. For example,
    // with excel set to Xlsx and openExcel false, an xlsx file stays closed but a pdf opens.
    const bool open = format != setup_.excel || setup_.openExcel;
    ReportExport::run(this, *doc, format, lbl36->text(), exportBaseName(), open);
}
