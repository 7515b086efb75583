#pragma once
// A 24-hour time field "HH:MM:SS" of the schedule dialog: Latin digits, read left to right in
// both languages, and a whole time can be typed in one go, "093015" or "09:30:15" (Arabic-Indic
// digits count as their Latin ones).
//
// Two things of the stock QTimeEdit stand in the way of typing a whole time:
//  - the field mirrors the order of its sections when it is right to left at the moment its
//    format is set (an Arabic interface), so its direction is fixed before its format;
//  - a full section moves the cursor on to the next one by itself, and the colon typed after
//    it then skipped a further section ("09:30:15" gave 09:00:30), so a colon right after such
//    a move is taken as already done.
#include <QTimeEdit>

class TimeField : public QTimeEdit {
public:
    explicit TimeField(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    bool movedOn_ = false; // the last key filled a section and moved to the next one
};
