// The image view's input side: keys that scroll, the mouse drawing, resizing and moving the
// selection, drag-scrolling, cursors, the size read-out and dropped files.

#include "Tessellaray/Source/Image/TLImageView.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Image/TLImageClipView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cfloat>
#include <cmath>

using platform::Point;
using platform::Rect;

namespace {

constexpr int kDragTimerMs = 100;
// A press and release this quick that leaves a selection this thin was a click, not a drag.
constexpr double kSliverSeconds = 1.0;
constexpr double kSliverPoints = 2.0;
// The read-out keeps this far inside the selection, and is this much wider than its text.
constexpr double kInfoMargin = 10;
constexpr double kInfoPadding = 8;
constexpr double kInfoCornerRadius = 6;

// Bold, at the size of small controls: the desktop's font is taken at 11/13 of its size, the
// proportion of small to regular controls.
const QFont &selectionInfoFont()
{
    static const QFont font = [] {
        QFont f = QApplication::font();
        f.setBold(true);
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * 11.0 / 13.0);
        return f;
    }();
    return font;
}

// Rounded in single precision, halves away from zero.
QString sizeNumber(double value)
{
    return QString::asprintf("%g", double(std::round(float(value))));
}

bool isDragging(const QMouseEvent *event)
{
    return event->buttons() & Qt::LeftButton;
}

} // namespace

// MARK: Keys

void TLImageView::keyPressEvent(QKeyEvent *event)
{
    TLImageClipView *clip = enclosingClipView();
    QScrollArea *area = clip ? clip->scrollView() : nullptr;
    if (!clip) {
        QWidget::keyPressEvent(event);
        return;
    }
    const Point b = clip->bounds().origin;
    // A line is the scroll bars' single step along each axis.
    const double sx = area ? area->horizontalScrollBar()->singleStep() : 0;
    const double sy = area ? area->verticalScrollBar()->singleStep() : 0;
    Point target;
    switch (event->key()) {
    case Qt::Key_Up:
        target = {b.x, b.y - sy};
        break;
    case Qt::Key_Down:
        target = {b.x, b.y + sy};
        break;
    case Qt::Key_Left:
        target = {b.x - sx, b.y};
        break;
    case Qt::Key_Right:
        target = {b.x + sx, b.y};
        break;
    case Qt::Key_Home:
        target = {0, 0};
        break;
    case Qt::Key_End:
        target = {0, FLT_MAX};
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    clip->scrollToPoint(clip->constrainScrollPoint(target));
    event->accept();
}

// MARK: Mouse

Point TLImageView::viewPoint(QPointF widgetPoint) const
{
    return Point{widgetPoint.x(), height() - widgetPoint.y()};
}

Point TLImageView::eventPoint(QPointF widgetPoint) const
{
    const Rect content = contentFrame();
    const Point p = ConstrainPoint(viewPoint(widgetPoint), content);
    return Point{p.x - content.minX(), p.y - content.minY()};
}

void TLImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The click that brings an inactive window forward does nothing else.
    if (!isActiveWindow())
        return;
    const Point p = eventPoint(event->position());
    const Rect d = selectionDisplayFrame();
    m_selectionPart = pointInSelection(p);
    // The anchor is the corner opposite the dragged handle; an edge uses one of its numbers.
    switch (m_selectionPart) {
    case TLSelectionPart::Outside:
        m_downPoint = p;
        m_newSelection = true;
        // A selection drawn by hand is free of any ratio.
        m_constrainSelection = 0;
        break;
    case TLSelectionPart::BottomLeft:
    case TLSelectionPart::Left:
        m_downPoint = TopRightOfRect(d);
        break;
    case TLSelectionPart::BottomRight:
    case TLSelectionPart::Bottom:
        m_downPoint = TopLeftOfRect(d);
        break;
    case TLSelectionPart::TopRight:
    case TLSelectionPart::Right:
        m_downPoint = BottomLeftOfRect(d);
        break;
    case TLSelectionPart::TopLeft:
    case TLSelectionPart::Top:
        m_downPoint = BottomRightOfRect(d);
        break;
    default:
        m_downPoint = p;
        break;
    }
    m_downTime = platform::Clock::now();
    m_sizeAtDown = d.size;
    m_dragWindowPoint = event->scenePosition();
    m_pointer = viewPoint(event->position());
    delete m_dragTimer;
    m_dragTimer = new QTimer(this);
    m_dragTimer->setInterval(kDragTimerMs);
    QTimer *timer = m_dragTimer;
    connect(timer, &QTimer::timeout, this, [this, timer] { dragTimer(timer); });
    timer->start();
    updateTrackingAreas();
    if (m_selectionPart != TLSelectionPart::Outside) {
        m_animateSelection = true;
        update();
    }
}

