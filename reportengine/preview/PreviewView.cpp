/*
 * Implements PreviewView, a scroll area that stacks every page of a Document in one column with
 * kGap pixels between pages. Only the pages that meet the viewport are painted, each through
 * PageRenderer. A page's on-screen size comes from the page setup in millimetres, the logical DPI
 * and m_zoom. The stride, page height plus gap, converts a scroll position into a page index and
 * back. In fit modes a resize recomputes the zoom; in custom mode it only resizes the scroll
 * ranges. Scrolling goes through scrollContentsBy, which repaints and emits currentPageChanged
 * only when the page index actually changes.
 */
#include "reportengine/preview/PreviewView.h"

#include "reportengine/PageRenderer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace rpt {

PreviewView::PreviewView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // StrongFocus lets both a click and Tab give the view keyboard focus, so keyPressEvent
    // receives the paging and zoom keys.
    setFocusPolicy(Qt::StrongFocus);
    // With auto fill on, the gaps around the pages are painted in the Window colour set below.
    viewport()->setAutoFillBackground(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0)); // silver
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Window);
    setFrameShape(QFrame::NoFrame);
}

void PreviewView::setDocument(std::shared_ptr<const Document> doc)
{
    m_doc = std::move(doc);
    // Clearing m_lastEmitted makes the emitPage at the end always signal, so the pane learns the
    // new page count even if the page index is unchanged.
    m_lastEmitted = -1;
    applyMode();
    // The scroll position is reset after applyMode, so a new document always opens at its first
    // page.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    emitPage();
}

// With no document the count is 0, and every page method treats the view as empty.
int PreviewView::pageCount() const { return m_doc ? m_doc->pageCount() : 0; }

QSizeF PreviewView::pageSizePx() const
{
    // A default-constructed PageSetup still gives a size, so fitting and scroll ranges stay
    // defined without a document.
    const PageSetup pg = m_doc ? m_doc->page : PageSetup();
    // Millimetres to pixels: at 96 dpi and zoom 1, k is about 3.78 px/mm, so a page 210 mm wide is
    // about 794 px.
    const double k = logicalDpiX() / 25.4 * m_zoom;
    return QSizeF(pg.width * k, pg.height * k);
}

int PreviewView::currentPage() const
{
    if (pageCount() == 0)
        return -1;
    // The page that holds the point a little below the top of the view.
    const double y = verticalScrollBar()->value() + pageSizePx().height() / 4.0;
    // Example: page height 1000 px gives stride 1012. At scroll 3000, y = 3250, and (3250 - 12) /
    // 1012 ≈ 3.2 gives page 3.
    return qBound(0, int((y - kGap) / pageStride()), pageCount() - 1);
}

void PreviewView::setCurrentPage(int index)
{
    if (pageCount() == 0)
        return;
    // Out-of-range indexes are clamped, so previousPage on the first page and nextPage on the last
    // page stay where they are.
    index = qBound(0, index, pageCount() - 1);
    // Page i's top sits at kGap + i·stride, so this scroll value leaves the gap above the page
    // visible. The scroll bar clamps the value to its range.
    verticalScrollBar()->setValue(int(std::floor(index * pageStride())));
    // This still signals when the scroll value did not move; a repeated page is filtered out by
    // m_lastEmitted.
    emitPage();
}

