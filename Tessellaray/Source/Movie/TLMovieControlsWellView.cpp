#include "Tessellaray/Source/Movie/TLMovieControlsWellView.h"

#include "Platform/Graphics/GraphicsContext.h"
#include "Tessellaray/Source/Core/TLBezierPath.h"
#include "Tessellaray/Source/Movie/TLDarkAppearance.h"

#include <QPainter>

using platform::Rect;

namespace {

constexpr double kRadius = 4;

QColor white(double level, double alpha)
{
    return QColor::fromRgbF(float(level), float(level), float(level), float(alpha));
}

// A rectangle with its two bottom corners rounded and square top corners.
QPainterPath shape(const Rect &rect)
{
    return TLBezierPath::bezierPathWithHalfRoundRectInRect(rect, kRadius, false);
}

Rect offset(const Rect &rect, double dx, double dy)
{
    return Rect(rect.minX() + dx, rect.minY() + dy, rect.size.width, rect.size.height);
}

} // namespace

TLMovieControlsWellView::TLMovieControlsWellView(QWidget *parent) : QWidget(parent) {}

TLMovieControlsWellView::~TLMovieControlsWellView() = default;

void TLMovieControlsWellView::paintEvent(QPaintEvent *)
{
    // The well is a light-surroundings look; on dark ones the controls stand on their own.
    if (WantsDarkAppearance(this))
        return;
    const bool main = isActiveWindow();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    platform::GraphicsContext context(painter, height());
    const Rect r = Rect(0, 0, width(), height()).insetBy(1, 1);

    // A highlight one point right of and below the face, an edge along its left and top
    // sides, then the face.
    painter.fillPath(shape(offset(r, 1, -1)), white(0.9, main ? 0.7 : 0.25));

    painter.save();
    QPainterPath edgeArea;
    edgeArea.addRect(r.insetBy(-2, -2).toQRectF());
    painter.setClipPath(edgeArea.subtracted(shape(offset(r.insetBy(-1, -1), 1, -1))));
    painter.fillPath(shape(r.insetBy(-1, -1)), white(0.7, main ? 0.6 : 0.25));
    painter.restore();

    painter.fillPath(shape(r), white(0.8, main ? 0.5 : 0.25));
}
