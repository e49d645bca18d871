/*
 * Opens generated movies as documents with real windows and checks the movie controller with its
 * parts: transport, tracks, geometry, controls bar, full screen and menus. Most tests open a
 * window through openWindow or openWindowForFile, act through the controller, a widget or a stored
 * window state, and read the result back from the player or the controls. The documents gather in
 * m_documents and are closed together in cleanupTestCase. Times are mostly given on a scale of
 * 600, so a value of 600 is one second, and polled checks cover what settles after the call has
 * returned.
 */
#include "tests/Tessellaray/Movie/TLMovieControllerTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Movie/TLChapterMenuDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControllerMetadataSource.h"
#include "Tessellaray/Source/Movie/TLMovieControlsBar.h"
#include "Tessellaray/Source/Movie/TLMovieControlsTimeSlider.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieFullScreen.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieTransport.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "Tessellaray/Source/Movie/TLTrackMenuDelegate.h"
#include "Tessellaray/Source/Movie/TLVolumeSliderCell.h"
#include "tests/Support/TestMovies.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>

using platform::MediaTime;
using platform::MediaTimeRange;

// Lets a MediaTime be stored in a QVariant. The macro has to stand outside any namespace, hence
// the full name.
Q_DECLARE_METATYPE(platform::MediaTime)

void TLMovieControllerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    TLApplication::initializeClass();
    // Nothing shown or heard: the player's clock still runs.
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
}

void TLMovieControllerTest::cleanupTestCase()
{
    // Closing the documents comes before the bezel is deleted, while everything their windows may
    // use still exists.
    for (TLMovieDocument *document : m_documents)
        document->close();
    m_documents.clear();
    // Chapter steps show the shared bezel, a child of the application: it must go while the
    // widgets still can, which the test application does not see to.
    delete TLBezel::sharedInstance();
}

// Makes the movie on first use and opens it without showing the window. A file already there under
// that name is reused whatever the other arguments say, so a test that needs another size, length
// or sound must choose another name. Gives null when the movie cannot be made or opened.
TLMovieController *TLMovieControllerTest::openWindow(const QString &name, int width, int height, double seconds,
                                                     bool sound)
{
    const QString path = m_folder.filePath(name);
    if (!QFileInfo::exists(path) && !tl::test::makeTestMovie(path, width, height, QStringLiteral("25"), seconds, sound))
        return nullptr;
    return openWindowForFile(path);
}

// Gives null, with the document deleted, when the file cannot be read. On success the document
// joins m_documents, so callers must not close or delete it themselves.
TLMovieController *TLMovieControllerTest::openWindowForFile(const QString &path)
{
    auto *document = new TLMovieDocument;
    platform::Error error;
    // The file's suffix serves as the document type, so a path needs the right extension to be
    // opened.
    if (!document->initWithContentsOfURL(QUrl::fromLocalFile(path), QFileInfo(path).suffix(), &error)) {
        delete document;
        return nullptr;
    }
    m_documents.append(document);
    document->makeWindowControllers();
    // value(0) and the cast both give null rather than fail when there is no movie window, and
    // callers check for that.
    return qobject_cast<TLMovieController *>(document->windowControllers().value(0));
}

void TLMovieControllerTest::rateChosenWhilePausedIsPlayed_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("spaceKey");
    // Three ways of choosing the rate times two ways of starting make six rows, such as "rate
    // keys, Space".
    for (const char *way : {"rate keys", "controls slider", "restored state"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, Space").arg(QLatin1String(way)))) << QString::fromLatin1(way) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, Play").arg(QLatin1String(way)))) << QString::fromLatin1(way) << false;
    }
}

void TLMovieControllerTest::rateChosenWhilePausedIsPlayed()
{
    QFETCH(QString, way);
    QFETCH(bool, spaceKey);
    TLMovieController *controller = openWindow(QStringLiteral("paused-rate.mp4"), 160, 120, 20, false);
    QVERIFY(controller);
    platform::MoviePlayer *player = controller->movie();
    // The starting rung matters: three steps up from 1 go by 1.25 and 1.5 to 2, the rate the
    // restored state names directly.
    controller->transport()->setPreferredRate(1.0f);
    controller->transport()->play(false);
    if (way == QLatin1String("rate keys")) {
        for (int step = 0; step < 3; ++step)
            controller->transport()->increaseRate();
    } else if (way == QLatin1String("controls slider")) {
        QSlider *slider = controller->controlsBar()->rateSlider();
        QVERIFY(slider);
        // A single-step action moves the slider as an arrow key would and runs the same handling,
        // which setting the value directly might not.
        for (int step = 0; step < 3; ++step)
            slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    } else {
        controller->applyWindowState({{TLWindowStateRateKey, 2.0}});
    }
    // The chosen rate is already in the title while the player itself stands still at 0. These are
    // two separate values, and starting to play is what passes the first to the second.
    QVERIFY(controller->window()->title().endsWith(QStringLiteral("[2x]")));
    QCOMPARE(player->rate(), 0.0);

    if (spaceKey)
        QTest::keyClick(controller->view(), Qt::Key_Space);
    else
        controller->transport()->togglePlay();
    // Starting with Space and starting through the transport must both use the chosen rate instead
    // of falling back to 1.
    QCOMPARE(player->rate(), 2.0);
    // Paused and played again, it keeps the rate.
    QTest::keyClick(controller->view(), Qt::Key_Space);
    QCOMPARE(player->rate(), 0.0);
    controller->transport()->togglePlay();
    QCOMPARE(player->rate(), 2.0);
    controller->transport()->play(false);
    controller->transport()->setPreferredRate(1.0f);
}

void TLMovieControllerTest::timeFieldsFollowTheTransport()
{
    TLMovieController *controller = openWindow(QStringLiteral("fractions.mp4"), 160, 120, 4, false);
    QVERIFY(controller);
    // The slider follows a move of the transport at once, and the fields show the new time.
    controller->transport()->setCurrentTimePercent(0.5);
    // Half of a movie of 4 s is 2 s, which both the elapsed and the remaining field show.
    QCOMPARE(controller->playback()->currentTimePercent(), 0.5);
    QCOMPARE(controller->controlsBar()->timeSlider()->time(), 0.5);
    QCOMPARE(controller->controlsBar()->currentTimeText()->text(), QStringLiteral("0:02"));
    // The remaining time always starts with "-".
    QCOMPARE(controller->controlsBar()->timeRemainingText()->text(), QStringLiteral("-0:02"));
    // On a movie of 4 s the selection runs from 1 s to 3 s.
    controller->transport()->setSelectionEndPercent(0.75);
    controller->transport()->setSelectionStartPercent(0.25);
    QVERIFY(controller->hasSelection());
    // Checks just the prefix that marks a selection, leaving the form of the times after it open.
    QCOMPARE(controller->playback()->stringForSelection().left(3), QStringLiteral("S: "));
}

