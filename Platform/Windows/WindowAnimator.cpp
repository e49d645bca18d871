/*
 * Fades a window by giving it a named property animation as a child, so the window itself carries
 * the state of its fade. Starting, querying, finishing and stopping all find that child through
 * runningAnimation(). Fading out first asks whether alpha is drawn, then either hides the window
 * at once or hands the hiding to the fade as its end callback.
 */
#include "Platform/Windows/WindowAnimator.h"

#include "Platform/Windows/X11Connection.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <cstdlib>

namespace platform {

namespace {

const char AnimationName[] = "tl-alpha-animation";

QPropertyAnimation *runningAnimation(const QWidget *window)
{
    if (!window)
        return nullptr;
    // A stopped fade lingers until its deferred deletion; only a running one counts.
    const auto animations =
        window->findChildren<QPropertyAnimation *>(QLatin1String(AnimationName), Qt::FindDirectChildrenOnly);
    for (QPropertyAnimation *animation : animations) {
        if (animation->state() == QAbstractAnimation::Running)
            return animation;
    }
    return nullptr;
}

std::optional<bool> &fakeShowsAlpha()
{
    static std::optional<bool> shows;
    return shows;
}

bool compositingManagerRuns(xcb_connection_t *connection)
{
    // The selection is per screen: screen 0 gives _NET_WM_CM_S0.
    const xcb_atom_t selection = X11Connection::atom("_NET_WM_CM_S" + QByteArray::number(X11Connection::screenNumber()));
    if (selection == XCB_NONE)
        return false;
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    // xcb replies are allocated with malloc and belong to the caller; the owner is read before
    // this, and free() accepts a null reply.
    std::free(owner);
    return owned;
}

} // namespace

bool WindowAnimator::windowSystemShowsAlpha()
{
    if (fakeShowsAlpha())
        return *fakeShowsAlpha();
    // Other window systems compose every window.
    xcb_connection_t *x11 = X11Connection::connection();
    return !x11 || compositingManagerRuns(x11);
}

void WindowAnimator::setFakeWindowSystemShowsAlpha(std::optional<bool> shows)
{
    fakeShowsAlpha() = shows;
}

void WindowAnimator::fadeOutAndHide(QWidget *window, std::function<bool()> stillWanted)
{
    if (!window)
        return;
    if (!windowSystemShowsAlpha()) {
        stopAnimation(window);
        // Leaves the opacity where a completed fade would, so targetAlphaValue() answers 0 on
        // either path.
        window->setWindowOpacity(0.0);
        window->hide();
        return;
    }
    animateAlphaValue(window, 0.0, [window = QPointer<QWidget>(window), stillWanted = std::move(stillWanted)] {
        if (window && (!stillWanted || stillWanted()))
            window->hide();
    });
}

void WindowAnimator::animateAlphaValue(QWidget *window, double alpha, std::function<void()> finished)
{
    if (!window)
        return;
    // Must come before the opacity is read below: a fade from 1 to 0 replaced at 0.4 continues
    // from 0.4, without a jump.
    stopAnimation(window);
    auto *animation = new QPropertyAnimation(window, "windowOpacity", window);
    animation->setObjectName(QLatin1String(AnimationName));
    animation->setDuration(DefaultDurationMs);
    animation->setStartValue(window->windowOpacity());
    animation->setEndValue(alpha);
    // QAbstractAnimation::finished comes only when the fade reaches its end, not when stopped.
    if (finished)
        QObject::connect(animation, &QAbstractAnimation::finished, window, std::move(finished));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

double WindowAnimator::targetAlphaValue(const QWidget *window)
{
    // Midway through a fade-out this gives 0, though the opacity may still be 0.6.
    if (QPropertyAnimation *animation = runningAnimation(window))
        return animation->endValue().toDouble();
    return window ? window->windowOpacity() : 0.0;
}

bool WindowAnimator::isAnimating(const QWidget *window)
{
    return runningAnimation(window) != nullptr;
}

// Jumping to the total duration ends the animation, so its `finished` callback runs before this
// returns.
void WindowAnimator::finishAnimation(QWidget *window)
{
    if (QPropertyAnimation *animation = runningAnimation(window))
        animation->setCurrentTime(animation->totalDuration());
}

void WindowAnimator::stopAnimation(QWidget *window)
{
    if (QPropertyAnimation *animation = runningAnimation(window))
        animation->stop();
}

} // namespace platform
