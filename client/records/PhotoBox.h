#pragma once
// The photo of an employee or a user: a picture box (95 x 110) that shows a placeholder when
// there is no picture or it cannot be loaded, and a small clear button over it that is shown
// only while a photo address is loaded.  The picture is fetched through the request channel's
// network access (same proxy choice and certificate checks); a relative address is resolved
// against the service address and carries the session fields, an address on another host
// never does.  A download that arrives after another address was loaded is dropped.
#include <QLabel>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkReply;
class QPushButton;

class PhotoBox : public QLabel {
    Q_OBJECT
public:
    explicit PhotoBox(const QString& name, QWidget* parent = nullptr);

    // Loads the picture of `address` (empty: the placeholder and no clear button).
    void load(const QString& address);
    // The placeholder; the clear button hidden.  The address stays what it was.
    void clearPicture();
    // Shows a picture that is already at hand (a file the user chose).
    void showPicture(const QImage& image);
    bool hasPicture() const { return hasPicture_; }
    QString address() const { return address_; }

    // The address to fetch for `address`, or an invalid address when it must not be fetched.
    static QUrl photoUrl(const QString& address, const QString& baseUrl, const QString& sessionFields);

    QPushButton* BtnClear = nullptr;

signals:
    void clicked();
    // A download finished: true when it gave a picture.
    void loaded(bool ok);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void placeholder();
    void finished(QNetworkReply* reply, int generation);

    QString address_;
    int generation_ = 0;
    bool hasPicture_ = false;
};
