/*
 * Tests how the view fits pictures, builds its transition animations and reports their start and
 * end to its delegate. Some tests ask the view for an animation and compare it as text or as
 * matrices. Others hand it pictures through setImage() and look at the planes and the recorded
 * calls, with a ManualAnimationDriver moving time by hand where a transition has to run.
 */
#include "tests/Tessellaray/Slideshow/TLSlideshowViewTest.h"

#include "Platform/Planes/ManualAnimationDriver.h"
#include "Platform/Planes/Plane.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Core/TLTransform.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowViewDelegate.h"

#include <QTest>

#include <cmath>
#include <numbers>

using platform::AffineTransform;
using platform::PlaneAnimation;

namespace {

// Writes down what the view tells its controller.
class RecordingDelegate : public TLSlideshowViewDelegate
{
public:
    QStringList calls;
    void transitionDidEnd() override { calls << QStringLiteral("end"); }
    void transitionWillStart() override { calls << QStringLiteral("start"); }
};

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

// A view of 800 × 600 with its delegate.
struct Fixture
{
    TLSlideshowView view;
    RecordingDelegate delegate;
    Fixture()
    {
        view.resize(800, 600);
        view.setDelegate(&delegate);
    }
};

QString describe(const PlaneAnimation &animation)
{
    QStringList parts;
    for (const platform::PlaneAnimationMember &member : animation.members) {
        if (member.keyPath == QLatin1String("transform"))
            parts << QStringLiteral("transform");
        else
            parts << QStringLiteral("%1 %2>%3").arg(member.keyPath).arg(member.from.toDouble()).arg(member.to.toDouble());
    }
    return parts.join(QStringLiteral(", "));
}

// Compares the six entries within 1e-9, since rotations leave rounding errors that an exact
// comparison would trip over.
bool near(const AffineTransform &a, const AffineTransform &b)
{
    const double values[] = {a.a - b.a, a.b - b.b, a.c - b.c, a.d - b.d, a.tx - b.tx, a.ty - b.ty};
    return std::all_of(std::begin(values), std::end(values), [](double v) { return std::abs(v) < 1e-9; });
}

} // namespace

void TLSlideshowViewTest::inAnimationsAndOutAnimations_data()
{
    // The plane sits centred in the 800 × 600 view: position (400, 300).
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // With y counted upwards, 600>300>0 runs from the top edge through the middle to the bottom
    // edge.
    QTest::newRow("1 slides down") << 1 << "position.y 600>300, opacity 0>1" << "position.y 300>0, opacity 1>0";
    QTest::newRow("2 cross-fades") << 2 << "opacity 0>1" << "opacity 1>0";
    QTest::newRow("3 slides right") << 3 << "position.x 0>400, opacity 0>1" << "position.x 400>800, opacity 1>0";
    QTest::newRow("4 grows and turns away") << 4 << "opacity 0>1" << "transform, opacity 1>0";
    QTest::newRow("5 swings") << 5 << "transform, opacity 0>1" << "transform, opacity 1>0";
    QTest::newRow("6 grows") << 6 << "opacity 0>1" << "transform, opacity 1>0";
}

