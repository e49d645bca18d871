#pragma once

#include "Platform/Geometry/Rect.h"

class QBrush;
class QImage;
class QPainter;

namespace platform {

// Drawing in y-up coordinates, as the program's views and offscreen bitmaps use them: the
// origin is at the bottom-left and y grows upwards. Images are drawn upright all the same.
//
// The context draws through a QPainter that the caller owns and keeps alive; it turns the
// painter's y axis over the given height (in the painter's current coordinates) and gives the
// painter back in the state it found it when the context goes away. Like QPainter, one context
// is used by one thread at a time.
class GraphicsContext
{
public:
    GraphicsContext(QPainter &painter, qreal height);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext &) = delete;
    GraphicsContext &operator=(const GraphicsContext &) = delete;

    QPainter &painter() const { return m_painter; }
    qreal height() const { return m_height; }
    // Device pixels per point of what the painter draws into now.
    double pixelsPerPoint() const;

    // Saves and restores the fill colour and anything else set on the painter in between.
    void saveGraphicsState();
    void restoreGraphicsState();

    // A plain colour or a pattern (QColor converts to a brush).
    void setFillColor(const QBrush &fill);
    void fillRect(const Rect &rect);

    // Draws the part `source` of the image (y-up, in the image's points: pixels divided by its
    // device pixel ratio) into `destination`, composited over what is there.
    void drawImage(const Rect &destination, const QImage &image, const Rect &source);

private:
    QPainter &m_painter;
    qreal m_height;
    int m_savedStates = 0;
};

} // namespace platform