void PreviewView::setZoom(double zoom)
{
    // Any explicit zoom leaves fit mode, so later resizes keep this zoom.
    m_mode = ZoomMode::Custom;
    // The page is read before the zoom changes, because the same scroll value would fall on a
    // different page at the new zoom.
    const int page = currentPage();
    // Zoom is limited to 5%–800%, so zoomIn at 8.0 stays at 8.0.
    m_zoom = qBound(0.05, zoom, 8.0);
    updateScrollBars();
    if (page >= 0)
        setCurrentPage(page);
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PreviewView::fitWidth()
{
    m_mode = ZoomMode::FitWidth;
    applyMode();
}

void PreviewView::fitPage()
{
    m_mode = ZoomMode::FitPage;
    applyMode();
}

void PreviewView::applyMode()
{
    const int page = currentPage();
    const PageSetup pg = m_doc ? m_doc->page : PageSetup();
    const double k = logicalDpiX() / 25.4;
    // One pixel and both gaps are held back so a fitted page fits the horizontal range. The 50 px
    // floor keeps the zoom positive in a tiny viewport. Example: an 820 px viewport gives 795, so
    // a 793.7 px page fits at about 1.0016.
    const double availW = qMax(50, viewport()->width() - 2 * kGap - 1);
    const double availH = qMax(50, viewport()->height() - 2 * kGap);
    // In Custom mode neither branch runs, and m_zoom is only clamped.
    if (m_mode == ZoomMode::FitWidth)
        m_zoom = availW / (pg.width * k);
    else if (m_mode == ZoomMode::FitPage)
        m_zoom = qMin(availW / (pg.width * k), availH / (pg.height * k));
    m_zoom = qBound(0.05, m_zoom, 8.0);
    updateScrollBars();
    if (page > 0)
        setCurrentPage(page);
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PreviewView::updateScrollBars()
{
    const QSizeF ps = pageSizePx();
    const int n = pageCount();
    // There is a gap above every page and one below the last. Example: 3 pages at stride 1012 give
    // 3048 px.
    const double contentH = n > 0 ? n * pageStride() + kGap : 0;
    const double contentW = ps.width() + 2 * kGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    // One arrow step moves a twentieth of a page height, and at least 1 px.
    verticalScrollBar()->setSingleStep(qMax(1, int(ps.height() / 20)));
    // The maximum lets the last content pixel reach the bottom of the viewport; content shorter
    // than the viewport gives a range of 0.
    verticalScrollBar()->setRange(0, qMax(0, int(std::ceil(contentH)) - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
    // Whole pixels: a page fitted to the width must not leave a scroll range
    // of one pixel.
    horizontalScrollBar()->setRange(0, qMax(0, int(std::floor(contentW + 0.01)) - viewport()->width()));
}

void PreviewView::resizeEvent(QResizeEvent *e)
{
    // The base class runs first so the viewport already has its new size when the zoom is
    // refitted.
    QAbstractScrollArea::resizeEvent(e);
    if (m_mode != ZoomMode::Custom)
        applyMode();
    else
        updateScrollBars();
}

void PreviewView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    // Reset on every paint, so lastPaintedRange reports -1, -1 when nothing was drawn.
    m_painted = {-1, -1};
    if (pageCount() == 0)
        return;
    const QSizeF ps = pageSizePx();
    const double stride = pageStride();
    const int top = verticalScrollBar()->value();
    const int h = viewport()->height();
    // A page narrower than the viewport is centred. Otherwise it sits kGap from the left edge,
    // shifted by the horizontal scroll.
    const double x = qMax<double>(kGap, (viewport()->width() - ps.width()) / 2.0)
        - horizontalScrollBar()->value();
    // These are candidate indexes derived from the stride; the loop still tests each rectangle.
    // Example: stride 1012, top 3000 and h 600 give first = int(2988/1012) = 2 and last =
    // int(3600/1012) = 3.
    const int first = qBound(0, int((top - kGap) / stride), pageCount() - 1);
    const int last = qBound(0, int((top + h) / stride), pageCount() - 1);
    PageRenderer renderer(*m_doc);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = first; i <= last; ++i) {
        const QRectF page(x, kGap + i * stride - top, ps.width(), ps.height());
        if (page.bottom() < 0 || page.top() > h)
            continue;
        // A grey copy offset by 3 px, drawn before the white page, shows as a shadow.
        p.fillRect(page.translated(3, 3), QColor(0x80, 0x80, 0x80));
        p.fillRect(page, Qt::white);
        renderer.paint(p, i, page);
        // This records the first and last pages actually drawn, after the visibility test.
        if (m_painted.first < 0)
            m_painted.first = i;
        m_painted.second = i;
    }
}

// The offsets are ignored: the whole viewport is repainted from the scroll bar values instead of
// being scrolled.
void PreviewView::scrollContentsBy(int, int)
{
    viewport()->update();
    emitPage();
}

void PreviewView::emitPage()
{
    const int page = currentPage();
    // Only a change of page index is signalled, so continuous scrolling within a page sends
    // nothing.
    if (page != m_lastEmitted) {
        m_lastEmitted = page;
        emit currentPageChanged(page, pageCount());
    }
}

void PreviewView::keyPressEvent(QKeyEvent *e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageDown:
        nextPage();
        break;
    case Qt::Key_PageUp:
        previousPage();
        break;
    case Qt::Key_Home:
        // Ctrl+Home jumps to the first page; Home alone scrolls to the left edge, and End mirrors
        // this.
        if (ctrl)
            firstPage();
        else
            horizontalScrollBar()->setValue(0);
        break;
    case Qt::Key_End:
        if (ctrl)
            lastPage();
        else
            horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
        break;
    case Qt::Key_Down:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Up:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Left:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomIn();
        break;
    case Qt::Key_Minus:
        zoomOut();
        break;
    // Unhandled keys go to the base class and return early, so they are not accepted here.
    default:
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    e->accept();
}

void PreviewView::wheelEvent(QWheelEvent *e)
{
    // Ctrl+wheel zooms one 1.25 step per event, whatever the delta size. A purely horizontal delta
    // is accepted without zooming.
    if (e->modifiers() & Qt::ControlModifier) {
        if (e->angleDelta().y() > 0)
            zoomIn();
        else if (e->angleDelta().y() < 0)
            zoomOut();
        e->accept();
        return;
    }
    // Without Ctrl the base class scrolls.
    QAbstractScrollArea::wheelEvent(e);
}

} // namespace rpt
