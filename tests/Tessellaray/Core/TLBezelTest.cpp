/*
 * Checks how the bezels are sized, placed, shown and taken away. Each test runs on two fake
 * screens, so positions can be compared with fixed numbers. Showing an image sizes the bezel
 * around it, centres it on the given window or else on the first screen, and starts a one-second
 * timer whose firing begins the fade. The tests read back frame, window, timer and picture, and
 * mostly drive the timer and the animation by hand instead of waiting. The open bezel has no timer
 * and stays until it is hidden.
 */
#include "tests/Tessellaray/Core/TLBezelTest.h"

#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowAnimator.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLOpenBezel.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

using platform::Rect;
using platform::Screen;

namespace {

QImage imageOfSize(int width, int height)
{
    // QImage leaves new pixels uninitialised, so the fill is what makes the content defined. The
    // device pixel ratio stays 1, so the pixel sizes given here are also sizes in points.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

platform::Point centreOf(const Rect &rect)
{
    return {rect.minX() + rect.size.width / 2, rect.minY() + rect.size.height / 2};
}

} // namespace

void TLBezelTest::init()
{
    // The first screen's second rectangle is 40 shorter than its full frame, which lets centring
    // in one be told from centring in the other.
    Screen::setFakeScreens({Screen(Rect(0, 0, 1600, 1000), Rect(0, 0, 1600, 960)),
                            Screen(Rect(1600, 0, 1200, 900), Rect(1600, 0, 1200, 900))});
}

void TLBezelTest::cleanup()
{
    // The alpha override, the shared bezel and the fake screens are static state that outlives a
    // test; left in place they would change the results of the next one.
    platform::WindowAnimator::setFakeWindowSystemShowsAlpha(std::nullopt);
    TLBezel::hideShared();
    Screen::clearFakeScreens();
}

void TLBezelTest::imageBezelSize_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("bezel");
    // Margins of an eighth of the shorter side, at least 10, doubled on every side.
    QTest::newRow("small image keeps margins of 10") << QSize(64, 64) << QSize(104, 104);
    // 160 / 8 = 20, doubled to 40 on every side: 200 + 80 = 280 and 160 + 80 = 240.
    QTest::newRow("eighth of the shorter side") << QSize(200, 160) << QSize(280, 240);
    // 100 / 8 = 12.5 becomes 13, so 100 + 4 * 13 = 152; a margin of 12 would give 148.
    QTest::newRow("half an eighth rounds away from zero") << QSize(100, 100) << QSize(152, 152);
}

void TLBezelTest::imageBezelSize()
{
    QFETCH(QSize, image);
    QFETCH(QSize, bezel);
    platform::Window window;
    window.setFrame(Rect(300, 200, 500, 400), false);
    TLBezel *shared = TLBezel::sharedInstance();
    shared->showWithImage(imageOfSize(image.width(), image.height()), &window);
    const Rect frame = shared->frame();
    QCOMPARE(QSize(int(frame.size.width), int(frame.size.height)), bezel);
    const platform::Point centre = centreOf(frame);
    // The target is read back from the window, so the check holds for the frame it really has. The
    // tolerance of half a point leaves room for rounding to whole points.
    const platform::Point target = centreOf(window.frame());
    QVERIFY(qAbs(centre.x - target.x) <= 0.5 && qAbs(centre.y - target.y) <= 0.5);
    QVERIFY(shared->window()->isVisible());
    QCOMPARE(shared->window()->windowOpacity(), 1.0);
}

void TLBezelTest::textBezelIsLightTextWithMargins()
{
    TLBezel bezel(12);
    const QString text = QStringLiteral("Rating: 3");
    const QImage textImage = TLString::templateImageWithFont(text);
    bezel.showWithString(text, nullptr);
    const Rect frame = bezel.frame();
    // Sizes are compared in points, as the text image may hold more pixels than points on a dense
    // display. The margins are 20 on the left and right and 10 above and below.
    const QSizeF points = textImage.deviceIndependentSize();
    QCOMPARE(frame.size.width, std::round(points.width()) + 40);
    QCOMPARE(frame.size.height, std::round(points.height()) + 20);

    // The text is drawn light on the dark material, not in the template's black.
    const QImage shown = bezel.imageView()->pixmap().toImage();
    bool sawOpaque = false;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // Only fully opaque pixels are compared, since the smoothed edges of the letters are
            // partly transparent and need not read back as pure white.
            if (pixel.alpha() == 255) {
                sawOpaque = true;
                QCOMPARE(pixel.rgb(), QColor(Qt::white).rgb());
            }
        }
    }
    // Without this an empty or fully translucent picture would pass, the loop having compared
    // nothing.
    QVERIFY(sawOpaque);
}

