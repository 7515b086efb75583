/*
 * Declares PreviewPane, which owns a PreviewView and forwards document access to it, and
 * PreviewLabels, the tooltip texts with English defaults. setLabels can replace the tooltips at
 * any time. The page and zoom labels are driven only by the view's signals.
 */
#pragma once
// A preview area: a small navigation bar over a PreviewView.

#include "reportengine/preview/PreviewView.h"

#include <QWidget>

class QLabel;
class QToolButton;

namespace rpt {

struct PreviewLabels {
    QString first = QStringLiteral("First page"), previous = QStringLiteral("Previous page"),
            next = QStringLiteral("Next page"), last = QStringLiteral("Last page"),
            zoomIn = QStringLiteral("Zoom in"), zoomOut = QStringLiteral("Zoom out"),
            fitWidth = QStringLiteral("Page width"), fitPage = QStringLiteral("Whole page");
};

class PreviewPane : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPane(QWidget *parent = nullptr);
    PreviewView *view() const { return m_view; }
    // The pane holds no document itself; the shared_ptr goes to the view, which shares ownership
    // of the document.
    void setDocument(std::shared_ptr<const Document> doc) { m_view->setDocument(std::move(doc)); }
    std::shared_ptr<const Document> document() const { return m_view->document(); }
    void setLabels(const PreviewLabels &labels);
    QString pageText() const; // "page / pages" as the bar shows it

protected:
    void changeEvent(QEvent *event) override;

private:
    void showDirection();
    void showPage(int index, int count);
    void showZoom(double zoom);

    // Created as a child widget, so Qt's parent ownership deletes it together with the pane.
    PreviewView *m_view;
    // These point to children of the bar widget, which owns them.
    QToolButton *m_first, *m_prev, *m_next, *m_last, *m_zoomOut, *m_zoomIn, *m_fitWidth, *m_fitPage;
    QLabel *m_page, *m_zoom;
};

} // namespace rpt
