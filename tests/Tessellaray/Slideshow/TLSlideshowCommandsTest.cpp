/*
 * Runs slideshows of small test files on a fake full-screen driver and checks what keys, actions,
 * gestures and menu items do to them. startABC writes three pictures and starts a show; a test
 * then sends its command, lets the show catch up with settles where needed, and reads the index,
 * options or items. Time stands still unless a test moves now, which the clock reads. The running
 * show, the bezel, the preferences and the clock are shared by the process, so init resets them
 * and cleanup ends the show before it takes the clock source away.
 */
#include "tests/Tessellaray/Slideshow/TLSlideshowCommandsTest.h"

#include "Platform/Audio/FakeSystemVolume.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowActionNames.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowFixtures.h"

#include <QKeyEvent>
#include <QMenu>
#include <QWheelEvent>

using namespace slideshowfixtures;

namespace {

// Three pictures a, b and c, shown in name order.
TLSlideshow *startABC(Pictures &files, QVariantMap extra = {})
{
    files.picture(QStringLiteral("a.png"), 30);
    files.picture(QStringLiteral("b.png"), 31);
    files.picture(QStringLiteral("c.png"), 32);
    // A show that doesn't start gives null, so callers check the result with QVERIFY, which leaves
    // the test on failure, before they use it.
    if (!TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions(extra)))
        return nullptr;
    return running();
}

// Reads the stored setting; the delay the show is counting with is currentTimerDelay.
qint32 waitOption(TLSlideshow *show)
{
    return show->options().intValue(Options::timeBetweenItemsKey);
}

// Takes a live timer as the sign that the bezel is up. init hides the shared bezel, so one left
// over from an earlier test or row doesn't count.
bool bezelShowing()
{
    return TLBezel::sharedInstance()->timer() != nullptr;
}

// A menu item of the action with the tag, as menus and controls send it.
std::unique_ptr<platform::MenuItem> menuItem(const QString &action, int tag = 0)
{
    // The caller owns the item. The show is handed a bare pointer, so the item has to outlive the
    // call it is passed to.
    auto item = std::make_unique<platform::MenuItem>(QStringLiteral("item"), action);
    item->setTag(tag);
    return item;
}

// A scroll of the phase and wheel deltas sent to the window.
void scroll(TLSlideshow *show, Qt::ScrollPhase phase, int x, int y)
{
    // The deltas go in as the angle delta, with the pixel delta left null. sendEvent delivers at
    // once, so the show has seen the event when this returns.
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(x, y), Qt::NoButton, Qt::NoModifier, phase,
                      false);
    QCoreApplication::sendEvent(show->window(), &event);
}

} // namespace

void TLSlideshowCommandsTest::initTestCase()
{
    // Done once for the whole class, before the first show has to open a picture or a movie.
    registerImageDocumentClass();
    registerMovieDocumentClass();
}

void TLSlideshowCommandsTest::init()
{
    now = 1000;
    // The lambda captures nothing and reads now at each call, so a test moves the clock simply by
    // assigning to it.
    platform::Clock::setSource([] { return now; });
    // Keeps options stored by an earlier test from reaching the next show.
    TLPreferences::restoreDefaultValueForKey(SlideshowOptions);
    TLBezel::hideShared();
}

void TLSlideshowCommandsTest::cleanup()
{
    // Null is normal here: a test may have ended its show already, as trashing the only picture
    // does.
    if (TLSlideshow *show = TLSlideshow::slideshow())
        show->endSlideshow();
    // The show has to be over before the clock source is removed, or it could see the time jump
    // while it counts.
    QVERIFY(ends());
    platform::Clock::setSource({});
}

