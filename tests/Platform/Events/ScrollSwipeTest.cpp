/*
 * Feeds sequences of made-up wheel events to a ScrollSwipe tracker and compares the swipes it
 * returns with the expected ones. The rows come from gestures_data, wheelEvent turns each Scroll
 * into a QWheelEvent, and gestures collects what take hands back. Expected points follow the
 * fingers, so their sign depends on the inverted flag as well as on the deltas.
 */
#include "tests/Platform/Events/ScrollSwipeTest.h"

#include "Platform/Events/ScrollSwipe.h"

#include <QTest>
#include <QWheelEvent>

namespace {

// One scroll: its phase and wheel deltas; "n" a natural-scrolling (inverted) one.
struct Scroll
{
    Qt::ScrollPhase phase;
    int x;
    int y;
    bool inverted = false;
};

QWheelEvent wheelEvent(const Scroll &scroll)
{
    // The deltas go in as the angle delta; the pixel delta stays null.
    return QWheelEvent(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(scroll.x, scroll.y), Qt::NoButton,
                       Qt::NoModifier, scroll.phase, scroll.inverted);
}

} // namespace

// Lets the list be a test data column. The macro specializes a global template of Qt, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Scroll>)

void ScrollSwipeTest::gestures_data()
{
    QTest::addColumn<QList<Scroll>>("scrolls");
    QTest::addColumn<QList<QPointF>>("swipes"); // the fingers' way, once per swipe

    const auto B = Qt::ScrollBegin;
    const auto U = Qt::ScrollUpdate;
    const auto E = Qt::ScrollEnd;
    // Fingers moving left turn a traditional wheel's top to the left: positive x.
    QTest::newRow("fingers left, one swipe however long")
        << QList<Scroll>{{B, 0, 0}, {U, 40, 0}, {U, 40, 0}, {U, 200, 0}, {E, 0, 0}} << QList<QPointF>{{-80, 0}};
    // With inverted set, the x delta already has the fingers' sign: -90 stays -90, where the row
    // above turns 40 + 40 into -80 and ignores the 200 after it.
    QTest::newRow("natural scrolling, same fingers")
        << QList<Scroll>{{B, 0, 0, true}, {U, -90, 0, true}, {E, 0, 0, true}} << QList<QPointF>{{-90, 0}};
    QTest::newRow("fingers up") << QList<Scroll>{{B, 0, 0}, {U, 0, 70}, {E, 0, 0}} << QList<QPointF>{{0, 70}};
    // 30 + 20 = 50 is not enough for a swipe, while the 70 of the row above is.
    QTest::newRow("too short") << QList<Scroll>{{B, 0, 0}, {U, 30, 0}, {U, 20, 0}, {E, 0, 0}} << QList<QPointF>{};
    QTest::newRow("two gestures, two swipes")
        << QList<Scroll>{{B, 0, 0}, {U, 100, 0}, {E, 0, 0}, {B, 0, 0}, {U, -100, 0}, {E, 0, 0}}
        << QList<QPointF>{{-100, 0}, {100, 0}};
    // A sum must not outlive its gesture: 50 + 50 would be enough within one.
    QTest::newRow("short gestures do not add up")
        << QList<Scroll>{{B, 0, 0}, {U, 50, 0}, {E, 0, 0}, {B, 0, 0}, {U, 50, 0}, {E, 0, 0}} << QList<QPointF>{};
    QTest::newRow("wheel notches never swipe")
        << QList<Scroll>{{Qt::NoScrollPhase, 120, 0}, {Qt::NoScrollPhase, 0, -120}, {Qt::NoScrollPhase, 240, 0}}
        << QList<QPointF>{};
    // Only 20 came from the fingers; the 300 of momentum must not complete the swipe.
    QTest::newRow("coasting after the fingers lift")
        << QList<Scroll>{{B, 0, 0}, {U, 20, 0}, {E, 0, 0}, {Qt::ScrollMomentum, 300, 0}} << QList<QPointF>{};
    // The first -70 swipes without a begin, and the second must not swipe again.
    QTest::newRow("updates without a begin") << QList<Scroll>{{U, 0, -70}, {U, 0, -70}} << QList<QPointF>{{0, -70}};
}

void ScrollSwipeTest::gestures()
{
    QFETCH(QList<Scroll>, scrolls);
    QFETCH(QList<QPointF>, swipes);
    // One tracker takes the whole row, so what it remembers carries over from gesture to gesture.
    platform::ScrollSwipe tracker;
    QList<QPointF> seen;
    for (const Scroll &scroll : scrolls) {
        if (const std::optional<QPointF> swipe = tracker.take(wheelEvent(scroll)))
            seen.append(*swipe);
    }
    QCOMPARE(seen, swipes);
}
