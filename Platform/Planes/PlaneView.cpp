#include "Platform/Planes/PlaneView.h"

#include "Platform/Planes/Plane.h"

#include <QPainter>

namespace platform {

PlaneView::PlaneView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

PlaneView::~PlaneView() = default;

Rect PlaneView::bounds() const
{
    return Rect(0, 0, width(), height());
}

Plane *PlaneView::addPlane()
{
    auto *plane = new Plane(this);
    connect(plane, &Plane::changed, this, qOverload<>(&QWidget::update));
    m_planes.append(plane);
    return plane;
}

QList<Plane *> PlaneView::planes() const
{
    QList<Plane *> result;
    for (const QPointer<Plane> &plane : m_planes) {
        if (plane)
            result.append(plane);
    }
    return result;
}

void PlaneView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // y-up view coordinates to the widget's y-down ones.
    const QTransform toWidget(1, 0, 0, -1, 0, height());
    for (const QPointer<Plane> &plane : std::as_const(m_planes)) {
        if (!plane || plane->isHidden())
            continue;
        const double opacity = plane->presentationOpacity();
        const QImage contents = plane->contents();
        if (opacity <= 0 || contents.isNull())
            continue;
        const Size size = plane->boundsSize();
        const Point anchor = plane->anchorPoint();
        const Point position = plane->presentationPosition();
        // The plane's own rectangle around its anchor, turned by its transform, at its position.
        const QTransform placed = plane->presentationTransform().toQTransform()
                                  * QTransform::fromTranslate(position.x, position.y) * toWidget;
        painter.setTransform(placed);
        painter.setOpacity(opacity);
        // Pictures are stored top row first: draw them mirrored back so they stand upright.
        const QRectF target(-size.width * anchor.x, -size.height * anchor.y, size.width, size.height);
        painter.save();
        painter.translate(0, target.top() + target.bottom());
        painter.scale(1, -1);
        painter.drawImage(target, contents);
        painter.restore();
    }
}

} // namespace platform

// The meta-object here rather than in the library's one file of meta-objects: see
// MoviePlayerView.cpp.
#include "moc_PlaneView.cpp"
