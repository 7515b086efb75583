// The painted progress bar: properties, clamping, marquee stepping and the
// pixels of its off-screen picture.
#include "client/widgets/TVistaProBar.h"

#include <QtTest>

class TstVistaProBar : public QObject {
    Q_OBJECT
private:
    // Alpha is masked off so pixels compare on RGB only.
    static QRgb px(const QImage &img, int x, int y) { return img.pixel(x, y) & 0xFFFFFFu; }

    // The report windows' marquee bar.
    static void makeReportBar(TVistaProBar &b)
    {
        // These settings give a block 105 pixels wide with 42-pixel fades, as in the weights row
        // "report bar 105/42". 105 is 70 % of the width 150, and 42 is 40 % of 105.
        b.resize(150, 12);
        b.SetMarqueeSize(70);
        b.SetMarqueeFade(40);
        b.SetMarqueeSpeed(1);
        b.SetAltMode(true);
        b.SetColor(QColor(66, 255, 66));
        // The marquee is switched on last, which starts its timer with the speed already set.
        b.SetMarquee(true);
    }

private slots:
    void defaults()
    {
        TVistaProBar b;
        QCOMPARE(b.Min(), 0);
        QCOMPARE(b.Max(), 100);
        QCOMPARE(b.Position(), 0);
        QVERIFY(!b.Percentage());
        QVERIFY(!b.ShowPosText());
        QCOMPARE(b.Orientation(), TVistaProBar::vpbHorizontal);
        QVERIFY(!b.Marquee());
        QCOMPARE(int(b.MarqueeSize()), 40);
        QCOMPARE(int(b.MarqueeFade()), 30);
        QCOMPARE(int(b.MarqueeSpeed()), 25);
        QVERIFY(!b.AltMode());
        QCOMPARE(b.Color(), QColor(0x00FF00));
        QCOMPARE(b.size(), QSize(150, 17));
        // No timer runs until the marquee is switched on.
        QVERIFY(!b.MarqueeTimer().isActive());
    }

    void mix_data()
    {
        // Mix gives each channel p percent of first plus the rest from second, rounded down. For 5
        // % green over white, green stays 0xFF while red and blue become 255 × 95 / 100 = 242,
        // 0xF2.
        QTest::addColumn<uint>("first");
        QTest::addColumn<uint>("second");
        QTest::addColumn<int>("p");
        QTest::addColumn<uint>("expected");
        // Half white over 0xC0C0C0 is 0xDF per channel, the corner colour that frameAndCorners
        // expects.
        QTest::newRow("corner") << 0xFFFFFFu << 0xC0C0C0u << 50 << 0xDFDFDFu;
        QTest::newRow("5% of green over white") << 0x00FF00u << 0xFFFFFFu << 5 << 0xF2FFF2u;
        QTest::newRow("60% of green over black") << 0x00FF00u << 0x000000u << 60 << 0x009900u;
        QTest::newRow("80% of green over black") << 0x00FF00u << 0x000000u << 80 << 0x00CC00u;
    }
    void mix()
    {
        QFETCH(uint, first);
        QFETCH(uint, second);
        QFETCH(int, p);
        QFETCH(uint, expected);
        QCOMPARE(TVistaProBar::Mix(first, second, p) & 0xFFFFFFu, expected);
    }

    void frameAndCorners_data()
    {
        QTest::addColumn<bool>("altMode");
        QTest::addColumn<int>("position");
        QTest::newRow("glossy track, empty") << false << 0;
        QTest::newRow("plain track, full") << true << 100;
        QTest::newRow("glossy track, half") << false << 50;
    }
    // The frame must not depend on the mode or the position: corners 0xDFDFDF, sides 0xA0A0A0, and
    // 0xC0C0C0 on the top pixels next to the corners.
    void frameAndCorners()
    {
        QFETCH(bool, altMode);
        QFETCH(int, position);
        TVistaProBar b;
        b.SetAltMode(altMode);
        b.SetPosition(position);
        const QImage img = b.Render();
        const int W = img.width(), H = img.height();
        QCOMPARE(img.format(), QImage::Format_RGB32);
        for (QPoint c : {QPoint(0, 0), QPoint(W - 1, 0), QPoint(0, H - 1), QPoint(W - 1, H - 1)})
            QCOMPARE(px(img, c.x(), c.y()), 0xDFDFDFu);
        QCOMPARE(px(img, 0, H / 2), 0xA0A0A0u);
        QCOMPARE(px(img, W - 1, H / 2), 0xA0A0A0u);
        QCOMPARE(px(img, W / 2, H - 1), 0xA0A0A0u);
        QCOMPARE(px(img, 1, 0), 0xC0C0C0u);
        QCOMPARE(px(img, W - 2, 0), 0xC0C0C0u);
    }

