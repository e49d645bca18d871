#pragma once

#include "Platform/Graphics/Shadow.h"

#include <optional>

// Making shadows in one call.
class TLShadow
{
public:
    // A shadow with the given offset and blur radius; it keeps the default shadow colour when
    // no colour is given.
    static platform::Shadow shadowWithColor(const std::optional<QColor> &color, platform::Size offset,
                                            qreal radius);
};
