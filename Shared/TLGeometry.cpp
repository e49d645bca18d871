/*
 * Places, scales and rounds rectangles in y-up coordinates, where minY is the bottom edge, and
 * converts QD rectangles, whose y runs down, into them. The scaling functions share one pair of
 * factors, for fitting inside the bounds and for filling them, and return their input unchanged
 * when a side is zero. The functions keep no state and work on copies, so callers must use the
 * returned value. A big-endian QD rectangle has to go through SwapBigQDRectToHost before
 * NSRectFromQDScreenRect.
 */
#include "Shared/TLGeometry.h"

#include "Shared/TLScreen.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// Guards the divisions in the factors below; callers test this first.
bool hasZeroSide(Size size, Size bounds)
{
    return size.width == 0 || size.height == 0 || bounds.width == 0 || bounds.height == 0;
}

// Both factors compare the bounds' proportions with the size's rather than taking the min or
// max of the two quotients: on a tie fitting takes the height's factor and filling the
// width's, and the two quotients can still differ in their last bit there.
bool boundsAreTaller(Size size, Size bounds)
{
    // For a 400 by 200 size in 100 by 100 bounds this compares 1 with 0.5 and is true. Fitting
    // then uses the widths, factor 0.25, for 100 by 50; filling uses the heights, factor 0.5, for
    // 200 by 100.
    return bounds.height / bounds.width > size.height / size.width;
}

double fitFactor(Size size, Size bounds)
{
    return boundsAreTaller(size, bounds) ? bounds.width / size.width : bounds.height / size.height;
}

double fillFactor(Size size, Size bounds)
{
    return boundsAreTaller(size, bounds) ? bounds.height / size.height : bounds.width / size.width;
}

Size scaled(Size size, double factor)
{
    return Size{size.width * factor, size.height * factor};
}

bool exceeds(Size size, Size bounds)
{
    // One side over the limit is enough; a size equal to the bounds does not exceed them.
    return size.width > bounds.width || size.height > bounds.height;
}

// ShrinkOnly leaves a rectangle that already fits at its size, while Fit and Fill scale in either
// direction.
enum class Fitting { ShrinkOnly, Fit, Fill };

// The rectangle forms of the fitting functions share their tests and centring.
Rect scaleRect(Rect rect, Rect bounds, bool center, Fitting fitting)
{
    // This return also skips the centring, so the rectangle keeps its origin.
    if (hasZeroSide(rect.size, bounds.size))
        return rect;
    switch (fitting) {
    case Fitting::ShrinkOnly:
        if (exceeds(rect.size, bounds.size))
            rect.size = scaled(rect.size, fitFactor(rect.size, bounds.size));
        break;
    case Fitting::Fit:
        rect.size = scaled(rect.size, fitFactor(rect.size, bounds.size));
        break;
    case Fitting::Fill:
        rect.size = scaled(rect.size, fillFactor(rect.size, bounds.size));
        break;
    }
    // Centring applies even when ShrinkOnly changed nothing. Without it the origin stays, and the
    // result may lie outside the bounds.
    return center ? CenterRect(rect, bounds) : rect;
}

// belowShare is the part of the spare height left under the rectangle. With bounds 100 high and a
// rectangle 60 high, 40 are spare: 0.5 leaves 20 below, 0.75 leaves 30 below and 10 above.
Rect centeredWithVerticalWeight(Rect rect, Rect bounds, double belowShare)
{
    const double width = rect.size.width;
    const double height = rect.size.height;
    return Rect(bounds.origin.x + (bounds.size.width - width) * 0.5,
                bounds.origin.y + (bounds.size.height - height) * belowShare, width, height);
}

} // namespace

Point BottomLeftOfRect(Rect rect)
{
    return Point{rect.minX(), rect.minY()};
}

Point BottomRightOfRect(Rect rect)
{
    return Point{rect.maxX(), rect.minY()};
}

Point TopLeftOfRect(Rect rect)
{
    return Point{rect.minX(), rect.maxY()};
}

Point TopRightOfRect(Rect rect)
{
    return Point{rect.maxX(), rect.maxY()};
}

Point FloorPoint(Point point)
{
    return Point{std::floor(point.x), std::floor(point.y)};
}

