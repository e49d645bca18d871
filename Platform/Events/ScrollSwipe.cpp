#include "Platform/Events/ScrollSwipe.h"

#include <QWheelEvent>

#include <cmath>

namespace platform {

std::optional<QPointF> ScrollSwipe::take(const QWheelEvent &event)
{
    switch (event.phase()) {
    case Qt::ScrollBegin:
        m_inGesture = true;
        m_swiped = false;
        m_moved = {};
        break;
    case Qt::ScrollUpdate:
        // Some systems send no begin: the first update starts the gesture.
        if (!m_inGesture) {
            m_inGesture = true;
            m_swiped = false;
            m_moved = {};
        }
        break;
    case Qt::ScrollEnd:
        m_inGesture = false;
        return std::nullopt;
    case Qt::NoScrollPhase:
    case Qt::ScrollMomentum:
        return std::nullopt;
    }
    if (m_swiped)
        return std::nullopt;
    // Qt's deltas count as a wheel turns: up and to the left are positive. Natural scrolling
    // reverses them; undone, they follow the fingers, whatever the setting.
    QPointF wheel = event.angleDelta();
    if (event.inverted())
        wheel = -wheel;
    m_moved += QPointF(-wheel.x(), wheel.y());
    if (std::abs(m_moved.x()) < threshold && std::abs(m_moved.y()) < threshold)
        return std::nullopt;
    m_swiped = true;
    return m_moved;
}

} // namespace platform