void TLImageView::mouseMoveEvent(QMouseEvent *event)
{
    const Point p = viewPoint(event->position());
    if (isDragging(event) && m_downPoint) {
        m_dragWindowPoint = event->scenePosition();
        mouseDragged(eventPoint(event->position()), event->modifiers().testFlag(Qt::ShiftModifier));
    }
    pointerMoved(rect().contains(event->position().toPoint()) ? std::optional<Point>(p) : std::nullopt);
}

void TLImageView::mouseDragged(Point point, bool keepProportions)
{
    Rect r = currentDragRect(point);
    const Rect d = selectionDisplayFrame();
    // Pinned to the content, where the drag rectangle lives: the view's bounds are in other
    // coordinates and reach past the content when the view is the larger.
    const Rect bounds(Point(), contentDisplaySize());
    const bool edge = m_selectionPart >= TLSelectionPart::Bottom && m_selectionPart <= TLSelectionPart::Left;
    if (m_constrainSelection != 0 && m_selectionPart != TLSelectionPart::Inside) {
        const bool heightLed = std::abs(r.size.height - d.size.height) > std::abs(r.size.width - d.size.width);
        const std::optional<Rect> screen = screenFrame();
        const platform::Size ratio = AspectRatioFromTag(m_constrainSelection, screen ? &*screen : nullptr,
                                                        m_delegate ? m_delegate->currentSize() : platform::Size());
        r = ConstrainAndPinRectWithAspectRatio(r, bounds, ratio, m_selectionPart, heightLed);
    } else if (keepProportions && m_selectionPart != TLSelectionPart::Outside
               && m_selectionPart != TLSelectionPart::Inside) {
        if (edge) {
            // An edge moves one side; the other follows it, growing away from the fixed
            // corner the edge's anchor names.
            const bool vertical = m_selectionPart == TLSelectionPart::Left || m_selectionPart == TLSelectionPart::Right;
            const qint32 corner = m_selectionPart == TLSelectionPart::Left     ? TLSelectionPart::TopLeft
                : m_selectionPart == TLSelectionPart::Bottom ? TLSelectionPart::BottomRight
                                                             : TLSelectionPart::TopRight;
            r = ConstrainAndPinRectWithAspectRatio(r, bounds, m_sizeAtDown, corner, vertical);
        } else {
            // A corner as a fixed ratio drags it: the side that changed less leads.
            const bool heightLed = std::abs(r.size.height - d.size.height) > std::abs(r.size.width - d.size.width);
            r = ConstrainAndPinRectWithAspectRatio(r, bounds, m_sizeAtDown, m_selectionPart, heightLed);
        }
    }
    if (m_newSelection)
        setSelectionDisplayFrame(Rect());
    setSelectionDisplayFrame(r);
    if (m_selectionPart != TLSelectionPart::Outside && m_selectionPart != TLSelectionPart::Inside)
        showSelectionInfoForPart(m_selectionPart);
    m_newSelection = false;
}

void TLImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    delete m_dragTimer;
    m_dragTimer = nullptr;
    if (m_downPoint) {
        const Point p = eventPoint(event->position());
        if (p == *m_downPoint && m_selectionPart == TLSelectionPart::Outside) {
            setSelectionDisplayFrame(Rect());
        } else {
            const Rect d = selectionDisplayFrame();
            const bool quick = m_downTime && platform::Clock::now() - *m_downTime <= kSliverSeconds;
            if (quick && (d.size.width <= kSliverPoints || d.size.height <= kSliverPoints))
                setSelectionDisplayFrame(Rect());
        }
    }
    endDrag();
}

void TLImageView::endDrag()
{
    m_downPoint.reset();
    m_downTime.reset();
    m_newSelection = false;
    m_selectionPart = TLSelectionPart::Outside;
    updateTrackingAreas();
    m_animateSelection = true;
    update();
}

