/*
 * Plays real slideshows over a generated picture and generated sine sounds to check the
 * soundtrack: its list of recent files, their titles, its player, and what happens when a file
 * cannot be played. A test builds a list with add() and sound(), hands it to showWithSoundtrack()
 * as options, and then waits on the event loop, because the show reads a sound after the call that
 * asked for it has returned. The sounds share one directory and are reused by name. One show
 * exists at a time, so cleanup() has to end it before the next test.
 */
#include "tests/Tessellaray/Slideshow/TLSlideshowSoundtrackTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowControlsPanelController.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowSoundtrack.h"
#include "tests/Support/TestMovies.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowFixtures.h"

#include <QFile>
#include <QImage>
#include <QTest>

using Options = TLSlideshowOptions;

namespace {

// Adds the file as the start panel lists it, with the file read here.
bool add(const QString &path, QVariantList &list)
{
    return TLSlideshowSoundtrack::addFileAtPath(path, platform::MovieAsset::open(path), list);
}

QStringList titles(const QVariantList &list)
{
    QStringList result;
    for (const QVariant &entry : list)
        result << entry.toMap().value(TLSlideshowSoundtrack::titleKey).toString();
    return result;
}

// A show of one picture with the soundtrack list and selection, at its first tick in full
// screen when started is set.
TLSlideshow *showWithSoundtrack(const QString &folder, const QVariantList &list, int index, bool started)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(folder + QStringLiteral("/p.png"), "PNG");
    // The index points into the list: 0 is its head, and -1 stands for no soundtrack.
    const QVariantMap options{{Options::timeBetweenItemsKey, 2}, {Options::transitionTypeKey, 0},
                              {Options::soundtrackBookmarksKey, list}, {Options::soundtrackFileIndexKey, index}};
    // The start only begins the walk through the folder. TLSlideshow::slideshow() stays null until
    // the walk is done, so both ways out below wait first.
    if (!TLSlideshow::runSlideshowWithFolders({folder}, std::nullopt, options))
        return nullptr;
    if (started)
        return slideshowfixtures::running();
    // Its folder walked, before its first tick.
    if (!QTest::qWaitFor([] { return !TLSlideshow::startingSlideshow(); }, 5000))
        return nullptr;
    return TLSlideshow::slideshow();
}

} // namespace

void TLSlideshowSoundtrackTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The shows play a picture.
    registerImageDocumentClass();
}

// Qt Test calls this after each test and each data row, after a failed one too, so a test may
// return early and leave its show running.
void TLSlideshowSoundtrackTest::cleanup()
{
    if (TLSlideshow *show = TLSlideshow::slideshow())
        show->endSlideshow();
    // The show goes some time after endSlideshow(), so wait until it has, or the next start would
    // be refused.
    QVERIFY(QTest::qWaitFor([] { return !TLSlideshow::slideshow(); }, 5000));
}

// Gives the path of a one-second 440 Hz tone made by ffmpeg's sine source. A file that is there
// already is returned as it is, whatever the tags, so a test that needs other tags under the same
// name has to remove it first.
QString TLSlideshowSoundtrackTest::sound(const QString &name, const QStringList &tags)
{
    const QString path = m_dir.filePath(name);
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("sine=frequency=440:duration=1")};
    for (const QString &tag : tags)
        arguments << QStringLiteral("-metadata") << tag;
    if (!QFile::exists(path))
        tl::test::makeMovie(path, arguments);
    return path;
}

void TLSlideshowSoundtrackTest::listKeepsThreeNewestFirst()
{
    QVariantList list;
    // An empty path is refused and leaves the list as it was.
    QVERIFY(!add(QString(), list));
    QVERIFY(list.isEmpty());
    for (const QString &name : {QStringLiteral("one.m4a"), QStringLiteral("two.m4a"), QStringLiteral("three.m4a")})
        QVERIFY(add(sound(name), list));
    QCOMPARE(titles(list), QStringList({"three", "two", "one"}));
    // Listed already: to the head, no longer list.
    QVERIFY(add(sound(QStringLiteral("one.m4a")), list));
    QCOMPARE(titles(list), QStringList({"one", "three", "two"}));
    // A fourth file pushes out the one at the end: one, three, two becomes four, one, three.
    QVERIFY(add(sound(QStringLiteral("four.m4a")), list));
    QCOMPARE(titles(list), QStringList({"four", "one", "three"}));
    QCOMPARE(TLBookmark::resolvedOrStoredBookmarkPath(
                 list.first().toMap().value(TLSlideshowSoundtrack::bookmarkKey).toByteArray()),
             sound(QStringLiteral("four.m4a")));
}

// Only both tags together make a title, joined by an en dash. With one of them missing the file
// name without its suffix is used, here tagged.
void TLSlideshowSoundtrackTest::titlesComeFromTitleAndArtist_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("title");
    QTest::newRow("title and artist") << QStringList{"title=Blue", "artist=Ann"} << QStringLiteral("Blue \u2013 Ann");
    QTest::newRow("title only") << QStringList{"title=Blue"} << QStringLiteral("tagged");
    QTest::newRow("artist only") << QStringList{"artist=Ann"} << QStringLiteral("tagged");
}

