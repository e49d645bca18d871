#pragma once

#include "Platform/Geometry/Rect.h"

#include <QPainterPath>

namespace platform {
class GraphicsContext;
}

// Paths and glossy fills of the movie window's control well and overlay. Rectangles and paths
// are y-up, as in platform::GraphicsContext.
class TLBezierPath
{
public:
    // A rectangle with only its top (or only its bottom) corners rounded; the radius is at
    // most half the shorter side.
    static QPainterPath bezierPathWithHalfRoundRectInRect(const platform::Rect &rect, double radius, bool top);
    static void fillDarkGlossyRoundRectInRect(platform::GraphicsContext &context, const platform::Rect &rect);
    static void fillGlossyRoundRectInRect(platform::GraphicsContext &context, const platform::Rect &rect);
};
