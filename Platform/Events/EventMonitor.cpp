/*
 * Watches the application's events through one event filter and offers each user event to the
 * monitors in turn until one swallows it. The first successful addLocalMonitor() finds or creates
 * the filter on the application object; before a filter exists nothing is watched and
 * currentModifierFlags() stays 0. For each event the filter picks a mask bit, works out the
 * modifier flags, remembers them and then calls the handlers whose mask matches. The monitor list,
 * the last flags and the Caps Lock state are shared without a lock.
 */
#include "Platform/Events/EventMonitor.h"

#include "Platform/Actions/ModifierFlags.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>

#include <memory>
#include <vector>

namespace platform {

namespace {

// X11's Lock bit in the native modifier state of key events.
constexpr quint32 X11LockMask = 0x2;

struct Monitor
{
    EventMonitor::Token token;
    quint32 mask;
    EventMonitor::Handler handler;
    // Set by removeMonitor() for the sake of a round in progress, which works on a copy of the
    // list and would otherwise still call this handler.
    bool removed = false;
};

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// The flag a modifier key switches, or 0 where none is derived from the key: AltGr, Caps Lock and
// the Hyper keys pass isModifierKey() but change no flag here.
quint32 modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return ModifierShift;
    case Qt::Key_Control:
        return ModifierCommand;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return ModifierControl;
    case Qt::Key_Alt:
        return ModifierOption;
    default:
        return 0;
    }
}

// The lock state from the last key event examined on xcb. Mouse and wheel events reuse it; on
// other platforms it stays false.
bool capsLockKnownOn = false;
quint32 lastFlags = 0;

class Filter : public QObject
{
public:
    explicit Filter(QObject *parent) : QObject(parent) {}

    std::vector<std::shared_ptr<Monitor>> monitors;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Input comes from the window system to the window first; Qt then forwards it to the
        // widgets inside, which must not count again.
        if (!watched->isWindowType())
            return false;
        const std::optional<EventMask> kind = kindOf(*event);
        if (!kind)
            return false;
        // The cast holds because kindOf() gives a kind only to key, mouse and wheel events, which
        // are all QInputEvents.
        Event seen{*kind, EventMonitor::modifierFlagsOfEvent(*static_cast<QInputEvent *>(event)), {}, event};
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonRelease)
            seen.globalPosition = static_cast<QMouseEvent *>(event)->globalPosition();
        // Stored before the handlers run, so currentModifierFlags() already reflects this event
        // inside them, even if one swallows it.
        lastFlags = seen.modifierFlags;
        // Handlers may add or remove monitors, which would invalidate iterators into the live
        // vector. The copied shared pointers also keep a monitor alive while its own handler
        // removes it. One added meanwhile is not part of this round.
        const std::vector<std::shared_ptr<Monitor>> current = monitors;
        for (const std::shared_ptr<Monitor> &monitor : current) {
            if (monitor->removed || !(monitor->mask & *kind))
                continue;
            // Returning true stops Qt from delivering the event, and the monitors further down the
            // list do not see it either.
            if (!monitor->handler(seen))
                return true;
        }
        return false;
    }

private:
    static std::optional<EventMask> kindOf(const QEvent &event)
    {
        switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto &key = static_cast<const QKeyEvent &>(event);
            // Tested before press and release are told apart, so a monitor that asks only for
            // EventMaskKeyDown is not called when Shift goes down.
            if (isModifierKey(key.key()))
                return EventMaskFlagsChanged;
            return event.type() == QEvent::KeyPress ? EventMaskKeyDown : EventMaskKeyUp;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return EventMaskMouseDown;
        case QEvent::MouseButtonRelease:
            return EventMaskMouseUp;
        case QEvent::MouseMove:
            return static_cast<const QMouseEvent &>(event).buttons() == Qt::NoButton ? EventMaskMouseMoved
                                                                                      : EventMaskMouseDragged;
        case QEvent::Wheel:
            return EventMaskScrollWheel;
        default:
            return std::nullopt;
        }
    }
};

// The application owns the filter, and the QPointer turns null when it is destroyed. The monitors
// go with it, and filter() can then build a new one for a later application object.
QPointer<Filter> &installedFilter()
{
    static QPointer<Filter> filter;
    return filter;
}

Filter *filter()
{
    QPointer<Filter> &filter = installedFilter();
    if (!filter && QCoreApplication::instance()) {
        filter = new Filter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
    return filter;
}

} // namespace

EventMonitor::Token EventMonitor::addLocalMonitor(quint32 mask, Handler handler)
{
    // Counts up across filters, so the first token is 1, 0 can mean that nothing was added, and an
    // old token matches no later monitor.
    static Token lastToken = 0;
    Filter *installed = filter();
    if (!installed || !handler)
        return 0;
    installed->monitors.push_back(std::make_shared<Monitor>(Monitor{++lastToken, mask, std::move(handler)}));
    return lastToken;
}

void EventMonitor::removeMonitor(Token token)
{
    // Asks installedFilter() rather than filter(), so that a removal does not create a filter.
    Filter *installed = installedFilter();
    if (!installed || token == 0)
        return;
    auto &monitors = installed->monitors;
    for (auto it = monitors.begin(); it != monitors.end(); ++it) {
        if ((*it)->token == token) {
            (*it)->removed = true;
            monitors.erase(it);
            return;
        }
    }
}

quint32 EventMonitor::currentModifierFlags()
{
    return lastFlags;
}

quint32 EventMonitor::modifierFlagsOfEvent(const QInputEvent &event)
{
    quint32 flags = modifierMaskFromQt(event.modifiers());
    if (event.modifiers() & Qt::KeypadModifier)
        flags |= ModifierNumericPad;
    if (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) {
        const auto &key = static_cast<const QKeyEvent &>(event);
        // Window systems differ on whether a modifier key's own event carries the state before
        // or after it; the flags here are always those after.
        if (const quint32 own = modifierOfKey(key.key())) {
            // A Shift press yields ModifierShift even if modifiers() lacks it, and a Shift release
            // clears it even if modifiers() still has it.
            if (event.type() == QEvent::KeyPress)
                flags |= own;
            else
                flags &= ~own;
        }
        // Qt keeps no Caps Lock state; X11 reports the lock in the state before the event,
        // and pressing the key itself flips it.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            // Read afresh from the event before any flip, so examining the same press twice gives
            // the same answer: a native state of 0 gives false, then true, both times.
            capsLockKnownOn = key.nativeModifiers() & X11LockMask;
            if (key.key() == Qt::Key_CapsLock && event.type() == QEvent::KeyPress)
                capsLockKnownOn = !capsLockKnownOn;
        }
    }
    if (capsLockKnownOn)
        flags |= ModifierCapsLock;
    return flags;
}

} // namespace platform
