/*
 * Paints a flat strip with a bottom edge in colours that depend on the state of its window.
 * viewWillMoveToWindow() ties the view to one platform window at a time, and stopObserving()
 * undoes that when the window changes or closes or the view is destroyed. Posted notifications and
 * activation events both end in windowDidChangeStatus(), which only asks for a repaint;
 * paintEvent() works the state out afresh through isActive().
 */
#include "Tessellaray/Source/Core/TLHeaderView.h"

#include "Platform/Application/Application.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

TLHeaderView::TLHeaderView(QWidget *parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent() must cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Covers a view created inside a window; later moves arrive as ParentChange in event(). The
    // cast gives null for other kinds of top-level widget, and nothing is observed then.
    viewWillMoveToWindow(qobject_cast<platform::Window *>(window()));
}

TLHeaderView::~TLHeaderView()
{
    stopObserving();
}

bool TLHeaderView::isActive() const
{
    const platform::Window *top = qobject_cast<const platform::Window *>(window());
    if (!top)
        return false;
    // Being key counts for panels alone; an ordinary window that is key but not main looks
    // inactive.
    return top->isMainWindow() || (qobject_cast<const platform::Panel *>(top) && top->isKeyWindow());
}

QColor TLHeaderView::backgroundColor(bool active)
{
    const float white = active ? 0.84f : 0.97f;
    return QColor::fromRgbF(white, white, white);
}

QColor TLHeaderView::edgeColor(bool active)
{
    const float white = active ? 0.73f : 0.84f;
    return QColor::fromRgbF(white, white, white);
}

void TLHeaderView::viewWillMoveToWindow(platform::Window *window)
{
    // Keeps a repeated call for the same window from adding a second observer, which would repaint
    // twice.
    if (window == m_window)
        return;
    stopObserving();
    m_window = window;
    if (!window)
        return;
    // Key changes reach the view as activation changes; a change of main window is posted.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, platform::WindowDidResignMainNotification, window,
        [this](const platform::Notification &) { windowDidChangeStatus(); });
    connect(window, &platform::Window::windowWillClose, this, &TLHeaderView::windowWillClose);
}

void TLHeaderView::windowDidChangeStatus()
{
    update();
}

void TLHeaderView::windowWillClose()
{
    stopObserving();
}

void TLHeaderView::stopObserving()
{
    if (!m_window)
        return;
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    // Drops all connections from the window to this view, so windowWillClose() cannot arrive from
    // a window it has left.
    disconnect(m_window, nullptr, this, nullptr);
    m_window = nullptr;
}

bool TLHeaderView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        viewWillMoveToWindow(qobject_cast<platform::Window *>(window()));
        break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        windowDidChangeStatus();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void TLHeaderView::paintEvent(QPaintEvent *)
{
    const bool active = isActive();
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor(active));
    painter.setPen(edgeColor(active));
    // The bottom edge.
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void TLHeaderView::mousePressEvent(QMouseEvent *event)
{
    // The platform may refuse the move or the window may have no handle yet; the press then gets
    // the usual handling.
    if (event->button() == Qt::LeftButton && window()->windowHandle() && window()->windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
