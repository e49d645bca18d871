/*
 * Builds the animation that setImage() adds to each of the two planes. Both public makers go
 * through animation(), which picks a movement by type, adds a fade, exchanges the ends when
 * stepping back, and sets duration and easing. Movements are measured from the view's size and the
 * plane's resting position or transform, so both must be set before the animation is made.
 */
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"

#include "Platform/Planes/Plane.h"
#include "Tessellaray/Source/Core/TLModifierKeys.h"

#include <numbers>

// The six transitions: what each side of a change does, forward; stepping back plays the
// other side's animation with from and to exchanged.

using platform::AffineTransform;
using platform::PlaneAnimation;
using platform::PlaneAnimationMember;

namespace {

// These name the plane properties that a member changes. transitionAnimationKey has the same text
// as the first but names the whole animation on its plane.
const QString OpacityKey = QStringLiteral("opacity");
const QString PositionXKey = QStringLiteral("position.x");
const QString PositionYKey = QStringLiteral("position.y");
const QString TransformKey = QStringLiteral("transform");

// With Caps Lock on, transitions run slowly enough to watch.
constexpr double durations[] = {2.0, 1.0};

QVariant transformValue(const AffineTransform &transform)
{
    return QVariant::fromValue(transform);
}

} // namespace

// The centre for every type, in both directions, so turns and scaling go about the middle of the
// plane.
platform::Point TLSlideshowView::inAnchorForTransitionType(qint32, bool)
{
    return {0.5, 0.5};
}

platform::Point TLSlideshowView::outAnchorForTransitionType(qint32, bool)
{
    return {0.5, 0.5};
}

PlaneAnimation TLSlideshowView::inAnimationForLayer(const platform::Plane *layer, qint32 type, bool reversed) const
{
    return animation(layer, type, reversed, true);
}

PlaneAnimation TLSlideshowView::outAnimationForLayer(const platform::Plane *layer, qint32 type, bool reversed) const
{
    return animation(layer, type, reversed, false);
}

// The resting transform follows the plane, not the side: reversed, the "in" animation runs on the
// outgoing plane and so uses m_outTransform, while the "out" one uses m_inTransform.
PlaneAnimation TLSlideshowView::animation(const platform::Plane *layer, qint32 type, bool reversed, bool in) const
{
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    const platform::Point position = layer ? layer->position() : platform::Point{};
    const double x = position.x;
    const double y = position.y;
    // The transform the animated plane has at rest.
    const AffineTransform rest = in != reversed ? m_inTransform : m_outTransform;
    // An unknown type becomes the plain cross-fade, as type 2 has no movement on either side.
    if (type < 1 || type > 6)
        type = 2;

    PlaneAnimation result;
    if (in) {
        switch (type) {
        case 1:
            // In a view 600 high with y at 300, the item comes down from 600 while the old one
            // sinks to 0; y grows upwards.
            result.members.append({PositionYKey, y + height * 0.5, y});
            break;
        case 3:
            result.members.append({PositionXKey, x + width * -0.5, x});
            break;
        case 5:
            // Turned by 22.5 degrees first and moved afterwards, so the offset itself is not
            // turned: in a 1000 by 500 view it is -400 and +100.
            result.members.append({TransformKey,
                                   transformValue(rest.followedBy(AffineTransform::rotation(-std::numbers::pi / 8))
                                                      .followedBy(AffineTransform::translation(width * -0.4, height * 0.2))),
                                   transformValue(rest)});
            break;
        // Types 2, 4 and 6 only fade in; for 4 and 6 the movement is all on the leaving side.
        default:
            break;
        }
        result.members.append({OpacityKey, 0.0, 1.0});
    } else {
        switch (type) {
        case 1:
            result.members.append({PositionYKey, y, y + height * -0.5});
            break;
        case 3:
            result.members.append({PositionXKey, x, x + width * 0.5});
            break;
        case 4:
            // The leaving item doubles in size over a quarter turn; type 6 is the same growth
            // without the turn.
            result.members.append({TransformKey, transformValue(rest),
                                   transformValue(rest.followedBy(AffineTransform::scale(2, 2))
                                                      .followedBy(AffineTransform::rotation(-std::numbers::pi / 2)))});
            break;
        case 5:
            result.members.append({TransformKey, transformValue(rest),
                                   transformValue(rest.followedBy(AffineTransform::rotation(-std::numbers::pi / 8))
                                                      .followedBy(AffineTransform::translation(width * 0.4, height * -0.2)))});
            break;
        case 6:
            result.members.append({TransformKey, transformValue(rest),
                                   transformValue(rest.followedBy(AffineTransform::scale(2, 2)))});
            break;
        default:
            break;
        }
        result.members.append({OpacityKey, 1.0, 0.0});
    }
    // Exchanging from and to also turns the fade round, so an "out" animation brings the incoming
    // plane from 0 to 1 and ends at its rest.
    if (reversed)
        result.reverse();
    // Caps Lock is read as the animation is made, so pressing it during a transition affects only
    // later ones.
    result.duration = durations[IsCapsLockOn() ? 0 : 1];
    result.easing = PlaneAnimation::easeInEaseOut();
    return result;
}
