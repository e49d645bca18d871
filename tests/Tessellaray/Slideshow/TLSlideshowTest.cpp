/*
 * Runs whole slideshows over small generated files and checks item order, play modes, pausing,
 * movies, unusable files, full-screen refusals and what is left behind at the end. Time is mostly
 * a variable: init() puts now behind platform::Clock, and wait() moves it on, so seconds pass at
 * once. A folder start only begins a walk, so tests call running() to get the show under way and
 * ends() to wait until it is gone. Preferences, log and clock outlive a test, which is why init()
 * and cleanup() reset them.
 */
#include "tests/Tessellaray/Slideshow/TLSlideshowTest.h"

#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Time/Clock.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserWindowState.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSerializer.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLSlideshowService.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Core/FileFixtures.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowFixtures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace slideshowfixtures;

namespace {

// Compares whole messages, so the expected text has to match to the last character. The whole log
// is searched, which init() has emptied for the test.
bool logHas(const QString &message)
{
    for (const QVariantMap &entry : TLLogPanelController::sharedInstance()->entries()) {
        if (entry.value(QStringLiteral("message")).toString() == message)
            return true;
    }
    return false;
}

} // namespace

void TLSlideshowTest::initTestCase()
{
    // The show opens its items as documents, and browser tests open catalogs, so each kind has to
    // be known before the first test.
    registerImageDocumentClass();
    registerMovieDocumentClass();
    registerBrowserDocumentClass();
}

void TLSlideshowTest::init()
{
    now = 1000;
    platform::Clock::setSource([] { return now; });
    // A show writes its options back when it ends. Without this, one test's play mode or times
    // would still be stored in the next, where a start without options uses them.
    TLPreferences::restoreDefaultValueForKey(SlideshowOptions);
    TLLogPanelController::sharedInstance()->clear();
}

void TLSlideshowTest::cleanup()
{
    if (TLSlideshow *show = TLSlideshow::slideshow())
        show->endSlideshow();
    QVERIFY(ends());
    // An empty source gives the real clock back.
    platform::Clock::setSource({});
}

// The folders keep the order they are given in: a.png is last although its name is first, because
// it lies in two. With nesting, one/deeper/n.png follows the files of one and still comes before
// those of two.
void TLSlideshowTest::folderItemsComeInPathOrder_data()
{
    QTest::addColumn<bool>("nested");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("top level only") << false << QStringList{"b.png", "c.png", "a.png"};
    QTest::newRow("nested folders too") << true << QStringList{"b.png", "c.png", "n.png", "a.png"};
}

void TLSlideshowTest::folderItemsComeInPathOrder()
{
    QFETCH(bool, nested);
    QFETCH(QStringList, expected);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("one/c.png"), 30);
    files.picture(QStringLiteral("one/b.png"), 31);
    files.picture(QStringLiteral("one/deeper/n.png"), 32);
    files.picture(QStringLiteral("two/a.png"), 33);
    QVERIFY(TLSlideshow::runSlideshowWithFolders(
        {files.folder("one"), files.folder("two")}, std::nullopt,
        quickOptions({{Options::sortingKey, -1}, {Options::openNestedFoldersKey, nested}})));
    TLSlideshow *show = running();
    QVERIFY(show);
    QCOMPARE(paths(show->items()), expected);
    QCOMPARE(show->index(), 0);
    QCOMPARE(shown(show), QStringLiteral("b.png"));
    // Folders have no order of their own to offer in the sorting menu.
    QVERIFY(!show->sortingMenuCodes().contains(-1));
}

void TLSlideshowTest::playModes_data()
{
    QTest::addColumn<int>("playMode");
    QTest::addColumn<QStringList>("expected"); // shown after each wait; empty: the show has ended
    // The third wait wraps round to a, and the fourth goes on to b.
    QTest::newRow("loop") << 0 << QStringList{"b.png", "c.png", "a.png", "b.png"};
    QTest::newRow("once") << 1 << QStringList{"b.png", "c.png", ""};
    // The 7 seconds of play time run out during the third wait, so the show ends where the looping
    // one goes back to a.
    QTest::newRow("for a time") << -1 << QStringList{"b.png", "c.png", ""};
}