    void clamping_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("stored");
        QTest::newRow("above max") << 0 << 100 << 110 << 100;
        QTest::newRow("below min") << 10 << 20 << -5 << 10;
        QTest::newRow("inside") << 0 << 100 << 42 << 42;
        QTest::newRow("max itself") << 0 << 100 << 100 << 100;
    }
    void clamping()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, set);
        QFETCH(int, stored);
        TVistaProBar b;
        b.SetMin(min);
        b.SetMax(max);
        b.SetPosition(set);
        QCOMPARE(b.Position(), stored);
        // AddPosition clamps as well, so any step past min stops at min.
        b.AddPosition(-1000);
        QCOMPARE(b.Position(), min);
    }

    void samePositionDoesNotRepaint()
    {
        TVistaProBar b;
        b.SetPosition(30);
        // RepaintRequests counts the repaints asked for, so setting an unchanged value must not
        // raise it.
        const int before = b.RepaintRequests();
        b.SetPosition(30);
        QCOMPARE(b.RepaintRequests(), before);
        b.SetPosition(31);
        QVERIFY(b.RepaintRequests() > before);
        const int again = b.RepaintRequests();
        // Both calls set the values the bar already has (false and 0 are the defaults), so neither
        // may ask for a repaint.
        b.SetShowPosText(false); // unchanged value
        b.SetMin(0);
        QCOMPARE(b.RepaintRequests(), again);
    }

    void minEqualsMaxIsEmpty()
    {
        TVistaProBar empty;
        TVistaProBar b;
        b.SetMin(50);
        b.SetMax(50);
        b.SetPosition(50);
        // With min equal to max there is no range, and the bar draws exactly like an empty one.
        QCOMPARE(b.Render(), empty.Render());
        b.SetShowPosText(true);
        b.SetPercentage(true);
        // A zero range shows as 0%, and the prefix and suffix wrap that text.
        QCOMPARE(b.ShownText(), QStringLiteral("0%"));
        b.SetPosTextPrefix(QStringLiteral("["));
        b.SetPosTextSuffix(QStringLiteral("]"));
        QCOMPARE(b.ShownText(), QStringLiteral("[0%]"));
    }

    void thinBarDrawsOnlyTheFrame_data()
    {
        QTest::addColumn<bool>("marquee");
        QTest::newRow("position") << false;
        QTest::newRow("marquee") << true;
    }
    void thinBarDrawsOnlyTheFrame()
    {
        QFETCH(bool, marquee);
        TVistaProBar b;
        // At 3 pixels high, only row 1 lies inside the frame.
        b.resize(150, 3);
        b.SetMarquee(marquee);
        b.SetPosition(100);
        // 60 ticks move the marquee along, so the marquee row checks a bar that has stepped.
        for (int i = 0; i < 60; ++i)
            b.tmrTimer();
        const QImage img = b.Render();
        // Every inside pixel of row 1 must stay the palette's Base colour.
        const QRgb window = b.palette().color(QPalette::Base).rgb() & 0xFFFFFFu;
        for (int x = 1; x < img.width() - 1; ++x)
            QCOMPARE(px(img, x, 1), window);
    }

    void glossyBarIsSymmetric()
    {
        TVistaProBar b;
        b.SetPosition(100);
        const QImage img = b.Render();
        const int W = img.width(), H = img.height();
        // A full bar covers the inside of the frame, x = 1 .. W - 2.
        const int first = 1, last = W - 2;
        for (int y = 1; y < H - 2; ++y)
            for (int j = 0; j < (last - first) / 2; ++j)
                QCOMPARE(px(img, first + j, y), px(img, last - j, y));
        // Highlight band over a darker body; green dominates.
        const QRgb top = px(img, W / 2, 2), body = px(img, W / 2, H - 4);
        // The highlight near the top is brighter than the body near the bottom.
        QVERIFY(qGray(top) > qGray(body));
        QVERIFY(qGreen(body) > qRed(body));
        // The ends are darker than the middle of the body.
        QVERIFY(qGreen(px(img, first, H - 4)) < qGreen(body));
    }

    void marqueeTimerAndStep()
    {
        TVistaProBar b;
        b.SetMarquee(true);
        QVERIFY(b.MarqueeTimer().isActive());
        // The interval equals MarqueeSpeed, 25 by default, and follows the speed when it changes.
        QCOMPARE(b.MarqueeTimer().interval(), 25);
        b.SetMarqueeSpeed(1);
        QCOMPARE(b.MarqueeTimer().interval(), 1);
        // With the default MarqueeSize of 40, the counter runs up to 40 + 100 = 140.
        for (int i = 0; i < 140; ++i)
            b.tmrTimer();
        QCOMPARE(b.MarqueeStep(), 140);
        b.tmrTimer(); // at MarqueeSize + 100 the counter wraps, then counts the tick
        QCOMPARE(b.MarqueeStep(), 1);
        b.SetMarquee(false);
        QVERIFY(!b.MarqueeTimer().isActive());
        QCOMPARE(b.MarqueeStep(), 1); // survives mode changes
    }

    void marqueeBlock()
    {
        TVistaProBar b;
        makeReportBar(b);
        TVistaProBar plain;
        plain.resize(150, 12);
        // plain has the same size and mode but no marquee, so it serves as the reference.
        plain.SetAltMode(true);
        // Step 0: nothing of the block shows.
        QCOMPARE(b.Render(), plain.Render());
        // Each tmrTimer call advances the step by one, so 85 calls give step 85.
        for (int i = 0; i < 85; ++i)
            b.tmrTimer();
        // p = 0.85: right edge 128, left edge 128 - 105 = 23; the middle of
        // the block has weight 96 over the white background.
        const QImage img = b.Render();
        // 52 is about half of 105, so x = 75 falls in the flat middle of the weights, indices 42
        // to 62, where the weight is 96.
        const int mid = 23 + 52;
        // Red and blue are 66 + (189 × 96) >> 8 = 66 + 70 = 136. Green is 255 in both the colour
        // and white, so it stays 255.
        const QRgb expect = qRgb(66 + (((255 - 66) * 96) >> 8), 255, 66 + (((255 - 66) * 96) >> 8));
        QCOMPARE(px(img, mid, 5), expect & 0xFFFFFFu);
        QCOMPARE(px(img, 10, 5), plain.Render().pixel(10, 5) & 0xFFFFFFu); // before the block
        QCOMPARE(px(img, 140, 5), plain.Render().pixel(140, 5) & 0xFFFFFFu); // after it
        // x = 24 is index 1 of the block, with weight 250, nearly white. Its red is therefore
        // higher than the middle's 136.
        QVERIFY(qRed(px(img, 24, 5)) > qRed(px(img, mid, 5))); // soft edge
    }

    void weights_data()
    {
        // There is one weight per pixel of an n-pixel block, with f-pixel fades at both ends. In
        // the first row the ends read 254, the ramp reaches 96 at index f, and the flat middle is
        // 96.
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("f");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("report bar 105/42") << 105 << 42 << QList<int>{0, 104, 1, 103, 41, 63, 42, 52, 62}
                                           << QList<int>{254, 254, 250, 250, 98, 98, 96, 96, 96};
        // With no fade, every pixel has weight 96.
        QTest::newRow("no fade") << 10 << 0 << QList<int>{0, 5, 9} << QList<int>{96, 96, 96};
        // When 2f exceeds n the two fades overlap: indices 39 and 60 read 150, and the middle, 40
        // to 59, drops to 0 instead of 96.
        QTest::newRow("fade above half") << 100 << 60 << QList<int>{0, 99, 39, 60, 40, 50, 59}
                                         << QList<int>{254, 254, 150, 150, 0, 0, 0};
    }
    void weights()
    {
        QFETCH(int, n);
        QFETCH(int, f);
        QFETCH(QList<int>, positions);
        QFETCH(QList<int>, values);
        const QVector<int> w = TVistaProBar::MarqueeWeights(n, f);
        QCOMPARE(w.size(), n);
        for (int i = 0; i < positions.size(); ++i)
            QCOMPARE(w[positions[i]], values[i]);
    }
};

QTEST_MAIN(TstVistaProBar)
#include "tst_vistaprobar.moc"