void TLSlideshowViewTest::inAnimationsAndOutAnimations()
{
    QFETCH(int, type);
    QFETCH(QString, in);
    QFETCH(QString, out);
    Fixture fixture;
    fixture.view.setImage(picture(400, 300), nullptr, TLTransform::transform(), 0, false);
    const platform::Plane *shown = fixture.view.inLayer();
    // Both are asked for the same plane at rest, so a slide's arrival ends at the position where
    // its departure begins.
    const PlaneAnimation arriving = fixture.view.inAnimationForLayer(shown, type, false);
    const PlaneAnimation leaving = fixture.view.outAnimationForLayer(shown, type, false);
    QCOMPARE(describe(arriving), in);
    QCOMPARE(describe(leaving), out);
    QCOMPARE(arriving.duration, 1.0);
    QCOMPARE(arriving.easing.type(), QEasingCurve::BezierSpline);
    // Slow at both ends: a quarter of the way in time is well short of a quarter of the way.
    QVERIFY(arriving.easing.valueForProgress(0.25) < 0.2);
    // Half the time gives half the way; the tolerance covers the numerical solution of the curve.
    QVERIFY(std::abs(arriving.easing.valueForProgress(0.5) - 0.5) < 1e-3);

    if (type == 4) {
        // The transform is the first member, as the table lists it before the opacity. The picture
        // is not turned, so the end value is the bare effect: twice the size and a quarter turn.
        const AffineTransform grown = leaving.members.first().to.value<AffineTransform>();
        QVERIFY(near(grown, AffineTransform::scale(2, 2).followedBy(AffineTransform::rotation(-std::numbers::pi / 2))));
    }
    if (type == 5) {
        // The swing starts from a turn of -π/8, or -22.5°, and an offset of 800 × -0.4 = -320 and
        // 600 × 0.2 = 120.
        const AffineTransform from = arriving.members.first().from.value<AffineTransform>();
        QVERIFY(near(from, AffineTransform::rotation(-std::numbers::pi / 8)
                               .followedBy(AffineTransform::translation(800 * -0.4, 600 * 0.2))));
    }
}

// Going back, the out animation brings a plane in: type 1 leaves by 300>0 and returns by 0>300.
// The opacity is exchanged along with the position.
void TLSlideshowViewTest::reversedExchangesFromAndTo()
{
    Fixture fixture;
    fixture.view.setImage(picture(400, 300), nullptr, TLTransform::transform(), 0, false);
    const platform::Plane *shown = fixture.view.inLayer();
    QCOMPARE(describe(fixture.view.outAnimationForLayer(shown, 1, true)), QStringLiteral("position.y 0>300, opacity 0>1"));
    QCOMPARE(describe(fixture.view.inAnimationForLayer(shown, 3, true)), QStringLiteral("position.x 400>0, opacity 1>0"));
}

void TLSlideshowViewTest::turnedItemKeepsItsTurnThroughTheAnimation()
{
    Fixture fixture;
    TLTransform turned;
    turned.setRotation(90);
    fixture.view.setImage(picture(400, 300), nullptr, turned, 0, false);
    // The plane's transform at rest already holds the picture's turn. The animations have to build
    // on it, or a turned picture would jump upright while it moves.
    const AffineTransform rest = fixture.view.inTransform();
    for (int type : {4, 6}) {
        const PlaneAnimation leaving = fixture.view.outAnimationForLayer(fixture.view.inLayer(), type, true);
        // Reversed, the incoming plane's own turn is where the animation ends.
        QVERIFY(near(leaving.members.first().to.value<AffineTransform>(), rest));
    }
    const PlaneAnimation swing = fixture.view.outAnimationForLayer(fixture.view.inLayer(), 6, true);
    QVERIFY(near(swing.members.first().from.value<AffineTransform>(), rest.followedBy(AffineTransform::scale(2, 2))));
}

// Numbers without a transition of their own, such as 7 or -3, get the plain fade of type 2 instead
// of an empty animation.
void TLSlideshowViewTest::unknownTypesCrossFade()
{
    Fixture fixture;
    fixture.view.setImage(picture(400, 300), nullptr, TLTransform::transform(), 0, false);
    for (int type : {7, 42, -3})
        QCOMPARE(describe(fixture.view.inAnimationForLayer(fixture.view.inLayer(), type, false)),
                 QStringLiteral("opacity 0>1"));
}

