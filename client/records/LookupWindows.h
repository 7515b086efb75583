#pragma once
// The four lookup lists: branches, jobs, sections and vacation names.  Each is a record-list
// window with an Arabic name (required, typed in it fills the English name with its
// transliteration) and an English name; a branch also carries three values it neither shows
// nor changes (P03..P05), loaded with the row and sent back unchanged with an update.
#include "client/records/RecordListWindow.h"

// The Arabic and English name boxes every lookup list has (edt2, edt3 as P01, P02, list
// columns 1 and 2); the work groups window has them too.
QList<Field> lookupNameFields();

class TBranch : public RecordListWindow {
    Q_OBJECT
public:
    explicit TBranch(QWidget* parent = nullptr);
};

class TJobs : public RecordListWindow {
    Q_OBJECT
public:
    explicit TJobs(QWidget* parent = nullptr);
};

class TSections : public RecordListWindow {
    Q_OBJECT
public:
    explicit TSections(QWidget* parent = nullptr);
};

class TNamesVacation : public RecordListWindow {
    Q_OBJECT
public:
    explicit TNamesVacation(QWidget* parent = nullptr);
};
