#pragma once

#include "Platform/Geometry/Rect.h"
#include "Platform/Screens/Screen.h"

#include <QSize>

#include <functional>
#include <optional>

class QWidget;

namespace platform {

// Where panels, alerts and sheets come up: over the window they belong to, with their whole
// frame (title bar and borders too) inside the available area of that window's screen, the
// part the desktop's own panels leave free. A window that was given its place (a saved frame)
// keeps it, moved back into that area when it no longer lies there. Frames are y-up.
class WindowPlacement
{
public:
    WindowPlacement() = delete;

    // The frame moved, never resized, into the area: back from beyond the right and top edges,
    // then from beyond the left and bottom ones, so that a frame larger than the area keeps its
    // top-left corner on the area's and its title bar stays within reach.
    static Rect nudged(Rect frame, Rect area);
    // A frame of the given one's size centred over `over`, then nudged into the area.
    static Rect centredOver(Rect frame, Rect over, Rect area);
    // A pop-up of the given size under the control it belongs to, its left edge on the
    // control's; above the control where the area has no room under it, then nudged into the
    // area (a pop-up by the screen's right edge moves left, staying under its control).
    static Rect underAnchor(Size size, Rect anchor, Rect area);
    // The screen that holds the most of the frame; the first (primary) screen when none does.
    static std::optional<Screen> screenHolding(Rect frame);

    // The window a panel or alert about to show belongs to: the modal window that runs, else
    // the key window, else the active one; never `window` itself, a hidden window or the
    // main-menu window (a strip that is nobody's parent); nullptr when there is none.
    static QWidget *ownerOf(const QWidget *window);
    // Centres a top-level window over its owner (on its screen's available area without one),
    // inside the available area.
    static void centreOver(QWidget *window, const QWidget *owner);
    // For a window whose size just changed from oldSize: centred over its owner again when, at
    // the old size, it stood where centreOver() puts it (within a few pixels). A window grows
    // and shrinks with its top edge fixed, off its owner's centre; one a person has moved away
    // is left where they put it.
    static void centreOverAgainWhenResized(QWidget *window, const QWidget *owner, QSize oldSize);
    // Moves a top-level window back inside the available area of the screen that holds it.
    static void keepInAvailableArea(QWidget *window);
    // For a panel or modal window about to show: centred over its owner when nobody gave it a
    // place, else kept where it was put; inside the available area either way.
    static void placeForShowing(QWidget *window);

    // Whether a window placed before the window manager framed it is placed again only the
    // first time it is found framed, or every time: a window manager may place a new window by
    // its own rules even after framing it.
    enum class Framing { Once, EveryTime };
    // While the window is new (a second and a half from this call), looks at it every 50 ms
    // and, when it is shown and framed, calls place, by the frame it has then. A later call for
    // the same window replaces this one. A person who moves the window afterwards is left alone.
    static void placeAgainWhenFramed(QWidget *window, Framing framing, std::function<void()> place);
};

} // namespace platform