// With type 0 the change is complete when setImage() returns, so no clock is needed. Both calls
// still come, so a delegate that waits for the end is not left hanging.
void TLSlideshowViewTest::instantChangeStillReportsStartAndEnd()
{
    Fixture fixture;
    fixture.view.setImage(picture(400, 300), nullptr, TLTransform::transform(), 0, false);
    QCOMPARE(fixture.delegate.calls, QStringList({"start", "end"}));
    QVERIFY(!fixture.view.transitioning());
    QVERIFY(!fixture.view.outLayer());
    QVERIFY(!fixture.view.inLayer()->isHidden());
    QCOMPARE(fixture.view.inLayer()->opacity(), 1.0);
}

void TLSlideshowViewTest::newItemCutsTheRunningTransitionShort()
{
    // Created before the fixture, so it is in place before the view starts an animation and
    // outlives the view.
    platform::ManualAnimationDriver clock;
    Fixture fixture;
    fixture.view.setImage(picture(400, 300), nullptr, TLTransform::transform(), 2, false);
    QVERIFY(fixture.view.transitioning());
    // A transition lasts 1 s, so at 400 ms the first is still under way and its opacity lies
    // strictly between 0 and 1.
    clock.advance(400);
    QCOMPARE(fixture.delegate.calls, QStringList({"start"}));
    platform::Plane *first = fixture.view.inLayer();
    QVERIFY(first->presentationOpacity() > 0 && first->presentationOpacity() < 1);

    // The running transition is ended before the next starts, so its "end" comes ahead of the new
    // "start". The plane that was coming in becomes the one going out.
    fixture.view.setImage(picture(300, 400), nullptr, TLTransform::transform(), 3, false);
    QCOMPARE(fixture.delegate.calls, QStringList({"start", "end", "start"}));
    QCOMPARE(fixture.view.outLayer(), first);
    // The first transition's own end, when its time comes, changes nothing.
    clock.advance(1200);
    // 1200 ms covers both the 600 ms left of the first transition and the whole of the second, yet
    // only one "end" is added.
    QCOMPARE(fixture.delegate.calls, QStringList({"start", "end", "start", "end"}));
    QVERIFY(!fixture.view.transitioning());
    QVERIFY(first->isHidden());
}

// No time passes between the seven items, so each after the first interrupts the transition before
// it. The loop takes the types 1 to 6 and then 1 again, in alternating directions.
void TLSlideshowViewTest::quickSuccessionNeverEmptiesThePools()
{
    platform::ManualAnimationDriver clock;
    Fixture fixture;
    for (int i = 0; i < 7; ++i) {
        fixture.view.setImage(picture(100 + i, 100), nullptr, TLTransform::transform(), 1 + i % 6, i % 2 == 1);
        QVERIFY(fixture.view.inLayer());
        // Each picture is one pixel wider than the last, so the width tells which one the incoming
        // plane holds.
        QCOMPARE(fixture.view.inLayer()->image().width(), 100 + i);
        // The lists hold the free planes. Two are free during a transition and three after it,
        // when the outgoing plane has gone back and only the shown one is out.
        QCOMPARE(fixture.view.imageLayers().size() + fixture.view.movieLayers().size(), 2);
    }
    clock.advance(1100);
    QVERIFY(!fixture.view.transitioning());
    QCOMPARE(fixture.view.imageLayers().size(), 1);
    QCOMPARE(fixture.view.movieLayers().size(), 2);
    // Six of the ends come from interruptions, the seventh from the clock.
    QCOMPARE(fixture.delegate.calls.count(QStringLiteral("start")), 7);
    QCOMPARE(fixture.delegate.calls.count(QStringLiteral("end")), 7);
}

