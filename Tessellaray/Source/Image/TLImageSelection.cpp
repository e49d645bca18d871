/*
 * Converts a selection between image pixels and display points, tests clicks against it and paints
 * it. Both directions build their map in displayTransform, so a frame read for display and one
 * written back agree when the caller passes the same scale and transform. Handles, hit testing and
 * painting all start from the pixel-aligned display frame, which keeps the clickable squares where
 * the drawn ones are. No display geometry is cached: zoom and transform come in with each call,
 * and the image-pixel frame is the state that lasts.
 */
#include "Tessellaray/Source/Image/TLImageSelection.h"

#include "Platform/Graphics/GraphicsContext.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// The transform acts in image pixels and the zoom comes last, so an offset inside the transform is
// zoomed too: x 10 moved by 5 at scale 2 ends at 30.
platform::AffineTransform displayTransform(float scale, const platform::AffineTransform &transform)
{
    return transform.followedBy(platform::AffineTransform::scale(scale, scale));
}

// All four corners are mapped because a turn or flip changes which one is the minimum. Under (x,
// y) -> (-y, x), the rectangle (0, 0, 4, 2) becomes (-2, 0, 2, 4).
platform::Rect boundingRect(platform::Rect rect, const platform::AffineTransform &map)
{
    const platform::Point corners[] = {map.map({rect.minX(), rect.minY()}), map.map({rect.maxX(), rect.minY()}),
                                       map.map({rect.maxX(), rect.maxY()}), map.map({rect.minX(), rect.maxY()})};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const platform::Point &p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return platform::Rect(minX, minY, maxX - minX, maxY - minY);
}

// Every edge to the nearest multiple of 1 / pixelsPerPoint.
platform::Rect alignToNearest(platform::Rect rect, double pixelsPerPoint)
{
    // Edges are rounded, not origin and size, so the width can change: at 1 pixel per point, 10.4
    // to 12.6 becomes 10 to 13.
    auto align = [pixelsPerPoint](double v) { return std::round(v * pixelsPerPoint) / pixelsPerPoint; };
    const double x0 = align(rect.minX()), x1 = align(rect.maxX());
    const double y0 = align(rect.minY()), y1 = align(rect.maxY());
    return platform::Rect(x0, y0, x1 - x0, y1 - y0);
}

QRectF toQ(platform::Rect rect)
{
    return rect.toQRectF();
}

// A rectangle drawn the other way round, so it cuts a hole under the non-zero rule.
void addReversedRect(QPainterPath &path, platform::Rect rect)
{
    path.moveTo(rect.minX(), rect.minY());
    path.lineTo(rect.minX(), rect.maxY());
    path.lineTo(rect.maxX(), rect.maxY());
    path.lineTo(rect.maxX(), rect.minY());
    path.closeSubpath();
}

// Both shapes run clockwise in Qt, the opposite way to addReversedRect; the dimming path in
// drawInRect depends on that.
void addHandleShape(QPainterPath &path, platform::Rect square, bool constrained)
{
    if (constrained)
        path.addRect(toQ(square));
    else
        path.addEllipse(toQ(square));
}

} // namespace

