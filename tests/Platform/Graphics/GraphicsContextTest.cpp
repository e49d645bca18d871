/*
 * Draws through GraphicsContext onto a small white QImage and reads pixels back, so y-up drawing
 * is judged by where colours land in Qt's top-down rows. The canvas helper supplies the target,
 * and bands a striped source whose colour order reveals a flip or a wrong source rectangle. In the
 * first two tests an inner block ends the context and then the painter before pixels are read. The
 * last test keeps the painter alive to see what state the context hands back to it.
 */
#include "tests/Platform/Graphics/GraphicsContextTest.h"

#include "Platform/Graphics/GraphicsContext.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using platform::GraphicsContext;
using platform::Rect;

namespace {

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Four 10 by 10 bands from top to bottom: red, green, blue, black; at the given pixel ratio.
QImage bands(qreal ratio)
{
    // The side is in device pixels: at ratio 2 the image is 20 by 80 pixels, yet still 10 by 40 in
    // the units that the source rectangles use.
    const int side = qRound(10 * ratio);
    QImage image(side, side * 4, QImage::Format_ARGB32_Premultiplied);
    const QRgb colors[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)};
    for (int band = 0; band < 4; ++band) {
        for (int y = band * side; y < (band + 1) * side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixel(x, y, colors[band]);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

void GraphicsContextTest::fillsInYUpCoordinates()
{
    QImage image = canvas(40, 30);
    {
        QPainter painter(&image);
        GraphicsContext context(painter, 30);
        context.setFillColor(Qt::red);
        context.fillRect(Rect(0, 0, 10, 5)); // the bottom-left corner
    }
    // In a 30-row image, y 0 to 5 from the bottom is rows 25 to 29, so row 24 is the nearest one
    // that must stay white.
    QCOMPARE(image.pixel(0, 29), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(9, 25), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(9, 24), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
}

void GraphicsContextTest::drawsImagesUpright_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<Rect>("source");
    QTest::addColumn<QList<QRgb>>("rowsTopToBottom"); // at the middle of each 10-pixel row band

    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);
    QTest::newRow("whole image") << 1.0 << Rect(0, 0, 10, 40) << QList<QRgb>{red, green, blue, black};
    QTest::newRow("whole image at 2x") << 2.0 << Rect(0, 0, 10, 40) << QList<QRgb>{red, green, blue, black};
    // Source rectangles are y-up too: y 0 to 20 is the lower half of the picture.
    QTest::newRow("lower half") << 1.0 << Rect(0, 0, 10, 20) << QList<QRgb>{blue, blue, black, black};
    QTest::newRow("upper half at 2x") << 2.0 << Rect(0, 20, 10, 20) << QList<QRgb>{red, red, green, green};
}

void GraphicsContextTest::drawsImagesUpright()
{
    QFETCH(qreal, ratio);
    QFETCH(Rect, source);
    QFETCH(QList<QRgb>, rowsTopToBottom);

    QImage image = canvas(10, 50);
    {
        QPainter painter(&image);
        GraphicsContext context(painter, 50);
        context.drawImage(Rect(0, 0, 10, 40), bands(ratio), source);
    }
    QCOMPARE(image.pixel(5, 5), qRgb(255, 255, 255)); // above the destination
    // A source 20 high is stretched over the destination's 40 rows, so each colour of a half
    // picture fills two samples, taken at rows 15, 25, 35 and 45.
    for (int band = 0; band < rowsTopToBottom.size(); ++band)
        QCOMPARE(image.pixel(5, 10 + band * 10 + 5), rowsTopToBottom.at(band));
}

void GraphicsContextTest::statesAreBalanced()
{
    QImage image = canvas(10, 10);
    QPainter painter(&image);
    painter.setBrush(Qt::green);
    const QTransform before = painter.worldTransform();
    {
        GraphicsContext context(painter, 10);
        context.setFillColor(Qt::red);
        context.saveGraphicsState();
        context.setFillColor(Qt::blue);
        context.restoreGraphicsState();
        QCOMPARE(painter.brush().color(), QColor(Qt::red));
        // One restore too many neither undoes the y axis nor the caller's state.
        context.restoreGraphicsState();
        // The bottom row turning red shows both that the y axis still points up and that red is
        // still the fill colour.
        context.fillRect(Rect(0, 0, 10, 1));
        QCOMPARE(image.pixel(0, 9), qRgb(255, 0, 0));
        context.saveGraphicsState(); // left open: the context closes it
    }
    QCOMPARE(painter.brush().color(), QColor(Qt::green));
    QCOMPARE(painter.worldTransform(), before);
}
