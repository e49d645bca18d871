/*
 * Checks planes: their animations, the transactions that group those animations, their geometry,
 * and how a view paints them. The animation tests move time by hand through a
 * ManualAnimationDriver, so no real waiting is involved. An animation added between begin() and
 * commit() belongs to the innermost open transaction, whose completion runs once the transaction
 * is committed and its animations are over. The remaining tests set values directly and compare
 * numbers or grabbed pixels.
 */
#include "tests/Platform/Planes/PlaneTest.h"

#include "Platform/Planes/ManualAnimationDriver.h"
#include "Platform/Planes/Plane.h"
#include "Platform/Planes/PlaneTransaction.h"
#include "Platform/Planes/PlaneView.h"

#include <QTest>

#include <cmath>
#include <numbers>

using platform::AffineTransform;
using platform::Plane;
using platform::PlaneAnimation;
using platform::PlaneTransaction;

namespace {

// Fades opacity from 0 to 1. The duration is in seconds, whereas the driver advances in
// milliseconds.
PlaneAnimation fade(double seconds)
{
    PlaneAnimation animation;
    animation.members = {{QStringLiteral("opacity"), 0.0, 1.0}};
    animation.duration = seconds;
    return animation;
}

} // namespace

void PlaneTest::transactionEndsOnceWhenItsAnimationsEnd()
{
    // Declared before the planes, so it is still there when they are destroyed.
    platform::ManualAnimationDriver clock;
    Plane first;
    Plane second;
    int ended = 0;
    PlaneTransaction::begin();
    PlaneTransaction::setCompletion([&ended] { ++ended; });
    first.addAnimation(fade(0.5), QStringLiteral("opacity"));
    second.addAnimation(fade(1.0), QStringLiteral("opacity"));
    PlaneTransaction::commit();
    QCOMPARE(ended, 0);
    // At 600 ms the 0.5 s fade is over and the 1 s fade is not, so the transaction must stay open:
    // the last animation to end decides.
    clock.advance(600);
    QCOMPARE(ended, 0);
    QVERIFY(!first.hasAnimations());
    QVERIFY(second.presentationOpacity() > 0.5 && second.presentationOpacity() < 1.0);
    // Brings the clock to 1100 ms, past the longer fade.
    clock.advance(500);
    QCOMPARE(ended, 1);
    // Further time must not run the completion again.
    clock.advance(1000);
    QCOMPARE(ended, 1);
    QCOMPARE(PlaneTransaction::depth(), 0);
}

void PlaneTest::transactionWithoutAnimationsEndsAtCommit()
{
    int ended = 0;
    PlaneTransaction::begin();
    PlaneTransaction::setDisableActions(true);
    QVERIFY(PlaneTransaction::disableActions());
    PlaneTransaction::setCompletion([&ended] { ++ended; });
    Plane plane;
    plane.setOpacity(0.3);
    QCOMPARE(ended, 0);
    PlaneTransaction::commit();
    // With no animation to wait for, the completion runs inside commit() itself.
    QCOMPARE(ended, 1);
    // The setting belongs to the transaction it was made in and ends with it.
    QVERIFY(!PlaneTransaction::disableActions());
}

void PlaneTest::removedAnimationsEndTheirTransactionAndShowTheModel()
{
    platform::ManualAnimationDriver clock;
    Plane plane;
    // Sets the model value, which the running fade hides and which shows again once the fade is
    // removed.
    plane.setOpacity(1.0);
    int ended = 0;
    PlaneTransaction::begin();
    PlaneTransaction::setCompletion([&ended] { ++ended; });
    plane.addAnimation(fade(1.0), QStringLiteral("opacity"));
    PlaneTransaction::commit();
    clock.advance(300);
    QVERIFY(plane.presentationOpacity() < 1.0);
    // Removal counts as an end, so the completion runs within this call and not when the fade
    // would have run out.
    plane.removeAllAnimations();
    QCOMPARE(ended, 1);
    QCOMPARE(plane.presentationOpacity(), 1.0);
    clock.advance(1000);
    QCOMPARE(ended, 1);
}

void PlaneTest::nestedTransactionsEachEndOnce()
{
    platform::ManualAnimationDriver clock;
    Plane plane;
    QStringList ended;
    PlaneTransaction::begin();
    PlaneTransaction::setCompletion([&ended] { ended << QStringLiteral("outer"); });
    PlaneTransaction::begin();
    PlaneTransaction::setCompletion([&ended] { ended << QStringLiteral("inner"); });
    // The inner transaction has no animations and ends at its own commit, although the outer one
    // is still open.
    PlaneTransaction::commit();
    QCOMPARE(ended, QStringList{"inner"});
    // Added after the inner commit, so it belongs to the outer transaction and holds that one back
    // until 200 ms have passed.
    plane.addAnimation(fade(0.2), QStringLiteral("opacity"));
    PlaneTransaction::commit();
    QCOMPARE(ended, QStringList{"inner"});
    clock.advance(300);
    QCOMPARE(ended, QStringList({"inner", "outer"}));
}

