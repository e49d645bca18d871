/*
 * Builds the half-rounded outline and paints the two glossy panels by stacking translucent fills
 * from back to front. Both panels share the same helpers: a rounded rectangle, a thin band along
 * its edge and a bottom-to-top gradient. With y pointing up, gradient stop 0 is the bottom edge.
 * Each panel saves the context's state first and restores it last, so the antialiasing hint does
 * not reach later drawing.
 */
#include "Tessellaray/Source/Core/TLBezierPath.h"

#include "Platform/Graphics/GraphicsContext.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal glossRadius = 4;

QColor white(float level, float alpha)
{
    return QColor::fromRgbF(level, level, level, alpha);
}

QPainterPath roundRect(const platform::Rect &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect.toQRectF(), glossRadius, glossRadius);
    return path;
}

// The band between the rounded rectangle over `rect` and the one over `rect` inset by `width`.
QPainterPath ring(const platform::Rect &rect, double width)
{
    // Both outlines have the same corner radius of 4, so the band is `width` thick along the sides
    // and about 1.4 times that across a corner's diagonal.
    return roundRect(rect).subtracted(roundRect(rect.insetBy(width, width)));
}

// A gradient from the bottom edge of the rectangle (first stop) to its top edge (last stop).
void fillWithGradient(QPainter &painter, const QPainterPath &path, const platform::Rect &rect,
                      const QGradientStops &stops)
{
    QLinearGradient gradient(QPointF(0, rect.minY()), QPointF(0, rect.maxY()));
    gradient.setStops(stops);
    painter.fillPath(path, gradient);
}

QGradientStops darkStops(float alpha)
{
    // The grey is darkest just below the middle and rises sharply just above it, which makes the
    // glossy break: in a rectangle 100 high it is 0.118 at 46.2 and 0.166 at 54.8.
    return {{0.0, white(0.154f, alpha)}, {0.462, white(0.118f, alpha)}, {0.548, white(0.166f, alpha)},
            {1.0, white(0.307f, alpha)}};
}

} // namespace

QPainterPath TLBezierPath::bezierPathWithHalfRoundRectInRect(const platform::Rect &rect, double radius, bool top)
{
    const double x = rect.minX();
    const double y = rect.minY();
    const double w = rect.size.width;
    const double h = rect.size.height;
    const double r = std::max(0.0, std::min(radius, std::min(w, h) / 2));
    const platform::Rect inner = rect.insetBy(r, r);
    const double mid = y + h / 2;
    QPainterPath path;
    // Arcs run counterclockwise in y-up terms; QPainterPath angles are counterclockwise for
    // y-up too, and arcTo joins the current point with a line.
    auto arc = [&path, r](double cx, double cy, double from) {
        // Qt puts angle a at (cx + r cos a, cy - r sin a), so the negated angles turn the arc the
        // y-up way: with `from` 0 it runs from (cx + r, cy) to (cx, cy + r).
        path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -from, -90);
    };
    if (top) {
        path.moveTo(x, mid);
        path.lineTo(x, y);
        path.lineTo(x + w, y);
        path.lineTo(x + w, mid);
        arc(inner.maxX(), inner.maxY(), 0);
        arc(inner.minX(), inner.maxY(), 90);
    } else {
        path.moveTo(x + w, mid);
        path.lineTo(x + w, y + h);
        path.lineTo(x, y + h);
        path.lineTo(x, mid);
        arc(inner.minX(), inner.minY(), 180);
        arc(inner.maxX(), inner.minY(), 270);
    }
    path.closeSubpath();
    return path;
}

void TLBezierPath::fillDarkGlossyRoundRectInRect(platform::GraphicsContext &context, const platform::Rect &rect)
{
    context.saveGraphicsState();
    QPainter &painter = context.painter();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath body = roundRect(rect);
    painter.fillPath(body, white(0.15f, 0.7f));
    // Over the 0.7 fill, the 0.6 gradient leaves 0.3 x 0.4 = 0.12 of the background showing.
    fillWithGradient(painter, body, rect, darkStops(0.6f));
    fillWithGradient(painter, ring(rect, 0.5), rect, {{0.0, white(0.0f, 0.1f)}, {1.0, white(0.0f, 0.7f)}});
    const platform::Rect highlight = rect.insetBy(1, 1);
    fillWithGradient(painter, ring(highlight, 0.5), highlight,
                     {{0.0, white(0.44f, 0.12f)}, {0.5, white(0.24f, 0.05f)}, {1.0, white(0.88f, 0.25f)}});
    context.restoreGraphicsState();
}

void TLBezierPath::fillGlossyRoundRectInRect(platform::GraphicsContext &context, const platform::Rect &rect)
{
    context.saveGraphicsState();
    QPainter &painter = context.painter();
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring goes under the gradient, whose 0.9 alpha lets only a tenth of it through as a
    // slightly denser edge.
    painter.fillPath(ring(rect, 1), white(0.15f, 0.8f));
    fillWithGradient(painter, roundRect(rect), rect, darkStops(0.9f));
    const platform::Rect highlight = rect.insetBy(0.5, 0.5);
    fillWithGradient(painter, ring(highlight, 0.5), highlight, {{0.0, white(0.65f, 0.15f)}, {1.0, white(0.85f, 0.15f)}});
    context.restoreGraphicsState();
}
