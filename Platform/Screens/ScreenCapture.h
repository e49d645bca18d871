#pragma once

#include "Platform/Geometry/Rect.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>

namespace platform {

// Pictures of what the screens show. Main thread only.
class ScreenCapture
{
public:
    // A window's contents and its place on the desktop (global Qt coordinates). Widgets make
    // theirs with WindowPictures, so that this class, which the companions link, needs no
    // widget code.
    struct Layer
    {
        QRect place;
        QPixmap picture;
    };

    // The part of the desktop inside a y-up global rectangle, at the device pixel ratio of the
    // primary screen. Without windows: all that the screens show there. With windows: only
    // those windows' contents at their places (the first in front), transparent elsewhere.
    // Null for an empty rectangle, or when no screen can be read (no display, or a platform
    // that refuses capture).
    static QImage capture(const Rect &rect, const QList<Layer> &windows);
};

} // namespace platform
