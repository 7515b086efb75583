#pragma once
// Preview and print window: the pages of a report window's last rendering,
// maximised and application-modal, with Print (platform print dialog) and
// Close. Reach it with Windows::get<TFrmPreview>().
#include "client/app/Language.h"
#include "reportengine/Document.h"
#include "reportengine/preview/PreviewPane.h"

#include <QWidget>
#include <memory>

class QPushButton;

class TFrmPreview : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    explicit TFrmPreview(QWidget* parent = nullptr);

    // Shows `doc` (kept until the next call) modally and maximised.
    void showDocument(std::shared_ptr<const rpt::Document> doc);
    std::shared_ptr<const rpt::Document> document() const { return frxprvw1->document(); }

    void applyLanguage() override;
    // Tool tips of a preview area's navigation bar in the current language.
    static rpt::PreviewLabels previewLabels();
    void btnPrintClick();
    void btnCloseClick() { close(); }

    QWidget* pnlTop;
    QPushButton* btnClose;
    QPushButton* btnPrint;
    rpt::PreviewPane* frxprvw1;

protected:
    void showEvent(QShowEvent* e) override;
};
