#pragma once
// About window: a fixed window titled "About" with the product picture, the
// product title, its subtitle in the current language and the version.
// Not modal; opened from the Help menu of the main window.
#include "client/app/Language.h"

#include <QWidget>

class QLabel;
class QPushButton;

class TAbout : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    explicit TAbout(QWidget* parent = nullptr);
    void applyLanguage() override;

    static QString productTitle();
    static QString productSubtitle(bool arabic);
    static QString version();

    QLabel* imgProduct;
    QLabel* lblTitle;
    QLabel* lblSubtitle;
    QLabel* lblVersion;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* e) override;
};
