#pragma once

#include "Platform/Color/ColorSpace.h"
#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Images/Bitmap.h"

#include <QString>

#include <functional>

namespace platform {

// Draws a bitmap, mapped through a y-up affine transform, into a new bitmap of a given size:
// only the part of the source that lands inside the result is read and resampled, so a
// reduced decode of a large image can be passed in with the transform scaled to match.
// Quarter turns, flips and scales map pixels exactly onto whole pixels; other transforms are
// interpolated. Any thread may render.
struct BitmapRenderRequest
{
    enum class Background {
        Clear, // transparent; a result without alpha gets white instead
        White,
        Black, // every component zero: transparent black when the result has alpha
    };

    int width = 0;
    int height = 0;
    // Source pixels to result pixels, both with y growing upwards from the bottom-left.
    AffineTransform transform;
    // Gray, RGB or CMYK; the source is converted when it has another model.
    ColorSpace::Model model = ColorSpace::Model::RGB;
    bool alpha = false;
    Background background = Background::Clear;
    // Run on the mapped source before it is cut to the result and laid on the background.
    std::function<Bitmap(const Bitmap &)> effect;
};

// The rendered bitmap; null, with the reason in message, when the size is not positive or too
// large, the transform cannot be inverted, or libvips fails.
Bitmap renderBitmap(const Bitmap &source, const BitmapRenderRequest &request, QString *message = nullptr);

} // namespace platform