void TLSlideshowTest::playModes()
{
    QFETCH(int, playMode);
    QFETCH(QStringList, expected);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    files.picture(QStringLiteral("b.png"), 31);
    files.picture(QStringLiteral("c.png"), 32);
    QVERIFY(TLSlideshow::runSlideshowWithFolders(
        {files.folder()}, std::nullopt,
        quickOptions({{Options::playModeKey, playMode}, {Options::playTimeKey, 7}})));
    TLSlideshow *show = running();
    QVERIFY(show);
    QCOMPARE(shown(show), QStringLiteral("a.png"));
    // Not before the time between items has passed.
    wait(show, 1.5);
    QCOMPARE(shown(show), QStringLiteral("a.png"));
    // 1.5 and 0.5 make up the full 2 seconds of the first picture, so the first wait below shows
    // b.
    now += 0.5;
    for (const QString &file : expected) {
        wait(show);
        // The show is gone by then, so show must not be used any more.
        if (file.isEmpty()) {
            QVERIFY(ends());
            break;
        }
        QCOMPARE(shown(show), file);
    }
}

void TLSlideshowTest::pausedShowDoesNotAdvance()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    files.picture(QStringLiteral("b.png"), 31);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *show = running();
    QVERIFY(show);
    show->togglePause();
    wait(show, 10);
    QCOMPARE(shown(show), QStringLiteral("a.png"));
    // Pausing does not use up the delay: it is still 2 after 10 seconds, and again after resuming.
    QCOMPARE(show->currentTimerDelay(), 2);
    show->togglePause();
    QCOMPARE(show->currentTimerDelay(), 2);
    wait(show);
    QCOMPARE(shown(show), QStringLiteral("b.png"));
}

void TLSlideshowTest::nextItemComesWhenTheWaitEndsBetweenTicks()
{
    // The show's own clock and ticks, but ticks so far apart that none comes during the test:
    // the item must change when its wait of one second ends all the same.
    platform::Clock::setSource({});
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    files.picture(QStringLiteral("b.png"), 31);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt,
                                                 quickOptions({{Options::timeBetweenItemsKey, 1}})));
    // It starts once its folder has been walked.
    QTRY_VERIFY(TLSlideshow::slideshow());
    TLSlideshow *show = TLSlideshow::slideshow();
    QVERIFY(reachesFullScreen(show));
    show->idleTimer()->setInterval(std::chrono::hours(1));
    // With the timer at one hour the first tick has to be given by hand.
    show->idle();
    QVERIFY(settles(show));
    QCOMPARE(shown(show), QStringLiteral("a.png"));
    // Ten seconds is ample for a one-second wait and far short of the next tick. The second change
    // shows that the wait is set again for each item, also when the show goes back to the first.
    QTRY_COMPARE_WITH_TIMEOUT(shown(show), QStringLiteral("b.png"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(shown(show), QStringLiteral("a.png"), 10000);
}

// A show that plays once pauses itself at its end, and resuming then starts at the first item. A
// pause made with setPaused() on the same last item resumes in place, so the show has to remember
// which of the two it was.
void TLSlideshowTest::resumingAtTheLastItemStartsOver()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    files.picture(QStringLiteral("b.png"), 31);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt,
                                                 quickOptions({{Options::playModeKey, 1}})));
    TLSlideshow *show = running();
    QVERIFY(show);
    show->nextItem();
    QVERIFY(settles(show));
    QCOMPARE(shown(show), QStringLiteral("b.png"));
    // Play once: next at the last item pauses instead.
    show->nextItem();
    QVERIFY(show->paused());
    QCOMPARE(shown(show), QStringLiteral("b.png"));
    show->setPaused(false);
    QVERIFY(settles(show));
    QCOMPARE(shown(show), QStringLiteral("a.png"));
    QCOMPARE(show->index(), 0);

    // Paused by the person on the last item, the show goes on with it.
    show->nextItem();
    QVERIFY(settles(show));
    QCOMPARE(shown(show), QStringLiteral("b.png"));
    show->setPaused(true);
    show->setPaused(false);
    QCOMPARE(shown(show), QStringLiteral("b.png"));
    QCOMPARE(show->index(), 1);
}

