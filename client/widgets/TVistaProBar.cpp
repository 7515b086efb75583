/*
 * Paints a progress bar into a fresh off-screen image on each paint. Draw() lays out the frame and
 * a grey glossy inside (skipped in AltMode). It then adds a coloured glossy fill up to the
 * position or, in marquee mode, a tinted block, and finally the optional centred text. Setters
 * store a property and call Repaint(), which counts the request and schedules a paint. In marquee
 * mode the timer advances FStep, and both the block's place and the shown percentage come from it.
 * The colour helpers blend each channel with integer weights.
 */
#include "client/widgets/TVistaProBar.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace {

// Nearest integer, halves to the even neighbour.
int nearest(double x) { return int(std::nearbyint(x)); }

int red(QRgb c) { return qRed(c); }
int green(QRgb c) { return qGreen(c); }
int blue(QRgb c) { return qBlue(c); }

QRgb grey(int n) { return qRgb(n, n, n); }

// first + (second - first) scaled: the arithmetic shifts keep the look of a
// halved, quartered or eighthed difference also when it is negative.
QRgb toward(QRgb from, QRgb to, int shift)
{
    return qRgb(red(from) + ((red(to) - red(from)) >> shift), green(from) + ((green(to) - green(from)) >> shift),
                blue(from) + ((blue(to) - blue(from)) >> shift));
}

// Works per channel as a + (b − a)·num/den, and the integer division truncates toward zero. num =
// 0 gives a, and num = den gives b. Example: channels 0 and 100 at 1/3 give 33.
QRgb linear(QRgb a, QRgb b, int num, int den)
{
    return qRgb(red(a) + (red(b) - red(a)) * num / den, green(a) + (green(b) - green(a)) * num / den,
                blue(a) + (blue(b) - blue(a)) * num / den);
}

} // namespace

TVistaProBar::TVistaProBar(QWidget *parent) : QWidget(parent)
{
    // Draw() writes every pixel of the widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(150, 17);
    // The interval is in milliseconds and comes from the speed byte; a smaller value moves the
    // block faster.
    FTimer.setInterval(FMarqueeSpeed);
    connect(&FTimer, &QTimer::timeout, this, &TVistaProBar::tmrTimer);
}

void TVistaProBar::Repaint()
{
    // Only RepaintRequests() reads this counter; update() merges several requests into one later
    // paint.
    ++FRepaints;
    update();
}

void TVistaProBar::SetMin(int v)
{
    if (v == FMin)
        return;
    FMin = v;
    Repaint();
}

void TVistaProBar::SetMax(int v)
{
    if (v == FMax)
        return;
    FMax = v;
    Repaint();
}

void TVistaProBar::SetPosition(int v)
{
    if (v == FPosition)
        return;
    // Example: with a range of 0..100, 150 is stored as 100.
    FPosition = v > FMax ? FMax : (v < FMin ? FMin : v);
    Repaint();
}

void TVistaProBar::SetPercentage(bool v)
{
    if (v == FPercentage)
        return;
    FPercentage = v;
    Repaint();
}

void TVistaProBar::SetShowPosText(bool v)
{
    if (v == FShowPosText)
        return;
    FShowPosText = v;
    Repaint();
}

void TVistaProBar::SetPosTextPrefix(const QString &v)
{
    if (v == FPosTextPrefix)
        return;
    FPosTextPrefix = v;
    Repaint();
}

void TVistaProBar::SetPosTextSuffix(const QString &v)
{
    if (v == FPosTextSuffix)
        return;
    FPosTextSuffix = v;
    Repaint();
}

void TVistaProBar::SetOrientation(TOrientation v)
{
    FOrientation = v;
    Repaint();
}

void TVistaProBar::SetMarquee(bool v)
{
    // The timer runs only in marquee mode; position mode needs no timer.
    FMarquee = v;
    if (v)
        FTimer.start();
    else
        FTimer.stop();
    Repaint();
}

