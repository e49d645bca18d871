/*
 * Sends key and mouse events to real windows and checks what local event monitors report, and what
 * they can hold back. Recorder registers a monitor for as long as it lives and keeps the events it
 * was given; its pass flag decides whether an event goes on. ShownWidget provides an exposed
 * window, because the monitors are expected to count events sent to the window and not copies
 * delivered to a widget. Recorders have to exist before the event is sent.
 */
#include "tests/Platform/Events/EventMonitorTest.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Events/EventMonitor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <memory>

using platform::Event;
using platform::EventMonitor;

// Lets the test table store events in its columns. A shared pointer fits because table values must
// be copyable, which the events need not be.
Q_DECLARE_METATYPE(std::shared_ptr<QEvent>)

namespace {

// Records what one monitor sees while it lives.
struct Recorder
{
    explicit Recorder(quint32 mask = platform::EventMaskAny, bool pass = true)
    {
        // The monitor holds a pointer to this object, so a Recorder must stay where it was built.
        // The returned value is the verdict on the event: false swallows it.
        token = EventMonitor::addLocalMonitor(mask, [this, pass](const Event &event) {
            seen.append(event);
            return pass;
        });
    }
    // Ends the monitor together with the object its callback writes to; later events would
    // otherwise reach a dead Recorder.
    ~Recorder() { EventMonitor::removeMonitor(token); }
    EventMonitor::Token token;
    QList<Event> seen;
};

struct ShownWidget
{
    ShownWidget()
    {
        widget.resize(100, 100);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
    }
    // The native window exists once the widget has been shown, so this is meant for use after the
    // constructor.
    QWindow *window() const { return widget.windowHandle(); }
    QWidget widget;
};

std::shared_ptr<QEvent> key(QEvent::Type type, int code, Qt::KeyboardModifiers modifiers)
{
    return std::make_shared<QKeyEvent>(type, code, modifiers);
}

std::shared_ptr<QEvent> mouseMove(Qt::MouseButtons buttons)
{
    // A move is not caused by a button, hence NoButton as the first one; the buttons held during
    // it go into the second.
    return std::make_shared<QMouseEvent>(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, buttons,
                                         Qt::NoModifier);
}

} // namespace

void EventMonitorTest::kindsAndFlags_data()
{
    QTest::addColumn<std::shared_ptr<QEvent>>("event");
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint32>("flags");

    // A modifier key's event carries the state after it: Qt flips the key's own bit.
    QTest::newRow("Option down") << key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier)
                                 << int(platform::EventMaskFlagsChanged) << quint32(platform::ModifierOption);
    // The release still lists Shift and Option as held. Taking out Shift, the key that went up,
    // leaves Option.
    QTest::newRow("Shift up, Option held") << key(QEvent::KeyRelease, Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier)
                                           << int(platform::EventMaskFlagsChanged) << quint32(platform::ModifierOption);
    // Qt's Control modifier is expected to arrive as Command.
    QTest::newRow("letter with Command") << key(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier)
                                         << int(platform::EventMaskKeyDown) << quint32(platform::ModifierCommand);
    QTest::newRow("keypad digit") << key(QEvent::KeyRelease, Qt::Key_5, Qt::KeypadModifier)
                                  << int(platform::EventMaskKeyUp) << quint32(platform::ModifierNumericPad);
    QTest::newRow("pointer moves") << mouseMove(Qt::NoButton) << int(platform::EventMaskMouseMoved) << quint32(0);
    // The same move event counts as a drag once a button is held.
    QTest::newRow("pointer drags") << mouseMove(Qt::LeftButton) << int(platform::EventMaskMouseDragged) << quint32(0);
}

