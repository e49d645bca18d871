#pragma once

#include <QPointF>

#include <optional>

class QWheelEvent;

namespace platform {

// Turns touchpad scrolling into swipes: one swipe per gesture (from the fingers touching to
// their lifting), once the fingers have moved far enough. Only scrolls that carry gesture
// phases count, so the notches of a mouse wheel and the coasting after a flick never swipe.
// Main thread only.
class ScrollSwipe
{
public:
    // How far (in eighths of a degree, as Qt's wheel deltas count) the fingers move before the
    // gesture counts as a swipe.
    static constexpr double threshold = 60.0;

    // Takes one scroll event; answers the way the fingers went (x positive to the right, y
    // positive upwards) at the event that completes a swipe, and nothing otherwise.
    std::optional<QPointF> take(const QWheelEvent &event);

private:
    QPointF m_moved;
    bool m_inGesture = false;
    bool m_swiped = false;
};

} // namespace platform