// Leaving a movie stores its time in the show's item, and coming back sets the player to it. A
// movie left at its end stores nothing, so that it starts over.
void TLSlideshowTest::movieResumesWhereItStopped()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    QVERIFY(
        tl::test::makeTestMovie(QDir(files.folder()).filePath(QStringLiteral("b.mp4")), 64, 48, "10", 3.0));
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *show = running();
    QVERIFY(show);
    show->nextItem();
    platform::MoviePlayer *movie = show->currentMovie();
    QVERIFY(movie);
    QVERIFY(show->view()->playingMovie());
    // A movie holds the show however long the wait has been.
    movie->pause();
    // Put at exactly 1 second while paused, so the time can be compared exactly after the return.
    movie->setCurrentTime(platform::MediaTime::fromSeconds(1.0));
    // Fifteen times the 2 seconds of a picture, and the show still stays on the paused movie.
    wait(show, 30);
    QCOMPARE(show->index(), 1);

    show->nextItem();
    QVERIFY(settles(show));
    QCOMPARE(show->index(), 0);
    QVERIFY(show->items().at(1)->currentMovieTime);
    show->previousItem();
    QCOMPARE(show->index(), 1);
    QVERIFY(show->currentMovie());
    QCOMPARE(show->currentMovie()->currentTime().seconds(), 1.0);
    // Played to its end, it starts from the beginning next time. (The picture after it made
    // first, so that the show steps on at once, with the movie still where it was put.)
    QVERIFY(QTest::qWaitFor([show] { return show->picturePreparer()->isReady(); }, 5000));
    show->currentMovie()->pause();
    // At its full length the movie counts as played out, and the 1 second stored before is cleared
    // when the show moves on.
    show->currentMovie()->setCurrentTime(show->currentMovie()->duration());
    show->nextItem();
    QVERIFY(!show->items().at(1)->currentMovieTime);
}

void TLSlideshowTest::movieThatPlayedToItsEndLetsTheShowGoOn()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    QVERIFY(
        tl::test::makeTestMovie(QDir(files.folder()).filePath(QStringLiteral("b.mp4")), 64, 48, "10", 1.0));
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *show = running();
    QVERIFY(show);
    show->nextItem();
    QVERIFY(show->currentMovie());
    QVERIFY(show->currentMovie()->isPlaying());
    // Its last picture starts short of its length: the end is where it stopped, all the same.
    QVERIFY(QTest::qWaitFor([show] { return !show->view()->playingMovie(); }, 15000));
    // The movie ran in real time while now stood still. With the movie no longer playing, the
    // ordinary wait applies and the show wraps from b to a.
    wait(show);
    QCOMPARE(shown(show), QStringLiteral("a.png"));
    QVERIFY(!show->items().at(1)->currentMovieTime);
}

void TLSlideshowTest::unopenableItemIsRemovedAndLogged()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    // Named like a picture, so the walk takes it up, but it cannot be opened.
    files.garbage(QStringLiteral("a.png"));
    files.picture(QStringLiteral("b.png"), 31);
    files.picture(QStringLiteral("c.png"), 32);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *show = running();
    QVERIFY(show);
    QVERIFY(logHas(QStringLiteral("Removed \"a.png\" from slideshow because it could not be opened.")));
    QCOMPARE(paths(show->items()), QStringList({"b.png", "c.png"}));
    // The removal does not use up a step: after one wait the show is at b, not c.
    wait(show);
    QCOMPARE(shown(show), QStringLiteral("b.png"));
    QVERIFY(TLSlideshow::isSlideshow());
}

