/*
 * Checks the padding of bitmap rows, the conversion of images to bitmaps and the checkerboard
 * background, mostly by reading back single pixels. The checkerboard tests start from a red image,
 * a colour the pattern lacks, so that spots left unpainted show. QImage counts its rows downwards
 * while the pattern is described from the bottom up, which is why the samples name rows from the
 * top or are flipped when read.
 */
#include "tests/Shared/TLDrawingTest.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Shared/TLDrawing.h"

#include <QBrush>
#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QTest>

using platform::GraphicsContext;
using platform::Rect;

namespace {

const QRgb white = qRgb(255, 255, 255);
// The fractions times 255, rounded: 0.91 gives 232, 0.937 gives 239 and 0.992 gives 253.
const QRgb pale = qRgb(232, 239, 253); // 0.91, 0.937, 0.992

// Width and height are in pixels; a ratio of 2 halves the size in points. The colour is written as
// a raw pixel value, so a translucent one has to be premultiplied by the caller.
QImage filled(int width, int height, QRgb color, qreal ratio = 1)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

void TLDrawingTest::paddedRowBytes_data()
{
    QTest::addColumn<quint64>("width");
    QTest::addColumn<quint64>("bitsPerPixel");
    QTest::addColumn<quint64>("expected");

    // 100 pixels of 3 bytes are 300 bytes, rounded up to the next multiple of 64, which is 320.
    QTest::newRow("100 at 24 bits") << quint64(100) << quint64(24) << quint64(320);
    QTest::newRow("16 at 32 bits") << quint64(16) << quint64(32) << quint64(64);
    QTest::newRow("no width") << quint64(0) << quint64(32) << quint64(0);
    QTest::newRow("one bit rounds up to a byte") << quint64(1) << quint64(1) << quint64(64);
    // Each pixel is rounded up to whole bytes before the multiplication: 40 times 2 is 80 bytes,
    // padded to 128. Packed tightly, 480 bits would be 60 bytes and fit into 64.
    QTest::newRow("12 bits take two bytes") << quint64(40) << quint64(12) << quint64(128);
    QTest::newRow("65 bytes take two blocks") << quint64(65) << quint64(8) << quint64(128);
    // Four bytes times this width is 2^64 - 64, the largest multiple of 64 that fits. One pixel
    // more still fits as a byte count, but rounding it up would reach 2^64, and such an overflow
    // is reported as 0.
    const quint64 widest = (std::numeric_limits<quint64>::max() - 63) / 4;
    QTest::newRow("widest row that fits") << widest << quint64(32) << (quint64(0) - 64);
    QTest::newRow("one pixel more overflows") << widest + 1 << quint64(32) << quint64(0);
    // Rounded up this is 2^61 bytes per pixel, so 8 pixels come to 2^64, just past the range.
    QTest::newRow("huge bits per pixel") << quint64(8) << std::numeric_limits<quint64>::max() << quint64(0);
}

void TLDrawingTest::paddedRowBytes()
{
    QFETCH(quint64, width);
    QFETCH(quint64, bitsPerPixel);
    QFETCH(quint64, expected);
    QCOMPARE(PaddedRowBytes(width, bitsPerPixel), expected);
}

void TLDrawingTest::noBitmapForImagesUnderOnePoint_data()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("null image") << QImage();
    // One pixel at a ratio of 2 is half a point, which leaves no whole point to draw.
    QTest::newRow("half a point wide") << filled(1, 10, white, 2);
    QTest::newRow("no height") << QImage(10, 0, QImage::Format_ARGB32);
}

void TLDrawingTest::noBitmapForImagesUnderOnePoint()
{
    QFETCH(QImage, image);
    QVERIFY(CreateCGImageWithNSImage(image).isNull());
}

void TLDrawingTest::bitmapIsDrawnOverWhite()
{
    // Top half opaque red, bottom half half-transparent blue (premultiplied).
    QImage image = filled(20, 10, qRgba(0, 0, 128, 128));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));

    const QImage bitmap = CreateCGImageWithNSImage(image);
    QCOMPARE(bitmap.size(), QSize(20, 10));
    QCOMPARE(bitmap.format(), QImage::Format_ARGB32_Premultiplied);
    // 20 pixels of 4 bytes are 80 bytes, padded to 128 as by PaddedRowBytes; a plain QImage of
    // this width would have 80.
    QCOMPARE(bitmap.bytesPerLine(), 128);
    QCOMPARE(bitmap.colorSpace(), QColorSpace(QColorSpace::SRgb));
    QCOMPARE(bitmap.pixel(3, 0), qRgb(255, 0, 0));
    const QRgb blended = bitmap.pixel(3, 9);
    QCOMPARE(qAlpha(blended), 255);
    // White shows through by 255 - 128 = 127 in each channel, and blue adds its own 128 to reach
    // 255. One step of difference is left for rounding.
    QVERIFY(qAbs(qRed(blended) - 127) <= 1 && qAbs(qGreen(blended) - 127) <= 1);
    QCOMPARE(qBlue(blended), 255);
}