void TLSlideshowCommandsTest::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("startWait");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<int>("wait");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("bezel");

    // Read the row as: Up without modifiers, from a wait of 2, is handled, makes the wait 3, stays
    // on picture 0, doesn't pause, and shows the bezel.
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << 2 << true << 3 << 0 << false << true;
    // The wait runs from 0 to 60. At either end the key still counts as handled and still shows
    // the bezel, though the number stays.
    QTest::newRow("up at 60 stays") << int(Qt::Key_Up) << 0 << 60 << true << 60 << 0 << false << true;
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << 5 << true << 4 << 0 << false << true;
    QTest::newRow("down at 0 stays") << int(Qt::Key_Down) << 0 << 0 << true << 0 << 0 << false << true;
    // Stepping leaves the wait as it is and brings up no bezel, unlike changing the wait or
    // pausing.
    QTest::newRow("right steps on") << int(Qt::Key_Right) << 0 << 2 << true << 2 << 1 << false << false;
    QTest::newRow("left steps back round") << int(Qt::Key_Left) << 0 << 2 << true << 2 << 2 << false << false;
    QTest::newRow("space pauses") << int(Qt::Key_Space) << 0 << 2 << true << 2 << 0 << true << true;
    // With one of these modifiers held the show must refuse the key: keyDown returns false, and
    // wait, index and pause stay as they were.
    for (const auto &[name, modifier] :
         {std::pair{"shift", Qt::ShiftModifier}, std::pair{"control", Qt::ControlModifier},
          std::pair{"alt", Qt::AltModifier}, std::pair{"meta", Qt::MetaModifier}}) {
        QTest::addRow("up with %s", name) << int(Qt::Key_Up) << int(modifier) << 2 << false << 2 << 0 << false << false;
        QTest::addRow("right with %s", name)
            << int(Qt::Key_Right) << int(modifier) << 2 << false << 2 << 0 << false << false;
    }
    QTest::newRow("other keys") << int(Qt::Key_A) << 0 << 2 << false << 2 << 0 << false << false;
}

void TLSlideshowCommandsTest::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, startWait);
    QFETCH(bool, handled);
    QFETCH(int, wait);
    QFETCH(int, index);
    QFETCH(bool, paused);
    QFETCH(bool, bezel);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files, {{Options::timeBetweenItemsKey, startWait}});
    QVERIFY(show);
    QCOMPARE(show->index(), 0);

    QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // Calls the handler directly, because its return value is part of what is checked; delivery
    // through the window has a test of its own.
    QCOMPARE(show->keyDown(&event), handled);
    QVERIFY(settles(show));
    QCOMPARE(waitOption(show), wait);
    QCOMPARE(show->index(), index);
    QCOMPARE(show->paused(), paused);
    QCOMPARE(bezelShowing(), bezel);
}

void TLSlideshowCommandsTest::keysReachTheShowThroughItsWindow()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(show->window(), &right);
    QVERIFY(settles(show));
    QCOMPARE(show->index(), 1);
    // The index and the picture on screen are checked separately, since the number could move on
    // without the picture.
    QCOMPARE(shown(show), QStringLiteral("b.png"));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(show->window(), &space);
    QVERIFY(show->paused());
    // Paused, the waits go by without a step.
    wait(show, 10);
    QCOMPARE(show->index(), 1);
}

void TLSlideshowCommandsTest::changedWaitRestartsTheCount()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files, {{Options::timeBetweenItemsKey, 4}});
    QVERIFY(show);
    // Three of the four seconds pass, then Up makes the wait 5 and starts the count again. Four
    // seconds later, 7 after the start, the show must still be on the first picture; one more
    // second completes the 5 and it steps.
    now += 3;
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QVERIFY(show->keyDown(&up));
    QCOMPARE(show->currentTimerDelay(), 5);
    now += 4;
    // idle is called by hand, as moving the clock alone triggers nothing: the show compares the
    // times when it is called.
    show->idle();
    QCOMPARE(show->index(), 0);
    now += 1;
    show->idle();
    QVERIFY(settles(show));
    QCOMPARE(show->index(), 1);
}

