/*
 * Fills a pill and an optional triangular pointer as one path in one colour. The setters store
 * their value and ask for a repaint; paintEvent() takes the pill from bubbleRect() and puts the
 * pointer into the strip left free there.
 */
#include "Tessellaray/Source/Core/TLGuideView.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal pointerHeight = 12;

} // namespace

TLGuideView::TLGuideView(QWidget *parent) : QWidget(parent)
{
}

void TLGuideView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void TLGuideView::setTail(qint32 tail)
{
    m_tail = tail;
    update();
}

QRectF TLGuideView::bubbleRect() const
{
    // The pointer's height is taken off the side it points to: in a view 40 high, tail 1 leaves a
    // pill from y 12 to 40.
    QRectF bubble(rect());
    if (m_tail == TailUp)
        bubble.setTop(bubble.top() + pointerHeight);
    else if (m_tail == TailDown)
        bubble.setBottom(bubble.bottom() - pointerHeight);
    return bubble;
}

void TLGuideView::paintEvent(QPaintEvent *)
{
    if (!m_color.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bubble = bubbleRect();
    QPainterPath path;
    path.addRoundedRect(bubble, bubble.height() / 2, bubble.height() / 2);
    const qreal right = width();
    if (m_tail == TailUp) {
        const qreal b = bubble.top();
        // The tip touches the view's top edge: at a width of 200 the base runs from x 174 to 186
        // and the tip is at 180.
        path.addPolygon(QPolygonF({QPointF(right - 26, b), QPointF(right - 20, b - pointerHeight), QPointF(right - 14, b)}));
    } else if (m_tail == TailDown) {
        const qreal b = bubble.bottom();
        path.addPolygon(QPolygonF({QPointF(14, b), QPointF(20, b + pointerHeight), QPointF(26, b)}));
    }
    path.setFillRule(Qt::WindingFill);
    painter.fillPath(path, m_color);
}
