/*
 * Builds a standalone preview window: a top bar with Close and Print above a preview pane.
 * showDocument() hands the pane a rendered document and brings the window up maximised and in
 * front. Print sends the pane's current document to the platform print dialog. Texts, tool tips
 * and direction are set at construction and again at every show, so a language change takes effect
 * the next time the window opens.
 */
#include "client/reports/TFrmPreview.h"

#include "reportengine/preview/Print.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPreview::TFrmPreview(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFrmPreview"));
    // Application-modal: while the preview is open, the program's other windows take no input.
    setWindowModality(Qt::ApplicationModal);
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    // The top bar follows the language: Close at the start edge, Print at the end.
    auto* bar = new QHBoxLayout(pnlTop);
    bar->setContentsMargins(8, 6, 8, 6);
    btnClose = new QPushButton(pnlTop);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnPrint = new QPushButton(pnlTop);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    for (QPushButton* b : {btnClose, btnPrint})
        b->setMinimumSize(110, 30);
    bar->addWidget(btnClose);
    // The stretch pushes the two buttons to opposite ends of the bar.
    bar->addStretch(1);
    bar->addWidget(btnPrint);
    frxprvw1 = new rpt::PreviewPane(this);
    frxprvw1->setObjectName(QStringLiteral("frxprvw1"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(pnlTop);
    // Stretch factor 1 gives the pane all the height the bar does not use.
    v->addWidget(frxprvw1, 1);
    connect(btnClose, &QPushButton::clicked, this, &TFrmPreview::btnCloseClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmPreview::btnPrintClick);
    resize(1000, 700);
    applyLanguage();
}

void TFrmPreview::showDocument(std::shared_ptr<const rpt::Document> doc)
{
    frxprvw1->setDocument(std::move(doc));
    showMaximized();
    raise();
    activateWindow();
    // Focus goes to the page view, so it receives key input first.
    frxprvw1->view()->setFocus();
}

void TFrmPreview::applyLanguage()
{
    setWindowTitle(Language::pick(QStringLiteral("معاينة وطباعة"), QStringLiteral("Preview and print")));
    btnPrint->setText(Language::pick(QStringLiteral("طباعة"), QStringLiteral("Print")));
    btnClose->setText(Language::pick(QStringLiteral("أغلاق"), QStringLiteral("Close")));
    frxprvw1->setLabels(previewLabels());
    Language::applyDirection(this);
}

rpt::PreviewLabels TFrmPreview::previewLabels()
{
    rpt::PreviewLabels l;
    // Only Arabic sets the labels; in English a default-constructed PreviewLabels is returned.
    if (Language::isArabic()) {
        l.first = QStringLiteral("الصفحة الاولى");
        l.previous = QStringLiteral("الصفحة السابقة");
        l.next = QStringLiteral("الصفحة التالية");
        l.last = QStringLiteral("الصفحة الاخيرة");
        l.zoomIn = QStringLiteral("تكبير");
        l.zoomOut = QStringLiteral("تصغير");
        l.fitWidth = QStringLiteral("عرض الصفحة");
        l.fitPage = QStringLiteral("الصفحة كاملة");
    }
    return l;
}

void TFrmPreview::showEvent(QShowEvent* e)
{
    applyLanguage();
    QWidget::showEvent(e);
}

void TFrmPreview::btnPrintClick()
{
    const auto doc = frxprvw1->document();
    // With no document, or a document of zero pages, Print does nothing.
    if (doc && doc->pageCount() > 0)
        rpt::printWithDialog(*doc, this);
}
