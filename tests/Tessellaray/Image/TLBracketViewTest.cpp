#include "tests/Tessellaray/Image/TLBracketViewTest.h"

#include "Tessellaray/Source/Image/TLBracketView.h"

#include <QImage>
#include <QTest>

void TLBracketViewTest::rightEdgeLeavesAGapAtTheMiddle_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("gap");
    QTest::newRow("taller than 39") << 40 << 19;
    QTest::newRow("39") << 39 << 18;
    QTest::newRow("two rows") << 52 << 19;
}

void TLBracketViewTest::rightEdgeLeavesAGapAtTheMiddle()
{
    QFETCH(int, height);
    QFETCH(int, gap);
    TLBracketView bracket;
    bracket.resize(44, height);
    QImage drawn(bracket.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::black);
    // Without the window background: the bracket alone, over black.
    bracket.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);

    // The right edge runs at x = width - 11, in half-white; count the unpainted rows on it
    // between its top and bottom, and check the top and bottom runs reach the left end.
    const int edgeX = bracket.width() - 12;
    const auto painted = [&drawn](int x, int y) { return qRed(drawn.pixel(x, y)) > 100; };
    int top = 0;
    while (top < height && !painted(edgeX, top))
        ++top;
    int bottom = height - 1;
    while (bottom > top && !painted(edgeX, bottom))
        --bottom;
    int unpainted = 0;
    for (int y = top; y <= bottom; ++y)
        unpainted += painted(edgeX, y) ? 0 : 1;
    QCOMPARE(unpainted, gap);
    QCOMPARE(TLBracketView::gapForHeight(height), double(gap));
    QVERIFY(painted(14, top));
    QVERIFY(painted(14, bottom));
    QVERIFY(!painted(10, top));
    // Half-white over black.
    QVERIFY(qAbs(qRed(drawn.pixel(edgeX, top + 1)) - 128) <= 2);
}