void TLDrawingTest::bitmapTakesTheBottomLeftOfFractionalSizes()
{
    // 10.5 by 5.5 points: the bitmap is 10 by 5 and shows the image's lower-left 10 by 5
    // points, without its top pixel row and its rightmost pixel column.
    QImage image = filled(21, 11, qRgb(0, 0, 255));
    for (int x = 0; x < 21; ++x)
        image.setPixel(x, 0, qRgb(255, 0, 0));
    for (int y = 0; y < 11; ++y)
        image.setPixel(20, y, qRgb(0, 255, 0));
    image.setDevicePixelRatio(2);

    const QImage bitmap = CreateCGImageWithNSImage(image);
    QCOMPARE(bitmap.size(), QSize(10, 5));
    // Blue in all four corners shows that the red row and the green column were cut off, and that
    // the image was not squeezed to fit.
    for (const QPoint corner : {QPoint(0, 0), QPoint(9, 0), QPoint(0, 4), QPoint(9, 4)})
        QCOMPARE(bitmap.pixel(corner), qRgb(0, 0, 255));
}

void TLDrawingTest::checkerboardTile()
{
    QImage tile = filled(32, 32, qRgb(255, 0, 0));
    {
        // The painter has to be finished before the pixels are read, so it lives in a block of its
        // own.
        QPainter painter(&tile);
        GraphicsContext context(painter, 32);
        DrawCheckerboardPattern(nullptr, &context);
    }
    // Pixel rows run downwards: white at the bottom-left and top-right.
    const struct
    {
        QPoint pixel;
        QRgb color;
    } samples[] = {
        {{0, 0}, pale},    {{15, 15}, pale}, {{16, 15}, white}, {{31, 0}, white},
        {{15, 16}, white}, {{0, 31}, white}, {{16, 16}, pale},  {{31, 31}, pale},
    };
    // The samples lie on both sides of the border between pixels 15 and 16, so squares shifted by
    // even one pixel are noticed.
    for (const auto &sample : samples)
        QCOMPARE(tile.pixel(sample.pixel), sample.color);
}

void TLDrawingTest::checkerboardPattern_data()
{
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QList<QPoint>>("points"); // y-up
    QTest::addColumn<QList<QRgb>>("colors");

    // The pattern repeats every 32 points: x = 40 lies 8 into the second tile and has the colour
    // of x = 8.
    QTest::newRow("identity") << QTransform() << QList<QPoint>{{8, 8}, {24, 8}, {8, 24}, {40, 8}, {40, 40}}
                              << QList<QRgb>{white, pale, pale, white, white};
    // Moved right by 16, the point at x = 8 shows what was at -8, which is 24 within the repeating
    // tile and therefore pale.
    QTest::newRow("moved by half a tile")
        << QTransform::fromTranslate(16, 0) << QList<QPoint>{{8, 8}, {24, 8}} << QList<QRgb>{pale, white};
    // At twice the size a point shows the tile at half its coordinates: 24 becomes 12, in the
    // white square, and 40 becomes 20, in the pale one.
    QTest::newRow("twice as large") << QTransform::fromScale(2, 2)
                                    << QList<QPoint>{{24, 8}, {40, 8}, {40, 40}}
                                    << QList<QRgb>{white, pale, white};
}

void TLDrawingTest::checkerboardPattern()
{
    QFETCH(QTransform, transform);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QRgb>, colors);

    const QBrush pattern = CreateBackgroundPatternColorWithTransform(transform);
    QCOMPARE(pattern.style(), Qt::TexturePattern);
    QImage image = filled(64, 64, qRgb(255, 0, 0));
    {
        QPainter painter(&image);
        GraphicsContext context(painter, 64);
        context.setFillColor(pattern);
        context.fillRect(Rect(0, 0, 64, 64));
    }
    // Turns the upward y into a row of the 64-pixel image: y = 8 is row 55.
    for (qsizetype i = 0; i < points.size(); ++i)
        QCOMPARE(image.pixel(points[i].x(), 63 - points[i].y()), colors[i]);
}