void TLBezelTest::textBezelFitsItsWindow_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("wraps");
    // The narrowest movie window, narrower windows, and one wide enough for a line.
    QTest::newRow("480, the movie window's least") << 480.0 << true;
    QTest::newRow("300") << 300.0 << true;
    // Only 160 - 2 * 20 = 120 points are left for the bezel, so breaking between words may not be
    // enough to fit the text.
    QTest::newRow("160, narrower than a word") << 160.0 << true;
    QTest::newRow("1200") << 1200.0 << false;
}

void TLBezelTest::textBezelFitsItsWindow()
{
    QFETCH(double, width);
    QFETCH(bool, wraps);
    // The longest of the notes Open Next and Open Previous File give.
    const QString text = QStringLiteral("No previous movie in this folder");
    // The size of the text on one line, measured without a window, is what the shown picture is
    // compared with below.
    const QSizeF line = TLString::templateImageWithFont(text).deviceIndependentSize();
    platform::Window window;
    window.setFrame(Rect(200, 200, width, 400), false);
    TLBezel bezel(12);
    bezel.showWithString(text, &window);
    const Rect frame = bezel.frame();
    // 20 points kept clear on either side.
    const Rect inside = window.frame().insetBy(20, 0);
    QVERIFY2(frame.minX() >= inside.minX() - 0.5 && frame.maxX() <= inside.maxX() + 0.5,
             qPrintable(QStringLiteral("bezel %1 wide at %2 in a window at %3")
                            .arg(frame.size.width)
                            .arg(frame.minX())
                            .arg(window.frame().minX())));
    const QSizeF shown = bezel.imageView()->pixmap().deviceIndependentSize();
    if (wraps) {
        // On more lines, not cut to one.
        QVERIFY2(shown.height() > line.height() * 1.5, qPrintable(QString::number(shown.height())));
    } else {
        // A window with room enough must leave the text exactly as it is drawn without a limit.
        QCOMPARE(shown, line);
    }
}

void TLBezelTest::centresInMenuBarScreenWithoutWindow()
{
    TLBezel bezel(12);
    bezel.showWithImage(imageOfSize(64, 64), nullptr);
    // Centred in the 1600 by 960 rectangle: (1600 - 104) / 2 = 748 and (960 - 104) / 2 = 428. The
    // full height of 1000 would give 448.
    QCOMPARE(bezel.frame(), Rect(748, 428, 104, 104));
}

void TLBezelTest::secondShowReplacesFirstAndRestartsTimer()
{
    TLBezel bezel(12);
    bezel.showWithImage(imageOfSize(64, 64), nullptr);
    // A QPointer turns null if the bezel deletes its timer, so the old one can be looked at after
    // the second show whether it was stopped or deleted.
    QPointer<QTimer> first = bezel.timer();
    QVERIFY(first && first->isActive());
    QCOMPARE(first->interval(), 1000);

    bezel.showWithImage(imageOfSize(200, 160), nullptr);
    QVERIFY(!first || !first->isActive());
    QVERIFY(bezel.timer() && bezel.timer() != first && bezel.timer()->isActive());
    // 200 + 2 * 40 = 280: the frame follows the new image and keeps nothing of the first one's
    // 104.
    QCOMPARE(bezel.frame().size.width, 280.0);
    QCOMPARE(bezel.imageView()->pixmap().size(), QSize(200, 160));

    // A new image during a fade brings the bezel back at once.
    bezel.fade();
    bezel.showWithImage(imageOfSize(64, 64), nullptr);
    QVERIFY(!platform::WindowAnimator::isAnimating(bezel.window()));
    QCOMPARE(bezel.window()->windowOpacity(), 1.0);

    // A null image changes nothing.
    QPointer<QTimer> pending = bezel.timer();
    bezel.showWithImage(QImage(), nullptr);
    QCOMPARE(bezel.timer(), pending.data());
    QCOMPARE(bezel.frame().size.width, 104.0);
}

