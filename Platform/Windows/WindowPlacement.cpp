#include "Platform/Windows/WindowPlacement.h"

#include "Platform/Application/Application.h"
#include "Platform/Windows/FrameExtents.h"
#include "Platform/Windows/MainMenuWindow.h"
#include "Platform/Windows/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace platform {

namespace {

// How long a window manager was seen to take to frame and place a new window on a busy
// machine, with time to spare (a person hardly moves a new window sooner); and how often a
// window placed before is looked at meanwhile.
constexpr int framingMilliseconds = 1500;
constexpr int framingLookMilliseconds = 50;
const QString framingLookName = QStringLiteral("tlFramingLook");

// The frame a top-level window has, or had, at a size of its content, decorations included,
// y-up: pos() is the frame's top-left corner, also for a window that is not framed yet, and a
// window changes size with that corner fixed.
Rect frameAtSize(const QWidget *widget, QSize size)
{
    return Screen::fromQtGlobal(QRect(widget->pos(), size.grownBy(FrameExtents::ofWindow(widget))));
}

// The frame of a top-level window, decorations included, y-up.
Rect frameOf(const QWidget *widget)
{
    if (const auto *window = qobject_cast<const Window *>(widget))
        return window->frame();
    return frameAtSize(widget, widget->size());
}

void setFrameOf(QWidget *widget, const Rect &frame)
{
    if (auto *window = qobject_cast<Window *>(widget)) {
        window->setFrame(frame, false);
        return;
    }
    const QPoint topLeft = Screen::toQtGlobal(frame).topLeft();
    // Qt moves a window it has made but the window manager has not framed yet by its content,
    // as if it had no frame: such a window is placed by its content, inside its coming frame.
    if (widget->testAttribute(Qt::WA_WState_Created) && widget->frameGeometry() == widget->geometry()) {
        const QMargins decorations = FrameExtents::ofWindow(widget);
        widget->setGeometry(QRect(topLeft + QPoint(decorations.left(), decorations.top()), widget->size()));
    } else {
        widget->move(topLeft);
    }
}

bool canOwn(const QWidget *candidate, const QWidget *window)
{
    return candidate && candidate != window && candidate->isWindow() && candidate->isVisible() &&
           !qobject_cast<const MainMenuWindow *>(candidate);
}

} // namespace

Rect WindowPlacement::nudged(Rect frame, Rect area)
{
    if (frame.maxX() > area.maxX())
        frame.origin.x -= frame.maxX() - area.maxX();
    if (frame.maxY() > area.maxY())
        frame.origin.y -= frame.maxY() - area.maxY();
    if (frame.minX() < area.minX())
        frame.origin.x = area.minX();
    if (frame.minY() < area.minY())
        frame.origin.y = area.minY();
    if (frame.maxY() > area.maxY())
        frame.origin.y -= frame.maxY() - area.maxY();
    return frame;
}

Rect WindowPlacement::centredOver(Rect frame, Rect over, Rect area)
{
    frame.origin = Point{over.midX() - frame.size.width * 0.5, over.midY() - frame.size.height * 0.5};
    // Whole pixels, as the window system places windows.
    frame.origin = Point{std::round(frame.origin.x), std::round(frame.origin.y)};
    return nudged(frame, area);
}

Rect WindowPlacement::underAnchor(Size size, Rect anchor, Rect area)
{
    Rect frame(anchor.minX(), anchor.minY() - size.height, size.width, size.height);
    if (frame.minY() < area.minY() && anchor.maxY() + size.height <= area.maxY())
        frame.origin.y = anchor.maxY();
    return nudged(frame, area);
}

std::optional<Screen> WindowPlacement::screenHolding(Rect frame)
{
    const QList<Screen> all = Screen::screens();
    if (all.isEmpty())
        return std::nullopt;
    const Screen *best = &all.first();
    double bestArea = 0;
    for (const Screen &candidate : all) {
        const Rect common = candidate.frame().intersection(frame);
        const double area = common.size.width * common.size.height;
        if (area > bestArea) {
            bestArea = area;
            best = &candidate;
        }
    }
    return *best;
}

QWidget *WindowPlacement::ownerOf(const QWidget *window)
{
    Application *app = Application::shared();
    for (QWidget *candidate :
         {QApplication::activeModalWidget(), static_cast<QWidget *>(app ? app->modalWindow() : nullptr),
          static_cast<QWidget *>(app ? app->keyWindow() : nullptr), QApplication::activeWindow()}) {
        if (canOwn(candidate, window))
            return candidate;
    }
    return nullptr;
}

void WindowPlacement::centreOver(QWidget *window, const QWidget *owner)
{
    const Rect frame = frameOf(window);
    const std::optional<Rect> over = owner ? std::optional(frameOf(owner)) : std::nullopt;
    const std::optional<Screen> screen = screenHolding(over ? *over : frame);
    if (!screen)
        return;
    setFrameOf(window, centredOver(frame, over ? *over : screen->visibleFrame(), screen->visibleFrame()));
}

void WindowPlacement::centreOverAgainWhenResized(QWidget *window, const QWidget *owner, QSize oldSize)
{
    if (!oldSize.isValid() || oldSize == window->size())
        return;
    // How far off a placed window may be found: the window system rounds, and a frame's edges
    // are estimated until the window manager has framed it.
    constexpr double placedWithin = 4;
    const Rect before = frameAtSize(window, oldSize);
    const std::optional<Rect> over = owner ? std::optional(frameOf(owner)) : std::nullopt;
    const std::optional<Screen> screen = screenHolding(over ? *over : before);
    if (!screen)
        return;
    const Rect placed = centredOver(before, over ? *over : screen->visibleFrame(), screen->visibleFrame());
    if (std::abs(placed.minX() - before.minX()) <= placedWithin &&
        std::abs(placed.maxY() - before.maxY()) <= placedWithin)
        centreOver(window, owner);
}

void WindowPlacement::keepInAvailableArea(QWidget *window)
{
    const Rect frame = frameOf(window);
    const std::optional<Screen> screen = screenHolding(frame);
    if (!screen)
        return;
    const Rect kept = nudged(frame, screen->visibleFrame());
    if (kept != frame)
        setFrameOf(window, kept);
}

void WindowPlacement::placeForShowing(QWidget *window)
{
    // Full screen has its own place.
    if (window->isFullScreen())
        return;
    if (window->testAttribute(Qt::WA_Moved))
        keepInAvailableArea(window);
    else
        centreOver(window, ownerOf(window));
}

void WindowPlacement::placeAgainWhenFramed(QWidget *window, Framing framing, std::function<void()> place)
{
    // The last placement asked for is the one made.
    delete window->findChild<QTimer *>(framingLookName, Qt::FindDirectChildrenOnly);
    auto *look = new QTimer(window);
    look->setObjectName(framingLookName);
    look->setInterval(framingLookMilliseconds);
    QElapsedTimer asked;
    asked.start();
    QObject::connect(
        look, &QTimer::timeout, window, [window, framing, look, asked, place = std::move(place)] {
            const bool framed = window->isVisible() && window->frameGeometry() != window->geometry();
            if (framed)
                place();
            if ((framed && framing == Framing::Once) || asked.hasExpired(framingMilliseconds))
                look->deleteLater();
        });
    look->start();
}

} // namespace platform
