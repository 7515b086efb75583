#pragma once
// The employees window: a record-list window (RecordListWindow) whose own rules are the four
// choices read with "getAllData.php" before the list, the completeness and duplicate tests of
// a save, the total salary P22, and the photo: loaded from P23, and a picture the user picks
// uploaded to the service (setEmpPhoto.php), which answers the new P23.
#include "client/records/RecordListWindow.h"

class PhotoBox;
class QComboBox;

class TEmps : public RecordListWindow {
    Q_OBJECT
public:
    explicit TEmps(QWidget* parent = nullptr);

    // P22: the basic salary plus the allowances (empty or "0" allowances count as 0), written
    // in its shortest form with a decimal point; false when the basic salary or the allowances
    // cannot be read as an amount.
    static bool totalSalary(const QString& basic, const QString& allowances, QString* total);

    // The message of the first duplicate among the listed rows (the loaded record's own row
    // skipped), or an empty text.
    QString duplicateMessage() const;

    // Uploads a picture file for the loaded employee (what the photo box's click does after
    // the file dialog).  False, with the reason shown, when there is nothing to upload.
    bool uploadPhoto(const QString& path);

    PhotoBox* img2 = nullptr;
    QString Image_emp() const;

protected:
    void readOnShow() override;
    bool checkBeforeSave(bool insert) override;
    QString wireValue(const Field& f) const override;
    void loadRow(const QVariantMap& record) override;
    void clearBoxes() override;
    QString refusalText(const QString& word) const override;
    void applyOwnLanguage() override;

private:
    void allDataReply(const QString& text);
    void photoReply(const QString& text, const QVariant& carried);
    void pickPhoto();

    struct Lookup {
        QString id, ar, en;
    };
    QList<Lookup> lookups_[5]; // by kind: 1 job, 2 branch, 3 section, 4 work group
};
