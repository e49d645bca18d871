#include "Tessellaray/Source/Core/TLTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using platform::AffineTransform;

namespace {

constexpr double radiansPerDegree = 0.017453292519943295;

bool isUsableResolution(double dpi)
{
    return std::isfinite(dpi) && dpi > 0;
}

} // namespace

TLTransform TLTransform::transformWithEmbeddedOrientation(int orientation)
{
    TLTransform transform;
    switch (orientation) {
    case 2:
        transform.setFlippedHorizontal(true);
        break;
    case 3:
        transform.rotateBy(180);
        break;
    case 4:
        transform.setFlippedVertical(true);
        break;
    case 5:
        transform.setFlippedHorizontal(true);
        transform.rotateBy(-90);
        break;
    case 6:
        transform.rotateBy(90);
        break;
    case 7:
        transform.setFlippedHorizontal(true);
        transform.rotateBy(90);
        break;
    case 8:
        transform.rotateBy(-90);
        break;
    default:
        break;
    }
    return transform;
}

void TLTransform::rotateBy(qint32 degrees)
{
    // Widened, so that no stored angle can overflow the sum.
    qint64 angle = qint64(m_rotation) + degrees;
    if (angle >= 181)
        angle -= 360;
    if (angle <= -91)
        angle += 360;
    m_rotation = qint32(std::clamp<qint64>(angle, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

void TLTransform::invert()
{
    // With the flips applied before the rotation, 0 and 180 are their own inverses; a quarter
    // turn changes direction, and the flips trade axes as they pass it.
    if (!sideways())
        return;
    m_rotation = -m_rotation;
    std::swap(m_flippedHorizontal, m_flippedVertical);
}

TLTransform TLTransform::removeTransformations()
{
    return std::exchange(*this, TLTransform());
}

AffineTransform TLTransform::affineTransform() const
{
    return AffineTransform::scale(m_flippedHorizontal ? -1 : 1, m_flippedVertical ? -1 : 1)
        .followedBy(AffineTransform::rotation(m_rotation * radiansPerDegree));
}

AffineTransform TLTransform::affineTransformWithSize(platform::Size size, platform::Size dpi) const
{
    float sx = 1.0f;
    float sy = 1.0f;
    if (isUsableResolution(dpi.width) && isUsableResolution(dpi.height)) {
        if (dpi.width < dpi.height)
            sx = float(dpi.height / dpi.width);
        else if (dpi.height < dpi.width)
            sy = float(dpi.width / dpi.height);
    }
    const float width = float(size.width) * sx;
    const float height = float(size.height) * sy;

    // The pixels are made square once; each step then mirrors or turns the scaled box
    // (width × height) back into the positive quadrant.
    AffineTransform result = AffineTransform::scale(sx, sy);
    if (m_flippedHorizontal)
        result = result.followedBy({-1, 0, 0, 1, width, 0});
    if (m_flippedVertical)
        result = result.followedBy({1, 0, 0, -1, 0, height});
    switch (m_rotation) {
    case 90:
        result = result.followedBy({0, -1, 1, 0, 0, width});
        break;
    case -90:
        result = result.followedBy({0, 1, -1, 0, height, 0});
        break;
    case 180:
        result = result.followedBy({-1, 0, 0, -1, width, height});
        break;
    default:
        break;
    }
    return result;
}
