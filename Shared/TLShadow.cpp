/*
 * Fills in a shadow value; without a colour, setColor() is not called, so the default stays.
 */
#include "Shared/TLShadow.h"

platform::Shadow TLShadow::shadowWithColor(const std::optional<QColor> &color, platform::Size offset,
                                           qreal radius)
{
    platform::Shadow shadow;
    shadow.setOffset(offset);
    shadow.setBlurRadius(radius);
    if (color)
        shadow.setColor(*color);
    return shadow;
}
