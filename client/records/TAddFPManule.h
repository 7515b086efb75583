#pragma once
// The manual movements window: an employee number and a period are searched, the grid shows
// each day's movements in time order (entry, exit, ... up to four pairs, device and manual
// alike) with the day's total; a click on a day loads its eight times into `E1` .. `E8`
// (entry 1, exit 1, entry 2, ...), and Save makes the day's manual movements exactly the
// times shown that the device has not recorded.  Device movements are never changed: a
// device time left out stays, a manual time cleared to 00:00:00 is removed.
#include "client/app/Language.h"

#include <QVariantMap>
#include <QWidget>

class TDateBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTreeWidget;
class TVistaProBar;

class TAddFPManule : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    explicit TAddFPManule(QWidget* parent = nullptr);

    void applyLanguage() override;

    void btn5Click(); // search
    void btn2Click(); // save the loaded day
    void btn4Click(); // close
    void lv1Click();
    void searchReply(const QString& text, const QVariant& carried);
    void saveReply(const QString& text, const QVariant& carried);

    QLineEdit* edt2 = nullptr; // employee number
    TDateBox* edt3 = nullptr; // period start
    TDateBox* edt1 = nullptr; // period end
    QPushButton* btn5 = nullptr;
    QTreeWidget* lv1 = nullptr;
    QTimeEdit* E[8] = {};
    QPushButton* btn2 = nullptr;
    QPushButton* btn4 = nullptr;
    TVistaProBar* V2 = nullptr;
    QLineEdit* El1 = nullptr; // the loaded day (ISO date); empty: none

protected:
    void showEvent(QShowEvent* e) override;

private:
    void search(const QString& number, const QDate& from, const QDate& to);
    void clearTimes();
    QLabel *lbl1 = nullptr, *lbl2 = nullptr, *lbl3 = nullptr, *lblTimes = nullptr;
    QString loadedNumber_; // the employee of the loaded day, as the search answered it
};