void TLSlideshowTest::showOfUnopenableItemsEnds()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.garbage(QStringLiteral("a.png"));
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    // No running() here: the only item is removed, so the show ends before it has a picture.
    QVERIFY(ends());
    QVERIFY(logHas(QStringLiteral("Removed \"a.png\" from slideshow because it could not be opened.")));
}

void TLSlideshowTest::showWithoutItemsFails()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    const QString message = TLError::errorWithType(TLError::SlideshowFoundNoItems).localizedDescription();
    QVERIFY(message.startsWith(
        QStringLiteral("The slideshow could not be started because no items were found.")));
    // The start still returns a show, because the walk has not yet found out that the folder is
    // empty. The show is deleted later, and the QPointer turns null when it is.
    const QPointer<TLSlideshow> empty = TLSlideshow::runSlideshowWithFolders(
        {files.folder(QStringLiteral("empty"))}, std::nullopt, quickOptions());
    QVERIFY(empty);
    // Told once the walk has reported back; the show goes without starting.
    QVERIFY(!logHas(message));
    QTRY_VERIFY(logHas(message));
    QTRY_VERIFY(!empty);
    QVERIFY(!TLSlideshow::slideshow());
    QVERIFY(!TLSlideshow::isSlideshow());
    QVERIFY(!TLSlideshow::startingSlideshow());
    // Nothing is left over that keeps the next one from starting.
    files.picture(QStringLiteral("a.png"), 30);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    QVERIFY(running());
}

void TLSlideshowTest::secondStartWhileTheFirstWalksDoesNothing()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    TLBrowserDocument *browser = TLBrowserDocument::browserDocumentWithFiles(
        {files.picture(QStringLiteral("b.png"), 31)}, QString(), false);
    QVERIFY(browser);
    TLSlideshow *first = TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions());
    QVERIFY(first);
    // A show whose folder is being walked is startingSlideshow(), not slideshow(), and either one
    // blocks another start.
    QCOMPARE(TLSlideshow::startingSlideshow(), first);
    QVERIFY(!TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    // Nor does a browser's show start in its place.
    QVERIFY(!TLSlideshow::runSlideshowWithBrowsers({browser}, std::nullopt, quickOptions()));
    // The browser start gives the same false result when it does start a show, so it is these
    // checks that prove first has kept its place.
    QVERIFY(!TLSlideshow::slideshow());
    QCOMPARE(running(), first);
    QCOMPARE(driver.entryRequests(), 1);
    // The refused start has not taken the browser over, so it is still the test's to delete.
    delete browser;
}

void TLSlideshowTest::browserShowWithoutItemsIsLogged()
{
    // A browser's Slideshow command: its file is there, but is nothing a show can show.
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLBrowserDocument *browser = TLBrowserDocument::browserDocumentWithFiles(
        {files.garbage(QStringLiteral("notes.txt"))}, QString(), false);
    QVERIFY(browser);
    // Called through the service, where the failure shows in the log. No wait is needed, since the
    // browser start knows within the call that there are no items, unlike the folder start.
    TLService<TLSlideshowService>::shared().runSlideshowWithBrowsers({browser});
    QVERIFY(!TLSlideshow::isSlideshow());
    QVERIFY(logHas(TLError::errorWithType(TLError::SlideshowFoundNoItems).localizedDescription()));
}

void TLSlideshowTest::secondStartDoesNothing()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *first = running();
    QVERIFY(first);
    QVERIFY(!TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    QCOMPARE(TLSlideshow::slideshow(), first);
    QCOMPARE(driver.entryRequests(), 1);
}