void TLSlideshowViewTest::itemWithoutPictureKeepsTheShownItem()
{
    platform::ManualAnimationDriver clock;
    Fixture fixture;
    fixture.view.setImage(picture(400, 300), nullptr, TLTransform::transform(), 0, false);
    platform::Plane *shown = fixture.view.inLayer();
    const platform::Rect frame = shown->frame();
    fixture.delegate.calls.clear();

    // Has to be set up before the call that warns. It also fails the test when the warning does
    // not come.
    QTest::ignoreMessage(QtWarningMsg, "The slideshow was given an item with neither a picture nor a movie");
    fixture.view.setImage(QImage(), nullptr, TLTransform::transform(), 2, false);
    // Type 2 would normally take a second, but with nothing to show both calls come at once,
    // without a step of the clock.
    QCOMPARE(fixture.delegate.calls, QStringList({"start", "end"}));
    QCOMPARE(fixture.view.inLayer(), shown);
    QCOMPARE(shown->opacity(), 1.0);
    QCOMPARE(shown->frame(), frame);
    QVERIFY(!fixture.view.transitioning());
    QCOMPARE(fixture.view.imageLayers().size(), 1);
}

void TLSlideshowViewTest::picturesFitAndQuarterTurnsExchangeSides_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<platform::Rect>("frame");
    QTest::addColumn<platform::Size>("viewSize");
    QTest::newRow("small, scaled up") << 200 << 150 << 0 << platform::Rect(0, 0, 800, 600) << platform::Size{800, 600};
    // The scale is min(800 / 4000, 600 / 1000) = 0.2, giving 800 × 200, centred at y = (600 - 200)
    // / 2 = 200.
    QTest::newRow("large, scaled down") << 4000 << 1000 << 0 << platform::Rect(0, 200, 800, 200)
                                        << platform::Size{800, 200};
    // Turned, 400 × 300 takes up 300 × 400. The scale is min(800 / 300, 600 / 400) = 1.5, giving a
    // frame of 450 × 600 at x = (800 - 450) / 2 = 175. The view size keeps the sides of the
    // unturned picture, 600 × 450.
    QTest::newRow("quarter turn") << 400 << 300 << 90 << platform::Rect(175, 0, 450, 600) << platform::Size{600, 450};
    QTest::newRow("other quarter turn") << 400 << 300 << -90 << platform::Rect(175, 0, 450, 600)
                                        << platform::Size{600, 450};
    QTest::newRow("half turn") << 400 << 300 << 180 << platform::Rect(0, 0, 800, 600) << platform::Size{800, 600};
}

void TLSlideshowViewTest::picturesFitAndQuarterTurnsExchangeSides()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, rotation);
    QFETCH(platform::Rect, frame);
    QFETCH(platform::Size, viewSize);
    Fixture fixture;
    TLTransform transform;
    transform.setRotation(rotation);
    fixture.view.setImage(picture(width, height), nullptr, transform, 0, false);
    const platform::Rect shown = fixture.view.inLayer()->frame();
    QCOMPARE(RoundRect(shown), frame);
    QCOMPARE(RoundSize(fixture.view.currentViewSize()), viewSize);
    // The plane turns the other way from the document.
    TLTransform expected;
    // 90 and -90 change places; 0 and 180 look the same turned either way.
    expected.setRotation(rotation == 90 ? -90 : rotation == -90 ? 90 : rotation);
    QVERIFY(near(fixture.view.inLayer()->transform(), expected.affineTransform()));
}

void TLSlideshowViewTest::setTransformEndsTheTransitionAndTurns()
{
    platform::ManualAnimationDriver clock;
    Fixture fixture;
    fixture.view.setImage(picture(400, 300), nullptr, TLTransform::transform(), 5, false);
    QVERIFY(fixture.view.transitioning());
    TLTransform turned;
    turned.setRotation(90);
    // The running transition is ended first, with its "end" call, and the picture is then fitted
    // anew to the quarter-turn frame of the table above. No clock step follows, so all this is
    // done when the call returns.
    fixture.view.setTransform(turned);
    QVERIFY(!fixture.view.transitioning());
    QCOMPARE(fixture.delegate.calls, QStringList({"start", "end"}));
    QCOMPARE(RoundRect(fixture.view.inLayer()->frame()), platform::Rect(175, 0, 450, 600));
    QVERIFY(!fixture.view.inLayer()->hasAnimations());
}
