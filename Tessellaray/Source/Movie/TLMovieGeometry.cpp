/*
 * Works out sizes, frames and zooms for movie windows as plain arithmetic on its arguments,
 * keeping no state. Where controls are involved, their height comes off the available space before
 * fitting; some results add it back and others are the movie area alone, so callers must keep the
 * two apart. Divisions by a content side are guarded against zero, and biggerZoom and smallerZoom
 * share one stepping routine.
 */
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"

#include "Shared/TLGeometry.h"

#include <algorithm>
#include <cmath>

using platform::Rect;
using platform::Size;

Size TLMovieGeometry::windowContentSize(Size size, Size available, double controls)
{
    // A 1920 × 1080 movie in 1440 × 900 with controls of 36 has 1440 × 864 to fit into, becomes
    // 1440 × 810 and returns as 1440 × 846.
    const Size space{available.width, available.height - controls};
    Size fitted = ScaleRect(Rect(0, 0, size.width, size.height), Rect(0, 0, space.width, space.height), false).size;
    // Each side is raised by itself, so a small or narrow movie gets an area of another shape than
    // its own.
    fitted.width = std::max(fitted.width, minimumWidth);
    fitted.height = std::max(fitted.height, minimumHeight);
    return Size{fitted.width, fitted.height + controls};
}

Size TLMovieGeometry::idealContentSize(Size contentSize, bool hasVideo, Size available, double controls)
{
    if (!hasVideo)
        return Size{minimumWidth, controls + minimumHeight};
    return windowContentSize(contentSize, available, controls);
}

Rect TLMovieGeometry::fullscreenFrame(Size size, Rect bounds, bool fullscreen)
{
    if (size.width == 0)
        size.width = minimumWidth;
    const Rect frame(0, 0, size.width, size.height);
    if (!fullscreen)
        return frame;
    return RoundRect(ScaleRect(frame, bounds, true));
}

float TLMovieGeometry::currentZoom(Size current, Size contentSize, bool hasVideo)
{
    if (!hasVideo || contentSize.width == 0 || contentSize.height == 0)
        return 1.0f;
    // The smaller ratio is the one at which the whole picture fits: 960 × 600 for a 1920 × 1080
    // movie gives 0.5, not 0.56.
    return float(std::min(current.width / contentSize.width, current.height / contentSize.height));
}

Size TLMovieGeometry::zoomedSize(Size contentSize, float zoom)
{
    double width = double(zoom) * contentSize.width;
    double height = contentSize.width > 0 ? contentSize.height / contentSize.width * width : 0;
    // At zoom 0.03 a 1920 × 1080 movie would be 32.4 high; it becomes 44 high and about 78 wide,
    // which keeps its shape.
    if (height < minimumHeight) {
        height = minimumHeight;
        width = contentSize.height > 0 ? contentSize.width / contentSize.height * minimumHeight : width;
    }
    return RoundRect(Rect(0, 0, width, height)).size;
}

namespace {

float steppedZoom(float zoom, bool bigger)
{
    // Rounding to hundredths first keeps small errors in a measured zoom from deciding the step.
    const float rounded = float(std::round(double(zoom) * 100.0) / 100.0);
    const float exponent = std::log2(rounded);
    float power = bigger ? std::ceil(exponent) : std::floor(exponent);
    // Without this a zoom on or near a power would hardly move. From 0.75 the steps lead to 1 and
    // 0.5, but 0.95 has the exponent -0.07, close to 0, so bigger goes on to 2.
    if (std::fabs(exponent - power) < 0.1f)
        power += bigger ? 1.0f : -1.0f;
    return std::exp2(power);
}

} // namespace

float TLMovieGeometry::biggerZoom(float zoom)
{
    return steppedZoom(zoom, true);
}

float TLMovieGeometry::smallerZoom(float zoom)
{
    return steppedZoom(zoom, false);
}

float TLMovieGeometry::fillScreenZoom(Size contentSize, Size available, double controls)
{
    if (contentSize.width <= 0 || contentSize.height <= 0)
        return 1.0f;
    const double height = available.height - controls;
    // For 1920 × 1080 in 1440 × 900 with controls of 36 the ratios are 0.75 and 0.8, so the result
    // is 1.5.
    return float(2.0 * std::min(available.width / contentSize.width, height / contentSize.height));
}

double TLMovieGeometry::aspectRatioFactor(int type)
{
    switch (type) {
    case 0:
        return 0;
    case 32:
        return 2.0 / 3.0;
    case 43:
        return 0.75;
    case 54:
        return 0.8;
    case 169:
        return 0.5625;
    case 1851:
        return 1 / 1.85;
    case 2351:
        return 1 / 2.35;
    default:
        return 1.0;
    }
}

Size TLMovieGeometry::frameImageSize(Size movieSize, int type)
{
    // The factor for tag 0 is 0 and would give an image without height, so the movie's own size is
    // returned first. Tag 2351 turns a width of 1920 into a height of 817.
    if (type == 0)
        return movieSize;
    return Size{movieSize.width, std::round(movieSize.width * aspectRatioFactor(type))};
}

platform::Size TLMovieGeometry::liveResizeMovieSize(platform::Size proposed, platform::Size contentSize, bool hasVideo,
                                                    bool prefersWidth, platform::Size available, double controls)
{
    // The result is the movie area alone, so the controls are not added to the height here.
    if (!hasVideo || contentSize.width <= 0 || contentSize.height <= 0)
        return platform::Size{proposed.width, minimumHeight};
    // The ratios in double precision, then single, as the frame arithmetic everywhere else.
    const auto heightOverWidth = float(contentSize.height / contentSize.width);
    const auto widthOverHeight = float(contentSize.width / contentSize.height);
    double width = proposed.width;
    double height = proposed.height - controls;
    // One side follows the drag and the other is derived from it; the dragged value of the derived
    // side is discarded.
    if (prefersWidth)
        height = width * double(heightOverWidth);
    else
        width = height * double(widthOverHeight);
    const double spaceWidth = available.width;
    const double spaceHeight = available.height - controls;
    if (width > spaceWidth || height > spaceHeight) {
        if (spaceHeight - height > spaceWidth - width) {
            width = spaceWidth;
            height = width * double(heightOverWidth);
        } else {
            height = spaceHeight;
            width = height * double(widthOverHeight);
        }
    }
    // Comes after the cut to the available space, so the minimum height wins over it. A 16:9 movie
    // dragged to a width of 60 would be 33.75 high and ends as 44 high and about 78 wide.
    if (height < minimumHeight) {
        height = minimumHeight;
        width = minimumHeight * double(widthOverHeight);
    }
    return platform::Size{width, height};
}