Rect TLImageView::currentDragRect(Point p)
{
    if (!m_downPoint)
        return Rect();
    const Point a = *m_downPoint;
    const Rect d = selectionDisplayFrame();
    qint32 &part = m_selectionPart;
    switch (part) {
    case TLSelectionPart::Inside: {
        const Rect moved(d.minX() + p.x - a.x, d.minY() + p.y - a.y, d.size.width, d.size.height);
        m_downPoint = p;
        return PinRectToRect(moved, Rect(Point(), contentDisplaySize()));
    }
    case TLSelectionPart::Bottom:
    case TLSelectionPart::Top:
        if (part == TLSelectionPart::Bottom && p.y > a.y)
            part = TLSelectionPart::Top;
        else if (part == TLSelectionPart::Top && p.y < a.y)
            part = TLSelectionPart::Bottom;
        return Rect(d.minX(), std::min(p.y, a.y), d.size.width, std::max(std::abs(a.y - p.y), 1.0));
    case TLSelectionPart::Right:
    case TLSelectionPart::Left:
        if (part == TLSelectionPart::Right && p.x < a.x)
            part = TLSelectionPart::Left;
        else if (part == TLSelectionPart::Left && p.x > a.x)
            part = TLSelectionPart::Right;
        return Rect(std::min(p.x, a.x), d.minY(), std::max(std::abs(a.x - p.x), 1.0), d.size.height);
    default:
        break;
    }
    // A corner, or a new selection: from the anchor to the pointer, whichever way that goes.
    const float ax = float(a.x), ay = float(a.y), px = float(p.x), py = float(p.y);
    const float x = std::min(ax, px), y = std::min(ay, py);
    float w = std::max(ax, px) - x, h = std::max(ay, py) - y;
    if (w < 1.0f)
        w += 1.0f;
    if (h < 1.0f)
        h += 1.0f;
    if (px > ax && py > ay)
        part = TLSelectionPart::TopRight;
    else if (px > ax && py < ay)
        part = TLSelectionPart::BottomRight;
    else if (px < ax && py < ay)
        part = TLSelectionPart::BottomLeft;
    else if (px < ax && py > ay)
        part = TLSelectionPart::TopLeft;
    return Rect(x, y, w, h);
}

void TLImageView::dragTimer(QTimer *timer)
{
    TLImageClipView *clip = enclosingClipView();
    if (timer != m_dragTimer || !clip || !window())
        return;
    // The selection itself changes only with the pointer's own moves.
    const QPointF inClip = clip->mapFrom(window(), m_dragWindowPoint);
    clip->autoscroll(Point{inClip.x(), inClip.y()});
}

std::optional<Rect> TLImageView::screenFrame() const
{
    if (const auto *shown = qobject_cast<const platform::Window *>(window()))
        if (const std::optional<platform::Screen> screen = shown->screen())
            return screen->frame();
    return std::nullopt;
}

void TLImageView::contextMenuEvent(QContextMenuEvent *event)
{
    platform::Menu *menu = m_delegate ? m_delegate->menu() : nullptr;
    if (!menu) {
        QWidget::contextMenuEvent(event);
        return;
    }
    menu->popup(event->globalPos());
    event->accept();
}

// MARK: Tracking areas and cursors

void TLImageView::updateTrackingAreas()
{
    m_cursorTrackingAreas.clear();
    const Rect visible = visibleRect();
    if (m_selectionPart != TLSelectionPart::Outside) {
        const QCursor cursor = m_selectionPart == TLSelectionPart::Inside ? QCursor(Qt::ClosedHandCursor)
                                                                          : TLImageSelection::cursorForPart(m_selectionPart);
        m_cursorTrackingAreas.append({visible, m_selectionPart, cursor});
    } else {
        m_cursorTrackingAreas.append({visible, TLSelectionPart::Outside, QCursor(Qt::CrossCursor)});
        const Point origin = contentFrame().origin;
        auto toView = [origin](Rect r) {
            r.origin = Point{r.minX() + origin.x, r.minY() + origin.y};
            return r;
        };
        const Rect body = toView(selectionDisplayFrame());
        if (body.size.width > 0 && body.size.height > 0) {
            m_cursorTrackingAreas.append({body, TLSelectionPart::Inside, QCursor(Qt::OpenHandCursor)});
            for (const TLSelectionHandle &handle : selectionControlPointRects())
                m_cursorTrackingAreas.append({toView(handle.rect), handle.part, handle.cursor, true});
        }
    }
    if (m_pointer)
        cursorUpdate(*m_pointer);
}

void TLImageView::pointerMoved(std::optional<Point> point)
{
    m_pointer = point;
    // Areas track only in the active window, as the pointer's cursor belongs to it.
    if (!isActiveWindow())
        return;
    // Leaving first, so that moving from one handle to the next shows the new one's size.
    for (TrackingArea &area : m_cursorTrackingAreas) {
        if (area.inside && !(point && area.rect.contains(*point))) {
            area.inside = false;
            if (area.controlPoint)
                hideSelectionInfo();
        }
    }
    for (TrackingArea &area : m_cursorTrackingAreas) {
        if (!area.inside && point && area.rect.contains(*point)) {
            area.inside = true;
            if (area.controlPoint)
                showSelectionInfoForPart(area.part);
        }
    }
    if (point)
        cursorUpdate(*point);
}