void TVistaProBar::SetMarqueeSize(quint8 v)
{
    FMarqueeSize = v;
    Repaint();
}

void TVistaProBar::SetMarqueeFade(quint8 v)
{
    FMarqueeFade = v;
    Repaint();
}

void TVistaProBar::SetMarqueeSpeed(quint8 v)
{
    FMarqueeSpeed = v;
    // Only the timer interval changes; no repaint is asked for, and the next tick uses the new
    // interval.
    FTimer.setInterval(v);
}

void TVistaProBar::SetAltMode(bool v)
{
    // This calls update() directly, so RepaintRequests() does not count it.
    FAltMode = v;
    update();
}

void TVistaProBar::SetColor(const QColor &c)
{
    if (c == FColor)
        return;
    FColor = c;
    Repaint();
}

void TVistaProBar::changeEvent(QEvent *e)
{
    // The text is measured and drawn with font(), so a font change needs a fresh picture.
    if (e->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(e);
}

void TVistaProBar::tmrTimer()
{
    // FStep runs up to FMarqueeSize + 100, so the block travels fully past the far end before it
    // restarts at 0. The paint that update() schedules runs later and sees the incremented value.
    if (FStep >= FMarqueeSize + 100)
        FStep = 0;
    update();
    ++FStep;
}

QRgb TVistaProBar::Mix(QRgb first, QRgb second, int p)
{
    // w is p percent of 256, rounded, and is the weight of first: the result is second + (first −
    // second)·w/256. Example: p = 50 gives w = 128, so Mix(white, 0xC0C0C0, 50) gives 192 +
    // (63·128 >> 8) = 223 per channel.
    const int w = nearest(p * 2.56) % 256;
    return qRgb(red(second) + (((red(first) - red(second)) * w) >> 8),
                green(second) + (((green(first) - green(second)) * w) >> 8),
                blue(second) + (((blue(first) - blue(second)) * w) >> 8));
}

QVector<int> TVistaProBar::MarqueeWeights(int n, int f)
{
    // Each weight is how much of the existing pixel remains, out of 256. The middle gets 96, and
    // the f positions at each end fall from 254 toward it. Example: n = 10 and f = 3 give 254,
    // 201, 148, 96, 96, 96, 96, 148, 201, 254. With f = 0 the end branch is never taken, so there
    // is no division by zero, and n ≤ 0 gives an empty vector.
    QVector<int> w(qMax(0, n), 0);
    for (int i = 0; i < n - f; ++i) {
        if (i < f) {
            const int v = 95 + int(159.0 / f * (f - i));
            w[i] = v;
            w[n - 1 - i] = v;
        } else {
            w[i] = 96;
        }
    }
    return w;
}

QString TVistaProBar::ShownText() const
{
    // In marquee mode the fraction comes from FStep; otherwise it is the position's share of the
    // range, and an empty range counts as 0. Without Percentage the raw position is shown instead.
    // Example: range 0..200 and position 50 give "25%".
    const double p = FMarquee ? FStep / 100.0
        : (FMin == FMax ? 0.0 : double(FPosition - FMin) / double(FMax - FMin));
    const QString number = FPercentage ? QString::number(nearest(p * 100)) + QLatin1Char('%')
                                       : QString::number(FPosition);
    return FPosTextPrefix + number + FPosTextSuffix;
}

QImage TVistaProBar::Render() const
{
    // The image is never smaller than 1×1, even for a zero-sized widget.
    QImage img(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
    Draw(img);
    return img;
}

void TVistaProBar::paintEvent(QPaintEvent *)
{
    if (!isVisible() || width() <= 0 || height() <= 0)
        return;
    const QImage img = Render();
    QPainter p(this);
    p.drawImage(0, 0, img);
}

void TVistaProBar::Draw(QImage &img) const
{
    const int W = img.width(), H = img.height();
    // Format_RGB32 pixels carry 0xFF in the alpha byte, which is why every written colour is ORed
    // with it.
    const QRgb window = palette().color(QPalette::Base).rgb();
    // Frame: outline and window-coloured inside, a lighter top line, and
    // softened corners.
    for (int y = 0; y < H; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < W; ++x)
            row[x] = (x == 0 || y == 0 || x == W - 1 || y == H - 1) ? 0xFFA0A0A0u : (window | 0xFF000000u);
    }
    {
        QRgb *top = reinterpret_cast<QRgb *>(img.scanLine(0));
        for (int x = 1; x < W - 1; ++x)
            top[x] = 0xFFC0C0C0u;
        // The corners are a 50 % mix of white and the top line's grey, which is 223 per channel.
        const QRgb corner = Mix(0xFFFFFFu, 0xC0C0C0u, 50) | 0xFF000000u;
        img.setPixel(0, 0, corner);
        img.setPixel(W - 1, 0, corner);
        img.setPixel(0, H - 1, corner);
        img.setPixel(W - 1, H - 1, corner);
    }
    // AltMode skips the grey gloss and leaves the Base colour inside the frame.
    if (!FAltMode)
        DrawGlossy(img, QRect(QPoint(1, 1), QPoint(W - 1, H - 1)), false);

    const bool horizontal = FOrientation == vpbHorizontal;
    double p = 0;
    if (FMarquee) {
        p = FStep / 100.0;
        if (horizontal) {
            // right is the block's leading edge, and the block starts FMarqueeSize percent of the
            // width before it. Example: W = 150, size 40 and FStep 50 give right = 75 and a block
            // from 15. Near the end right exceeds W, and TintMarquee drops the columns outside the
            // frame.
            const int right = nearest(W * p);
            if (right > 0)
                TintMarquee(img, right - nearest(W * FMarqueeSize / 100.0), right);
        } else {
            // Vertically the block climbs from the bottom as FStep grows.
            const int top = H - nearest(H * p);
            TintMarquee(img, top, top + nearest(H * FMarqueeSize / 100.0));
        }
    } else {
        p = FMin == FMax ? 0.0 : double(FPosition - FMin) / double(FMax - FMin);
        if (horizontal) {
            // Example: W = 150 and position 50 of 0..100 give right = 75. Because DrawGlossy
            // treats the right edge as exclusive, the coloured gloss covers columns 1 to 73.
            const int right = nearest(W * p);
            if (right > 0)
                DrawGlossy(img, QRect(QPoint(1, 1), QPoint(right - 1, H - 1)), true);
        } else {
            // The fill rises from the bottom, and qMax keeps it below the top frame line at 100 %.
            const int top = qMax(1, H - nearest(H * p));
            DrawGlossy(img, QRect(QPoint(1, top), QPoint(W - 1, H - 1)), true);
        }
    }

    if (FShowPosText) {
        const QString text = ShownText();
        QPainter painter(&img);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics fm(font());
        const int tw = fm.horizontalAdvance(text), th = fm.height();
        // The text is centred by hand, with floor for odd leftover space. The rectangle is exactly
        // the text's size, so the alignment flags only anchor the text in it.
        const int left = int(std::floor((W - tw) / 2.0)), top = int(std::floor((H - th) / 2.0));
        painter.drawText(QRect(left, top, tw, th), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

// Glossy gradient over r (r's right and bottom are exclusive edges, as the
// area from (1, 1) to (W, H) is the inside of the frame).
void TVistaProBar::DrawGlossy(QImage &img, const QRect &r, bool colourScheme) const
{
    // bw and bh count the pixels inside the exclusive edges; nothing is drawn when bw ≤ 0 or bh ≤
    // 1.
    const int bw = r.width() - 1, bh = r.height() - 1;
    if (bw <= 0 || bh <= 1)
        return;
    const QRgb c = FColor.rgb() & 0xFFFFFFu;
    const QRgb white = 0xFFFFFFu, black = 0;
    // With colourScheme the stops come from FColor: A is nearly white, and C and D keep 60 % and
    // 80 % of the colour over black. Otherwise fixed greys draw the empty bar.
    const QRgb A = colourScheme ? Mix(c, white, 5) : grey(253);
    const QRgb B = colourScheme ? Mix(c, white, 50) : grey(218);
    const QRgb C = colourScheme ? Mix(c, black, 60) : grey(160);
    const QRgb D = colourScheme ? Mix(c, black, 80) : grey(213);
    const QRgb E0 = colourScheme ? Mix(c, black, 50) : grey(200);
    const QRgb E1 = colourScheme ? Mix(c, white, 50) : grey(253);

    const bool horizontal = FOrientation == vpbHorizontal;
    const int L = horizontal ? bh : bw;      // across
    const int len = horizontal ? bw : bh;    // along
    // T is the profile across the bar. The first s pixels blend A to B, and the rest take C to D
    // at k/L, so that part starts partway along. Example: H = 17 gives L = 15 and s = int(15/2.25)
    // = 6.
    const int s = int(horizontal ? L / 2.25 : L / 2.5);
    QVector<QRgb> T(L);
    for (int k = 0; k < L; ++k)
        T[k] = k < s ? linear(A, B, k, s) : linear(C, D, k, L);

    const int half = (len + 1) / 2;
    // Each column and its mirror (j and len − 1 − j) get the same colours, so both ends look
    // alike. E moves from E0 to E1 over the first 25 columns from each end. The shift sets how far
    // a pixel moves toward E: 1/8 on the end columns, 1/4 in the upper part and the last row, and
    // 1/2 elsewhere.
    for (int j = 0; j < half; ++j) {
        const QRgb E = j < 25 ? linear(E0, E1, j, 25) : E1;
        for (int k = 0; k < L; ++k) {
            const int shift = j == 0 ? 3 : ((k < s || k == L - 1) ? 2 : 1);
            const QRgb px = toward(T[k], E, shift) | 0xFF000000u;
            for (int along : {j, len - 1 - j}) {
                const int x = r.left() + (horizontal ? along : k);
                const int y = r.top() + (horizontal ? k : along);
                // Pixels that fall outside the image are skipped.
                if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
                    reinterpret_cast<QRgb *>(img.scanLine(y))[x] = px;
            }
        }
    }
}

// Tints the marquee block that runs from `from` to `to` along the bar.
void TVistaProBar::TintMarquee(QImage &img, int from, int /*to*/) const
{
    const int W = img.width(), H = img.height();
    if (H <= 3 || W <= 3)
        return; // a bar this thin shows its frame only
    const bool horizontal = FOrientation == vpbHorizontal;
    // n is the block's length in pixels and f the fade length at each end. Example: W = 150, size
    // 40 and fade 30 give n = 60 and f = 18.
    const int n = (horizontal ? W : H) * FMarqueeSize / 100;
    const int f = n * FMarqueeFade / 100;
    const QVector<int> weights = MarqueeWeights(n, f);
    const QRgb c = FColor.rgb();
    for (int i = 0; i < n; ++i) {
        const int along = from + i;
        const int w = weights[i];
        // Positions on or outside the frame are skipped, so a block that is entering or leaving
        // only tints the part inside.
        if (horizontal && (along < 1 || along > W - 2))
            continue;
        if (!horizontal && (along < 1 || along > H - 2))
            continue;
        const int acrossEnd = horizontal ? H - 1 : W - 1;
        for (int a = 1; a < acrossEnd; ++a) {
            const int x = horizontal ? along : a, y = horizontal ? a : along;
            QRgb &px = reinterpret_cast<QRgb *>(img.scanLine(y))[x];
            // Each channel keeps w/256 of the pixel and takes the rest from FColor, so w = 96
            // leaves 37.5 % of what was there.
            px = qRgb(red(c) + (((red(px) - red(c)) * w) >> 8), green(c) + (((green(px) - green(c)) * w) >> 8),
                      blue(c) + (((blue(px) - blue(c)) * w) >> 8));
        }
    }
}