QCursor TLImageSelection::cursorForPart(std::optional<qint32> part)
{
    // The diagonal cursors of the desktop's theme stand in for drawn resize pictures.
    if (!part)
        return QCursor(Qt::ArrowCursor);
    // Opposite parts share a cursor because they move along the same line. Minimum y is the lower
    // edge on screen, so BottomLeft and TopRight take the rising diagonal.
    switch (*part) {
    case TLSelectionPart::BottomLeft:
    case TLSelectionPart::TopRight:
        return QCursor(Qt::SizeBDiagCursor);
    case TLSelectionPart::BottomRight:
    case TLSelectionPart::TopLeft:
        return QCursor(Qt::SizeFDiagCursor);
    case TLSelectionPart::Bottom:
    case TLSelectionPart::Top:
        return QCursor(Qt::SizeVerCursor);
    case TLSelectionPart::Right:
    case TLSelectionPart::Left:
        return QCursor(Qt::SizeHorCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

// An empty selection gives the zero rectangle. Without a view, edges go to whole points: x 3 to 10
// at scale 0.5 maps to 1.5 to 5 and comes out as 2 to 5.
platform::Rect TLImageSelection::displayFrameWithScale(float scale, const platform::AffineTransform &transform) const
{
    if (!hasSelection())
        return platform::Rect();
    const platform::Rect mapped = boundingRect(m_frame, displayTransform(scale, transform));
    const double pixelsPerPoint = m_view ? m_view->devicePixelRatioF() : 1.0;
    return alignToNearest(mapped, pixelsPerPoint > 0 ? pixelsPerPoint : 1.0);
}

// The inverse of displayFrameWithScale, without its rounding. At zoom 2 with an identity
// transform, (20, 10, 40, 20) is stored as (10, 5, 20, 10).
void TLImageSelection::setDisplayFrame(platform::Rect rect, float scale, const platform::AffineTransform &transform)
{
    bool invertible = false;
    const QTransform inverse = displayTransform(scale, transform).toQTransform().inverted(&invertible);
    // A zero zoom maps everything onto a point: there is no frame to go back to.
    if (!invertible)
        return;
    m_frame = boundingRect(rect, platform::AffineTransform::fromQTransform(inverse));
}

// Handles are 8-point squares at any zoom, centred on the display frame's corners and edge
// middles. For a frame (10, 20, 100, 50), BottomLeft is (6, 16, 8, 8) and Top is (56, 66, 8, 8).
// Parts name places on the display, not in the unturned image.
QList<TLSelectionHandle> TLImageSelection::controlPointRectsWithScale(float scale,
                                                                      const platform::AffineTransform &transform,
                                                                      bool constrained) const
{
    const platform::Rect d = displayFrameWithScale(scale, transform);
    const struct
    {
        qint32 part;
        double fx, fy;
    } places[] = {{TLSelectionPart::BottomLeft, 0, 0}, {TLSelectionPart::BottomRight, 1, 0},
                  {TLSelectionPart::TopRight, 1, 1},   {TLSelectionPart::TopLeft, 0, 1},
                  {TLSelectionPart::Bottom, 0.5, 0},   {TLSelectionPart::Right, 1, 0.5},
                  {TLSelectionPart::Top, 0.5, 1},      {TLSelectionPart::Left, 0, 0.5}};
    QList<TLSelectionHandle> handles;
    for (const auto &place : places) {
        // Stopping here works because the table lists the four corners first; an edge moved ahead
        // of them would end the list early.
        if (constrained && place.part > TLSelectionPart::TopLeft)
            break;
        const double cx = d.minX() + d.size.width * place.fx;
        const double cy = d.minY() + d.size.height * place.fy;
        handles.append({place.part, platform::Rect(cx - 4, cy - 4, 8, 8), cursorForPart(place.part)});
    }
    return handles;
}

qint32 TLImageSelection::pointInSelection(platform::Point point, float scale,
                                          const platform::AffineTransform &transform, bool constrained) const
{
    // Without a selection there are no handles: the zero rectangle's would sit at the
    // content's corner and catch clicks there.
    if (!hasSelection())
        return TLSelectionPart::Outside;
    // The first hit wins, so on a tiny selection with overlapping handles corners go before edges,
    // and handles go before the inside.
    for (const TLSelectionHandle &handle : controlPointRectsWithScale(scale, transform, constrained)) {
        // The negative inset grows the target to 10 points, a point more on each side than the
        // handle's square.
        if (handle.rect.insetBy(-1, -1).contains(point))
            return handle.part;
    }
    return displayFrameWithScale(scale, transform).contains(point) ? TLSelectionPart::Inside
                                                                    : TLSelectionPart::Outside;
}

// Paints in content-relative points: first the dimming, then the frame and grid clipped away from
// the handles, then the handles themselves. The painter's state is restored at the end.
void TLImageSelection::drawInRect(platform::Rect bounds, float scale, const platform::AffineTransform &transform,
                                  bool constrained, bool active, platform::GraphicsContext *context) const
{
    if (!hasSelection() || !context)
        return;
    QPainter &painter = context->painter();
    context->saveGraphicsState();

    platform::Rect d = displayFrameWithScale(scale, transform);
    // The 1-point frame line then lies on the selection's own pixels.
    if (d.size.width > 1)
        d.size.width -= 1;
    if (d.size.height > 1)
        d.size.height -= 1;
    // Computed from the full frame, not the shortened one, so these are the squares
    // pointInSelection tests.
    const QList<TLSelectionHandle> handles = controlPointRectsWithScale(scale, transform, constrained);

    // Dim everything outside the selection.
    QPainterPath dim;
    // Windings add up: the outer rectangle counts 1, the selection's hole brings it to 0, and a
    // handle over the hole brings it back to 1, so the dimming also lies under the handles.
    dim.setFillRule(Qt::WindingFill);
    dim.addRect(toQ(bounds.insetBy(5, 5)));
    addReversedRect(dim, d);
    for (const TLSelectionHandle &handle : handles)
        addHandleShape(dim, handle.rect, constrained);
    painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.6f));

    const QColor frameColor = constrained ? QColor::fromRgbF(1, 1, 0, 1) : QColor::fromRgbF(1, 1, 1, 1);

    // Lines stop at the handles.
    context->saveGraphicsState();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath clip;
    clip.addRect(toQ(d.insetBy(-2, -2)));
    for (const TLSelectionHandle &handle : handles) {
        QPainterPath square;
        square.addRect(toQ(handle.rect));
        clip = clip.subtracted(square);
    }
    // Intersecting keeps the clip the caller has already set in force.
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(frameColor, 1));
    painter.drawRect(toQ(d));
    // The grid needs more than 7 points on both sides. With a left edge at 100 and a width of 300,
    // its vertical lines fall at 199 and 298.
    if (active && d.size.width > 7 && d.size.height > 7) {
        QColor gridColor = frameColor;
        gridColor.setAlphaF(0.5f);
        QPainterPath grid;
        for (double f : {0.33, 0.66}) {
            const double x = d.minX() + d.size.width * f;
            grid.moveTo(x, d.minY());
            grid.lineTo(x, d.maxY());
            const double y = d.minY() + d.size.height * f;
            grid.moveTo(d.minX(), y);
            grid.lineTo(d.maxX(), y);
        }
        painter.strokePath(grid, QPen(gridColor, 1));
    }
    // Drops the clip that cuts out the handle squares; the knobs painted next would otherwise be
    // invisible.
    context->restoreGraphicsState();

    QPainterPath knobs;
    // The half-point inset keeps the 1-point outline within the 8-point square.
    for (const TLSelectionHandle &handle : handles)
        addHandleShape(knobs, handle.rect.insetBy(0.5, 0.5), constrained);
    const float level = active ? 1.0f : 0.5f;
    const float alpha = active ? 1.0f : 0.75f;
    const QColor fill = constrained ? QColor::fromRgbF(level, level, 0, alpha) : QColor::fromRgbF(level, level, level, alpha);
    const QColor stroke = constrained ? QColor::fromRgbF(1, 1, 0, alpha) : QColor::fromRgbF(1, 1, 1, alpha);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(knobs, fill);
    painter.strokePath(knobs, QPen(stroke, 1));

    context->restoreGraphicsState();
}