void TLMovieControllerTest::playingRunsOneIdleTimer()
{
    TLMovieController *controller = openWindow(QStringLiteral("idle.mp4"), 160, 120, 20, false);
    QVERIFY(controller);
    // A paused window has no timer at all, so it does no periodic work.
    QVERIFY(!controller->controlsBar()->idleTimer());
    controller->transport()->play(true);
    QTRY_VERIFY(controller->controlsBar()->idleTimer());
    QTimer *timer = controller->controlsBar()->idleTimer();
    // Every further rate change while playing keeps the one timer.
    controller->transport()->setPreferredRate(2.0f);
    QTRY_COMPARE(controller->movie()->rate(), 2.0);
    // Compares the pointers: a rate change must neither replace the timer nor start a second one
    // beside it.
    QCOMPARE(controller->controlsBar()->idleTimer(), timer);
    const quint32 ticks = TLMovieControlsBar::idleTicks();
    // The counter belongs to the class, not to one bar. Waiting for it to pass the earlier reading
    // shows that the timer really fires.
    QTRY_VERIFY(TLMovieControlsBar::idleTicks() > ticks);
    controller->transport()->play(false);
    // Pausing removes the timer again, which brings the bar back to the state checked at the
    // start.
    QTRY_VERIFY(!controller->controlsBar()->idleTimer());
    controller->transport()->setPreferredRate(1.0f);
}

void TLMovieControllerTest::windowStateValuesOfTheWrongTypeAreSkipped()
{
    TLMovieController *controller = openWindow(QStringLiteral("state.mp4"), 160, 120, 4, true);
    QVERIFY(controller);
    // A known volume, so that a wrong value taken by mistake would show in the comparison below.
    controller->transport()->setVolume(1.0f);
    // QVariant would convert several of these, such as 1 to true or the text "2" to a number. The
    // window must therefore look at the type that was stored and not at whether a conversion
    // succeeds.
    const QVariantMap wrong{{TLWindowStateVolumeKey, QStringLiteral("loud")},
                            {TLWindowStateMutedKey, QStringLiteral("yes")},
                            {TLWindowStateLoopsKey, 1},
                            {TLWindowStateRateKey, true},
                            {TLWindowStateMovieTimeKey, 1200},
                            {TLWindowStateMovieSelectionKey, QVariantList{600, 600}},
                            {TLWindowStateControlsHiddenKey, QStringLiteral("true")},
                            {TLWindowStatePlaysSelectionOnlyKey, 1.0},
                            {TLWindowStateRotationKey, QStringLiteral("90")},
                            {TLWindowStateMovieAspectKey, QStringLiteral("169")},
                            {TLWindowStateZoomKey, QStringLiteral("2")}};
    controller->applyWindowState(wrong);
    // Each check expects the value a fresh window has, so a single wrong entry taken over would be
    // noticed.
    QCOMPARE(controller->transport()->volume(), 1.0f);
    QVERIFY(!controller->transport()->muted());
    QVERIFY(!controller->transport()->loop());
    QCOMPARE(controller->transport()->preferredRate(), 1.0f);
    QCOMPARE(controller->transport()->currentTimeValue(), qint64(0));
    QVERIFY(!controller->hasSelection());
    QVERIFY(controller->fullScreen()->barVisible());
    QVERIFY(!controller->transport()->playSelectionOnly());
    QVERIFY(!controller->geometry()->sideways());
    // Type 0 stands for the movie's own shape, so the text "169" was not taken as 169.
    QCOMPARE(controller->geometry()->movieAspectRatioType(), 0);

    // The same keys with the right types all take.
    const QVariantMap right{{TLWindowStateVolumeKey, 0.5},
                            {TLWindowStateMutedKey, true},
                            {TLWindowStateLoopsKey, true},
                            {TLWindowStateRateKey, 2.0},
                            {TLWindowStateMovieTimeKey, QStringLiteral("1200/600")},
                            {TLWindowStateMovieSelectionKey, QStringLiteral("600/600,600/600")},
                            {TLWindowStateControlsHiddenKey, true},
                            {TLWindowStatePlaysSelectionOnlyKey, true},
                            {TLWindowStateMovieAspectKey, 169}};
    // Times are stored as text, value over time scale: "1200/600" is 2 s. A selection is its start
    // and its length, so "600/600,600/600" begins at 1 s and lasts 1 s.
    controller->applyWindowState(right);
    QCOMPARE(controller->transport()->volume(), 0.5f);
    QVERIFY(controller->transport()->muted());
    QVERIFY(controller->transport()->loop());
    QCOMPARE(controller->transport()->preferredRate(), 2.0f);
    // Converted to a scale of 600 first, so the check holds whatever time scale the player answers
    // in.
    QCOMPARE(controller->movie()->currentTime().convertedToScale(600).value, qint64(1200));
    QCOMPARE(controller->movie()->selection(), (MediaTimeRange{MediaTime{600, 600, 0}, MediaTime{600, 600, 0}}));
    QVERIFY(!controller->fullScreen()->barVisible());
    QVERIFY(controller->transport()->playSelectionOnly());
    // And the window writes them back the same way.
    const QVariantMap written = controller->windowState();
    // The same text comes out as went in, so a state can be stored and applied again without
    // drifting.
    QCOMPARE(written.value(TLWindowStateMovieTimeKey), QVariant(QStringLiteral("1200/600")));
    QCOMPARE(written.value(TLWindowStateMovieSelectionKey), QVariant(QStringLiteral("600/600,600/600")));
    QCOMPARE(written.value(TLWindowStateLoopsKey), QVariant(true));
    QCOMPARE(written.value(TLWindowStateMovieAspectKey).toInt(), 169);
    // The movie's own shape is what a window starts with: no key.
    controller->geometry()->setMovieAspectRatioType(0);
    // A value equal to the default is left out, and its absence is what tells a reader to keep the
    // movie's own shape.
    QVERIFY(!controller->windowState().contains(TLWindowStateMovieAspectKey));
    controller->fullScreen()->setBarVisible(true);
}

void TLMovieControllerTest::aWindowWithoutAMovieAnswersNothing()
{
    // Made without a document, so there is no player behind it. The parts of the controller still
    // exist and must answer with neutral values.
    TLMovieController controller;
    QVERIFY(!controller.movie());
    QCOMPARE(controller.playback()->currentTimePercent(), 0.0);
    // Setting a position without a movie is ignored: the time stays 0 and no error is raised.
    controller.transport()->setCurrentTimePercent(0.5);
    QCOMPARE(controller.transport()->currentTimeValue(), qint64(0));
    // Without a movie the rate is 0, unlike the 1 of an untouched movie.
    QCOMPARE(controller.transport()->preferredRate(), 0.0f);
    QVERIFY(!controller.transport()->playing());
    QVERIFY(!controller.hasSelection());
    QCOMPARE(controller.transport()->volumeButtonImage(), QStringLiteral("Volume0Template"));
    // The zero time, at a frame length of 30.
    QCOMPARE(controller.playback()->stringForTime(), QStringLiteral("T: 0:00.00"));
    // The command is called directly, past any menu validation, so it has to cope with the missing
    // movie itself.
    controller.scanForward(nullptr);
    QVERIFY(!controller.transport()->scanning());
    // The info popover reads no movie, no length and no frame rate.
    const TLMovieControllerMetadataSource source(controller);
    QVERIFY(!source.hasMovie());
    // A default MediaTime stands for the missing length, and 0 for the missing frame rate and
    // frame length.
    QCOMPARE(source.duration(), MediaTime());
    QCOMPARE(source.frameRate(), 0.0);
    QCOMPARE(source.frameLength(), 0);
}

