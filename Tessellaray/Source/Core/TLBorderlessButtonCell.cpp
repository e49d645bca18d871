/*
 * Decides what a finished press sends from how long it was held. The button calls startTracking on
 * the press, continueTracking while the mouse is outside and stopTracking at the end; nothing is
 * sent until a sender is set.
 */
#include "Tessellaray/Source/Core/TLBorderlessButtonCell.h"

#include "Platform/Time/Clock.h"

void TLBorderlessButtonCell::getPeriodicDelay(float *delay, float *interval) const
{
    if (delay)
        *delay = float(periodicDelay);
    if (interval)
        *interval = float(periodicInterval);
}

bool TLBorderlessButtonCell::startTracking()
{
    m_mouseDownTime = platform::Clock::now();
    return true;
}

bool TLBorderlessButtonCell::continueTracking(bool baseAnswer) const
{
    return m_endTrackingAction.isEmpty() ? baseAnswer : true;
}

// Released after 0.15 s, the press sends the click action if the mouse is inside and nothing if it
// is outside; from 0.2 s on it sends the end-tracking action wherever the mouse is. A press broken
// off, or without a recorded start, sends the end-tracking action too.
void TLBorderlessButtonCell::stopTracking(bool stopPointInside, bool mouseIsUp)
{
    const std::optional<double> began = m_mouseDownTime;
    m_mouseDownTime.reset();
    if (!mouseIsUp || !began) {
        send(m_endTrackingAction);
        return;
    }
    const double held = platform::Clock::now() - *began;
    if (held < periodicDelay) {
        if (stopPointInside)
            send(m_clickAction);
    } else {
        send(m_endTrackingAction);
    }
}

QString TLBorderlessButtonCell::imageNameForState(bool on, bool showsState, bool imageBound, bool highlighted)
{
    QString name = on && showsState && !imageBound ? TLImageExtensions::hudOnKey : TLImageExtensions::hudNormalKey;
    if (highlighted)
        name += QStringLiteral("_pressed");
    return name;
}

TLBorderlessButtonCell TLBorderlessButtonCell::copy() const
{
    TLBorderlessButtonCell result = *this;
    result.m_mouseDownTime.reset();
    return result;
}

void TLBorderlessButtonCell::send(const QString &action) const
{
    if (!action.isEmpty() && m_sendAction)
        m_sendAction(action);
}