void TLImageView::cursorUpdate(Point point)
{
    // The last area made wins: handles over the selection's body over the crosshair.
    for (auto area = m_cursorTrackingAreas.crbegin(); area != m_cursorTrackingAreas.crend(); ++area) {
        if (area->rect.contains(point)) {
            setCursor(area->cursor);
            return;
        }
    }
}

void TLImageView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // A drag keeps the pointer's moves coming to the view; only a hover leaves it.
    if (!m_downPoint)
        pointerMoved(std::nullopt);
}

// MARK: Size read-out

void TLImageView::showSelectionInfoForPart(qint32 part)
{
    const Rect content = contentFrame();
    Rect f = selectionDisplayFrame();
    f.origin = Point{f.minX() + content.minX(), f.minY() + content.minY()};
    const QString text = sizeNumber(f.size.width) + QStringLiteral(" \u00D7 ") + sizeNumber(f.size.height);
    const QFontMetricsF metrics(selectionInfoFont());
    const double tw = metrics.horizontalAdvance(text) + kInfoPadding;
    const double th = metrics.height();
    const double left = f.minX() + kInfoMargin;
    const double right = f.maxX() - kInfoMargin - tw;
    const double centreX = f.minX() + f.size.width * 0.5 - tw * 0.5;
    const double bottom = f.minY() + kInfoMargin;
    const double top = f.maxY() - kInfoMargin - th;
    const double centreY = f.minY() + f.size.height * 0.5 - th * 0.5;
    Point origin;
    switch (part) {
    case TLSelectionPart::BottomLeft:
        origin = {left, bottom};
        break;
    case TLSelectionPart::BottomRight:
        origin = {right, bottom};
        break;
    case TLSelectionPart::TopRight:
        origin = {right, top};
        break;
    case TLSelectionPart::TopLeft:
        origin = {left, top};
        break;
    case TLSelectionPart::Bottom:
        origin = {centreX, bottom};
        break;
    case TLSelectionPart::Right:
        origin = {right, centreY};
        break;
    case TLSelectionPart::Top:
        origin = {centreX, top};
        break;
    case TLSelectionPart::Left:
        origin = {left, centreY};
        break;
    default:
        break;
    }
    const double x0 = std::round(origin.x), y0 = std::round(origin.y);
    m_selectionInfoFrame = Rect(x0, y0, std::round(origin.x + tw) - x0, std::round(origin.y + th) - y0);
    m_selectionInfoText = text;
    m_selectionInfoHidden = false;
    update();
}

void TLImageView::hideSelectionInfo()
{
    if (m_selectionInfoHidden)
        return;
    m_selectionInfoHidden = true;
    update();
}

void TLImageView::paintSelectionInfo(QPainter &painter)
{
    if (m_selectionInfoHidden)
        return;
    const Rect f = m_selectionInfoFrame;
    paintInfoBox(painter, QRectF(f.minX(), height() - f.maxY(), f.size.width, f.size.height), m_selectionInfoText);
}

void TLImageView::paintProgress(QPainter &painter)
{
    // The decode under way has nothing to show yet: a note over the empty window says that
    // the picture is coming, centred on what is in view.
    const QString text = tr("Loading\u2026");
    const QFontMetricsF metrics(selectionInfoFont());
    const double w = metrics.horizontalAdvance(text) + 2 * kInfoPadding;
    const double h = metrics.height() + kInfoPadding;
    const Rect visible = visibleRect();
    const QPointF centre(visible.midX(), height() - visible.midY());
    paintInfoBox(painter, QRectF(centre.x() - w * 0.5, centre.y() - h * 0.5, w, h), text);
}

void TLImageView::paintInfoBox(QPainter &painter, const QRectF &box, const QString &text)
{
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(box, kInfoCornerRadius, kInfoCornerRadius);
    // A soft shadow below, then the half-transparent white box and the text.
    painter.fillPath(path.translated(0, 2), QColor(0, 0, 0, 40));
    painter.fillPath(path, QColor(255, 255, 255, 128));
    painter.setPen(Qt::black);
    painter.setFont(selectionInfoFont());
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

// MARK: Dropped files

void TLImageView::dragEnterEvent(QDragEnterEvent *event)
{
    m_fileDrop.dragEnterEvent(this, event);
}

void TLImageView::dragMoveEvent(QDragMoveEvent *event)
{
    m_fileDrop.dragMoveEvent(this, event);
}

void TLImageView::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_fileDrop.dragLeaveEvent(event);
}

void TLImageView::dropEvent(QDropEvent *event)
{
    m_fileDrop.dropEvent(this, event);
}
