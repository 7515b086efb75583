#pragma once
// Scrollable view of a document's pages, one under the other. Only the
// pages in view are painted, straight from the document; nothing is kept
// per page, so reports of thousands of pages show at once.
//
// Keys: Page Up / Page Down one page, Ctrl+Home / Ctrl+End first and last
// page, arrows scroll, + and - zoom, Ctrl+wheel zooms.

#include "reportengine/Document.h"

#include <QAbstractScrollArea>
#include <memory>

namespace rpt {

class PreviewView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Custom, FitWidth, FitPage };

    explicit PreviewView(QWidget *parent = nullptr);

    void setDocument(std::shared_ptr<const Document> doc);
    std::shared_ptr<const Document> document() const { return m_doc; }

    int pageCount() const;
    int currentPage() const;       // 0-based page at the top of the view
    double zoom() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_mode; }
    // Pages that the last paint drew (tests).
    QPair<int, int> lastPaintedRange() const { return m_painted; }

public slots:
    void setCurrentPage(int index); // scrolls the page's top into view
    void firstPage() { setCurrentPage(0); }
    void previousPage() { setCurrentPage(currentPage() - 1); }
    void nextPage() { setCurrentPage(currentPage() + 1); }
    void lastPage() { setCurrentPage(pageCount() - 1); }
    void setZoom(double zoom);      // 1.0 = actual size
    void zoomIn() { setZoom(m_zoom * 1.25); }
    void zoomOut() { setZoom(m_zoom / 1.25); }
    void fitWidth();
    void fitPage();

signals:
    void currentPageChanged(int index, int count);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF pageSizePx() const;     // size of one page on screen at the zoom
    double pageStride() const { return pageSizePx().height() + kGap; }
    void updateScrollBars();
    void applyMode();
    void emitPage();

    static constexpr int kGap = 12;
    std::shared_ptr<const Document> m_doc;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::FitWidth;
    int m_lastEmitted = -1;
    QPair<int, int> m_painted{-1, -1};
};

} // namespace rpt
