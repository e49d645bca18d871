/*
 * Strokes a three-sided outline in half-transparent white as one path of two open pieces, whose
 * ends leave the gap. It keeps no state, so a paint follows the widget's current size.
 */
#include "Tessellaray/Source/Image/TLBracketView.h"

#include "Platform/Geometry/Rect.h"
#include "Platform/Graphics/GraphicsContext.h"

#include <QPainter>
#include <QPainterPath>

TLBracketView::TLBracketView(QWidget *parent) : QWidget(parent) {}

void TLBracketView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    platform::GraphicsContext context(painter, height());
    context.saveGraphicsState();
    const platform::Rect bounds(0, 0, width(), height());
    platform::Rect r = bounds.insetBy(12, 6);
    r.origin.x += 1;
    const double middle = r.midY();
    QPainterPath path;
    path.moveTo(r.minX(), r.maxY());
    path.lineTo(r.maxX(), r.maxY());
    path.lineTo(r.maxX(), middle + 9);
    // Together with the 9 on the other side of the middle this adds up to gapForHeight(): in a
    // widget 50 high the edge breaks from 15 to 34, which is 19.
    path.moveTo(r.maxX(), middle - (gapForHeight(height()) - 9));
    path.lineTo(r.maxX(), r.minY());
    path.lineTo(r.minX(), r.minY());
    // Crisp lines, ending flat where they end: the gap is exactly as tall as it is meant to be.
    QPen pen(QColor::fromRgbF(1, 1, 1, 0.5), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    context.restoreGraphicsState();
}