void TLSlideshowTest::fullScreenRefusedThreeTimesEndsTheShow()
{
    platform::FakeFullScreenDriver driver;
    // The driver refuses the next three requests, as many as the show makes before it gives up.
    driver.setFailuresToCome(3);
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    QVERIFY(ends());
    QCOMPARE(driver.entryRequests(), 3);
    QVERIFY(logHas(QStringLiteral("Unable to start slideshow.")));

    // Two refusals are retried.
    driver.setFailuresToCome(2);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    QVERIFY(running());
    // The driver counts on over both shows: 3 refused for the first, then 2 refused and 1 granted,
    // makes 6.
    QCOMPARE(driver.entryRequests(), 6);
}

void TLSlideshowTest::endWritesOptionsBackAndOpensFlaggedFiles()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    const QString flagged = files.picture(QStringLiteral("a.png"), 30);
    files.picture(QStringLiteral("b.png"), 31);
    // The labels are given for this run only; the check below expects the factory value to be
    // stored.
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt,
                                                 quickOptions({{Options::labelsKey, 4}})));
    TLSlideshow *show = running();
    QVERIFY(show);
    show->setCurrentItemFlagged(true);
    // Changed while the show runs; the end has to store 17, not the value it started with.
    show->options().setValue(Options::timeBetweenItemsKey, 17);
    show->endSlideshow();
    QVERIFY(ends());

    const QVariantMap stored = TLPreferences::objectForKey(SlideshowOptions).toMap();
    QCOMPARE(stored.value(Options::timeBetweenItemsKey).toInt(), 17);
    QCOMPARE(stored.value(Options::transitionTypeKey).toInt(), 0);
    QCOMPARE(stored.value(Options::labelsKey), Options::factoryOptions().value(Options::labelsKey));
    QCOMPARE(driver.exitRequests(), 1);

    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    // The flagged file opens some time after the show has gone, so poll for a document with its
    // path.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<platform::Document *> open = documents->documents();
            return std::any_of(open.begin(), open.end(),
                               [&](platform::Document *document) { return document->filePath() == flagged; });
        },
        5000));
    // Otherwise the opened document would stay for the tests that follow.
    for (platform::Document *document : documents->documents())
        document->close();
}

void TLSlideshowTest::escapeEndsTheShow()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *show = running();
    QVERIFY(show);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the show's window, so the test does not depend on which window has the
    // focus.
    QCoreApplication::sendEvent(show->window(), &escape);
    QVERIFY(ends());
}

void TLSlideshowTest::browserItemsFollowTheirBrowsers()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    const QString c = files.picture(QStringLiteral("c.png"), 30);
    const QString a = files.picture(QStringLiteral("a.png"), 31);
    const QString b = files.picture(QStringLiteral("b.png"), 32);
    const QString text = files.garbage(QStringLiteral("notes.txt"));
    TLBrowserDocument *first = TLBrowserDocument::browserDocumentWithFiles({c, a, text}, QString(), false);
    TLBrowserDocument *second = TLBrowserDocument::browserDocumentWithFiles({b}, QString(), false);
    QVERIFY(first && second);
    // Unlike the folder start, which returns the show, this one returns something false when all
    // went well, and running() then finds the show.
    QVERIFY(!TLSlideshow::runSlideshowWithBrowsers({first, second}, std::nullopt,
                                                   quickOptions({{Options::sortingKey, -1}})));
    TLSlideshow *show = running();
    QVERIFY(show);
    // Each browser's own order, one browser after the other; files that are no pictures stay out.
    QCOMPARE(paths(show->items()), QStringList({"c.png", "a.png", "b.png"}));
    // Two browsers do not make a one-shot show; a single unsaved one does, see
    // singleUnsavedBrowserPlaysOnceByPath().
    QVERIFY(!show->oneShot());
}

