#pragma once
// Company data window: the company's names, address, activity, contact
// data and logo. Created once; not modal. Showing it reads the company
// (GET_COMPANY); closing it, by Close or by the save reply, reads it again
// with GET_COMPANYZ, which also re-reads the settings, so that unsaved
// edits never reach the report windows (they print `edt2` in Arabic and
// `edt1` in English reports).
//
// The login chain starts here: after a login the company is read with
// GET_COMPANYZ (hidden button `btn1`); its reply lets the main window's
// clock start and asks for the settings (GET_SETTINGS).
#include "client/records/SingleRecordWindow.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class FormFields;
class QGroupBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QWidget;
class Rec;

class TFrmCompany : public SingleRecordWindow {
    Q_OBJECT
public:
    explicit TFrmCompany(QWidget* parent = nullptr);

    // P01..P18 in wire order: edt2 edt1 edt3 edt4 edt5 edt6 edt7 edt8 edt11 edt12
    // edt9 edt10 edt13 edt14 edt15 edt16 edt17 edt18.
    QLineEdit* field(int p) const { return fields_[p - 1]; }
    FormFields saveFields() const;
    void applyRecord(const Rec& rec);

    void applyLanguage() override;

    // Requests.
    void readCompany();       // GET_COMPANY (window shown)
    void btn1Click();         // GET_COMPANYZ (after login, and on close)
    void saveClick();         // SET_COMPANY
    void closeClick();
    void addLogoClick();
    // Sends the picture file as the company's logo (false, with the reason shown, when it cannot be sent).
    bool uploadLogo(const QString& path);
    void deleteLogoClick();
    void showLogoAddress(const QString& address);

    // The logo as shown (null when none).
    QPixmap logo() const { return logo_; }
    void setLogo(const QPixmap& pm);

    QLineEdit *edt1, *edt2, *edt3, *edt4, *edt5, *edt6, *edt7, *edt8, *edt9, *edt10, *edt11, *edt12,
        *edt13, *edt14, *edt15, *edt16, *edt17, *edt18;
    QGroupBox* grp1;
    QGroupBox* grpLogo;
    QLabel* lbl15;   // "شعار الشركة"
    QLabel* imgLogo;
    QWidget* pnl2;   // button bar
    QPushButton* btn1;         // hidden: GET_COMPANYZ
    QPushButton* sbtbtnbtn3;   // Add logo
    QPushButton* sbtbtnbtn6;   // Delete logo
    QPushButton* sbtbtnbtn15;  // Save
    QPushButton* sbtbtnbtn14;  // Close

signals:
    // The logo download finished (shown or not).
    void logoLoaded(bool shown);

protected:
    void readOnShow() override { readCompany(); }
    void readOnClose() override { btn1Click(); }

private:
    void registerReplies();
    void companyReply(const QString& text, bool afterLogin);
    void logoUploadReply(const QString& text);
    void loadLogo(const QString& address);
    void logoReply(QNetworkReply* reply, int hops);

    QLineEdit* fields_[18];
    QPixmap logo_;
    QNetworkAccessManager* nam_ = nullptr;
    QPointer<QNetworkReply> logoReply_;
};
