#pragma once
// The users window: a record-list window whose own rules are the employees read first for the
// link choice, the checks of a save in their fixed order (the e-mail rule is EmailRule,
// shared with the registration and the password reset), the password sent as its hexadecimal
// text, the rank words and the status and link dots of the list, the full name taken from a
// linked employee, and the first account ("1"), which this window neither saves nor deletes.
#include "client/records/RecordListWindow.h"

class PhotoBox;

class TAdmins : public RecordListWindow {
    Q_OBJECT
public:
    explicit TAdmins(QWidget* parent = nullptr);

    // The message of the first failed check of a save, or an empty text.
    QString firstFailedCheck() const;
    // "مالك" / "Owner", ... for "0", "1", "2"; empty for anything else.
    static QString rankWord(const QString& rank);

    PhotoBox* img2 = nullptr;

protected:
    void readOnShow() override;
    bool checkBeforeSave(bool insert) override;
    QString wireValue(const Field& f) const override;
    QString columnText(const Field& f, const QVariantMap& record) const override;
    void loadRow(const QVariantMap& record) override;
    void clearBoxes() override;
    void applyOwnLanguage() override;
    QString refusalText(const QString& word) const override;

private:
    void employeesReply(const QString& text);
    void linkChanged();
    void fillFixedChoices();
};