void TLSlideshowSoundtrackTest::titlesComeFromTitleAndArtist()
{
    QFETCH(QStringList, tags);
    QFETCH(QString, title);
    const QString path = m_dir.filePath(QStringLiteral("tagged.m4a"));
    // sound() would hand back the file of the row before, with that row's tags.
    QFile::remove(path);
    QVariantList list;
    QVERIFY(add(sound(QStringLiteral("tagged.m4a"), tags), list));
    QCOMPARE(titles(list), QStringList{title});
}

void TLSlideshowSoundtrackTest::selectedFileLoadsAndPlaysAfterTheStart()
{
    platform::FakeFullScreenDriver driver;
    QVariantList list;
    QVERIFY(add(sound(QStringLiteral("one.m4a")), list));
    QTemporaryDir pictures;
    // Index 0 chooses the sound before the start, and false stops short of the first tick, so that
    // loading and playing can be checked apart.
    TLSlideshow *show = showWithSoundtrack(pictures.path(), list, 0, false);
    QVERIFY(show);
    // The show starts at the test's tick only.
    show->idleTimer()->stop();
    TLSlideshowSoundtrack *soundtrack = show->soundtrack();
    QVERIFY(soundtrack->on());
    QVERIFY(soundtrack->player());
    QVERIFY(QTest::qWaitFor([soundtrack] { return soundtrack->player()->isOpen(); }, 10000));
    // The soundtrack sets half volume and looping, so a sound shorter than the show goes on.
    QCOMPARE(soundtrack->player()->volume(), 0.5);
    QVERIFY(soundtrack->player()->loops());
    // Not before the show has started.
    soundtrack->play(true);
    QVERIFY(!soundtrack->player()->isPlaying());
    QVERIFY(slideshowfixtures::reachesFullScreen(show));
    // The first tick starts the show, and the sound with it. From here on the sound follows the
    // show's pausing.
    show->idle();
    QVERIFY(soundtrack->player()->isPlaying());
    show->setPaused(true);
    QVERIFY(!soundtrack->player()->isPlaying());
    show->setPaused(false);
    QVERIFY(soundtrack->player()->isPlaying());
    // Off: no player.
    soundtrack->setIndex(-1);
    QVERIFY(!soundtrack->on());
    QVERIFY(!soundtrack->player());
}

void TLSlideshowSoundtrackTest::fileChosenDuringTheShowLoadsWhileItGoesOn_data()
{
    QTest::addColumn<bool>("paused");
    QTest::newRow("playing") << false;
    QTest::newRow("paused") << true;
}

void TLSlideshowSoundtrackTest::fileChosenDuringTheShowLoadsWhileItGoesOn()
{
    QFETCH(bool, paused);
    platform::FakeFullScreenDriver driver;
    QVariantList list;
    QVERIFY(add(sound(QStringLiteral("one.m4a")), list));
    QTemporaryDir pictures;
    TLSlideshow *show = showWithSoundtrack(pictures.path(), list, -1, true);
    QVERIFY(show);
    QVERIFY(show->finishedPrep());
    show->setPaused(paused);
    TLSlideshowSoundtrack *soundtrack = show->soundtrack();
    QVERIFY(!soundtrack->player());
    // Chosen as the controls choose it: the calls return before the file is read, and the
    // player starts once it has the file, unless the show is paused.
    soundtrack->setIndex(0);
    soundtrack->play(!show->paused());
    QVERIFY(soundtrack->player());
    // Still closed, which shows that the calls did not read the file themselves.
    QVERIFY(!soundtrack->player()->isOpen());
    QVERIFY(QTest::qWaitFor([soundtrack] { return soundtrack->player()->isOpen(); }, 10000));
    // The player starts at some point after it has opened. The 100 ms give it time to start, and
    // in the paused row they give a wrong start time to show.
    QTest::qWait(100);
    QCOMPARE(soundtrack->player()->isPlaying(), !paused);
}

void TLSlideshowSoundtrackTest::unplayableFileTurnsTheSoundtrackOff_data()
{
    QTest::addColumn<bool>("removed");
    QTest::newRow("removed") << true;
    QTest::newRow("no longer a sound") << false;
}

