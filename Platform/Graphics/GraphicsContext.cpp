#include "Platform/Graphics/GraphicsContext.h"

#include <QBrush>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace platform {

GraphicsContext::GraphicsContext(QPainter &painter, qreal height) : m_painter(painter), m_height(height)
{
    m_painter.save();
    m_painter.setWorldTransform(QTransform(1, 0, 0, -1, 0, height), true);
}

GraphicsContext::~GraphicsContext()
{
    // States the caller left saved are dropped with ours.
    for (; m_savedStates > 0; --m_savedStates)
        m_painter.restore();
    m_painter.restore();
}

double GraphicsContext::pixelsPerPoint() const
{
    const QTransform transform = m_painter.combinedTransform();
    const double scale = std::sqrt(std::abs(transform.determinant()));
    const double ratio = m_painter.device() ? m_painter.device()->devicePixelRatioF() : 1.0;
    return scale > 0 ? scale * ratio : ratio;
}

void GraphicsContext::saveGraphicsState()
{
    m_painter.save();
    ++m_savedStates;
}

void GraphicsContext::restoreGraphicsState()
{
    // An unbalanced restore must not undo the y axis or the caller's own painter state.
    if (m_savedStates == 0)
        return;
    m_painter.restore();
    --m_savedStates;
}

void GraphicsContext::setFillColor(const QBrush &fill)
{
    m_painter.setBrush(fill);
}

void GraphicsContext::fillRect(const Rect &rect)
{
    m_painter.fillRect(rect.toQRectF(), m_painter.brush());
}

void GraphicsContext::drawImage(const Rect &destination, const QImage &image, const Rect &source)
{
    if (image.isNull())
        return;
    const qreal scale = image.devicePixelRatio();
    const qreal imageHeight = image.height() / scale;
    // The source counted from the image's top row, in pixels.
    const QRectF pixels(source.minX() * scale, (imageHeight - source.maxY()) * scale,
                        source.size.width * scale, source.size.height * scale);
    m_painter.save();
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Turn y back down inside the destination so the image is not mirrored.
    m_painter.translate(destination.minX(), destination.maxY());
    m_painter.scale(1, -1);
    m_painter.drawImage(QRectF(0, 0, destination.size.width, destination.size.height), image, pixels);
    m_painter.restore();
}

} // namespace platform
