#include "tests/Tessellaray/Movie/TLMovieFullScreenTest.h"

#include "Platform/Geometry/Rect.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreenHost.h"
#include "Tessellaray/Source/Movie/TLMovieGeometry.h"
#include "Tessellaray/Source/Movie/TLMovieWindowFrame.h"

#include <QList>
#include <QTest>

using platform::Rect;

namespace {

constexpr double bar = TLMovieGeometry::controlsHeight;

// A window of a 160 × 120 picture, its top edge at y = 500 (y-up), that does what it is told
// and notes it, and is its own frame; a window manager that holds it at the screen's size while
// in full screen.
struct Window : TLMovieFullScreenHost, TLMovieWindowFrame
{
    TLMovieFullScreen part{*this, *this};
    bool loaded = true;
    bool shown = true;
    bool inFullScreenNow = false;
    bool taking = false;
    bool constrainingSuspended = false;
    bool barShown = true;
    float zoom = 2.0f;
    Rect frame{10, 500 - 120 - bar, 160, 120 + bar};
    QList<bool> overlaysMade; // whether each took the bar's state

    bool hasWindow() const override { return loaded; }
    bool inFullScreen() const override { return inFullScreenNow; }
    Rect windowFrame() const override { return frame; }
    void setWindowFrame(const Rect &to) override { frame = to; }
    Rect frameForPicture() const override
    {
        const double height = 120 + part.barHeight();
        return Rect{frame.minX(), frame.maxY() - height, 160, height};
    }
    float currentZoom() const override { return zoom; }
    void setConstrainingSuspended(bool suspended) override { constrainingSuspended = suspended; }

    bool hostWindowShown() const override { return shown; }
    bool hostWindowIsMain() const override { return true; }
    bool hostTakingWindowsFullScreen() const override { return taking; }
    void setHostTakingWindowsFullScreen(bool to) override { taking = to; }
    void showHostControlsBar(bool to) override { barShown = to; }
    TLMovieOverlayViewController *makeHostOverlay(bool likeTheBar) override
    {
        overlaysMade.append(likeTheBar);
        return nullptr;
    }
    bool hostPointerOnMovie() const override { return false; }

    // The window manager's part.
    void goFullScreen()
    {
        part.willEnter();
        inFullScreenNow = true;
        frame = Rect{0, 0, 1280, 800};
        part.didEnter();
    }
    void leaveFullScreen(const Rect &backTo)
    {
        part.willExit();
        inFullScreenNow = false;
        frame = backTo;
        part.didExit();
    }
};

} // namespace

void TLMovieFullScreenTest::theBarKeepsThePicturesSize()
{
    Window w;
    const Rect before = w.frame;
    w.part.setBarVisible(false);
    QVERIFY(!w.part.barVisible());
    QVERIFY(!w.barShown);
    // The window loses the bar at the bottom; its top stays.
    QCOMPARE(w.frame, (Rect{10, 500 - 120, 160, 120}));
    // Floating controls stand in for the bar, with the bar's state.
    QCOMPARE(w.overlaysMade, QList<bool>{true});
    w.part.setBarVisible(true);
    QVERIFY(w.barShown);
    QCOMPARE(w.frame, before);
    // Asking again for what is already so changes nothing.
    w.part.setBarVisible(true);
    QCOMPARE(w.overlaysMade.size(), 1);

    // A window not on the screen gets no floating controls.
    w.shown = false;
    w.part.setBarVisible(false);
    QCOMPARE(w.overlaysMade.size(), 1);
}

void TLMovieFullScreenTest::fullScreenKeepsWhatTheWindowWas()
{
    Window w;
    const Rect before = w.frame;
    w.part.willEnter();
    QVERIFY(w.taking);
    QVERIFY(w.part.savedState());
    QCOMPARE(w.part.savedState()->zoom, 2.0f);
    QCOMPARE(w.part.savedState()->position, (platform::Point{10, 500}));
    QVERIFY(w.part.savedState()->controller);
    QVERIFY(!w.part.barVisible());
    w.inFullScreenNow = true;
    w.frame = Rect{0, 0, 1280, 800};
    w.part.didEnter();
    QVERIFY(!w.taking);
    QVERIFY(w.part.obscureCursorTimer());

    // Coming out the bar shows again, but the window manager still holds the window at the
    // screen's size: the bar's height waits for the frame it gives back, the picture's alone.
    w.part.willExit();
    QVERIFY(w.constrainingSuspended);
    QVERIFY(w.part.barVisible());
    QCOMPARE(w.frame, (Rect{0, 0, 1280, 800}));
    w.inFullScreenNow = false;
    w.frame = Rect{10, 500 - 120, 160, 120};
    w.part.didExit();
    QCOMPARE(w.frame, before);
    QVERIFY(!w.part.savedState());
    QVERIFY(!w.part.obscureCursorTimer());
    QVERIFY(!w.constrainingSuspended);
    QVERIFY(!w.taking);

    // Hidden before, the bar stays hidden, and the window comes back without it.
    w.part.setBarVisible(false);
    const Rect withoutBar = w.frame;
    w.goFullScreen();
    QVERIFY(!w.part.savedState()->controller);
    w.leaveFullScreen(withoutBar);
    QVERIFY(!w.part.barVisible());
    QCOMPARE(w.frame, withoutBar);
}

void TLMovieFullScreenTest::aFailedEntryLeavesTheWindowAsItWas()
{
    for (const bool barBefore : {true, false}) {
        Window w;
        w.part.setBarVisible(barBefore);
        const Rect before = w.frame;
        w.part.willEnter();
        w.part.didFailToEnter();
        QCOMPARE(w.part.barVisible(), barBefore);
        QCOMPARE(w.frame, before);
        QVERIFY(!w.part.savedState());
        QVERIFY(!w.taking);
        QVERIFY(!w.constrainingSuspended);
    }
}

void TLMovieFullScreenTest::anUnmadeWindowIsLeftAlone()
{
    Window w;
    w.loaded = false;
    const Rect before = w.frame;
    w.part.willEnter();
    QVERIFY(!w.part.savedState());
    QVERIFY(!w.taking);
    w.part.setBarVisible(false);
    QCOMPARE(w.frame, before);
    QVERIFY(w.overlaysMade.isEmpty());
}