// Origin and size are floored separately, so the far edge can move by more than one: x 0.9 with
// width 1.9 ends at 2.8 before and at 1 after.
Rect FloorRect(Rect rect)
{
    return Rect(std::floor(rect.origin.x), std::floor(rect.origin.y), std::floor(rect.size.width),
                std::floor(rect.size.height));
}

// nearbyint rounds in the current mode, which is to nearest with ties to even unless someone
// changed it; std::round would take halves away from zero.
Rect RoundRect(Rect rect)
{
    // With ties to even, 2.5 becomes 2 and 3.5 becomes 4.
    return Rect(Point{std::nearbyint(rect.origin.x), std::nearbyint(rect.origin.y)}, RoundSize(rect.size));
}

Size RoundSize(Size size)
{
    return Size{std::nearbyint(size.width), std::nearbyint(size.height)};
}

double RoundTo(double value, double places)
{
    // Two places turn 3.14159 into 314.159, then 314, then 3.14. Negative places round to tens and
    // up: -1 turns 17 into 20.
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

Rect SwapWidthAndHeight(Rect rect)
{
    return Rect(rect.origin, Size{rect.size.height, rect.size.width});
}

Rect CenterRect(Rect rect, Rect bounds)
{
    return centeredWithVerticalWeight(rect, bounds, 0.5);
}

Rect CenterWeightRect(Rect rect, Rect bounds)
{
    return centeredWithVerticalWeight(rect, bounds, 0.75);
}

Rect ConstrainAndPinRectWithAspectRatio(Rect rect, Rect bounds, Size ratio, qint32 corner, bool widthLeads)
{
    // 0 by 0 is what an unknown screen or image size gives; dividing by it would turn the
    // selection into NaNs.
    const bool usableRatio =
        ratio.width > 0 && ratio.height > 0 && std::isfinite(ratio.width) && std::isfinite(ratio.height);
    // NaN already fails the comparisons with 0; infinity needs the isfinite tests. The rectangle
    // returned here is not rounded.
    if (!usableRatio)
        return rect;

    // The room runs from the fixed corner, opposite the dragged one, to the edge of the
    // bounds the rectangle grows towards.
    const bool growsLeft = corner == 1 || corner == 4;
    // Together the two flags give the dragged corner: 1 is bottom-left, 2 bottom-right, 4
    // top-left, and any other value acts as top-right.
    const bool growsDown = corner == 1 || corner == 2;
    const double roomWidth = std::abs(growsLeft ? rect.maxX() - bounds.minX() : bounds.maxX() - rect.minX());
    const double roomHeight = std::abs(growsDown ? rect.maxY() - bounds.minY() : bounds.maxY() - rect.minY());

    double width = 0;
    double height = 0;
    // The leading side sets the other one, and both shrink if that one exceeds its room. Width 300
    // at 3:2 asks for height 200; with room for 100 the result is 150 by 100. Only the derived
    // side is tested, so the leading side must already fit.
    if (widthLeads) {
        width = rect.size.width;
        height = width * ratio.height / ratio.width;
        if (height > roomHeight) {
            height = roomHeight;
            width = roomHeight * ratio.width / ratio.height;
        }
    } else {
        height = rect.size.height;
        width = height * ratio.width / ratio.height;
        if (width > roomWidth) {
            width = roomWidth;
            height = roomWidth * ratio.height / ratio.width;
        }
    }
    // Rounded before the origin is worked out, so that the shift below uses the final size.
    const Size size = RoundSize(Size{width, height});

    Point origin = rect.origin;
    // Moving the origin by the change in width keeps the right edge fixed: x 10 and width 100 cut
    // to 80 give x 30, and the edge stays at 110. The height works the same way for the top edge.
    if (growsLeft)
        origin.x += rect.size.width - size.width;
    if (growsDown)
        origin.y += rect.size.height - size.height;
    return Rect(origin, size);
}

Point ConstrainPoint(Point point, Rect rect)
{
    return Point{std::min(rect.maxX(), std::max(rect.minX(), point.x)),
                 std::min(rect.maxY(), std::max(rect.minY(), point.y))};
}

Rect PinRectToRect(Rect rect, Rect bounds)
{
    if (bounds.minX() > rect.minX())
        rect.origin.x = bounds.minX();
    if (bounds.minY() > rect.minY())
        rect.origin.y = bounds.minY();
    // Tested after the lower edges, so the right and top edges win when the rectangle is larger
    // than the bounds: width 120 in bounds from 0 to 100 ends at x -20.
    if (rect.maxX() > bounds.maxX())
        rect.origin.x -= rect.maxX() - bounds.maxX();
    if (rect.maxY() > bounds.maxY())
        rect.origin.y -= rect.maxY() - bounds.maxY();
    return rect;
}

Rect PinRectToTopLeft(Rect rect, Rect bounds)
{
    return Rect(bounds.minX(), bounds.maxY() - rect.size.height, rect.size.width, rect.size.height);
}

Rect PinRectToTopLeftPoint(Point point, Rect rect)
{
    return Rect(point.x, point.y - rect.size.height, rect.size.width, rect.size.height);
}

Size ScaleSize(Size size, Size bounds)
{
    if (hasZeroSide(size, bounds) || !exceeds(size, bounds))
        return size;
    return scaled(size, fitFactor(size, bounds));
}

Rect ScaleRect(Rect rect, Rect bounds, bool center)
{
    return scaleRect(rect, bounds, center, Fitting::ShrinkOnly);
}

Size ScaleSizeUp(Size size, Size bounds)
{
    // There is no test for a size that already fits or is too large: 50 by 20 grows to 100 by 40
    // in 100 by 100 bounds, and 400 by 200 shrinks to 100 by 50.
    if (hasZeroSide(size, bounds))
        return size;
    return scaled(size, fitFactor(size, bounds));
}

Rect ScaleRectUp(Rect rect, Rect bounds, bool center)
{
    return scaleRect(rect, bounds, center, Fitting::Fit);
}

Rect ScaleRectUpFill(Rect rect, Rect bounds, bool center)
{
    // Unless the proportions match, the result overhangs the bounds in one direction.
    return scaleRect(rect, bounds, center, Fitting::Fill);
}

// Tags must be looked up, not read digit by digit: 34 gives 3:4 but 57 gives 7:5. Unlisted tags
// give 6:4, and -1 without a frame gives 0 by 0, which ConstrainAndPinRectWithAspectRatio treats
// as no ratio.
Size AspectRatioFromTag(qint32 tag, const Rect *frame, Size size)
{
    switch (tag) {
    case -1:
        return frame ? frame->size : Size{0, 0};
    case 1:
        return size;
    case 11:
        return Size{1, 1};
    case 23:
        return Size{2, 3};
    case 34:
        return Size{3, 4};
    case 43:
        return Size{4, 3};
    case 57:
        return Size{7, 5};
    case 64:
        return Size{4, 6};
    case 75:
        return Size{5, 7};
    case 108:
        return Size{8, 10};
    case 169:
        return Size{16, 9};
    case 810:
        return Size{10, 8};
    case 916:
        return Size{40, 71};
    case 1610:
        return Size{16, 10};
    default:
        return Size{6, 4};
    }
}

// Swaps bytes on little-endian hosts and changes nothing on big-endian ones. Apply it once only,
// as a second call would undo the first.
TLQDRect SwapBigQDRectToHost(TLQDRect rect)
{
    return TLQDRect{qFromBigEndian(rect.top), qFromBigEndian(rect.left), qFromBigEndian(rect.bottom),
                    qFromBigEndian(rect.right)};
}

Rect NSRectFromQDScreenRect(TLQDRect rect)
{
    std::optional<platform::Screen> screen = TLScreen::screenWithPoint(Point{double(rect.left), double(rect.top)});
    if (!screen)
        screen = TLScreen::mainMenuScreen();
    const double height = screen ? screen->frame().size.height : 0.0;
    // Subtracting the bottom from the screen height turns y around: on a screen 1000 high, top 100
    // and bottom 300 give y 700 and height 200. With no screen the height counts as 0, so y is the
    // negated bottom.
    return Rect(rect.left, height - rect.bottom, double(rect.right) - rect.left, double(rect.bottom) - rect.top);
}