void TLSlideshowCommandsTest::pauseAndPlayActions()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    // Each only acts when it changes something; its bezel shows then.
    QVERIFY(show->performAction(TLSlideshowAction::playSlideshow, nullptr));
    // The action counts as performed although the show was playing already; the missing bezel is
    // what tells that nothing changed.
    QVERIFY(!show->paused());
    QVERIFY(!bezelShowing());
    QVERIFY(show->performAction(TLSlideshowAction::pauseSlideshow, nullptr));
    QVERIFY(show->paused());
    QVERIFY(bezelShowing());
    // A double click toggles: the first one resumes the paused show and the second pauses it
    // again.
    show->doubleClick();
    QVERIFY(!show->paused());
    show->doubleClick();
    QVERIFY(show->paused());
    QVERIFY(show->performAction(TLSlideshowAction::togglePause, nullptr));
    QVERIFY(!show->paused());
    // The remote's play button toggles as well, so on a show that is playing it pauses.
    QVERIFY(show->performAction(TLSlideshowAction::remoteButtonPlayDown, nullptr));
    QVERIFY(show->paused());
}

void TLSlideshowCommandsTest::stepsFromRemoteAndSwipes()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    QVERIFY(show->performAction(TLSlideshowAction::remoteButtonRightDown, nullptr));
    QVERIFY(settles(show));
    QCOMPARE(show->index(), 1);
    QVERIFY(show->performAction(TLSlideshowAction::remoteButtonLeftDown, nullptr));
    // Read without settles in between, so the step back to the first picture has to take effect
    // within the call.
    QCOMPARE(show->index(), 0);

    // A wheel's notches step nothing; a touchpad gesture steps once, however far it goes.
    scroll(show, Qt::NoScrollPhase, 240, 0);
    QCOMPARE(show->index(), 0);
    // The two updates, 80 and then 300, go the same way within one gesture, and together they may
    // move the show by one picture only.
    scroll(show, Qt::ScrollBegin, 0, 0);
    scroll(show, Qt::ScrollUpdate, 80, 0);
    scroll(show, Qt::ScrollUpdate, 300, 0);
    scroll(show, Qt::ScrollEnd, 0, 0);
    QVERIFY(settles(show));
    QCOMPARE(show->index(), 1);
    // The signs differ: a positive scroll delta steps on, while a positive swipe steps back. A
    // swipe of 0 in both directions does nothing.
    show->swipe(1, 0);
    QCOMPARE(show->index(), 0);
    show->swipe(0, 0);
    QCOMPARE(show->index(), 0);
}

void TLSlideshowCommandsTest::labelRatingAndFlagFollowTheCurrentItem()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    // Moves to the second picture first, so that a command which always acted on the first item
    // would be caught.
    show->nextItem();
    QVERIFY(settles(show));
    // The tag carries the value: label 3 and rating 4 are what the item has to hold afterwards.
    const auto label = menuItem(TLAction::setFileLabel, 3);
    const auto rating = menuItem(TLAction::setFileRating, 4);
    QVERIFY(show->performAction(TLAction::setFileLabel, label.get()));
    QVERIFY(show->performAction(TLAction::setFileRating, rating.get()));
    show->setCurrentItemFlagged(true);
    const TLSlideshowItemPtr item = show->items().at(1);
    QCOMPARE(item->values.value(QStringLiteral("label")).toInt(), 3);
    QCOMPARE(item->values.value(QStringLiteral("rating")).toInt(), 4);
    QVERIFY(show->currentItemFlagged());
    // The neighbours must not take on the rating. A value that is absent reads as 0 through toInt,
    // so it passes.
    for (int other : {0, 2})
        QVERIFY(show->items().at(other)->values.value(QStringLiteral("rating")).toInt() != 4);
}

void TLSlideshowCommandsTest::trashing_data()
{
    QTest::addColumn<int>("playMode");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("after"); // shown afterwards
    QTest::addColumn<int>("index");
    // Taking b out of a, b, c moves c up to index 1, so the number stays and the picture changes.
    // Trashing c leaves no picture at index 2: the looping show goes to index 0, the play-once
    // show to index 1.
    QTest::newRow("middle goes on") << 0 << 1 << "c.png" << 1;
    QTest::newRow("last of a loop starts over") << 0 << 2 << "a.png" << 0;
    QTest::newRow("last of a play-once show steps back") << 1 << 2 << "b.png" << 1;
}