// The file is a good sound when it is listed and is spoiled before the show starts, so the failure
// comes from the show's loading and not from add().
void TLSlideshowSoundtrackTest::unplayableFileTurnsTheSoundtrackOff()
{
    QFETCH(bool, removed);
    platform::FakeFullScreenDriver driver;
    const QString gone = m_dir.filePath(QStringLiteral("gone.m4a"));
    // QFile::copy() does not overwrite, so the copy of the row before has to go. Only the copy is
    // spoiled, and one.m4a stays whole for the other tests.
    QFile::remove(gone);
    QVERIFY(QFile::copy(sound(QStringLiteral("one.m4a")), gone));
    QVariantList list;
    QVERIFY(add(sound(QStringLiteral("two.m4a")), list));
    // Added last, so it is at index 0, the one the show is told to play.
    QVERIFY(add(gone, list));
    if (removed) {
        QVERIFY(QFile::remove(gone));
    } else {
        // The file is closed, and so written out, at the end of this block, before the show reads
        // it.
        QFile file(gone);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("no sound here\n").repeated(100));
    }

    QList<qint64> failed;
    auto *center = platform::NotificationCenter::defaultCenter();
    QObject observer;
    center->addObserver(&observer, TLSoundtrackFileFailedToLoad, nullptr, [&failed](const platform::Notification &note) {
        failed << note.userInfo().value(QStringLiteral("index")).toLongLong();
    });
    QTemporaryDir pictures;
    TLSlideshow *show = showWithSoundtrack(pictures.path(), list, 0, true);
    QVERIFY(show);
    QVERIFY(QTest::qWaitFor([&failed] { return !failed.isEmpty(); }, 10000));
    center->removeObserver(&observer);
    // One notice for the one failure, with the index the file had in the list.
    QCOMPARE(failed, QList<qint64>{0});
    QVERIFY(!show->soundtrack()->on());
    QVERIFY(!show->soundtrack()->player());
    // The controls were listening when the show found the file unplayable: they dropped it
    // from the list and from their menu.
    QCOMPARE(titles(show->options().value(Options::soundtrackBookmarksKey).toList()), QStringList{"two"});
    QStringList offered;
    for (const QAction *item : show->controlsPanel()->actionMenu()->actions())
        offered << item->text().trimmed();
    QVERIFY(offered.contains(QStringLiteral("two")));
    QVERIFY(!offered.contains(QStringLiteral("gone")));
}

void TLSlideshowSoundtrackTest::fileAddedDuringTheShowIsListedOnceRead_data()
{
    QTest::addColumn<bool>("playable");
    QTest::newRow("a sound") << true;
    QTest::newRow("not a sound") << false;
}

// Adds a second file while the first plays. The show must keep its list and player until the new
// file has been read, then switch to it, or keep them for good when it is no sound.
void TLSlideshowSoundtrackTest::fileAddedDuringTheShowIsListedOnceRead()
{
    QFETCH(bool, playable);
    platform::FakeFullScreenDriver driver;
    QVariantList list;
    QVERIFY(add(sound(QStringLiteral("one.m4a")), list));
    QTemporaryDir pictures;
    TLSlideshow *show = showWithSoundtrack(pictures.path(), list, 0, true);
    QVERIFY(show);
    TLSlideshowSoundtrack *soundtrack = show->soundtrack();
    soundtrack->play(true);
    QVERIFY(QTest::qWaitFor([soundtrack] { return soundtrack->player() && soundtrack->player()->isPlaying(); }, 10000));
    platform::MoviePlayer *playing = soundtrack->player();
    QString path = sound(QStringLiteral("two.m4a"));
    if (!playable) {
        path = m_dir.filePath(QStringLiteral("notes.m4a"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("no sound here\n").repeated(100));
    }
    const auto listed = [show] { return titles(show->options().value(Options::soundtrackBookmarksKey).toList()); };
    // What the controls' menu reads when it is told.
    QStringList told;
    // No index the soundtrack reports here: -1 is off and 0 the head, so -2 means the signal has
    // not come.
    qint32 selected = -2;
    bool plays = false;
    QObject listener;
    // Reads the state inside the signal, not after it, because a listener depends on the list,
    // index and player being new by then.
    connect(soundtrack, &TLSlideshowSoundtrack::fileAdded, &listener, [&] {
        told = listed();
        selected = soundtrack->index();
        plays = soundtrack->player() && soundtrack->player()->isPlaying();
    });
    const QList<QVariantMap> logged = TLLogPanelController::sharedInstance()->entries();

    soundtrack->addFileAtPath(path);
    // Back before the file is read: the show goes on with what it played.
    QCOMPARE(listed(), QStringList{"one"});
    QCOMPARE(soundtrack->player(), playing);
    if (playable) {
        QVERIFY(QTest::qWaitFor([&told] { return !told.isEmpty(); }, 10000));
        QCOMPARE(told, QStringList({"two", "one"}));
        QCOMPARE(selected, 0);
        QVERIFY(plays);
    } else {
        // Said in the log; nothing listed, nothing changed.
        QVERIFY(QTest::qWaitFor([&logged] { return TLLogPanelController::sharedInstance()->entries() != logged; }, 10000));
        // Leaves time for a late fileAdded() to arrive before checking that none came.
        QTest::qWait(50);
        QVERIFY(told.isEmpty());
        QCOMPARE(listed(), QStringList{"one"});
        QCOMPARE(soundtrack->player(), playing);
        QVERIFY(playing->isPlaying());
    }
}
