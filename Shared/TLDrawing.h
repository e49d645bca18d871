#pragma once

#include <QtGlobal>

class QBrush;
class QImage;
class QTransform;

namespace platform {
class GraphicsContext;
}

// Bytes per row of a bitmap: whole bytes per pixel, each row padded up to a multiple of
// 64 bytes. 0 when the length would not fit in 64 bits.
quint64 PaddedRowBytes(quint64 width, quint64 bitsPerPixel);

// A new premultiplied 32-bit sRGB bitmap of the image at its size in points (its pixel size
// divided by its device pixel ratio, each side truncated), drawn over opaque white. Rows are
// padded to 64 bytes. A null image when a side is below one point or the bitmap cannot be made.
QImage CreateCGImageWithNSImage(const QImage &image);

// The checkerboard shown behind transparent pictures, as a brush for filling in a y-up
// GraphicsContext: 32-point tiles placed through `transform` (which maps tile space to the
// context's coordinates). Qt::NoBrush when the transform cannot be inverted.
QBrush CreateBackgroundPatternColorWithTransform(const QTransform &transform);

// Draws one 32 by 32 tile of the checkerboard into the context: white squares at the
// bottom-left and top-right, pale blue-grey ones at the top-left and bottom-right. `info` is
// not used; it is there for callers that draw patterns through a callback.
void DrawCheckerboardPattern(void *info, platform::GraphicsContext *context);
