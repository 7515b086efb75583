/*
 * Builds the preview pane: a row of navigation and zoom buttons, with page and zoom labels,
 * stacked above a PreviewView that fills the rest. Each button is wired straight to a PreviewView
 * slot. The view's currentPageChanged and zoomChanged signals come back to showPage and showZoom,
 * which rewrite the labels and enable or disable the navigation buttons. The pane keeps no page or
 * zoom state of its own; the view owns both. Arrow icons follow the widget's layout direction:
 * they are set once in the constructor and again on each LayoutDirectionChange event.
 */
#include "reportengine/preview/PreviewPane.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace rpt {

// The view is created in the initializer list so the lambda and the connections below can use it.
PreviewPane::PreviewPane(QWidget *parent) : QWidget(parent), m_view(new PreviewView(this))
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("previewBar"));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(4, 2, 4, 2);
    h->setSpacing(2);
    // Makes a flat tool button on the bar and appends it to the row. SP_CustomBase marks "no
    // standard icon", and the text is shown instead. Keeping focus off the buttons leaves keyboard
    // focus on the view, whose key handler also pages and zooms.
    auto button = [&](QStyle::StandardPixmap icon, const QString &text, const char *name) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setAutoRaise(true);
        if (icon != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(icon));
        else
            b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
        return b;
    };
    // The bar follows the reading direction (first page at the right in Arabic); the arrows are
    // chosen by direction in showDirection. The page itself is a picture and is never mirrored.
    m_first = button(QStyle::SP_CustomBase, QString(), "previewFirst");
    m_prev = button(QStyle::SP_CustomBase, QString(), "previewPrevious");
    m_page = new QLabel(bar);
    m_page->setObjectName(QStringLiteral("previewPage"));
    // The minimum width keeps the label, and the buttons after it, from shifting as the page text
    // changes length.
    m_page->setMinimumWidth(90);
    m_page->setAlignment(Qt::AlignCenter);
    h->addWidget(m_page);
    m_next = button(QStyle::SP_CustomBase, QString(), "previewNext");
    m_last = button(QStyle::SP_CustomBase, QString(), "previewLast");
    // Pinning the view to left-to-right keeps page placement and horizontal scrolling the same
    // whatever direction the pane inherits.
    m_view->setLayoutDirection(Qt::LeftToRight);
    // This must come after all four navigation buttons are created, because it sets an icon on
    // each of them.
    showDirection();
    h->addSpacing(16);
    m_zoomOut = button(QStyle::SP_CustomBase, QStringLiteral("\u2212"), "previewZoomOut");
    m_zoom = new QLabel(bar);
    m_zoom->setObjectName(QStringLiteral("previewZoom"));
    m_zoom->setMinimumWidth(50);
    m_zoom->setAlignment(Qt::AlignCenter);
    h->addWidget(m_zoom);
    m_zoomIn = button(QStyle::SP_CustomBase, QStringLiteral("+"), "previewZoomIn");
    m_fitWidth = button(QStyle::SP_CustomBase, QStringLiteral("\u2194"), "previewFitWidth");
    m_fitPage = button(QStyle::SP_CustomBase, QStringLiteral("\u2195"), "previewFitPage");
    h->addStretch(1);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(bar);
    v->addWidget(m_view, 1);

    // The buttons call the view's slots directly; the pane adds no logic of its own between them.
    connect(m_first, &QToolButton::clicked, m_view, &PreviewView::firstPage);
    connect(m_prev, &QToolButton::clicked, m_view, &PreviewView::previousPage);
    connect(m_next, &QToolButton::clicked, m_view, &PreviewView::nextPage);
    connect(m_last, &QToolButton::clicked, m_view, &PreviewView::lastPage);
    connect(m_zoomIn, &QToolButton::clicked, m_view, &PreviewView::zoomIn);
    connect(m_zoomOut, &QToolButton::clicked, m_view, &PreviewView::zoomOut);
    connect(m_fitWidth, &QToolButton::clicked, m_view, &PreviewView::fitWidth);
    connect(m_fitPage, &QToolButton::clicked, m_view, &PreviewView::fitPage);
    // This closes the loop: every page or zoom change in the view, whatever its cause, is
    // reflected in the labels.
    connect(m_view, &PreviewView::currentPageChanged, this, &PreviewPane::showPage);
    connect(m_view, &PreviewView::zoomChanged, this, &PreviewPane::showZoom);
    // The default tooltip texts stay in place until a caller passes its own through setLabels.
    setLabels(PreviewLabels());
    // Start with no document: the label reads 0 / 0, and all four navigation buttons are disabled
    // because index -1 fails every enable test.
    showPage(-1, 0);
    showZoom(m_view->zoom());
}

void PreviewPane::setLabels(const PreviewLabels &l)
{
    m_first->setToolTip(l.first);
    m_prev->setToolTip(l.previous);
    m_next->setToolTip(l.next);
    m_last->setToolTip(l.last);
    m_zoomIn->setToolTip(l.zoomIn);
    m_zoomOut->setToolTip(l.zoomOut);
    m_fitWidth->setToolTip(l.fitWidth);
    m_fitPage->setToolTip(l.fitPage);
}

QString PreviewPane::pageText() const { return m_page->text(); }

// Example: index 0 of 5 shows "1 / 5", disables first and previous, and enables next and last.
// Index 4 of 5 enables only first and previous. Index -1 disables all four.
void PreviewPane::showPage(int index, int count)
{
    m_page->setText(count > 0 ? QStringLiteral("%1 / %2").arg(index + 1).arg(count) : QStringLiteral("0 / 0"));
    m_first->setEnabled(index > 0);
    m_prev->setEnabled(index > 0);
    m_next->setEnabled(index >= 0 && index < count - 1);
    m_last->setEnabled(index >= 0 && index < count - 1);
}

// Zoom 1.25 shows "125%"; qRound goes to the nearest whole percent, so 0.333 shows "33%".
void PreviewPane::showZoom(double zoom) { m_zoom->setText(QStringLiteral("%1%").arg(qRound(zoom * 100))); }

// The navigation arrows point the way the pages run: towards the first page at the start edge.
void PreviewPane::showDirection()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_first->setIcon(style()->standardIcon(rtl ? QStyle::SP_MediaSkipForward : QStyle::SP_MediaSkipBackward));
    m_prev->setIcon(style()->standardIcon(rtl ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaSeekBackward));
    m_next->setIcon(style()->standardIcon(rtl ? QStyle::SP_MediaSeekBackward : QStyle::SP_MediaSeekForward));
    m_last->setIcon(style()->standardIcon(rtl ? QStyle::SP_MediaSkipBackward : QStyle::SP_MediaSkipForward));
}

// Qt sends LayoutDirectionChange when this widget's direction changes, so the arrows follow a
// language switch at run time.
void PreviewPane::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        showDirection();
    // Passing the event on keeps QWidget's own handling of every change event.
    QWidget::changeEvent(event);
}

} // namespace rpt