void TLMovieControllerTest::theInfoPopoverReadsTheWindowsMovie()
{
    TLMovieController *controller = openWindow(QStringLiteral("info.mp4"), 320, 240, 2, false);
    QVERIFY(controller);
    // The source takes the controller by reference and reads from it, so the controller has to
    // outlive it.
    const TLMovieControllerMetadataSource source(*controller);
    QVERIFY(source.hasMovie());
    QVERIFY(source.hasVideo());
    QCOMPARE(source.document(), static_cast<const platform::Document *>(controller->movieDocument()));
    QCOMPARE(source.contentSize(), (platform::Size{320, 240}));
    // The length is the player's, the frame rate and frame length the movie's own.
    QCOMPARE(source.duration(), controller->movie()->duration());
    // A tenth of a second is allowed, as the length of a written movie need not be exactly the one
    // asked for.
    QVERIFY(std::abs(source.duration().seconds() - 2.0) < 0.1);
    QCOMPARE(source.frameRate(), 25.0);
    // The frame length is counted in units of the movie's time scale: at 25 frames a second a
    // scale of 600 would give 600 / 25 = 24.
    QCOMPARE(source.frameLength(), qint32(controller->asset()->duration().timeScale / 25));
}

// Gives the path of a movie with two sound tracks, one subtitle track and three chapters, which
// start at 0, 1 and 2.5 s. An empty path means it could not be made, so callers check it before
// opening.
QString TLMovieControllerTest::tracksMovie()
{
    return tl::test::trackAndChapterMovie(m_folder.path());
}

void TLMovieControllerTest::windowStateRoundTrips()
{
    const QString path = tracksMovie();
    QVERIFY(!path.isEmpty());
    TLMovieController *first = openWindowForFile(path);
    QVERIFY(first);
    const QList<platform::PlayerTrack> sound = first->tracks()->audioTracks();
    const QList<platform::PlayerTrack> subtitles = first->tracks()->subtitles();
    QCOMPARE(sound.size(), 2);
    QCOMPARE(subtitles.size(), 1);
    // The first sound track is the movie's default. The test later picks the second, because a
    // choice equal to the default would not be written.
    QCOMPARE(first->tracks()->defaultAudioTrack(), sound[0].id);
    // Nothing chosen yet: the sound track and the rate are left out.
    QVariantMap state = first->windowState();
    for (const QString &key : {TLWindowStateAudioTrackKey, TLWindowStateRateKey,
                               TLWindowStateMovieTimeKey, TLWindowStateMovieSelectionKey})
        QVERIFY2(!state.contains(key), qPrintable(key));

    // The values differ from what a new window starts with, so one that was lost on the way would
    // show up in the second window.
    first->geometry()->setZoomPercent(2.0f);
    first->geometry()->rotateRight(nullptr);
    first->geometry()->flipHorizontal(nullptr);
    // 1500/600 is 2.5 s. The selection set next starts at 1 s and lasts half a second, so position
    // and selection cannot be mistaken for each other.
    first->movie()->setCurrentTime(MediaTime{1500, 600, 0});
    first->movie()->setSelection(MediaTimeRange{MediaTime{600, 600, 0}, MediaTime{300, 600, 0}});
    first->transport()->setVolume(0.5f);
    first->transport()->setPreferredRate(1.5f);
    first->tracks()->setCurrentAudioTrack(sound[1].id);
    first->tracks()->setCurrentSubtitle(subtitles[0].id);
    // Changing tracks may take effect after the call, and windowState is meant to be read once the
    // new ones are current.
    QTRY_COMPARE(first->tracks()->currentAudioTrack(), sound[1].id);
    QTRY_COMPARE(first->tracks()->currentSubtitle(), subtitles[0].id);
    // The zoom actually reached is kept, as it may differ slightly from 2, and the second window
    // is compared with it.
    const float zoom = first->geometry()->currentZoom();
    // Zoomed while hidden, as a window is before it shows: the view follows at once.
    QVERIFY2(std::fabs(zoom - 2.0f) < 0.02f, qPrintable(QString::number(zoom)));

    // Stored the way documents keep it, and applied to another window of the same file.
    const std::optional<QVariantMap> stored =
        TLWindowState::windowStateFromSerializedData(TLWindowState::serializedDataFromWindowState(first->windowState()));
    // The result is empty when the data could not be read back, so it has to be checked before it
    // is used.
    QVERIFY(stored);
    QCOMPARE(stored->value(TLWindowStateAudioTrackKey).toInt(), sound[1].id);
    // One turn to the right is stored as 90 degrees.
    QCOMPARE(stored->value(TLWindowStateRotationKey).toInt(), 90);
    TLMovieController *second = openWindowForFile(path);
    QVERIFY(second);
    second->applyWindowState(*stored);
    QVERIFY(std::fabs(second->geometry()->currentZoom() - zoom) < 0.02f);
    QCOMPARE(second->geometry()->transform().rotation(), 90);
    // Both flips are compared with the first window and not with fixed values, since only their
    // agreement matters after a rotation and a flip together.
    QCOMPARE(second->geometry()->transform().flippedVertical(), first->geometry()->transform().flippedVertical());
    QCOMPARE(second->geometry()->transform().flippedHorizontal(), first->geometry()->transform().flippedHorizontal());
    QCOMPARE(second->movie()->currentTime(), (MediaTime{1500, 600, 0}));
    QCOMPARE(second->movie()->selection(), (MediaTimeRange{MediaTime{600, 600, 0}, MediaTime{300, 600, 0}}));
    QCOMPARE(second->transport()->volume(), 0.5f);
    QCOMPARE(second->transport()->preferredRate(), 1.5f);
    QTRY_COMPARE(second->tracks()->currentAudioTrack(), sound[1].id);
    QTRY_COMPARE(second->tracks()->currentSubtitle(), subtitles[0].id);
    // Looping was never switched on, so it must not appear in the window that took the state.
    QVERIFY(!second->transport()->loop());
}

void TLMovieControllerTest::rateInAStateSnapsToTheLadder_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<float>("expected");
    // A rate between two rungs goes up to the next one, not to the nearest: 1.3 becomes 1.5
    // although 1.25 is closer, and 0.2 becomes 0.25.
    QTest::newRow("1.3") << 1.3 << 1.5f;
    // A rate above the ladder ends at its top rung.
    QTest::newRow("10") << 10.0 << 8.0f;
    QTest::newRow("0.2") << 0.2 << 0.25f;
    // NaN compares false with every number, so it has to be caught on its own, and it gives the
    // normal rate.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 1.0f;
}

void TLMovieControllerTest::rateInAStateSnapsToTheLadder()
{
    QFETCH(double, stored);
    QFETCH(float, expected);
    TLMovieController *controller = openWindow(QStringLiteral("ladder.mp4"), 160, 120, 2, false);
    QVERIFY(controller);
    // Starts at 4, a rate that none of the rows expects, so a state that was silently ignored
    // would fail, also in the NaN row.
    controller->transport()->setPreferredRate(4.0f);
    controller->applyWindowState({{TLWindowStateRateKey, stored}, {TLWindowStateLoopsKey, true}});
    QCOMPARE(controller->transport()->preferredRate(), expected);
    // A state without "loop" plays through once.
    QVERIFY(controller->transport()->loop());
    // Applying a state resets what it leaves out: this one names just the volume, and looping goes
    // off.
    controller->applyWindowState({{TLWindowStateVolumeKey, 1.0}});
    QVERIFY(!controller->transport()->loop());
    // The movie's own rate is not written back.
    controller->transport()->setPreferredRate(1.0f);
    QVERIFY(!controller->windowState().contains(TLWindowStateRateKey));
}