void EventMonitorTest::kindsAndFlags()
{
    QFETCH(std::shared_ptr<QEvent>, event);
    QFETCH(int, kind);
    QFETCH(quint32, flags);
    ShownWidget shown;
    Recorder all;
    Recorder onlyFlags(platform::EventMaskFlagsChanged);

    // sendEvent delivers before it returns, so the recorders can be read right away.
    QCoreApplication::sendEvent(shown.window(), event.get());

    QCOMPARE(all.seen.size(), 1);
    QCOMPARE(int(all.seen.first().kind), kind);
    QCOMPARE(all.seen.first().modifierFlags, flags);
    // The event also updates the state that can be asked for outside a monitor.
    QCOMPARE(EventMonitor::currentModifierFlags(), flags);
    // The mask filters by kind: this recorder gets the two modifier rows and nothing from the
    // other four.
    QCOMPARE(onlyFlags.seen.size(), kind == platform::EventMaskFlagsChanged ? 1 : 0);
}

void EventMonitorTest::forwardedCopiesDoNotCountAgain()
{
    ShownWidget shown;
    shown.widget.setFocus();
    Recorder all;
    // Sent to the window, Qt forwards the key to the focused widget; sent to the widget
    // directly, it never came from the window system.
    QTest::keyClick(shown.window(), Qt::Key_B);
    QTest::keyClick(&shown.widget, Qt::Key_C);
    // The two entries are the press and release of B. Counting the forwarded copies would give
    // four, and counting C would add more.
    QCOMPARE(all.seen.size(), 2);
    QCOMPARE(int(all.seen.at(0).kind), int(platform::EventMaskKeyDown));
    QCOMPARE(int(all.seen.at(1).kind), int(platform::EventMaskKeyUp));
}

namespace {

class KeyCountingWidget : public QWidget
{
public:
    int keys = 0;

protected:
    // Counts presses that got through to the widget; releases are left out, so one click adds 1.
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

} // namespace

void EventMonitorTest::swallowedEventNeverReachesTheWindow()
{
    KeyCountingWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setFocus();
    {
        // The inner scope removes this monitor before the swallowing one is added, so the first
        // click serves as the control: a monitor that passes events lets the key through.
        Recorder passing;
        QTest::keyClick(widget.windowHandle(), Qt::Key_D);
        QCOMPARE(widget.keys, 1);
    }
    // The mask covers presses alone, so the release of the same click still goes on to the next
    // monitor.
    Recorder swallowing(platform::EventMaskKeyDown, false);
    Recorder later;
    QTest::keyClick(widget.windowHandle(), Qt::Key_D);
    // Still 1 from the first click, so the second press was stopped before the widget.
    QCOMPARE(widget.keys, 1);
    QCOMPARE(swallowing.seen.size(), 1);
    // Monitors after the one that swallowed it do not see the key either, only its release.
    QCOMPARE(later.seen.size(), 1);
    QCOMPARE(int(later.seen.first().kind), int(platform::EventMaskKeyUp));
}

void EventMonitorTest::monitorRemovedDuringDispatchIsNotCalled()
{
    ShownWidget shown;
    int secondCalls = 0;
    // Declared before the first monitor so that its callback can refer to it; the real token is
    // filled in below, before an event is sent.
    EventMonitor::Token second = 0;
    const EventMonitor::Token first = EventMonitor::addLocalMonitor(platform::EventMaskAny, [&](const Event &) {
        // Runs in the middle of the dispatch, ahead of the second monitor's turn, because monitors
        // are called in the order they were added.
        EventMonitor::removeMonitor(second);
        return true;
    });
    second = EventMonitor::addLocalMonitor(platform::EventMaskAny, [&](const Event &) {
        ++secondCalls;
        return true;
    });
    // The temporary pointer lives until the end of this statement, so the event outlasts its
    // delivery.
    QCoreApplication::sendEvent(shown.window(), mouseMove(Qt::NoButton).get());
    // The callback refers to locals of this test, so it has to go before they do. The second
    // monitor is already gone by then.
    EventMonitor::removeMonitor(first);
    // A dispatch that worked through a fixed list without checking for removals would give 1 here.
    QCOMPARE(secondCalls, 0);
}
