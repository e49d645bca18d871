#pragma once

#include "Platform/Geometry/Rect.h"

// The rectangle with every edge moved outward to the pixel grid of a backing scale (2 for a
// screen of two pixels per point): the smallest pixel-aligned rectangle that covers it.
// Coordinates are y-up points.
platform::Rect BackingAlignedRectOutward(platform::Rect rect, double scale);