void TLMovieControllerTest::chapterCommandsOfTheWindow()
{
    const QString path = tracksMovie();
    QVERIFY(!path.isEmpty());
    TLMovieController *controller = openWindowForFile(path);
    QVERIFY(controller);
    platform::MoviePlayer *player = controller->movie();
    // Gives the position in units of 1/600 s: 600 is 1 s and 1500 is 2.5 s, the starts of the
    // second and third chapters.
    const auto at = [player] { return player->currentTime().convertedToScale(600).value; };
    // The slider marks each chapter once.
    QCOMPARE(controller->playback()->chapters().size(), 3);

    // The menu's step names the chapter reached in the bezel.
    TLBezel::hideShared();
    QVERIFY(controller->performAction(TLMovieAction::goToNextChapter, nullptr));
    QCOMPARE(at(), qint64(600));
    // The bezel has no window until it has been shown, so the window is checked before its
    // visibility.
    QVERIFY(TLBezel::sharedInstance()->window() && TLBezel::sharedInstance()->window()->isVisible());
    // Hidden again, so a bezel left from the first step cannot be taken for one from a later step.
    TLBezel::hideShared();
    QVERIFY(controller->performAction(TLMovieAction::goToPreviousChapter, nullptr));
    QCOMPARE(at(), qint64(0));

    // Option-clicking the slider goes to the chapter under the click.
    controller->playback()->movieControlsTimeSliderOptionClicked(0.5);
    // Half of the movie of 4 s is 2 s. That lies in the second chapter, so the position goes back
    // to its start at 1 s.
    QCOMPARE(at(), qint64(600));
    // A chapter item's tag.
    QObject item;
    item.setProperty("tag", 2);
    // The sender's tag is the chapter's index from 0, so 2 is the third chapter, which starts at
    // 2.5 s. Any object with a tag property will do as the sender.
    QVERIFY(controller->performAction(TLMovieAction::setChapter, &item));
    QCOMPARE(at(), qint64(1500));

    // Without chapters, option-clicking the slider goes to the start.
    TLMovieController *plain = openWindow(QStringLiteral("plain.mp4"), 160, 120, 2, false);
    QVERIFY(plain);
    plain->movie()->setCurrentTime(MediaTime{300, 600, 0});
    plain->playback()->movieControlsTimeSliderOptionClicked(0.9);
    // Zero is the same on any time scale, so this value needs no conversion.
    QCOMPARE(plain->movie()->currentTime().value, qint64(0));
}

namespace {

// Lists the titles of one level, with "-" for a separator. Submenus are not entered.
QStringList titlesOf(const platform::Menu &menu)
{
    QStringList titles;
    for (const platform::MenuItem *item : menu.items())
        titles.append(item->isSeparator() ? QStringLiteral("-") : item->title());
    return titles;
}

} // namespace

