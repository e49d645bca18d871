#pragma once

#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Geometry/Size.h"

#include <QtGlobal>

// How a picture or movie is turned for display: a mirror flip in each direction, applied
// first, then a rotation of -90, 0, 90 or 180 degrees. A plain value; copies are independent.
class TLTransform
{
public:
    // The identity.
    static TLTransform transform() { return {}; }
    // What shows a picture with this Exif orientation (1 to 8) upright; any other value gives
    // the identity.
    static TLTransform transformWithEmbeddedOrientation(int orientation);

    bool flippedHorizontal() const { return m_flippedHorizontal; }
    void setFlippedHorizontal(bool flipped) { m_flippedHorizontal = flipped; }
    bool flippedVertical() const { return m_flippedVertical; }
    void setFlippedVertical(bool flipped) { m_flippedVertical = flipped; }
    qint32 rotation() const { return m_rotation; }
    // Stored as given; callers store only -90, 0, 90 and 180.
    void setRotation(qint32 degrees) { m_rotation = degrees; }

    bool sideways() const { return m_rotation == 90 || m_rotation == -90; }
    bool transformed() const { return m_flippedHorizontal || m_flippedVertical || m_rotation != 0; }

    // Adds the degrees, then brings the angle back into -90..180 (one correction each way).
    void rotateBy(qint32 degrees);
    // Becomes its own inverse.
    void invert();
    // Answers the transform as it was and becomes the identity.
    TLTransform removeTransformations();

    // The flips, then the rotation, about the origin. The angle goes to the rotation matrix
    // unchanged, so 90 turns counterclockwise with y up; views that draw their content
    // through it are flipped and see a clockwise turn.
    platform::AffineTransform affineTransform() const;

    // Maps an image of `size` pixels into the positive quadrant, mirrored and turned, 90 being
    // a clockwise quarter turn with y up (so the result is height × width when sideways).
    // Non-square pixels (unequal horizontal and vertical `dpi`) are made square first by
    // stretching the axis of lower resolution, once, whatever steps follow. Resolutions that
    // are not positive numbers count as square pixels.
    platform::AffineTransform affineTransformWithSize(platform::Size size, platform::Size dpi) const;

private:
    bool m_flippedHorizontal = false;
    bool m_flippedVertical = false;
    qint32 m_rotation = 0;
};