void TLSlideshowCommandsTest::trashing()
{
    QFETCH(int, playMode);
    QFETCH(int, from);
    QFETCH(QString, after);
    QFETCH(int, index);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files, {{Options::playModeKey, playMode}});
    QVERIFY(show);
    show->setIndex(from);
    QVERIFY(settles(show));
    QCOMPARE(show->index(), from);
    // Noted before the action, since afterwards currentDocument is a different file.
    const QString trashed = show->currentDocument()->filePath();

    QVERIFY(show->performAction(TLSlideshowAction::moveFileToTrash, nullptr));
    QCOMPARE(shown(show), after);
    QCOMPARE(show->index(), index);
    QCOMPARE(show->items().size(), 2);
    // The text counts from 1: index 0 reads "1 of 2".
    QCOMPARE(show->currentItemText(), QStringLiteral("%1 of 2").arg(index + 1));
    QVERIFY(!paths(show->items()).contains(QFileInfo(trashed).fileName()));
    // The item leaves the show at once, but its file may leave the disk a little later, so this
    // check is polled.
    QTRY_VERIFY(!QFile::exists(trashed));
    // The show goes on from there, both ways.
    show->previousItem();
    // With two pictures left, a step back from 1 gives 0 and a step back from 0 goes round to 1,
    // which is (index + 1) % 2 in both cases.
    QCOMPARE(show->index(), (index + 1) % 2);
}

void TLSlideshowCommandsTest::trashingTheOnlyItemEndsTheShow()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    const QString path = files.picture(QStringLiteral("a.png"), 30);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *show = running();
    QVERIFY(show);
    show->removeAndMoveFileToTrash(true);
    QVERIFY(ends());
    // Checked without polling: once ends() has succeeded, the file has to be gone.
    QVERIFY(!QFile::exists(path));
}

void TLSlideshowCommandsTest::turnsAndFlipsFollowTheScreen()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    // Kept from before the first turn, to compare with the matrix after the transformations are
    // removed.
    const platform::AffineTransform plain = show->view()->inTransform();
    show->performAction(TLSlideshowAction::rotateRight, nullptr);
    // Turned a quarter, the screen's left-right mirror is the picture's top-bottom one.
    show->performAction(TLSlideshowAction::flipHorizontal, nullptr);
    const TLSlideshowItemPtr item = show->items().at(0);
    QVERIFY(item->transform);
    QCOMPARE(item->transform->rotation(), 90);
    QVERIFY(item->transform->flippedVertical());
    QVERIFY(!item->transform->flippedHorizontal());
    // Still turned by 90 degrees, the screen's top-bottom mirror is the picture's left-right one,
    // so now both flips are set.
    show->performAction(TLSlideshowAction::flipVertical, nullptr);
    QVERIFY(item->transform->flippedHorizontal());
    show->performAction(TLSlideshowAction::rotateLeft, nullptr);
    QCOMPARE(item->transform->rotation(), 0);
    // Turned back to 0, the axes of screen and picture agree again, so this clears the left-right
    // flip. The top-bottom one remains, which is why the view's matrix still differs from the
    // plain one.
    show->performAction(TLSlideshowAction::flipHorizontal, nullptr);
    QVERIFY(!item->transform->flippedHorizontal());
    QVERIFY(!(show->view()->inTransform() == plain));

    show->performAction(TLSlideshowAction::removeTransformations, nullptr);
    // An item without a transform and one whose transform changes nothing are both accepted; the
    // matrix must be the plain one either way.
    QVERIFY(!item->transform || !item->transform->transformed());
    QVERIFY(show->view()->inTransform() == plain);
}

void TLSlideshowCommandsTest::volumeSteps_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("expected");
    QTest::newRow("50 up") << 50.0 << true << 53.0;
    QTest::newRow("50 down") << 50.0 << false << 47.0;
    QTest::newRow("100 up stays") << 100.0 << true << 100.0;
    QTest::newRow("0 down stays") << 0.0 << false << 0.0;
    // A step is not a plain addition of 3: from 50 it gives 53, but from 4 it gives 6 and not 7,
    // because the volume is rounded to a step before it moves.
    QTest::newRow("between steps rounds first") << 4.0 << true << 6.0;
}