void TLMovieControllerTest::trackAndChapterMenusListTheMovie()
{
    const QString path = tracksMovie();
    QVERIFY(!path.isEmpty());
    TLMovieController *controller = openWindowForFile(path);
    QVERIFY(controller);
    const QList<platform::PlayerTrack> sound = controller->tracks()->audioTracks();
    const QList<platform::PlayerTrack> subtitles = controller->tracks()->subtitles();
    QCOMPARE(sound.size(), 2);
    QCOMPARE(subtitles.size(), 1);

    platform::Menu tracks;
    TLTrackMenuDelegate trackDelegate;
    // The delegate lists the tracks of its target, so pointing it at another window is all it
    // takes to fill the same menu for another movie.
    trackDelegate.setTarget(controller);
    trackDelegate.menuNeedsUpdate(&tracks);
    // The last entry is taken from the menu itself, so the comparison fixes the number and order
    // of items but leaves the subtitle's title open.
    QCOMPARE(titlesOf(tracks), (QStringList{QStringLiteral("Audio:"), TLTrackMenuDelegate::titleForTrack(sound[0]),
                                            TLTrackMenuDelegate::titleForTrack(sound[1]), QStringLiteral("-"),
                                            QStringLiteral("Subtitles:"), QStringLiteral("None"),
                                            tracks.itemAtIndex(6)->title()}));
    // A track that names its language is listed by it.
    QVERIFY(tracks.itemAtIndex(2)->title().startsWith(QStringLiteral("French (")));
    // An item's tag carries the track's id, which is how a chosen item names its track.
    QCOMPARE(tracks.itemAtIndex(2)->tag(), sound[1].id);
    // Tag 0 stands for no subtitles, the same 0 that setCurrentSubtitle takes to switch them off.
    QCOMPARE(tracks.itemAtIndex(5)->tag(), 0);
    QCOMPARE(tracks.itemAtIndex(6)->tag(), subtitles[0].id);
    QCOMPARE(tracks.itemAtIndex(6)->actionName(), TLMovieAction::setSubtitle);
    // The window checks the track that plays; a second menu opening starts over.
    controller->tracks()->setCurrentAudioTrack(sound[1].id);
    QTRY_COMPARE(controller->tracks()->currentAudioTrack(), sound[1].id);
    trackDelegate.menuNeedsUpdate(&tracks);
    // Two headers, two sound tracks, a separator, "None" and one subtitle track make 7. Items kept
    // from the first opening would make it more.
    QCOMPARE(tracks.numberOfItems(), 7);
    // Validating sets the check mark, so it has to run for an item before its state is compared.
    QVERIFY(controller->validateMenuItem(tracks.itemAtIndex(2)));
    QCOMPARE(tracks.itemAtIndex(2)->state(), platform::MenuItem::State::On);
    controller->validateMenuItem(tracks.itemAtIndex(1));
    QCOMPARE(tracks.itemAtIndex(1)->state(), platform::MenuItem::State::Off);

    // Without sound: one "None" of tag 0 under the header.
    TLMovieController *silent = openWindow(QStringLiteral("menus-silent.mp4"), 160, 120, 2, false);
    QVERIFY(silent);
    trackDelegate.setTarget(silent);
    trackDelegate.menuNeedsUpdate(&tracks);
    // The menu is rebuilt for the silent movie, so the sound items of the movie before are gone.
    // Without a subtitle check, just the first three titles are compared.
    QCOMPARE(titlesOf(tracks).mid(0, 3), (QStringList{QStringLiteral("Audio:"), QStringLiteral("None"), QStringLiteral("-")}));
    QCOMPARE(tracks.itemAtIndex(1)->tag(), 0);

    // The chapter menu keeps its own items and lists the main window's chapters, the start
    // given twice once.
    platform::Menu chapters;
    // Stands for the fixed items a real menu has, which the delegate must leave in place at the
    // top.
    const int own = 3;
    for (int fixed = 0; fixed < own; ++fixed)
        chapters.addItem(new platform::MenuItem(QStringLiteral("Fixed %1").arg(fixed), QString(), &chapters));
    TLChapterMenuDelegate chapterDelegate;
    chapterDelegate.menuNeedsUpdate(&chapters);
    // None of the movie windows is shown yet, so the delegate finds no chapters and adds nothing,
    // not even a separator.
    QCOMPARE(chapters.numberOfItems(), own);
    controller->window()->show();
    // Two openings in a row, so chapters added twice would show in the list below.
    chapterDelegate.menuNeedsUpdate(&chapters);
    chapterDelegate.menuNeedsUpdate(&chapters);
    QCOMPARE(titlesOf(chapters).mid(own),
             (QStringList{QStringLiteral("-"), QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    // Tags count from 0, so the last of three chapters has tag 2, which is also the index
    // goToChapter takes below.
    QCOMPARE(chapters.items().last()->tag(), 2);
    controller->tracks()->goToChapter(2);
    controller->validateMenuItem(chapters.items().last());
    QCOMPARE(chapters.items().last()->state(), platform::MenuItem::State::On);
    controller->window()->hide();
}

void TLMovieControllerTest::chaptersFollowTheMovieThroughACut()
{
    const QString path = tracksMovie();
    QVERIFY(!path.isEmpty());
    TLMovieController *controller = openWindowForFile(path);
    QVERIFY(controller);
    // From 0.5 s to 1.5 s: the chapter at 1 s goes with it, the one at 2.5 s moves to 1.5 s.
    QVERIFY(controller->view()->editor()->deleteSegmentInRange(MediaTimeRange{MediaTime{300, 600, 0}, MediaTime{600, 600, 0}}));
    const QList<platform::MovieChapter> list = controller->tracks()->movieChapters();
    QStringList titles;
    for (const platform::MovieChapter &chapter : list)
        titles.append(chapter.title);
    // Cutting out 0.5 s to 1.5 s removes "Two" at 1 s. "One" stays at 0.
    QCOMPARE(titles, (QStringList{QStringLiteral("One"), QStringLiteral("Three")}));
    // 2.5 s less the 1 s removed is 1.5 s, or 900/600. The movie is now 3 s long, so the chapter
    // lasts the other 1.5 s, 900 again.
    QCOMPARE(list[1].start.convertedToScale(600).value, qint64(900));
    QCOMPARE(list[1].duration.convertedToScale(600).value, qint64(900));

    // The Movie menu's chapters, as a person opens it.
    platform::Menu chapters;
    TLChapterMenuDelegate chapterDelegate;
    controller->window()->show();
    chapterDelegate.menuNeedsUpdate(&chapters);
    QCOMPARE(titlesOf(chapters), (QStringList{QStringLiteral("-"), QStringLiteral("One"), QStringLiteral("Three")}));
    // 1000/600 is about 1.67 s, just past the moved start at 1.5 s. By the chapter's old start at
    // 2.5 s the position would still be in the first one.
    controller->movie()->setCurrentTime(MediaTime{1000, 600, 0});
    QCOMPARE(controller->tracks()->currentChapter(), qint64(1));
    controller->window()->hide();

    // A movie without chapters has none after a cut either, whatever its pieces are.
    TLMovieController *plain = openWindow(QStringLiteral("cut-plain.mp4"), 160, 120, 3, false);
    QVERIFY(plain);
    QVERIFY(plain->view()->editor()->deleteSegmentInRange(MediaTimeRange{MediaTime{600, 600, 0}, MediaTime{300, 600, 0}}));
    // Removing 1 s to 1.5 s from the middle leaves a piece on each side, and these two must not be
    // taken for chapters.
    QCOMPARE(plain->movie()->movie().segments().size(), 2);
    QCOMPARE(plain->tracks()->chapterCount(), qint64(0));
    QVERIFY(plain->playback()->chapters().isEmpty());
    // The player answers -1 when there is no chapter, as 0 would mean the first one.
    QCOMPARE(plain->movie()->currentChapter(), -1);
}

void TLMovieControllerTest::subtitlesSwitchedOffStayOff()
{
    // A movie that shows its subtitle track by itself.
    const QString subtitlesFile = m_folder.filePath(QStringLiteral("shown.srt"));
    QFile subtitles(subtitlesFile);
    QVERIFY(subtitles.open(QIODevice::WriteOnly));
    // One subtitle, shown from 0.2 s to 1.8 s of a movie of 2 s.
    subtitles.write("1\n00:00:00,200 --> 00:00:01,800\nShown\n");
    // Closed before the movie is made, so the text is written out by the time the file is read as
    // an input.
    subtitles.close();
    const QString path = m_folder.filePath(QStringLiteral("shown-subtitles.mkv"));
    // The first input is a generated picture and the second the subtitle file. Both are mapped
    // into the movie, and the "default" disposition on the first subtitle track makes it show
    // without being chosen.
    QVERIFY(tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                       QStringLiteral("testsrc=size=160x120:rate=25:duration=2"), QStringLiteral("-i"),
                                       subtitlesFile, QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"),
                                       QStringLiteral("1"), QStringLiteral("-disposition:s:0"), QStringLiteral("default"),
                                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}));
    TLMovieController *first = openWindowForFile(path);
    QVERIFY(first);
    const int shown = first->tracks()->subtitles().value(0).id;
    // Id 0 means no subtitles, so a real track must have another id for the checks below to mean
    // anything.
    QVERIFY(shown != 0);
    QTRY_COMPARE(first->tracks()->currentSubtitle(), shown);
    QCOMPARE(first->tracks()->defaultSubtitle(), shown);
    // What the movie shows by itself is not written.
    QVERIFY(!first->windowState().contains(TLWindowStateSubtitleTrackKey));

    // Switches the subtitles off by choice, which differs from a movie that has none on by
    // default.
    first->tracks()->setCurrentSubtitle(0);
    QTRY_COMPARE(first->tracks()->currentSubtitle(), 0);
    // The file read again (Revert to Saved) plays on without subtitles, and its own choice is
    // still what the state is measured against.
    auto *document = qobject_cast<TLMovieDocument *>(first->document());
    QVERIFY(document);
    platform::Error error;
    // Reads the file again in the same window. The movie would turn its default subtitles on once
    // more, so the window has to carry the earlier choice over.
    QVERIFY2(document->revertToContentsOfURL(QUrl::fromLocalFile(path), QStringLiteral("mkv"), &error),
             qPrintable(error.localizedDescription()));
    QTRY_COMPARE(first->tracks()->currentSubtitle(), 0);
    QCOMPARE(first->tracks()->defaultSubtitle(), shown);
    const std::optional<QVariantMap> stored =
        TLWindowState::windowStateFromSerializedData(TLWindowState::serializedDataFromWindowState(first->windowState()));
    QVERIFY(stored);
    // Off is written as the value 0 because it departs from the movie's default. Leaving the key
    // out would bring the subtitles back.
    QVERIFY(stored->contains(TLWindowStateSubtitleTrackKey));
    QCOMPARE(stored->value(TLWindowStateSubtitleTrackKey).toInt(), 0);

    TLMovieController *second = openWindowForFile(path);
    QVERIFY(second);
    // Waits until the movie's own subtitles are on, so that the state applied next really has
    // something to switch off.
    QTRY_COMPARE(second->tracks()->currentSubtitle(), shown);
    second->applyWindowState(*stored);
    QTRY_COMPARE(second->tracks()->currentSubtitle(), 0);

    // A state written before, without the key, still leaves the movie's own subtitles on.
    QVariantMap older = *stored;
    older.remove(TLWindowStateSubtitleTrackKey);
    TLMovieController *third = openWindowForFile(path);
    QVERIFY(third);
    third->applyWindowState(older);
    // A polling check would pass at once, as the subtitles are on already. The fixed wait gives an
    // unwanted switch time to happen before the comparison.
    QTest::qWait(100);
    QCOMPARE(third->tracks()->currentSubtitle(), shown);
}

void TLMovieControllerTest::titleShowsRateAndZoom()
{
    TLMovieController *controller = openWindow(QStringLiteral("title.mp4"), 160, 120, 2, false);
    QVERIFY(controller);
    const QString name = QStringLiteral("title.mp4");
    // At the normal rate, and with the window hidden, the title is the plain name.
    QCOMPARE(controller->windowTitleForDocumentDisplayName(name), name);
    controller->transport()->setPreferredRate(0.5f);
    QCOMPARE(controller->windowTitleForDocumentDisplayName(name), QStringLiteral("title.mp4 [\u00bdx]"));
    // 1.1 is not on the ladder: the setter takes it as it is, and the title shows it as a decimal
    // number instead of a fraction.
    controller->transport()->setPreferredRate(1.1f);
    QCOMPARE(controller->windowTitleForDocumentDisplayName(name), QStringLiteral("title.mp4 [1.1x]"));
    controller->transport()->setPreferredRate(1.0f);
    // The zoom shows only once the window does.
    controller->geometry()->setZoomPercent(2.0f);
    // The rate goes back to 1 first, so the zoom alone could change the title, and in a hidden
    // window it does not.
    QCOMPARE(controller->windowTitleForDocumentDisplayName(name), name);
    controller->window()->show();
    QCOMPARE(controller->windowTitleForDocumentDisplayName(name), QStringLiteral("title.mp4 (200%)"));
    controller->geometry()->setZoomPercent(1.0f);
    // A zoom of 100% is not worth naming, so the title is the plain name again.
    QCOMPARE(controller->windowTitleForDocumentDisplayName(name), name);
    controller->window()->hide();
}

void TLMovieControllerTest::fullScreenGivesTheBarBackToTheWindow()
{
    TLMovieController *controller = openWindow(QStringLiteral("fullscreen-bar.mp4"), 160, 120, 2, false);
    QVERIFY(controller);
    auto *window = qobject_cast<TLDocumentWindow *>(controller->window());
    QVERIFY(window);
    window->show();
    QVERIFY(controller->fullScreen()->barVisible());
    // The frame and zoom from before are what both ways through full screen are measured against.
    const platform::Rect before = window->frame();
    const float zoom = controller->geometry()->currentZoom();

    // Through full screen and back, the window has its frame, its bar and its picture again.
    window->toggleFullScreen(nullptr);
    // With the window's own command the change is complete when the call returns, so it is checked
    // without waiting.
    QVERIFY(controller->fullscreen());
    QVERIFY(!controller->fullScreen()->barVisible());
    window->toggleFullScreen(nullptr);
    QVERIFY(!controller->fullscreen());
    QVERIFY(controller->fullScreen()->barVisible());
    QCOMPARE(window->frame(), before);
    // The picture may settle after the frame has, so the zoom is polled and a small difference is
    // allowed.
    QTRY_VERIFY(std::fabs(controller->geometry()->currentZoom() - zoom) < 0.01f);

    // The window manager's own full screen announces the change only once it is made: the
    // bar is hidden in full screen then, and the window still comes back as it was.
    window->showFullScreen();
    // Here the change comes from outside the window's own command, so the state is waited for
    // before the bar is checked.
    QTRY_VERIFY(controller->fullscreen());
    QVERIFY(!controller->fullScreen()->barVisible());
    window->showNormal();
    QTRY_VERIFY(!controller->fullscreen());
    QVERIFY(controller->fullScreen()->barVisible());
    QTRY_COMPARE(window->frame(), before);
    QTRY_VERIFY(std::fabs(controller->geometry()->currentZoom() - zoom) < 0.01f);
    window->hide();
}

void TLMovieControllerTest::addedChaptersAreSavedWithTheMovie()
{
    TLMovieController *controller = openWindow(QStringLiteral("addchapter.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    auto *document = qobject_cast<TLMovieDocument *>(controller->document());
    QVERIFY(document);
    QCOMPARE(controller->tracks()->chapterCount(), 0);
    // A freshly opened document counts as unchanged, so the edited mark checked later comes from
    // the added chapters.
    QVERIFY(!document->isDocumentEdited());

    // The chapter at 2 s is added before the one at 1 s, so the list can be in time order only if
    // the window sorts it.
    controller->movie()->setCurrentTime(MediaTime{1200, 600, 0});
    QVERIFY(controller->performAction(TLMovieAction::addChapter, nullptr));
    controller->movie()->setCurrentTime(MediaTime{600, 600, 0});
    QVERIFY(controller->performAction(TLMovieAction::addChapter, nullptr));
    // In time order, numbered one after the other, the window's controls following.
    const QList<platform::MovieChapter> added = controller->tracks()->movieChapters();
    QCOMPARE(added.size(), 2);
    QCOMPARE(added[0].start.convertedToScale(600).value, qint64(600));
    QCOMPARE(added[1].start.convertedToScale(600).value, qint64(1200));
    const QRegularExpression named(QStringLiteral("^New Chapter (\\d+)$"));
    // The chapter added first is the later one in time, so its title is at index 1.
    const QRegularExpressionMatch first = named.match(added[1].title);
    const QRegularExpressionMatch second = named.match(added[0].title);
    QVERIFY2(first.hasMatch() && second.hasMatch(), qPrintable(added[0].title + QStringLiteral(", ") + added[1].title));
    // Compares the two numbers with each other and not with fixed values, since the count may
    // already have moved on in the same program.
    QCOMPARE(second.captured(1).toInt(), first.captured(1).toInt() + 1);
    // The player still stands at 1 s, where the second chapter was added, and that one is index 0
    // in time order.
    QCOMPARE(controller->tracks()->currentChapter(), qint64(0));
    // The window is not shown here, so the button cannot be visible. isHidden asks whether it was
    // hidden itself, and that works without a shown window.
    QVERIFY(!controller->controlsBar()->chaptersButton()->isHidden());
    QVERIFY(document->isDocumentEdited());

    // Saved and opened again, the movie has them where they were put.
    const QString path = m_folder.filePath(QStringLiteral("addchapter-saved.mov"));
    platform::Error error;
    QVERIFY2(document->saveToURL(QUrl::fromLocalFile(path), QStringLiteral("mov"), platform::Document::SaveToOperation, &error),
             qPrintable(error.localizedDescription()));
    // The saved file is read on its own, apart from the open document, so the chapters must come
    // from what was written.
    QList<platform::MovieChapter> saved = platform::MovieAsset::open(path, &error).chapters();
    // QuickTime chapters run from the start: an untitled one comes before the first.
    QCOMPARE(saved.size(), 3);
    // The untitled chapter fills the time from 0 to 1 s, which moves the two added ones to index 1
    // and 2.
    QVERIFY(saved[0].title.isEmpty());
    QCOMPARE(saved[1].title, added[0].title);
    QCOMPARE(saved[1].start.convertedToScale(600).value, qint64(600));
    QCOMPARE(saved[2].title, added[1].title);
    QCOMPARE(saved[2].start.convertedToScale(600).value, qint64(1200));
}

void TLMovieControllerTest::chapterAddedAtTheEndStartsWithTheLastFrame()
{
    // 3 s at 25 frames a second: the last frame starts 40 ms before the end.
    TLMovieController *controller = openWindow(QStringLiteral("addchapter-end.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    controller->transport()->goToEnd();
    // The end itself lies behind the last frame, so a chapter starting there would have no length.
    QCOMPARE(controller->movie()->currentTime(), controller->movie()->duration());
    QVERIFY(controller->performAction(TLMovieAction::addChapter, nullptr));
    const QList<platform::MovieChapter> added = controller->tracks()->movieChapters();
    QCOMPARE(added.size(), 1);
    const MediaTime duration = controller->asset()->duration();
    // One frame at 25 a second lasts 1000 / 25 = 40 ms, so with a length of 3000 ms the chapter
    // starts at 2960 ms.
    QCOMPARE(added[0].start.convertedToScale(1000).value, duration.convertedToScale(1000).value - 40);
    QVERIFY(controller->document()->isDocumentEdited());
}

void TLMovieControllerTest::toolbarChangesKeepThePictureShape()
{
    TLMovieController *controller = openWindow(QStringLiteral("toolbar-shape.mp4"), 640, 360, 2, false);
    QVERIFY(controller);
    platform::Window *window = controller->window();
    window->show();
    TLToolbar *toolbar = controller->toolbar();
    QVERIFY(toolbar && toolbar->isVisible());
    const platform::Rect before = window->frame();
    // Width over height of the picture alone: the controls bar's height is part of the window's
    // content and is taken off first.
    const auto pictureShape = [&] {
        const platform::Size content = controller->geometry()->contentRectForFrameRect(window->frame()).size;
        return content.width / (content.height - controller->movieControllerHeight());
    };
    // 640 by 360 is 16 to 9. The margin of 0.02 allows for sizes in whole pixels.
    QVERIFY(std::fabs(pictureShape() - 16.0 / 9.0) < 0.02);

    // A toolbar hidden without moving the window's edges leaves their height to the picture,
    // which widens with it; the top edge stays (the left one gives way only to keep the window
    // on the screen).
    toolbar->setVisible(false);
    // Puts the outer edges back to where they were, so the toolbar's height is left for the
    // picture to take, whatever hiding it did to the frame.
    window->setFrame(before, true);
    // False says that the edges did not move along with the toolbar, so the window itself has to
    // correct its width.
    controller->geometry()->toolbarBoundsChanged(false);
    const platform::Rect hidden = window->frame();
    // A taller picture of the same shape must be wider. The 10 makes sure that this is more than
    // rounding.
    QVERIFY2(hidden.size.width > before.size.width + 10,
             qPrintable(QStringLiteral("%1 after %2").arg(hidden.size.width).arg(before.size.width)));
    QVERIFY(hidden.minX() <= before.minX());
    QCOMPARE(hidden.maxY(), before.maxY());
    QVERIFY(std::fabs(pictureShape() - 16.0 / 9.0) < 0.02);
    // When the toolbar moved the edges itself the window is left alone.
    controller->geometry()->toolbarBoundsChanged(true);
    // With true the window keeps its frame, as correcting it a second time would change a size
    // that is already right.
    QCOMPARE(window->frame(), hidden);

    // Shown again, the window is as it was.
    toolbar->setVisible(true);
    window->setFrame(hidden, true);
    controller->geometry()->toolbarBoundsChanged(false);
    // Going there and back rounds the width twice, so one pixel of difference is allowed.
    QVERIFY(std::fabs(window->frame().size.width - before.size.width) <= 1);
    QCOMPARE(window->frame().maxY(), before.maxY());
    QVERIFY(std::fabs(pictureShape() - 16.0 / 9.0) < 0.02);
    window->hide();
}

void TLMovieControllerTest::newViewOpensTheFileWithThisState()
{
    registerMovieDocumentClass();
    TLMovieController *controller = openWindow(QStringLiteral("newview.mp4"), 160, 120, 4, true);
    QVERIFY(controller);
    controller->movie()->setCurrentTime(MediaTime{1200, 600, 0});
    controller->transport()->setVolume(0.25f);
    controller->geometry()->setZoomPercent(2.0f);
    // The item needs just the action name to be validated, so it can stand alone without a menu.
    platform::MenuItem item(QStringLiteral("New View"), TLMovieAction::openNewView);
    QVERIFY(controller->validateMenuItem(&item));
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    // The documents of the other tests may or may not be in this list, so the test counts from
    // what is there now.
    const qsizetype before = documents->documents().size();
    controller->openNewView(nullptr);
    QCOMPARE(documents->documents().size(), before + 1);
    auto *copy = qobject_cast<TLMovieDocument *>(documents->documents().last());
    QVERIFY(copy);
    // Opened by the shared controller and not by openWindowForFile, so it is added by hand to be
    // closed with the rest.
    m_documents.append(copy);
    QVERIFY(copy != controller->document());
    auto *other = qobject_cast<TLMovieController *>(copy->windowControllers().value(0));
    QVERIFY(other);
    // 1200/600 is 2 s. Position, volume and zoom all differ from a new window's, so they must have
    // come from the first one.
    QCOMPARE(other->movie()->currentTime(), (MediaTime{1200, 600, 0}));
    QCOMPARE(other->transport()->volume(), 0.25f);
    QVERIFY(std::fabs(other->geometry()->currentZoom() - 2.0f) < 0.02f);
    // Its own movie: a change in one window does not reach the other.
    QVERIFY(other->movie() != controller->movie());

    // An untitled movie has no file to open again.
    auto *untitled = new TLMovieDocument;
    m_documents.append(untitled);
    untitled->makeWindowControllers();
    auto *untitledWindow = qobject_cast<TLMovieController *>(untitled->windowControllers().value(0));
    QVERIFY(untitledWindow);
    QVERIFY(!untitledWindow->validateMenuItem(&item));
    // Calling the command directly, past the disabled item, must not open a document either.
    untitledWindow->openNewView(nullptr);
    QCOMPARE(documents->documents().size(), before + 1);
}

void TLMovieControllerTest::controlsBarSetsTheVolumeAndMutes()
{
    TLMovieController *controller = openWindow(QStringLiteral("bar.mp4"), 160, 120, 2, true);
    QVERIFY(controller);
    controller->window()->show();
    TLVolumeSliderCell *slider = controller->controlsBar()->volumeSlider();
    TLBorderlessButton *button = controller->controlsBar()->volumeButton();
    QVERIFY(slider && button);
    // Both controls are children of the bar's widget, so they move, show and hide with it.
    QCOMPARE(slider->parentWidget(), controller->controlsBar()->widget());
    QCOMPARE(button->parentWidget(), controller->controlsBar()->widget());
    controller->setMuted(false);
    controller->transport()->setVolume(1.0f);
    // The slider counts in percent, so a volume of 1 is 100.
    QTRY_COMPARE(slider->value(), 100);
    QVERIFY(slider->isEnabled() && button->isEnabled());

    // Compares the button's drawn image with the one the bar makes for that name, since the button
    // does not tell which image it has.
    const auto shows = [button](const char *image) {
        return button->image().bitmapForScale(1) ==
               TLMovieControlsBar::volumeControlImage(QLatin1String(image)).bitmapForScale(1);
    };
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(controller->transport()->muted());
    // The image follows the mute state after the click, so it is polled, while the state itself
    // has changed at once.
    QTRY_VERIFY(shows("VolumeMutedTemplate"));
    // Moving the slider unmutes and sets the volume, up to three times the movie's level.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QVERIFY(!controller->transport()->muted());
    // One page step up from 100, divided by 100, is the new volume: a step of 10 would give 1.1.
    QVERIFY(std::fabs(controller->transport()->volume() - float(100 + slider->pageStep()) / 100.0f) < 0.001f);
    QTRY_VERIFY(shows("Volume2Template"));
    slider->triggerAction(QAbstractSlider::SliderToMaximum);
    QVERIFY(std::fabs(controller->transport()->volume() - 3.0f) < 0.001f);
    // The volume changed elsewhere moves the slider.
    controller->transport()->decreaseVolume();
    // One step of 0.25 down from the maximum of 3 is 2.75, or 275 on the slider.
    QTRY_COMPARE(slider->value(), 275);
    controller->window()->hide();

    // Without sound there is nothing to set.
    TLMovieController *silent = openWindow(QStringLiteral("silent bar.mp4"), 160, 120, 2, false);
    QVERIFY(silent);
    // The controls stay in the bar of a silent movie but are disabled.
    QVERIFY(!silent->controlsBar()->volumeSlider()->isEnabled());
    QVERIFY(!silent->controlsBar()->volumeButton()->isEnabled());
}

void TLMovieControllerTest::controlsPopUpSetsTheRate()
{
    TLMovieController *controller = openWindow(QStringLiteral("pop-up.mp4"), 320, 240, 2, false);
    QVERIFY(controller);
    controller->transport()->setPreferredRate(1.0f);
    controller->window()->show();
    TLBorderlessButton *more = controller->controlsBar()->popUpButton();
    QVERIFY(more);
    QCOMPARE(more->parentWidget(), controller->controlsBar()->widget());
    QTest::mouseClick(more, Qt::LeftButton);
    platform::Menu *popUp = controller->controlsBar()->popUp();
    QTRY_VERIFY(popUp->isVisible());
    // At its button, not at the window's edge.
    const QPoint button = more->mapToGlobal(QPoint(0, 0));
    // The pop-up opens below its button or, when there is no room, above it. QRect::bottom() is
    // the last row inside, so the 1 is needed to meet the button's top edge.
    QVERIFY(popUp->geometry().top() == button.y() + more->height() ||
            popUp->geometry().bottom() + 1 == button.y());
    // Opening at the bar's left corner would mean that the button's place had not been used.
    QVERIFY(popUp->geometry().left() > controller->controlsBar()->widget()->mapToGlobal(QPoint(0, 0)).x());

    QSlider *rate = controller->controlsBar()->rateSlider();
    QVERIFY(rate && rate->isVisible());
    // The slider counts rungs from the normal rate, which is 0, with positive values for faster
    // and negative for slower.
    QCOMPARE(rate->value(), 0);
    // Values 1, 2 and 3 are the rates 1.25, 1.5 and 2.
    for (int step = 0; step < 3; ++step)
        rate->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(controller->transport()->preferredRate(), 2.0f);
    QVERIFY(controller->window()->title().endsWith(QStringLiteral("[2x]")));
    QCOMPARE(popUp->findChild<QLabel *>(QStringLiteral("rateText"))->text(), QStringLiteral("2\u00d7"));
    rate->triggerAction(QAbstractSlider::SliderToMinimum);
    QCOMPARE(controller->transport()->preferredRate(), 0.125f);
    // A rate set elsewhere shows on the slider.
    controller->transport()->setPreferredRate(0.25f);
    // A rate of 0.25 is the fourth rung below normal.
    QCOMPARE(rate->value(), -4);

    // The menu's commands go to this window.
    const QList<platform::MenuItem *> items = popUp->items();
    // Found by its action, so the test does not depend on the item's place among the others in the
    // pop-up.
    const auto loop = std::find_if(items.begin(), items.end(), [](const platform::MenuItem *item) {
        return item->actionName() == TLMovieAction::toggleLoop;
    });
    // Checked before the iterator is used, as the end of the list points to no item.
    QVERIFY(loop != items.end());
    const bool looped = controller->transport()->loop();
    (*loop)->trigger();
    // Compared with the value read before, so the check holds whichever way looping stood.
    QCOMPARE(controller->transport()->loop(), !looped);
    popUp->hide();
    // The rate goes back to normal and the window is hidden, so neither is left over for the tests
    // that follow.
    controller->transport()->setPreferredRate(1.0f);
    controller->window()->hide();
}

void TLMovieControllerTest::controlsPopUpWorksFromTheKeyboard()
{
    TLMovieController *controller = openWindow(QStringLiteral("pop-up keys.mp4"), 320, 240, 2, false);
    QVERIFY(controller);
    controller->transport()->setPreferredRate(1.0f);
    QWidget *window = controller->window();
    window->show();
    window->activateWindow();
    // Focus and key handling depend on the window being active, so the test does not go on before
    // it is.
    QVERIFY(QTest::qWaitForWindowActive(window));
    controller->view()->setFocus();
    QTRY_VERIFY(controller->view()->hasFocus());
    // Tab stays the movie's; Shift-Tab reaches the pop-up's button and Space opens it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Tab must not move the focus out of the movie's view, where it would by default go to the
    // next widget.
    QVERIFY(controller->view()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    TLBorderlessButton *more = controller->controlsBar()->popUpButton();
    QTRY_COMPARE(QApplication::focusWidget(), more);
    QTest::keyClick(more, Qt::Key_Space);
    platform::Menu *popUp = controller->controlsBar()->popUp();
    QTRY_VERIFY(popUp->isVisible());
    // The speed slider has the keys: Right and Left step along the ladder.
    QSlider *rate = controller->controlsBar()->rateSlider();
    // The focus has to be on the slider before the arrow keys, as in the menu itself they would
    // move between items.
    QTRY_VERIFY(rate->hasFocus());
    QTest::keyClick(rate, Qt::Key_Right);
    QTest::keyClick(rate, Qt::Key_Right);
    // Two rungs up from 1 are 1.25 and 1.5, and one down is 1.25 again.
    QCOMPARE(controller->transport()->preferredRate(), 1.5f);
    QTest::keyClick(rate, Qt::Key_Left);
    QCOMPARE(controller->transport()->preferredRate(), 1.25f);
    // Down goes on to the menu's items, and the speed stays.
    QTest::keyClick(rate, Qt::Key_Down);
    QCOMPARE(controller->transport()->preferredRate(), 1.25f);
    // An active item that is not a separator shows that Down reached a real command, and the
    // unchanged rate shows that the slider did not take the key.
    QVERIFY(popUp->activeAction() && !popUp->activeAction()->isSeparator());
    popUp->hide();
    controller->transport()->setPreferredRate(1.0f);
    window->hide();
}