void TLSlideshowTest::singleUnsavedBrowserPlaysOnceByPath()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    const QString c = files.picture(QStringLiteral("c.png"), 30);
    const QString a = files.picture(QStringLiteral("a.png"), 31);
    // Stored as looping, and the start below passes no options, so the show takes these and has to
    // override the play mode itself.
    TLPreferences::setObject(QVariantMap{{Options::playModeKey, 0},
                                         {Options::transitionTypeKey, 0},
                                         {Options::timeBetweenItemsKey, 2}},
                             SlideshowOptions);
    TLBrowserDocument *browser = TLBrowserDocument::browserDocumentWithFiles({c, a}, QString(), false);
    QVERIFY(browser);
    QVERIFY(!TLSlideshow::runSlideshowWithBrowsers({browser}, std::nullopt, std::nullopt));
    TLSlideshow *show = running();
    QVERIFY(show);
    QVERIFY(show->oneShot());
    QCOMPARE(show->options().intValue(Options::playModeKey), 1);
    QCOMPARE(paths(show->items()), QStringList({"a.png", "c.png"}));
    wait(show);
    // The first wait went from a to c, and this one ends the show, since play mode 1 does not wrap
    // round.
    wait(show);
    QVERIFY(ends());
    // The play mode was for that run only.
    QCOMPARE(TLPreferences::objectForKey(SlideshowOptions).toMap().value(Options::playModeKey).toInt(), 0);
}

void TLSlideshowTest::savedBrowserPlaysInItsStoredOrder_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QStringList>("expected");
    const auto stored = [](int criterion, bool ascending) {
        return TLSerializer::dataFromPropertyList(
            QVariantMap{{TLBrowserWindowState::sortCriterionKey, criterion},
                        {TLBrowserWindowState::sortAscendingKey, ascending}});
    };
    // The catalog holds p10, p9, a in that order; p10 is the newest, p9 and a are as old.
    QTest::newRow("no stored state") << QByteArray() << QStringList{"p10.png", "p9.png", "a.png"};
    // Bytes that cannot be decoded count as no state, and the catalog's own order holds.
    QTest::newRow("state that does not decode")
        << QByteArray("garbage") << QStringList{"p10.png", "p9.png", "a.png"};
    // The number is the place in the catalog: p10 is first, p9 second, a third. Descending turns
    // the ties round as well, so a comes before p9.
    QTest::newRow("newest first, ties by number downwards")
        << stored(5, false) << QStringList{"p10.png", "a.png", "p9.png"};
    QTest::newRow("oldest first, ties by number")
        << stored(5, true) << QStringList{"p9.png", "a.png", "p10.png"};
    // Digits compare as numbers, so p9 comes before p10; compared by characters, the 1 would put
    // p10 first.
    QTest::newRow("names in file-name order") << stored(1, true) << QStringList{"a.png", "p9.png", "p10.png"};
    QTest::newRow("names backwards") << stored(1, false) << QStringList{"p10.png", "p9.png", "a.png"};
    // Falls back to the catalog's order, and descending has no effect on it.
    QTest::newRow("a criterion with no stored order")
        << stored(3, false) << QStringList{"p10.png", "p9.png", "a.png"};
}

