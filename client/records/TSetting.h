#pragma once
// Settings window: the colours with which the reports mark each kind of
// attendance movement, the deduction and overtime rates, and what is done
// with an incomplete movement. Created once; it mirrors the stored record
// for the whole session. Showing it reads the settings (GET_SETTINGS),
// closing it reads them again so that unsaved edits never reach the report
// windows, which read the colour selectors at the time of use:
//
//   Windows::setting()->colourByCaption("تأخير")   // the delay colour
//   Windows::setting()->sclr4->colour()             // the same selector
//
// The texts are the window's Arabic texts in both languages.
#include "client/records/SingleRecordWindow.h"

#include <QColor>
#include <QToolButton>
#include <QWidget>

class FormFields;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Rec;

// A colour selector: a button showing its colour; a click opens the colour
// dialog (not blocking) and the chosen colour becomes the selector's.
class TColourSelector : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY colourChanged)
public:
    TColourSelector(const QString& caption, const QColor& colour, QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    QString caption() const { return caption_; }

signals:
    void colourChanged(const QColor& colour);

private:
    void choose();
    void paintSwatch();
    QString caption_;
    QColor colour_;
};

class TSetting : public SingleRecordWindow {
    Q_OBJECT
public:
    explicit TSetting(QWidget* parent = nullptr);

    // The selectors of P01..P09, in that order (also sclr1..sclr9).
    TColourSelector* selector(int index) const { return sclr[index]; }
    // The colour of the selector with this caption; an invalid colour for an unknown caption.
    QColor colourByCaption(const QString& caption) const;

    // The ticked choice as it travels: "0", "1", "2" or empty when none is ticked.
    QString incompleteChoice() const;
    // The body fields of the save, "P01" .. "P14".
    FormFields saveFields() const;
    // Puts a settings record into the controls (GET_SETTINGS).
    void applyRecord(const Rec& rec);

    void applyLanguage() override;

    // Requests. The read sends GET_SETTINGS; the save disables Save and sends SET_SETTINGS.
    void readSettings();
    void btn2Click();  // Save
    void btn3Click();  // Close

    TColourSelector* sclr1;
    TColourSelector* sclr2;
    TColourSelector* sclr3;
    TColourSelector* sclr4;
    TColourSelector* sclr5;
    TColourSelector* sclr6;
    TColourSelector* sclr7;
    TColourSelector* sclr8;
    TColourSelector* sclr9;
    TColourSelector* sclr[9];
    QLineEdit* edt1; // delay deduction, hours per hour (3 decimals)
    QLineEdit* edt2; // absence deduction, days per day
    QLineEdit* edt3; // overtime rate, hours per hour
    QLineEdit* edt4; // hours deducted by the third choice
    QRadioButton* rb1;
    QRadioButton* rb2;
    QRadioButton* rb3;
    QPushButton* btn1; // hidden: the read on close
    QPushButton* btn2; // Save
    QPushButton* btn3; // Close
    QGroupBox* grpColours;
    QGroupBox* grpRates;
    QGroupBox* grpIncomplete;

protected:
    void readOnShow() override;
    void readOnClose() override { readSettings(); }

private:
    void registerReplies();
};
