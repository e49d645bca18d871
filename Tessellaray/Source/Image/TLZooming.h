#pragma once

#include "Platform/Geometry/Size.h"

// What the zoom sheet asks of the window that opened it.
class Zooming
{
public:
    virtual ~Zooming() = default;

    // The content's size at 100 percent.
    virtual platform::Size contentSize() const = 0;
    // 1.0 is 100 percent.
    virtual float currentZoom() const = 0;
    virtual void setZoomPercent(float zoom) = 0;
};