void TLBezelTest::fadeEndsOffScreen()
{
    // Forces the animated path, whatever the window system of the machine running the test can do.
    platform::WindowAnimator::setFakeWindowSystemShowsAlpha(true);
    TLBezel bezel(12);
    bezel.showWithImage(imageOfSize(64, 64), nullptr);
    QPointer<QTimer> timer = bezel.timer();
    // The timer's own firing, without waiting a second for it.
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
    QVERIFY(!bezel.timer());
    QVERIFY(platform::WindowAnimator::isAnimating(bezel.window()));
    // The fade has begun but no event loop has run since, so the window is still fully opaque.
    QCOMPARE(bezel.window()->windowOpacity(), 1.0);
    QVERIFY(bezel.window()->isVisible());
    // Jumps to the end of the fade, which must also take the window off screen, not just leave it
    // transparent.
    platform::WindowAnimator::finishAnimation(bezel.window());
    QCOMPARE(bezel.window()->windowOpacity(), 0.0);
    QVERIFY(!bezel.window()->isVisible());

    // A fade cut short by the next display leaves the new bezel up when its time would have run.
    bezel.showWithImage(imageOfSize(64, 64), nullptr);
    bezel.fade();
    bezel.showWithImage(imageOfSize(200, 160), nullptr);
    // Waits past the whole length of a fade, so that an end step left over from the interrupted
    // one would have hidden the window by now.
    QTest::qWait(platform::WindowAnimator::DefaultDurationMs + 100);
    QVERIFY(bezel.window()->isVisible());
    QCOMPARE(bezel.window()->windowOpacity(), 1.0);

    // Hiding drops the picture as well as the window.
    bezel.hide();
    QVERIFY(!bezel.window()->isVisible());
    QVERIFY(bezel.imageView()->pixmap().isNull());
}

void TLBezelTest::fadeWithoutAlphaHidesAtOnce()
{
    // Without a compositing manager a transparent window still hides what is behind it.
    platform::WindowAnimator::setFakeWindowSystemShowsAlpha(false);
    TLBezel bezel(12);
    bezel.showWithString(QStringLiteral("Closing"), nullptr);
    QVERIFY(bezel.window()->isVisible());
    // This fade finishes inside the call: timer, animation and visibility can be checked at once,
    // with no event loop in between.
    bezel.fade();
    QVERIFY(!bezel.timer());
    QVERIFY(!platform::WindowAnimator::isAnimating(bezel.window()));
    QVERIFY(!bezel.window()->isVisible());

    // It comes back whole at the next display.
    bezel.showWithString(QStringLiteral("Middle"), nullptr);
    QVERIFY(bezel.window()->isVisible());
    QCOMPARE(bezel.window()->windowOpacity(), 1.0);
}

void TLBezelTest::neverTakesFocusOrClicks()
{
    TLBezel bezel(12);
    // The flags are read before anything is shown, so they have to be in place from the start.
    const Qt::WindowFlags flags = bezel.window()->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTransparentForInput));
    QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(bezel.window()->testAttribute(Qt::WA_ShowWithoutActivating));

    platform::Window document;
    document.setFrame(Rect(100, 100, 400, 300), false);
    document.makeKeyAndOrderFront();
    bezel.showWithImage(imageOfSize(64, 64), &document);
    // The document became key before the bezel was shown over it, and must still be key
    // afterwards.
    QVERIFY(document.isKeyWindow());
}

void TLBezelTest::openBezelFollowsPointUntilHidden()
{
    TLOpenBezel *open = TLOpenBezel::sharedInstance();
    // Compared as QObject pointers, since these are two different classes. The open bezel must be
    // an object of its own, not the shared one that shows images and texts.
    QVERIFY(open != static_cast<QObject *>(TLBezel::sharedInstance()));
    QVERIFY(!open->image().isNull());
    const QSizeF image = open->image().deviceIndependentSize();

    open->showAtPoint(platform::Point{500, 300});
    Rect frame = open->frame();
    // One point more than the image on every side.
    QCOMPARE(frame.size.width, image.width() + 2);
    QCOMPARE(frame.size.height, image.height() + 2);
    // The given point fixes the right edge and the lowest y of the frame; the size extends from
    // there.
    QCOMPARE(frame.maxX(), 500.0);
    QCOMPARE(frame.minY(), 300.0);
    // With no timer the bezel does not fade by itself, so the caller has to hide it.
    QVERIFY(!open->timer());

    open->showAtPoint(platform::Point{620, 410});
    frame = open->frame();
    QCOMPARE(frame.maxX(), 620.0);
    QCOMPARE(frame.minY(), 410.0);
    QVERIFY(open->window()->isVisible());

    open->hide();
    QVERIFY(!open->window()->isVisible());
}
