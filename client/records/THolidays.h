#pragma once
// The public holidays window: a record-list window with two date boxes, without navigation
// buttons and without the transliteration of the Arabic name.  Dates are shown in the
// program's date form and travel as ISO dates; a last day before the first is sent as it is
// (the service reads the span between the two days either way).
#include "client/records/RecordListWindow.h"

class THolidays : public RecordListWindow {
    Q_OBJECT
public:
    explicit THolidays(QWidget* parent = nullptr);
};