void TLSlideshowCommandsTest::volumeSteps()
{
    QFETCH(double, volume);
    QFETCH(bool, up);
    QFETCH(double, expected);
    platform::FakeSystemVolume mixer(volume);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    QVERIFY(show->performAction(up ? TLSlideshowAction::remoteButtonPlusDown : TLSlideshowAction::remoteButtonMinusDown,
                                nullptr));
    // Exactly one write is expected, even at the ends: from 100 up and from 0 down the unchanged
    // value is still written.
    QCOMPARE(mixer.writes(), QList<double>{expected});
    QVERIFY(show->performAction(up ? TLSlideshowAction::increaseVolume : TLSlideshowAction::decreaseVolume, nullptr));
    QCOMPARE(mixer.writes().size(), 2);
    // The second command, sent under its other action name, starts from what the first one wrote.
    // In the "50 up" row that is the step up from 53.
    QCOMPARE(mixer.writes().at(1), TLSlideshow::steppedVolume(expected, up));
}

void TLSlideshowCommandsTest::unreachableMixerChangesNothing()
{
    // Without a value the fake has no volume to report, so there is nothing to step from:
    // incrementVolume returns false and writes nothing.
    platform::FakeSystemVolume mixer(std::nullopt);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    QVERIFY(!show->incrementVolume(true));
    QVERIFY(mixer.writes().isEmpty());
}

void TLSlideshowCommandsTest::movieSkipAndScan()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    QVERIFY(tl::test::makeTestMovie(QDir(files.folder()).filePath(QStringLiteral("m.mp4")), 64, 48, "10", 10.0));
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *show = running();
    QVERIFY(show);
    platform::MoviePlayer *movie = show->currentMovie();
    QVERIFY(movie);
    // The skip length for the sums below, in seconds.
    TLPreferences::setInt(5, MovieSkipTime);
    const auto skipItem = menuItem(TLSlideshowAction::skipForward);
    QVERIFY(show->validateMenuItem(skipItem.get()));

    // Skips count whole seconds and stop at either end.
    movie->pause();
    // The movie is paused first, so its time can't run on between setting and reading it.
    movie->setCurrentTime(platform::MediaTime::fromSeconds(3.5));
    show->performAction(TLSlideshowAction::skipForward, nullptr);
    // The half second is dropped before the skip is added: 3.5 becomes 3, and 3 + 5 gives 8.0, not
    // 8.5.
    QCOMPARE(movie->currentTime().seconds(), 8.0);
    show->performAction(TLSlideshowAction::skipForward, nullptr);
    // 8 + 5 would lie past the end, so the movie stops at its duration.
    QCOMPARE(movie->currentTime().seconds(), movie->duration().seconds());
    movie->setCurrentTime(platform::MediaTime::fromSeconds(3.0));
    // 3 - 7 would be -4, so the movie goes to 0.
    show->skip(-7);
    QCOMPARE(movie->currentTime().seconds(), 0.0);

    // Scanning back from a stopped movie, then stopping, leaves it stopped at its old rate.
    QCOMPARE(show->preferredRate(), 1.0f);
    movie->setCurrentTime(platform::MediaTime::fromSeconds(5.0));
    show->performAction(TLSlideshowAction::scanBackward, nullptr);
    QVERIFY(show->scanning());
    QCOMPARE(movie->rate(), -2.0);
    // preferredRate changes during the scan, so the show has to remember the old rate of 1.0 to
    // bring it back when the scan stops.
    QCOMPARE(show->preferredRate(), 0.1f);
    show->performAction(TLSlideshowAction::stopScanning, nullptr);
    QVERIFY(!show->scanning());
    QCOMPARE(movie->rate(), 0.0);
    QCOMPARE(show->preferredRate(), 1.0f);

    // Scanning forward from a playing one, then stopping, plays on at the old rate.
    show->setPreferredRate(1.5f);
    movie->setCurrentTime(platform::MediaTime::fromSeconds(1.0));
    movie->setRate(1.5);
    show->performAction(TLSlideshowAction::scanForward, nullptr);
    // In both scans the movie runs at twice the old rate: 1.5 gives 3.0 here, as 1.0 gave -2.0
    // backwards.
    QCOMPARE(movie->rate(), 3.0);
    show->performAction(TLSlideshowAction::stopScanning, nullptr);
    QCOMPARE(movie->rate(), 1.5);
    QCOMPARE(show->preferredRate(), 1.5f);
    // A rate above the limit is cut down to 10, not refused.
    show->setPreferredRate(40);
    QCOMPARE(show->preferredRate(), 10.0f);
}

