#include "Platform/Windows/WindowAnimator.h"

#include <QPropertyAnimation>
#include <QWidget>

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

} // namespace

void WindowAnimator::animateAlphaValue(QWidget *window, double alpha)
{
    if (!window)
        return;
    stopAnimation(window);
    auto *animation = new QPropertyAnimation(window, "windowOpacity", window);
    animation->setObjectName(QLatin1String(AnimationName));
    animation->setDuration(DefaultDurationMs);
    animation->setStartValue(window->windowOpacity());
    animation->setEndValue(alpha);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

double WindowAnimator::targetAlphaValue(const QWidget *window)
{
    if (QPropertyAnimation *animation = runningAnimation(window))
        return animation->endValue().toDouble();
    return window ? window->windowOpacity() : 0.0;
}

bool WindowAnimator::isAnimating(const QWidget *window)
{
    return runningAnimation(window) != nullptr;
}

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
