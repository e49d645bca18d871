/*
 * Paints a computed grid of coloured cells in place of a decoded image. Drawing maps source pixels
 * to the target rectangle and takes each colour from colorAt, so a test can compute the colour it
 * expects at a pixel.
 */
#include "tests/Tessellaray/Image/PatternDelegate.h"

#include "Platform/Graphics/GraphicsContext.h"

#include <algorithm>
#include <cmath>

QColor PatternDelegate::colorAt(double x, double y) const
{
    // With 16-pixel cells, x = 40 and y = 0 fall in cell (2, 0), whose colour is (94, 40, 106).
    const int cx = static_cast<int>(std::floor(x / m_cell));
    const int cy = static_cast<int>(std::floor(y / m_cell));
    return QColor((cx * 37 + 20) % 256, (cy * 61 + 40) % 256, ((cx + 2 * cy) * 23 + 60) % 256);
}

bool PatternDelegate::drawInRect(platform::Rect rect, platform::Rect sourceRect, platform::GraphicsContext *context)
{
    sources.append(sourceRect);
    if (!ready)
        return false;
    // Returns before the divisions below, which need a non-zero source size.
    if (sourceRect.isEmpty())
        return true;
    const double sx = rect.size.width / sourceRect.size.width;
    const double sy = rect.size.height / sourceRect.size.height;
    const platform::Rect area = sourceRect.intersection(platform::Rect(0, 0, m_width, m_height));
    // Whole cells covering the area: x from 20 to 50 with 16-pixel cells gives 1 up to 4,
    // exclusive. Edge cells are not trimmed, so the fill can reach past rect.
    const int firstX = static_cast<int>(std::floor(area.minX() / m_cell));
    const int lastX = static_cast<int>(std::ceil(area.maxX() / m_cell));
    const int firstY = static_cast<int>(std::floor(area.minY() / m_cell));
    const int lastY = static_cast<int>(std::ceil(area.maxY() / m_cell));
    for (int cy = firstY; cy < lastY; ++cy) {
        for (int cx = firstX; cx < lastX; ++cx) {
            const platform::Rect cell(cx * m_cell, cy * m_cell, m_cell, m_cell);
            context->setFillColor(colorAt(cell.minX(), cell.minY()));
            context->fillRect(platform::Rect(rect.minX() + (cell.minX() - sourceRect.minX()) * sx,
                                             rect.minY() + (cell.minY() - sourceRect.minY()) * sy,
                                             cell.size.width * sx, cell.size.height * sy));
        }
    }
    return true;
}

platform::Size PatternDelegate::contentSize() const
{
    return sideways() ? platform::Size{m_height, m_width} : platform::Size{m_width, m_height};
}

platform::Size PatternDelegate::currentSize() const
{
    // Unlike zoomedSize(), this follows the rotation: 100×50 sideways at zoom 2 gives 100×200.
    const platform::Size size = contentSize();
    return {size.width * m_zoom, size.height * m_zoom};
}
