#pragma once

#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Shared/TLQDRect.h"

#include <QtGlobal>

// Plain functions that place, fit, centre, pin and round frames. Coordinates are y-up: a
// rectangle's origin is its bottom-left corner and its top edge is at maximum y.

platform::Point BottomLeftOfRect(platform::Rect rect);
platform::Point BottomRightOfRect(platform::Rect rect);
platform::Point TopLeftOfRect(platform::Rect rect);
platform::Point TopRightOfRect(platform::Rect rect);

// Each number rounded down on its own; the size is not worked out again from floored corners.
platform::Point FloorPoint(platform::Point point);
platform::Rect FloorRect(platform::Rect rect);

// Each number rounded to the nearest integer, halves to the even one (2.5 gives 2, 3.5 gives 4).
platform::Rect RoundRect(platform::Rect rect);
platform::Size RoundSize(platform::Size size);

// The value rounded to a number of decimal places, halves away from zero (2.125 to two places
// gives 2.13). The places may be negative or fractional: the scale is 10 to their power.
double RoundTo(double value, double places);

// The same origin with width and height exchanged.
platform::Rect SwapWidthAndHeight(platform::Rect rect);

// A rectangle of rect's size in the middle of bounds; rect's origin plays no part.
platform::Rect CenterRect(platform::Rect rect, platform::Rect bounds);
// Centred horizontally, but with three quarters of the free height below and one quarter
// above, so the rectangle sits above the middle.
platform::Rect CenterWeightRect(platform::Rect rect, platform::Rect bounds);

// Keeps a selection being dragged by one corner to the ratio's proportions, growing it no
// further than the bounds allow towards the edges it grows to. corner is the dragged handle:
// 1 at minimum x and y, 2 at maximum x and minimum y, 3 at maximum x and y, 4 at minimum x
// and maximum y (any other number counts as 3); the opposite corner stays where it was.
// widthLeads keeps the width and derives the height, otherwise the other way round. The new
// width and height are whole numbers; the origin is not rounded. A ratio without two positive
// sides has no proportions to keep, and the rectangle comes back as it was.
platform::Rect ConstrainAndPinRectWithAspectRatio(platform::Rect rect, platform::Rect bounds,
                                                  platform::Size ratio, qint32 corner, bool widthLeads);

// The point clamped into the rectangle, the maximum edges applied last.
platform::Point ConstrainPoint(platform::Point point, platform::Rect rect);
// Moves rect inside bounds without changing its size: first past the minimum edges, then back
// from the maximum ones, so a rectangle larger than the bounds ends flush with their maximum
// edges and overhangs the minimum ones.
platform::Rect PinRectToRect(platform::Rect rect, platform::Rect bounds);
// Moves rect so that its top-left corner meets the top-left corner of bounds.
platform::Rect PinRectToTopLeft(platform::Rect rect, platform::Rect bounds);
// Moves rect so that its top-left corner lies at the point.
platform::Rect PinRectToTopLeftPoint(platform::Point point, platform::Rect rect);

// Fitting into a bounding size, the aspect ratio kept and no rounding applied. When any side
// of either argument is 0 the input comes back unchanged (and uncentred). The Up forms always
// scale, up or down; the others only shrink what does not fit. Fill covers the bounding size
// instead of fitting inside it. Scaled rectangles keep their origin unless centred, and
// ScaleRect centres on request even when it did not need to scale.
platform::Size ScaleSize(platform::Size size, platform::Size bounds);
platform::Rect ScaleRect(platform::Rect rect, platform::Rect bounds, bool center);
platform::Size ScaleSizeUp(platform::Size size, platform::Size bounds);
platform::Rect ScaleRectUp(platform::Rect rect, platform::Rect bounds, bool center);
platform::Rect ScaleRectUpFill(platform::Rect rect, platform::Rect bounds, bool center);

// The width and height whose proportions an aspect-ratio menu tag stands for: the tag's
// digits mostly, with exceptions (57 is 7 by 5, 916 is 40 by 71), 1 for the given size, -1
// for the size of frame (0 by 0 when frame is null), and 6 by 4 for any unknown tag.
platform::Size AspectRatioFromTag(qint32 tag, const platform::Rect *frame, platform::Size size);

// A rectangle read from a stored big-endian file in the host's byte order.
TLQDRect SwapBigQDRectToHost(TLQDRect rect);

// A screen rectangle of older stored files (y down from the top of its screen) in y-up screen
// coordinates, turned over the height of the screen that holds its top-left corner (the
// main-menu screen when none does, 0 without screens).
platform::Rect NSRectFromQDScreenRect(TLQDRect rect);
