#pragma once

#include "Platform/Geometry/Size.h"

#include <QColor>

namespace platform {

// A drop shadow: where it falls (y-up offset), how soft it is, and its colour.
class Shadow
{
public:
    // The colour of a shadow nobody gave one: black at one third opacity.
    static QColor defaultColor() { return QColor::fromRgbF(0, 0, 0, 1.0f / 3.0f); }

    Size offset() const { return m_offset; }
    void setOffset(Size offset) { m_offset = offset; }
    qreal blurRadius() const { return m_blurRadius; }
    void setBlurRadius(qreal radius) { m_blurRadius = radius; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

private:
    Size m_offset;
    qreal m_blurRadius = 0;
    QColor m_color = defaultColor();
};

} // namespace platform
