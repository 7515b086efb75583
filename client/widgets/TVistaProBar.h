#pragma once
// Painted progress bar with a position mode and a marquee mode in which a
// soft-edged block travels along the bar, driven by a timer. Each paint
// builds one 32-bit off-screen image and copies it to the screen at once.

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QVector>
#include <QWidget>

class TVistaProBar : public QWidget {
    Q_OBJECT
public:
    enum TOrientation { vpbHorizontal, vpbVertical };
    Q_ENUM(TOrientation)

    explicit TVistaProBar(QWidget *parent = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    bool Percentage() const { return FPercentage; }
    bool ShowPosText() const { return FShowPosText; }
    QString PosTextPrefix() const { return FPosTextPrefix; }
    QString PosTextSuffix() const { return FPosTextSuffix; }
    TOrientation Orientation() const { return FOrientation; }
    bool Marquee() const { return FMarquee; }
    quint8 MarqueeSize() const { return FMarqueeSize; }
    quint8 MarqueeFade() const { return FMarqueeFade; }
    quint8 MarqueeSpeed() const { return FMarqueeSpeed; }
    bool AltMode() const { return FAltMode; }
    QColor Color() const { return FColor; }
    int MarqueeStep() const { return FStep; }
    const QTimer &MarqueeTimer() const { return FTimer; }

    void SetMin(int v);
    void SetMax(int v);
    void SetPosition(int v);
    void AddPosition(int n) { SetPosition(FPosition + n); }
    void SetPercentage(bool v);
    void SetShowPosText(bool v);
    void SetPosTextPrefix(const QString &v);
    void SetPosTextSuffix(const QString &v);
    void SetOrientation(TOrientation v);
    void SetMarquee(bool v);
    void SetMarqueeSize(quint8 v);
    void SetMarqueeFade(quint8 v);
    void SetMarqueeSpeed(quint8 v);
    void SetAltMode(bool v);
    void SetColor(const QColor &c);

    // The text the bar shows with ShowPosText (prefix, number, suffix).
    QString ShownText() const;
    // The picture a paint copies to the screen (32-bit, the control's size).
    QImage Render() const;
    // Number of repaints the control has asked for (each property change
    // that needs one asks once).
    int RepaintRequests() const { return FRepaints; }

    // Colour mix of two colours by a percentage p of the first.
    static QRgb Mix(QRgb first, QRgb second, int p);
    // Weights of the marquee block: N positions, fade length F.
    static QVector<int> MarqueeWeights(int n, int f);

    QSize sizeHint() const override { return QSize(150, 17); }

public slots:
    void tmrTimer(); // one marquee step

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void Repaint();
    void Draw(QImage &img) const;
    void DrawGlossy(QImage &img, const QRect &r, bool colourScheme) const;
    void TintMarquee(QImage &img, int from, int to) const;

    int FMin = 0, FMax = 100, FPosition = 0;
    bool FPercentage = false, FShowPosText = false;
    QString FPosTextPrefix, FPosTextSuffix;
    TOrientation FOrientation = vpbHorizontal;
    bool FMarquee = false;
    quint8 FMarqueeSize = 40, FMarqueeFade = 30, FMarqueeSpeed = 25;
    bool FAltMode = false;
    QColor FColor = QColor(0x00, 0xFF, 0x00);
    int FStep = 0;
    int FRepaints = 0;
    QTimer FTimer;
};
