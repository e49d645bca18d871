#pragma once

#include "Platform/Geometry/Rect.h"

#include <QRect>
#include <QSize>

namespace platform {

// Image pixel rectangles (crops, selections) have their origin at the image's bottom-left and
// y growing upwards; libvips and QImage count rows from the top. This is the one place that
// turns the first into the second: the whole pixels the rectangle touches, counted from the
// top row, clipped to the image. An empty rectangle, or one outside the image, gives an
// empty QRect.
QRect rowOrderPixelRect(const Rect &imageRect, const QSize &imageSize);

} // namespace platform
