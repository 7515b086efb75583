#pragma once
// The pictures of the shell windows, drawn with QPainter (no image files):
//   Pictures::product(width, 124)   the product picture of the domain and login windows
//   Pictures::loading(650, 400)     the full picture of the loading window
//   ProgressPicture                 the animated 216 x 20 progress strip (timer driven)
#include <QPixmap>
#include <QWidget>

class QLabel;
class QTimer;

namespace Pictures {
QPixmap product(int width, int height);
QPixmap loading(int width, int height);
// The product picture as the label `sImage1` of a window: `width` wide, 124 high.
QLabel* productLabel(QWidget* parent, int width);
} // namespace Pictures

class ProgressPicture : public QWidget {
    Q_OBJECT
public:
    explicit ProgressPicture(QWidget* parent = nullptr);
    void start();
    void stop();
    bool running() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer* timer_;
    int phase_ = 0;
};
