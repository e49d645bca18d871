#pragma once

#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"

// The sizing arithmetic of movie windows, apart from any window. A movie window's content is
// the movie area with the controls bar under it; the content size is the movie picture at 100 %
// after the display aspect ratio and a quarter turn. Sizes are in points.
class TLMovieGeometry
{
public:
    TLMovieGeometry() = delete;

    static constexpr double controlsHeight = 36;
    static constexpr double minimumWidth = 480;
    static constexpr double minimumHeight = 44;

    // The window content (movie area and controls) that shows a movie area of the size:
    // scaled down to fit the available content space (controls included), then at least
    // 480 × 44 for the movie area, each side on its own.
    static platform::Size windowContentSize(platform::Size size, platform::Size available, double controls);
    // The movie area a live resize leaves when the person drags the window to a content of
    // `proposed` (controls included): the movie's shape kept, following the width when
    // `prefersWidth`, else the height; cut to the available content space on the axis with
    // less room; never under 44 high. Without a picture: the controls plus 44 high. Widths are
    // then at least 480 for the window, as the caller's frame arithmetic sees to.
    static platform::Size liveResizeMovieSize(platform::Size proposed, platform::Size contentSize, bool hasVideo,
                                              bool prefersWidth, platform::Size available, double controls);
    // The zoom button's content: the movie fitted to the space as above, or for a movie
    // without a picture 480 wide and the controls plus 44 high.
    static platform::Size idealContentSize(platform::Size contentSize, bool hasVideo, platform::Size available,
                                           double controls);
    // The movie's frame in a full-screen view: the size (480 wide when its width is 0) fitted,
    // never enlarged, centred in the bounds and on whole points; outside full screen the size
    // at the origin.
    static platform::Rect fullscreenFrame(platform::Size size, platform::Rect bounds, bool fullscreen);

    // The zoom of the size shown: 1 without a picture or with a zero content side, else the
    // smaller of the two side ratios.
    static float currentZoom(platform::Size current, platform::Size contentSize, bool hasVideo);
    // The movie size for a zoom: never under 44 high (the width following), on whole points.
    static platform::Size zoomedSize(platform::Size contentSize, float zoom);
    // The next power of two up or down from the zoom (taken to hundredths); a zoom within a
    // tenth of a power's exponent skips that power.
    static float biggerZoom(float zoom);
    static float smallerZoom(float zoom);
    // Twice the zoom that fits the content into the space left above the controls: the frame
    // arithmetic brings it back to the largest size that fits.
    static float fillScreenZoom(platform::Size contentSize, platform::Size available, double controls);

    // The height-to-width factor of a display aspect-ratio tag (32 3:2, 43 4:3, 54 5:4, 169
    // 16:9, 1851 1.85:1, 2351 2.35:1; any other non-zero tag 1); 0 for tag 0, the movie's own.
    static double aspectRatioFactor(int type);
    // The size of a frame image at the tag's shape: the movie's width and that width times
    // the factor (rounded, halves away from zero); the movie's size for tag 0.
    static platform::Size frameImageSize(platform::Size movieSize, int type);
};
