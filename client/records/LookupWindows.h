#pragma once
// The four lookup lists: branches, jobs, sections and vacation names.  Each is a record-list
// window with an Arabic name (required, typed in it fills the English name with its
// transliteration) and an English name; a branch also carries three values it neither shows
// nor changes (P03..P05), loaded with the row and sent back unchanged with an update.
#include "client/records/RecordListWindow.h"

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
