/*
 * A popup window that shows a content widget in a rounded body with an arrow pointing at a
 * rectangle of another widget. Showing it picks the edge first, because content placement, arrow
 * tip and painting all depend on m_edge. The position is worked out from the content's size at
 * that moment, so content and size should be set before. Closing and hiding both end in
 * finishClosing, which m_shown limits to one pair of signals per showing.
 */
#include "Platform/CollectionView/Popover.h"

#include "Platform/Windows/WindowAnimator.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace platform {

Popover::Popover(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_background = palette().color(QPalette::Window);
    m_surroundings = m_background;
}

Popover::~Popover() = default;

// The popover takes over the content as its child and disposes of the one it replaces, also when
// given null. Deferred deletion lets the old content still be running an event handler of its own.
void Popover::setContentWidget(QWidget *content)
{
    if (m_content && m_content != content)
        m_content->deleteLater();
    m_content = content;
    if (content) {
        content->setParent(this);
        placeContent();
    }
}

QSize Popover::contentSize() const
{
    return m_content ? m_content->size() : QSize();
}

void Popover::setContentSize(QSize size)
{
    if (m_content)
        m_content->resize(size);
    // Reads the size back from the content, whose minimum or maximum size may have altered the
    // request.
    placeContent();
}

void Popover::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void Popover::showRelativeToRect(const QRect &anchorRect, QWidget *anchor, Edge preferredEdge)
{
    if (!anchor)
        return;
    m_surroundings = anchor->window()->palette().color(QPalette::Window);
    const QRect global(anchor->mapToGlobal(anchorRect.topLeft()), anchorRect.size());
    const QSize size = contentSize() + QSize(0, arrowHeight);
    const QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(), size);

    m_edge = preferredEdge;
    // Below gives way only if there is room above; Above gives way whenever it does not fit, so
    // Below is the fallback. On a screen ending at 1079, an anchor from 980 to 1000 and a height
    // of 120 reach 1120, so the popover goes above, at 860.
    if (m_edge == Edge::Below && global.bottom() + size.height() > available.bottom()
        && global.top() - size.height() >= available.top())
        m_edge = Edge::Above;
    else if (m_edge == Edge::Above && global.top() - size.height() < available.top())
        m_edge = Edge::Below;

    const int centre = global.center().x();
    int x = centre - size.width() / 2;
    // On a screen 1920 wide, a popover of 300 centred on 1900 moves from x 1750 to 1620. The inner
    // qMax keeps the bounds in order when the popover is wider than the screen; its left edge then
    // stays visible.
    x = qBound(available.left(), x, qMax(available.left(), available.right() + 1 - size.width()));
    const int y = m_edge == Edge::Below ? global.bottom() + 1 : global.top() - size.height();
    // The arrow keeps pointing at the anchor when the body is pushed aside by the screen edge.
    const int tipX = qBound(cornerRadius + arrowWidth / 2, centre - x, size.width() - cornerRadius - arrowWidth / 2);
    m_arrowTip = QPoint(tipX, m_edge == Edge::Below ? 0 : size.height());
    placeContent();
    move(x, y);
    // Arms finishClosing, which sends no signals while this is false.
    m_shown = true;
    show();
    raise();
    activateWindow();
    if (m_content)
        m_content->setFocus();
}

void Popover::close(bool animate)
{
    Q_UNUSED(animate) // the offscreen and X11 platforms fade nothing; close at once
    QWidget::close();
}

void Popover::keyPressEvent(QKeyEvent *event)
{
    // Keys that the focused content ignores arrive here too, as Qt passes them on to the parent
    // widget.
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without a compositing manager the window's transparent pixels show black on the screen,
    // so the corners and the sides of the arrow take the anchor window's background instead.
    if (!WindowAnimator::windowSystemShowsAlpha())
        painter.fillRect(rect(), m_surroundings);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = m_edge == Edge::Below ? QRectF(0, arrowHeight, width(), height() - arrowHeight)
                                              : QRectF(0, 0, width(), height() - arrowHeight);
    QPainterPath path;
    // The half-pixel inset centres the one-pixel outline on whole pixels, which keeps it sharp and
    // inside the window.
    path.addRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    QPainterPath arrow;
    // The arrow's base reaches into the body, so that uniting the two paths leaves one outline
    // with no line across the joint.
    const qreal base = m_edge == Edge::Below ? body.top() + 1 : body.bottom() - 1;
    arrow.moveTo(m_arrowTip.x() - arrowWidth / 2.0, base);
    arrow.lineTo(m_arrowTip);
    arrow.lineTo(m_arrowTip.x() + arrowWidth / 2.0, base);
    arrow.closeSubpath();
    path = path.united(arrow);
    painter.fillPath(path, m_background);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(path);
}

void Popover::closeEvent(QCloseEvent *event)
{
    finishClosing();
    QWidget::closeEvent(event);
}

void Popover::hideEvent(QHideEvent *event)
{
    // A click outside hides a popup without closing it.
    finishClosing();
    QWidget::hideEvent(event);
}

void Popover::placeContent()
{
    if (!m_content)
        return;
    resize(m_content->width(), m_content->height() + arrowHeight);
    m_content->move(0, m_edge == Edge::Below ? arrowHeight : 0);
}

void Popover::finishClosing()
{
    if (!m_shown)
        return;
    // Cleared before the signals go out, so that a slot calling close(), or the hide event that
    // follows a close event, does not send them again.
    m_shown = false;
    Q_EMIT willClose();
    Q_EMIT didClose();
}

} // namespace platform
