/*
 * Makes bitmaps with padded rows and draws the checkerboard, through a GraphicsContext set over a
 * QPainter. The row length computed first decides the size of the pixel buffer, which the finished
 * QImage then owns. The checkerboard brush gets its texture from the same tile drawing that
 * pattern callbacks can use, so both show the same squares.
 */
#include "Shared/TLDrawing.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Shared/TLColorSpace.h"

#include <QBrush>
#include <QColorSpace>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <climits>
#include <cstdlib>
#include <limits>

namespace {

constexpr int checkerboardTile = 32;

struct CheckerboardColors
{
    QColor white;
    QColor paleBlueGrey;
};

const CheckerboardColors &checkerboardColors()
{
    static const CheckerboardColors colors{QColor::fromRgbF(1, 1, 1, 1),
                                           QColor::fromRgbF(0.91f, 0.937f, 0.992f, 1)};
    return colors;
}

// A side of a size in points as a whole number of pixels; 0 when it is not a usable side.
int truncatedSide(qreal side)
{
    // Written so that NaN fails too.
    if (!(side >= 1 && side < qreal(INT_MAX)))
        return 0;
    return int(side);
}

} // namespace

quint64 PaddedRowBytes(quint64 width, quint64 bitsPerPixel)
{
    constexpr quint64 maximum = std::numeric_limits<quint64>::max();
    const quint64 bytesPerPixel = bitsPerPixel / 8 + (bitsPerPixel % 8 != 0);
    // The limit leaves room for the 63 added below, so neither the product nor the rounding can
    // wrap around.
    if (bytesPerPixel != 0 && width > (maximum - 63) / bytesPerPixel)
        return 0;
    // Adding 63 and clearing the low six bits rounds up to a multiple of 64: 17 pixels of 32 bits
    // take 68 bytes, 68 + 63 = 131, which becomes 128.
    return (bytesPerPixel * width + 63) & ~quint64(63);
}

QImage CreateCGImageWithNSImage(const QImage &image)
{
    const QSizeF size = image.deviceIndependentSize();
    const int width = truncatedSide(size.width());
    const int height = truncatedSide(size.height());
    if (width == 0 || height == 0)
        return QImage();
    const quint64 rowBytes = PaddedRowBytes(quint64(width), 32);
    // Dividing the limit by the height tests the total size without computing a product that could
    // overflow.
    if (rowBytes == 0 || rowBytes > quint64(std::numeric_limits<qsizetype>::max()) / quint64(height))
        return QImage();
    // aligned_alloc needs a size that is a multiple of the alignment, which the padded rows
    // ensure. The memory starts uninitialised; the opaque white fill below gives every pixel a
    // value.
    void *pixels = std::aligned_alloc(64, rowBytes * quint64(height));
    if (!pixels)
        return QImage();
    // From here the image owns the buffer: std::free runs when its last copy goes away.
    QImage bitmap(static_cast<uchar *>(pixels), width, height, qsizetype(rowBytes),
                  QImage::Format_ARGB32_Premultiplied, std::free, pixels);
    // A null image has not taken over the buffer, so it is freed here.
    if (bitmap.isNull()) {
        std::free(pixels);
        return QImage();
    }
    bitmap.setColorSpace(GetCalibratedRGBColorSpace().toQColorSpace());

    {
        // The block ends the painter before the bitmap is returned.
        QPainter painter(&bitmap);
        platform::GraphicsContext context(painter, height);
        const platform::Rect bounds(0, 0, width, height);
        context.saveGraphicsState();
        context.setFillColor(Qt::white);
        context.fillRect(bounds);
        context.restoreGraphicsState();
        context.drawImage(bounds, image, bounds);
    }
    return bitmap;
}

QBrush CreateBackgroundPatternColorWithTransform(const QTransform &transform)
{
    if (!transform.isInvertible())
        return QBrush();
    QImage tile(checkerboardTile, checkerboardTile, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        platform::GraphicsContext context(painter, checkerboardTile);
        DrawCheckerboardPattern(nullptr, &context);
    }
    // The flip is applied first, then the caller's transform. It maps y to 32 - y, so the tile's
    // top edge at 0 lands on 32 and its bottom edge at 32 on 0.
    QBrush pattern(tile);
    // The texture's rows run downwards; turn them so tile space is y-up like the context.
    pattern.setTransform(QTransform(1, 0, 0, -1, 0, checkerboardTile) * transform);
    return pattern;
}

void DrawCheckerboardPattern(void *info, platform::GraphicsContext *context)
{
    Q_UNUSED(info)
    if (!context)
        return;
    const CheckerboardColors &colors = checkerboardColors();
    constexpr int half = checkerboardTile / 2;
    // Saved and restored so that the caller's fill colour survives the two set here.
    context->saveGraphicsState();
    context->setFillColor(colors.white);
    context->fillRect(platform::Rect(0, 0, half, half));
    context->fillRect(platform::Rect(half, half, half, half));
    context->setFillColor(colors.paleBlueGrey);
    context->fillRect(platform::Rect(0, half, half, half));
    context->fillRect(platform::Rect(half, 0, half, half));
    context->restoreGraphicsState();
}
