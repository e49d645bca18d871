#pragma once

#include <QPointF>
#include <QtGlobal>

#include <functional>

class QEvent;
class QInputEvent;

namespace platform {

// The kinds of user events a monitor can ask for; combine them into a mask.
enum EventMask : quint32 {
    EventMaskKeyDown = 1u << 0,
    EventMaskKeyUp = 1u << 1,
    // A modifier key (Shift, Control, Option, Command, Caps Lock) went down or up.
    EventMaskFlagsChanged = 1u << 2,
    EventMaskMouseDown = 1u << 3,
    EventMaskMouseUp = 1u << 4,
    // The pointer moved with no button down.
    EventMaskMouseMoved = 1u << 5,
    EventMaskMouseDragged = 1u << 6,
    EventMaskScrollWheel = 1u << 7,
    EventMaskAny = 0xffffffffu,
};

// A user event as the monitors see it.
struct Event
{
    EventMask kind;
    // The modifier flags after the event (Platform/Actions/ModifierFlags.h).
    quint32 modifierFlags = 0;
    // Where the pointer was, in Qt's global (y-down) coordinates; mouse events only.
    QPointF globalPosition;
    const QEvent *qtEvent = nullptr;
};

// Local event monitors: handlers that see the program's user events before they are
// dispatched, and may swallow them. Every input event the window system sends to one of the
// program's windows counts once (the copies Qt forwards from a window to its widgets do not).
// Main thread only.
class EventMonitor
{
public:
    // Answers false to swallow the event.
    using Handler = std::function<bool(const Event &)>;
    using Token = quint64;

    // Handlers run in the order they were added. A handler may add and remove monitors; one
    // removed while an event is handed round is not called for the rest of it.
    static Token addLocalMonitor(quint32 mask, Handler handler);
    static void removeMonitor(Token token);

    // The modifier flags as of the last user event (0 before the first).
    static quint32 currentModifierFlags();
    // The flags an input event carries, the numeric-pad and Caps Lock bits included.
    static quint32 modifierFlagsOfEvent(const QInputEvent &event);
};

} // namespace platform
