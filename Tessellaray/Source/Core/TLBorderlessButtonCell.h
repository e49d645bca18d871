#pragma once

#include "Shared/TLImageExtensions.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

// The press logic and dark-panel images of a borderless button: tells a short click from a
// long press. A long press sends the tracking action from 0.2 seconds on and the end-tracking
// action when it ends, never the click action. Times come from platform::Clock. Main thread.
class TLBorderlessButtonCell
{
public:
    enum class BackgroundStyle { Light = 0, Dark = 1 };

    // Sends an action to the button's target, the button as sender.
    using ActionSender = std::function<void(const QString &action)>;

    static constexpr double periodicDelay = 0.2;
    static constexpr double periodicInterval = 60;

    QString clickAction() const { return m_clickAction; }
    void setClickAction(const QString &action) { m_clickAction = action; }
    QString endTrackingAction() const { return m_endTrackingAction; }
    void setEndTrackingAction(const QString &action) { m_endTrackingAction = action; }
    QMap<QString, TLScalableImage> images() const { return m_images; }
    void setImages(const QMap<QString, TLScalableImage> &images) { m_images = images; }
    std::optional<double> mouseDownTime() const { return m_mouseDownTime; }
    void setMouseDownTime(std::optional<double> time) { m_mouseDownTime = time; }

    BackgroundStyle backgroundStyle() const { return m_backgroundStyle; }
    void setBackgroundStyle(BackgroundStyle style) { m_backgroundStyle = style; }
    void setActionSender(ActionSender sender) { m_sendAction = std::move(sender); }

    // Seconds before the first tracking action and between the later ones.
    void getPeriodicDelay(float *delay, float *interval) const;
    // Records when the press began.
    bool startTracking();
    // With an end-tracking action the press is followed wherever the mouse goes.
    bool continueTracking(bool baseAnswer) const;
    // Decides between a click and the end of a long press.
    void stopTracking(bool stopPointInside, bool mouseIsUp);

    // The image a dark panel shows for the state; "hud_on" only for a button that shows
    // its state and is on.
    static QString imageNameForState(bool on, bool showsState, bool imageBound, bool highlighted);

    // Copies keep the images and actions but not a press in progress.
    TLBorderlessButtonCell copy() const;

private:
    void send(const QString &action) const;

    QString m_clickAction;
    QString m_endTrackingAction;
    QMap<QString, TLScalableImage> m_images;
    std::optional<double> m_mouseDownTime;
    BackgroundStyle m_backgroundStyle = BackgroundStyle::Light;
    ActionSender m_sendAction;
};
