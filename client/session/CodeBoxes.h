#pragma once
// The five one-digit boxes of an e-mail code (ED2 .. ED6), shared by the account and the
// password-reset windows, and the waiting page both show while a reply is awaited.
//
// Typing a digit into one of the first four boxes moves the focus to the next; Backspace
// in boxes two to five empties that box and moves to the previous one; a change of the
// fifth box emits submitted() when all five hold a digit, else moves the focus to the
// first empty box.  Arabic-Indic digits are accepted and code() gives Latin digits.  The
// boxes read left to right in both languages, as the code is written in the message.
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;

// The waiting picture: a ring of twelve dots turning, drawn with QPainter.
class WaitSpinner : public QWidget {
    Q_OBJECT
public:
    explicit WaitSpinner(QWidget* parent = nullptr);
    void start();
    void stop();
    bool running() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* timer_;
    int step_ = 0;
};

class CodeBoxes : public QWidget {
    Q_OBJECT
public:
    explicit CodeBoxes(QWidget* parent = nullptr);

    QList<QLineEdit*> boxes; // ED2 .. ED6
    bool complete() const;
    // The five digits joined in box order, as Latin digits.
    QString code() const;
    void clear();
    void focusFirstEmpty();

signals:
    void submitted();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void edited(int index);
};

// An animated picture with "يرجى الانتظار" / "Please wait"; the animation runs while shown.
class WaitPage : public QWidget {
    Q_OBJECT
public:
    explicit WaitPage(const QString& name, QWidget* parent = nullptr);
    void applyLanguage();
    bool animating() const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    WaitSpinner* picture_;
    QLabel* caption_;
};