void TLSlideshowCommandsTest::menuValidation()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files, {{Options::sortingKey, 2}});
    QVERIFY(show);
    const auto byName = menuItem(TLSlideshowAction::setSorting, 1);
    const auto byNameDown = menuItem(TLSlideshowAction::setSorting, 2);
    // Validating an item also sets its tick, so both calls have to come before the states are
    // read. The show was started with sorting 2, which ticks the item with tag 2.
    QVERIFY(show->validateMenuItem(byName.get()));
    QVERIFY(show->validateMenuItem(byNameDown.get()));
    QCOMPARE(byName->state(), platform::MenuItem::State::Off);
    QCOMPARE(byNameDown->state(), platform::MenuItem::State::On);
    // The temporary item lives until the end of the full expression, so the pointer from get() is
    // good for the call.
    QVERIFY(!show->validateMenuItem(menuItem(TLSlideshowAction::setZoom, 100).get()));
    QVERIFY(show->validateMenuItem(menuItem(TLSlideshowAction::showQuickLookPopover).get()));
    // Without a movie there is nothing to skip in.
    QVERIFY(!show->validateMenuItem(menuItem(TLSlideshowAction::skipForward).get()));
    QVERIFY(!show->validateMenuItem(menuItem(TLSlideshowAction::skipBackward).get()));
    // The base class keeps the folder-stepping commands off in the show.
    QVERIFY(!show->validateMenuItem(menuItem(QStringLiteral("openNextFile:")).get()));
}

void TLSlideshowCommandsTest::sortingAndShuffling()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    QCOMPARE(paths(show->items()), (QStringList{"a.png", "b.png", "c.png"}));
    show->nextItem();
    QVERIFY(settles(show));
    QVERIFY(show->performAction(TLSlideshowAction::setSorting, menuItem(TLSlideshowAction::setSorting, 2).get()));
    QCOMPARE(paths(show->items()), (QStringList{"c.png", "b.png", "a.png"}));
    QCOMPARE(show->options().intValue(Options::sortingKey), 2);
    // The item shown stays, under its new number.
    QCOMPARE(shown(show), QStringLiteral("b.png"));
    // b is the middle one of three, so reversing the order leaves it at index 1.
    QCOMPARE(show->index(), 1);
    QVERIFY(show->performAction(TLSlideshowAction::shuffle, nullptr));
    QCOMPARE(show->options().intValue(Options::sortingKey), 7);
    // Shuffling puts the picture on show first. The order of the other two is left to chance and
    // is not checked.
    QCOMPARE(show->index(), 0);
    QCOMPARE(paths(show->items()).first(), QStringLiteral("b.png"));
    // The menu needs one entry for each sorting code, so the two lists have to grow together.
    QCOMPARE(show->sortingMenu()->actions().size(), show->sortingMenuCodes().size());
}

void TLSlideshowCommandsTest::timeBetweenItemsPicture()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files, {{Options::timeBetweenItemsKey, 5}});
    QVERIFY(show);
    const QImage five = show->imageForTimeBetweenItems();
    // Measured in device-independent units, so the expected size holds whatever the image's pixel
    // ratio.
    QCOMPARE(five.deviceIndependentSize(), QSizeF(288, 162));
    QCOMPARE(five.text(QStringLiteral("TLTemplate")), QStringLiteral("true"));
    // The corners are outside the rounded rectangle; the middle of its edge is inside.
    QCOMPARE(qAlpha(five.pixel(0, 0)), 0);
    QVERIFY(qAlpha(five.pixel(five.width() / 2, 4)) > 0);
    // Written straight into the options, with no command sent, so the picture has to be drawn from
    // the value current at the call. QImage compares contents, so a different number must give
    // different pixels.
    show->options().setValue(Options::timeBetweenItemsKey, 12);
    QVERIFY(show->imageForTimeBetweenItems() != five);
}