void PlaneTest::turnsStayTurnsHalfWay()
{
    const AffineTransform from;
    // Doubles the size and turns by a quarter from the identity. Averaging the matrices entry by
    // entry would give a = (1 + 0) / 2 = 0.5 halfway, while half the growth and half the turn give
    // 1.5 · cos 45° ≈ 1.06.
    const AffineTransform to = AffineTransform::scale(2, 2).followedBy(AffineTransform::rotation(-std::numbers::pi / 2));
    const auto half = platform::interpolatePlaneValue(QVariant::fromValue(from), QVariant::fromValue(to), 0.5)
                          .value<AffineTransform>();
    // Half the growth and half the turn, not a squashed average of the two matrices.
    const AffineTransform expected =
        AffineTransform::scale(1.5, 1.5).followedBy(AffineTransform::rotation(-std::numbers::pi / 4));
    for (const auto &[actual, wanted] : {std::pair{half.a, expected.a}, std::pair{half.b, expected.b},
                                         std::pair{half.c, expected.c}, std::pair{half.d, expected.d}})
        QVERIFY2(std::abs(actual - wanted) < 1e-9, qPrintable(QStringLiteral("%1 vs %2").arg(actual).arg(wanted)));
    // A mirrored plane keeps its mirror on the way.
    const AffineTransform mirrored = AffineTransform::scale(-1, 1);
    const auto still = platform::interpolatePlaneValue(QVariant::fromValue(mirrored),
                                                       QVariant::fromValue(mirrored.followedBy(AffineTransform::scale(2, 2))),
                                                       0.5)
                           .value<AffineTransform>();
    // Halfway, a runs from -1 to -2 and d from 1 to 2, so they must be -1.5 and 1.5; the opposite
    // signs are the mirror.
    QVERIFY(std::abs(still.a + 1.5) < 1e-9 && std::abs(still.d - 1.5) < 1e-9);
    // Plain numbers are blended linearly.
    QCOMPARE(platform::interpolatePlaneValue(0.0, 1.0, 0.25).toDouble(), 0.25);
}

void PlaneTest::frameOfAQuarterTurnExchangesTheSides()
{
    Plane plane;
    // Set before the frame, because setFrame() works out the bounds from the transform in force.
    plane.setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    plane.setFrame(platform::Rect(100, 0, 300, 400));
    // A frame 300 wide and 400 high needs bounds of 400 by 300 once turned. The tolerance is there
    // because the cosine of a quarter turn is not exactly zero in floating point.
    QVERIFY(std::abs(plane.boundsSize().width - 400) < 1e-9);
    QVERIFY(std::abs(plane.boundsSize().height - 300) < 1e-9);
    // The position is the middle of the frame: 100 + 300 / 2 = 250 and 0 + 400 / 2 = 200.
    const platform::Point centre{250, 200};
    QCOMPARE(plane.position(), centre);
    const platform::Rect frame = plane.frame();
    QVERIFY(std::abs(frame.size.width - 300) < 1e-9 && std::abs(frame.origin.x - 100) < 1e-9);
}

void PlaneTest::viewPaintsPlanesUprightWithOpacity()
{
    platform::PlaneView view;
    view.resize(40, 40);
    // Top half red, bottom half blue, as stored.
    QImage picture(20, 20, QImage::Format_RGB32);
    // Fills the whole picture, as a new QImage has undefined pixels; the loop then overwrites rows
    // 0 to 9.
    picture.fill(Qt::blue);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    Plane *plane = view.addPlane();
    plane->setImage(picture);
    // Stretches the 20 pixel picture to twice its size, so the colours meet at y = 20.
    plane->setFrame(platform::Rect(0, 0, 40, 40));
    const QImage shown = view.grab().toImage();
    // Rows 5 and 35 lie well away from that seam, so smoothing cannot blur them, and an
    // upside-down image would swap the two colours.
    QCOMPARE(QColor(shown.pixel(20, 5)), QColor(Qt::red));
    QCOMPARE(QColor(shown.pixel(20, 35)), QColor(Qt::blue));
    plane->setOpacity(0.0);
    // A fully transparent plane leaves the view's black background.
    QCOMPARE(QColor(view.grab().toImage().pixel(20, 5)), QColor(Qt::black));
}