void TLSlideshowTest::savedBrowserPlaysInItsStoredOrder()
{
    QFETCH(QByteArray, state);
    QFETCH(QStringList, expected);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    const QStringList pictures{files.picture(QStringLiteral("p10.png"), 30),
                               files.picture(QStringLiteral("p9.png"), 31),
                               files.picture(QStringLiteral("a.png"), 32)};
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-2);
    for (const QString &picture : pictures) {
        QFile file(picture);
        // setFileTime() needs an open file, and ReadWrite opens it without emptying it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        // p10 is set to one day ago and the other two to the same moment two days ago, so the ties
        // are exact and do not depend on how fast the files were written.
        QVERIFY(file.setFileTime(picture == pictures.first() ? old.addDays(1) : old,
                                 QFileDevice::FileModificationTime));
    }
    const QString path = files.folder() + QStringLiteral("/Trip.brsr");
    {
        TLBrowserDocument saved;
        saved.insertFilesAtPaths(pictures, 0);
        platform::Error error;
        QVERIFY2(saved.saveToURL(QUrl::fromLocalFile(path), TLBrowserDocument::writableTypes().first(),
                                 platform::Document::SaveAsOperation, &error),
                 qPrintable(error.localizedDescription()));
    }
    TL_REQUIRE_ATTRIBUTES(path);
    // The sort state is an attribute of the file, not part of its contents. Any attribute left by
    // saving is removed, so the row's state is the only one, and a row with an empty state has
    // none at all.
    TLMetadata::removeMetadataForKey(TLBrowserWindowState::stateAttribute, path);
    if (!state.isEmpty())
        QVERIFY(TLMetadata::setMetadata(state, TLBrowserWindowState::stateAttribute, path));

    // Opened without a window, as a show of catalog files opens them; the show owns it.
    auto *browser = new TLBrowserDocument;
    QVERIFY(browser->initWithContentsOfURL(QUrl::fromLocalFile(path),
                                           TLBrowserDocument::readableTypes().first(), nullptr));
    QVERIFY(!TLSlideshow::runSlideshowWithBrowsers({browser}, std::nullopt,
                                                   quickOptions({{Options::sortingKey, Options::unsorted}})));
    TLSlideshow *show = running();
    QVERIFY(show);
    QCOMPARE(paths(show->items()), expected);
}

void TLSlideshowTest::shuffleKeepsTheShownItemFirst()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    for (int i = 0; i < 8; ++i)
        files.picture(QStringLiteral("p%1.png").arg(i), 30 + i);
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *show = running();
    QVERIFY(show);
    show->nextItem();
    QVERIFY(settles(show));
    show->nextItem();
    QVERIFY(settles(show));
    // Two steps from p0, so that the shown item is not at the head already when the list is
    // shuffled.
    QCOMPARE(shown(show), QStringLiteral("p2.png"));
    show->options().setValue(Options::sortingKey, 7);
    // The other seven may come in any order, so the test checks the head, the index and the size.
    show->resort();
    QCOMPARE(show->index(), 0);
    QCOMPARE(paths(show->items()).first(), QStringLiteral("p2.png"));
    QCOMPARE(shown(show), QStringLiteral("p2.png"));
    QCOMPARE(show->items().size(), 8);
}

// The text is worked out from the clock when it is asked for, so moving now is enough and no tick
// is needed.
void TLSlideshowTest::remainingTimeCarriesIntoHours()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    QVERIFY(TLSlideshow::runSlideshowWithFolders(
        {files.folder()}, std::nullopt,
        quickOptions({{Options::playModeKey, -1}, {Options::playTimeKey, 7200}})));
    TLSlideshow *show = running();
    QVERIFY(show);
    // 3599.5 seconds left: a minute rounded up is the next hour, not "00:60".
    now += 7200 - 3599.5;
    // now has moved on 3600.5 of 7200 seconds. The 3599.5 left are 59.99 minutes, rounded up to 60
    // and carried into the hour.
    QCOMPARE(show->timeRemainingText(), QStringLiteral(" 01:00 Remaining"));
    // Moves on another 3538.5 seconds and leaves 61: one minute and a second, rounded up to 2
    // minutes.
    now += 3599.5 - 61;
    QCOMPARE(show->timeRemainingText(), QStringLiteral(" 00:02 Remaining"));
    show->setSleepAfter(true);
    QCOMPARE(show->timeRemainingText(), QStringLiteral("\u26A1 00:02 Remaining"));
    // A looping show has no end to count down to.
    show->options().setValue(Options::playModeKey, 0);
    QCOMPARE(show->timeRemainingText(), QStringLiteral("\u221E"));
}
